#include "GraphicsFixture.h"

#include <thread>

namespace {

using D3D9Threads = GraphicsFixture;

// Runs job(index) for every index on four threads at once.
template <class Job>
void onFourThreads(size_t count, Job job) {
    std::vector<std::thread> workers;
    for (size_t t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (size_t i = t; i < count; i += 4) job(i);
        });
    }
    for (std::thread& worker : workers) worker.join();
}

TEST_F(D3D9Threads, TexturesFilledOnFourThreadsDrawCorrectlyAndDieAnywhere) {
    std::vector<IDirect3DTexture9*> textures(32, nullptr);  // each drawn into a 2x2 cell of the back buffer
    auto colourOf = [](size_t i) {
        const auto n = static_cast<DWORD>(i);
        return D3DCOLOR_ARGB(255, n * 7, 255 - n * 5, (n * 37) & 0xFF);
    };
    onFourThreads(textures.size(), [&](size_t i) {
        IDirect3DTexture9* texture = nullptr;
        if (D3DXCreateTexture(device, 16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture) != D3D_OK) return;
        D3DLOCKED_RECT locked{};
        if (texture->LockRect(0, &locked, nullptr, 0) == D3D_OK) {
            for (int y = 0; y < 16; ++y) {
                auto* row = reinterpret_cast<DWORD*>(static_cast<char*>(locked.pBits) + y * locked.Pitch);
                std::fill(row, row + 16, colourOf(i));
            }
            texture->UnlockRect(0);
        }
        textures[i] = texture;
    });

    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    setStage(D3DTOP_MODULATE, D3DTOP_MODULATE);
    setBlending(false);
    for (size_t i = 0; i < textures.size(); ++i) {
        ASSERT_NE(textures[i], nullptr);
        device->SetTexture(0, textures[i]);
        drawQuad(static_cast<float>(i % 16) * 2 - 0.5f, static_cast<float>(i / 16) * 2 - 0.5f, 2, 2, 0xFFFFFFFF);
    }
    device->SetTexture(0, nullptr);
    const auto p = pixels();
    for (size_t i = 0; i < textures.size(); ++i) {
        const UINT x = static_cast<UINT>(i % 16) * 2, y = static_cast<UINT>(i / 16) * 2;
        SCOPED_TRACE(testing::Message() << "texture " << i);
        expectArea(p, x, y, x + 2, y + 2, rgb(colourOf(i)));
    }

    // The last references go on other threads; the device frees the OpenGL
    // textures at its next scene, and the fixture checks that none is left.
    onFourThreads(textures.size(), [&](size_t i) { textures[i]->Release(); });
    EXPECT_EQ(device->BeginScene(), D3D_OK);
    EXPECT_EQ(device->EndScene(), D3D_OK);
}

}  // namespace
