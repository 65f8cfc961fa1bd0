/*
 * Turns SDL events into Win32-style messages in one process-wide queue and provides the
 * PeekMessageA and DispatchMessageA family on top of it. Each PeekMessageA call pumps first: every
 * pending SDL event goes through translate to a key, button, move, wheel or window handler, then a
 * deferred focus loss is settled and the pointer is kept in place, and only then is the queue
 * searched. The handlers keep the input state (buttons_, keysDown_, altAlone_) up to date as they
 * go, so each message's flags show the state after its own event. The mutex guards messages_ and
 * lastTime_. DispatchMessageA keeps the active window in step with WM_ACTIVATE and drops
 * activations the display server has outdated.
 */
#include "platform/win32/MessageQueue.h"

#include "platform/win32/Keyboard.h"
#include "platform/win32/SdlWindow.h"

#include <algorithm>
#include <utility>

namespace vorel::win32 {
namespace {

// Each coordinate is cut to a 16-bit word, so a negative one keeps its two's complement: -1
// becomes 0xFFFF, which a reader that sign-extends the word gets back as -1.
constexpr LPARAM clientPoint(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// A point of the window's client area as its picture's pixels.
LPARAM picturePoint(HWND window, int x, int y) {
    const POINT p = toPicture(*window, x, y);
    return clientPoint(p.x, p.y);
}

// Both X buttons share one message; translateButton names which one in the high word of wParam. A
// 0 here makes the caller drop the event.
UINT buttonMessage(Uint8 button, bool down) {
    switch (button) {
    case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    case SDL_BUTTON_X1:
    case SDL_BUTTON_X2: return down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
    default: return 0;
    }
}

// The window a mouse event goes to: the SDL event's window; for a move that
// SDL gives no window (a warp where the pointer is in none), the capturing
// window, else the active one.
HWND mouseWindow(Uint32 sdlWindowId) {
    if (HWND window = findWindowBySdlId(sdlWindowId)) return window;
    // A nonzero id that matches no live window gets no message instead of being sent on to another
    // window.
    if (sdlWindowId != 0) return nullptr;
    if (HWND window = capturingWindow()) return window;
    return activeWindow();
}

// A minimised window gets no moves, nor does a full-screen one without the
// focus (a window manager changes its place as it minimises it); until the
// window shows where the program put the pointer, moves tell where the
// pointer was before, or where the window was.
bool takesMoves(HWND window) {
    const Uint32 flags = SDL_GetWindowFlags(window->sdl);
    if ((flags & SDL_WINDOW_MINIMIZED) || ((flags & SDL_WINDOW_FULLSCREEN) && !(flags & SDL_WINDOW_INPUT_FOCUS))) {
        return false;
    }
    return !pointerAwaitsWindow(window);
}

}  // namespace

// A function-local static, so it is built on first use and there is one for the process.
MessageQueue& MessageQueue::instance() {
    static MessageQueue queue;
    return queue;
}

void MessageQueue::pumpEvents() {
    ensureVideo();
    SDL_Event event;
    while (SDL_PollEvent(&event)) translate(event);
    // This runs after the whole batch, so a FOCUS_GAINED for the same window in this batch has
    // already cleared focusLeft_.
    settleFocusLoss();
    keepPointerInPlace();
}

// If the manager still names the window active, focusLeft_ is kept and the check runs again on the
// next pump. A window that is gone from the table or the display is only forgotten, with no
// deactivation. The message is stamped with the current time because the SDL event is older.
void MessageQueue::settleFocusLoss() {
    if (!focusLeft_) return;
    std::shared_ptr<HWND__> window = findWindow(focusLeft_);
    if (window && managerKeepsActive(window->sdl)) return;
    if (window && windowExists(window->sdl)) {
        const WORD minimised = (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_MINIMIZED) ? 1 : 0;
        push(focusLeft_, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimised), 0, SDL_GetTicks());
    }
    focusLeft_ = nullptr;
}

bool MessageQueue::peek(MSG* message, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    std::lock_guard lock(mutex_);
    // Otherwise the range is inclusive, and filterMin > filterMax matches nothing. A null window
    // filter also matches messages posted with a null window, such as WM_QUIT.
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    auto it = std::find_if(messages_.begin(), messages_.end(), [&](const MSG& m) {
        return (!window || m.hwnd == window) && (anyMessage || (m.message >= filterMin && m.message <= filterMax));
    });
    if (it == messages_.end()) return false;
    if (message) *message = *it;
    if (remove) {
        // Only a removal moves the message time, so GetMessageTime reports the time of the last
        // message taken off the queue.
        lastTime_ = static_cast<LONG>(it->time);
        messages_.erase(it);
    }
    return true;
}

void MessageQueue::post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    push(window, message, wParam, lParam, SDL_GetTicks());
}

