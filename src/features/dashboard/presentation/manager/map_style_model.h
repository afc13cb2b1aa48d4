#pragma once

#include "core/state/view_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::dashboard {

/// The map style as the views that wait for it see it: loading, failed with a text, or there.
class MapStyleModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// True while the style is fetched for the first time (or again after a failure).
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    /// The failure's text once the retries are spent; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    /// True once a style is there.
    Q_PROPERTY(bool ready READ ready NOTIFY changed)

public:
    explicit MapStyleModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    QString errorText() const;
    bool ready() const { return m_ready; }

    /// Fetches the style again after a failure.
    Q_INVOKABLE void refresh();

signals:
    void changed();

protected:
    void setUp() override;

private:
    bool m_loading = true;
    // Worded when read, so that the text follows a language switch.
    std::exception_ptr m_error;
    bool m_ready = false;
};

} // namespace tolvex::dashboard
