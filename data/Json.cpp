/*
 * Parses JSON text into a document, and reports parse errors as a JsonError with a 1-based line
 * and column. The readers below are lenient. Each one accepts numbers, booleans and strings, gives
 * a neutral result for any other kind and never throws. Only parseJson throws.
 */
#include "data/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace vorel {

namespace {

// The number a string's text starts with, as strtod reads it; 0 when none.
double leadingNumber(const JsonValue& value) {
    // A value that is not a string gives empty text, so the result is 0.
    return std::strtod(jsonString(value).c_str(), nullptr);
}

} // namespace

JsonDocument parseJson(std::string_view text) {
    JsonDocument document;
    // The iterative parser keeps deeply nested input off the call stack.
    document.Parse<rapidjson::kParseIterativeFlag, JsonByteEncoding>(text.data(), text.size());
    if (document.HasParseError()) {
        // Example: for the text "{\n  x" with an error at offset 4, one newline comes before it,
        // so the line is 2; the line starts at offset 2, so the column is 4 - 2 + 1 = 3.
        std::size_t offset = std::min(document.GetErrorOffset(), text.size());
        std::string_view before = text.substr(0, offset);
        std::size_t line = 1 + std::count(before.begin(), before.end(), '\n');
        std::size_t lineStart = before.rfind('\n');
        std::size_t column = offset - (lineStart == std::string_view::npos ? 0 : lineStart + 1) + 1;
        throw JsonError(rapidjson::GetParseError_En(document.GetParseError()), line, column);
    }
    return document;
}

std::string jsonString(const JsonValue& value) {
    if (!value.IsString())
        return {};
    return std::string(value.GetString(), value.GetStringLength());
}

const JsonValue* findMember(const JsonValue& value, std::string_view name) {
    if (!value.IsObject())
        return nullptr;
    for (const auto& member : value.GetObject()) {
        // A linear scan; when a name appears more than once, the first member wins.
        if (std::string_view(member.name.GetString(), member.name.GetStringLength()) == name)
            return &member.value;
    }
    return nullptr;
}

std::vector<std::pair<std::string, const JsonValue*>> jsonMembers(const JsonValue& value) {
    std::vector<std::pair<std::string, const JsonValue*>> members;
    // An object gives name and value pairs, an array gives each element with an empty name, and
    // any other value gives none.
    if (value.IsObject()) {
        for (const auto& member : value.GetObject())
            members.emplace_back(jsonString(member.name), &member.value);
    } else if (value.IsArray()) {
        for (const auto& element : value.GetArray())
            members.emplace_back(std::string(), &element);
    }
    return members;
}

// Gives an array's elements or an object's member values, both in order; a scalar gives an empty
// list.
std::vector<const JsonValue*> jsonElements(const JsonValue& value) {
    std::vector<const JsonValue*> elements;
    if (value.IsArray()) {
        for (const auto& element : value.GetArray())
            elements.push_back(&element);
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject())
            elements.push_back(&member.value);
    }
    return elements;
}

double jsonToDouble(const JsonValue& value) {
    if (value.IsNumber())
        return value.GetDouble();
    if (value.IsBool())
        return value.GetBool() ? 1.0 : 0.0;
    // strtod reads only the leading number, so "12abc" gives 12 and "abc" gives 0.
    if (value.IsString())
        return leadingNumber(value);
    return 0.0;
}

float jsonToFloat(const JsonValue& value) {
    // Clamping before the cast keeps it in range: 1e300 becomes the largest float instead of
    // overflowing.
    constexpr double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(jsonToDouble(value), -largest, largest));
}

std::int32_t jsonToInt(const JsonValue& value) {
    // Values stored as exact integers skip the double path.
    if (value.IsInt())
        return value.GetInt();
    // Truncates toward zero, so -2.7 gives -2 and "3.9kg" gives 3. A NaN, which strtod reads from
    // "nan", becomes 0, and values outside the int32 range clamp to its ends.
    double number = std::trunc(jsonToDouble(value));
    if (std::isnan(number))
        return 0;
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(number, low, high));
}

bool jsonToBool(const JsonValue& value) {
    if (value.IsBool())
        return value.GetBool();
    // Magnitudes below 0.00001 count as false, so 1e-6 is false and -0.5 is true.
    if (value.IsNumber())
        return std::fabs(value.GetDouble()) >= 0.00001;
    if (value.IsString())
        return jsonString(value) == "true";
    return false;
}

std::string jsonToString(const JsonValue& value) {
    if (value.IsString())
        return jsonString(value);
    // Null, objects and arrays give the empty string.
    if (!value.IsNumber() && !value.IsBool())
        return {};
    // Numbers and booleans are written back as JSON text, so true gives "true" and 2.5 gives
    // "2.5".
    rapidjson::GenericStringBuffer<JsonByteEncoding> buffer;
    rapidjson::Writer<decltype(buffer), JsonByteEncoding, JsonByteEncoding> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

} // namespace vorel
