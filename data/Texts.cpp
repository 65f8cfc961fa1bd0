/*
 * Keeps one global table of texts for a chosen language; load reads a JSON entry whose top-level
 * keys map to objects of language name to text, and swaps the new table in for the old one.
 */
#include "data/Texts.h"

#include <memory>

#include "data/IFileSystem.h"
#include "data/Json.h"

vorel::Texts* texts = nullptr;

namespace vorel {

namespace {

const std::string notInTexts = "NOT_IN_TEXTS";

} // namespace

void Texts::load(const std::string& file, const std::string& language) {
    auto table = std::make_unique<Texts>();
    JsonDocument root = parseJson(fileSystem->getFile(file, "json"));
    for (const auto& [key, languages] : jsonMembers(root)) {
        if (const JsonValue* text = findMember(*languages, language))
            table->table.try_emplace(key, jsonToString(*text));
    }
    // Installs the new table and deletes the old one only after parsing has succeeded.
    delete std::exchange(texts, table.release());
}

const std::string& Texts::getText(const std::string& key) {
    if (!texts)
        return notInTexts;
    auto found = texts->table.find(key);
    return found == texts->table.end() ? notInTexts : found->second;
}

bool Texts::hasText(const std::string& key) {
    return texts && texts->table.contains(key);
}

} // namespace vorel
