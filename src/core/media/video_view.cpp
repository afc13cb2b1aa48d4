#include "core/media/video_view.h"

#include <QQuickWindow>
#include <QRunnable>
#include <QSGImageNode>
#include <QSGTextureProvider>

#include <cmath>

namespace tolvex::media {

/// The texture of a view's current frame.
class FrameTextureProvider final : public QSGTextureProvider
{
public:
    ~FrameTextureProvider() override { delete m_texture; }
    QSGTexture *texture() const override { return m_texture; }
    /// Takes texture (null: none) and tells the filtering items.
    void replace(QSGTexture *texture)
    {
        if (texture == m_texture)
            return;
        delete m_texture;
        m_texture = texture;
        emit textureChanged();
    }

private:
    QSGTexture *m_texture = nullptr;
};

namespace {

/// Deletes a provider on the scene-graph thread, where its texture lives.
class ProviderCleanup final : public QRunnable
{
public:
    explicit ProviderCleanup(FrameTextureProvider *provider)
        : m_provider(provider)
    {
    }
    void run() override { delete m_provider; }

private:
    FrameTextureProvider *m_provider;
};

} // namespace

QRectF pictureRect(QSize frameSize, QSizeF itemSize, qreal devicePixelRatio)
{
    const QSizeF native = QSizeF(frameSize) / devicePixelRatio;
    const QSizeF fitted = native.scaled(itemSize, Qt::KeepAspectRatio);
    const bool pixelForPixel = std::abs(fitted.width() - native.width()) < 1 && std::abs(fitted.height() - native.height()) < 1;
    const QSizeF picture = pixelForPixel ? native : fitted;
    QPointF offset((itemSize.width() - picture.width()) / 2, (itemSize.height() - picture.height()) / 2);
    // On whole pixels of the item, so that each pixel of the frame covers one of the screen.
    if (pixelForPixel)
        offset = QPointF(std::round(offset.x() * devicePixelRatio), std::round(offset.y() * devicePixelRatio)) / devicePixelRatio;
    return {offset, picture};
}

VideoView::VideoView(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    // Made with a parent in a window, the item heard of that window before it was a view.
    followWindow(window());
}

// The base's destructor no longer reaches this class's releaseResources().
VideoView::~VideoView()
{
    if (m_source)
        m_source->setViewSize(this, {});
    releaseResources();
}

void VideoView::setSource(VideoSource *source)
{
    if (m_source == source)
        return;
    disconnect(m_connection);
    if (m_source)
        m_source->setViewSize(this, {});
    m_source = source;
    reportSize();
    if (source) {
        m_frames = source->frames();
        m_shownSerial = 0;
        m_frameCame.reset();
        m_slack = {};
        m_connection = connect(source, &VideoSource::frameArrived, this, &VideoView::onFrameArrived);
        if (m_frames->latest().serial != 0)
            onFrameArrived();
    } else {
        m_frames.reset();
    }
    update();
    emit sourceChanged();
}

VideoFrames::Frame VideoView::latestFrame() const
{
    return m_frames ? m_frames->latest() : VideoFrames::Frame{};
}

QSGTextureProvider *VideoView::textureProvider() const
{
    if (!m_provider) {
        m_provider = new FrameTextureProvider;
        // The scene graph goes with its textures: the provider forgets its texture then.
        connect(window(), &QQuickWindow::sceneGraphInvalidated, m_provider,
                [provider = m_provider] { provider->replace(nullptr); }, Qt::DirectConnection);
    }
    return m_provider;
}

void VideoView::releaseResources()
{
    if (m_provider && window())
        window()->scheduleRenderJob(new ProviderCleanup(m_provider), QQuickWindow::AfterSynchronizingStage);
    m_provider = nullptr;
}

void VideoView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        reportSize();
}

void VideoView::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemSceneChange)
        followWindow(data.window);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged)
        reportSize();
}

