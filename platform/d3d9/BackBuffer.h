#pragma once
// Reading the device's back buffer, for tests and screenshots.

#include "platform/d3d9/D3D9.h"

#include <cstddef>
#include <vector>

namespace vorel::d3d9 {

struct BackBufferPixels {
    UINT width = 0;
    UINT height = 0;
    std::vector<D3DCOLOR> pixels;  // top row first

    D3DCOLOR at(UINT x, UINT y) const { return pixels[std::size_t{y} * width + x]; }
};

// On the device's thread: what has been drawn since the last Present.
BackBufferPixels readBackBuffer(IDirect3DDevice9* device);

}  // namespace vorel::d3d9
