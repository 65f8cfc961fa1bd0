// Runs the test process on an X server of its own: a suite that moves the
// real pointer and waits for its moves would otherwise share the pointer, the
// focus and the screen with the suites running beside it. The server starts
// before any test opens a display and ends with the process.

#include "tests/game/XServer.h"

#include <cstdlib>

namespace {

// Reachable until the process ends, which also ends the server.
const XServer* const server = new XServer();
const bool displaySet = setenv("DISPLAY", server->name().c_str(), 1) == 0;

} // namespace
