/*
 * Registers the game's script extension with AngelScript through a ScriptRegistrar. It adds a
 * reference type Video, made by a factory that creates a DesktopDX9TheoraPlayer, along with its
 * reference behaviours and its position, size and playback accessors, plus the global functions
 * addVideo and trackEvent. The free functions use the generic calling convention and read their
 * arguments from asIScriptGeneric. onScriptInit builds a registrar with the prefix "extension-"
 * and runs the registration.
 */
#include "game/ScriptCallback.h"

#include "render/DesktopDX9TheoraPlayer.h"
#include "render/IRenderer.h"
#include "scene/Scene.h"
#include "scene/SceneNode.h"
#include "script/MemberAdapter.h"
#include "script/ReferenceBehaviours.h"

using namespace AngelScript;
using vorel::DesktopDX9TheoraPlayer;
using vorel::SceneElement;

namespace {

void makeVideo(asIScriptGeneric* generic)
{
    // The player is created with the script's name and loop flag and handed back to the engine as
    // a handle.
    vorel::returnHandle(generic, new DesktopDX9TheoraPlayer(vorel::stringArgument(generic, 0),
                                                            vorel::argument<bool>(generic, 1)));
}

// The argument is a reference: the script engine never passes null and keeps
// the video alive for the call.
void addVideo(asIScriptGeneric* generic)
{
    auto* video = static_cast<DesktopDX9TheoraPlayer*>(generic->GetArgAddress(0));
    // When the renderer has no current scene, the video is not added anywhere.
    if (vorel::Scene* scene = renderer->getScene())
        scene->root->addChild(video);
}

void trackEvent(asIScriptGeneric* generic)
{
    // The name is read and dropped, and the call does nothing else.
    static_cast<void>(vorel::stringArgument(generic, 0));
}

} // namespace

void registerGameExtension(vorel::ScriptRegistrar& r)
{
    using vorel::methodAdapter;
    const char* type = "Video";
    // The object type is declared first because the factory, behaviours and methods below name it
    // in their declarations.
    r.objectType(type, asOBJ_REF);
    r.behaviour(type, asBEHAVE_FACTORY, "Video@ f(string name, bool loop)", makeVideo);
    vorel::registerReferenceBehaviours(r, type);
    // Through AngelScript's get_/set_ naming, scripts see these as the properties x, y, z, width
    // and height, and done and time below as read-only ones.
    r.method(type, "void set_x(float x)", methodAdapter<&SceneElement::setX>);
    r.method(type, "void set_y(float y)", methodAdapter<&SceneElement::setY>);
    r.method(type, "void set_z(float z)", methodAdapter<&SceneElement::setZ>);
    r.method(type, "float get_x()", methodAdapter<&SceneElement::getX>);
    r.method(type, "float get_y()", methodAdapter<&SceneElement::getY>);
    r.method(type, "float get_z()", methodAdapter<&SceneElement::getZ>);
    r.method(type, "void set_width(float width)", methodAdapter<&SceneElement::setWidth>);
    r.method(type, "void set_height(float height)", methodAdapter<&SceneElement::setHeight>);
    r.method(type, "float get_width()", methodAdapter<&SceneElement::getWidth>);
    r.method(type, "float get_height()", methodAdapter<&SceneElement::getHeight>);
    r.method(type, "bool get_done()", methodAdapter<&DesktopDX9TheoraPlayer::isDone>);
    r.method(type, "float get_time()", methodAdapter<&DesktopDX9TheoraPlayer::clipTime>);
    r.method(type, "void removeFromParent()", methodAdapter<&SceneElement::removeFromParent>);
    r.function("void addVideo(Video& sprite)", addVideo);
    r.function("void trackEvent(const string& in)", trackEvent);
}

void ScriptCallback::onScriptInit(asIScriptEngine* engine)
{
    vorel::ScriptRegistrar registrar(engine, "extension-");
    registerGameExtension(registrar);
}
