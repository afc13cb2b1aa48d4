#version 440

// Positions in the item; the fragment stage gets them relative to the picture area.
layout(location = 0) in vec4 qt_Vertex;
layout(location = 0) out vec2 areaPoint;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    vec2 areaSize;
    float blockSize;
    float qt_Opacity;
    vec2 areaOrigin;
    vec2 uvOrigin;
    vec2 uvScale;
};

void main()
{
    areaPoint = qt_Vertex.xy - areaOrigin;
    gl_Position = qt_Matrix * qt_Vertex;
}
