#include "VideoDriver.h"
#include "platform/win32/SdlWindow.h"
#include "platform/win32/User.h"
#include "platform/win32/X11Window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::vector<Received> received;

// Records every message and, like the game's window procedure, hands key and
// system-command messages on to the default procedure.
LRESULT CALLBACK recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back({message, wParam, lParam});
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCOMMAND: return DefWindowProcA(window, message, wParam, lParam);
    default: return 0;
    }
}

// The X server adds messages of its own at any time: focus moves to each
// window shown (other test processes share the server), the pointer entering a
// window moves it. Tests filter to the kinds the server never makes, or, for
// the kinds it does, dispatch only the messages of the events they push.
class WindowMessages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(useX11Video());
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = 48;
        windowClass.style = CS_VREDRAW | CS_HREDRAW;
        windowClass.lpfnWndProc = recordingProcedure;
        windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        windowClass.lpszClassName = "VorelMessagesTest";
        RegisterClassExA(&windowClass);
        RECT rect{0, 0, 319, 199};
        ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0));
        window = CreateWindowExA(0, "VorelMessagesTest", "test", WS_OVERLAPPEDWINDOW, 40, 30,
                                 rect.right - rect.left + 1, rect.bottom - rect.top + 1, nullptr, nullptr, nullptr,
                                 nullptr);
        ASSERT_NE(window, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        drain();
    }

    void TearDown() override {
        DestroyWindow(window);
        received.clear();
    }

    Uint32 windowId() const { return SDL_GetWindowID(window->sdl); }

    static void pump() {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }

    void pushKey(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }

    void pushMotion(int x, int y, Uint32 buttons = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId();
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = buttons;
        SDL_PushEvent(&event);
    }

    void pushWindowEvent(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = windowId();
        event.window.event = id;
        SDL_PushEvent(&event);
    }

    // The window's WM_STATE as a manager gives it (NormalState, IconicState):
    // a minimising of a window that shows is outdated.
    void setWindowState(long state) {
        const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
        const Atom wmState = XInternAtom(x11.display, "WM_STATE", False);
        const long data[2] = {state, None};
        XChangeProperty(x11.display, x11.handle, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data), 2);
        XSync(x11.display, False);
    }

    static void drain() {
        pump();
        received.clear();
    }

    // Dispatches the next `count` messages. After a pump, the messages of the
    // events pushed next come first: what the server adds is read after them.
    static void dispatchNext(size_t count) {
        MSG message;
        for (size_t i = 0; i < count && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD); ++i) {
            DispatchMessageA(&message);
        }
    }

    std::vector<Received> messagesIn(UINT first, UINT last) const {
        std::vector<Received> result;
        for (const Received& r : received) {
            if (r.message >= first && r.message <= last) result.push_back(r);
        }
        return result;
    }

    std::vector<Received> messagesOf(UINT message) const { return messagesIn(message, message); }

    HWND window = nullptr;
};

constexpr UINT scanCodeOf(LPARAM flags) {
    return static_cast<UINT>((flags >> 16) & 0xFF);
}
constexpr bool extendedOf(LPARAM flags) {
    return (flags >> 24) & 1;
}

TEST_F(WindowMessages, MouseMovesCarryClientCoordinates) {
    pushMotion(30, 45);
    pushMotion(-3, 45);  // outside the client area while captured
    dispatchNext(2);
    const auto moves = messagesOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 45);
    EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), -3);
}

