#pragma once
// Starts a helper program of an end-to-end test (the game, an X server) as a
// child that the kernel kills when the test process ends, however it ends, so
// that no test leaves one running.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

struct ChildOptions {
    // Set in the child's environment, which is otherwise this process's.
    std::map<std::string, std::string> environment;
    // Left out of it.
    std::set<std::string> removed;
    // Where the child's stderr goes; empty: this process's.
    std::string errorFile;
    // Or the descriptor it goes to, when not -1.
    int errorDescriptor = -1;
    // The child's address space limit in bytes (RLIMIT_AS); 0 for none.
    std::uint64_t addressSpaceLimit = 0;
};

// Runs arguments[0], looked up on PATH when it holds no slash; the child
// inherits the open descriptors. Throws when the program cannot start.
pid_t spawnTiedToTest(const std::vector<std::string>& arguments, const ChildOptions& options = {});