LONG MessageQueue::lastMessageTime() const {
    std::lock_guard lock(mutex_);
    return lastTime_;
}

void MessageQueue::push(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Uint32 time) {
    MSG m{window, message, wParam, lParam, time, {0, 0}};
    // pt is where the cursor is when the message is queued, not when the event happened. It is
    // read before the lock is taken.
    GetCursorPos(&m.pt);
    std::lock_guard lock(mutex_);
    messages_.push_back(m);
}

// Built from state the handlers have already updated for the current event. In WM_LBUTTONDOWN, for
// example, MK_LBUTTON is already set.
WPARAM MessageQueue::mouseKeyFlags() const {
    WPARAM flags = 0;
    if (buttons_ & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
    if (buttons_ & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
    if (buttons_ & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
    if (buttons_ & SDL_BUTTON_X1MASK) flags |= MK_XBUTTON1;
    if (buttons_ & SDL_BUTTON_X2MASK) flags |= MK_XBUTTON2;
    if (keysDown_[SDL_SCANCODE_LSHIFT] || keysDown_[SDL_SCANCODE_RSHIFT]) flags |= MK_SHIFT;
    if (keysDown_[SDL_SCANCODE_LCTRL] || keysDown_[SDL_SCANCODE_RCTRL]) flags |= MK_CONTROL;
    return flags;
}

void MessageQueue::translate(const SDL_Event& event) {
    // The flag is cleared by every event, so a border move can only be dropped by the LEAVE that
    // comes straight after it.
    const bool followsBorderMove = std::exchange(lastWasBorderMove_, false);
    switch (event.type) {
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE && followsBorderMove) {
            dropLeavingMove(findWindowBySdlId(event.window.windowID));
        }
        translateWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: translateKey(event.key); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: translateButton(event.button); break;
    case SDL_MOUSEMOTION: translateMotion(event.motion); break;
    case SDL_MOUSEWHEEL:
        if (HWND window = findWindowBySdlId(event.wheel.windowID)) {
            POINT p{0, 0};
            GetCursorPos(&p);
            // Notches times WHEEL_DELTA, kept signed in the high word: y = -1 gives -120, stored
            // as 0xFF88. The point is the screen cursor position, not a picture point.
            const auto delta = static_cast<WORD>(static_cast<short>(event.wheel.y * WHEEL_DELTA));
            push(window, WM_MOUSEWHEEL, MAKEWPARAM(mouseKeyFlags(), delta), clientPoint(p.x, p.y),
                 event.wheel.timestamp);
        }
        break;
    default: break;
    }
}

void MessageQueue::translateMotion(const SDL_MouseMotionEvent& event) {
    HWND window = mouseWindow(event.windowID);
    if (!window || !takesMoves(window)) return;
    // The position is converted to picture pixels before moveOutdated compares it with where
    // SetCursorPos put the pointer.
    const POINT point = toPicture(*window, event.x, event.y);
    if (moveOutdated(window, point)) return;
    push(window, WM_MOUSEMOVE, mouseKeyFlags(), clientPoint(point.x, point.y), event.timestamp);
    // A window that holds the pointer gets positions outside it unclamped.
    if (event.state != 0 || capturingWindow() == window) return;
    // The border test uses SDL's window pixels, not picture ones: with a width of 800, x = 799
    // counts as the border.
    int width = 0, height = 0;
    SDL_GetWindowSize(window->sdl, &width, &height);
    lastWasBorderMove_ = event.x <= 0 || event.y <= 0 || event.x >= width - 1 || event.y >= height - 1;
}

void MessageQueue::dropLeavingMove(HWND window) {
    std::lock_guard lock(mutex_);
    // A move is dropped only while it is still the last queued message for that window. If the
    // program has already taken it, or something else was queued after it, nothing is removed.
    if (!messages_.empty() && messages_.back().hwnd == window && messages_.back().message == WM_MOUSEMOVE) {
        messages_.pop_back();
    }
}

void MessageQueue::translateWindowEvent(const SDL_WindowEvent& event) {
    HWND window = findWindowBySdlId(event.windowID);
    // A window destroyed by another client is unmapped and loses the focus
    // first: it closes rather than minimises.
    if (!window || !windowExists(window->sdl)) return;
    const Uint32 flags = SDL_GetWindowFlags(window->sdl);
    // Read now, not at the time of the event.
    const WORD minimised = (flags & SDL_WINDOW_MINIMIZED) ? 1 : 0;
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        push(window, WM_SIZE, (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED,
             clientPoint(event.data1, event.data2), event.timestamp);
        break;
    case SDL_WINDOWEVENT_MOVED: fullScreenWindowMoved(window); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // Minimising deactivates the window at once, so a pending focus loss would only add a
        // second deactivation.
        if (focusLeft_ == window) focusLeft_ = nullptr;
        push(window, WM_SIZE, SIZE_MINIMIZED, 0, event.timestamp);
        push(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0, event.timestamp);
        break;
    case SDL_WINDOWEVENT_RESTORED: {
        int w = 0, h = 0;
        SDL_GetWindowSize(window->sdl, &w, &h);
        push(window, WM_SIZE, SIZE_RESTORED, clientPoint(w, h), event.timestamp);
        push(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0, event.timestamp);
        break;
    }
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // The focus came back before the manager stopped naming the window active, so the pending
        // deactivation is dropped and only the activation goes out.
        if (focusLeft_ == window) focusLeft_ = nullptr;
        push(window, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimised), 0, event.timestamp);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (managerKeepsActive(window->sdl)) {
            // Only one window can be pending: a later loss replaces an earlier one.
            focusLeft_ = window;
        } else {
            push(window, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimised), 0, event.timestamp);
        }
        break;
    case SDL_WINDOWEVENT_CLOSE: push(window, WM_CLOSE, 0, 0, event.timestamp); break;
    default: break;
    }
}

