#include "tests/game/Spawn.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<char*> pointers(const std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (const std::string& s : strings)
        result.push_back(const_cast<char*>(s.c_str()));
    result.push_back(nullptr);
    return result;
}

} // namespace

pid_t spawnTiedToTest(const std::vector<std::string>& arguments, const ChildOptions& options)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!options.environment.count(name) && !options.removed.count(name))
            environment.push_back(text);
    }
    for (const auto& [name, value] : options.environment)
        environment.push_back(name + "=" + value);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe to start " + arguments.at(0));
    const rlimit limit{options.addressSpaceLimit, options.addressSpaceLimit};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        close(report[0]);
        bool ready = prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent;
        if (ready && options.errorDescriptor >= 0)
            ready = dup2(options.errorDescriptor, 2) == 2;
        if (ready && !options.errorFile.empty()) {
            const int fd = open(options.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ready = fd >= 0 && dup2(fd, 2) == 2;
            if (fd > 2)
                close(fd);
        }
        if (ready && options.addressSpaceLimit != 0)
            ready = setrlimit(RLIMIT_AS, &limit) == 0;
        if (ready)
            execvpe(argv[0], argv.data(), envp.data());
        const int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    close(report[1]);
    if (pid < 0) {
        close(report[0]);
        throw std::runtime_error("could not fork for " + arguments.at(0));
    }
    // The pipe closes at exec; an errno arrives when the child could not get there.
    int error = 0;
    ssize_t got;
    while ((got = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    const bool failed = got == sizeof error;
    close(report[0]);
    if (failed) {
        waitpid(pid, nullptr, 0);
        throw std::runtime_error("could not start " + arguments.at(0));
    }
    return pid;
}
