/*
 * Builds, once, a program that draws a texture over the whole viewport with no vertex buffer, and
 * a sampler clamped at the edges. draw aims the viewport at the picture's rectangle. It clears the
 * window only when that rectangle leaves a border. It filters with nearest when the picture has
 * the source's exact size and with linear otherwise.
 */
#include "platform/d3d9/WindowCopy.h"

#include "platform/d3d9/GlProgram.h"

#include <SDL.h>

#include <string>

namespace vorel::d3d9 {
namespace {

// Two triangles over the viewport, from the vertex index alone.
const char* const vertexStage =
    "#version 330 core\n"
    "out vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);\n"
    "    v_texCoord = corner;\n"
    "    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";

const char* const fragmentStage =
    "#version 330 core\n"
    "uniform sampler2D image;\n"
    "in vec2 v_texCoord;\n"
    "out vec4 color;\n"
    "void main() { color = texture(image, v_texCoord); }\n";

}  // namespace

WindowCopy::WindowCopy() {
    std::string log;
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, vertexStage, log);
    // The fragment stage is compiled only after the vertex stage succeeds, so log holds the first
    // failure.
    const GLuint fragment = vertex ? compileShader(GL_FRAGMENT_SHADER, fragmentStage, log) : 0;
    if (fragment) program_ = linkProgram(vertex, fragment, log);
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    if (!program_) SDL_Log("Window copy shader failed: %s", log.c_str());
    // The sampler's filters are left unset here because draw sets them each time.
    glGenSamplers(1, &sampler_);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

WindowCopy::~WindowCopy() {
    glDeleteSamplers(1, &sampler_);
    if (program_) glDeleteProgram(program_);
}

void WindowCopy::draw(GLuint texture, GLsizei sourceWidth, GLsizei sourceHeight, const SDL_Rect& picture,
                      GLsizei width, GLsizei height) {
    // A 1:1 copy hits texel centres exactly, so nearest keeps pixels sharp. Any scaling blends
    // neighbours.
    const GLint filter = picture.w == sourceWidth && picture.h == sourceHeight ? GL_NEAREST : GL_LINEAR;
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, filter);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A positive offset or a smaller size means the picture leaves part of the window uncovered,
    // so the whole framebuffer is cleared before the draw.
    if (picture.x > 0 || picture.y > 0 || picture.w < width || picture.h < height) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // OpenGL counts rows from the bottom.
    glViewport(picture.x, height - picture.y - picture.h, picture.w, picture.h);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The copy's vertex stage reads no attributes, so the layer's three arrays are switched off
    // for this draw.
    for (GLuint attribute : {PositionAttribute, ColorAttribute, TexCoordAttribute}) glDisableVertexAttribArray(attribute);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // A bound sampler object overrides the texture's own filter and wrap settings on unit 0.
    glBindSampler(0, sampler_);
    // Vertex ids 0 to 3 give corners (0,0), (1,0), (0,1) and (1,1). The strip draws them as two
    // triangles covering clip space from -1 to 1.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace vorel::d3d9
