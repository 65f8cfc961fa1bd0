/*
 * Single-precision maths adapters: each reads float arguments by index, applies a float overload
 * from <cmath> or a local helper, and returns a float. The two distance functions share one
 * squared-distance helper, so the square root is taken only by distanceTo.
 */
#include "core/RuntimeRandom.h"
#include "scene/AlphaNoise.h"
#include "script/GlobalFunctions.h"
#include "script/ScriptAdapter.h"

#include <cmath>

using namespace AngelScript;

namespace vorel {

namespace {

float squaredDistance(asIScriptGeneric* generic)
{
    // The points are (argument 0, argument 1) and (argument 2, argument 3); for (1, 2) and (4, 6),
    // dx is -3, dy is -4, and the result is 25.
    const float dx = generic->GetArgFloat(0) - generic->GetArgFloat(2);
    const float dy = generic->GetArgFloat(1) - generic->GetArgFloat(3);
    return dx * dx + dy * dy;
}

} // namespace

void scriptAsin(asIScriptGeneric* generic)
{
    // Out-of-range input such as 2 gives NaN, as std::asin does; the same holds for acos.
    returnValue(generic, std::asin(generic->GetArgFloat(0)));
}

void scriptSin(asIScriptGeneric* generic)
{
    returnValue(generic, std::sin(generic->GetArgFloat(0)));
}

void scriptAcos(asIScriptGeneric* generic)
{
    returnValue(generic, std::acos(generic->GetArgFloat(0)));
}

void scriptCos(asIScriptGeneric* generic)
{
    returnValue(generic, std::cos(generic->GetArgFloat(0)));
}

void scriptAtan(asIScriptGeneric* generic)
{
    returnValue(generic, std::atan(generic->GetArgFloat(0)));
}

void scriptAtan2(asIScriptGeneric* generic)
{
    // Argument 0 is y and argument 1 is x, so (1, 0) gives about 1.5708.
    returnValue(generic, std::atan2(generic->GetArgFloat(0), generic->GetArgFloat(1)));
}

void scriptTan(asIScriptGeneric* generic)
{
    returnValue(generic, std::tan(generic->GetArgFloat(0)));
}

void scriptMax(asIScriptGeneric* generic)
{
    const float a = generic->GetArgFloat(0);
    const float b = generic->GetArgFloat(1);
    // When b is NaN or equal to a, the comparison is false and a comes back; when only a is NaN,
    // the result is a too.
    returnValue(generic, b > a ? b : a);
}

void scriptMin(asIScriptGeneric* generic)
{
    const float a = generic->GetArgFloat(0);
    const float b = generic->GetArgFloat(1);
    // The mirror of scriptMax: ties and a NaN in b give a.
    returnValue(generic, b < a ? b : a);
}

void scriptAbs(asIScriptGeneric* generic)
{
    returnValue(generic, std::fabs(generic->GetArgFloat(0)));
}

float unitRandom(int value)
{
    // Maps 0..32767 onto [0, 1] with both ends included; for example 16384 gives about 0.50002.
    return static_cast<float>(value) * (1.0f / 32767.0f);
}

void scriptRandom(asIScriptGeneric* generic)
{
    // runtimeRand is expected to give a value in 0..32767, the range unitRandom scales.
    returnValue(generic, unitRandom(runtimeRand()));
}

void scriptNoise(asIScriptGeneric* generic)
{
    returnValue(generic, noise(generic->GetArgFloat(0)));
}

void scriptSqrt(asIScriptGeneric* generic)
{
    // A negative argument gives NaN, as std::sqrt does.
    returnValue(generic, std::sqrt(generic->GetArgFloat(0)));
}

void scriptDistanceTo(asIScriptGeneric* generic)
{
    // The root of the shared squared distance; for (0, 0) to (3, 4) that is 5.
    returnValue(generic, std::sqrt(squaredDistance(generic)));
}

void scriptDistanceToSqr(asIScriptGeneric* generic)
{
    returnValue(generic, squaredDistance(generic));
}

} // namespace vorel
