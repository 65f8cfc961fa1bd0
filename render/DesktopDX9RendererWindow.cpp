/*
 * Creates and sizes the game window, turns Win32 messages into the core's input calls, and tracks
 * the mouse in virtual-screen coordinates. windowProc and its helpers write the shared
 * windowState, and pumpInput drains the message queue and then reports at most one accumulated
 * mouse move. In full screen the mouse is captured and the cursor is re-centred after each move,
 * so positions come from relative deltas. Windowed, they come from scaling the client position.
 * captureMouseForMode sets the starting mouse state for the current mode.
 */
#include "render/DesktopDX9Renderer.h"

#include "core/Core.h"
#include "core/ILog.h"
#include "data/IFileSystem.h"
#include "data/State.h"

#include <algorithm>
#include <cmath>

namespace vorel {

namespace {

void minimiseActiveWindow()
{
    ShowWindow(GetActiveWindow(), SW_MINIMIZE);
    windowState.minimised = true;
}

void restoreWindow(HWND window)
{
    ShowWindow(window, SW_RESTORE);
    ShowWindow(window, SW_SHOW);
    BringWindowToTop(window);
    SetForegroundWindow(window);
    SetFocus(window);
    windowState.minimised = false;
}

// WM_ACTIVATE carries the active state in the low word of wParam and a minimised flag in the high
// word. In full screen, losing activation minimises and regaining it restores. Windowed, only a
// minimised window that becomes active again is restored.
void activate(HWND window, WPARAM wParam, bool fullscreen)
{
    const bool active = LOWORD(wParam) != 0;
    const bool minimising = HIWORD(wParam) != 0;
    if (fullscreen) {
        if (!active && !windowState.minimised)
            minimiseActiveWindow();
        else if (active && windowState.minimised)
            restoreWindow(window);
    } else {
        if (minimising && !windowState.minimised)
            minimiseActiveWindow();
        else if (!minimising && windowState.minimised && active)
            restoreWindow(window);
    }
}

void mapMouse(LPARAM lParam, const DesktopDX9Renderer& r)
{
    MouseState& mouse = windowState.mouse;
    const Viewport& v = windowState.viewport;
    const int rawX = GET_X_LPARAM(lParam);
    const int rawY = GET_Y_LPARAM(lParam);
    // Repeated raw positions are dropped. This also swallows the move caused by re-centring the
    // cursor, because pumpInput sets the last raw position to that centre.
    if (rawX == mouse.lastRawX && rawY == mouse.lastRawY)
        return;
    const float virtualWidth = static_cast<float>(r.virtualWidth);
    const float virtualHeight = static_cast<float>(r.virtualHeight);
    // Windowed, the position is scaled and rounded: with virtual width 800, viewport x 0 and width
    // 1600, raw x 801 gives 400.5 + 0.5, which is floored to 401.
    if (!r.fullscreen) {
        mouse.x = static_cast<float>(static_cast<int>(
            std::floor(virtualWidth * static_cast<float>(rawX - v.x) / static_cast<float>(v.width) + 0.5f)));
        mouse.y = static_cast<float>(static_cast<int>(
            std::floor(virtualHeight * static_cast<float>(rawY - v.y) / static_cast<float>(v.height) + 0.5f)));
    } else {
        // In full screen, the move since the last raw position is scaled to virtual units, added,
        // and then kept within the virtual screen.
        mouse.x += static_cast<float>(rawX - mouse.lastRawX) * (virtualWidth / static_cast<float>(v.width));
        mouse.y += static_cast<float>(rawY - mouse.lastRawY) * (virtualHeight / static_cast<float>(v.height));
        mouse.x = std::clamp(mouse.x, 0.0f, virtualWidth);
        mouse.y = std::clamp(mouse.y, 0.0f, virtualHeight);
    }
    mouse.lastRawX = rawX;
    mouse.lastRawY = rawY;
    mouse.intX = static_cast<int>(mouse.x);
    mouse.intY = static_cast<int>(mouse.y);
    mouse.moved = true;
}

void buttonDown(HWND window, int button)
{
    // Capture keeps button-up messages coming even when the button is released outside the window.
    SetCapture(window);
    core->input.mouseDown(windowState.mouse.intX, windowState.mouse.intY, button);
}

void buttonUp(bool fullscreen, int button)
{
    // In full screen, the capture set by captureMouseForMode is kept.
    if (!fullscreen)
        ReleaseCapture();
    core->input.mouseUp(windowState.mouse.intX, windowState.mouse.intY, button);
}

void centreCursor(HWND window)
{
    POINT centre{windowState.backBufferWidth / 2, windowState.backBufferHeight / 2};
    ClientToScreen(window, &centre);
    SetCursorPos(centre.x, centre.y);
}

} // namespace

void DesktopDX9Renderer::windowSizeForClient(int width, int height, int& outerWidth, int& outerHeight)
{
    // AdjustWindowRectEx grows the client rectangle by the frame of an overlapped window. The
    // minus one and plus one cancel out, so 800x600 yields 800x600 plus the frame.
    RECT rect{0, 0, width - 1, height - 1};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    outerWidth = rect.right - rect.left + 1;
    outerHeight = rect.bottom - rect.top + 1;
}

void DesktopDX9Renderer::createWindow()
{
    State& settings = fileSystem->getSettings();
    fullscreen = !settings.getBool("windowed");
    settingsWidth = settings.getInt("width");
    settingsHeight = settings.getInt("height");
    desktopWidth = GetSystemMetrics(SM_CXSCREEN);
    desktopHeight = GetSystemMetrics(SM_CYSCREEN);
    // A missing or non-positive size falls back to the desktop size.
    if (settingsWidth < 1 || settingsHeight < 1) {
        settingsWidth = desktopWidth;
        settingsHeight = desktopHeight;
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = 48;
    windowClass.style = CS_VREDRAW | CS_HREDRAW;
    windowClass.lpfnWndProc = &DesktopDX9Renderer::windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(instance, "GLFW_ICON");
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
    windowClass.lpszClassName = "Vorel";
    RegisterClassExA(&windowClass);
    int outerWidth = 0;
    int outerHeight = 0;
    // The window is sized for the virtual resolution, not the settings size, and is centred on the
    // desktop.
    windowSizeForClient(static_cast<int>(virtualWidth), static_cast<int>(virtualHeight), outerWidth, outerHeight);
    const int x = desktopWidth / 2 - outerWidth / 2;
    const int y = desktopHeight / 2 - outerHeight / 2;
    window = CreateWindowExA(0, "Vorel", title.c_str(), WS_OVERLAPPEDWINDOW, x, y, outerWidth, outerHeight, nullptr,
        nullptr, instance, nullptr);
    ShowWindow(window, showCommand);
    if (window)
        logger->log("Created window " + std::to_string(outerWidth) + "x" + std::to_string(outerHeight) + "+"
            + std::to_string(x) + "+" + std::to_string(y) + ".");
}

void DesktopDX9Renderer::captureMouseForMode()
{
    MouseState& mouse = windowState.mouse;
    // Full screen starts the mouse at the virtual centre and the raw reference at the back-buffer
    // centre, which is where centreCursor puts the cursor.
    if (fullscreen) {
        SetCapture(window);
        centreCursor(window);
        mouse.x = static_cast<float>(virtualWidth / 2);
        mouse.y = static_cast<float>(virtualHeight / 2);
        mouse.intX = static_cast<int>(virtualWidth / 2);
        mouse.intY = static_cast<int>(virtualHeight / 2);
        mouse.lastRawX = windowState.backBufferWidth / 2;
        mouse.lastRawY = windowState.backBufferHeight / 2;
        captured = true;
    } else {
        // Windowed, the current client position becomes both the position and the raw reference.
        POINT position{};
        GetCursorPos(&position);
        ScreenToClient(window, &position);
        mouse.intX = mouse.lastRawX = position.x;
        mouse.intY = mouse.lastRawY = position.y;
        captured = false;
    }
}

LRESULT CALLBACK DesktopDX9Renderer::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before the core runs or the renderer exists, such as those sent during
    // CreateWindowExA, get default handling.
    if (!core || !core->running || !renderer)
        return DefWindowProcA(window, message, wParam, lParam);
    DesktopDX9Renderer& r = dx9Renderer();
    switch (message) {
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_QUIT:
        // Returning 0 without default handling keeps WM_CLOSE from destroying the window by
        // itself; core->stop() is the only response.
        core->stop();
        return 0;
    case WM_SIZE:
        // Only flags the size change through resetFlag; nothing is resized here.
        r.resetFlag = true;
        return 0;
    case WM_ACTIVATE:
        activate(r.window, wParam, r.fullscreen);
        return 0;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        // Swallowing SC_KEYMENU keeps Alt or F10 from opening the system menu.
        case SC_KEYMENU:
            return 0;
        case SC_SCREENSAVE:
        case SC_MONITORPOWER:
            // In full screen the screen saver and monitor power-down are refused; windowed, they
            // get default handling.
            if (r.fullscreen)
                return 0;
            break;
        default:
            break;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
        mapMouse(lParam, r);
        return 0;
    case WM_LBUTTONDOWN:
        buttonDown(window, 0);
        return 0;
    case WM_RBUTTONDOWN:
        buttonDown(window, 1);
        return 0;
    case WM_MBUTTONDOWN:
        buttonDown(window, 2);
        return 0;
    case WM_LBUTTONUP:
        buttonUp(r.fullscreen, 0);
        return 0;
    case WM_RBUTTONUP:
        buttonUp(r.fullscreen, 1);
        return 0;
    case WM_MBUTTONUP:
        buttonUp(r.fullscreen, 2);
        return 0;
    case WM_XBUTTONDOWN:
        // XBUTTON1 and XBUTTON2 are 1 and 2, so they become buttons 3 and 4. These messages return
        // TRUE, as Windows expects.
        if (GET_XBUTTON_WPARAM(wParam) == XBUTTON1 || GET_XBUTTON_WPARAM(wParam) == XBUTTON2)
            buttonDown(window, GET_XBUTTON_WPARAM(wParam) + 2);
        return 1;
    case WM_XBUTTONUP:
        if (GET_XBUTTON_WPARAM(wParam) == XBUTTON1 || GET_XBUTTON_WPARAM(wParam) == XBUTTON2)
            buttonUp(r.fullscreen, GET_XBUTTON_WPARAM(wParam) + 2);
        return 1;
    case WM_MOUSEWHEEL:
        // Wheel movement is consumed and not reported.
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Keys still get default handling, so system keys such as Alt+F4 keep working.
        core->input.keyDown(translateKey(wParam, lParam));
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        core->input.keyUp(translateKey(wParam, lParam));
        return DefWindowProcA(window, message, wParam, lParam);
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

namespace {

// The number pad with Num Lock off, told by its scan code.
int keypadKey(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_INSERT: return KeyCode::Keypad0;
    case VK_END: return KeyCode::Keypad0 + 1;
    case VK_DOWN: return KeyCode::Keypad0 + 2;
    case VK_NEXT: return KeyCode::Keypad0 + 3;
    case VK_LEFT: return KeyCode::Keypad0 + 4;
    case VK_CLEAR: return KeyCode::Keypad0 + 5;
    case VK_RIGHT: return KeyCode::Keypad0 + 6;
    case VK_HOME: return KeyCode::Keypad0 + 7;
    case VK_UP: return KeyCode::Keypad0 + 8;
    case VK_PRIOR: return KeyCode::Keypad0 + 9;
    case VK_DELETE: return KeyCode::KeypadDecimal;
    case VK_DIVIDE: return KeyCode::KeypadDivide;
    case VK_MULTIPLY: return KeyCode::KeypadMultiply;
    case VK_SUBTRACT: return KeyCode::KeypadSubtract;
    case VK_ADD: return KeyCode::KeypadAdd;
    default: return KeyCode::None;
    }
}

// The left Control that Windows sends just before AltGr's right Alt.
bool isAltGrControl()
{
    // The synthetic left Control shares its message time with the right Alt (extended bit 24 set)
    // that follows it in the queue. An empty queue means the Control is a real one.
    const LONG time = GetMessageTime();
    MSG next;
    if (!PeekMessageA(&next, nullptr, 0, 0, PM_NOREMOVE))
        return false;
    return (next.message == WM_KEYDOWN || next.message == WM_SYSKEYDOWN) && next.wParam == VK_MENU
        && ((next.lParam >> 24) & 1) && static_cast<LONG>(next.time) == time;
}

int characterKey(UINT virtualKey)
{
    // Takes the key's unshifted character and upper-cases it so each letter reports one code. Only
    // printable ASCII and 160 to 255 are kept.
    char c[2] = {static_cast<char>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR) & 0xFFFF), 0};
    CharUpperA(c);
    const int code = static_cast<unsigned char>(c[0]);
    return (code >= 32 && code <= 126) || (code >= 160 && code <= 255) ? code : KeyCode::None;
}

} // namespace

