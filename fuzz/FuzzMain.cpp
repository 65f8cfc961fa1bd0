// The libFuzzer entry of one target, chosen at build time by VOREL_FUZZ_TARGET.

#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const vorel::fuzz::Target* target = vorel::fuzz::findTarget(VOREL_FUZZ_TARGET);
    target->run({data, size});
    return 0;
}
