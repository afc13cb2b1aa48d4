#pragma once

#include "core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::live {

/// The watching-timer dialog of the globally selected channel: the duration chosen on its
/// slider in whole minutes, applied only by confirm().
class LiveTimerSettingsModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// A channel is selected, so there is a timer to set.
    Q_PROPERTY(bool hasChannel READ hasChannel NOTIFY minutesChanged)
    /// 0 (no limit) to 60, in steps of 5.
    Q_PROPERTY(int minutes READ minutes WRITE setMinutes NOTIFY minutesChanged)
    Q_PROPERTY(int wholeHours READ wholeHours NOTIFY minutesChanged)
    Q_PROPERTY(int minutesInHour READ minutesInHour NOTIFY minutesChanged)
    /// The chosen duration in words, or the no-limit text at 0.
    Q_PROPERTY(QString durationText READ durationText NOTIFY minutesChanged)

public:
    static constexpr int kMaxMinutes = 60;
    static constexpr int kStep = 5;

    explicit LiveTimerSettingsModel(QObject *parent = nullptr);

    bool hasChannel() const { return m_channelId.has_value(); }
    int minutes() const { return m_minutes; }
    /// Snaps to the slider's steps.
    void setMinutes(int minutes);
    int wholeHours() const { return m_minutes / 60; }
    int minutesInHour() const { return m_minutes % 60; }
    QString durationText() const;

    /// Sets the chosen duration on the channel's timer.
    Q_INVOKABLE void confirm();

signals:
    void minutesChanged();

protected:
    void setUp() override;

private:
    int m_minutes = 10;
    QString m_imei;
    std::optional<qint64> m_channelId;
};

} // namespace tolvex::live
