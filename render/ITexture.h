#pragma once
// A reference-counted texture; drawables hold the one they show.

#include "core/RCBase.h"

namespace vorel {

class ITexture : public RCBase {
public:
    ~ITexture() override = default;
};

} // namespace vorel
