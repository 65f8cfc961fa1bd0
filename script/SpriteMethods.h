#pragma once
// The method blocks that StaticSprite and AnimatedSprite share, in interface
// order: placement, colour adjustment with the controllers, and filtering.

#include "script/ScriptRegistrar.h"

namespace vorel {

// get_x to get_scaleY: position, depth, alpha, size, visibility, detaching,
// moving, offset and scale.
void registerPlacementMethods(ScriptRegistrar& r, const char* type);
// set_brightness to clearFadeTo: colour adjustment, tint and the move, scale
// and fade controllers.
void registerColourMethods(ScriptRegistrar& r, const char* type);
// get_filter and set_filter.
void registerFilterMethods(ScriptRegistrar& r, const char* type);

} // namespace vorel
