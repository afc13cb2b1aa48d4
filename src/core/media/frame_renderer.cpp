#include "core/media/frame_renderer.h"

#include "core/media/mpv_library.h"

#include <cstdlib>
#include <utility>

namespace tolvex::media {

namespace {

// mpv's software renderer takes its fast path when lines and pointer are 64-byte aligned.
constexpr std::size_t kAlignment = 64;

// How mpv converts and scales a frame to the views' size: bilinear, undithered, on the render
// thread alone. Its defaults (lanczos with random dither, on a pool of a thread per core for
// every player) cost a grid of 16 players a tenth more CPU in all, for pictures that are never
// drawn larger than the video, and the players' pools only contend for the same cores. An mpv
// without zimg scales with libswscale, for which bilinear stands.
constexpr std::pair<const char *, const char *> kScaling[] = {
    {"zimg-scaler", "bilinear"},
    {"zimg-dither", "no"},
    {"zimg-threads", "1"},
    {"sws-scaler", "bilinear"},
};

// Qt's own pixel layout, a 32-bit 0xffRRGGBB word, in mpv's names of the bytes in address
// order: both scene graphs take such a picture as it is (the software one paints it, OpenGL
// uploads it as BGRA), where a picture of any other layout is converted first, at each frame of
// each view (in the UI thread's turn to draw, with the software scene graph).
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr char kFrameFormat[] = "bgr0";
#else
constexpr char kFrameFormat[] = "0rgb";
#endif

QImage alignedImage(QSize size)
{
    const std::size_t stride = (std::size_t(size.width()) * 4 + kAlignment - 1) / kAlignment * kAlignment;
    void *pixels = std::aligned_alloc(kAlignment, stride * std::size_t(size.height()));
    if (!pixels)
        return {};
    return QImage(static_cast<uchar *>(pixels), size.width(), size.height(), qsizetype(stride),
        QImage::Format_RGB32, [](void *data) { std::free(data); }, pixels);
}

} // namespace

QSize frameSize(QSize videoSize, QSize bound)
{
    if (videoSize.isEmpty() || bound.isEmpty() || (videoSize.width() <= bound.width() && videoSize.height() <= bound.height()))
        return videoSize;
    const QSize fitted = videoSize.scaled(bound, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

std::unique_ptr<FrameRenderer> FrameRenderer::create(mpv_handle *handle, std::shared_ptr<VideoFrames> frames)
{
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // Options of a running core: each applies from the next frame.
    for (const auto &[name, value] : kScaling)
        mpv().setOptionString(handle, name, value);
    mpv_render_context *context = nullptr;
    if (mpv().renderContextCreate(&context, handle, params) < 0)
        return nullptr;
    return std::unique_ptr<FrameRenderer>(new FrameRenderer(context, std::move(frames)));
}

FrameRenderer::FrameRenderer(mpv_render_context *context, std::shared_ptr<VideoFrames> frames)
    : m_context(context)
    , m_frames(std::move(frames))
{
    m_thread = std::thread([this] { run(); });
    mpv().renderContextSetUpdateCallback(m_context, &FrameRenderer::onUpdate, this);
}

FrameRenderer::~FrameRenderer()
{
    // mpv holds its lock while it calls back: once this returns, no call is running or will come.
    mpv().renderContextSetUpdateCallback(m_context, nullptr, nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
    mpv().renderContextFree(m_context);
}

void FrameRenderer::setVideoSize(QSize size)
{
    {
        std::lock_guard lock(m_mutex);
        m_size = size;
    }
    // A frame that came before its size is drawn now.
    m_wake.notify_all();
}

void FrameRenderer::onUpdate(void *self)
{
    // mpv's thread: no mpv call is allowed here, only a hand-over.
    auto *renderer = static_cast<FrameRenderer *>(self);
    {
        std::lock_guard lock(renderer->m_mutex);
        renderer->m_updatePending = true;
    }
    renderer->m_wake.notify_all();
}

void FrameRenderer::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_updatePending || m_stopping || (m_framePending && !m_size.isEmpty()); });
        if (m_stopping)
            return;
        const bool update = std::exchange(m_updatePending, false);
        const QSize videoSize = m_size;
        lock.unlock();
        if (update && (mpv().renderContextUpdate(m_context) & MPV_RENDER_UPDATE_FRAME))
            m_framePending = true;
        // No mpv call but the render API's here: the core may be waiting for this very frame.
        if (m_framePending && !videoSize.isEmpty()) {
            m_framePending = false;
            const QSize size = frameSize(videoSize, m_frames->sizeBound());
            QImage image = targetImage(size);
            if (!image.isNull()) {
                int surface[2] = {size.width(), size.height()};
                std::size_t stride = std::size_t(image.bytesPerLine());
                mpv_render_param params[] = {
                    {MPV_RENDER_PARAM_SW_SIZE, surface},
                    // Only read by mpv.
                    {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>(kFrameFormat)},
                    {MPV_RENDER_PARAM_SW_STRIDE, &stride},
                    {MPV_RENDER_PARAM_SW_POINTER, image.bits()},
                    {MPV_RENDER_PARAM_INVALID, nullptr},
                };
                if (mpv().renderContextRender(m_context, params) >= 0) {
                    m_spare = m_frames->latest().image;
                    m_frames->publish(std::move(image));
                }
            }
        }
        lock.lock();
    }
}

QImage FrameRenderer::targetImage(QSize size)
{
    QImage image = std::exchange(m_spare, QImage());
    // Only a picture that no view still holds may be drawn into.
    if (image.size() == size && image.isDetached())
        return image;
    return alignedImage(size);
}

} // namespace tolvex::media
