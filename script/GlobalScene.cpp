/*
 * Scene adapters for scripts: each checks its handle argument and raises a script exception for
 * null, then acts on the scene the renderer is drawing, doing nothing or returning a null handle
 * when there is none. Sprites and nodes become children of the scene's root node, and text blocks
 * go into the scene's own list. Rooms and animations load inside loadDocument, so a malformed
 * document ends the script's call with its message.
 */
#include "render/IRenderer.h"
#include "render/TextBlock.h"
#include "scene/AnimatedSprite.h"
#include "scene/FollowPath.h"
#include "scene/Pathfinder.h"
#include "scene/RoomLoader.h"
#include "scene/Scene.h"
#include "scene/StandardAnimation.h"
#include "scene/StaticSprite.h"
#include "script/GlobalFunctions.h"
#include "script/ScriptAdapter.h"
#include "script/ScriptException.h"

#include <algorithm>

using namespace AngelScript;

namespace vorel {

namespace {

// The scene the renderer draws; null before start-up set one.
Scene* currentScene()
{
    // Looked up on every call, so adapters always act on the scene being drawn at that moment.
    return renderer->getScene();
}

// False, with the script exception raised, when the script passed null.
bool passed(const void* handle, const char* nullText)
{
    // Raises the exception with the caller's message; the false result tells the caller to skip
    // its work and return.
    if (!handle)
        ::raiseScriptException(nullText);
    return handle != nullptr;
}

} // namespace

// The sprite and node overloads share these: every scene type starts with its
// SceneElement base.
void scriptAddSprite(asIScriptGeneric* generic)
{
    // Argument 0 is read as a SceneElement for every overload, which works because each scene type
    // starts with that base.
    const PassedHandle<SceneElement> element(generic, 0);
    if (!passed(element.get(), "Called addSprite with NULL reference."))
        return;
    // Without a scene the element is not added, and no error is raised.
    if (Scene* scene = currentScene())
        scene->root->addChild(element.get());
}

void scriptRemoveSprite(asIScriptGeneric* generic)
{
    const PassedHandle<SceneElement> element(generic, 0);
    if (!passed(element.get(), "Called removeSprite with NULL reference."))
        return;
    // removeChild acts on the root node only, so an element placed deeper in the tree is not
    // reached from here.
    if (Scene* scene = currentScene())
        scene->root->removeChild(element.get());
}

void scriptAddText(asIScriptGeneric* generic)
{
    const PassedHandle<TextBlock> text(generic, 0);
    if (!passed(text.get(), "Called addText with NULL reference."))
        return;
    // No duplicate check: the same block can be added twice, and removeText then takes out only
    // the first entry.
    if (Scene* scene = currentScene())
        scene->textBlocks.emplace_back(text.get());
}

void scriptRemoveText(asIScriptGeneric* generic)
{
    const PassedHandle<TextBlock> text(generic, 0);
    if (!passed(text.get(), "Called removeText with NULL reference."))
        return;
    Scene* scene = currentScene();
    if (!scene)
        return;
    auto& texts = scene->textBlocks;
    // Matches by identity, not by content, and erases only the first occurrence.
    const auto entry = std::find(texts.begin(), texts.end(), text.get());
    if (entry != texts.end())
        texts.erase(entry);
}

void scriptGetAnimatedSprite(asIScriptGeneric* generic)
{
    Scene* scene = currentScene();
    // The sprite is looked up by the name in argument 0.
    returnHandle(generic, scene ? scene->getAnimatedSprite(stringArgument(generic, 0)) : nullptr);
}

void scriptGetStaticSprite(asIScriptGeneric* generic)
{
    Scene* scene = currentScene();
    returnHandle(generic, scene ? scene->getStaticSprite(stringArgument(generic, 0)) : nullptr);
}

// The path finder raises the null-handle exception itself.
void scriptPathFindTo(asIScriptGeneric* generic)
{
    const PassedHandle<SceneElement> sprite(generic, 0);
    // Handles 5 and 6 receive the result coordinates through the path finder's reference
    // parameters.
    int* outX = handleArgument<int>(generic, 5);
    int* outY = handleArgument<int>(generic, 6);
    // Arguments 1 and 2 are read as DWords and reinterpreted as signed ints; 3 and 4 are floats.
    returnValue(generic,
                pathfinder->findAndFollowPath(sprite.get(), static_cast<int>(generic->GetArgDWord(1)),
                                              static_cast<int>(generic->GetArgDWord(2)), generic->GetArgFloat(3),
                                              generic->GetArgFloat(4), *outX, *outY));
}

void scriptLoadRoom(asIScriptGeneric* generic)
{
    loadDocument([generic] { buildRoom(stringArgument(generic, 0)); });
}

void scriptSetTintOn(asIScriptGeneric* generic)
{
    const PassedHandle<Drawable> sprite(generic, 0);
    if (!passed(sprite.get(), "Called setTintOn with NULL reference."))
        return;
    if (Scene* scene = currentScene())
        scene->setTintOn(*sprite.get());
}

void scriptUpdateWalkSpeedOn(asIScriptGeneric* generic)
{
    const PassedHandle<SceneElement> sprite(generic, 0);
    if (!passed(sprite.get(), "Called updateWalkSpeedOn with NULL reference."))
        return;
    // Scans the controllers in order and stops at the first FollowPath one; a sprite with none
    // keeps its speed, and no error is raised.
    for (const RCRef<IController>& controller : sprite->getControllers()) {
        if (controller->getType() == ControllerType::FollowPath) {
            // The type tag has just been checked, which is what makes this static_cast valid.
            static_cast<FollowPath*>(controller.get())->setSpeed(generic->GetArgFloat(1));
            return;
        }
    }
}

// precacheTexture reads its name as an animation's too.
void scriptPrecacheAnimation(asIScriptGeneric* generic)
{
    loadDocument([generic] { prefetchAnimation(stringArgument(generic, 0)); });
}

void scriptPrecacheRoom(asIScriptGeneric* generic)
{
    // The room's documents are prefetched but no room is built, so the scene is left as it is.
    loadDocument([generic] { prefetchRoom(stringArgument(generic, 0)); });
}

void scriptClearScene(asIScriptGeneric*)
{
    // Takes no arguments; the scene is cleared by clearCurrentScene.
    clearCurrentScene();
}

} // namespace vorel
