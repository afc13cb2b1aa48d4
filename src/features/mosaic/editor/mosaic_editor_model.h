#pragma once

#include "core/media/video_source.h"
#include "core/state/view_model.h"
#include "features/mosaic/domain/device_mosaic_config.h"

#include <QPointer>

#include <optional>

namespace tolvex::mosaic {

/// The mosaic editor of the selected channel. On opening it fetches the device's expand
/// information anew and starts from that; OK fetches it once more and saves it with only this
/// channel's grid replaced, so that a channel saved meanwhile elsewhere is kept. OK stays off
/// while nothing could be read; a failed save or duplicate keeps the editor open with why.
class MosaicEditorModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The first fetch runs.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    /// Why the configuration could not be read (OK stays off), else empty.
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    /// The 288 bytes of the channel's grid in the working configuration.
    Q_PROPERTY(QByteArray cells READ cells NOTIFY cellsChanged)
    Q_PROPERTY(bool erasing READ erasing WRITE setErasing NOTIFY erasingChanged)
    /// A save or duplicate runs.
    Q_PROPERTY(bool busy READ busy NOTIFY stateChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool canDuplicate READ canDuplicate NOTIFY stateChanged)
    /// The details of the last failed save or duplicate, else empty.
    Q_PROPERTY(QString failure READ failure NOTIFY stateChanged)
    /// The live picture of the channel, null without a live player.
    Q_PROPERTY(tolvex::media::VideoSource *videoSource READ videoSource NOTIFY videoSourceChanged)

public:
    explicit MosaicEditorModel(QObject *parent = nullptr);
    ~MosaicEditorModel() override;

    bool loading() const { return m_step == Step::Opening; }
    QString loadError() const { return m_loadError; }
    QByteArray cells() const;
    bool erasing() const { return m_erasing; }
    void setErasing(bool erasing);
    bool busy() const { return m_busy; }
    bool canSave() const { return m_config && !m_busy; }
    bool canDuplicate() const { return !m_imei.isEmpty() && !m_busy; }
    QString failure() const { return m_failure; }
    media::VideoSource *videoSource() const { return m_videoSource; }
    /// The working configuration (none before the first fetch).
    const std::optional<DeviceMosaicConfig> &config() const { return m_config; }

    Q_INVOKABLE void fill();
    Q_INVOKABLE void clear();
    /// A drag's result from the canvas.
    Q_INVOKABLE void applyCells(const QByteArray &cells);
    Q_INVOKABLE void save();
    Q_INVOKABLE void duplicate();

signals:
    void stateChanged();
    void cellsChanged();
    void erasingChanged();
    void videoSourceChanged();
    /// The save or duplicate succeeded: the dialog closes.
    void finished();

protected:
    void setUp() override;

private:
    enum class Step { Opening, Editing, Refetching, Storing };
    void onConfig(const state::AsyncValue<DeviceMosaicConfig> &value);
    void onStore(const state::AsyncValue<std::monostate> &value);
    void setChannelGrid(MosaicGrid grid);
    void refetch();

    QString m_imei;
    int m_channel = 0;
    std::optional<DeviceMosaicConfig> m_config;
    /// This channel's grid when an edit made or changed it.
    std::optional<MosaicGrid> m_edited;
    QString m_loadError;
    bool m_erasing = false;
    bool m_busy = false;
    QString m_failure;
    Step m_step = Step::Opening;
    QPointer<media::VideoSource> m_videoSource;
};

} // namespace tolvex::mosaic