int DesktopDX9Renderer::translateKey(WPARAM virtualKey, LPARAM flags)
{
    // Bit 24 of the key flags marks an extended key, and bits 16 to 23 hold the scan code.
    const bool extended = (flags >> 24) & 1;
    const UINT scanCode = static_cast<UINT>((flags >> 16) & 0xFF);
    // Number-pad keys with Num Lock off send navigation codes without the extended bit, while the
    // dedicated navigation keys set it. So a non-extended End becomes keypad 1, and an extended
    // End falls through to End.
    if (!extended) {
        const int keypad = keypadKey(MapVirtualKeyA(scanCode, MAPVK_VSC_TO_VK));
        if (keypad != KeyCode::None)
            return keypad;
    }
    switch (virtualKey) {
    case VK_BACK: return KeyCode::Backspace;
    case VK_TAB: return KeyCode::Tab;
    case VK_RETURN: return extended ? KeyCode::KeypadEnter : KeyCode::Enter;
    case VK_SHIFT:
        // Both Shifts share VK_SHIFT, so nine bits (scan code plus extended bit) are compared
        // against the right Shift's scan code.
        return static_cast<UINT>((flags >> 16) & 0x1FF) == MapVirtualKeyA(VK_RSHIFT, MAPVK_VK_TO_VSC)
            ? KeyCode::RightShift
            : KeyCode::LeftShift;
    case VK_CONTROL:
        if (extended)
            return KeyCode::RightControl;
        // A left Control produced by AltGr is reported as no key.
        return isAltGrControl() ? KeyCode::None : KeyCode::LeftControl;
    case VK_MENU: return extended ? KeyCode::RightAlt : KeyCode::LeftAlt;
    case VK_PAUSE: return KeyCode::Pause;
    case VK_CAPITAL: return KeyCode::CapsLock;
    case VK_ESCAPE: return KeyCode::Escape;
    case VK_SPACE: return 32;
    case VK_PRIOR: return KeyCode::PageUp;
    case VK_NEXT: return KeyCode::PageDown;
    case VK_END: return KeyCode::End;
    case VK_HOME: return KeyCode::Home;
    case VK_LEFT: return KeyCode::Left;
    case VK_UP: return KeyCode::Up;
    case VK_RIGHT: return KeyCode::Right;
    case VK_DOWN: return KeyCode::Down;
    case VK_INSERT: return KeyCode::Insert;
    case VK_DELETE: return KeyCode::Delete;
    case VK_LWIN: return KeyCode::LeftWindows;
    case VK_RWIN: return KeyCode::RightWindows;
    case VK_APPS: return KeyCode::Menu;
    case VK_MULTIPLY: return KeyCode::KeypadMultiply;
    case VK_ADD: return KeyCode::KeypadAdd;
    case VK_SUBTRACT: return KeyCode::KeypadSubtract;
    case VK_DECIMAL: return KeyCode::KeypadDecimal;
    case VK_DIVIDE: return KeyCode::KeypadDivide;
    case VK_NUMLOCK: return KeyCode::NumLock;
    case VK_SCROLL: return KeyCode::ScrollLock;
    default: break;
    }
    // VK_NUMPAD0 to VK_NUMPAD9 and VK_F1 to VK_F24 are consecutive, so an offset maps them; VK_F5
    // gives F1 + 4.
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
        return KeyCode::Keypad0 + static_cast<int>(virtualKey - VK_NUMPAD0);
    if (virtualKey >= VK_F1 && virtualKey <= VK_F24)
        return KeyCode::F1 + static_cast<int>(virtualKey - VK_F1);
    // Anything else is looked up as a character, or reported as no key.
    return characterKey(static_cast<UINT>(virtualKey));
}

