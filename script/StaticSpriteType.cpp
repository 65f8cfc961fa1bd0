/*
 * Registers StaticSprite for scripts with a factory, reference counting and texture access. It
 * then adds the shared placement, colour and filter blocks from SpriteMethods under the same type
 * name.
 */
#include "script/ScriptTypes.h"

#include "scene/StaticSprite.h"
#include "script/MemberAdapter.h"
#include "script/ReferenceBehaviours.h"
#include "script/SpriteMethods.h"

using namespace AngelScript;

namespace vorel {

namespace {

void makeStaticSprite(asIScriptGeneric* generic)
{
    // The first string argument is the sprite's name and the second its texture name, in the order
    // the factory declaration gives them.
    returnHandle(generic, new StaticSprite(stringArgument(generic, 0), stringArgument(generic, 1)));
}

} // namespace

void registerStaticSpriteType(ScriptRegistrar& r)
{
    const char* type = "StaticSprite";
    r.objectType(type, asOBJ_REF);
    r.behaviour(type, asBEHAVE_FACTORY, "StaticSprite@ f(string name, string textureName)", makeStaticSprite);
    registerReferenceBehaviours(r, type);
    // The texture getter is a Drawable member, while the setter is StaticSprite's own.
    r.method(type, "const string& get_texture()", methodAdapter<&Drawable::getTextureName>);
    r.method(type, "void setTexture(string name)", methodAdapter<&StaticSprite::setTextureName>);
    registerPlacementMethods(r, type);
    registerColourMethods(r, type);
    registerFilterMethods(r, type);
}

} // namespace vorel
