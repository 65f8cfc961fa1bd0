/*
 * Runs Xvfb on a display it picks itself: the display's number comes back through a pipe Xvfb
 * writes once ready, and a thread copies Xvfb's stderr through a second pipe. The constructor
 * spawns Xvfb, starts that thread and then reads the number. stop() sends SIGTERM, reaps Xvfb and
 * joins the thread.
 */
#include "tests/game/XServer.h"

#include "tests/game/Spawn.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Copies Xvfb's stderr to this process's, line by line, until Xvfb ends,
// leaving out the lines it writes for each display in use that it passes
// on its way to a free one.
void forwardErrors(int from)
{
    // Keeps a partial line until its newline arrives, so a line split across reads is matched
    // whole.
    std::string pending;
    char buffer[4096];
    for (ssize_t got; (got = read(from, buffer, sizeof buffer)) != 0;) {
        if (got < 0)
            continue;
        pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string_view line(pending.data(), end);
            if (line != "_XSERVTransSocketUNIXCreateListener: ...SocketCreateListener() failed" &&
                line != "_XSERVTransMakeAllCOTSServerListeners: server already running")
                (void)!write(2, pending.data(), end + 1);
        }
    }
    (void)!write(2, pending.data(), pending.size());
    close(from);
}

} // namespace

XServer::XServer(int width, int height)
{
    int fds[2];
    int errors[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("no pipe for Xvfb");
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(fds[0]);
        close(fds[1]);
        throw std::runtime_error("no pipe for Xvfb's errors");
    }
    // Xvfb writes the display number it took to the descriptor, once ready.
    try {
        ChildOptions options;
        options.errorDescriptor = errors[1];
        pid = spawnTiedToTest({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                              options);
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        close(errors[0]);
        close(errors[1]);
        throw;
    }
    // Without closing the parent's write ends, reads would never see end of file once Xvfb exits.
    close(fds[1]);
    close(errors[1]);
    errorForwarder = std::thread(forwardErrors, errors[0]);
    char number[32] = {};
    ssize_t got = 0;
    // Reads up to a newline, end of file or 31 bytes; the newline is not counted, so for "1\n" got
    // stops at 1 and display becomes ":1".
    for (ssize_t n; got < static_cast<ssize_t>(sizeof number) - 1 && (n = read(fds[0], number + got, 1)) > 0;) {
        if (number[got] == '\n')
            break;
        got += n;
    }
    close(fds[0]);
    number[got] = '\0';
    // stop() must join the thread here, since the destructor does not run after the throw.
    if (got == 0) {
        stop();
        throw std::runtime_error("Xvfb did not start");
    }
    display = std::string(":") + number;
}

XServer::~XServer()
{
    stop();
}

void XServer::stop()
{
    // A second call, as from the destructor, finds pid -1 and does nothing.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
    errorForwarder.join();
}
