/*
 * Implements State over one std::map per section and a vector for the inventory; the JSON
 * constructor fills each map from the section of the same name and the inventory from its list.
 * Getters fall back to a value-initialised default, so a missing key reads like a stored 0, false
 * or empty string and only the isXSet calls tell the two apart.
 */
#include "data/State.h"

#include <algorithm>

#include "data/IFileSystem.h"
#include "data/Json.h"

namespace vorel {

namespace {

// Returns a copy of the stored value, or mapped_type() (0, 0.0f, false or "") when key is absent.
template <typename Map>
typename Map::mapped_type valueOr(const Map& map, const std::string& key) {
    auto found = map.find(key);
    return found == map.end() ? typename Map::mapped_type() : found->second;
}

// Fills map from the section's members, converted by convert; a later member
// of the same name replaces an earlier one.
template <typename Map, typename Convert>
void readSection(const JsonValue& root, const char* section, Map& map, Convert convert) {
    // A missing section leaves map untouched; a section that is an array puts each element under
    // the empty name, so only its last element stays.
    if (const JsonValue* value = findMember(root, section)) {
        for (const auto& [name, member] : jsonMembers(*value))
            map[name] = convert(*member);
    }
}

} // namespace

State::State(const std::string& json) {
    JsonDocument root;
    try {
        root = parseJson(json);
    } catch (const JsonError&) {
        // Malformed text stops here, before any section is read, so the result is the empty State.
        return;
    }
    readSection(root, "ints", ints, jsonToInt);
    // longs go through the same 32-bit conversion as ints, so a larger number is clamped to the
    // int32 range.
    readSection(root, "longs", longs, jsonToInt);
    readSection(root, "floats", floats, jsonToFloat);
    readSection(root, "bools", bools, jsonToBool);
    readSection(root, "strings", strings, jsonToString);
    if (const JsonValue* items = findMember(root, "inventory")) {
        for (const JsonValue* item : jsonElements(*items))
            addToInventory(jsonToString(*item));
    }
}

std::int32_t State::getInt(const std::string& key) const { return valueOr(ints, key); }
void State::setInt(const std::string& key, std::int32_t value) { ints[key] = value; }
float State::getFloat(const std::string& key) const { return valueOr(floats, key); }
void State::setFloat(const std::string& key, float value) { floats[key] = value; }
bool State::getBool(const std::string& key) const { return valueOr(bools, key); }
void State::setBool(const std::string& key, bool value) { bools[key] = value; }
std::string State::getString(const std::string& key) const { return valueOr(strings, key); }
void State::setString(const std::string& key, const std::string& value) { strings[key] = value; }

bool State::isIntSet(const std::string& key) const { return ints.contains(key); }
bool State::isFloatSet(const std::string& key) const { return floats.contains(key); }
bool State::isBoolSet(const std::string& key) const { return bools.contains(key); }
bool State::isStringSet(const std::string& key) const { return strings.contains(key); }

// Assigning a default State resets all six containers at once.
void State::clearState() { *this = State(); }

void State::load(const std::string& name) { *this = fileSystem->loadState(name); }

bool State::addToInventory(const std::string& item) {
    if (isInInventory(item))
        return false;
    inventory.push_back(item);
    return true;
}

bool State::removeFromInventory(const std::string& item) {
    auto found = std::find(inventory.begin(), inventory.end(), item);
    if (found == inventory.end())
        return false;
    inventory.erase(found);
    return true;
}

bool State::replaceInInventory(const std::string& oldItem, const std::string& newItem) {
    auto found = std::find(inventory.begin(), inventory.end(), oldItem);
    if (found == inventory.end())
        return false;
    *found = newItem;
    return true;
}

bool State::isInInventory(const std::string& item) const {
    return std::find(inventory.begin(), inventory.end(), item) != inventory.end();
}

} // namespace vorel
