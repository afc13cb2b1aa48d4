#version 440

// Pixelation of the picture behind the overlay: each block of blockSize x blockSize pixels,
// laid from the area's top-left corner, shows the picture's colour at the pixel in the block's
// centre (at that pixel's own centre, so that no smoothing mixes neighbours in), under a black
// tint of alpha 0x1F.
layout(location = 0) in vec2 areaPoint;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    vec2 areaSize;
    float blockSize;
    float qt_Opacity;
    vec2 areaOrigin;
    vec2 uvOrigin;
    vec2 uvScale;
};
layout(binding = 1) uniform sampler2D backdrop;

void main()
{
    vec2 block = floor(areaPoint / blockSize) * blockSize + floor(blockSize * 0.5) + 0.5;
    vec2 uv = uvOrigin + block / areaSize * uvScale;
    // The picture is opaque: the player leaves its frames' fourth byte as padding, often zero.
    vec3 colour = texture(backdrop, uv).rgb;
    const float tint = 31.0 / 255.0;
    fragColor = vec4(colour * (1.0 - tint), 1.0) * qt_Opacity;
}
