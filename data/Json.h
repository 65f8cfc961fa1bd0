#pragma once
// The JSON reader every document of the engine goes through (rooms,
// animations, texts, saved states), with the value conversions those readers
// share.
//
// Strings are byte strings: a raw byte of the text stands for itself and the
// escape \u00XX for the single byte XX, so every byte string the state writer
// escapes reads back unchanged. Escapes above \u00FF become UTF-8.
//
//     vorel::JsonDocument doc = vorel::parseJson(text);   // throws JsonError
//     if (const vorel::JsonValue* frames = vorel::findMember(doc, "frames"))
//         for (const vorel::JsonValue* frame : vorel::jsonElements(*frames))
//             if (const vorel::JsonValue* duration = vorel::findMember(*frame, "duration"))
//                 use(float(vorel::jsonToDouble(*duration)));

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

namespace vorel {

// RapidJSON encoding of byte strings: decoding takes each byte as it is,
// encoding a code point up to 0xFF writes that byte, above it UTF-8.
struct JsonByteEncoding {
    using Ch = char;
    enum { supportUnicode = 1 };

    template <typename OutputStream>
    static void Encode(OutputStream& os, unsigned codepoint) {
        if (codepoint <= 0xFF) {
            os.Put(static_cast<Ch>(codepoint));
        } else if (codepoint <= 0x7FF) {
            os.Put(static_cast<Ch>(0xC0 | (codepoint >> 6)));
            os.Put(static_cast<Ch>(0x80 | (codepoint & 0x3F)));
        } else if (codepoint <= 0xFFFF) {
            os.Put(static_cast<Ch>(0xE0 | (codepoint >> 12)));
            os.Put(static_cast<Ch>(0x80 | ((codepoint >> 6) & 0x3F)));
            os.Put(static_cast<Ch>(0x80 | (codepoint & 0x3F)));
        } else {
            os.Put(static_cast<Ch>(0xF0 | (codepoint >> 18)));
            os.Put(static_cast<Ch>(0x80 | ((codepoint >> 12) & 0x3F)));
            os.Put(static_cast<Ch>(0x80 | ((codepoint >> 6) & 0x3F)));
            os.Put(static_cast<Ch>(0x80 | (codepoint & 0x3F)));
        }
    }
    template <typename OutputStream>
    static void EncodeUnsafe(OutputStream& os, unsigned codepoint) {
        Encode(os, codepoint);
    }
    template <typename InputStream>
    static bool Decode(InputStream& is, unsigned* codepoint) {
        *codepoint = static_cast<unsigned char>(is.Take());
        return true;
    }
    template <typename InputStream, typename OutputStream>
    static bool Validate(InputStream& is, OutputStream& os) {
        os.Put(is.Take());
        return true;
    }
    template <typename InputByteStream>
    static Ch TakeBOM(InputByteStream& is) {
        return is.Take();
    }
    template <typename InputByteStream>
    static Ch Take(InputByteStream& is) {
        return is.Take();
    }
    template <typename OutputByteStream>
    static void PutBOM(OutputByteStream&) {}
    template <typename OutputByteStream>
    static void Put(OutputByteStream& os, Ch c) {
        os.Put(c);
    }
};

using JsonValue = rapidjson::GenericValue<JsonByteEncoding>;
using JsonDocument = rapidjson::GenericDocument<JsonByteEncoding>;

// Text that is not one well-formed JSON value; what() names the line and the
// fault.
class JsonError : public std::invalid_argument {
public:
    JsonError(const std::string& fault, std::size_t line, std::size_t column)
        : std::invalid_argument("JSON error at line " + std::to_string(line) + ": " + fault),
          errorFault(fault), errorLine(line), errorColumn(column) {}
    // What is wrong, without its place.
    const std::string& fault() const { return errorFault; }
    // 1-based line and column (in bytes) of the fault.
    std::size_t line() const { return errorLine; }
    std::size_t column() const { return errorColumn; }

private:
    std::string errorFault;
    std::size_t errorLine;
    std::size_t errorColumn;
};

// Parses the whole text (which may hold any bytes); throws JsonError when it
// is not exactly one JSON value. Nesting depth does not use the call stack.
JsonDocument parseJson(std::string_view text);

// The value's bytes when it is a string.
std::string jsonString(const JsonValue& value);

// The first member of that name when value is an object; null otherwise.
const JsonValue* findMember(const JsonValue& value, std::string_view name);

// An object's members in document order; an array's elements, each with an
// empty name; nothing for any other value.
std::vector<std::pair<std::string, const JsonValue*>> jsonMembers(const JsonValue& value);

// An array's elements, or an object's member values, in document order;
// nothing for any other value.
std::vector<const JsonValue*> jsonElements(const JsonValue& value);

// Lenient conversions of any value. A number converts as itself (to an int
// truncated toward zero and clamped to 32 bits), true as 1, false and null as
// 0, a string as the number its text starts with (0 when none); objects and
// arrays as 0.
std::int32_t jsonToInt(const JsonValue& value);
double jsonToDouble(const JsonValue& value);
// jsonToDouble clamped to the float range, so narrowing it is defined.
float jsonToFloat(const JsonValue& value);
// A number is true when its magnitude is at least 0.00001; a string when it
// reads "true"; null, objects and arrays are false.
bool jsonToBool(const JsonValue& value);
// A string's bytes; a number's or a bool's JSON text; null, objects and
// arrays give the empty string.
std::string jsonToString(const JsonValue& value);

} // namespace vorel