void MessageQueue::translateKey(const SDL_KeyboardEvent& event) {
    HWND window = findWindowBySdlId(event.windowID);
    if (!window) window = activeWindow();
    const KeyStroke key = keyStrokeFor(event.keysym);
    const bool down = event.type == SDL_KEYDOWN;
    const SDL_Scancode code = event.keysym.scancode;
    // Recorded before the window check, so keys pressed while no window takes them still count
    // toward modifiers and repeats. A down on a key already down is a repeat.
    const bool wasDown = code < SDL_NUM_SCANCODES && keysDown_[code];
    if (code < SDL_NUM_SCANCODES) keysDown_[code] = down;
    if (!window || key.virtualKey == 0) return;

    // Read after this event's update, so Alt's own key-down already counts as Alt held.
    const bool alt = keysDown_[SDL_SCANCODE_LALT] || keysDown_[SDL_SCANCODE_RALT];
    const bool control = keysDown_[SDL_SCANCODE_LCTRL] || keysDown_[SDL_SCANCODE_RCTRL];
    const bool isAlt = key.virtualKey == VK_MENU;
    bool system;
    if (isAlt && down) {
        // Only the first press sets altAlone_, not auto-repeats; any other key-down clears it.
        // With Ctrl also held, as with AltGr, Alt is not a system key.
        if (!wasDown) altAlone_ = true;
        system = !control;
    } else if (isAlt) {
        // Windows sends a system key-up for Alt only when nothing was pressed with it.
        system = altAlone_ && !control;
        altAlone_ = false;
    } else {
        if (down) altAlone_ = false;
        // F10 is a system key even when pressed alone.
        system = (alt && !control) || key.virtualKey == VK_F10;
    }
    // The repeat count is 1, the scan code goes in bits 16-23, extended in 24, context in 29,
    // previous state in 30 and transition in 31. A first press of a key with scan code 0x1E gives
    // 0x001E0001.
    LPARAM flags = 1 | (static_cast<LPARAM>(key.scanCode & 0xFF) << 16);
    if (key.extended) flags |= LPARAM{1} << 24;
    // Alt's own key-up still sets the context bit even though Alt is no longer in keysDown_.
    if (alt || (isAlt && !down)) flags |= LPARAM{1} << 29;
    if (wasDown || !down) flags |= LPARAM{1} << 30;
    if (!down) flags |= LPARAM{1} << 31;
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    push(window, message, key.virtualKey, flags, event.timestamp);
}

