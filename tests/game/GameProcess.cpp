/*
 * Prepares a private copy of the game, with a home folder, X display and null audio driver in its
 * environment, then starts it as a child and reaps it without blocking. The environment, removed
 * variables, error capture and address space limit are copied into the child's options only when
 * start() runs, so they must be set before it. ended() keeps the exit status once reaped, which
 * wait() and the destructor both rely on.
 */
#include "tests/game/GameProcess.h"

#include "data/StateFile.h"
#include "tests/game/Spawn.h"

#include <chrono>
#include <signal.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

} // namespace

GameProcess::GameProcess(const std::string& archive, const fs::path& gameFolder, int screenWidth, int screenHeight)
    : server(screenWidth, screenHeight), gameFolder(folder.path / gameFolder)
{
    fs::create_directories(this->gameFolder);
    fs::copy_file(GAME_EXECUTABLE, this->gameFolder / "vorel");
    if (!archive.empty())
        fs::copy_file(archive, this->gameFolder / "data.vor");
    environment["HOME"] = (folder.path / "home").string();
    environment["XDG_DATA_HOME"] = (folder.path / "home" / "data").string();
    environment["DISPLAY"] = server.name();
    environment["SDL_VIDEODRIVER"] = "x11";
    environment["ALSOFT_DRIVERS"] = "null";
}

GameProcess::~GameProcess()
{
    // exitStatus stays -1 after wait() times out, so a game still running is killed and reaped
    // here.
    if (pid > 0 && exitStatus < 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void GameProcess::setEnvironment(const std::string& name, const std::string& value)
{
    environment[name] = value;
}

void GameProcess::removeEnvironment(const std::string& name)
{
    environment.erase(name);
    removed.insert(name);
}

void GameProcess::captureErrors()
{
    capturingErrors = true;
}

void GameProcess::writeSettings(const vorel::State& settings) const
{
    fs::create_directories(saveFolder());
    vorel::test::writeBytes((saveFolder() / "settings.cfg").string(), *vorel::encodeStateFile(settings));
}

void GameProcess::start()
{
    ChildOptions options;
    options.environment = environment;
    options.removed = removed;
    if (capturingErrors)
        options.errorFile = (folder.path / "stderr.txt").string();
    options.addressSpaceLimit = addressSpaceLimit;
    // Clears the previous run's status so that ended() waits for the new child.
    exitStatus = -1;
    pid = spawnTiedToTest({(gameFolder / "vorel").string()}, options);
}

bool GameProcess::ended(int& status)
{
    if (exitStatus >= 0) {
        status = exitStatus;
        return true;
    }
    int raw;
    // waitpid gives 0 while the child runs and -1 on failure; both count as not ended.
    if (waitpid(pid, &raw, WNOHANG) != pid)
        return false;
    // A kill by SIGKILL (9) gives 137.
    exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    status = exitStatus;
    return true;
}

int GameProcess::wait(int seconds)
{
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    int status;
    while (!ended(status)) {
        if (Clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status;
}

fs::path GameProcess::saveFolder() const
{
    // at() throws when XDG_DATA_HOME was removed with removeEnvironment().
    return fs::path(environment.at("XDG_DATA_HOME")) / "Quillmoor" / "Morvanquilette1";
}

std::string GameProcess::log() const
{
    return vorel::test::readBytes((saveFolder() / "log.txt").string());
}

std::string GameProcess::errors() const
{
    return vorel::test::readBytes((folder.path / "stderr.txt").string());
}
