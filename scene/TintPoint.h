#pragma once
// A named point of the room carrying a set of colour parameters and a
// strength; the scene blends its tint points by inverse distance to colour a
// sprite by its position.

#include "core/RCBase.h"
#include "scene/ColourParameters.h"

#include <string>

namespace vorel {

class TintPoint : public RCBase {
public:
    explicit TintPoint(const std::string& name) : name(name) {}
    ~TintPoint() override = default;

    const std::string& getName() const { return name; }

    float x = 0.0f;
    float y = 0.0f;
    // How far the parameters replace the neutral ones: 0 none, 1 fully.
    float value = 0.0f;
    ColourParameters parameters;

private:
    std::string name;
};

} // namespace vorel
