/*
 * Pins down the saved-game format: the JSON text, its float formatting, and the encoded bytes.
 * Encoding is checked against fixed text and bytes. Decoding is checked for round trips with every
 * byte value and for damaged input, which yields an empty State. Building a State from JSON
 * converts each section's values the way the JSON reader's conversions do.
 */
#include "data/StateFile.h"

#include "tools/ArchiveWriter.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace vorel {
namespace {

// Keys are set out of order so that the golden text proves they are written sorted.
State goldenState() {
    State state;
    state.setInt("b", -2);
    state.setInt("a", 1);
    state.longs["savegame_seconds"] = 1000;
    state.setFloat("f", 2.5f);
    state.setBool("t", true);
    state.setString("s", "x/y");
    state.addToInventory("key");
    state.addToInventory("\xC3\xA9");
    return state;
}

const char goldenText[] = "{\n"
                          "\t\"ints\" : {\n"
                          "\t\t\"a\" : 1,\n"
                          "\t\t\"b\" : -2\n"
                          "\t},\n"
                          "\t\"longs\" : {\n"
                          "\t\t\"savegame_seconds\" : 1000\n"
                          "\t},\n"
                          "\t\"floats\" : {\n"
                          "\t\t\"f\" : 2.5\n"
                          "\t},\n"
                          "\t\"bools\" : {\n"
                          "\t\t\"t\" : true\n"
                          "\t},\n"
                          "\t\"strings\" : {\n"
                          "\t\t\"s\" : \"x\\/y\"\n"
                          "\t},\n"
                          "\t\"inventory\" : [\n"
                          "\t\t\"key\",\n"
                          "\t\t\"\\u00C3\\u00A9\"\n"
                          "\t]\n"
                          "}";

const char goldenFile[] =
    "\xFF\xFF\x00\x00\x00\x2F\xA7\x2E\xFC\xE6\x9C\xBD\xF8\x1E\xBA\x94\xEC\xB9\xB9\x60\x1C\x6F\x37\x1B"
    "\x9B\x03\xF2\x45\xD1\xEB\x8C\x2A\x40\x3F\x72\x9F\x04\xC5\x5B\xF9\xBD\x10\xD9\x30\xEF\xA2\x99\x19"
    "\x57\x64\x45\x6C\x98\xEE\xC5\x4C\xD6\x86\x7F\xA4\xB6\xB8\xA5\x4A\x57\x22\x2D\x7B\x92\x7C\x04\x7C"
    "\x5B\xA3\x63\xDD\x05\x9A\xCD\x72\x58\x2F\xE6\x98\xA4\x2D\xB8\xC5\x63\x0D\xF2\x99\xA0\x10\xA5\x1B"
    "\x39\xD9\x00\xC5\xC6\x01\x4A\x33\x33\x1E\xF0\xBC\x26\xEA\x81\x29\xDB\xBB\xD2\x96\x2D\x24\x81\x9A"
    "\x60\x96\x9D\x52\x45\x61\x8F\x13\xBA\x17\x15\xA4\xFD\xAC\xCA\x29\xC9\xD7\x40\x10\x30\xC2\x0A\x4B"
    "\x8E\x54\xDA\x78";

std::string reversed(std::string bytes) {
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

TEST(StateFile, GoldenTextAndBytes) {
    EXPECT_EQ(formatStateJson(goldenState()), goldenText);
    std::optional<std::string> bytes = encodeStateFile(goldenState());
    ASSERT_TRUE(bytes);
    // sizeof counts the terminating NUL, so one byte is dropped.
    EXPECT_EQ(*bytes, std::string(goldenFile, sizeof goldenFile - 1));
    // The encoded file starts with a fixed four-byte prefix.
    EXPECT_EQ(bytes->substr(0, 4), std::string("\xFF\xFF\x00\x00", 4));
    // The encoded file ends with the two bytes that begin a zlib stream, in reverse order.
    EXPECT_EQ(bytes->substr(bytes->size() - 2), "\xDA\x78");
    EXPECT_EQ(decodeStateFile(*bytes), goldenState());
}

// Empty maps still produce all six sections, written as {} and [].
TEST(StateFile, EmptyStateHasAllSixSections) {
    EXPECT_EQ(formatStateJson(State()), "{\n\t\"ints\" : {},\n\t\"longs\" : {},\n\t\"floats\" : {},\n"
                                        "\t\"bools\" : {},\n\t\"strings\" : {},\n\t\"inventory\" : []\n}");
}

TEST(StateFile, FloatFormats) {
    // Values print with six fractional digits, then trailing zeros are trimmed (123456.789f
    // becomes 123456.789062, and 2.000001f becomes 2). Negative zero, tiny values and NaN print as
    // 0. Infinity prints as the largest finite float.
    const std::pair<float, const char*> cases[] = {
        {2.5f, "2.5"},
        {0.1f, "0.1"},
        {3.0f, "3"},
        {-2.0f, "-2"},
        {2.000001f, "2"},
        {-0.000004f, "0"},
        {0.000004f, "0"},
        {-0.0f, "0"},
        {-1.25f, "-1.25"},
        {123456.789f, "123456.789062"},
        {4294967296.0f, "4294967296"},
        {-3e9f, "-3000000000"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "340282346638528859811704183484516925440"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatStateFloat(value), text) << value;

    State state;
    state.setFloat("f", 2.000001f);
    state.setFloat("big", -std::numeric_limits<float>::infinity());
    State read = decodeStateFile(*encodeStateFile(state));
    EXPECT_EQ(read.getFloat("f"), 2.0f);
    // Negative infinity decodes as the negative largest float, because the printed text is clamped
    // on reading.
    EXPECT_EQ(read.getFloat("big"), -std::numeric_limits<float>::max());
}

TEST(StateFile, EveryByteSurvivesARoundTrip) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += static_cast<char>(byte);
    const std::string special = "quote\" backslash\\ slash/ tab\t \\u00e9 \xC3\xA9";
    State state;
    // The same text serves as key, value and inventory item, so NUL, high bytes and the empty
    // string must survive both as keys and as values.
    for (const std::string& text : {everyByte, special, std::string()}) {
        state.setString(text, text);
        state.setInt(text, 7);
        state.setBool(text, true);
        state.addToInventory(text);
    }
    EXPECT_EQ(decodeStateFile(*encodeStateFile(state)), state);
}

TEST(StateFile, FinishedStreamsAndDamagedBytes) {
    // A reversed zlib stream without the four-byte prefix still decodes.
    EXPECT_EQ(decodeStateFile(reversed(zlibCompress(formatStateJson(goldenState())))), goldenState());

    std::string written = *encodeStateFile(goldenState());
    // Each case must decode to an empty State instead of throwing: no bytes, text that is not a
    // state file, the file cut short by one or two bytes, and a reversed zlib header followed by
    // junk.
    for (const std::string& damaged :
         {std::string(), std::string("garbage that is not a state file"), written.substr(0, written.size() - 1),
          written.substr(0, written.size() - 2), reversed(std::string("\x78\xDA") + "\x01\x02\x03")})
        EXPECT_EQ(decodeStateFile(damaged), State()) << damaged.size();
}

TEST(StateFile, JsonSectionsConvertLikeTheReader) {
    // A section that is not an object or array is ignored, and so is a repeated section name.
    // Inside a section, a later duplicate key overwrites an earlier one. Array elements all get
    // the empty key, so the last value wins.
    State state(R"({
        "ints": 5,
        "longs": [7, 8],
        "floats": {"a": "1.5", "b": true, "a": 2.25},
        "bools": {"n": 0.000001, "m": -0.00001, "z": null, "t": "true"},
        "strings": {"s": "x", "n": 12, "b": false, "o": {}},
        "inventory": {"first": "A", "second": "B", "third": "A"},
        "ints": {"ignored": 1}
    })");
    EXPECT_TRUE(state.ints.empty());
    EXPECT_EQ(state.longs, (std::map<std::string, std::int32_t>{{"", 8}}));
    EXPECT_EQ(state.floats, (std::map<std::string, float>{{"a", 2.25f}, {"b", 1.0f}}));
    // As in the JSON conversions, 0.000001 reads as false but -0.00001 reads as true.
    EXPECT_EQ(state.bools, (std::map<std::string, bool>{{"m", true}, {"n", false}, {"t", true}, {"z", false}}));
    EXPECT_EQ(state.strings,
              (std::map<std::string, std::string>{{"b", "false"}, {"n", "12"}, {"o", ""}, {"s", "x"}}));
    // Inventory takes the values of an object and drops repeats.
    EXPECT_EQ(state.inventory, (std::vector<std::string>{"A", "B"}));

    EXPECT_EQ(State(R"({"inventory": ["A", "B", "A", 3]})").inventory, (std::vector<std::string>{"A", "B", "3"}));
    EXPECT_EQ(State(R"({"ints": {"a": -2.9, "b": 3000000000}})").ints,
              (std::map<std::string, std::int32_t>{{"a", -2}, {"b", 2147483647}}));
    constexpr float largest = std::numeric_limits<float>::max();
    // Floats beyond float range, including a string too large for a double, clamp to plus or minus
    // the largest float.
    EXPECT_EQ(State(R"({"floats": {"a": 1e300, "b": -1e300, "c": "1e999"}})").floats,
              (std::map<std::string, float>{{"a", largest}, {"b", -largest}, {"c", largest}}));
    // Text that does not parse as a JSON object yields an empty State.
    for (const char* notAState : {"", "{", "[1, 2]", "\"text\"", "{} x"})
        EXPECT_EQ(State(notAState), State()) << notAState;
}

} // namespace
} // namespace vorel
