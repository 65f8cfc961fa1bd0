#pragma once
// Random start values of the flickering controllers, from the runtime's
// unseeded rand(), so every run flickers the same way.

namespace vorel {

// (2 * (r - 16384)) / 32767 with r = rand() in 0..32767: about -1 to 1.
float centredRandom();

// A flickering alpha limited to [0, 1]; NaN becomes 1.
float clampAlpha(float alpha);

} // namespace vorel
