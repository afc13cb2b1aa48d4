#version 440
// A stadium (a circle when square) of one colour with a one-pixel soft edge, on the item's one
// quad. A rounded Rectangle cuts its shape into many thin strips; a software rasteriser spends
// far longer on those than on a single quad of the same area.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // Premultiplied, as the scene graph hands colours to shaders.
    vec4 color;
    // The item's size in its own units.
    vec2 size;
    // Device pixels per unit: the edge is one device pixel wide.
    float pixelRatio;
};

void main()
{
    vec2 half_ = size / 2.0;
    float radius = min(half_.x, half_.y);
    // Distance from the shape's edge, negative inside.
    vec2 q = abs(qt_TexCoord0 * size - half_) - (half_ - vec2(radius));
    float distance_ = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - distance_ * pixelRatio, 0.0, 1.0);
    fragColor = color * (coverage * qt_Opacity);
}
