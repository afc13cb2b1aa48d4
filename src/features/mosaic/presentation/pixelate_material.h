#pragma once

#include <QPointer>
#include <QRectF>
#include <QSGMaterial>
#include <QSGTextureProvider>

namespace tolvex::mosaic {

/// Pixelates the frame of a texture provider (a video view) in blocks of one cell, with the
/// black tint, through the shader pair pixelate.vert/pixelate.frag.
class PixelateMaterial final : public QSGMaterial
{
public:
    /// Where the picture area lies in the item and how it maps onto the provider's texture.
    struct Placement
    {
        QRectF area;
        /// The area in the texture's normalised coordinates.
        QRectF textureRect;
        bool operator==(const Placement &) const = default;
    };

    PixelateMaterial();

    QSGMaterialType *type() const override;
    QSGMaterialShader *createShader(QSGRendererInterface::RenderMode renderMode) const override;
    int compare(const QSGMaterial *other) const override;

    void setProvider(QSGTextureProvider *provider) { m_provider = provider; }
    QSGTextureProvider *provider() const { return m_provider; }
    /// Sampled while the provider has no texture yet.
    void setPlaceholder(QSGTexture *texture) { m_placeholder = texture; }
    QSGTexture *placeholder() const { return m_placeholder; }
    void setPlacement(const Placement &placement) { m_placement = placement; }
    const Placement &placement() const { return m_placement; }

private:
    QPointer<QSGTextureProvider> m_provider;
    QSGTexture *m_placeholder = nullptr;
    Placement m_placement;
};

} // namespace tolvex::mosaic
