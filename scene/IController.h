#pragma once
// A small time-driven object attached to one scene element that changes a
// property of it every frame until it reports that it has finished.

#include "core/RCBase.h"

namespace vorel {

enum class ControllerType : int {
    ScaleTo = 0,
    MoveTo = 1,
    FadeTo = 2,
    FollowPath = 3,
    AlphaNoise = 4,
    AlphaOscillate = 5,
};

class IController : public RCBase {
public:
    ~IController() override = default;
    // Advances by dt seconds; true when finished and to be removed.
    virtual bool update(float dt) = 0;
    virtual ControllerType getType() = 0;
};

} // namespace vorel
