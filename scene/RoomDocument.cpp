/*
 * Turns a room's JSON text into a RoomDocument. The document must hold four arrays, read in this
 * order: staticSprites, animatedSprites, areas and tintPoints. RoomReader fetches the keys that
 * must be present; a missing one throws std::invalid_argument naming the room and the key, and
 * nothing is returned. Optional keys are looked up directly with findMember and set their field
 * only when present, so otherwise the field's default stays.
 */
#include "scene/RoomDocument.h"

#include "data/Json.h"

#include <stdexcept>

namespace vorel {

namespace {

class RoomReader {
public:
    explicit RoomReader(const std::string& name) : name(name) {}

    // Every missing required key stops the whole parse, so the message names the first one met in
    // reading order.
    const JsonValue& required(const JsonValue& object, const char* key) const
    {
        const JsonValue* value = findMember(object, key);
        if (!value)
            throw std::invalid_argument("Malformed room " + name + ": no \"" + key + "\"");
        return *value;
    }
    float number(const JsonValue& object, const char* key) const
    {
        return jsonToFloat(required(object, key));
    }
    std::string text(const JsonValue& object, const char* key) const
    {
        return jsonToString(required(object, key));
    }
    std::vector<const JsonValue*> entries(const JsonValue& object, const char* key) const
    {
        return jsonElements(required(object, key));
    }

    // Position, depth and size are all required; visible is the only optional key here.
    RoomDocument::Placement placement(const JsonValue& sprite) const
    {
        RoomDocument::Placement p;
        p.x = number(sprite, "x");
        p.y = number(sprite, "y");
        p.z = number(sprite, "z");
        p.width = number(sprite, "width");
        p.height = number(sprite, "height");
        if (const JsonValue* visible = findMember(sprite, "visible"))
            p.visible = jsonToBool(*visible);
        return p;
    }

    // The base value's key differs by caller: "base" for a static sprite's effect and "baseline"
    // for an animated sprite's controller.
    RoomDocument::AlphaEffect alphaEffect(const JsonValue& effect, bool oscillate, const char* baseKey) const
    {
        return {oscillate, number(effect, "amplitude"), number(effect, "speed"), number(effect, baseKey)};
    }

private:
    std::string name;
};

} // namespace

RoomDocument parseRoomDocument(const std::string& name, const std::string& text)
{
    const JsonDocument json = parseJson(text);
    const RoomReader reader(name);
    RoomDocument room;

    for (const JsonValue* entry : reader.entries(json, "staticSprites")) {
        RoomDocument::StaticSprite& sprite = room.staticSprites.emplace_back();
        sprite.name = reader.text(*entry, "name");
        sprite.texture = reader.text(*entry, "texture");
        sprite.placement = reader.placement(*entry);
        // Once alphaEffect is present its type is required, but a type other than NOISE or
        // OSCILLATE leaves the sprite without an effect rather than failing; only OSCILLATE sets
        // the oscillate flag.
        if (const JsonValue* effect = findMember(*entry, "alphaEffect")) {
            const std::string type = reader.text(*effect, "type");
            if (type == "NOISE" || type == "OSCILLATE")
                sprite.alphaEffect = reader.alphaEffect(*effect, type == "OSCILLATE", "base");
        }
    }
    for (const JsonValue* entry : reader.entries(json, "animatedSprites")) {
        RoomDocument::AnimatedSprite& sprite = room.animatedSprites.emplace_back();
        sprite.name = reader.text(*entry, "name");
        sprite.animation = reader.text(*entry, "animation");
        sprite.placement = reader.placement(*entry);
        // Every controller must have a type; only "alphanoise" ones are kept, always as
        // non-oscillating effects, and the rest are skipped.
        if (const JsonValue* controllers = findMember(*entry, "controllers"))
            for (const JsonValue* controller : jsonElements(*controllers))
                if (reader.text(*controller, "type") == "alphanoise")
                    sprite.controllers.push_back(reader.alphaEffect(*controller, false, "baseline"));
    }
    for (const JsonValue* entry : reader.entries(json, "areas")) {
        RoomDocument::Area& area = room.areas.emplace_back();
        // y is read before x, so a vertex lacking both reports "y".
        for (const JsonValue* vertex : reader.entries(*entry, "vertices")) {
            const float y = reader.number(*vertex, "y");
            area.vertices.push_back({reader.number(*vertex, "x"), y});
        }
        // The name is read after the vertices, so an area with bad vertices fails before its name
        // is checked.
        area.name = reader.text(*entry, "name");
        if (const JsonValue* minScale = findMember(*entry, "minScale"))
            area.minScale = jsonToFloat(*minScale);
        if (const JsonValue* maxScale = findMember(*entry, "maxScale"))
            area.maxScale = jsonToFloat(*maxScale);
    }
    // Each tint point needs all fourteen numbers and its name; none of them is optional.
    for (const JsonValue* entry : reader.entries(json, "tintPoints")) {
        RoomDocument::TintPoint& point = room.tintPoints.emplace_back();
        point.name = reader.text(*entry, "name");
        point.x = reader.number(*entry, "x");
        point.y = reader.number(*entry, "y");
        point.value = reader.number(*entry, "value");
        ColourParameters& c = point.parameters;
        c.contrast = reader.number(*entry, "contrast");
        c.brightness = reader.number(*entry, "brightness");
        c.saturation = reader.number(*entry, "saturation");
        c.red = reader.number(*entry, "red");
        c.green = reader.number(*entry, "green");
        c.blue = reader.number(*entry, "blue");
        c.tintRed = reader.number(*entry, "tintRed");
        c.tintGreen = reader.number(*entry, "tintGreen");
        c.tintBlue = reader.number(*entry, "tintBlue");
        c.tintAmount = reader.number(*entry, "tintAmount");
    }
    return room;
}

} // namespace vorel
