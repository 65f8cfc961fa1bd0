/*
 * Compiles a text effect into OpenGL programs. The text is split into a shared part, a #vertex
 * part and one part per #technique. A single vertex shader is linked with each technique's
 * fragment shader. Uniforms found anywhere in the text become parameters, and each sampler2D gets
 * the next texture unit, which indexes the pass's texture list. Setters only store values. Begin
 * and BeginPass (or CommitChanges) upload them to the current technique's program, and the device
 * draws with the pass until EndPass or End.
 */
#include "platform/d3d9/Effect.h"

#include "platform/d3d9/GlProgram.h"
#include "platform/d3d9/Texture.h"

#include <cstring>
#include <regex>
#include <sstream>

namespace vorel::d3d9 {
namespace {

// A run of effect lines plus the source line its text starts at, so #line keeps compiler messages
// on the effect's own numbering.
struct Section {
    std::string name;  // technique name; empty for the shared and vertex parts
    int firstLine = 1;
    std::string text;
};

struct EffectText {
    Section shared;
    Section vertex;
    bool hasVertex = false;
    std::vector<Section> techniques;
};

// Strips spaces, tabs and carriage returns from both ends; a blank line yields an empty string.
std::string trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

// Lines before any marker go to the shared part. Marker lines themselves are dropped, which is why
// firstLine is number + 1. A second #vertex appends to the same section but moves its firstLine.
EffectText split(const std::string& text) {
    EffectText result;
    Section* current = &result.shared;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string t = trimmed(line);
        if (t == "#vertex") {
            result.hasVertex = true;
            current = &result.vertex;
            current->firstLine = number + 1;
            continue;
        }
        if (t.rfind("#technique", 0) == 0 && (t.size() == 10 || t[10] == ' ' || t[10] == '\t')) {
            result.techniques.push_back({trimmed(t.substr(10)), number + 1, {}});
            current = &result.techniques.back();
            continue;
        }
        current->text += line;
        current->text += '\n';
    }
    return result;
}

std::string withLines(const Section& section) {
    return "#line " + std::to_string(section.firstLine) + "\n" + section.text;
}

// How many floats a parameter of this GLSL type stores. Types not listed, such as float, int or
// bool, take one; mat4 takes 16.
size_t floatCount(const std::string& type) {
    if (type == "vec2" || type == "ivec2") return 2;
    if (type == "vec3" || type == "ivec3") return 3;
    if (type == "vec4" || type == "ivec4") return 4;
    if (type == "mat3") return 9;
    if (type == "mat4") return 16;
    return 1;
}

// A handle is the name pointer this effect gave out, or a name.
template <class Named>
Named* findNamed(std::vector<Named>& items, D3DXHANDLE handle) {
    if (!handle) return nullptr;
    // Pointer comparison comes first, so a handle given out by GetParameterByName or
    // GetTechniqueByName matches its own item. Only if that fails is the handle read as a C
    // string.
    for (Named& item : items) {
        if (item.name.c_str() == handle) return &item;
    }
    for (Named& item : items) {
        if (item.name == handle) return &item;
    }
    return nullptr;
}

}  // namespace

Effect::Effect(Device* device) : device_(device) {
    device_->AddRef();
}

Effect::~Effect() {
    // A pass still handed to the device would point into this effect once it is gone, so the
    // device stops using it first.
    if (begun_) device_->setEffectPass(nullptr);
    for (Technique& technique : techniques_) {
        // Programs go through the device's deletion queue, so the effect may be destroyed on any
        // thread.
        if (technique.program) device_->deleteProgram(technique.program);
    }
    for (Parameter& parameter : parameters_) assignCounted(parameter.texture, static_cast<Texture*>(nullptr));
    device_->Release();
}

