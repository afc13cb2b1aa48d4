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

    /// The size in pixels that view shows the frames in, or will when it is shown again (shown
    /// false); empty: it shows none. Frames are drawn no larger than the largest shown view
    /// needs, so a small cell does not cost a large picture; while every view is hidden, no
    /// larger than the hidden ones need: a hidden cell whose player still plays (one that leaves
    /// the grid, or one under the full-screen player) would otherwise cost pictures of the
    /// video's full size, which nothing shows.
    void setViewSize(const QObject *view, QSize pixels, bool shown = true);

signals:
    /// A new frame is there (several frames may arrive as one signal when the UI thread is busy).
    void frameArrived();

private:
    struct ViewSize
    {
        QSize pixels;
        bool shown = true;
    };
    QHash<const QObject *, ViewSize> m_viewSizes;
    std::shared_ptr<VideoFrames> m_frames = std::make_shared<VideoFrames>();
    // One queued call at a time, however fast frames come.
    std::shared_ptr<std::atomic_bool> m_signalPending = std::make_shared<std::atomic_bool>(false);
};

} // namespace tolvex::media
