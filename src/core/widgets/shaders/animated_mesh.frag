#version 440
// A mesh gradient: four colours pinned to points that drift on slow closed curves, blended by
// inverse distance over a softly waving grid.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color0;
    vec4 color1;
    vec4 color2;
    vec4 color3;
    // Seconds since the mesh started moving.
    float time;
    // Waves of the grid across the box.
    float frequency;
    // Displacement of the grid, in points.
    float amplitude;
    // Turns of the drift per minute.
    float speed;
    // Blend softness: small values give sharp colour fields, large ones smooth blends.
    float softness;
    vec2 size;
};

vec2 drift(vec2 centre, float phase, float t)
{
    return centre + 0.3 * vec2(sin(t + phase), cos(0.8 * t + 1.7 * phase));
}

void main()
{
    float t = time * speed * 6.2831853 / 60.0;
    vec2 uv = qt_TexCoord0;
    vec2 wave = sin(frequency * uv.yx * 3.1415927 + t) * amplitude / max(size, vec2(1.0));
    uv += wave;

    vec2 p0 = drift(vec2(0.15, 0.2), 0.0, t);
    vec2 p1 = drift(vec2(0.85, 0.25), 1.6, t);
    vec2 p2 = drift(vec2(0.2, 0.85), 3.1, t);
    vec2 p3 = drift(vec2(0.8, 0.8), 4.7, t);

    float power = 1.0 / max(softness, 0.05);
    float w0 = 1.0 / pow(distance(uv, p0) + 1e-3, power);
    float w1 = 1.0 / pow(distance(uv, p1) + 1e-3, power);
    float w2 = 1.0 / pow(distance(uv, p2) + 1e-3, power);
    float w3 = 1.0 / pow(distance(uv, p3) + 1e-3, power);
    vec4 colour = (color0 * w0 + color1 * w1 + color2 * w2 + color3 * w3) / (w0 + w1 + w2 + w3);
    fragColor = colour * qt_Opacity;
}
