// Every input on which a fuzz target once failed, stored in
// tests/fuzz/inputs/TARGET/, replayed through the target's body: run under
// the sanitizers, a finding that comes back stops the test.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fuzz/FuzzTargets.h"
#include "tests/data/DataTestSupport.h"
#include "tests/platform/VideoDriver.h"

namespace vorel::fuzz {
namespace {

std::vector<std::filesystem::path> storedInputs(const std::string& target) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = std::filesystem::path(VOREL_FUZZ_INPUTS) / target;
    if (std::filesystem::is_directory(folder)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}

namespace {

class FuzzReplay : public testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, StoredInputsRunThrough) {
    const Target& target = GetParam();
    if (target.needsWindow) {
        ASSERT_TRUE(useX11Video());
    }
    target.run({});
    for (const std::filesystem::path& file : storedInputs(target.name)) {
        SCOPED_TRACE(file.string());
        const std::string bytes = test::readBytes(file.string());
        target.run({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, testing::ValuesIn(targets()),
                         [](const testing::TestParamInfo<Target>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vorel::fuzz