// SDL follows the pointer leaving a window with a move clamped to its border;
// Windows sends none then. A key press after each case marks its end.
TEST_F(WindowMessages, LeavingWithoutAButtonIsNoMove) {
    struct Case {
        const char* name;
        int x, y;
        Uint32 buttons;
        bool leaves;
        bool moves;
    };
    const Case cases[] = {
        {"clamped leave", 319, 120, 0, true, false},
        {"clamped leave at the top", 40, 0, 0, true, false},
        {"leave with a button held", 319, 120, SDL_BUTTON_LMASK, true, true},
        {"move to the border", 319, 120, 0, false, true},
        {"leave after an inner move", 100, 100, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        pushMotion(c.x, c.y, c.buttons);
        if (c.leaves) pushWindowEvent(SDL_WINDOWEVENT_LEAVE);
        pushKey(SDL_KEYDOWN, SDL_SCANCODE_F1);
        dispatchNext(c.moves ? 2 : 1);
        std::vector<UINT> expected{WM_KEYDOWN};
        if (c.moves) expected.insert(expected.begin(), WM_MOUSEMOVE);
        std::vector<UINT> got;
        for (const Received& r : received) got.push_back(r.message);
        EXPECT_EQ(got, expected);
        pushKey(SDL_KEYUP, SDL_SCANCODE_F1);
        drain();
    }
}

TEST_F(WindowMessages, EveryButtonGivesItsDownAndUpMessages) {
    struct Case {
        Uint8 button;
        UINT down, up;
        WORD xButton;
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, WM_LBUTTONDOWN, WM_LBUTTONUP, 0},  {SDL_BUTTON_RIGHT, WM_RBUTTONDOWN, WM_RBUTTONUP, 0},
        {SDL_BUTTON_MIDDLE, WM_MBUTTONDOWN, WM_MBUTTONUP, 0}, {SDL_BUTTON_X1, WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON1},
        {SDL_BUTTON_X2, WM_XBUTTONDOWN, WM_XBUTTONUP, XBUTTON2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << int(c.button));
        received.clear();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event event{};
            event.type = type;
            event.button.windowID = windowId();
            event.button.button = c.button;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            event.button.x = 12;
            event.button.y = 7;
            SDL_PushEvent(&event);
        }
        pump();
        const auto buttons = messagesIn(WM_LBUTTONDOWN, WM_XBUTTONUP);
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0].message, c.down);
        EXPECT_EQ(buttons[1].message, c.up);
        EXPECT_EQ(GET_X_LPARAM(buttons[0].lParam), 12);
        EXPECT_EQ(GET_Y_LPARAM(buttons[0].lParam), 7);
        EXPECT_EQ(GET_XBUTTON_WPARAM(buttons[0].wParam), c.xButton);
        EXPECT_EQ(GET_XBUTTON_WPARAM(buttons[1].wParam), c.xButton);
    }
}

TEST_F(WindowMessages, KeysGiveVirtualKeyScanCodeAndExtendedBit) {
    struct Case {
        SDL_Scancode key;
        Uint16 mod;
        UINT message;
        WPARAM virtualKey;
        UINT scanCode;
        bool extended;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, KMOD_NONE, WM_KEYDOWN, 'A', 0x1E, false},
        {SDL_SCANCODE_LSHIFT, KMOD_NONE, WM_KEYDOWN, VK_SHIFT, 0x2A, false},
        {SDL_SCANCODE_RSHIFT, KMOD_NONE, WM_KEYDOWN, VK_SHIFT, 0x36, false},
        {SDL_SCANCODE_RETURN, KMOD_NONE, WM_KEYDOWN, VK_RETURN, 0x1C, false},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, WM_KEYDOWN, VK_RETURN, 0x1C, true},
        {SDL_SCANCODE_LCTRL, KMOD_NONE, WM_KEYDOWN, VK_CONTROL, 0x1D, false},
        {SDL_SCANCODE_RCTRL, KMOD_NONE, WM_KEYDOWN, VK_CONTROL, 0x1D, true},
        {SDL_SCANCODE_HOME, KMOD_NONE, WM_KEYDOWN, VK_HOME, 0x47, true},
        {SDL_SCANCODE_KP_7, KMOD_NONE, WM_KEYDOWN, VK_HOME, 0x47, false},
        {SDL_SCANCODE_KP_7, KMOD_NUM, WM_KEYDOWN, VK_NUMPAD7, 0x47, false},
        {SDL_SCANCODE_UP, KMOD_NONE, WM_KEYDOWN, VK_UP, 0x48, true},
        {SDL_SCANCODE_KP_DIVIDE, KMOD_NONE, WM_KEYDOWN, VK_DIVIDE, 0x35, true},
        {SDL_SCANCODE_F1, KMOD_NONE, WM_KEYDOWN, VK_F1, 0x3B, false},
        {SDL_SCANCODE_F10, KMOD_NONE, WM_SYSKEYDOWN, VK_F10, 0x44, false},
        {SDL_SCANCODE_RALT, KMOD_NONE, WM_SYSKEYDOWN, VK_MENU, 0x38, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scancode " << int(c.key));
        received.clear();
        pushKey(SDL_KEYDOWN, c.key, c.mod);
        pushKey(SDL_KEYUP, c.key, c.mod);
        pump();
        const auto keys = messagesIn(WM_KEYDOWN, WM_SYSKEYUP);
        ASSERT_EQ(keys.size(), 2u);
        const Received& down = keys[0];
        const Received& up = keys[1];
        EXPECT_EQ(down.message, c.message);
        EXPECT_EQ(up.message, c.message + 1);  // the matching key-up
        EXPECT_EQ(down.wParam, c.virtualKey);
        EXPECT_EQ(up.wParam, c.virtualKey);
        EXPECT_EQ(scanCodeOf(down.lParam), c.scanCode);
        EXPECT_EQ(extendedOf(down.lParam), c.extended);
        EXPECT_EQ(down.lParam & 0xFFFF, 1);                   // repeat count
        EXPECT_EQ((down.lParam >> 30) & 3, 0);                // was up, is going down
        EXPECT_EQ((up.lParam >> 30) & 3, 3);                  // was down, is going up
        EXPECT_EQ(scanCodeOf(up.lParam), c.scanCode);
    }
}

