#pragma once

#include "features/devices/presentation/manager/row_view_model.h"
#include "features/live/application/live_player.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>

#include <memory>

namespace tolvex::live {

/// The player that one channel's state holder keeps, as the loading wrapper shows it. While
/// the holder reopens the player, the stage stays Ready and `player` is null at once, so that no
/// view keeps calling the player the holder releases; the picture view keeps its last frame
/// until the new player comes.
class LivePlayerHolderModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    /// The holder's failure, for "Error: ..."; empty unless Failed.
    Q_PROPERTY(QString errorText READ errorText NOTIFY stageChanged)
    /// The current player; null while none is there or while it is being replaced.
    Q_PROPERTY(tolvex::live::LivePlayer *player READ player NOTIFY playerChanged)
    /// Whether the holder holds a player now (full-screen actions follow it).
    Q_PROPERTY(bool hasPlayer READ hasPlayer NOTIFY playerChanged)

public:
    enum class Stage {
        Loading,
        Failed,
        /// The channel is not in the live selection.
        Absent,
        Ready,
    };
    Q_ENUM(Stage)

    explicit LivePlayerHolderModel(QObject *parent = nullptr);

    Stage stage() const { return m_stage; }
    QString errorText() const;
    LivePlayer *player() const { return m_player.get(); }
    bool hasPlayer() const { return m_player != nullptr; }

signals:
    void stageChanged();
    void playerChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void update(Stage stage, std::exception_ptr error, std::shared_ptr<LivePlayer> player);

    Stage m_stage = Stage::Loading;
    // Worded when read, so that the text follows a language switch.
    std::exception_ptr m_error;
    std::shared_ptr<LivePlayer> m_player;
};

} // namespace tolvex::live
