#pragma once
// The runtime's rand() brought to 0..32767 whatever its RAND_MAX. The program
// never seeds it, so every run draws the same sequence.

#include <cstdlib>

namespace vorel {

inline int runtimeRand()
{
    return std::rand() / (RAND_MAX / 32768 + 1);
}

} // namespace vorel