void MessageQueue::translateButton(const SDL_MouseButtonEvent& event) {
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    const Uint32 mask = SDL_BUTTON(event.button);
    // Updated even when no message results, so later flags stay right.
    buttons_ = down ? (buttons_ | mask) : (buttons_ & ~mask);
    HWND window = mouseWindow(event.windowID);
    const UINT message = buttonMessage(event.button, down);
    if (!window || message == 0) return;
    WPARAM wParam = mouseKeyFlags();
    if (message == WM_XBUTTONDOWN || message == WM_XBUTTONUP) {
        // The low word keeps the MK flags; the high word names the X button.
        wParam = MAKEWPARAM(wParam, event.button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2);
    }
    // Button positions go through the picture mapping, unlike the wheel's screen point.
    push(window, message, wParam, picturePoint(window, event.x, event.y), event.timestamp);
}

}  // namespace vorel::win32

using namespace vorel::win32;

BOOL WINAPI PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    MessageQueue& queue = MessageQueue::instance();
    // Pumps on every call so new SDL events are queued before the search. Only the PM_REMOVE bit
    // of removeFlags is read.
    queue.pumpEvents();
    return queue.peek(message, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* message) {
    // Character messages are not produced: nothing here reads them.
    return message && message->message >= WM_KEYDOWN && message->message <= WM_SYSKEYUP ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd) return 0;
    const bool activation = message->message == WM_ACTIVATE;
    if (activation) {
        std::shared_ptr<HWND__> window = findWindow(message->hwnd);
        // An outdated activation is not delivered at all, and the active window stays as it was.
        if (window && activationOutdated(window->sdl, LOWORD(message->wParam) != WA_INACTIVE,
                                         HIWORD(message->wParam) != 0))
            return 0;
    }
    // Set before the procedure runs, so the procedure sees its window as active. After a
    // deactivation the active window is cleared only if it is still this window, so a window
    // activated meanwhile stays active.
    if (activation && LOWORD(message->wParam) != WA_INACTIVE) setActiveWindow(message->hwnd);
    const LRESULT result = sendMessage(message->hwnd, message->message, message->wParam, message->lParam);
    if (activation && LOWORD(message->wParam) == WA_INACTIVE && activeWindow() == message->hwnd) {
        setActiveWindow(nullptr);
    }
    return result;
}

void WINAPI PostQuitMessage(int exitCode) {
    // Posted with no window, so only a peek with a null window filter sees it.
    MessageQueue::instance().post(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LONG WINAPI GetMessageTime() {
    return MessageQueue::instance().lastMessageTime();
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SYSKEYDOWN:
        // Bit 29 means Alt was held. Alt+F4 goes through SC_CLOSE and WM_CLOSE to DestroyWindow.
        if (wParam == VK_F4 && (lParam & (LPARAM{1} << 29))) sendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSKEYUP:
        // SC_KEYMENU reaches the WM_SYSCOMMAND case below, which does nothing with it.
        if (wParam == VK_MENU || wParam == VK_F10) sendMessage(window, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are masked off before matching.
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: sendMessage(window, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(window, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return 0;
    }
}
