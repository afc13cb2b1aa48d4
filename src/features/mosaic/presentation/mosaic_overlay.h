#pragma once

#include "core/media/video_view.h"
#include "features/mosaic/domain/cell_runs.h"
#include "features/mosaic/domain/mosaic_grid.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>
#include <optional>

namespace tolvex::state {
class Container;
}

namespace tolvex::mosaic {

class OverlayConfigWatch;

/// Pixelates the marked cells of a channel's mosaic over a video view, with a light black tint,
/// in one scene-graph node: the marked cells merged into runs per row (built again only when
/// the grid changes), sampling the view's frame texture through the pixelation shader, or, where
/// the shader cannot run, a 64 x 36 copy of the frame drawn without smoothing. It covers the
/// 16:9 rectangle centred in it, where the view draws a 16:9 picture, and takes no pointer input.
/// A failed configuration shows its error text over the video instead.
class MosaicOverlay : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    /// The device whose mosaic is shown.
    Q_PROPERTY(QString imei READ imei WRITE setImei NOTIFY imeiChanged)
    /// Its channel.
    Q_PROPERTY(int channelId READ channelId WRITE setChannelId NOTIFY channelIdChanged)
    /// The view whose picture is pixelated.
    Q_PROPERTY(tolvex::media::VideoView *video READ video WRITE setVideo NOTIFY videoChanged)
    /// "Error: ..." while the configuration failed, else empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    explicit MosaicOverlay(QQuickItem *parent = nullptr);
    ~MosaicOverlay() override;

    QString imei() const { return m_imei; }
    void setImei(const QString &imei);
    int channelId() const { return m_channelId; }
    void setChannelId(int channelId);
    media::VideoView *video() const { return m_video; }
    void setVideo(media::VideoView *video);
    QString errorText() const;

    /// Takes its configuration from container (C++ and tests; QML items use their engine's).
    void attach(state::Container &container);
    /// Off: always the copy of the frame, as without the shader.
    void setShaderAllowed(bool allowed);
    /// The runs of marked cells drawn now (none: no node).
    const QList<CellRun> &runs() const { return m_runs; }
    /// The 16:9 rectangle covered, in this item's coordinates.
    QRectF pictureArea() const;

signals:
    void imeiChanged();
    void channelIdChanged();
    void videoChanged();
    void errorTextChanged();

protected:
    void componentComplete() override;
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    friend class OverlayConfigWatch;
    void rewatch();
    void followSource();
    void onFrameArrived();
    void showGrid(std::optional<MosaicGrid> grid);
    void setError(std::exception_ptr error);
    void makeErrorLabel();
    bool useShader() const;

    QString m_imei;
    int m_channelId = 0;
    QPointer<media::VideoView> m_video;
    QMetaObject::Connection m_frames;
    // Worded when read, so that the text follows a language switch.
    std::exception_ptr m_error;
    state::Container *m_container = nullptr;
    std::unique_ptr<OverlayConfigWatch> m_watch;
    std::optional<MosaicGrid> m_grid;
    QList<CellRun> m_runs;
    bool m_runsChanged = false;
    bool m_shaderAllowed = true;
    QPointer<QQuickItem> m_errorLabel;
};

} // namespace tolvex::mosaic
