/*
 * Reads the back buffer of a device of this layer into a BackBufferPixels; a null device gives an
 * empty result.
 */
#include "platform/d3d9/BackBuffer.h"

#include "platform/d3d9/Device.h"

namespace vorel::d3d9 {

BackBufferPixels readBackBuffer(IDirect3DDevice9* device) {
    BackBufferPixels result;
    if (device) result.pixels = static_cast<Device*>(device)->readBackBuffer(&result.width, &result.height);
    return result;
}

}  // namespace vorel::d3d9
