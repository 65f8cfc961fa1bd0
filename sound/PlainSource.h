#pragma once
// Creates an OpenAL source that plays its sound as recorded: at the listener,
// still, without distance attenuation. 0 when OpenAL has no source left.

#include <al.h>

namespace vorel {

ALuint createPlainSource();

} // namespace vorel
