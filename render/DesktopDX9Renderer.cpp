/*
 * init creates the window, the device and one texture loader thread. The first update starts more
 * loaders, and each update draws the frame, pumps input and releases resources queued for release.
 * Textures and vertex buffers given up on any thread go into locked lists that releaseQueued
 * empties, and shutdown empties them once more before the device goes. init and resetDevice record
 * the back buffer size and the 16:9 viewport in the shared windowState.
 */
#include "render/DesktopDX9Renderer.h"

#include "core/Core.h"
#include "core/ILog.h"
#include "render/DesktopDX9Texture.h"
#include "render/RendererEffect.h"
#include "render/TextBlock.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace vorel {

// Shared by the whole program. The constructor resets it, and init and resetDevice fill in the
// back buffer size and the viewport.
WindowState windowState;

// shutdown calls this, when assigned, before releaseQueued, so whatever it queues is released with
// the rest.
void (*DesktopDX9Renderer::releaseFont)() = nullptr;

namespace {

constexpr float aspect = 16.0f / 9.0f;

template <class Resource>
void releaseAll(std::vector<Resource*>& list, SpinLock& lock)
{
    std::lock_guard guard(lock);
    for (Resource* resource : list)
        resource->Release();
    list.clear();
}

} // namespace

// Returns the largest 16:9 rectangle inside the back buffer, centred. 1920x1200 fits 1080 rows at
// y = floor((1200 - 1080 + 1) / 2) = 60. 2560x1080 fits 1920 columns at x = floor(641 / 2) = 320.
// The added 1 puts an odd leftover row above the picture: 1920x1081 gives y = 1.
Viewport computeViewport(int width, int height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float hFit = w / aspect;
    if (hFit <= h)
        return {0, static_cast<int>(std::floor((h - hFit + 1.0f) * 0.5f)), width,
            static_cast<int>(std::floor(hFit + 0.5f))};
    const float wFit = aspect * h;
    return {static_cast<int>(std::floor((w - wFit + 1.0f) * 0.5f)), 0, static_cast<int>(std::floor(wFit + 0.5f)),
        height};
}

DesktopDX9Renderer::DesktopDX9Renderer(HINSTANCE instance, int showCommand)
    : instance(instance), showCommand(showCommand), effectText(rendererEffect)
{
    InitializeCriticalSection(&loadersSection);
    textureIndex.rehash(11);
    textureIndex.max_load_factor(1.0f);
    windowState = WindowState{};
}

DesktopDX9Renderer::~DesktopDX9Renderer()
{
    // Loaders are still running when a later module failed to start and
    // shutdown was never called.
    stopLoaders();
    textureIndex.clear();
    lruList.clear();
    bar1 = nullptr;
    bar2 = nullptr;
    DeleteCriticalSection(&loadersSection);
}

D3DPRESENT_PARAMETERS DesktopDX9Renderer::presentParameters(int width, int height, D3DFORMAT format)
{
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = static_cast<UINT>(width);
    parameters.BackBufferHeight = static_cast<UINT>(height);
    parameters.BackBufferFormat = format;
    parameters.BackBufferCount = 3;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = window;
    parameters.Windowed = !fullscreen;
    return parameters;
}

bool DesktopDX9Renderer::init()
{
    createWindow();
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    // Full screen runs at the desktop size in X8R8G8B8. Windowed mode passes 0 by 0 and
    // D3DFMT_UNKNOWN, so Direct3D takes the window's client size and the desktop's format.
    D3DPRESENT_PARAMETERS parameters = fullscreen
        ? presentParameters(desktopWidth, desktopHeight, D3DFMT_X8R8G8B8)
        : presentParameters(0, 0, D3DFMT_UNKNOWN);
    if (direct3D) {
        D3DCAPS9 caps{};
        direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
        // This is true unless the card reports POW2 without NONPOW2CONDITIONAL. POW2 alone gives
        // false; POW2 with the conditional flag, or neither flag, gives true.
        nonPowerOfTwo = (caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL))
            != D3DPTEXTURECAPS_POW2;
        const DWORD behaviour = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)
            ? D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED
            : D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
        // Makes up to two attempts, each on a fresh copy, because CreateDevice can write the
        // chosen values into it. A success copies them back, so the log and windowState report the
        // real back buffer size. A failure leaves device null for the check below.
        for (int attempt = 0; attempt < 2 && !device; ++attempt) {
            D3DPRESENT_PARAMETERS tried = parameters;
            if (FAILED(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window, behaviour, &tried, &device)))
                device = nullptr;
            else
                parameters = tried;
        }
        // Shaders need pixel shader 2.0. createEffect turns this off again if the effect cannot be
        // used.
        shaders = caps.PixelShaderVersion >= D3DPS_VERSION(2, 0);
    }
    if (!device) {
        logger->log("Could not create D3D device. Not launching.");
        return false;
    }
    logger->log("Created D3D device " + std::to_string(parameters.BackBufferWidth) + "x"
        + std::to_string(parameters.BackBufferHeight) + " Format: " + std::to_string(parameters.BackBufferFormat)
        + " Buffer count: " + std::to_string(parameters.BackBufferCount) + " "
        + (fullscreen ? "Fullscreen" : "Windowed") + (shaders ? " with shaders" : " without shaders"));
    windowState.backBufferWidth = static_cast<int>(parameters.BackBufferWidth);
    windowState.backBufferHeight = static_cast<int>(parameters.BackBufferHeight);
    captureMouseForMode();
    setCursorVisible(false);
    windowState.viewport = computeViewport(windowState.backBufferWidth, windowState.backBufferHeight);
    setRenderStates();
    resetFlag = false;
    // Set before any loader starts. stopLoaders clears it under loadersSection to end them.
    loadersRunning = true;
    // One loader serves every texture; the others start with the first frame,
    // once the modules after this one have the threads they need.
    EnterCriticalSection(&loadersSection);
    startLoaders(1);
    LeaveCriticalSection(&loadersSection);
    if (loaderThreads.empty()) {
        // Without a loader no texture would ever come.
        logger->log("Could not start the texture loaders. Not launching.");
        return false;
    }
    return true;
}

