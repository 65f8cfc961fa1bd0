#include "scene/AnimationDocument.h"

#include <rapidjson/document.h>

namespace vorel {

namespace {

[[noreturn]] void malformed(const std::string& name, const std::string& what)
{
    throw std::invalid_argument("Malformed animation " + name + ": " + what);
}

const rapidjson::Value& member(const std::string& name, const rapidjson::Value& object, const char* key)
{
    const auto found = object.FindMember(key);
    if (found == object.MemberEnd())
        malformed(name, std::string("no \"") + key + "\"");
    return found->value;
}

} // namespace

AnimationDocument parseAnimationDocument(const std::string& name, const std::string& text)
{
    rapidjson::Document json;
    json.Parse(text.data(), text.size());
    if (json.HasParseError())
        malformed(name, "not JSON");
    if (!json.IsObject())
        malformed(name, "not an object");
    AnimationDocument document;
    const rapidjson::Value& loop = member(name, json, "loop");
    if (!loop.IsBool())
        malformed(name, "\"loop\" is not a boolean");
    document.loop = loop.GetBool();
    const rapidjson::Value& frames = member(name, json, "frames");
    if (!frames.IsArray())
        malformed(name, "\"frames\" is not an array");
    for (const rapidjson::Value& frame : frames.GetArray()) {
        if (!frame.IsObject())
            malformed(name, "a frame is not an object");
        const rapidjson::Value& duration = member(name, frame, "duration");
        const rapidjson::Value& texture = member(name, frame, "name");
        if (!duration.IsNumber() || !texture.IsString())
            malformed(name, "a frame's \"duration\" or \"name\" has the wrong type");
        document.frames.push_back(
            {std::string(texture.GetString(), texture.GetStringLength()), static_cast<float>(duration.GetDouble())});
    }
    const auto play = json.FindMember("play");
    if (play != json.MemberEnd()) {
        if (!play->value.IsBool())
            malformed(name, "\"play\" is not a boolean");
        document.play = play->value.GetBool();
    }
    return document;
}

} // namespace vorel
