/*
 * Holds a drawable's colour adjustment and keeps the colour-effect flag in step with it. Each
 * setter writes one parameter, or the whole set, and then recomputes the flag from all of them, so
 * the flag matches the parameters after any of these calls. A fade runs through a controller that
 * replaces any fade already running.
 */
#include "scene/Drawable.h"

#include "scene/FadeTo.h"

#include <cmath>

namespace vorel {

Drawable::Drawable(const std::string& name) : SceneElement(name) {}

Drawable::~Drawable() = default;

void Drawable::setContrast(float value) { colour.contrast = value; updateColourEffect(); }
void Drawable::setSaturation(float value) { colour.saturation = value; updateColourEffect(); }
void Drawable::setBrightness(float value) { colour.brightness = value; updateColourEffect(); }
void Drawable::setRed(float value) { colour.red = value; updateColourEffect(); }
void Drawable::setGreen(float value) { colour.green = value; updateColourEffect(); }
void Drawable::setBlue(float value) { colour.blue = value; updateColourEffect(); }
void Drawable::setTintRed(float value) { colour.tintRed = value; updateColourEffect(); }
void Drawable::setTintGreen(float value) { colour.tintGreen = value; updateColourEffect(); }
void Drawable::setTintBlue(float value) { colour.tintBlue = value; updateColourEffect(); }
void Drawable::setTintAmount(float value) { colour.tintAmount = value; updateColourEffect(); }

void Drawable::setColourParameters(const ColourParameters& value)
{
    colour = value;
    updateColourEffect();
}

void Drawable::updateColourEffect()
{
    constexpr float threshold = 0.01f;
    // A factor counts as adjusted when it lies at least 0.01 from 1: 1.02 does, 1.005 does not.
    const auto differs = [](float factor) { return std::fabs(factor - 1.0f) >= threshold; };
    // The tint amount counts only when positive; NaN compares as neutral.
    colourEffect = differs(colour.contrast) || differs(colour.saturation) || differs(colour.brightness)
        || differs(colour.red) || differs(colour.green) || differs(colour.blue) || colour.tintAmount >= threshold;
}

void Drawable::fadeTo(float targetAlpha, float time)
{
    // Removing the old fade first keeps one fade at a time. The new fade reads the current alpha
    // when built, so it starts where the old one stopped.
    removeControllers(ControllerType::FadeTo);
    addController(new FadeTo(this, targetAlpha, time));
}

} // namespace vorel
