/*
 * Registers the script type Polygon as a reference-counted handle with point-containment tests and
 * getters for bounds and scale. Also registers the global functions that clear and add the path
 * finder's walkable areas and look up a polygon by name.
 */
#include "script/ScriptTypes.h"

#include "scene/Pathfinder.h"
#include "scene/Polygon.h"
#include "script/MemberAdapter.h"
#include "script/ReferenceBehaviours.h"

#include <glm/vec2.hpp>

using namespace AngelScript;

namespace vorel {

namespace {

void polygonContainsFloat(asIScriptGeneric* generic)
{
    // The two float arguments are combined into a glm::vec2 for the float overload of contains.
    const glm::vec2 point{argument<float>(generic, 0), argument<float>(generic, 1)};
    returnValue(generic, objectOf<Polygon>(generic)->contains(point));
}

void polygonContainsInt(asIScriptGeneric* generic)
{
    // The int overload calls Polygon's own int contains directly, without building a vector.
    returnValue(generic, objectOf<Polygon>(generic)->contains(argument<int>(generic, 0), argument<int>(generic, 1)));
}

void scriptClearWalkableAreas(asIScriptGeneric*)
{
    pathfinder->clearWalkableAreas();
}

// The path finder raises the null-handle exception itself.
void scriptAddWalkableArea(asIScriptGeneric* generic)
{
    const PassedHandle<Polygon> area(generic, 0);
    // The engine's reference is given back when this function returns; a null area is passed on
    // unchanged.
    pathfinder->addWalkableArea(area.get());
}

// getArea already takes the script's reference.
void scriptGetArea(asIScriptGeneric* generic)
{
    // For that reason returnValue is used here rather than returnHandle, which would add a second
    // reference.
    returnValue(generic, getArea(stringArgument(generic, 0)));
}

} // namespace

// Polygon is registered as a handle type with addref and release, so it is ready for the global
// functions declared below that pass Polygon@.
void registerPolygonType(ScriptRegistrar& r)
{
    r.objectType("Polygon", asOBJ_REF);
    registerReferenceBehaviours(r, "Polygon");
    // The two contains overloads are told apart by the types of their arguments.
    r.method("Polygon", "bool contains(float x, float y)", polygonContainsFloat);
    r.method("Polygon", "bool contains(int x, int y)", polygonContainsInt);
    r.function("void clearWalkableAreas()", scriptClearWalkableAreas);
    r.function("void addWalkableArea(Polygon@ polygon)", scriptAddWalkableArea);
    r.function("Polygon@ getArea(const string& in)", scriptGetArea);
    // With the property accessor mode set in the engine setup, get_minX and the other getters are
    // read in scripts as read-only properties such as minX.
    r.method("Polygon", "const float get_minX()", methodAdapter<&Polygon::getMinX>);
    r.method("Polygon", "const float get_minY()", methodAdapter<&Polygon::getMinY>);
    r.method("Polygon", "const float get_maxX()", methodAdapter<&Polygon::getMaxX>);
    r.method("Polygon", "const float get_maxY()", methodAdapter<&Polygon::getMaxY>);
    r.method("Polygon", "const float get_minScale()", methodAdapter<&Polygon::getMinScale>);
    r.method("Polygon", "const float get_maxScale()", methodAdapter<&Polygon::getMaxScale>);
}

} // namespace vorel
