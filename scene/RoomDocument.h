#pragma once
// The content of a "rom" document, read and checked from its JSON text before
// anything of the room is built.

#include "scene/ColourParameters.h"

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

namespace vorel {

struct RoomDocument {
    struct Placement {
        float x = 0.0f, y = 0.0f, z = 0.0f, width = 0.0f, height = 0.0f;
        std::optional<bool> visible;
    };
    // A flickering alpha controller: noise, or a sine wave.
    struct AlphaEffect {
        bool oscillate = false;
        float amplitude = 0.0f, speed = 0.0f, base = 0.0f;
    };
    struct StaticSprite {
        std::string name, texture;
        Placement placement;
        std::optional<AlphaEffect> alphaEffect;
    };
    struct AnimatedSprite {
        std::string name, animation;
        Placement placement;
        std::vector<AlphaEffect> controllers;
    };
    struct Area {
        std::string name;
        std::vector<glm::vec2> vertices;
        std::optional<float> minScale, maxScale;
    };
    struct TintPoint {
        std::string name;
        float x = 0.0f, y = 0.0f, value = 0.0f;
        ColourParameters parameters;
    };

    std::vector<StaticSprite> staticSprites;
    std::vector<AnimatedSprite> animatedSprites;
    std::vector<Area> areas;
    std::vector<TintPoint> tintPoints;
};

// Values convert as the JSON reader converts them; a list may also be an
// object, whose member values are its entries. Throws an exception derived
// from std::invalid_argument when the text is not JSON or a required key is
// missing anywhere in the document. Alpha effects of a type other than
// "NOISE" and "OSCILLATE", and controllers other than "alphanoise", are left
// out (their other keys are not needed).
RoomDocument parseRoomDocument(const std::string& name, const std::string& text);

} // namespace vorel
