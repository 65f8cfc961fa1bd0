/*
 * Tests the renderer's window and input handling under SDL's x11 driver. Window messages go
 * straight to DesktopDX9Renderer::windowProc, while SDL events are pushed and then delivered by
 * one update() frame to the core's recording listener. The tests cover window placement, the mouse
 * mapping in windowed (letterboxed) and full-screen (relative, clamped) modes, button capture, key
 * translation, closing, deferred resets, activation and cursor visibility. The expected sizes
 * assume a 1920x1080 display.
 */
#include "tests/render/RendererFixture.h"

#include "platform/win32/SdlWindow.h"

namespace vorel::test {
namespace {

using Events = std::vector<std::string>;

class WindowInput : public RendererFixture {
protected:
    // Calls the window procedure directly, the way the system would, and returns its answer.
    LRESULT send(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return DesktopDX9Renderer::windowProc(r->window, message, wParam, lParam);
    }

    // MAKELPARAM puts x in the low 16 bits and y in the high 16 bits, the layout WM_MOUSEMOVE
    // uses.
    void moveTo(int x, int y) { send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

    Uint32 windowId() const { return SDL_GetWindowID(r->window->sdl); }

    // The queued event waits for the next frame() to be handled.
    void pushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId();
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
    }

    void pushButton(Uint32 type, Uint8 button, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = windowId();
        event.button.button = button;
        // The state field must agree with the event type, pressed for a down event and released
        // for an up event.
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    }

    void pushKey(Uint32 type, SDL_Scancode code)
    {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = windowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = code;
        // The key code comes from the current layout, as SDL fills it for real key events.
        event.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&event);
    }

    // Full-screen windows of other tests on the shared display put the
    // pointer in the middle of the screen; away from it this window gets
    // only the events a test pushes.
    void moveAwayFromTheMiddle()
    {
        // The frame() that follows applies the move and throws away any events it caused.
        MoveWindow(r->window, 1000, 700, 1280, 720, FALSE);
        frame();
    }

    // One frame of the renderer: draw, pump, dispatch the mouse move.
    Events frame()
    {
        // Cleared first so that only events from this frame are returned.
        listener.events.clear();
        r->update(0.0f);
        return listener.events;
    }
};

// The outer size is centred on 1920x1080. An outer size of 1300x760, for example, would log the
// position 1920/2 - 650 = 310 and 1080/2 - 380 = 160.
TEST_F(WindowInput, TheWindowIsCentredWithA1280x720ClientArea)
{
    start();
    int outerWidth = 0;
    int outerHeight = 0;
    DesktopDX9Renderer::windowSizeForClient(1280, 720, outerWidth, outerHeight);
    EXPECT_GE(outerWidth, 1280);
    EXPECT_GE(outerHeight, 720);
    const int x = 1920 / 2 - outerWidth / 2;
    const int y = 1080 / 2 - outerHeight / 2;
    EXPECT_EQ(log.count("Created window " + std::to_string(outerWidth) + "x" + std::to_string(outerHeight) + "+"
                  + std::to_string(x) + "+" + std::to_string(y) + "."),
        1);
    EXPECT_EQ(r->desktopWidth, 1920);
    EXPECT_EQ(r->settingsWidth, 1920); // absent settings: the desktop size
    EXPECT_EQ(r->settingsHeight, 1080);
    EXPECT_FALSE(r->isFullscreen());
    EXPECT_FALSE(r->captured);
    EXPECT_FALSE(r->isCursorVisible());
}

// Without a window manager the window keeps its client area, and the back
// buffer and the mouse's centre follow it.
TEST_F(WindowInput, AFullScreenThatIsNotGrantedTakesTheWindowsSizeWithTheMouseCapturedInTheMiddle)
{
    // start(false) asks for full screen.
    start(false);
    // The full-screen device takes the window's 1280x720 client size.
    EXPECT_EQ(log.count("Created D3D device 1280x720 Format: 22 Buffer count: 3 Fullscreen with shaders"), 1);
    EXPECT_EQ(windowState.viewport, (Viewport{0, 0, 1280, 720}));
    EXPECT_TRUE(r->captured);
    EXPECT_EQ(vorel::win32::capturingWindow(), r->window);
    // The mouse starts in the middle of the 1280x720 virtual area.
    EXPECT_EQ(r->getMouseX(), 640);
    EXPECT_EQ(r->getMouseY(), 360);
    EXPECT_EQ(windowState.mouse.lastRawX, 640);
    EXPECT_EQ(windowState.mouse.lastRawY, 360);
}

// Three moves in one frame produce one event with the last position, and a repeat of that position
// produces none.
TEST_F(WindowInput, ManyMovesInAFrameGiveOneMoveWithTheLastPosition)
{
    start();
    moveAwayFromTheMiddle();
    pushMotion(10, 20);
    pushMotion(30, 40);
    pushMotion(50, 60);
    EXPECT_EQ(frame(), (Events{"move 50 60"}));
    EXPECT_EQ(r->getMouseX(), 50);
    pushMotion(50, 60);
    EXPECT_EQ(frame(), Events{});
    // Buttons carry the position of the last move, not their own.
    pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 70, 80);
    pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 70, 80);
    // While captured the window also sees the pointer that other tests move.
    const Events events = frame();
    ASSERT_GE(events.size(), 2u);
    // Only the first two events are checked; the left button arrives as button 0 and the right as
    // button 1.
    EXPECT_EQ(Events(events.begin(), events.begin() + 2), (Events{"down 50 60 0", "up 50 60 1"}));
}

