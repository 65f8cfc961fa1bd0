#pragma once
// What the end-to-end tests share: the window's title, the archives under
// test, reading saved states and waiting for a condition.

#include "data/State.h"
#include "data/StateFile.h"
#include "tests/data/DataTestSupport.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace game_test {

inline const std::string title = "Morvanquilette: Chapter One";

// The archive of a scenario (tests/game/scenarios/NAME over the sample's assets).
inline std::string archive(const std::string& scenario)
{
    return std::string(GAME_ARCHIVES) + "/" + scenario + ".vor";
}

inline vorel::State readState(const std::filesystem::path& path)
{
    return vorel::decodeStateFile(vorel::test::readBytes(path.string()));
}

// Whether condition holds within the bound, tried every 50 ms.
inline bool eventually(const std::function<bool()>& condition, int seconds = 240)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

} // namespace game_test
