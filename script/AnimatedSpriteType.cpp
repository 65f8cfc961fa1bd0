/*
 * Registers AnimatedSprite as a reference type of the script engine: a factory, shared
 * reference-counting behaviours, and get_/set_ accessors that script code uses as properties, each
 * bound to a sprite member through methodAdapter. Shared groups add the placement, colour and
 * filter methods. The factory and set_animation both run inside loadDocument, so reading an
 * animation document can end the script's call without leaving a half-built sprite behind.
 */
#include "script/ScriptTypes.h"

#include "scene/AnimatedSprite.h"
#include "script/MemberAdapter.h"
#include "script/ReferenceBehaviours.h"
#include "script/SpriteMethods.h"

using namespace AngelScript;

namespace vorel {

namespace {

// A malformed animation document ends the script's call with its message;
// the sprite stays as it was.
void makeAnimatedSprite(asIScriptGeneric* generic)
{
    // Argument 0 is the sprite's name and argument 1 the animation to read; the new sprite goes
    // back to the script as a handle.
    loadDocument([generic] {
        returnHandle(generic, new AnimatedSprite(stringArgument(generic, 0), stringArgument(generic, 1)));
    });
}

void setAnimation(asIScriptGeneric* generic)
{
    // The animation name is argument 0; the object is the sprite the script called the method on.
    loadDocument([generic] { objectOf<AnimatedSprite>(generic)->setAnimation(stringArgument(generic, 0)); });
}

} // namespace

void registerAnimatedSpriteType(ScriptRegistrar& r)
{
    const char* type = "AnimatedSprite";
    // The type is declared first, since every behaviour and method below names it in its
    // declaration.
    r.objectType(type, asOBJ_REF);
    r.behaviour(type, asBEHAVE_FACTORY, "AnimatedSprite@ f(string name, string animationName)", makeAnimatedSprite);
    registerReferenceBehaviours(r, type);
    // Bound through the Drawable declaration, a virtual one, so the call reaches the sprite's own
    // override.
    r.method(type, "const string& get_texture()", methodAdapter<&Drawable::getTextureName>);
    r.method(type, "void set_animation(string name)", setAnimation);
    r.method(type, "const string& get_animation()", methodAdapter<&AnimatedSprite::getAnimationName>);
    registerPlacementMethods(r, type);
    // Script code reads this as the property animationFinished; the same get_/set_ pairing gives
    // frame, time and looping.
    r.method(type, "bool get_animationFinished()", methodAdapter<&AnimatedSprite::isAnimationFinished>);
    r.method(type, "const int get_frame()", methodAdapter<&AnimatedSprite::getFrame>);
    r.method(type, "void set_frame(int i)", methodAdapter<&AnimatedSprite::setFrame>);
    r.method(type, "const float get_time()", methodAdapter<&AnimatedSprite::getTime>);
    r.method(type, "void set_time(float f)", methodAdapter<&AnimatedSprite::setTime>);
    registerColourMethods(r, type);
    r.method(type, "void play()", methodAdapter<&AnimatedSprite::play>);
    r.method(type, "void pause()", methodAdapter<&AnimatedSprite::pause>);
    r.method(type, "const int get_lengthInFrames()", methodAdapter<&AnimatedSprite::getLengthInFrames>);
    r.method(type, "const float get_lengthInTime()", methodAdapter<&AnimatedSprite::getLengthInTime>);
    r.method(type, "void finish()", methodAdapter<&AnimatedSprite::finish>);
    r.method(type, "void precache()", methodAdapter<&AnimatedSprite::precache>);
    r.method(type, "const bool get_looping()", methodAdapter<&AnimatedSprite::isLooping>);
    r.method(type, "void set_looping(bool looping)", methodAdapter<&AnimatedSprite::setLooping>);
    registerFilterMethods(r, type);
}

} // namespace vorel