void DesktopDX9Renderer::pumpInput()
{
    MouseState& mouse = windowState.mouse;
    // Full screen re-centres the cursor after every move; windowed, the last
    // client position stays the reference.
    if (fullscreen) {
        mouse.lastRawX = windowState.backBufferWidth / 2;
        mouse.lastRawY = windowState.backBufferHeight / 2;
    }
    MSG message;
    // Drains every pending message, so windowProc may update the mouse state several times before
    // the single move reported below.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (mouse.moved) {
        // Only the latest position from this pump is sent. In full screen the cursor then goes
        // back to the centre for the next round of deltas.
        core->input.mouseMove(mouse.intX, mouse.intY);
        mouse.moved = false;
        if (fullscreen)
            centreCursor(window);
    }
}

void DesktopDX9Renderer::setFullscreen(bool value)
{
    fullscreen = value;
    // Switching mode only flags a reset; the window is not changed here.
    resetFlag = true;
}

bool DesktopDX9Renderer::isFullscreen()
{
    return fullscreen;
}

void DesktopDX9Renderer::setCursorVisible(bool visible)
{
    if (visible != windowState.cursorVisible) {
        // ShowCursor keeps a display counter, so it is called only on a real change to keep that
        // counter from drifting.
        ShowCursor(visible);
        windowState.cursorVisible = visible;
    }
}

bool DesktopDX9Renderer::isCursorVisible()
{
    return windowState.cursorVisible;
}

int DesktopDX9Renderer::getMouseX()
{
    return windowState.mouse.intX;
}

int DesktopDX9Renderer::getMouseY()
{
    return windowState.mouse.intY;
}

} // namespace vorel