// A viewport, a raw window position, and the virtual position that position must map to.
struct Mapping {
    Viewport viewport;
    int rawX, rawY;
    int x, y;
};

TEST_F(WindowInput, WindowedMovesMapThroughTheLetterboxUnclamped)
{
    start();
    // The mapping is virtual = (raw - viewport offset) * 1280 / viewport width, rounded to
    // nearest. For the 1024x576 viewport at y 96, raw y 0 gives -96 * 1.25 = -120, which is left
    // unclamped, and raw x 1023 gives 1278.75, which rounds to 1279.
    const Mapping cases[] = {
        {{0, 0, 1280, 720}, 100, 50, 100, 50},
        {{0, 0, 1920, 1080}, 960, 540, 640, 360},
        {{0, 96, 1024, 576}, 0, 0, 0, -120},
        {{0, 96, 1024, 576}, 1023, 671, 1279, 719},
    };
    for (const Mapping& c : cases) {
        windowState.viewport = c.viewport;
        // The last raw position is set far away so that every case counts as a move.
        windowState.mouse.lastRawX = windowState.mouse.lastRawY = -1000;
        moveTo(c.rawX, c.rawY);
        EXPECT_EQ(r->getMouseX(), c.x) << c.rawX << "," << c.rawY;
        EXPECT_EQ(r->getMouseY(), c.y) << c.rawX << "," << c.rawY;
        EXPECT_TRUE(windowState.mouse.moved);
    }
    windowState.mouse.moved = false;
    moveTo(1023, 671); // the same raw position again: nothing
    EXPECT_FALSE(windowState.mouse.moved);
}

// In full screen, each raw move adds its change from the last raw position, scaled by 1280 over
// the viewport width. For example, 990 - 960 = 30 raw pixels become 30 * 1280 / 1920 = 20. The
// result is then clamped, so 4000, -4000 ends at 1280, 0.
TEST_F(WindowInput, FullScreenMovesAreRelativeAndClamped)
{
    start(false);
    frame(); // the pointer's position when the window appeared
    windowState.viewport = {0, 0, 1920, 1080};
    windowState.mouse = {640.0f, 360.0f, 640, 360, 960, 540, false};
    moveTo(990, 540);
    EXPECT_EQ(r->getMouseX(), 660); // +30 raw pixels are 20 virtual units
    EXPECT_EQ(r->getMouseY(), 360);
    moveTo(4000, -4000);
    EXPECT_EQ(windowState.mouse.x, 1280.0f);
    EXPECT_EQ(windowState.mouse.y, 0.0f);
    EXPECT_EQ(r->getMouseX(), 1280);
}

