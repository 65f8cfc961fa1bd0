#pragma once
// The localised texts of one language: text key to text, loaded from a JSON
// entry of the archive. One table is current at a time (texts).

#include <map>
#include <string>

namespace vorel {

class Texts {
public:
    virtual ~Texts() = default;

    // Makes the texts in language of entry file the current table. When the
    // entry is not valid JSON, JsonError (an std::invalid_argument) passes
    // out and the current table stays.
    static void load(const std::string& file, const std::string& language);
    // The current table's text for key; "NOT_IN_TEXTS" when there is none.
    // Valid until the next load.
    static const std::string& getText(const std::string& key);
    static bool hasText(const std::string& key);

private:
    std::map<std::string, std::string> table;
};

} // namespace vorel

// The current table; null until the first load.
extern vorel::Texts* texts;