Effect* Effect::compile(Device* device, const std::string& text, std::string& errors) {
    const EffectText parts = split(text);
    if (!parts.hasVertex) {
        errors = "effect: no #vertex stage\n";
        return nullptr;
    }
    if (parts.techniques.empty()) {
        errors = "effect: no #technique\n";
        return nullptr;
    }
    std::string log;
    const std::string shared = withLines(parts.shared);
    // This vertex shader is linked into every technique's program and deleted once all of them are
    // linked.
    GLuint vertexShader = compileShader(GL_VERTEX_SHADER, vertexPrelude + shared + withLines(parts.vertex), log);
    if (!vertexShader) {
        errors = "vertex stage:\n" + log;
        return nullptr;
    }
    auto* effect = new Effect(device);
    // Scans the whole text, so a uniform in any section becomes a parameter. Only the plain form
    // "uniform type name;" matches, not arrays or initializers.
    static const std::regex uniform(R"(\buniform\s+(\w+)\s+(\w+)\s*;)");
    for (std::sregex_iterator it(text.begin(), text.end(), uniform), end; it != end; ++it) {
        Parameter parameter{(*it)[2], (*it)[1], {}, nullptr, -1};
        if (findNamed(effect->parameters_, parameter.name.c_str())) continue;  // declared again in another stage
        // Units follow declaration order: the first sampler2D gets unit 0, the second unit 1. Each
        // one grows pass_.textures by one slot.
        if (parameter.type == "sampler2D") parameter.unit = static_cast<int>(effect->pass_.textures.size());
        if (parameter.unit >= 0) effect->pass_.textures.push_back(nullptr);
        effect->parameters_.push_back(std::move(parameter));
    }
    for (const Section& section : parts.techniques) {
        GLuint fragment = compileShader(GL_FRAGMENT_SHADER, fragmentPrelude + shared + withLines(section), log);
        GLuint program = fragment ? linkProgram(vertexShader, fragment, log) : 0;
        if (fragment) glDeleteShader(fragment);
        if (!program) {
            errors += "technique " + section.name + ":\n" + log;
            continue;
        }
        Technique technique{section.name, program, {}};
        // glUniform1i acts on the current program. Sampler units are fixed, so they are set once
        // here.
        device->useProgram(program);
        for (const Parameter& parameter : effect->parameters_) {
            const GLint location = glGetUniformLocation(program, parameter.name.c_str());
            // One location per parameter, in the same order as parameters_, so apply can index
            // both with i. The location is -1 where this program does not use the parameter.
            technique.locations.push_back(location);
            if (parameter.unit >= 0 && location >= 0) glUniform1i(location, parameter.unit);
        }
        effect->techniques_.push_back(std::move(technique));
    }
    glDeleteShader(vertexShader);
    // Any failing technique fails the whole effect. Errors are collected for every technique
    // first, and Release lets the destructor queue the programs already linked.
    if (!errors.empty()) {
        effect->Release();
        return nullptr;
    }
    return effect;
}

Effect::Parameter* Effect::findParameter(D3DXHANDLE handle) {
    return findNamed(parameters_, handle);
}

Effect::Technique* Effect::findTechnique(D3DXHANDLE handle) {
    return findNamed(techniques_, handle);
}

D3DXHANDLE WINAPI Effect::GetTechniqueByName(LPCSTR name) {
    Technique* technique = findTechnique(name);
    return technique ? technique->name.c_str() : nullptr;
}

D3DXHANDLE WINAPI Effect::GetParameterByName(D3DXHANDLE parent, LPCSTR name) {
    // A non-null parent always yields null.
    if (parent) return nullptr;  // parameters have no members
    Parameter* parameter = findParameter(name);
    return parameter ? parameter->name.c_str() : nullptr;
}

HRESULT WINAPI Effect::SetTechnique(D3DXHANDLE handle) {
    Technique* technique = findTechnique(handle);
    if (!technique) return D3DERR_INVALIDCALL;
    current_ = technique;
    return D3D_OK;
}

D3DXHANDLE WINAPI Effect::GetCurrentTechnique() {
    // Before SetTechnique or Begin this reports the first technique; compile guarantees at least
    // one exists.
    return current_ ? current_->name.c_str() : techniques_.front().name.c_str();
}

HRESULT Effect::setFloats(D3DXHANDLE handle, const float* values, size_t count) {
    Parameter* parameter = findParameter(handle);
    // Sampler parameters are rejected here and can only be set through SetTexture.
    if (!parameter || parameter->unit >= 0 || !values) return D3DERR_INVALIDCALL;
    // Values are zero-filled to the type's size and at most that many are copied. For example,
    // SetVector on a vec3 keeps x, y, z, and SetFloat on a vec4 gives (v, 0, 0, 0).
    parameter->values.assign(floatCount(parameter->type), 0.0f);
    std::memcpy(parameter->values.data(), values, std::min(count, parameter->values.size()) * sizeof(float));
    return D3D_OK;
}