// Right-button presses capture the mouse in windowed mode and releases free it. The middle button
// gives 2, and XBUTTON1 and XBUTTON2 give 3 and 4 and answer 1. An X button value of 3 answers 1
// but sends nothing, and the wheel sends nothing.
TEST_F(WindowInput, ButtonsCaptureTheMouseAndExtraButtonsAnswerOne)
{
    start();
    moveTo(5, 6);
    listener.events.clear();
    EXPECT_EQ(send(WM_RBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(vorel::win32::capturingWindow(), r->window);
    EXPECT_EQ(send(WM_RBUTTONUP, 0, 0), 0);
    EXPECT_EQ(vorel::win32::capturingWindow(), nullptr);
    EXPECT_EQ(send(WM_MBUTTONDOWN, 0, 0), 0);
    EXPECT_EQ(send(WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), 0), 1);
    EXPECT_EQ(send(WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 0), 1);
    EXPECT_EQ(send(WM_XBUTTONDOWN, MAKEWPARAM(0, 3), 0), 1);
    EXPECT_EQ(send(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0), 0);
    EXPECT_EQ(listener.events, (Events{"down 5 6 1", "up 5 6 1", "down 5 6 2", "down 5 6 3", "up 5 6 4"}));
}

// In full screen the window still holds the mouse capture after the button is released.
TEST_F(WindowInput, InFullScreenAReleaseKeepsTheCapture)
{
    start(false);
    send(WM_LBUTTONDOWN, 0, 0);
    send(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(vorel::win32::capturingWindow(), r->window);
}

// Print Screen has no key code, yet it still reaches the listeners, as key -1.
TEST_F(WindowInput, KeysReachTheListenersAlsoWithoutACode)
{
    start();
    moveAwayFromTheMiddle();
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_A);
    pushKey(SDL_KEYUP, SDL_SCANCODE_A);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_PRINTSCREEN);
    pushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(frame(), (Events{"keyDown 65", "keyUp 65", "keyDown -1", "keyDown 318"}));
}

TEST_F(WindowInput, AltGrGivesRightAltOnlyAndDropsItsLeftControl)
{
    start();
    moveAwayFromTheMiddle();
    // Windows sends a left Control with the same time before AltGr's right Alt.
    SDL_Event events[3]{};
    const SDL_Scancode codes[3] = {SDL_SCANCODE_LCTRL, SDL_SCANCODE_RALT, SDL_SCANCODE_LCTRL};
    for (int i = 0; i < 3; ++i) {
        events[i].type = SDL_KEYDOWN;
        events[i].key.windowID = windowId();
        events[i].key.state = SDL_PRESSED;
        events[i].key.keysym.scancode = codes[i];
        events[i].key.keysym.sym = SDL_GetKeyFromScancode(codes[i]);
        events[i].key.timestamp = i < 2 ? 5000 : 6000; // kept by SDL_PeepEvents
    }
    // SDL_ADDEVENT queues all three events in order, with the timestamps set above.
    ASSERT_EQ(SDL_PeepEvents(events, 3, SDL_ADDEVENT, 0, 0), 3);
    // The left Control that shares timestamp 5000 with the right Alt arrives only as key -1, while
    // the later one at 6000 keeps its code.
    EXPECT_EQ(frame(), (Events{"keyDown -1", "keyDown 292", "keyDown 289"}));
}

