#pragma once
// A window manager on a test's private X server, for the cases that need one:
// a full screen that is granted, focus moving between clients. Also plays a
// second X client: a window of its own that takes the focus, and activation
// requests as a task bar sends them.

#include "tests/data/DataTestSupport.h"

#include <string>
#include <sys/types.h>

struct _XDisplay;

class WindowManager {
public:
    // Starts program ("openbox", "metacity", "icewm" or "fluxbox") on the
    // display, with a home folder of its own and its stderr in a file there,
    // and waits until it manages the screen; throws when it does not.
    explicit WindowManager(const std::string& display, const std::string& program = "openbox");
    // Stops it.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Maps a window of this client and asks the manager to activate it.
    void openOtherWindow();
    // Activates that window as alt-tab does, opening it the first time.
    void activateOtherWindow();
    // Asks the manager to activate (restore, raise and focus) the window.
    void activate(unsigned long window);
    // Asks the manager to minimise the window, as a task bar does.
    void minimise(unsigned long window);
    // The window that has the input focus, or 0.
    unsigned long focused();
    // Whether the manager shows the window as an icon (minimised).
    bool minimised(unsigned long window);
    // Stops the manager's process, so that it answers nothing, and lets it go on.
    void pause();
    void resume();

private:
    const vorel::test::TemporaryFolder home;
    pid_t pid = -1;
    _XDisplay* connection = nullptr;
    unsigned long other = 0;
};
