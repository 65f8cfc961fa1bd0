/*
 * Holds the shader text that every program of the layer shares, and the two build steps. The
 * vertex prelude fixes attribute locations 0 to 2. It also turns pre-transformed pixel positions
 * into clip space, using the back-buffer size from a uniform block. linkProgram binds that block
 * to backBufferBinding, so one buffer serves all programs. Both steps copy the driver's log,
 * delete the object and return 0 on failure.
 */
#include "platform/d3d9/GlProgram.h"

#include <vector>

namespace vorel::d3d9 {

// Pixel centres sit at +0.5, and y is flipped so row 0 is the top. With a 640-wide back buffer, x
// = 0 maps to about -0.998 and x = 639 to about 0.998. Multiplying by w = 1 / p.w undoes the
// rasteriser's divide, and depth goes from [0, 1] to [-1, 1].
const char* const vertexPrelude =
    "#version 330 core\n"
    "layout(location = 0) in vec4 d3d_Position;\n"
    "layout(location = 1) in vec4 d3d_Color;\n"
    "layout(location = 2) in vec2 d3d_TexCoord;\n"
    "layout(std140) uniform D3DBackBuffer { vec2 d3d_BackBufferSize; };\n"
    "vec4 d3d_pretransformed(vec4 p) {\n"
    "    float w = 1.0 / p.w;\n"
    "    vec2 ndc = vec2((p.x + 0.5) * 2.0 / d3d_BackBufferSize.x - 1.0,\n"
    "                    1.0 - (p.y + 0.5) * 2.0 / d3d_BackBufferSize.y);\n"
    "    return vec4(ndc * w, (p.z * 2.0 - 1.0) * w, w);\n"
    "}\n";

const char* const fragmentPrelude = "#version 330 core\n";

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // A length of 0 still gets one zero byte, so data() is an empty string.
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, static_cast<GLsizei>(text.size()), nullptr, text.data());
    }
    return text.data();
}

}  // namespace

GLuint compileShader(GLenum stage, const std::string& source, std::string& log) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    log = infoLog(shader, false);
    glDeleteShader(shader);
    return 0;
}

GLuint linkProgram(GLuint vertexShader, GLuint fragmentShader, std::string& log) {
    GLuint program = glCreateProgram();
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    // Detaching after the link lets the caller delete the shaders while the program lives on.
    glDetachShader(program, vertexShader);
    glDetachShader(program, fragmentShader);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) {
        const GLuint block = glGetUniformBlockIndex(program, "D3DBackBuffer");
        // A program that never uses the block has no index and is left alone.
        if (block != GL_INVALID_INDEX) glUniformBlockBinding(program, block, backBufferBinding);
        return program;
    }
    log = infoLog(program, true);
    glDeleteProgram(program);
    return 0;
}

}  // namespace vorel::d3d9
