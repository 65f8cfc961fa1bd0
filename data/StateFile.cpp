/*
 * Writes a State as JSON text by hand, packs that text into the state file form and unpacks it
 * again. appendSection lays out each section and appendEscaped quotes names and strings so every
 * byte reads back through Json.h's byte-string reader; encodeStateFile deflates and reverses,
 * decodeStateFile reverses back, inflates and hands the text to State's JSON constructor.
 */
#include "data/StateFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <zlib.h>

#include "data/Inflater.h"

namespace vorel {

namespace {

void appendEscaped(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '/': out += "\\/"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        default:
            if (byte < 32 || byte > 126) {
                char escape[7];
                std::snprintf(escape, sizeof escape, "\\u00%02X", byte);
                out += escape;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Writes one section: "name" : followed by the members (or elements) that
// writeItem appends, one per line at two tabs, or {} / [] when there are none.
template <typename Items, typename WriteItem>
void appendSection(std::string& out, const char* name, const Items& items, char open, char close,
                   WriteItem writeItem) {
    out += "\t\"";
    out += name;
    out += "\" : ";
    out += open;
    bool first = true;
    for (const auto& item : items) {
        // The separator goes before each item, so the last one gets no trailing comma; with no
        // items the section reads {} or [].
        out += first ? "\n\t\t" : ",\n\t\t";
        first = false;
        writeItem(item);
    }
    if (!first)
        out += "\n\t";
    out += close;
}

template <typename Map, typename Format>
void appendMap(std::string& out, const char* name, const Map& map, Format format) {
    appendSection(out, name, map, '{', '}', [&](const auto& entry) {
        appendEscaped(out, entry.first);
        out += " : ";
        out += format(entry.second);
    });
}

bool closeToWhole(double value, double whole) {
    return std::fabs(value - whole) < 0.00001;
}

} // namespace

std::string formatStateFloat(float value) {
    // A non-finite value has no JSON form; writing one would make the whole
    // file unreadable.
    if (std::isnan(value))
        return "0";
    double number = std::clamp(static_cast<double>(value), -double(std::numeric_limits<float>::max()),
                               double(std::numeric_limits<float>::max()));
    // Only a value within 0.00001 of its truncation counts as whole, so 3.000001 prints as 3 while
    // 2.999999 falls through to %f.
    double whole = std::trunc(number);
    // Positive whole values up to the uint32 limit print as unsigned, so 3000000000 stays exact
    // although it exceeds int32.
    if (number > 0 && whole <= std::numeric_limits<std::uint32_t>::max() && closeToWhole(number, whole))
        return std::to_string(static_cast<std::uint32_t>(whole));
    if (whole >= std::numeric_limits<std::int32_t>::min() && whole <= std::numeric_limits<std::int32_t>::max() &&
        closeToWhole(number, whole))
        return std::to_string(static_cast<std::int32_t>(whole));
    char text[64];
    // Reached for fractions and for whole values outside both integer ranges; trailing zeros and
    // then a bare point are cut, so 1.500000 becomes 1.5 and -3000000000.000000 becomes
    // -3000000000.
    std::snprintf(text, sizeof text, "%f", number);
    std::string formatted = text;
    std::size_t point = formatted.find('.');
    if (point != std::string::npos) {
        std::size_t last = formatted.find_last_not_of('0');
        formatted.erase(last == point ? point : last + 1);
    }
    return formatted;
}

std::string formatStateJson(const State& state) {
    auto integer = [](std::int32_t value) { return std::to_string(value); };
    std::string out = "{\n";
    appendMap(out, "ints", state.ints, integer);
    out += ",\n";
    appendMap(out, "longs", state.longs, integer);
    out += ",\n";
    appendMap(out, "floats", state.floats, formatStateFloat);
    out += ",\n";
    appendMap(out, "bools", state.bools, [](bool value) { return value ? "true" : "false"; });
    out += ",\n";
    appendMap(out, "strings", state.strings, [](const std::string& value) {
        std::string quoted;
        appendEscaped(quoted, value);
        return quoted;
    });
    out += ",\n";
    appendSection(out, "inventory", state.inventory, '[', ']',
                  [&](const std::string& item) { appendEscaped(out, item); });
    out += "\n}";
    return out;
}

std::optional<std::string> encodeStateFile(const State& state) {
    std::string text = formatStateJson(state);
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
        return std::nullopt;
    // Sized so one deflate call takes the whole text; the unused tail is cut off afterwards.
    std::string compressed(std::max<std::size_t>(2 * text.size(), deflateBound(&stream, text.size()) + 16), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(text.data());
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
    stream.avail_out = static_cast<uInt>(compressed.size());
    // Z_SYNC_FLUSH emits all input byte-aligned but writes no end of stream, the unfinished form
    // the file keeps.
    deflate(&stream, Z_SYNC_FLUSH);
    compressed.resize(compressed.size() - stream.avail_out);
    deflateEnd(&stream);
    std::reverse(compressed.begin(), compressed.end());
    return compressed;
}

State decodeStateFile(std::string bytes) {
    std::reverse(bytes.begin(), bytes.end());
    std::string text;
    // Bytes that do not inflate give the empty State here; text that is not JSON gives it through
    // State's constructor.
    if (!Inflater().feed(bytes.data(), bytes.size(), text))
        return State();
    return State(text);
}

} // namespace vorel
