#pragma once
// The renderer module on Direct3D 9: the game window and its input, the
// device with its effect, the frame, and the texture cache with its loader
// threads.

#include "core/ConditionVariable.h"
#include "core/RCBase.h"
#include "core/SpinLock.h"
#include "core/Thread.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/win32/Windows.h"
#include "render/AbstractRenderer.h"
#include "render/DesktopDX9DrawableData.h"
#include "render/WindowState.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorel {

class DesktopDX9Texture;

// Key numbers that listeners receive; printable keys are their upper-case
// character (32 to 126, 160 to 255), -1 is a key without a code.
namespace KeyCode {
enum : int {
    Escape = 257,
    F1 = 258, // F1 ... F24 are 258 ... 281
    Up = 283,
    Down = 284,
    Left = 285,
    Right = 286,
    LeftShift = 287,
    RightShift = 288,
    LeftControl = 289,
    RightControl = 290,
    LeftAlt = 291,
    RightAlt = 292,
    Tab = 293,
    Enter = 294,
    Backspace = 295,
    Insert = 296,
    Delete = 297,
    PageUp = 298,
    PageDown = 299,
    Home = 300,
    End = 301,
    Keypad0 = 302, // Keypad0 ... Keypad9 are 302 ... 311
    KeypadDivide = 312,
    KeypadMultiply = 313,
    KeypadSubtract = 314,
    KeypadAdd = 315,
    KeypadDecimal = 316,
    KeypadEnter = 318,
    NumLock = 319,
    CapsLock = 320,
    ScrollLock = 321,
    Pause = 322,
    LeftWindows = 323,
    RightWindows = 324,
    Menu = 325,
    None = -1,
};
} // namespace KeyCode

class DesktopDX9Renderer : public AbstractRenderer {
public:
    DesktopDX9Renderer(HINSTANCE instance, int showCommand);
    ~DesktopDX9Renderer() override;

    // Creates the window and the device and starts one loader; false when no
    // device could be made or no loader could be started.
    bool init() override;
    // Draws the frame, pumps the window messages, dispatches one mouse move and
    // releases the Direct3D objects other threads handed over. The first
    // frame starts the other loaders.
    void update(float tpf) override;
    void shutdown() override;
    // Starts loaders up to one per processor, as many as the system lets
    // start; the first frame does it.
    void startMoreLoaders();
    // Stops and joins the texture loader threads, when running; the owner
    // calls it after a failed start, before what the loaders use goes away.
    void stopLoaders();

    void drawFrame() override;
    // The cached texture, loaded first when needed (blocks); never null.
    ITexture* getTexture(const std::string& name, bool filter) override;
    void requestTexture(const std::string& name, bool urgent) override;
    // Takes effect at the next frame's device reset.
    void setFullscreen(bool fullscreen) override;
    bool isFullscreen() override;
    void setCursorVisible(bool visible) override;
    bool isCursorVisible() override;
    int getMouseX() override;
    int getMouseY() override;

    // The letterboxed viewport's size, for text sizing.
    int getViewportWidth();
    int getViewportHeight();

    // Any thread: the objects are released on the main thread at the end of
    // the frame.
    void queueTextureRelease(IDirect3DTexture9* texture);
    void queueBufferRelease(IDirect3DVertexBuffer9* buffer);

    // Loader side: puts a finished texture into the cache and wakes the
    // waiters; evicts the least recently used beyond the budget.
    void cacheTexture(const std::string& name, DesktopDX9Texture* texture);
    // Logs the failure with why and caches a 64 x 64 placeholder under the
    // name.
    void makeMissingTexture(const std::string& name, const std::string& why);
    // Ends the loading of a name without a texture and wakes the waiters; for
    // a name that not even the placeholder can be made for.
    void abandonLoading(std::list<std::string>::iterator loading);
    static void textureLoaderThread(void* renderer);
    // Starts loaders until there are count, or the system refuses one.
    void startLoaders(std::size_t count);

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The KeyCode of a key message, -1 when the key has none.
    static int translateKey(WPARAM virtualKey, LPARAM flags);
    // The outer window size for a client area of width x height.
    static void windowSizeForClient(int width, int height, int& outerWidth, int& outerHeight);

