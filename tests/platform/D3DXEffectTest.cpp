/*
 * Compiles an effect text whose #vertex section and #technique sections each become stages, finds
 * its techniques and parameters by name, and checks the colour each technique draws over a
 * full-buffer quad. compile() returns the effect and copies out any error text; drawWith() runs
 * one technique's single pass. The last two tests check that a broken technique, or text without
 * stages, yields no effect and a message.
 */
#include "GraphicsFixture.h"

#include <string>

namespace {

const char* const effectText = R"(uniform sampler2D g_texture;
uniform mat4 g_projectionMatrix;
uniform vec3 tint;
#vertex
out vec4 v_color;
out vec2 v_uv;
void main() {
    gl_Position = d3d_pretransformed(d3d_Position);
    v_color = d3d_Color;
    v_uv = d3d_TexCoord;
}
#technique PlainTextured
uniform float brightness;
in vec4 v_color;
in vec2 v_uv;
out vec4 color;
void main() { color = texture(g_texture, v_uv) * v_color.a; }
#technique PlainUntextured
in vec4 v_color;
out vec4 color;
void main() { color = v_color; }
#technique Bright
uniform float brightness;
in vec2 v_uv;
out vec4 color;
void main() { color = vec4(texture(g_texture, v_uv).rgb * brightness, 1.0); }
#technique Tinted
out vec4 color;
void main() { color = vec4(tint, 1.0); }
)";

class D3DXEffectFixture : public GraphicsFixture {
protected:
    ID3DXEffect* compile(const std::string& text, std::string* errors = nullptr) {
        ID3DXEffect* effect = nullptr;
        ID3DXBuffer* errorBuffer = nullptr;
        const HRESULT result = D3DXCreateEffect(device, text.data(), static_cast<UINT>(text.size()), nullptr, nullptr,
                                                0, nullptr, &effect, &errorBuffer);
        // A success code must come with an effect, and a failure must come without one.
        EXPECT_EQ(SUCCEEDED(result), effect != nullptr);
        if (errorBuffer) {
            if (errors) {
                // Copied by the buffer's size, not read up to a terminator.
                errors->assign(static_cast<const char*>(errorBuffer->GetBufferPointer()),
                               errorBuffer->GetBufferSize());
            }
            errorBuffer->Release();
        }
        return effect;
    }

    // One full-buffer quad through the technique; the colour of its first pixel.
    Rgb drawWith(ID3DXEffect* effect, const char* technique, D3DCOLOR diffuse) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        EXPECT_EQ(effect->SetTechnique(effect->GetTechniqueByName(technique)), D3D_OK);
        UINT passes = 0;
        EXPECT_EQ(effect->Begin(&passes, 0), D3D_OK);
        // Each technique here is expected to have exactly one pass.
        EXPECT_EQ(passes, 1u);
        for (UINT pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            drawQuad(-0.5f, -0.5f, width, height, diffuse);
            effect->EndPass();
        }
        effect->End();
        // Reads the pixel at (16, 8), the middle of the 32x16 back buffer.
        return rgb(pixels().at(width / 2, height / 2));
    }
};

TEST_F(D3DXEffectFixture, TechniquesAndParametersAreFoundByNameAndChangeTheResult) {
    std::string errors;
    ID3DXEffect* effect = compile(effectText, &errors);
    ASSERT_NE(effect, nullptr) << errors;
    for (const char* name : {"PlainTextured", "PlainUntextured", "Bright", "Tinted"}) {
        EXPECT_NE(effect->GetTechniqueByName(name), nullptr) << name;
    }
    EXPECT_EQ(effect->GetTechniqueByName("Missing"), nullptr);
    for (const char* name : {"g_texture", "g_projectionMatrix", "brightness", "tint"}) {
        EXPECT_NE(effect->GetParameterByName(nullptr, name), nullptr) << name;
    }
    EXPECT_EQ(effect->GetParameterByName(nullptr, "contrast"), nullptr);

    IDirect3DTexture9* texture = makeTexture(2, 2, D3DFMT_A8R8G8B8, {0xFFC88040});
    ASSERT_EQ(effect->SetTexture(effect->GetParameterByName(nullptr, "g_texture"), texture), D3D_OK);
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, static_cast<float>(width), static_cast<float>(height), -1.0f, 1.0f);
    ASSERT_EQ(effect->SetMatrix(effect->GetParameterByName(nullptr, "g_projectionMatrix"), &projection), D3D_OK);

    EXPECT_EQ(drawWith(effect, "PlainUntextured", 0xFF20C040), (Rgb{0x20, 0xC0, 0x40}));
    // Texture 0xFFC88040 gives (200, 128, 64). PlainTextured scales it by the diffuse alpha, so
    // alpha 0x80 gives about 200 × 128/255 ≈ 100, then 64 and 32.
    EXPECT_EQ(drawWith(effect, "PlainTextured", 0xFFFFFFFF), (Rgb{200, 128, 64}));
    EXPECT_TRUE(near(drawWith(effect, "PlainTextured", 0x80808080), {100, 64, 32}, 1));

    D3DXHANDLE brightness = effect->GetParameterByName(nullptr, "brightness");
    // Bright multiplies by brightness, so 0.5 halves (200, 128, 64) to about (100, 64, 32).
    ASSERT_EQ(effect->SetFloat(brightness, 0.5f), D3D_OK);
    EXPECT_TRUE(near(drawWith(effect, "Bright", 0xFFFFFFFF), {100, 64, 32}, 1));
    ASSERT_EQ(effect->SetFloat("brightness", 1.0f), D3D_OK);  // names serve as handles too
    EXPECT_EQ(drawWith(effect, "Bright", 0xFFFFFFFF), (Rgb{200, 128, 64}));

    const float tint[3] = {0.2f, 0.4f, 0.6f};
    // 0.2, 0.4 and 0.6 of 255 give 51, 102 and 153.
    ASSERT_EQ(effect->SetFloatArray(effect->GetParameterByName(nullptr, "tint"), tint, 3), D3D_OK);
    EXPECT_EQ(drawWith(effect, "Tinted", 0xFFFFFFFF), (Rgb{51, 102, 153}));

    // Without a pass the device draws fixed-function again.
    device->SetTexture(0, nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    drawQuad(-0.5f, -0.5f, width, height, 0xFF102030);
    EXPECT_EQ(rgb(pixels().at(0, 0)), (Rgb{0x10, 0x20, 0x30}));

    // A count of 0 means the test held the last reference to the effect.
    EXPECT_EQ(effect->Release(), 0u);
    texture->Release();
}

TEST_F(D3DXEffectFixture, FailedCompileGivesCompilerMessageAndNoEffect) {
    std::string broken = effectText;
    const std::string good = "void main() { color = vec4(tint, 1.0); }";
    // Breaks only the Tinted technique, and on a single line, so the text keeps its line count.
    broken.replace(broken.find(good), good.size(), "void main() { color = undeclaredThing; }");
    std::string errors;
    EXPECT_EQ(compile(broken, &errors), nullptr);
    EXPECT_NE(errors.find("undeclaredThing"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Tinted"), std::string::npos) << errors;
    EXPECT_NE(errors.find(":29("), std::string::npos) << "line of the effect text expected in: " << errors;
}

TEST_F(D3DXEffectFixture, TextWithoutStagesIsRejected) {
    std::string errors;
    // A lone uniform with no #vertex or #technique section must fail and still give a message.
    EXPECT_EQ(compile("uniform float x;\n", &errors), nullptr);
    EXPECT_FALSE(errors.empty());
}

}  // namespace