HRESULT WINAPI Effect::SetValue(D3DXHANDLE parameter, LPCVOID data, UINT bytes) {
    // A byte count that isn't a multiple of four is rounded down to whole floats.
    return setFloats(parameter, static_cast<const float*>(data), bytes / sizeof(float));
}

HRESULT WINAPI Effect::SetFloat(D3DXHANDLE parameter, FLOAT value) {
    return setFloats(parameter, &value, 1);
}

HRESULT WINAPI Effect::SetFloatArray(D3DXHANDLE parameter, const FLOAT* values, UINT count) {
    return setFloats(parameter, values, count);
}

HRESULT WINAPI Effect::SetVector(D3DXHANDLE parameter, const D3DXVECTOR4* vector) {
    return vector ? setFloats(parameter, &vector->x, 4) : D3DERR_INVALIDCALL;
}

HRESULT WINAPI Effect::SetMatrix(D3DXHANDLE parameter, const D3DXMATRIX* matrix) {
    return matrix ? setFloats(parameter, &matrix->m[0][0], 16) : D3DERR_INVALIDCALL;
}

HRESULT WINAPI Effect::SetTexture(D3DXHANDLE handle, IDirect3DBaseTexture9* texture) {
    Parameter* parameter = findParameter(handle);
    if (!parameter || parameter->unit < 0) return D3DERR_INVALIDCALL;
    assignCounted(parameter->texture, static_cast<Texture*>(texture));
    // The pass slot mirrors the counted reference, so the device binds the new texture at the next
    // draw.
    pass_.textures[static_cast<size_t>(parameter->unit)] = parameter->texture;
    return D3D_OK;
}

HRESULT WINAPI Effect::Begin(UINT* passes, DWORD) {
    // Passes issue OpenGL calls, which need the device's context.
    if (!device_->onDeviceThread()) return D3DERR_INVALIDCALL;
    if (!current_) current_ = &techniques_.front();
    if (passes) *passes = 1;
    begun_ = true;
    return D3D_OK;
}

HRESULT WINAPI Effect::BeginPass(UINT pass) {
    if (!begun_ || pass != 0) return D3DERR_INVALIDCALL;
    // Uniforms are uploaded only here and in CommitChanges; values set during a pass wait for
    // CommitChanges.
    apply();
    device_->setEffectPass(&pass_);
    return D3D_OK;
}

HRESULT WINAPI Effect::CommitChanges() {
    if (!begun_) return D3DERR_INVALIDCALL;
    apply();
    return D3D_OK;
}

HRESULT WINAPI Effect::EndPass() {
    if (!begun_) return D3DERR_INVALIDCALL;
    device_->setEffectPass(nullptr);
    return D3D_OK;
}

HRESULT WINAPI Effect::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    device_->setEffectPass(nullptr);
    // Clearing begun_ also keeps the destructor from detaching a pass the device no longer uses.
    begun_ = false;
    return D3D_OK;
}

void Effect::apply() {
    pass_.program = current_->program;
    device_->useProgram(current_->program);
    for (size_t i = 0; i < parameters_.size(); ++i) {
        const Parameter& parameter = parameters_[i];
        const GLint location = current_->locations[i];
        // Parameters never set, including all samplers, and ones this program lacks are skipped.
        // An int or bool is stored as a float and converted on upload.
        if (location < 0 || parameter.values.empty()) continue;
        const float* v = parameter.values.data();
        const std::string& type = parameter.type;
        if (type == "vec2") {
            glUniform2fv(location, 1, v);
        } else if (type == "vec3") {
            glUniform3fv(location, 1, v);
        } else if (type == "vec4") {
            glUniform4fv(location, 1, v);
        } else if (type == "mat3") {
            glUniformMatrix3fv(location, 1, GL_FALSE, v);
        } else if (type == "mat4") {
            glUniformMatrix4fv(location, 1, GL_FALSE, v);
        } else if (type == "int" || type == "bool") {
            glUniform1i(location, static_cast<GLint>(v[0]));
        } else {
            glUniform1f(location, v[0]);
        }
    }
}

}  // namespace vorel::d3d9
