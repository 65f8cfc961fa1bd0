/*
 * Turns a save's stored seconds into its label: loads the State through fileSystem, converts the
 * time to local calendar fields and formats them with a strftime pattern picked per month,
 * preferring the month's text from the current Texts table over the built-in pattern.
 */
#include "data/SaveDescription.h"

#include <ctime>

#include "data/IFileSystem.h"
#include "data/State.h"
#include "data/Texts.h"

namespace vorel {

namespace {

struct Month {
    const char* key;
    const char* fallback;
};

// Indexed by tm_mon, so January is entry 0; fallback is used whole when key has no text.
constexpr Month months[12] = {
    {"JANUARY", "January %d - %X"},     {"FEBRUARY", "February %d - %X"}, {"MARCH", "March %d - %X"},
    {"APRIL", "April %d - %X"},         {"MAY", "May %d - %X"},           {"JUNE", "June %d - %X"},
    {"JULI", "Juli %d - %X"},           {"AUGUST", "August %d - %X"},     {"SEPTEMBER", "September %d - %X"},
    {"OCTOBER", "October %d - %X"},     {"NOVEMBER", "November %d - %X"}, {"DECEMBER", "December %d - %X"},
};

std::string formatFor(int month) {
    if (month < 0 || month > 11)
        return "%B %d %X";
    if (Texts::hasText(months[month].key))
        return Texts::getText(months[month].key) + " - %d %X";
    return months[month].fallback;
}

} // namespace

std::string describeSave(const std::string& name) {
    State save = fileSystem->loadState(name);
    auto seconds = save.longs.find("savegame_seconds");
    if (seconds == save.longs.end() || seconds->second < 0)
        return {};
    std::time_t time = seconds->second;
    const std::tm* local = std::localtime(&time);
    if (!local)
        return {};
    char buffer[256];
    // strftime returns 0 when the result does not fit the buffer, which gives the empty label.
    std::size_t length = std::strftime(buffer, sizeof buffer, formatFor(local->tm_mon).c_str(), local);
    return std::string(buffer, length);
}

} // namespace vorel
