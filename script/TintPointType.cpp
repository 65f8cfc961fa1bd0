/*
 * Registers TintPoint for scripts as a reference-counted type whose fields are read and written
 * directly. getTint and setTint take a path of member pointers. The path is a single member for x,
 * y and value. For the colour fields it is colour followed by a ColourParameters member, reaching
 * the fields nested in parameters. Every setter is declared to return float.
 */
#include "script/ScriptTypes.h"

#include "scene/TintPoint.h"
#include "script/MemberAdapter.h"
#include "script/ReferenceBehaviours.h"

using namespace AngelScript;

namespace vorel {

namespace {

// With Path set to colour and then &ColourParameters::red, the getter reaches the red field inside
// the point's parameters.
template <auto... Path>
constexpr auto getTint = fieldGetter<TintPoint, Path...>;

// The setters set no result: the script receives 0.
template <auto... Path>
constexpr auto setTint = fieldSetter<TintPoint, Path...>;

// Member pointer to the nested ColourParameters. It is the first step of every colour path below.
constexpr auto colour = &TintPoint::parameters;

} // namespace

void registerTintPointType(ScriptRegistrar& r)
{
    r.objectType("TintPoint", asOBJ_REF);
    registerReferenceBehaviours(r, "TintPoint");
    // The getters and setters come in matching pairs over the same ten fields.
    r.method("TintPoint", "const float get_x()", getTint<&TintPoint::x>);
    r.method("TintPoint", "const float get_y()", getTint<&TintPoint::y>);
    r.method("TintPoint", "const float get_value()", getTint<&TintPoint::value>);
    r.method("TintPoint", "const float get_red()", getTint<colour, &ColourParameters::red>);
    r.method("TintPoint", "const float get_green()", getTint<colour, &ColourParameters::green>);
    r.method("TintPoint", "const float get_blue()", getTint<colour, &ColourParameters::blue>);
    r.method("TintPoint", "const float get_tintRed()", getTint<colour, &ColourParameters::tintRed>);
    r.method("TintPoint", "const float get_tintGreen()", getTint<colour, &ColourParameters::tintGreen>);
    r.method("TintPoint", "const float get_tintBlue()", getTint<colour, &ColourParameters::tintBlue>);
    r.method("TintPoint", "const float get_tintAmount()", getTint<colour, &ColourParameters::tintAmount>);
    r.method("TintPoint", "float set_x(float v)", setTint<&TintPoint::x>);
    r.method("TintPoint", "float set_y(float v)", setTint<&TintPoint::y>);
    r.method("TintPoint", "float set_value(float v)", setTint<&TintPoint::value>);
    r.method("TintPoint", "float set_red(float v)", setTint<colour, &ColourParameters::red>);
    r.method("TintPoint", "float set_green(float v)", setTint<colour, &ColourParameters::green>);
    r.method("TintPoint", "float set_blue(float v)", setTint<colour, &ColourParameters::blue>);
    r.method("TintPoint", "float set_tintRed(float v)", setTint<colour, &ColourParameters::tintRed>);
    r.method("TintPoint", "float set_tintGreen(float v)", setTint<colour, &ColourParameters::tintGreen>);
    r.method("TintPoint", "float set_tintBlue(float v)", setTint<colour, &ColourParameters::tintBlue>);
    r.method("TintPoint", "float set_tintAmount(float v)", setTint<colour, &ColourParameters::tintAmount>);
}

} // namespace vorel
