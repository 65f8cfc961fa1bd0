#include "tests/game/XServer.h"

#include "tests/game/Spawn.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

XServer::XServer(int width, int height)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("no pipe for Xvfb");
    // Xvfb writes the display number it took to the descriptor, once ready.
    try {
        pid = spawnTiedToTest(
            {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"});
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    close(fds[1]);
    char number[32] = {};
    ssize_t got = 0;
    for (ssize_t n; got < static_cast<ssize_t>(sizeof number) - 1 && (n = read(fds[0], number + got, 1)) > 0;) {
        if (number[got] == '\n')
            break;
        got += n;
    }
    close(fds[0]);
    number[got] = '\0';
    if (got == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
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
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}