TEST_F(WindowMessages, AltMakesSystemKeysAndAloneOpensTheKeyMenu) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_X);
    pushKey(SDL_KEYUP, SDL_SCANCODE_X);
    pushKey(SDL_KEYUP, SDL_SCANCODE_LALT);
    pump();
    const auto keys = messagesIn(WM_KEYDOWN, WM_SYSCOMMAND);  // key, character and system-command messages
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0].message, UINT{WM_SYSKEYDOWN});
    EXPECT_EQ(keys[0].wParam, WPARAM{VK_MENU});
    EXPECT_EQ(keys[1].message, UINT{WM_SYSKEYDOWN});
    EXPECT_EQ(keys[1].wParam, WPARAM{'X'});
    EXPECT_TRUE((keys[1].lParam >> 29) & 1);  // context code: Alt is held
    EXPECT_EQ(keys[2].message, UINT{WM_SYSKEYUP});
    EXPECT_EQ(keys[3].message, UINT{WM_KEYUP});  // Alt was used with another key: no menu

    received.clear();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT);
    pushKey(SDL_KEYUP, SDL_SCANCODE_LALT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F10);
    pushKey(SDL_KEYUP, SDL_SCANCODE_F10);
    pump();
    const auto commands = messagesOf(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].wParam & 0xFFF0, WPARAM{SC_KEYMENU});
    EXPECT_EQ(commands[1].wParam & 0xFFF0, WPARAM{SC_KEYMENU});
}

TEST_F(WindowMessages, CloseRequestsAndAltF4GiveClose) {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    pump();
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);

    received.clear();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_F4);
    pump();
    const auto commands = messagesOf(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam & 0xFFF0, WPARAM{SC_CLOSE});
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
    pushKey(SDL_KEYUP, SDL_SCANCODE_F4);
    pushKey(SDL_KEYUP, SDL_SCANCODE_LALT);
    pump();
}

TEST_F(WindowMessages, ResizeGivesSizeWithTheClientArea) {
    SDL_SetWindowSize(window->sdl, 400, 300);
    pump();
    const auto sizes = messagesOf(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, WPARAM{SIZE_RESTORED});
    EXPECT_EQ(LOWORD(sizes.back().lParam), 400);
    EXPECT_EQ(HIWORD(sizes.back().lParam), 300);
}

TEST_F(WindowMessages, FocusChangesAndMinimisingGiveActivate) {
    // The X input focus elsewhere, as after the losses of focus these events
    // stand for: a deactivation of a window that has it is outdated.
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    XSetInputFocus(x11.display, DefaultRootWindow(x11.display), RevertToNone, CurrentTime);
    struct Expected {
        UINT message;
        WORD low;        // of wParam
        bool minimising;  // wParam's high word is set
    };
    struct Step {
        std::vector<SDL_WindowEventID> events;
        std::vector<Expected> messages;
        HWND active;
        long state;  // WM_STATE
    };
    const Step steps[] = {
        {{SDL_WINDOWEVENT_FOCUS_GAINED}, {{WM_ACTIVATE, WA_ACTIVE, false}}, window, NormalState},
        {{SDL_WINDOWEVENT_MINIMIZED},
         {{WM_SIZE, SIZE_MINIMIZED, false}, {WM_ACTIVATE, WA_INACTIVE, true}},
         nullptr,
         IconicState},
        {{SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST},
         {{WM_SIZE, SIZE_RESTORED, false}, {WM_ACTIVATE, WA_ACTIVE, false}, {WM_ACTIVATE, WA_INACTIVE, false}},
         nullptr,
         NormalState},
        {{SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED},
         {{WM_ACTIVATE, WA_ACTIVE, false}, {WM_SIZE, SIZE_MINIMIZED, false}},
         window,
         NormalState},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << &step - steps);
        drain();
        setWindowState(step.state);
        for (SDL_WindowEventID id : step.events) pushWindowEvent(id);
        dispatchNext(step.messages.size() + 1);  // and one more, when there is one
        ASSERT_EQ(received.size(), step.messages.size());
        for (size_t i = 0; i < received.size(); ++i) {
            EXPECT_EQ(received[i].message, step.messages[i].message) << "message " << i;
            EXPECT_EQ(LOWORD(received[i].wParam), step.messages[i].low) << "message " << i;
            EXPECT_EQ(HIWORD(received[i].wParam) != 0, step.messages[i].minimising) << "message " << i;
        }
        EXPECT_EQ(GetActiveWindow(), step.active);
    }
}

