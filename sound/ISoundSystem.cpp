/*
 * Defines the engine-wide sound system pointer, null until start-up assigns it.
 */
#include "sound/ISoundSystem.h"

vorel::ISoundSystem* soundSystem = nullptr;
