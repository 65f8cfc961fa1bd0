#pragma once
// Compiling and linking GLSL programs, with the vertex inputs and the
// pre-transformed position mapping that every program of the layer shares.

#include <epoxy/gl.h>

#include <string>

namespace vorel::d3d9 {

// Attribute locations of the vertex layout.
enum VertexAttribute : GLuint { PositionAttribute = 0, ColorAttribute = 1, TexCoordAttribute = 2 };

// "#version" and the declarations a vertex stage sees before its own text.
extern const char* const vertexPrelude;
// "#version" line of fragment stages.
extern const char* const fragmentPrelude;
// The uniform block binding through which the device passes the back-buffer size.
constexpr GLuint backBufferBinding = 0;

// Compiles one stage; 0 on failure, with the compiler's log in `log`.
GLuint compileShader(GLenum stage, const std::string& source, std::string& log);
// Links two stages and binds the back-buffer block; 0 on failure, with the
// linker's log in `log`.
GLuint linkProgram(GLuint vertexShader, GLuint fragmentShader, std::string& log);

}  // namespace vorel::d3d9