// A window manager that still names the window active keeps it active when
// the focus leaves, as one does while it moves the focus between frames: the
// loss counts once the manager names another window, and is forgotten when
// the window gets the focus again or is minimised. Naming none, the focus on
// no window or on the pointer's keeps it active too. Set here by hand, as no
// manager runs.
TEST_F(WindowMessages, AFocusLossCountsOnceTheManagerNamesAnotherWindowActive) {
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    Display* display = x11.display;
    const ::Window root = DefaultRootWindow(display);
    const ::Window other = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    const Atom activeAtom = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    auto nameActive = [&](::Window active) {
        XChangeProperty(display, root, activeAtom, XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&active), 1);
        XSync(display, False);
    };
    auto inactivations = [&] {
        pump();
        size_t count = 0;
        for (const Received& r : messagesOf(WM_ACTIVATE)) count += LOWORD(r.wParam) == WA_INACTIVE;
        return count;
    };
    struct Step {
        const char* what;
        ::Window activeBefore;
        std::vector<SDL_WindowEventID> events;
        size_t inactivations;
        long state = NormalState;  // WM_STATE
    };
    const Step steps[] = {
        {"the focus leaves while the window is named active", x11.handle, {SDL_WINDOWEVENT_FOCUS_LOST}, 0},
        {"then another window is named", other, {}, 1},
        {"the focus leaves and comes back", x11.handle, {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, 0},
        {"then another window is named", other, {}, 0},
        {"the focus leaves and the window is minimised", x11.handle,
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, 1, IconicState},
        {"then another window is named", other, {}, 0, IconicState},
    };
    // The X input focus elsewhere, as after the losses these events stand
    // for: a deactivation of a window that has it is outdated.
    XSetInputFocus(display, root, RevertToNone, CurrentTime);
    XSync(display, False);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        drain();
        nameActive(step.activeBefore);
        setWindowState(step.state);
        for (SDL_WindowEventID id : step.events) pushWindowEvent(id);
        EXPECT_EQ(inactivations(), step.inactivations);
    }
    setWindowState(NormalState);
    for (const ::Window focus : {::Window(None), ::Window(PointerRoot)}) {
        SCOPED_TRACE(focus == None ? "focus on no window" : "focus on the pointer's window");
        drain();
        nameActive(None);
        XSetInputFocus(display, focus, RevertToNone, CurrentTime);
        XSync(display, False);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        EXPECT_EQ(inactivations(), 0u);
        nameActive(other);
        EXPECT_EQ(inactivations(), 1u);
    }
    XDeleteProperty(display, root, activeAtom);
    XDestroyWindow(display, other);
    XSync(display, False);
}

// This server has no window manager to hand out the focus: SetFocus takes it
// itself, here from the root window.
TEST_F(WindowMessages, SetFocusGivesTheWindowTheXInputFocus) {
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    Display* display = x11.display;
    XSetInputFocus(display, DefaultRootWindow(display), RevertToNone, CurrentTime);
    XSync(display, False);
    SetFocus(window);
    ::Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, x11.handle);
}

// A window manager destroys its frames at any time, also while SDL queries
// them: an error about a window that is not the program's ends nothing, and
// its own window is not taken for gone.
TEST_F(WindowMessages, AnXErrorAboutAnotherWindowEndsNothing) {
    Display* display = vorel::win32::x11Window(window->sdl).display;
    ASSERT_NE(display, nullptr);
    const ::Window root = DefaultRootWindow(display);
    const ::Window frame = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(display, frame);
    int x = 0, y = 0;
    ::Window child = 0;
    EXPECT_FALSE(XTranslateCoordinates(display, frame, root, 0, 0, &x, &y, &child));
    XSync(display, False);
    EXPECT_TRUE(vorel::win32::windowExists(window->sdl));
    pump();
    EXPECT_TRUE(messagesOf(WM_CLOSE).empty());
}

