/*
 * Registers three blocks of sprite methods under whatever script type name the caller passes, so
 * several sprite types can share one set of bindings. Each entry binds a script declaration to a
 * member of SceneElement or Drawable through methodAdapter, so objects of the registered type are
 * used as both. The three functions do not depend on each other and can run in any order. Each
 * must run after the type itself is registered and before scripts that use the methods are
 * compiled, as AngelScript requires. The three clearing methods go through a local generic
 * function rather than an adapter, because removeControllers needs a controller kind that the
 * script call does not carry.
 */
#include "script/SpriteMethods.h"

#include "scene/Drawable.h"
#include "scene/SceneElement.h"
#include "script/MemberAdapter.h"

using namespace AngelScript;

namespace vorel {

namespace {

// The controller kind is a template argument, so each instantiation fits a script method with no
// parameters. For example, clearControllers<ControllerType::MoveTo> backs clearMoveTo and removes
// only controllers of that kind from the element.
template <ControllerType Type>
void clearControllers(asIScriptGeneric* generic)
{
    objectOf<SceneElement>(generic)->removeControllers(Type);
}

} // namespace

// The get_ and set_ names follow AngelScript's accessor form for virtual properties, so a pair
// such as get_x and set_x stands for one property x.
void registerPlacementMethods(ScriptRegistrar& r, const char* type)
{
    // The leading const applies to the returned float, not to the method; none of these methods is
    // declared const.
    r.method(type, "const float get_x()", methodAdapter<&SceneElement::getX>);
    r.method(type, "const float get_y()", methodAdapter<&SceneElement::getY>);
    r.method(type, "const float get_z()", methodAdapter<&SceneElement::getZ>);
    r.method(type, "void set_x(float x)", methodAdapter<&SceneElement::setX>);
    r.method(type, "void set_y(float y)", methodAdapter<&SceneElement::setY>);
    r.method(type, "void set_z(float z)", methodAdapter<&SceneElement::setZ>);
    // Alpha is bound to Drawable members, while the rest of this block binds to SceneElement
    // members.
    r.method(type, "void set_alpha(float alpha)", methodAdapter<&Drawable::setAlpha>);
    r.method(type, "const float get_alpha()", methodAdapter<&Drawable::getAlpha>);
    r.method(type, "const float get_width()", methodAdapter<&SceneElement::getWidth>);
    r.method(type, "const float get_height()", methodAdapter<&SceneElement::getHeight>);
    r.method(type, "void set_width(float width)", methodAdapter<&SceneElement::setWidth>);
    r.method(type, "void set_height(float height)", methodAdapter<&SceneElement::setHeight>);
    r.method(type, "void set_visible(bool visible)", methodAdapter<&SceneElement::setVisible>);
    r.method(type, "const bool get_visible()", methodAdapter<&SceneElement::isVisible>);
    r.method(type, "void removeFromParent()", methodAdapter<&SceneElement::removeFromParent>);
    r.method(type, "void move(float x, float y)", methodAdapter<&SceneElement::move>);
    r.method(type, "void set_offsetX(float offsetX)", methodAdapter<&SceneElement::setOffsetX>);
    r.method(type, "float get_offsetX()", methodAdapter<&SceneElement::getOffsetX>);
    r.method(type, "void set_offsetY(float offsetY)", methodAdapter<&SceneElement::setOffsetY>);
    r.method(type, "float get_offsetY()", methodAdapter<&SceneElement::getOffsetY>);
    r.method(type, "void set_scaleX(float scaleX)", methodAdapter<&SceneElement::setScaleX>);
    r.method(type, "float get_scaleX()", methodAdapter<&SceneElement::getScaleX>);
    r.method(type, "void set_scaleY(float offsetY)", methodAdapter<&SceneElement::setScaleY>);
    r.method(type, "float get_scaleY()", methodAdapter<&SceneElement::getScaleY>);
}

// Every setter here takes a single float named f, and each has a matching getter, except the timed
// and clearing methods at the end.
void registerColourMethods(ScriptRegistrar& r, const char* type)
{
    r.method(type, "void set_brightness(float f)", methodAdapter<&Drawable::setBrightness>);
    r.method(type, "void set_contrast(float f)", methodAdapter<&Drawable::setContrast>);
    r.method(type, "void set_saturation(float f)", methodAdapter<&Drawable::setSaturation>);
    r.method(type, "const float get_brightness()", methodAdapter<&Drawable::getBrightness>);
    r.method(type, "const float get_contrast()", methodAdapter<&Drawable::getContrast>);
    r.method(type, "const float get_saturation()", methodAdapter<&Drawable::getSaturation>);
    r.method(type, "void set_red(float f)", methodAdapter<&Drawable::setRed>);
    r.method(type, "void set_green(float f)", methodAdapter<&Drawable::setGreen>);
    r.method(type, "void set_blue(float f)", methodAdapter<&Drawable::setBlue>);
    r.method(type, "const float get_red()", methodAdapter<&Drawable::getRed>);
    r.method(type, "const float get_green()", methodAdapter<&Drawable::getGreen>);
    r.method(type, "const float get_blue()", methodAdapter<&Drawable::getBlue>);
    r.method(type, "void set_tintRed(float f)", methodAdapter<&Drawable::setTintRed>);
    r.method(type, "void set_tintGreen(float f)", methodAdapter<&Drawable::setTintGreen>);
    r.method(type, "void set_tintBlue(float f)", methodAdapter<&Drawable::setTintBlue>);
    r.method(type, "const float get_tintRed()", methodAdapter<&Drawable::getTintRed>);
    r.method(type, "const float get_tintGreen()", methodAdapter<&Drawable::getTintGreen>);
    r.method(type, "const float get_tintBlue()", methodAdapter<&Drawable::getTintBlue>);
    r.method(type, "void set_tintAmount(float f)", methodAdapter<&Drawable::setTintAmount>);
    r.method(type, "const float get_tintAmount()", methodAdapter<&Drawable::getTintAmount>);
    // moveTo and scaleTo bind to SceneElement members and fadeTo binds to a Drawable member. The
    // clear methods below remove controllers of the matching ControllerType from the element.
    r.method(type, "void moveTo(float x, float y, float time)", methodAdapter<&SceneElement::moveTo>);
    r.method(type, "void scaleTo(float x, float y, float time)", methodAdapter<&SceneElement::scaleTo>);
    r.method(type, "void fadeTo(float alpha, float time)", methodAdapter<&Drawable::fadeTo>);
    r.method(type, "void clearMoveTo()", clearControllers<ControllerType::MoveTo>);
    r.method(type, "void clearScaleTo()", clearControllers<ControllerType::ScaleTo>);
    r.method(type, "void clearFadeTo()", clearControllers<ControllerType::FadeTo>);
}

// Independent of the other two blocks, so a type can register filtering or leave it out.
void registerFilterMethods(ScriptRegistrar& r, const char* type)
{
    r.method(type, "bool get_filter()", methodAdapter<&Drawable::getFilter>);
    r.method(type, "void set_filter(bool filter)", methodAdapter<&Drawable::setFilter>);
}

} // namespace vorel