void DesktopDX9Renderer::createEffect()
{
    std::lock_guard guard(deviceLock);
    ID3DXBuffer* errors = nullptr;
    const HRESULT result = D3DXCreateEffect(device, effectText, static_cast<UINT>(std::strlen(effectText)), nullptr,
        nullptr, 0, nullptr, &effect, &errors);
    if (errors) {
        logger->log(std::string(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize()));
        errors->Release();
    }
    if (SUCCEEDED(result) && effect) {
        plainTextured = effect->GetTechniqueByName("PlainTextured");
        plainUntextured = effect->GetTechniqueByName("PlainUntextured");
        csbTextured = effect->GetTechniqueByName("CSBTextured");
        yuvTextured = effect->GetTechniqueByName("YUVTextured");
        brightnessParameter = effect->GetParameterByName(nullptr, "brightness");
        contrastParameter = effect->GetParameterByName(nullptr, "contrast");
        saturationParameter = effect->GetParameterByName(nullptr, "saturation");
        multiplierParameter = effect->GetParameterByName(nullptr, "multiplier");
        tintParameter = effect->GetParameterByName(nullptr, "tint");
        tintAmountParameter = effect->GetParameterByName(nullptr, "tintAmount");
        textureParameter = effect->GetParameterByName(nullptr, "g_texture");
        projectionParameter = effect->GetParameterByName(nullptr, "g_projectionMatrix");
        logger->log("Compiled HLSL shaders.");
        return;
    }
    if (!effect) {
        logger->log("Call to D3DXCreateEffect returned code " + std::to_string(result)
            + ". Falling back to fixed function.");
    } else {
        logger->log("Call to D3DXCreateEffect returned errors. Falling back to fixed function.");
        effect->Release();
        effect = nullptr;
    }
    shaders = false;
}

void DesktopDX9Renderer::resetDevice()
{
    int width = 0;
    int height = 0;
    // Full screen uses the size from the settings, and a captured window the virtual size. An
    // uncaptured window passes 0 by 0, so the device takes its client size.
    if (fullscreen) {
        width = settingsWidth;
        height = settingsHeight;
    } else if (captured) {
        width = static_cast<int>(virtualWidth);
        height = static_cast<int>(virtualHeight);
    }
    D3DPRESENT_PARAMETERS parameters = presentParameters(width, height, D3DFMT_X8R8G8B8);
    if (effect) {
        effect->Release();
        effect = nullptr;
    }
    D3DPRESENT_PARAMETERS tried = parameters;
    // A failed reset is tried once more from an unchanged copy of the parameters.
    if (FAILED(device->Reset(&tried))) {
        tried = parameters;
        device->Reset(&tried);
    }
    // The capture below centres the cursor on the new back buffer, not the old.
    windowState.backBufferWidth = static_cast<int>(tried.BackBufferWidth);
    windowState.backBufferHeight = static_cast<int>(tried.BackBufferHeight);
    setRenderStates();
    if (fullscreen) {
        captureMouseForMode();
    } else {
        SetCapture(nullptr);
        // A captured window is given the outer size for the virtual client size and centred on the
        // desktop, then brought to the front. With a 1920x1080 desktop and a 1296x759 outer size
        // it goes to 312, 161.
        if (captured) {
            int outerWidth = 0;
            int outerHeight = 0;
            windowSizeForClient(static_cast<int>(virtualWidth), static_cast<int>(virtualHeight), outerWidth,
                outerHeight);
            MoveWindow(window, desktopWidth / 2 - outerWidth / 2, desktopHeight / 2 - outerHeight / 2, outerWidth,
                outerHeight, FALSE);
            SetActiveWindow(window);
            SetForegroundWindow(window);
        }
        captured = false;
    }
    resetFlag = false;
    const Viewport& v = windowState.viewport = computeViewport(windowState.backBufferWidth,
        windowState.backBufferHeight);
    if (Scene* current = getScene()) {
        for (const RCRef<TextBlock>& text : current->textBlocks)
            text->dirty = true;
    }
    logger->log("Resolution set to " + std::to_string(windowState.backBufferWidth) + "x"
        + std::to_string(windowState.backBufferHeight) + " and viewport to " + std::to_string(v.width) + "x"
        + std::to_string(v.height) + "+" + std::to_string(v.x) + "+" + std::to_string(v.y) + ".");
}

