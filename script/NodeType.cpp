/*
 * Registers the script type Node as a reference-counted handle to a SceneNode, which a factory
 * builds from a name. The position and scale accessors are bound through methodAdapter to
 * SceneElement's getters and setters. Every add and remove method for sprites and nodes goes
 * through changeChild, which takes over the reference passed with the handle and raises a script
 * exception when the handle is null.
 */
#include "script/ScriptTypes.h"

#include "scene/SceneNode.h"
#include "script/MemberAdapter.h"
#include "script/ReferenceBehaviours.h"
#include "script/ScriptException.h"

using namespace AngelScript;

namespace vorel {

namespace {

void makeNode(asIScriptGeneric* generic)
{
    // returnHandle adds the reference that the script takes over for the new node.
    returnHandle(generic, new SceneNode(stringArgument(generic, 0)));
}

// Sprites and nodes alike: every child type is a scene element first.
void changeChild(asIScriptGeneric* generic, void (SceneNode::*change)(SceneElement*), const char* nullText)
{
    // PassedHandle gives back the engine's reference when changeChild returns, so a node that
    // keeps the child has to hold a reference of its own.
    PassedHandle<SceneElement> child(generic, 0);
    if (!child) {
        // The raised exception ends the script call, and the early return leaves the node
        // unchanged.
        raiseScriptException(nullText);
        return;
    }
    (objectOf<SceneNode>(generic)->*change)(child.get());
}

void addChild(asIScriptGeneric* generic)
{
    changeChild(generic, &SceneNode::addChild, "Called addChild on SceneNode with NULL reference.");
}

void removeChild(asIScriptGeneric* generic)
{
    changeChild(generic, &SceneNode::removeChild, "Called removeChild on SceneNode with NULL reference.");
}

} // namespace

void registerNodeType(ScriptRegistrar& r)
{
    const char* type = "Node";
    r.objectType(type, asOBJ_REF);
    r.behaviour(type, asBEHAVE_FACTORY, "Node@ f(string name)", makeNode);
    // The addref and release behaviours are registered right after the type and before any method
    // that passes Node handles.
    registerReferenceBehaviours(r, type);
    // These accessors belong to SceneElement; methodAdapter casts the call's object to
    // SceneElement, which relies on SceneNode deriving from it by single inheritance.
    r.method(type, "const float get_x()", methodAdapter<&SceneElement::getX>);
    r.method(type, "const float get_y()", methodAdapter<&SceneElement::getY>);
    r.method(type, "const float get_scaleX()", methodAdapter<&SceneElement::getScaleX>);
    r.method(type, "const float get_scaleY()", methodAdapter<&SceneElement::getScaleY>);
    r.method(type, "void set_x(float x)", methodAdapter<&SceneElement::setX>);
    r.method(type, "void set_y(float y)", methodAdapter<&SceneElement::setY>);
    r.method(type, "void set_scaleX(float x)", methodAdapter<&SceneElement::setScaleX>);
    r.method(type, "void set_scaleY(float y)", methodAdapter<&SceneElement::setScaleY>);
    // Both sprite types and Node share one native function, because each handle is read as a
    // SceneElement.
    r.method(type, "void addStaticSprite(StaticSprite@ sprite)", addChild);
    r.method(type, "void addAnimatedSprite(AnimatedSprite@ sprite)", addChild);
    r.method(type, "void removeNode(Node@ sprite)", removeChild);
    r.method(type, "void removeStaticSprite(StaticSprite@ sprite)", removeChild);
    r.method(type, "void removeAnimatedSprite(AnimatedSprite@ sprite)", removeChild);
    r.method(type, "void addNode(Node@ sprite)", addChild);
}

} // namespace vorel
