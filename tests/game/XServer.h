#pragma once
// A private Xvfb server for one test, so that no other test's window covers
// the one being captured. Its stderr reaches the test's without the lines of
// its search for a free display.

#include <string>
#include <sys/types.h>
#include <thread>

class XServer {
public:
    // Starts Xvfb with one screen of that size on a free display; throws when
    // it does not come up.
    explicit XServer(int width = 1920, int height = 1080);
    // Stops the server, unless stop() did.
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", for DISPLAY.
    const std::string& name() const { return display; }

    // Stops the server now, as a crash of it would end its clients' connections.
    void stop();

private:
    pid_t pid = -1;
    std::string display;
    // Passes Xvfb's stderr on while it runs.
    std::thread errorForwarder;
};
