#pragma once

#include "core/media/frame_pacer.h"
#include "core/media/video_frames.h"
#include "core/media/video_source.h"

#include <QPointer>
#include <QQuickItem>

class QSGImageNode;

#include <chrono>
#include <memory>
#include <optional>

namespace tolvex::media {

class FrameTextureProvider;

/// Where a view of itemSize draws a frame of frameSize pixels at devicePixelRatio pixels per
/// unit: fitted and centred. A frame that fits to within a pixel, as the renderer draws frames
/// for the view's own size, is drawn pixel for pixel: scaling it by less than a pixel would only
/// blur it, and costs a software renderer a filtered draw of every pixel instead of a copy.
QRectF pictureRect(QSize frameSize, QSizeF itemSize, qreal devicePixelRatio);

/// Shows the frames of a VideoSource, fitted into the item and centred, through a texture node
/// (any Qt Quick back end). Several views may show one source; each uploads the frame it finds,
/// none renders one. Keeps the last frame when the source goes away. Once its node is there, a
/// new frame goes onto it at the window's synchronisation: the window is drawn again, the item
/// is not marked for an update (see FramePacer::requestSync).
class VideoView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    /// The frames to show; null shows nothing.
    Q_PROPERTY(tolvex::media::VideoSource *source READ source WRITE setSource NOTIFY sourceChanged)
    /// Whether a frame has been shown.
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)

public:
    explicit VideoView(QQuickItem *parent = nullptr);
    ~VideoView() override;

    VideoSource *source() const { return m_source; }
    void setSource(VideoSource *source);
    bool hasFrame() const { return m_hasFrame; }
    /// The serial of the frame on screen, 0 for none. Written during the scene's
    /// synchronisation, while the UI thread waits: read it on the UI thread or in
    /// QQuickWindow::afterSynchronizing.
    quint64 shownSerial() const { return m_shownSerial; }

    /// Any thread: the newest frame of the source shown last (serial 0 before any).
    VideoFrames::Frame latestFrame() const;

    /// The texture of the frame on screen, for items that filter the picture (scene-graph thread).
    bool isTextureProvider() const override { return true; }
    QSGTextureProvider *textureProvider() const override;

signals:
    void sourceChanged();
    void hasFrameChanged();

private slots:
    /// Called by Qt on the scene-graph thread, while the UI thread waits, when the window's scene
    /// graph goes with every node of it.
    void invalidateSceneGraph();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void releaseResources() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void onFrameArrived();
    /// Tells the source the pixels this view shows its frames in, and whether it is shown.
    void reportSize();
    /// Brings the node of the window the item is in now up to date at each synchronisation.
    void followWindow(QQuickWindow *window);
    /// The scene graph's thread, while the UI thread waits: puts the newest frame on the node.
    void showNewFrame();
    void show(QSGImageNode &node, const VideoFrames::Frame &frame);

    QPointer<VideoSource> m_source;
    // Kept apart from the source so that a released player's last frame stays on screen.
    std::shared_ptr<VideoFrames> m_frames;
    QMetaObject::Connection m_connection;
    QMetaObject::Connection m_synchronizing;
    // The node updatePaintNode made last, while it is in the scene graph; like the members below
    // it is written during the synchronisation.
    QSGImageNode *m_node = nullptr;
    quint64 m_shownSerial = 0;
    bool m_hasFrame = false;
    // When the last new frame came and its serial, and when a new frame was last put on screen
    // (written during the synchronisation), which tell how long the next may wait to be drawn.
    std::optional<std::chrono::steady_clock::time_point> m_frameCame;
    quint64 m_cameSerial = 0;
    std::chrono::steady_clock::time_point m_frameShown;
    FrameSlack m_slack;
    // Made on the scene-graph thread on first use; owns the frame texture, so that filtering
    // items never hold a texture the view's node has dropped.
    mutable FrameTextureProvider *m_provider = nullptr;
};

} // namespace tolvex::media
