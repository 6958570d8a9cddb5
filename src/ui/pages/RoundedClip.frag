#version 440
// Keeps what lies inside a rectangle with rounded corners of `radius`, the size of the item it
// draws, and fades the corners' edge over one pixel as a drawn rounded rectangle does.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float radius;
};

layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 point = qt_TexCoord0 * size;
    vec2 beyond = abs(point - 0.5 * size) - (0.5 * size - vec2(radius));
    float distance = length(max(beyond, 0.0)) - radius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * (coverage * qt_Opacity);
}
