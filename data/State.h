#pragma once
// The typed key/value store of the game: ints, longs, strings, floats and
// bools by key, and the inventory, an ordered list of item names. Absent keys
// read as 0, false or the empty string.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vorel {

class State {
public:
    State() = default;
    // The State a saved state's JSON text describes; text that is not JSON
    // gives the empty State.
    explicit State(const std::string& json);
    State(const State&) = default;
    State& operator=(const State&) = default;
    virtual ~State() = default;

    std::int32_t getInt(const std::string& key) const;
    void setInt(const std::string& key, std::int32_t value);
    float getFloat(const std::string& key) const;
    void setFloat(const std::string& key, float value);
    bool getBool(const std::string& key) const;
    void setBool(const std::string& key, bool value);
    std::string getString(const std::string& key) const;
    void setString(const std::string& key, const std::string& value);

    bool isIntSet(const std::string& key) const;
    bool isFloatSet(const std::string& key) const;
    bool isBoolSet(const std::string& key) const;
    bool isStringSet(const std::string& key) const;

    // Empties the five maps and the inventory.
    void clearState();
    // Replaces everything by the save game of that name (empty when there is
    // none) read through fileSystem.
    void load(const std::string& name);

    // Appends item unless an equal one is there; false when it was.
    bool addToInventory(const std::string& item);
    // Removes the first equal item; false when there is none.
    bool removeFromInventory(const std::string& item);
    // The first item equal to oldItem becomes newItem; false when there is none.
    bool replaceInInventory(const std::string& oldItem, const std::string& newItem);
    bool isInInventory(const std::string& item) const;

    bool operator==(const State&) const = default;

    // Keys order byte by byte as unsigned values, as std::string compares.
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::int32_t> longs;
    std::map<std::string, std::string> strings;
    std::map<std::string, float> floats;
    std::map<std::string, bool> bools;
    std::vector<std::string> inventory;
};

} // namespace vorel
