#pragma once
// Registration of the script interface's object types, each with its
// behaviours and methods in interface order (and, for Polygon and State, the
// global functions registered among them).

#include "script/ScriptRegistrar.h"

namespace vorel {

void registerPolygonType(ScriptRegistrar& r);
void registerTintPointType(ScriptRegistrar& r);
void registerStaticSpriteType(ScriptRegistrar& r);
void registerAnimatedSpriteType(ScriptRegistrar& r);
void registerNodeType(ScriptRegistrar& r);
void registerTextType(ScriptRegistrar& r);
void registerSoundType(ScriptRegistrar& r);
void registerStateType(ScriptRegistrar& r);

} // namespace vorel
