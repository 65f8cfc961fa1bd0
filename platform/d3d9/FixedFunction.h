#pragma once
// The fixed-function texture stage 0 as shader variants: one program per
// combination of colour and alpha operations and arguments, built on first use.

#include "platform/d3d9/D3D9Types.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace vorel::d3d9 {

struct StageState {
    DWORD colorOp = D3DTOP_MODULATE;
    DWORD colorArg1 = D3DTA_TEXTURE;
    DWORD colorArg2 = D3DTA_CURRENT;
    DWORD alphaOp = D3DTOP_SELECTARG1;
    DWORD alphaArg1 = D3DTA_TEXTURE;
    DWORD alphaArg2 = D3DTA_CURRENT;
};

struct FixedFunctionProgram {
    GLuint program = 0;
    GLint textureFactor = -1;
    DWORD textureFactorSet = 0;  // the value the uniform holds
};

class FixedFunction {
public:
    FixedFunction() = default;
    FixedFunction(const FixedFunction&) = delete;
    FixedFunction& operator=(const FixedFunction&) = delete;
    ~FixedFunction();

    // The program for stage 0; a stage without a texture passes the diffuse
    // colour through, as a disabled stage does.
    FixedFunctionProgram& program(const StageState& stage, bool textured);

private:
    std::unordered_map<std::uint64_t, FixedFunctionProgram> programs_;
    GLuint vertexShader_ = 0;
};

}  // namespace vorel::d3d9
