/*
 * Generates one source and fixes it at the listener's origin, listener-relative, still and with
 * zero rolloff, so nothing spatial alters the recorded sound.
 */
#include "sound/PlainSource.h"

namespace vorel {

ALuint createPlainSource()
{
    ALuint source = 0;
    alGenSources(1, &source);
    if (!source)
        return 0;
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSource3f(source, AL_DIRECTION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    return source;
}

} // namespace vorel
