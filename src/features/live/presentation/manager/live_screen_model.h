#pragma once

#include "core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

namespace tolvex::live {

/// The live screen: the state of the media-server node lists, which gate the whole body, and
/// the title, which names the globally selected device and follows a language switch.
class LiveScreenModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY nodesChanged)
    /// The node lists' failure, empty while none.
    Q_PROPERTY(QString errorText READ errorText NOTIFY nodesChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    explicit LiveScreenModel(QObject *parent = nullptr);
    ~LiveScreenModel() override;

    bool loading() const { return m_loading; }
    QString errorText() const;
    QString title() const { return m_title; }

signals:
    void nodesChanged();
    void titleChanged();

protected:
    void setUp() override;

private:
    void watchDevice();
    /// Words the title in the current language: "Live", the device's name or "Unknown".
    void wordTitle();

    bool m_loading = true;
    // Worded when read, so that the text follows a language switch.
    std::exception_ptr m_nodesError;
    QString m_title;
    QString m_customerId;
    std::optional<QString> m_imei;
    /// The selected device's name, empty while its record is loading, failed or has none.
    QString m_deviceName;
    state::Subscription m_deviceWatch;
};

} // namespace tolvex::live
