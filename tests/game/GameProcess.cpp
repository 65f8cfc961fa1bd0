#include "tests/game/GameProcess.h"

#include <chrono>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

} // namespace

GameProcess::GameProcess(const std::string& archive)
{
    fs::create_directories(folder.path / "game");
    fs::copy_file(GAME_EXECUTABLE, folder.path / "game" / "vorel");
    if (!archive.empty())
        fs::copy_file(archive, folder.path / "game" / "data.vor");
    environment["HOME"] = (folder.path / "home").string();
    environment["XDG_DATA_HOME"] = (folder.path / "home" / "data").string();
    environment["DISPLAY"] = server.name();
    environment["SDL_VIDEODRIVER"] = "x11";
    environment["ALSOFT_DRIVERS"] = "null";
}

GameProcess::~GameProcess()
{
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

void GameProcess::start()
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!environment.count(name) && !removed.count(name))
            entries.push_back(text);
    }
    for (const auto& [name, value] : environment)
        entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& entry : entries)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = (folder.path / "game" / "vorel").string();
    char* argv[] = {program.data(), nullptr};
    const std::string errorFile = (folder.path / "stderr.txt").string();
    const rlimit limit{addressSpaceLimit, addressSpaceLimit};
    pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and execve.
        const int errors = capturingErrors ? open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : 2;
        if (errors >= 0 && dup2(errors, 2) >= 0 && (addressSpaceLimit == 0 || setrlimit(RLIMIT_AS, &limit) == 0))
            execve(program.c_str(), argv, envp.data());
        _exit(127);
    }
    if (pid < 0)
        throw std::runtime_error("could not start " + program);
}

bool GameProcess::ended(int& status)
{
    if (exitStatus >= 0) {
        status = exitStatus;
        return true;
    }
    int raw;
    if (waitpid(pid, &raw, WNOHANG) != pid)
        return false;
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
    return folder.path / "home" / "data" / "Quillmoor" / "Morvanquilette1";
}

std::string GameProcess::log() const
{
    return vorel::test::readBytes((saveFolder() / "log.txt").string());
}

std::string GameProcess::errors() const
{
    return vorel::test::readBytes((folder.path / "stderr.txt").string());
}