// Ends the test program when the calls in its scope have not returned in
// time, so that a deadlock fails at once rather than at the suite's limit.
class Deadline {
public:
    explicit Deadline(std::chrono::seconds limit)
        : watcher([this, limit] {
              std::unique_lock lock(mutex);
              if (!done.wait_for(lock, limit, [this] { return finished; })) {
                  std::fprintf(stderr, "Still waiting after %d s\n", static_cast<int>(limit.count()));
                  std::_Exit(1);
              }
          }) {}
    ~Deadline() {
        {
            std::lock_guard lock(mutex);
            finished = true;
        }
        done.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread watcher;
};

// Another client may destroy a full-screen window just as the program puts
// the pointer on it: the window is found gone there and closed once, and
// neither that nor destroying it waits.
TEST_F(WindowMessages, AFullScreenWindowDestroyedByAnotherClientIsClosedOnce) {
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    ASSERT_EQ(SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP), 0);
    drain();
    SetCapture(window);
    XDestroyWindow(x11.display, x11.handle);
    XSync(x11.display, False);
    {
        Deadline deadline(std::chrono::seconds(10));
        SetCursorPos(100, 100);
        SetCursorPos(200, 200);
        pump();
        ReleaseCapture();
        EXPECT_TRUE(DestroyWindow(window));
    }
    window = nullptr;
    EXPECT_EQ(messagesOf(WM_CLOSE).size(), 1u);
}

// Another client's destroying the window waits until the program has used it;
// a window destroyed before is not used at all.
TEST_F(WindowMessages, AnotherClientCannotDestroyTheWindowWhileItIsUsed) {
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    Display* other = XOpenDisplay(DisplayString(x11.display));
    ASSERT_NE(other, nullptr);
    XWindowAttributes attributes{};
    Status found = 0;
    const bool used = vorel::win32::whileWindowStays(window->sdl, [&] {
        XDestroyWindow(other, x11.handle);
        XFlush(other);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        found = XGetWindowAttributes(x11.display, x11.handle, &attributes);
    });
    EXPECT_TRUE(used);
    EXPECT_NE(found, 0);
    XSync(other, False);
    XCloseDisplay(other);
    bool usedAgain = false;
    EXPECT_FALSE(vorel::win32::whileWindowStays(window->sdl, [&] { usedAgain = true; }));
    EXPECT_FALSE(usedAgain);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(DestroyWindow(window));
    window = nullptr;
}

// A window manager may destroy a window instead of mapping it: showing it
// stops waiting for the map at once rather than at its bound of seconds.
TEST_F(WindowMessages, AWindowDestroyedInsteadOfMappedIsNotWaitedFor) {
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    HWND hidden = CreateWindowExA(0, "VorelMessagesTest", "hidden", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(hidden, nullptr);
    const ::Window handle = vorel::win32::x11Window(hidden->sdl).handle;
    // The other client takes the map requests, as a manager does.
    Display* manager = XOpenDisplay(DisplayString(x11.display));
    ASSERT_NE(manager, nullptr);
    XSelectInput(manager, DefaultRootWindow(manager), SubstructureRedirectMask);
    XSync(manager, False);
    std::thread destroyer([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (!XPending(manager)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            XEvent event;
            XNextEvent(manager, &event);
            if (event.type == MapRequest && event.xmaprequest.window == handle) {
                XDestroyWindow(manager, handle);
                XSync(manager, False);
                return;
            }
        }
    });
    const auto start = std::chrono::steady_clock::now();
    ShowWindow(hidden, SW_SHOWNORMAL);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    destroyer.join();
    XCloseDisplay(manager);
    EXPECT_LT(waited, 2.5);
    EXPECT_FALSE(IsWindow(hidden));
    DestroyWindow(hidden);
}

// A window that another client unmapped, in a way SDL takes for a manager's
// reparenting, and then destroyed is still shown for SDL. The program ends
// without destroying it: its destruction at exit waits on nothing. Whether
// SDL waits there depends on what its query of the gone window leaves in
// memory it never set, which differs from run to run (about half the runs
// wait); twelve runs catch it.
TEST_F(WindowMessages, AWindowLeftAtExitAfterAnotherClientDestroyedItEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto endWithTheWindowGone = [this] {
        const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
        Display* other = XOpenDisplay(DisplayString(x11.display));
        if (!other) std::exit(2);
        const ::Window frame = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 400, 300, 0, 0, 0);
        XUnmapWindow(other, x11.handle);
        XReparentWindow(other, x11.handle, frame, 0, 0);
        XSync(other, False);
        XSync(x11.display, False);
        pump();
        XDestroyWindow(other, x11.handle);
        XSync(other, False);
        pump();
        if (!(SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_SHOWN)) std::exit(3);
        alarm(30);
        std::exit(0);
    };
    for (int run = 0; run < 12; ++run) ASSERT_EXIT(endWithTheWindowGone(), ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowMessages, PeekWithoutRemoveLeavesTheMessage) {
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_B);
    MSG first{}, again{}, taken{};
    ASSERT_TRUE(PeekMessageA(&first, window, WM_KEYDOWN, WM_SYSKEYUP, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&again, window, WM_KEYDOWN, WM_SYSKEYUP, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&taken, window, WM_KEYDOWN, WM_SYSKEYUP, PM_REMOVE));
    EXPECT_EQ(first.message, UINT{WM_KEYDOWN});
    EXPECT_EQ(again.message, first.message);
    EXPECT_EQ(taken.wParam, first.wParam);
    EXPECT_EQ(GetMessageTime(), static_cast<LONG>(taken.time));
    EXPECT_FALSE(PeekMessageA(&taken, window, WM_KEYDOWN, WM_SYSKEYUP, PM_REMOVE));
    EXPECT_TRUE(received.empty());  // nothing dispatched
    pushKey(SDL_KEYUP, SDL_SCANCODE_B);
    pump();
}