    void drawDrawable(Drawable* drawable);

    // Releases the text blocks' font at shut-down when it was loaded; set by
    // the text side, null until then.
    static void (*releaseFont)();

    HINSTANCE instance;
    int showCommand;
    HWND window = nullptr;
    std::string title = "Vorel";
    const std::uint32_t virtualWidth = 1280;
    const std::uint32_t virtualHeight = 720;
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    // The device accepts texture sizes that are not powers of two.
    bool nonPowerOfTwo = false;
    int desktopWidth = 0;
    int desktopHeight = 0;
    // The full-screen back-buffer size from the first reset on.
    int settingsWidth = 0;
    int settingsHeight = 0;
    // The next frame resets the device.
    bool resetFlag = true;
    bool loadersRunning = false;
    bool fullscreen = false;
    // The device was last set up in full screen (the mouse is captured).
    bool captured = false;
    // The effect is in use.
    bool shaders = false;
    std::vector<IDirect3DTexture9*> textureReleaseList;
    std::vector<IDirect3DVertexBuffer9*> bufferReleaseList;
    SpinLock textureReleaseLock;
    SpinLock bufferReleaseLock;
    // The effect's text; the program's own unless a test replaces it.
    const char* effectText;
    ID3DXEffect* effect = nullptr;
    D3DXHANDLE plainTextured = nullptr;
    D3DXHANDLE plainUntextured = nullptr;
    D3DXHANDLE csbTextured = nullptr;
    D3DXHANDLE yuvTextured = nullptr;
    D3DXHANDLE brightnessParameter = nullptr;
    D3DXHANDLE contrastParameter = nullptr;
    D3DXHANDLE saturationParameter = nullptr;
    D3DXHANDLE multiplierParameter = nullptr;
    D3DXHANDLE tintParameter = nullptr;
    D3DXHANDLE tintAmountParameter = nullptr;
    D3DXHANDLE textureParameter = nullptr;
    D3DXHANDLE projectionParameter = nullptr;
    // The loaders that started.
    std::vector<Thread*> loaderThreads;
    bool moreLoadersStarted = false;
    // Names waiting for a loader, front first.
    std::list<std::string> requestQueue;
    // Names a loader has taken and not finished.
    std::list<std::string> loadingList;
    // Guards the queue, the loading list and the cache; loaders wait on the
    // condition variable for names, getTexture for textures.
    CRITICAL_SECTION loadersSection;
    ConditionVariable loadersCondition;
    // Held around device work that loaders and the main thread may do at once.
    SpinLock deviceLock;
    RCRef<DesktopDX9DrawableData> bar1;
    RCRef<DesktopDX9DrawableData> bar2;
    // The cache: most recently used at the front.
    std::list<RCRef<ITexture>> lruList;
    std::unordered_map<std::string, std::list<RCRef<ITexture>>::iterator> textureIndex;
    std::int64_t cachedBytes = 0;
    std::int64_t byteBudget = 419430400;

private:
    void createWindow();
    void createEffect();
    void resetDevice();
    void captureMouseForMode();
    void pumpInput();
    void releaseQueued();
    void moveToFront(std::list<RCRef<ITexture>>::iterator position);
    void drawTextBlocks();
    void drawBars();
    // The render data with a vertex buffer, made when missing (fresh is then
    // true and the quad must be written); the caller stores new data.
    DesktopDX9DrawableData* quadData(DrawableData* current, bool& fresh);
    // Draws the quad's buffer, through every pass of the effect when in use.
    void drawBuffer(IDirect3DVertexBuffer9* buffer);
    void setBlending(bool on);
    // Fixed function, stage 0: the operation multiplies the texture by the
    // diffuse colour.
    void modulateStage(D3DTEXTURESTAGESTATETYPE operation, D3DTEXTURESTAGESTATETYPE first,
                       D3DTEXTURESTAGESTATETYPE second);
    void setRenderStates();
    D3DPRESENT_PARAMETERS presentParameters(int width, int height, D3DFORMAT format);
};

// The game's renderer, for code that only runs on this one.
inline DesktopDX9Renderer& dx9Renderer()
{
    return *static_cast<DesktopDX9Renderer*>(renderer);
}

} // namespace vorel