// WM_CLOSE stops the core's loop, but the window still exists. After that, a button press reaches
// no listener.
TEST_F(WindowInput, ClosingStopsTheLoopAndAStoppedCoreGetsNoInput)
{
    start();
    EXPECT_EQ(send(WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(engineCore.running);
    EXPECT_NE(vorel::win32::findWindow(r->window), nullptr);
    send(WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(listener.events.empty());
}

// WM_SIZE and setFullscreen only set resetFlag, and the back buffer is still 1280 wide right after
// them.
TEST_F(WindowInput, SizeAndFullScreenChangesWaitForTheNextFrame)
{
    start();
    EXPECT_FALSE(r->resetFlag);
    send(WM_SIZE, 0, 0);
    EXPECT_TRUE(r->resetFlag);
    r->resetFlag = false;
    r->setFullscreen(true);
    EXPECT_TRUE(r->isFullscreen());
    EXPECT_TRUE(r->resetFlag);
    EXPECT_EQ(windowState.backBufferWidth, 1280);
}

// In windowed mode, losing focus minimises only when the high word of wParam is nonzero; in full
// screen, losing focus alone minimises.
TEST_F(WindowInput, ActivationMinimisesAndRestores)
{
    start();
    send(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0); // windowed: losing focus alone does nothing
    EXPECT_FALSE(windowState.minimised);
    send(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0);
    EXPECT_TRUE(windowState.minimised);
    send(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    EXPECT_FALSE(windowState.minimised);
    // The field is set directly, so no reset is requested.
    r->fullscreen = true;
    send(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0);
    EXPECT_TRUE(windowState.minimised);
    send(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0);
    EXPECT_FALSE(windowState.minimised);
}

TEST_F(WindowInput, TheCursorIsShownOnlyOnChange)
{
    start();
    // ShowCursor returns the new display count, so calling it with TRUE and then FALSE reads the
    // count without changing it.
    const int before = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    r->setCursorVisible(true);
    r->setCursorVisible(true);
    EXPECT_TRUE(r->isCursorVisible());
    const int after = ShowCursor(TRUE) - 1;
    ShowCursor(FALSE);
    // Two calls with true raise the count by only one.
    EXPECT_EQ(after, before + 1);
}

struct KeyCase {
    WPARAM virtualKey;
    UINT scanCode;
    bool extended;
    int expected;
};

TEST(KeyTranslation, VirtualKeysBecomeKeyCodes)
{
    ASSERT_TRUE(useX11Video());
    vorel::win32::ensureVideo(); // characters come from the keyboard layout
    // The extended flag tells the paired keys apart: Enter from keypad Enter, Home from keypad 7
    // with Num Lock off, and Delete from the keypad decimal. The scan code tells left Shift from
    // right Shift.
    const KeyCase cases[] = {
        {'A', 0x1E, false, 65},
        {VK_OEM_COMMA, 0x33, false, ','},
        {VK_SPACE, 0x39, false, 32},
        {VK_SNAPSHOT, 0x37, true, -1},
        {VK_SHIFT, 0x2A, false, KeyCode::LeftShift},
        {VK_SHIFT, 0x36, false, KeyCode::RightShift},
        {VK_RETURN, 0x1C, false, KeyCode::Enter},
        {VK_RETURN, 0x1C, true, KeyCode::KeypadEnter},
        {VK_HOME, 0x47, false, KeyCode::Keypad0 + 7}, // number pad with Num Lock off
        {VK_HOME, 0x47, true, KeyCode::Home},
        {VK_NUMPAD7, 0x47, false, KeyCode::Keypad0 + 7},
        {VK_DELETE, 0x53, false, KeyCode::KeypadDecimal},
        {VK_DELETE, 0x53, true, KeyCode::Delete},
        {VK_DIVIDE, 0x35, true, KeyCode::KeypadDivide},
        {VK_CONTROL, 0x1D, true, KeyCode::RightControl},
        {VK_MENU, 0x38, false, KeyCode::LeftAlt},
        {VK_MENU, 0x38, true, KeyCode::RightAlt},
        {VK_ESCAPE, 0x01, false, KeyCode::Escape},
        {VK_F1, 0x3B, false, KeyCode::F1},
        {VK_F24, 0x76, false, KeyCode::F1 + 23},
        {VK_LWIN, 0x5B, true, KeyCode::LeftWindows},
        {VK_APPS, 0x5D, true, KeyCode::Menu},
        {VK_UP, 0x48, true, KeyCode::Up},
        {VK_NUMLOCK, 0x45, true, KeyCode::NumLock},
    };
    for (const KeyCase& c : cases) {
        // Built as WM_KEYDOWN's lParam: a repeat count of 1 in the low 16 bits, the scan code in
        // bits 16 to 23, and the extended flag in bit 24.
        const LPARAM flags = LPARAM(1) | LPARAM(c.scanCode) << 16 | LPARAM(c.extended) << 24;
        EXPECT_EQ(DesktopDX9Renderer::translateKey(c.virtualKey, flags), c.expected)
            << "virtual key " << c.virtualKey << " scan code " << c.scanCode;
    }
}

} // namespace
} // namespace vorel::test