TEST_F(WindowMessages, QuitMessageIsPostedWithoutWindow) {
    PostQuitMessage(3);
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, UINT{WM_QUIT});
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, WPARAM{3});
}

TEST_F(WindowMessages, ClientAndScreenPointsDifferByTheWindowPosition) {
    POINT point{5, 6};
    ASSERT_TRUE(ClientToScreen(window, &point));
    EXPECT_EQ(point.x, 45);
    EXPECT_EQ(point.y, 36);
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 5);
    EXPECT_EQ(point.y, 6);
}

// A picture of 160x50 letterboxed into the 320x200 client area shows at
// (0, 50, 320, 100), two screen pixels to each of its own.
TEST_F(WindowMessages, APictureOfAnotherSizeGivesClientPointsInItsPixels) {
    window->pictureWidth = 160;
    window->pictureHeight = 50;
    pushMotion(101, 75);
    dispatchNext(1);
    const auto moves = messagesOf(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 50);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 12);
    POINT point{80, 25};
    ASSERT_TRUE(ClientToScreen(window, &point));
    EXPECT_EQ(point.x, 40 + 161);
    EXPECT_EQ(point.y, 30 + 50 + 51);
    ASSERT_TRUE(ScreenToClient(window, &point));
    EXPECT_EQ(point.x, 80);
    EXPECT_EQ(point.y, 25);
    window->pictureWidth = window->pictureHeight = 0;
}

// Full screen at another resolution than the desktop's: the pointer put on the
// picture's middle reads there again, and moves away from it and back add up
// to nothing, whatever the two sizes.
TEST_F(WindowMessages, ThePicturesMiddleMapsOntoItselfAndMovesAddUp) {
    struct Case {
        int clientWidth, clientHeight, pictureWidth, pictureHeight;
    };
    const Case cases[] = {
        {800, 600, 1600, 900},   {1280, 720, 2560, 1440}, {960, 540, 1920, 1080}, {1366, 768, 1920, 1080},
        {1024, 768, 1280, 720},  {1280, 720, 1024, 768},  {1280, 720, 1280, 720}, {1366, 768, 1600, 900},
        {1280, 1024, 1920, 1080}, {640, 480, 1281, 721},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictureWidth) + "x" + std::to_string(c.pictureHeight) + " on " +
                     std::to_string(c.clientWidth) + "x" + std::to_string(c.clientHeight));
        ASSERT_TRUE(MoveWindow(window, 0, 0, c.clientWidth, c.clientHeight, FALSE));
        window->pictureWidth = c.pictureWidth;
        window->pictureHeight = c.pictureHeight;
        const POINT middle{c.pictureWidth / 2, c.pictureHeight / 2};
        POINT screen = middle;
        ASSERT_TRUE(ClientToScreen(window, &screen));
        POINT back = screen;
        ASSERT_TRUE(ScreenToClient(window, &back));
        EXPECT_EQ(back.x, middle.x);
        EXPECT_EQ(back.y, middle.y);
        for (int step : {1, 2, 7, 20, 33}) {
            POINT ahead{screen.x + step, screen.y + step};
            POINT behind{screen.x - step, screen.y - step};
            ASSERT_TRUE(ScreenToClient(window, &ahead));
            ASSERT_TRUE(ScreenToClient(window, &behind));
            EXPECT_EQ(ahead.x - middle.x, middle.x - behind.x) << "step " << step;
            EXPECT_EQ(ahead.y - middle.y, middle.y - behind.y) << "step " << step;
        }
    }
    window->pictureWidth = window->pictureHeight = 0;
}

