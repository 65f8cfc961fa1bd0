#include "scene/CentredRandom.h"

#include <cstdlib>

namespace vorel {

float centredRandom()
{
    // rand() brought to 0..32767 whatever the runtime's RAND_MAX.
    const int r = std::rand() / (RAND_MAX / 32768 + 1);
    return static_cast<float>(2 * (r - 16384)) * (1.0f / 32767.0f);
}

float clampAlpha(float alpha)
{
    if (!(alpha < 1.0f))
        alpha = 1.0f;
    if (!(alpha > 0.0f))
        alpha = 0.0f;
    return alpha;
}

} // namespace vorel
