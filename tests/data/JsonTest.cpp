/*
 * Pins down how the JSON layer parses text and reports errors. The tests cover escape decoding,
 * member lookup in objects and arrays, and how any value converts to int, double, bool and string.
 * Errors carry a line, a column and a message. Deep nesting must not overflow the stack.
 */
#include "data/Json.h"

#include <gtest/gtest.h>

namespace vorel {
namespace {

TEST(Json, RawBytesAndLowEscapesAreSingleBytes) {
    std::string raw = "\"caf\xC3\xA9 \\u00C3\\u00A9 \\u0000\\u007F\\u00ff \\\" \\\\ \\/ \\t\\n\\r\\b\\f\"";
    JsonDocument doc = parseJson(raw);
    // The explicit length 24 is needed because the expected text has a NUL in it, and a plain
    // C-string constructor would stop there.
    EXPECT_EQ(jsonString(doc),
              std::string("caf\xC3\xA9 \xC3\xA9 \0\x7F\xFF \" \\ / \t\n\r\b\f", 24));
}

TEST(Json, EscapesAboveFFBecomeUtf8) {
    EXPECT_EQ(jsonString(parseJson("\"\\u20AC\\u0100\\uD83D\\uDE00\"")),
              "\xE2\x82\xAC\xC4\x80\xF0\x9F\x98\x80");
}

TEST(Json, MalformedTextThrowsInvalidArgumentNamingThePlace) {
    // The inputs are empty text, an unclosed object, a missing colon, a trailing comma, content
    // after the value, a lone high surrogate and a raw newline inside a string.
    for (const char* text : {"", "{", "{\"a\" 1}", "[1,]", "{} {}", "\"\\uD800\"", "\"a\nb\""}) {
        EXPECT_THROW(parseJson(text), std::invalid_argument) << text;
    }
    try {
        parseJson("{\n\"a\": 1,\n\"b\": }");
        FAIL();
    } catch (const JsonError& error) {
        EXPECT_EQ(error.line(), 3u);
        EXPECT_EQ(error.column(), 7u);
        EXPECT_EQ(error.fault(), "Invalid value.");
        // what() names only the line. The column is reported separately through column().
        EXPECT_EQ(std::string(error.what()), "JSON error at line 3: Invalid value.");
    }
}

TEST(Json, DeepNestingDoesNotExhaustTheStack) {
    // With 200000 nested arrays, a parser that recursed once per level would risk exhausting the
    // stack.
    std::string text = std::string(200000, '[') + std::string(200000, ']');
    EXPECT_TRUE(parseJson(text).IsArray());
}

TEST(Json, MembersOfObjectsAndArrays) {
    JsonDocument doc = parseJson(R"({"a": 1, "b": [2, 3], "a": 4, "n": 5})");
    // With a duplicate key, findMember returns the first occurrence, 1.
    EXPECT_EQ(jsonToInt(*findMember(doc, "a")), 1);
    EXPECT_EQ(findMember(doc, "c"), nullptr);
    // findMember on a non-object returns nullptr instead of throwing.
    EXPECT_EQ(findMember(*findMember(doc, "n"), "a"), nullptr);

    auto members = jsonMembers(doc);
    ASSERT_EQ(members.size(), 4u);
    // jsonMembers keeps duplicates in document order, so index 2 is the second "a", with value 4.
    EXPECT_EQ(members[2].first, "a");
    EXPECT_EQ(jsonToInt(*members[2].second), 4);

    auto fromArray = jsonMembers(*findMember(doc, "b"));
    ASSERT_EQ(fromArray.size(), 2u);
    // For an array, jsonMembers pairs each element with an empty name.
    EXPECT_EQ(fromArray[1].first, "");
    EXPECT_EQ(jsonToInt(*fromArray[1].second), 3);

    auto values = jsonElements(doc);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_TRUE(values[1]->IsArray());
    EXPECT_TRUE(jsonElements(*findMember(doc, "n")).empty());
    EXPECT_TRUE(jsonMembers(*findMember(doc, "n")).empty());
}

TEST(Json, Conversions) {
    struct Case {
        const char* json;
        std::int32_t asInt;
        double asDouble;
        bool asBool;
        const char* asString;
    };
    // Conversions truncate toward zero (-2.9 becomes -2) and clamp to the int32 range (1e12
    // becomes 2147483647). Strings convert through their leading number ("12.5x" becomes 12).
    // Objects, arrays and null give zero and empty text.
    const Case cases[] = {
        {"7", 7, 7.0, true, "7"},
        {"-2.9", -2, -2.9, true, "-2.9"},
        {"0.000001", 0, 0.000001, false, "0.000001"},
        {"-0.00001", 0, -0.00001, true, "-0.00001"},
        {"1e12", 2147483647, 1e12, true, "1000000000000.0"},
        {"true", 1, 1.0, true, "true"},
        {"false", 0, 0.0, false, "false"},
        {"null", 0, 0.0, false, ""},
        {"\"12.5x\"", 12, 12.5, false, "12.5x"},
        {"\"true\"", 0, 0.0, true, "true"},
        {"{\"a\":1}", 0, 0.0, false, ""},
        {"[1]", 0, 0.0, false, ""},
    };
    for (const Case& c : cases) {
        JsonDocument doc = parseJson(c.json);
        EXPECT_EQ(jsonToInt(doc), c.asInt) << c.json;
        EXPECT_DOUBLE_EQ(jsonToDouble(doc), c.asDouble) << c.json;
        EXPECT_EQ(jsonToBool(doc), c.asBool) << c.json;
        EXPECT_EQ(jsonToString(doc), c.asString) << c.json;
    }
}

} // namespace
} // namespace vorel
