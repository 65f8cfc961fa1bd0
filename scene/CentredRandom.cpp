/*
 * Maps rand() to a centred float, and limits alpha to [0, 1].
 */
#include "scene/CentredRandom.h"

#include "core/RuntimeRandom.h"

namespace vorel {

float centredRandom()
{
    const int r = runtimeRand();
    // For example, r = 0 gives -32768/32767, just below -1.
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
