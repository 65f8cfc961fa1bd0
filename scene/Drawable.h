#pragma once
// A scene element that the renderer draws as one textured, coloured quad: the
// colour adjustment parameters, the flag that tells whether any adjustment is
// needed, and the texture the renderer resolves by name.

#include "render/DrawableData.h"
#include "render/ITexture.h"
#include "scene/ColourParameters.h"
#include "scene/SceneElement.h"

#include <string>

namespace vorel {

class Drawable : public SceneElement {
public:
    explicit Drawable(const std::string& name);
    ~Drawable() override;

    virtual ITexture* getTexture() = 0;
    virtual void setTexture(ITexture* texture) = 0;
    // The name the renderer resolves the texture by; empty draws untextured.
    virtual const std::string& getTextureName() = 0;

    // Stores alpha only: alpha is no part of the colour-effect flag.
    void setAlpha(float value) { alpha = value; }
    // The colour setters recompute the colour-effect flag; nothing is clamped.
    void setContrast(float value);
    void setSaturation(float value);
    void setBrightness(float value);
    void setRed(float value);
    void setGreen(float value);
    void setBlue(float value);
    void setTintRed(float value);
    void setTintGreen(float value);
    void setTintBlue(float value);
    void setTintAmount(float value);
    void setColourParameters(const ColourParameters& value);

    float getAlpha() const { return alpha; }
    float getContrast() const { return colour.contrast; }
    float getSaturation() const { return colour.saturation; }
    float getBrightness() const { return colour.brightness; }
    float getRed() const { return colour.red; }
    float getGreen() const { return colour.green; }
    float getBlue() const { return colour.blue; }
    float getTintRed() const { return colour.tintRed; }
    float getTintGreen() const { return colour.tintGreen; }
    float getTintBlue() const { return colour.tintBlue; }
    float getTintAmount() const { return colour.tintAmount; }
    const ColourParameters& getColourParameters() const { return colour; }
    bool hasColourEffect() const { return colourEffect; }

    bool getRenderFlag() const { return renderFlag; }
    void setRenderFlag(bool value) { renderFlag = value; }
    bool getFilter() const { return filter; }
    void setFilter(bool value) { filter = value; }
    DrawableData* getDrawableData() const { return drawableData.get(); }
    void setDrawableData(DrawableData* data) { drawableData = data; }

    // Replaces a running fade by one to alpha in time seconds.
    void fadeTo(float targetAlpha, float time);

private:
    void updateColourEffect();

    float alpha = 1.0f;
    ColourParameters colour;
    bool colourEffect = false;
    bool renderFlag = false;
    bool filter = false;
    RCRef<DrawableData> drawableData;
};

} // namespace vorel
