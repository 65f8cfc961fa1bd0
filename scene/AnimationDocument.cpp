/*
 * Reads an animation document from JSON. "loop" and "frames" are required, and every frame needs
 * "duration" and "name". "play" is optional, and the default of true is kept when it is absent. A
 * missing key throws invalid_argument naming the animation and the key.
 */
#include "scene/AnimationDocument.h"

#include "data/Json.h"

namespace vorel {

namespace {

const JsonValue& required(const std::string& name, const JsonValue& object, const char* key)
{
    const JsonValue* value = findMember(object, key);
    if (!value)
        throw std::invalid_argument("Malformed animation " + name + ": no \"" + key + "\"");
    return *value;
}

} // namespace

AnimationDocument parseAnimationDocument(const std::string& name, const std::string& text)
{
    const JsonDocument json = parseJson(text);
    AnimationDocument document;
    document.loop = jsonToBool(required(name, json, "loop"));
    const JsonValue& frames = required(name, json, "frames");
    if (!frames.IsArray())
        throw std::invalid_argument("Malformed animation " + name + ": \"frames\" is not a list");
    for (const JsonValue* frame : jsonElements(frames)) {
        // Duration is read before the name, so a frame that lacks both reports "duration".
        const float duration = jsonToFloat(required(name, *frame, "duration"));
        document.frames.push_back({jsonToString(required(name, *frame, "name")), duration});
    }
    if (const JsonValue* play = findMember(json, "play"))
        document.play = jsonToBool(*play);
    return document;
}

} // namespace vorel
