#pragma once

#include "core/state/view_model.h"

namespace tolvex::settings {

/// The root view's locale: follows the locale state, loads its texts and makes it the default
/// locale of the views. While the state has no locale, the system's locale resolved against the
/// supported locales is shown.
class RootLocaleModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The locale shown ("en_US", "tr", "zh_CN"); empty while the state has none.
    Q_PROPERTY(QString localeName READ localeName NOTIFY localeNameChanged)

public:
    using ViewModel::ViewModel;
    QString localeName() const { return m_localeName; }

signals:
    void localeNameChanged();

protected:
    void setUp() override;

private:
    QString m_localeName;
};

} // namespace tolvex::settings