// A step of the pointer from the picture's middle is rounded to the nearest
// picture pixel: 2 screen pixels of a 1366x768 client are 2.8 of a 1920x1080
// picture.
TEST_F(WindowMessages, AStepFromThePicturesMiddleIsRoundedToItsPixels) {
    ASSERT_TRUE(MoveWindow(window, 0, 0, 1366, 768, FALSE));
    window->pictureWidth = 1920;
    window->pictureHeight = 1080;
    const POINT middle{960, 540};
    POINT screen = middle;
    ASSERT_TRUE(ClientToScreen(window, &screen));
    for (const auto& [step, moved] : {std::pair{1, 1}, std::pair{2, 3}, std::pair{5, 7}}) {
        POINT ahead{screen.x + step, screen.y + step};
        ASSERT_TRUE(ScreenToClient(window, &ahead));
        EXPECT_EQ(ahead.x - middle.x, moved) << "step " << step;
        EXPECT_EQ(ahead.y - middle.y, moved) << "step " << step;
    }
    window->pictureWidth = window->pictureHeight = 0;
}

TEST_F(WindowMessages, AWindowLargerThanTheDesktopIsMadeToFitIt) {
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);
    ASSERT_TRUE(MoveWindow(window, -100, 40, desktop.w + 256, 200, FALSE));
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window->sdl, &x, &y);
    SDL_GetWindowSize(window->sdl, &w, &h);
    EXPECT_EQ(x, desktop.x);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(w, desktop.w);
    EXPECT_EQ(h, 200);
}

TEST(PictureArea, LetterboxesAtThePicturesOwnAspect) {
    struct Case {
        int width, height, areaWidth, areaHeight;
        SDL_Rect expected;
    };
    const Case cases[] = {
        {1280, 720, 1920, 1080, {0, 0, 1920, 1080}},
        {1024, 768, 1920, 1080, {240, 0, 1440, 1080}},
        {1000, 1000, 1920, 1080, {420, 0, 1080, 1080}},
        {1280, 720, 1024, 768, {0, 96, 1024, 576}},
        {160, 50, 320, 200, {0, 50, 320, 100}},
        {1366, 768, 1920, 1080, {0, 0, 1920, 1079}},
    };
    for (const Case& c : cases) {
        const SDL_Rect r = vorel::win32::letterbox(c.width, c.height, c.areaWidth, c.areaHeight);
        EXPECT_TRUE(r.x == c.expected.x && r.y == c.expected.y && r.w == c.expected.w && r.h == c.expected.h)
            << c.width << "x" << c.height << " in " << c.areaWidth << "x" << c.areaHeight << ": " << r.w << "x" << r.h
            << "+" << r.x << "+" << r.y;
    }
}

TEST_F(WindowMessages, CursorPutAtAClientPointArrivesAsAMoveThere) {
    // Away from the other suites' windows, so that the pointer lands in this one.
    ASSERT_TRUE(MoveWindow(window, 1200, 700, 320, 200, FALSE));
    pump();
    SetCapture(window);  // as in full screen, where the cursor is re-centred
    POINT centre{160, 100};
    ASSERT_TRUE(ClientToScreen(window, &centre));
    ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
    pump();
    const auto moves = messagesOf(WM_MOUSEMOVE);
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(GET_X_LPARAM(moves.back().lParam), 160);
    EXPECT_EQ(GET_Y_LPARAM(moves.back().lParam), 100);
    POINT cursor{};
    ASSERT_TRUE(GetCursorPos(&cursor));
    ASSERT_TRUE(ScreenToClient(window, &cursor));
    EXPECT_EQ(cursor.x, 160);
    EXPECT_EQ(cursor.y, 100);
    ReleaseCapture();
}

// A window manager may still show a full-screen window off the screens when
// the program puts the pointer on it: the pointer stays where it is rather
// than stopping at the screen's edge, and the moves until the window shows
// the point are not the player's.
TEST_F(WindowMessages, APointOffTheScreensLeavesThePointerWhereItIs) {
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);
    ASSERT_TRUE(MoveWindow(window, desktop.w - 100, desktop.h - 50, 320, 200, FALSE));
    drain();
    SetCapture(window);
    POINT centre{160, 100};
    ASSERT_TRUE(ClientToScreen(window, &centre));
    ASSERT_GE(centre.x, desktop.w);
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
    int nowX = 0, nowY = 0;
    SDL_GetGlobalMouseState(&nowX, &nowY);
    EXPECT_EQ(nowX, x);
    EXPECT_EQ(nowY, y);
    pushMotion(10, 20);
    pump();
    EXPECT_TRUE(messagesOf(WM_MOUSEMOVE).empty());
    ReleaseCapture();
}

