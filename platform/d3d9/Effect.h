/*
 * Declares an ID3DXEffect that only the static compile can create, since the constructor and
 * destructor are private, and that RefCounted's Release deletes. Parameters are stored once in
 * parameters_ and shared by every technique. Each technique links its own GL program, and its
 * locations vector uses the same index as parameters_. Handles passed to the setters and to
 * SetTechnique are resolved through findParameter and findTechnique.
 */
#pragma once
// An effect: GLSL techniques sharing one vertex stage, with parameters set by
// name or handle and applied when a pass begins.

#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/Device.h"
#include "platform/d3d9/RefCounted.h"

#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace vorel::d3d9 {

class Effect final : public RefCounted<ID3DXEffect> {
public:
    // Compiles the text; null on failure, with the compiler's messages in errors.
    static Effect* compile(Device* device, const std::string& text, std::string& errors);

    D3DXHANDLE WINAPI GetTechniqueByName(LPCSTR name) override;
    D3DXHANDLE WINAPI GetParameterByName(D3DXHANDLE parent, LPCSTR name) override;
    HRESULT WINAPI SetTechnique(D3DXHANDLE technique) override;
    D3DXHANDLE WINAPI GetCurrentTechnique() override;
    HRESULT WINAPI SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) override;
    HRESULT WINAPI SetFloat(D3DXHANDLE parameter, FLOAT value) override;
    HRESULT WINAPI SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) override;
    HRESULT WINAPI SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) override;
    HRESULT WINAPI SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) override;
    HRESULT WINAPI SetTexture(D3DXHANDLE parameter, IDirect3DBaseTexture9* texture) override;
    HRESULT WINAPI Begin(UINT* passes, DWORD flags) override;
    HRESULT WINAPI BeginPass(UINT pass) override;
    HRESULT WINAPI CommitChanges() override;
    HRESULT WINAPI EndPass() override;
    HRESULT WINAPI End() override;

private:
    struct Parameter {
        std::string name;
        std::string type;
        std::vector<float> values;  // empty until set
        Texture* texture = nullptr;
        int unit = -1;  // samplers only
    };
    struct Technique {
        std::string name;
        GLuint program = 0;
        std::vector<GLint> locations;  // per parameter
    };

    explicit Effect(Device* device);
    ~Effect() override;

    Parameter* findParameter(D3DXHANDLE handle);
    Technique* findTechnique(D3DXHANDLE handle);
    HRESULT setFloats(D3DXHANDLE handle, const float* values, size_t count);
    void apply();

    Device* const device_;
    std::vector<Parameter> parameters_;
    std::vector<Technique> techniques_;
    // Points into techniques_, so that vector must not grow or shrink while this is set, or the
    // pointer dangles.
    Technique* current_ = nullptr;
    bool begun_ = false;
    EffectPass pass_;
};

}  // namespace vorel::d3d9
