#pragma once
// A playing sound effect or piece of music as scripts hold it: they can ask it
// to stop and ask whether it has ended.

#include "core/RCBase.h"

namespace vorel {

class ISound : public RCBase {
public:
    ~ISound() override = default;

    // Asks the sound thread to stop and drop the sound at its next tick. Any thread.
    virtual void stop() = 0;
    // Whether the sound has ended. Any thread.
    virtual bool get_finished() = 0;
};

} // namespace vorel