void VideoView::followWindow(QQuickWindow *window)
{
    disconnect(m_synchronizing);
    // The node stays with the scene graph of the window left, which deletes it; the next window's
    // comes from an update.
    m_node = nullptr;
    m_shownSerial = 0;
    if (window)
        m_synchronizing = connect(window, &QQuickWindow::beforeSynchronizing, this, &VideoView::showNewFrame, Qt::DirectConnection);
}

void VideoView::invalidateSceneGraph()
{
    m_node = nullptr;
    m_shownSerial = 0;
}

void VideoView::reportSize()
{
    if (!m_source)
        return;
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    m_source->setViewSize(this, QSizeF(width() * ratio, height() * ratio).toSize(), isVisible());
}

void VideoView::onFrameArrived()
{
    if (!m_hasFrame) {
        m_hasFrame = true;
        emit hasFrameChanged();
    }
    // Drawn with the frames of other views before the next one of this source comes: a quarter
    // of the interval is left for the jitter of the players and the time the drawing takes.
    using std::chrono::duration_cast;
    const auto now = std::chrono::steady_clock::now();
    const quint64 serial = m_frames->latest().serial;
    std::optional<FrameSlack::Duration> interval;
    std::optional<FrameSlack::Duration> sinceShown;
    if (m_frameCame) {
        interval = duration_cast<FrameSlack::Duration>(now - *m_frameCame);
        // A drawing the window made for other views may have shown that frame, or a later one,
        // before the UI thread heard of it.
        if (m_shownSerial >= m_cameSerial)
            sinceShown = duration_cast<FrameSlack::Duration>(now - m_frameShown);
    }
    m_frameCame = now;
    m_cameSerial = serial;
    const FrameSlack::Duration slack = m_slack.next(interval, sinceShown);
    if (m_shownSerial >= serial)
        return;
    QQuickWindow *shownIn = window();
    if (!shownIn)
        return;
    // Nothing shown yet: the node, if any, may be gone, and only the item's update makes one.
    if (m_shownSerial == 0)
        FramePacer::of(*shownIn).request(this, slack);
    else
        FramePacer::of(*shownIn).requestSync(slack);
}

void VideoView::showNewFrame()
{
    if (!m_node || !m_frames)
        return;
    const VideoFrames::Frame frame = m_frames->latest();
    if (frame.serial != m_shownSerial && !frame.image.isNull())
        show(*m_node, frame);
}

QSGNode *VideoView::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // The scene graph's thread, while the UI thread is blocked: members may be read here.
    auto *node = static_cast<QSGImageNode *>(oldNode);
    const VideoFrames::Frame frame = m_frames ? m_frames->latest() : VideoFrames::Frame{};
    if (frame.image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        m_node = nullptr;
        m_shownSerial = 0;
        if (m_provider)
            m_provider->replace(nullptr);
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        m_shownSerial = 0;
    }
    m_node = node;
    show(*node, frame);
    return node;
}

void VideoView::show(QSGImageNode &node, const VideoFrames::Frame &frame)
{
    if (frame.serial != m_shownSerial) {
        QSGTexture *texture = window()->createTextureFromImage(frame.image);
        node.setTexture(texture);
        // One owner, the provider, so that a filtering item never holds a dropped texture.
        textureProvider();
        m_provider->replace(texture);
        m_shownSerial = frame.serial;
        m_frameShown = std::chrono::steady_clock::now();
    }
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QRectF picture = pictureRect(frame.image.size(), size(), ratio);
    // A frame drawn pixel for pixel is copied: filtering it would gain nothing, and the software
    // renderer draws a filtered image through the slow path of its painter, which hands each
    // view of more than 96 lines to a pool of threads and waits for them.
    const bool pixelForPixel = picture.size() == QSizeF(frame.image.size()) / ratio;
    node.setFiltering(pixelForPixel ? QSGTexture::Nearest : QSGTexture::Linear);
    node.setRect(picture);
}

} // namespace tolvex::media
