#pragma once
// The content of an "anm" document, read from its JSON text.

#include <stdexcept>
#include <string>
#include <vector>

namespace vorel {

struct AnimationDocument {
    struct Frame {
        std::string name;
        float duration;
    };
    bool loop = false;
    bool play = true;
    std::vector<Frame> frames;
};

// Values convert as the JSON reader converts them. Throws an exception derived
// from std::invalid_argument when the text is not JSON, lacks a required key
// ("loop", "frames", a frame's "duration" or "name"), or "frames" is no list.
AnimationDocument parseAnimationDocument(const std::string& name, const std::string& text);

} // namespace vorel
