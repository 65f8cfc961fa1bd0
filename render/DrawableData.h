#pragma once
// The renderer's reference-counted per-quad data, held by every drawable and
// text block.

#include "core/RCBase.h"

namespace vorel {

class DrawableData : public RCBase {
public:
    ~DrawableData() override = default;
};

} // namespace vorel
