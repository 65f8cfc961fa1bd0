/*
 * Holds the effect source as one string. The #vertex and #technique markers separate the shared
 * vertex stage from the four pixel stages.
 */
#include "render/RendererEffect.h"

namespace vorel {

// CSBTextured scales by brightness, mixes from grey intensity to colour by saturation, mixes from
// mid-grey by contrast, then blends toward tint by tintAmount. YUVTextured reads Y from green, U
// from red and V from alpha, so a texel with Y 0.0625 and U, V 0.5 comes out black.
// PlainUntextured ignores the texture.
const char* const rendererEffect = R"(uniform sampler2D g_texture;
uniform mat4 g_projectionMatrix;
uniform float brightness;
uniform float saturation;
uniform float contrast;
uniform vec3 multiplier;
uniform vec3 tint;
uniform float tintAmount;
#vertex
out vec4 v_color;
out vec2 v_uv;
void main() {
    // Pre-transformed vertices are back-buffer pixels; the projection has no
    // part in where they appear.
    gl_Position = d3d_pretransformed(d3d_Position);
    v_color = d3d_Color;
    v_uv = d3d_TexCoord;
}
#technique PlainTextured
in vec4 v_color;
in vec2 v_uv;
out vec4 color;
void main() {
    color = texture(g_texture, v_uv) * v_color.a;
}
#technique PlainUntextured
in vec4 v_color;
out vec4 color;
void main() {
    color = v_color;
}
#technique CSBTextured
in vec4 v_color;
in vec2 v_uv;
out vec4 color;
void main() {
    vec4 t = texture(g_texture, v_uv);
    // Transparent texels stay neutral.
    vec3 bsc = mix(vec3(1.0), vec3(brightness, saturation, contrast), t.a);
    vec3 bright = t.rgb * bsc.x;
    float intensity = dot(bright, vec3(0.2125, 0.7154, 0.0721));
    vec3 saturated = mix(vec3(intensity), bright, bsc.y);
    vec3 adjusted = mix(vec3(0.5), saturated, bsc.z);
    color = vec4(mix(adjusted * multiplier, tint * t.a, tintAmount) * v_color.a, t.a);
}
#technique YUVTextured
in vec4 v_color;
in vec2 v_uv;
out vec4 color;
void main() {
    vec4 t = texture(g_texture, v_uv);
    vec3 yuv = vec3(t.g, t.r, t.a) + vec3(-0.0625, -0.5, -0.5);
    color = vec4(1.164 * yuv.x + 1.596 * yuv.z,
                 1.164 * yuv.x - 0.391 * yuv.y - 0.813 * yuv.z,
                 1.164 * yuv.x + 2.018 * yuv.y,
                 1.0) * v_color.a;
}
)";

} // namespace vorel