// Pumps until SDL has the window's input focus as wanted; whether it came.
bool focusArrives(HWND window, bool wanted) {
    for (int i = 0; i < 200; ++i) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessageA(&message);
        if (((SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_INPUT_FOCUS) != 0) == wanted) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A window manager moves a full-screen window about as it minimises it: its
// moves count only while it has the focus.
TEST_F(WindowMessages, AFullScreenWindowWithoutTheFocusTakesNoMoves) {
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    ASSERT_EQ(SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP), 0);
    for (const bool focused : {false, true}) {
        SCOPED_TRACE(focused ? "with the focus" : "without the focus");
        if (focused) {
            SetFocus(window);
        } else {
            XSetInputFocus(x11.display, DefaultRootWindow(x11.display), RevertToNone, CurrentTime);
            XSync(x11.display, False);
        }
        ASSERT_TRUE(focusArrives(window, focused));
        drain();
        pushMotion(10, 20);
        pump();
        EXPECT_EQ(messagesOf(WM_MOUSEMOVE).size(), focused ? 1u : 0u);
    }
}

// A window manager may move a full-screen window after the program put the
// pointer on it (back to its windowed place first, say), and the pointer
// stays behind or goes elsewhere with it: it is put back on its point of the
// window, also when the window ends up where it was.
TEST_F(WindowMessages, ThePointerPutOnAFullScreenWindowIsPutBackAfterTheWindowMoves) {
    ASSERT_EQ(SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP), 0);
    SetFocus(window);
    ASSERT_TRUE(focusArrives(window, true));
    SetCapture(window);
    POINT point{160, 100};
    ASSERT_TRUE(ClientToScreen(window, &point));
    ASSERT_TRUE(SetCursorPos(point.x, point.y));
    pump();
    SDL_WarpMouseGlobal(point.x + 300, point.y + 200);
    pushWindowEvent(SDL_WINDOWEVENT_MOVED);
    pump();
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    EXPECT_EQ(x, point.x);
    EXPECT_EQ(y, point.y);
    ReleaseCapture();
}

TEST_F(WindowMessages, ShowCursorCountsLikeWindows) {
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST(KeyMapping, MapsScanCodesKeysAndCharacters) {
    ASSERT_TRUE(useX11Video());
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(MapVirtualKeyA(0x47, MAPVK_VSC_TO_VK), UINT{VK_HOME});  // number pad 7 without Num Lock
    EXPECT_EQ(MapVirtualKeyA(0x4C, MAPVK_VSC_TO_VK), UINT{VK_CLEAR});
    EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), UINT{'A'});
    EXPECT_EQ(MapVirtualKeyA(VK_RSHIFT, MAPVK_VK_TO_VSC), 0x36u);
    EXPECT_EQ(MapVirtualKeyA(VK_LSHIFT, MAPVK_VK_TO_VSC), 0x2Au);
    EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_CHAR), UINT{'A'});
    EXPECT_EQ(MapVirtualKeyA(VK_OEM_COMMA, MAPVK_VK_TO_CHAR), UINT{','});
    EXPECT_EQ(MapVirtualKeyA(VK_F5, MAPVK_VK_TO_CHAR), 0u);
    auto upper = [](unsigned char c) {
        return static_cast<unsigned char>(reinterpret_cast<ULONG_PTR>(CharUpperA(reinterpret_cast<LPSTR>(ULONG_PTR{c}))));
    };
    EXPECT_EQ(upper('a'), 'A');
    EXPECT_EQ(upper('5'), '5');
    EXPECT_EQ(upper(0xE9), 0xC9);  // é
    char text[] = "abc";
    EXPECT_STREQ(CharUpperA(text), "ABC");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(WindowSystem, ScreenSizeComesFromTheDesktop) {
    ASSERT_TRUE(useX11Video());
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
}

// A program busy for a while reads a switch away and back only once it is
// over: an activation message that the server's present state of the window
// contradicts is not delivered. Deactivated while it shows with the X input
// focus, and activated while it is hidden, the window gets neither.
TEST_F(WindowMessages, ActivationsThatTheWindowsStateOutdatesAreDropped) {
    const vorel::win32::X11Window x11 = vorel::win32::x11Window(window->sdl);
    ASSERT_NE(x11.display, nullptr);
    SetFocus(window);
    drain();
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    dispatchNext(2);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, UINT{WM_SIZE});

    ShowWindow(window, SW_HIDE);
    drain();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump();
    EXPECT_TRUE(messagesOf(WM_ACTIVATE).empty());
}

}  // namespace
