#pragma once
// Runs the game executable from a folder of its own, beside the archive under
// test, with a private home and data folder on an X server of its own, and
// waits for it within generous bounds.

#include "data/State.h"
#include "tests/data/DataTestSupport.h"
#include "tests/game/XServer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>
#include <thread>

class GameProcess {
public:
    // A fresh folder holding, in its sub-folder gameFolder, a copy of the game
    // and, unless archive is empty, a copy of archive as data.vor; its X
    // server's screen has the given size.
    GameProcess(const std::string& archive, const std::filesystem::path& gameFolder, int screenWidth = 1920,
                int screenHeight = 1080);
    explicit GameProcess(const std::string& archive, int screenWidth = 1920, int screenHeight = 1080)
        : GameProcess(archive, "game", screenWidth, screenHeight)
    {
    }
    // Kills the game when it still runs and removes the folder.
    ~GameProcess();

    void setEnvironment(const std::string& name, const std::string& value);
    // The game starts without that variable.
    void removeEnvironment(const std::string& name);
    // Sends the game's stderr to a file that errors() reads; before start().
    void captureErrors();
    // Writes the settings file the game reads at start.
    void writeSettings(const vorel::State& settings) const;
    // The game's address space is limited to that many bytes (RLIMIT_AS).
    void setAddressSpaceLimit(std::uint64_t bytes) { addressSpaceLimit = bytes; }
    // Starts the game; again once it has ended.
    void start();
    // The exit code; 128 + the signal when a signal ended it; -1 when it was
    // still running after the bound (the destructor kills it).
    int wait(int seconds = 240);

    pid_t id() const { return pid; }
    // The save folder under XDG_DATA_HOME.
    std::filesystem::path saveFolder() const;
    // log.txt; empty when there is none.
    std::string log() const;
    // What the game wrote to stderr, when captured.
    std::string errors() const;

    // Stopped after the game (members end in reverse order).
    XServer server;
    const vorel::test::TemporaryFolder folder;

private:
    bool ended(int& status);

    const std::filesystem::path gameFolder;
    std::map<std::string, std::string> environment;
    std::set<std::string> removed;
    bool capturingErrors = false;
    std::uint64_t addressSpaceLimit = 0;
    pid_t pid = -1;
    int exitStatus = -1;
};

// How crowded the machine the games run on is now: runnable threads per
// processor, at least 1.
inline double runnableThreadsPerProcessor()
{
    std::ifstream loadavg("/proc/loadavg");
    double minute = 0, five = 0, fifteen = 0;
    unsigned running = 0;
    loadavg >> minute >> five >> fifteen >> running;
    return std::max(1.0, static_cast<double>(running) / std::max(1u, std::thread::hardware_concurrency()));
}
