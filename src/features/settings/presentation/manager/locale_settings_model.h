#pragma once

#include "core/constant/localization/locale_id.h"
#include "core/state/row_list_model.h"
#include "core/state/view_model.h"
#include "localized_messages.h"

#include <exception>

namespace tolvex::settings {

/// The card of one supported locale.
struct LocaleOptionRow
{
    QString tag;
    /// The country whose flag stands for the locale.
    QString flagCountry;
    QString title;
    QString subtitle;
    bool selected = false;
};

/// The cards of the supported locales, in their order.
class LocaleOptionListModel : public state::RowListModel<LocaleOptionRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("LocaleSettingsModel owns its locale list")

public:
    enum Role {
        TagRole = Qt::UserRole + 1,
        FlagCountryRole,
        TitleRole,
        SubtitleRole,
        SelectedRole,
    };

    using RowListModel::RowListModel;
    void setOptions(QList<LocaleOptionRow> rows);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant roleData(const LocaleOptionRow &row, int role) const override;
};

/// The content of the language page and dialog: the locale shown (loading, error or data), the
/// system choice and one card per supported locale, and the choices. A choice that could not be
/// stored is reported, and the cards keep showing the language actually in use.
class LocaleSettingsModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    /// "Error loading settings: " and the failure, or empty text.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    /// The system's language is followed: the system card is selected.
    Q_PROPERTY(bool autoSelected READ autoSelected NOTIFY stateChanged)
    Q_PROPERTY(LocaleOptionListModel *locales READ locales CONSTANT)
    /// Why the last choice could not be stored, or empty text.
    Q_PROPERTY(QString saveErrorText READ saveErrorText NOTIFY saveErrorTextChanged)

public:
    explicit LocaleSettingsModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString errorText() const { return m_errorText; }
    bool autoSelected() const { return m_autoSelected; }
    LocaleOptionListModel *locales() { return &m_locales; }
    QString saveErrorText() const;

    /// Follows the system's language, unless it is followed already.
    Q_INVOKABLE void chooseSystem();
    /// Shows the supported locale of row, unless its card is selected already.
    Q_INVOKABLE void chooseLocale(int row);

signals:
    void stateChanged();
    void saveErrorTextChanged();

protected:
    void setUp() override;

private:
    void update();
    void setSaveError(std::exception_ptr error);
    template<class Action>
    void store(Action action);

    LocalizedMessages m_texts;
    LocaleOptionListModel m_locales;
    std::optional<state::AsyncValue<LocaleId>> m_locale;
    std::optional<bool> m_lastAuto;
    bool m_loading = true;
    QString m_errorText;
    bool m_autoSelected = true;
    // Worded when read, so that the text follows a language switch.
    std::exception_ptr m_saveError;
};

} // namespace tolvex::settings
