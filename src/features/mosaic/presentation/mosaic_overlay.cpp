#include "features/mosaic/presentation/mosaic_overlay.h"

#include "core/constant/localization/language_follow.h"
#include "core/media/frame_pacer.h"
#include "core/state/errors.h"
#include "core/state/view_model.h"
#include "features/mosaic/application/mosaic_config.h"
#include "features/mosaic/presentation/pixelate_material.h"

#include <QFile>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGImageNode>

Q_LOGGING_CATEGORY(lcMosaic, "tolvex.mosaic")

namespace tolvex::mosaic {

/// The overlay's watch of its device's configuration.
class OverlayConfigWatch final : public state::ViewModel
{
public:
    OverlayConfigWatch(MosaicOverlay &overlay, QString imei)
        : m_overlay(overlay)
        , m_imei(std::move(imei))
    {
    }

protected:
    void setUp() override
    {
        watch(mosaicConfigProvider(m_imei), [this](const state::AsyncValue<DeviceMosaicConfig> &config) {
            // While computed again, and when that fails, the earlier mosaic stays: a passing fault
            // of a refetch never uncovers what the operator masked. Its error shows over it.
            m_overlay.showGrid(config.hasValue() ? config.value().grid(m_overlay.channelId()) : std::nullopt);
            m_overlay.setError(config.isError() ? config.error() : std::exception_ptr());
        });
    }

private:
    MosaicOverlay &m_overlay;
    QString m_imei;
};

namespace {

const QString kFragmentShader = QStringLiteral(":/qt/qml/Tolvex/Features/Mosaic/shaders/pixelate.frag.qsb");
const QUrl kErrorLabel(QStringLiteral("qrc:/qt/qml/Tolvex/Features/Mosaic/presentation/MosaicErrorLabel.qml"));
/// The black layer over the pixelated cells: alpha 0x1F.
constexpr int kTintLevel = 0x1F;

/// Where run's cells lie in the item, the grid spread over area.
QRectF runRect(const CellRun &run, const QRectF &area)
{
    const double cellWidth = area.width() / MosaicGrid::kColumns;
    const double cellHeight = area.height() / MosaicGrid::kRows;
    return {area.x() + run.first * cellWidth, area.y() + run.row * cellHeight, (run.last - run.first + 1) * cellWidth,
            cellHeight};
}

/// Two triangles per run, at their places in the item.
void fillRuns(QSGGeometry &geometry, const QList<CellRun> &runs, const QRectF &area)
{
    geometry.allocate(int(runs.size()) * 6);
    QSGGeometry::Point2D *vertex = geometry.vertexDataAsPoint2D();
    for (const CellRun &run : runs) {
        const QRectF cells = runRect(run, area);
        for (const QPointF corner : {cells.topLeft(), cells.topRight(), cells.bottomLeft(), cells.topRight(),
                                     cells.bottomRight(), cells.bottomLeft()})
            (vertex++)->set(float(corner.x()), float(corner.y()));
    }
    geometry.markVertexDataDirty();
}

/// The area in the frame's normalised coordinates, the frame being drawn fitted and centred in video.
QRectF textureRectOf(const QRectF &area, const QQuickItem &overlay, const media::VideoView &video, QSize frameSize)
{
    const QRectF frameRect = media::pictureRect(frameSize, video.size(),
                                                video.window() ? video.window()->effectiveDevicePixelRatio() : 1.0);
    const QRectF inVideo = overlay.mapRectToItem(&video, area);
    if (frameRect.isEmpty())
        return {0, 0, 1, 1};
    return {(inVideo.x() - frameRect.x()) / frameRect.width(), (inVideo.y() - frameRect.y()) / frameRect.height(),
            inVideo.width() / frameRect.width(), inVideo.height() / frameRect.height()};
}

/// One texel per cell: the frame's colour at the cell's centre, already under the tint. Made for
/// every frame of every masked view on the scene graph's thread, so it works on the pixels'
/// words rather than through colours.
QImage cellCopy(const QImage &frame, const QRectF &textureRect)
{
    QImage copy(MosaicGrid::kColumns, MosaicGrid::kRows, QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
    const auto tinted = [](int channel) { return (channel * (255 - kTintLevel) + 127) / 255; };
    for (int y = 0; y < MosaicGrid::kRows; ++y) {
        auto *line = reinterpret_cast<QRgb *>(copy.scanLine(y));
        for (int x = 0; x < MosaicGrid::kColumns; ++x) {
            const double u = textureRect.x() + (x + 0.5) / MosaicGrid::kColumns * textureRect.width();
            const double v = textureRect.y() + (y + 0.5) / MosaicGrid::kRows * textureRect.height();
            const QPoint pixel(int(u * frame.width()), int(v * frame.height()));
            if (!frame.rect().contains(pixel))
                continue;
            const QRgb colour = frame.pixel(pixel);
            line[x] = qRgb(tinted(qRed(colour)), tinted(qGreen(colour)), tinted(qBlue(colour)));
        }
    }
    return copy;
}

/// The node on the shader: samples the view's own texture.
class ShaderNode final : public QSGGeometryNode
{
public:
    ShaderNode()
        : m_geometry(QSGGeometry::defaultAttributes_Point2D(), 0)
    {
        m_geometry.setDrawingMode(QSGGeometry::DrawTriangles);
        setGeometry(&m_geometry);
        setMaterial(&m_material);
    }
    QSGGeometry m_geometry;
    PixelateMaterial m_material;
    std::unique_ptr<QSGTexture> m_placeholder;
};

/// The node without the shader, which any scene graph draws (the software one too): an image
/// node per run over a 64 x 36 copy of the frame, one texel per cell, sampled nearest. A
/// transform node of no transform: the software renderer places a node added later under a
/// plain node without the item's position, at the window's origin.
class CopyNode final : public QSGTransformNode
{
public:
    /// One image node per run in area, each showing its cells of the copy.
    void placeRuns(QQuickWindow &window, const QList<CellRun> &runs, const QRectF &area)
    {
        while (QSGNode *child = firstChild()) {
            removeChildNode(child);
            delete child;
        }
        for (const CellRun &run : runs) {
            QSGImageNode *cells = window.createImageNode();
            cells->setFlag(QSGNode::OwnedByParent);
            cells->setFiltering(QSGTexture::Nearest);
            cells->setRect(runRect(run, area));
            cells->setSourceRect(QRectF(run.first, run.row, run.last - run.first + 1, 1));
            cells->setTexture(m_copy.get());
            appendChildNode(cells);
        }
        m_area = area;
    }
    /// Shows copy (the frame's cells) in every run.
    void setCopy(std::unique_ptr<QSGTexture> copy)
    {
        for (QSGNode *child = firstChild(); child; child = child->nextSibling())
            static_cast<QSGImageNode *>(child)->setTexture(copy.get());
        m_copy = std::move(copy);
    }

    QRectF m_area;
    quint64 m_serial = 0;
    QRectF m_textureRect;

private:
    // The runs only point at it.
    std::unique_ptr<QSGTexture> m_copy;
};

} // namespace

MosaicOverlay::MosaicOverlay(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    l10n::followLanguage(this, [this] {
        if (m_error)
            emit errorTextChanged();
    });
}

MosaicOverlay::~MosaicOverlay() = default;

void MosaicOverlay::setImei(const QString &imei)
{
    if (m_imei == imei)
        return;
    m_imei = imei;
    rewatch();
    emit imeiChanged();
}

void MosaicOverlay::setChannelId(int channelId)
{
    if (m_channelId == channelId)
        return;
    m_channelId = channelId;
    rewatch();
    emit channelIdChanged();
}

void MosaicOverlay::setVideo(media::VideoView *video)
{
    if (m_video == video)
        return;
    if (m_video)
        disconnect(m_video, nullptr, this, nullptr);
    m_video = video;
    if (video) {
        // A new frame, and for the copy a new frame size, reach the node.
        connect(video, &media::VideoView::hasFrameChanged, this, &QQuickItem::update);
        connect(video, &QQuickItem::widthChanged, this, &QQuickItem::update);
        connect(video, &QQuickItem::heightChanged, this, &QQuickItem::update);
        connect(video, &media::VideoView::sourceChanged, this, &MosaicOverlay::followSource);
    }
    followSource();
    emit videoChanged();
}

void MosaicOverlay::followSource()
{
    disconnect(m_frames);
    if (m_video && m_video->source())
        m_frames = connect(m_video->source(), &media::VideoSource::frameArrived, this, &MosaicOverlay::onFrameArrived);
    update();
}

void MosaicOverlay::onFrameArrived()
{
    // Without marked cells nothing is drawn. With them, the overlay is drawn again in the redraw
    // that shows the view's new frame: the window's pacer redraws every waiting item at the
    // first one due, and the view never waits longer than the longest wait.
    if (m_grid && window())
        media::FramePacer::of(*window()).request(this, media::FramePacer::kLongestSlack);
}

void MosaicOverlay::attach(state::Container &container)
{
    m_container = &container;
    rewatch();
}

void MosaicOverlay::setShaderAllowed(bool allowed)
{
    m_shaderAllowed = allowed;
    update();
}

QRectF MosaicOverlay::pictureArea() const
{
    const QSizeF picture = QSizeF(16, 9).scaled(size(), Qt::KeepAspectRatio);
    return {QPointF((width() - picture.width()) / 2, (height() - picture.height()) / 2), picture};
}

void MosaicOverlay::componentComplete()
{
    QQuickItem::componentComplete();
    if (!m_container) {
        if (state::Container *container = state::installedContainer(qmlEngine(this)))
            attach(*container);
    }
}

void MosaicOverlay::rewatch()
{
    m_watch.reset();
    if (!m_container || m_imei.isEmpty()) {
        showGrid(std::nullopt);
        setError({});
        return;
    }
    m_watch = std::make_unique<OverlayConfigWatch>(*this, m_imei);
    m_watch->attach(*m_container);
}

void MosaicOverlay::showGrid(std::optional<MosaicGrid> grid)
{
    if (grid && !grid->hasMoasic())
        grid.reset();
    if (grid == m_grid)
        return;
    m_grid = std::move(grid);
    m_runs = m_grid ? markedRuns(*m_grid) : QList<CellRun>{};
    m_runsChanged = true;
    update();
}

QString MosaicOverlay::errorText() const
{
    return state::errorLabel(m_error);
}

void MosaicOverlay::setError(std::exception_ptr error)
{
    if (m_error == error)
        return;
    m_error = std::move(error);
    if (m_error && !m_errorLabel)
        makeErrorLabel();
    emit errorTextChanged();
}

void MosaicOverlay::makeErrorLabel()
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return;
    QQmlComponent component(engine, kErrorLabel);
    // This Qt dereferences a null pointer when a component that is not ready is asked to create
    // with initial properties.
    if (!component.isReady()) {
        qCWarning(lcMosaic).noquote() << "the mosaic error label cannot be made:" << component.errorString();
        return;
    }
    m_errorLabel = qobject_cast<QQuickItem *>(component.createWithInitialProperties({{"overlay", QVariant::fromValue(this)}}));
    if (m_errorLabel) {
        // Made from C++, it is this overlay's to delete.
        m_errorLabel->setParent(this);
        m_errorLabel->setParentItem(this);
    }
}

bool MosaicOverlay::useShader() const
{
    static const bool shipped = QFile::exists(kFragmentShader);
    return m_shaderAllowed && shipped && window()
        && QSGRendererInterface::isApiRhiBased(window()->rendererInterface()->graphicsApi());
}

void MosaicOverlay::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

QSGNode *MosaicOverlay::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // The scene graph's thread, while the UI thread is blocked.
    const QRectF area = pictureArea();
    const media::VideoFrames::Frame frame = m_video ? m_video->latestFrame() : media::VideoFrames::Frame{};
    if (m_runs.isEmpty() || area.isEmpty() || !m_video || frame.image.isNull()) {
        delete oldNode;
        return nullptr;
    }
    const QRectF textureRect = textureRectOf(area, *this, *m_video, frame.image.size());
    const bool rebuild = std::exchange(m_runsChanged, false);
    if (useShader()) {
        auto *node = dynamic_cast<ShaderNode *>(oldNode);
        if (!node) {
            delete oldNode;
            node = new ShaderNode;
            QImage black(1, 1, QImage::Format_RGBA8888_Premultiplied);
            black.fill(Qt::black);
            node->m_placeholder.reset(window()->createTextureFromImage(black));
            node->m_material.setPlaceholder(node->m_placeholder.get());
        }
        const PixelateMaterial::Placement placement{area, textureRect};
        node->m_material.setProvider(m_video->textureProvider());
        if (rebuild || node->m_material.placement().area != area || node->m_geometry.vertexCount() == 0) {
            fillRuns(node->m_geometry, m_runs, area);
            node->markDirty(QSGNode::DirtyGeometry);
        }
        node->m_material.setPlacement(placement);
        node->markDirty(QSGNode::DirtyMaterial);
        return node;
    }
    auto *node = dynamic_cast<CopyNode *>(oldNode);
    if (!node) {
        delete oldNode;
        node = new CopyNode;
    }
    if (frame.serial != node->m_serial || node->m_textureRect != textureRect) {
        node->setCopy(std::unique_ptr<QSGTexture>(window()->createTextureFromImage(cellCopy(frame.image, textureRect))));
        node->m_serial = frame.serial;
        node->m_textureRect = textureRect;
    }
    if (rebuild || node->m_area != area || node->childCount() == 0)
        node->placeRuns(*window(), m_runs, area);
    return node;
}

} // namespace tolvex::mosaic
