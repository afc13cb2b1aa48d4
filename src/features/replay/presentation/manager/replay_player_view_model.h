#pragma once

#include "features/replay/application/replay_player.h"

#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::replay {

/// What the picture area of a replay player shows, first match wins: the lasting failure view
/// once the player reported an error (a later recovery does not take it away, the stream ended),
/// the picture once the recording's length is known (with the waiting layer while buffering),
/// else the connecting view. Starts each new player once: plays it, or, with keepPlayState
/// (the full-screen page opened over the card), leaves a playing one playing and plays then
/// pauses a paused one, so that the page ends up paused like the card it covers.
class ReplayPlayerViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(tolvex::replay::ReplayPlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool keepPlayState READ keepPlayState WRITE setKeepPlayState NOTIFY keepPlayStateChanged)
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY stageChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY stageChanged)

public:
    enum class Stage {
        Connecting,
        Picture,
        Failed,
    };
    Q_ENUM(Stage)

    explicit ReplayPlayerViewModel(QObject *parent = nullptr);

    ReplayPlayer *player() const { return m_player; }
    void setPlayer(ReplayPlayer *player);
    bool keepPlayState() const { return m_keepPlayState; }
    void setKeepPlayState(bool keepPlayState);
    Stage stage() const;
    bool buffering() const { return m_buffering; }
    QString errorText() const { return m_error.toString(); }

    // Made in QML, the player starts once every property is set, whatever their order.
    void classBegin() override { m_complete = false; }
    void componentComplete() override;

signals:
    void playerChanged();
    void keepPlayStateChanged();
    void stageChanged();

private:
    void start(ReplayPlayer &player);

    QPointer<ReplayPlayer> m_player;
    bool m_keepPlayState = false;
    bool m_complete = true;
    bool m_buffering = false;
    CatalogueText m_error;
};

} // namespace tolvex::replay