void DesktopDX9Renderer::startLoaders(std::size_t count)
{
    // count is the total wanted, existing loaders included, so startLoaders(1) after the first
    // loader adds none. The loop stops at the first thread that fails to start, leaving fewer
    // loaders.
    while (loaderThreads.size() < count) {
        auto* loader = new Thread(&DesktopDX9Renderer::textureLoaderThread, this);
        // A loader that the system refused to start is dropped; the others
        // serve the queue.
        if (!loader->joinable()) {
            delete loader;
            return;
        }
        loaderThreads.push_back(loader);
    }
}

void DesktopDX9Renderer::startMoreLoaders()
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    // Starts one loader per processor in all, at least one: on 8 processors, 7 are added to init's
    // one.
    startLoaders(std::max<std::size_t>(info.dwNumberOfProcessors, 1));
    moreLoadersStarted = true;
}

void DesktopDX9Renderer::update(float tpf)
{
    if (!moreLoadersStarted)
        startMoreLoaders();
    AbstractRenderer::update(tpf);
    pumpInput();
    // Resources queued during the frame, by any thread, are released at its end.
    releaseQueued();
}

void DesktopDX9Renderer::releaseQueued()
{
    releaseAll(textureReleaseList, textureReleaseLock);
    releaseAll(bufferReleaseList, bufferReleaseLock);
}

void DesktopDX9Renderer::stopLoaders()
{
    EnterCriticalSection(&loadersSection);
    loadersRunning = false;
    LeaveCriticalSection(&loadersSection);
    // Each loader is woken before its join, so one waiting on loadersCondition sees loadersRunning
    // false.
    for (Thread* thread : loaderThreads) {
        loadersCondition.notifyAll();
        thread->join();
        delete thread;
    }
    loaderThreads.clear();
}

void DesktopDX9Renderer::shutdown()
{
    // Loaders stop first, so none uses the device or the textures while they are given up.
    stopLoaders();
    if (effect) {
        effect->Release();
        effect = nullptr;
    }
    bar1 = nullptr;
    bar2 = nullptr;
    {
        std::lock_guard guard(textureListLock);
        for (DesktopDX9Texture* texture : textureList)
            texture->setD3DTexture(nullptr);
    }
    for (DesktopDX9DrawableData* data : drawableDataList) {
        if (data->vertexBuffer) {
            queueBufferRelease(data->vertexBuffer);
            // The buffer is nulled so that the data's destructor, which hands on a non-null
            // buffer, does not queue it a second time.
            data->vertexBuffer = nullptr;
        }
    }
    if (releaseFont)
        releaseFont();
    // Everything queued above is released while the device still exists; the device and Direct3D
    // go last.
    releaseQueued();
    if (window)
        DestroyWindow(window);
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (direct3D) {
        direct3D->Release();
        direct3D = nullptr;
    }
    // The quit message is posted, and the queue is drained by dispatching every message still
    // waiting.
    PostQuitMessage(0);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void DesktopDX9Renderer::queueTextureRelease(IDirect3DTexture9* texture)
{
    // Any thread may queue a resource; the next releaseQueued releases it.
    std::lock_guard guard(textureReleaseLock);
    textureReleaseList.push_back(texture);
}

void DesktopDX9Renderer::queueBufferRelease(IDirect3DVertexBuffer9* buffer)
{
    std::lock_guard guard(bufferReleaseLock);
    bufferReleaseList.push_back(buffer);
}

int DesktopDX9Renderer::getViewportWidth()
{
    return windowState.viewport.width;
}

int DesktopDX9Renderer::getViewportHeight()
{
    return windowState.viewport.height;
}

} // namespace vorel
