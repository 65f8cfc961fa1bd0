/*
 * Checks State's typed maps and inventory. Each type has its own map keyed by string. Getters
 * return a default value without inserting a key. The inventory is a vector whose add refuses
 * duplicates, but whose replace can create them. Copy assignment replaces the whole state.
 */
#include "data/State.h"

#include <gtest/gtest.h>

namespace vorel {
namespace {

TEST(State, TypedMapsAreIndependentAndGettersInsertNothing) {
    State state;
    state.setInt("k", 5);
    EXPECT_TRUE(state.isIntSet("k"));
    EXPECT_FALSE(state.isFloatSet("k"));
    EXPECT_FALSE(state.isStringSet("k"));
    EXPECT_FALSE(state.isBoolSet("k"));
    // Reading a missing float, string or bool returns a default value, and the is-set checks
    // afterwards show no key was inserted.
    EXPECT_EQ(state.getFloat("k"), 0.0f);
    EXPECT_EQ(state.getString("k"), "");
    EXPECT_FALSE(state.getBool("k"));
    EXPECT_FALSE(state.isStringSet("k"));
    EXPECT_FALSE(state.isFloatSet("k"));
    // Keys are case-sensitive, so "K" does not find "k".
    EXPECT_EQ(state.getInt("K"), 0);

    state.setString("", "empty key");
    state.setFloat("k", 1.5f);
    state.setBool("k", true);
    state.setInt("k", 6);
    EXPECT_EQ(state.getString(""), "empty key");
    EXPECT_EQ(state.getFloat("k"), 1.5f);
    EXPECT_TRUE(state.getBool("k"));
    EXPECT_EQ(state.getInt("k"), 6);
}

TEST(State, KeysOrderAsUnsignedBytes) {
    State state;
    for (const char* key : {"\xE9", "b", "B", "ba", ""})
        state.setInt(key, 1);
    std::vector<std::string> keys;
    for (const auto& entry : state.ints)
        keys.push_back(entry.first);
    // The byte 0xE9 sorts after ASCII letters, so keys compare as unsigned bytes even where char
    // is signed.
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "b", "ba", "\xE9"}));
}

TEST(State, InventoryOperations) {
    State state;
    EXPECT_TRUE(state.addToInventory("K"));
    EXPECT_FALSE(state.addToInventory("K"));
    EXPECT_TRUE(state.addToInventory("L"));
    EXPECT_TRUE(state.addToInventory("M"));
    EXPECT_FALSE(state.isInInventory("k"));
    EXPECT_TRUE(state.removeFromInventory("L"));
    EXPECT_EQ(state.inventory, (std::vector<std::string>{"K", "M"}));
    // Replacing K with an item already present is allowed, which leaves two M entries.
    EXPECT_TRUE(state.replaceInInventory("K", "M"));
    EXPECT_EQ(state.inventory, (std::vector<std::string>{"M", "M"}));
    // Only one of the duplicate M entries is removed.
    EXPECT_TRUE(state.removeFromInventory("M"));
    EXPECT_EQ(state.inventory, (std::vector<std::string>{"M"}));
    EXPECT_FALSE(state.removeFromInventory("L"));
    EXPECT_FALSE(state.replaceInInventory("L", "X"));
}

TEST(State, ClearAndCopy) {
    State state;
    state.setInt("i", 1);
    state.longs["l"] = 2;
    state.setFloat("f", 3);
    state.setBool("b", true);
    state.setString("s", "t");
    state.addToInventory("x");
    State copy;
    copy.setInt("other", 9);
    // Assignment drops the key "other" already in copy instead of merging into it.
    copy = state;
    EXPECT_EQ(copy, state);
    EXPECT_FALSE(copy.isIntSet("other"));
    state.clearState();
    EXPECT_EQ(state, State());
    // Clearing the source leaves the copy unchanged.
    EXPECT_EQ(copy.getString("s"), "t");
}

} // namespace
} // namespace vorel
