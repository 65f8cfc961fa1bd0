/*
 * Turns the texture stage 0 state into a GLSL fragment stage and pairs it with one shared vertex
 * stage. That vertex stage maps pre-transformed positions and passes the colour and texture
 * coordinate through. Linked programs are cached under a packed state key. program looks the key
 * up first and compiles only on a miss. A failed build is cached too, with program 0, so it is
 * logged once and not retried for that key.
 */
#include "platform/d3d9/FixedFunction.h"

#include "platform/d3d9/GlProgram.h"

#include <SDL.h>

#include <string>

namespace vorel::d3d9 {
namespace {

const char* const vertexStage =
    "out vec4 v_color;\n"
    "out vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = d3d_pretransformed(d3d_Position);\n"
    "    v_color = d3d_Color;\n"
    "    v_texCoord = d3d_TexCoord;\n"
    "}\n";

// Maps an argument to a GLSL expression from its select bits alone. Modifier bits lie outside
// D3DTA_SELECTMASK and are ignored. Any source other than texture and factor reads the
// interpolated colour.
std::string argument(DWORD arg) {
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_TEXTURE: return "texel";
    case D3DTA_TFACTOR: return "d3d_TextureFactor";
    default: return "v_color";  // diffuse, and the current colour of stage 0
    }
}

// Any operation not listed, MODULATE included, multiplies the two arguments componentwise. For
// example, MODULATE2X of texture and diffuse gives clamp(2.0 * texel * v_color, 0.0, 1.0).
std::string operation(DWORD op, DWORD arg1, DWORD arg2) {
    const std::string a = argument(arg1);
    const std::string b = argument(arg2);
    switch (op) {
    case D3DTOP_DISABLE: return "v_color";
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE2X: return "clamp(2.0 * " + a + " * " + b + ", 0.0, 1.0)";
    case D3DTOP_MODULATE4X: return "clamp(4.0 * " + a + " * " + b + ", 0.0, 1.0)";
    case D3DTOP_ADD: return "clamp(" + a + " + " + b + ", 0.0, 1.0)";
    default: return a + " * " + b;
    }
}

// Packs the low byte of each of the six values into bits 0 to 47 and the textured flag into bit
// 48. Values that differ only above their low byte share a key, and so share a program.
std::uint64_t key(const StageState& s, bool textured) {
    auto small = [](DWORD v) { return static_cast<std::uint64_t>(v & 0xFF); };
    return small(s.colorOp) | small(s.colorArg1) << 8 | small(s.colorArg2) << 16 | small(s.alphaOp) << 24 |
           small(s.alphaArg1) << 32 | small(s.alphaArg2) << 40 | static_cast<std::uint64_t>(textured) << 48;
}

std::string fragmentStage(const StageState& s, bool textured) {
    std::string source = fragmentPrelude;
    source +=
        "uniform sampler2D d3d_Texture0;\n"
        "uniform vec4 d3d_TextureFactor;\n"
        "in vec4 v_color;\n"
        "in vec2 v_texCoord;\n"
        "out vec4 fragColor;\n"
        "void main() {\n";
    // Without a texture the sampler is never read, and the diffuse colour passes through whatever
    // the stage says.
    if (!textured || s.colorOp == D3DTOP_DISABLE) {
        source += "    fragColor = v_color;\n}\n";
        return source;
    }
    // Colour and alpha are built as separate vec4 expressions and then spliced: rgb from the
    // colour operation, a from the alpha one.
    const std::string alpha = s.alphaOp == D3DTOP_DISABLE ? "v_color" : operation(s.alphaOp, s.alphaArg1, s.alphaArg2);
    source += "    vec4 texel = texture(d3d_Texture0, v_texCoord);\n";
    source += "    fragColor = vec4((" + operation(s.colorOp, s.colorArg1, s.colorArg2) + ").rgb, (" + alpha + ").a);\n}\n";
    return source;
}

}  // namespace

FixedFunction::~FixedFunction() {
    // Programs whose link failed are stored with program 0, which glDeleteProgram ignores.
    for (auto& [k, p] : programs_) glDeleteProgram(p.program);
    if (vertexShader_) glDeleteShader(vertexShader_);
}

FixedFunctionProgram& FixedFunction::program(const StageState& stage, bool textured) {
    const std::uint64_t k = key(stage, textured);
    auto it = programs_.find(k);
    if (it != programs_.end()) return it->second;
    std::string log;
    // Built once and reused by every variant. If it fails it stays 0 and is tried again on the
    // next cache miss.
    if (!vertexShader_) vertexShader_ = compileShader(GL_VERTEX_SHADER, std::string(vertexPrelude) + vertexStage, log);
    GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentStage(stage, textured), log);
    FixedFunctionProgram result;
    if (vertexShader_ && fragment) result.program = linkProgram(vertexShader_, fragment, log);
    // Once linked, the program no longer needs the fragment shader object.
    if (fragment) glDeleteShader(fragment);
    if (result.program) {
        result.textureFactor = glGetUniformLocation(result.program, "d3d_TextureFactor");
        // Setting the sampler uniform needs the program current, so the new program is left bound.
        glUseProgram(result.program);
        glUniform1i(glGetUniformLocation(result.program, "d3d_Texture0"), 0);
    } else {
        SDL_Log("Fixed-function shader failed: %s", log.c_str());
    }
    return programs_.emplace(k, result).first->second;
}

}  // namespace vorel::d3d9
