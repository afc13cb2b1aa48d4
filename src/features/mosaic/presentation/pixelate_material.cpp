#include "features/mosaic/presentation/pixelate_material.h"

#include "features/mosaic/domain/mosaic_grid.h"

#include <QSGMaterialShader>
#include <QSGTexture>

#include <cstring>

namespace tolvex::mosaic {

namespace {

const QString kShaderFolder = QStringLiteral(":/qt/qml/Tolvex/Features/Mosaic/shaders/");

// The uniform block of both stages (std140): matrix, area size, block size, opacity, area
// origin, texture origin, texture scale.
constexpr int kMatrixOffset = 0;
constexpr int kAreaSizeOffset = 64;
constexpr int kBlockSizeOffset = 72;
constexpr int kOpacityOffset = 76;
constexpr int kAreaOriginOffset = 80;
constexpr int kUvOriginOffset = 88;
constexpr int kUvScaleOffset = 96;
constexpr int kBlockBytes = 104;

void writeFloats(QByteArray &buffer, int offset, std::initializer_list<float> values)
{
    std::memcpy(buffer.data() + offset, values.begin(), values.size() * sizeof(float));
}

class PixelateShader final : public QSGMaterialShader
{
public:
    PixelateShader()
    {
        setShaderFileName(VertexStage, kShaderFolder + QStringLiteral("pixelate.vert.qsb"));
        setShaderFileName(FragmentStage, kShaderFolder + QStringLiteral("pixelate.frag.qsb"));
    }

    bool updateUniformData(RenderState &state, QSGMaterial *newMaterial, QSGMaterial *) override
    {
        QByteArray &buffer = *state.uniformData();
        Q_ASSERT(buffer.size() >= kBlockBytes);
        if (state.isMatrixDirty())
            std::memcpy(buffer.data() + kMatrixOffset, state.combinedMatrix().constData(), 64);
        if (state.isOpacityDirty())
            writeFloats(buffer, kOpacityOffset, {state.opacity()});
        const auto &placement = static_cast<PixelateMaterial *>(newMaterial)->placement();
        const QRectF &area = placement.area;
        const QRectF &uv = placement.textureRect;
        writeFloats(buffer, kAreaSizeOffset, {float(area.width()), float(area.height())});
        writeFloats(buffer, kBlockSizeOffset, {float(area.width() / MosaicGrid::kColumns)});
        writeFloats(buffer, kAreaOriginOffset, {float(area.x()), float(area.y())});
        writeFloats(buffer, kUvOriginOffset, {float(uv.x()), float(uv.y())});
        writeFloats(buffer, kUvScaleOffset, {float(uv.width()), float(uv.height())});
        return true;
    }

    void updateSampledImage(RenderState &state, int binding, QSGTexture **texture, QSGMaterial *newMaterial,
                            QSGMaterial *) override
    {
        if (binding != 1)
            return;
        auto *material = static_cast<PixelateMaterial *>(newMaterial);
        // Read at render time: the view has uploaded this frame's texture by then.
        QSGTexture *frame = material->provider() ? material->provider()->texture() : nullptr;
        if (!frame)
            frame = material->placeholder();
        if (frame)
            frame->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = frame;
    }
};

} // namespace

// No Blending flag: the blocks are opaque (the tint is mixed into their colour), so the renderer
// draws them in its opaque pass, front to back, and skips the picture under the marked cells.
// An overlay under an opacity below 1 is still blended, as the renderer does for any node.
// The full matrix: the shader lays its blocks out in the item's own coordinates, and a merged
// batch would hand it vertices already moved into the window's, so that each block showed the
// picture's colour at a point as far off as the overlay is from the window's corner.
PixelateMaterial::PixelateMaterial()
{
    setFlag(RequiresFullMatrix);
}

QSGMaterialType *PixelateMaterial::type() const
{
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader *PixelateMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new PixelateShader;
}

int PixelateMaterial::compare(const QSGMaterial *other) const
{
    // Each overlay samples its own video: never batch two of them.
    return this == other ? 0 : (this < other ? -1 : 1);
}

} // namespace tolvex::mosaic
