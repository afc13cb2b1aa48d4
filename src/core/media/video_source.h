#pragma once

#include "core/media/video_frames.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <memory>

namespace tolvex::media {

/// What a VideoView shows: the frames of one player, with a signal on the UI thread when a new
/// one is there. Several views may show one source.
class VideoSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Video sources belong to players.")

public:
    explicit VideoSource(QObject *parent = nullptr);
    ~VideoSource() override;

    /// The frames, for the render thread that fills them and the views that show them.
    const std::shared_ptr<VideoFrames> &frames() const { return m_frames; }

    /// The size in pixels that view shows the frames in (empty: it shows none). Frames are drawn
    /// no larger than the largest view needs, so a small cell does not cost a large picture.
    void setViewSize(const QObject *view, QSize pixels);

signals:
    /// A new frame is there (several frames may arrive as one signal when the UI thread is busy).
    void frameArrived();

private:
    QHash<const QObject *, QSize> m_viewSizes;
    std::shared_ptr<VideoFrames> m_frames = std::make_shared<VideoFrames>();
    // One queued call at a time, however fast frames come.
    std::shared_ptr<std::atomic_bool> m_signalPending = std::make_shared<std::atomic_bool>(false);
};

} // namespace tolvex::media
