/*
 * Registers Text for scripts as a reference-counted handle to a TextBlock built by the global
 * textFactory. The two factories differ only in alignment: the four-argument one fixes top and
 * left. Position, visibility, alpha, vertical alignment and the colour getters read or write
 * TextBlock fields directly through fieldGetter and fieldSetter. Size, horizontal alignment and
 * the colour setters go through TextBlock's own methods.
 */
#include "script/ScriptTypes.h"

#include "render/TextBlock.h"
#include "render/TextFactory.h"
#include "script/MemberAdapter.h"
#include "script/ReferenceBehaviours.h"

using namespace AngelScript;

namespace vorel {

namespace {

void makeText(asIScriptGeneric* generic)
{
    // Arguments 0 to 3 are the text, x, y and maximum width, in the order of the four-parameter
    // declaration. TOP is passed as the vertical alignment and LEFT as the horizontal one.
    returnHandle(generic, textFactory->createText(stringArgument(generic, 0), argument<float>(generic, 1),
                                                  argument<float>(generic, 2), argument<float>(generic, 3),
                                                  Align::TOP, Align::LEFT));
}

void makeAlignedText(asIScriptGeneric* generic)
{
    // Arguments 4 and 5 are read as Align values, vertical first and then horizontal, matching the
    // six-parameter declaration. They are passed to createText in that same order.
    returnHandle(generic, textFactory->createText(stringArgument(generic, 0), argument<float>(generic, 1),
                                                  argument<float>(generic, 2), argument<float>(generic, 3),
                                                  argument<Align>(generic, 4), argument<Align>(generic, 5)));
}

// Position, alpha, visibility and vertical alignment apply when drawing: the
// block stays clean.
template <auto Field>
constexpr auto getText = fieldGetter<TextBlock, Field>;
template <auto Field>
constexpr auto setText = fieldSetter<TextBlock, Field>;

} // namespace

void registerTextType(ScriptRegistrar& r)
{
    const char* type = "Text";
    r.objectType(type, asOBJ_REF);
    // Scripts choose a factory by argument count: four arguments or six.
    r.behaviour(type, asBEHAVE_FACTORY, "Text@ f(string text, float x, float y, float maxWidth)", makeText);
    r.behaviour(type, asBEHAVE_FACTORY,
                "Text@ f(string text, float x, float y, float maxWidth, Align verticalAlign, Align horizontalAlign)",
                makeAlignedText);
    registerReferenceBehaviours(r, type);
    r.method(type, "const float get_x()", getText<&TextBlock::x>);
    r.method(type, "const float get_y()", getText<&TextBlock::y>);
    r.method(type, "void set_x(float x)", setText<&TextBlock::x>);
    r.method(type, "void set_y(float y)", setText<&TextBlock::y>);
    // Width and height have getters only, so scripts cannot resize a Text.
    r.method(type, "const float get_width()", methodAdapter<&TextBlock::getWidth>);
    r.method(type, "const float get_height()", methodAdapter<&TextBlock::getHeight>);
    r.method(type, "void set_visible(bool visible)", setText<&TextBlock::visible>);
    r.method(type, "const bool get_visible()", getText<&TextBlock::visible>);
    r.method(type, "const Align get_hAlign()", getText<&TextBlock::horizontalAlignment>);
    r.method(type, "const Align get_vAlign()", getText<&TextBlock::verticalAlignment>);
    // Horizontal alignment and the colour components are written through TextBlock methods, while
    // their getters read the fields directly.
    r.method(type, "void set_hAlign(Align align)", methodAdapter<&TextBlock::setHorizontalAlignment>);
    r.method(type, "void set_vAlign(Align align)", setText<&TextBlock::verticalAlignment>);
    r.method(type, "void set_red(float red)", methodAdapter<&TextBlock::setRed>);
    r.method(type, "void set_green(float green)", methodAdapter<&TextBlock::setGreen>);
    r.method(type, "void set_blue(float blue)", methodAdapter<&TextBlock::setBlue>);
    r.method(type, "void set_alpha(float alpha)", setText<&TextBlock::alpha>);
    r.method(type, "const float get_red()", getText<&TextBlock::red>);
    r.method(type, "const float get_green()", getText<&TextBlock::green>);
    r.method(type, "const float get_blue()", getText<&TextBlock::blue>);
    r.method(type, "const float get_alpha()", getText<&TextBlock::alpha>);
}

} // namespace vorel
