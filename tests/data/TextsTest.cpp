/*
 * Exercises the text table and the save descriptions built from it. The fixture sets the time zone
 * to UTC and builds an archive with a text table, a truncated JSON entry and an uncompressed
 * entry. A desktop file system opens that archive. Texts::load picks one language from an entry;
 * getText and hasText then consult the table. describeSave reads a save's timestamp and formats it
 * according to the loaded table.
 */
#include "data/Texts.h"

#include <cstdlib>
#include <ctime>

#include <gtest/gtest.h>

#include "data/DesktopVorFileSystem.h"
#include "data/SaveDescription.h"
#include "data/StateFile.h"
#include "tests/data/DataTestSupport.h"
#include "tools/ArchiveWriter.h"

namespace vorel {
namespace {

// 2026-07-05 14:03:09 UTC.
constexpr std::int32_t julyFifth = 1783260189;

class TextsTest : public testing::Test {
protected:
    void SetUp() override {
        // Fixing TZ to UTC makes the local-time formatting of save timestamps give the same hours
        // on every machine.
        setenv("TZ", "UTC", 1);
        tzset();
        std::filesystem::create_directory(folder.file("save"));
        ArchiveWriter writer;
        auto addTexts = [&](const std::string& name, const std::string& json) {
            writer.add({name, zlibCompress(json), 255});
        };
        // A repeated key is included, where the first occurrence wins. "C" is a string, not an
        // object, and so is never found. The month keys differ per language.
        addTexts("texts", R"({
            "A": {"en": "A in English", "de": "A auf Deutsch"},
            "B": {"de": "B auf Deutsch"},
            "A": {"en": "second A", "de": "zweites A"},
            "C": "no languages",
            "JULI": {"de": "Juli"},
            "JULY": {"en": "July"},
            "MAY": {"long": ")" + std::string(300, 'x') + R"("}
        })");
        addTexts("broken", R"({"A": {"en": "unfinished")");
        // This entry is stored with type 255 but is not compressed, so loading it as texts fails.
        writer.add({"stored", "not compressed", 255});
        test::writeBytes(folder.file("data.vor"), writer.build());
        fs = std::make_unique<DesktopVorFileSystem>(
            DesktopVorFileSystem::Location{folder.file("data.vor"), folder.file("save")});
    }
    void TearDown() override { delete std::exchange(texts, nullptr); }

    void writeSave(const std::string& name, const State& state) {
        test::writeBytes(folder.file("save/" + name + ".sav"), *encodeStateFile(state));
    }
    void writeSaveAt(const std::string& name, std::int32_t seconds) {
        State state;
        state.longs["savegame_seconds"] = seconds;
        writeSave(name, state);
    }

    test::TemporaryFolder folder;
    test::RecordingLog log;
    std::unique_ptr<DesktopVorFileSystem> fs;
};

TEST_F(TextsTest, LookupsFollowTheLoadedLanguage) {
    // Before any table is loaded, every lookup returns the NOT_IN_TEXTS marker.
    EXPECT_EQ(Texts::getText("A"), "NOT_IN_TEXTS");
    EXPECT_FALSE(Texts::hasText("A"));

    Texts::load("texts", "en");
    EXPECT_EQ(Texts::getText("A"), "A in English");
    // B has no English text, so it is missing under en even though it exists under de.
    EXPECT_EQ(Texts::getText("B"), "NOT_IN_TEXTS");
    EXPECT_EQ(Texts::getText("a"), "NOT_IN_TEXTS");
    EXPECT_EQ(Texts::getText("C"), "NOT_IN_TEXTS");
    EXPECT_TRUE(Texts::hasText("A"));
    EXPECT_FALSE(Texts::hasText("B"));

    Texts::load("texts", "de");
    EXPECT_EQ(Texts::getText("A"), "A auf Deutsch");
    EXPECT_EQ(Texts::getText("B"), "B auf Deutsch");
    // Only the loaded language is searched, so JULY, which has English text only, is missing under
    // de.
    EXPECT_EQ(Texts::getText("JULY"), "NOT_IN_TEXTS");
}

TEST_F(TextsTest, AFailedLoadKeepsTheCurrentTable) {
    Texts::load("texts", "en");
    log.lines.clear();
    // All three loads throw invalid_argument, but only the missing entry writes a log line.
    for (const char* entry : {"missing", "broken", "stored"})
        EXPECT_THROW(Texts::load(entry, "en"), std::invalid_argument) << entry;
    EXPECT_EQ(Texts::getText("A"), "A in English");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Could not open missing"}));
}

TEST_F(TextsTest, SaveDescriptions) {
    writeSaveAt("july", julyFifth);
    // A negative timestamp and a save with no timestamp both yield an empty description, as does a
    // missing save.
    writeSaveAt("early", -1);
    writeSave("untimed", State());
    EXPECT_EQ(describeSave("july"), "Juli 05 - 14:03:09");
    EXPECT_EQ(describeSave("untimed"), "");
    EXPECT_EQ(describeSave("missing"), "");
    EXPECT_EQ(describeSave("early"), "");

    Texts::load("texts", "en");
    EXPECT_EQ(describeSave("july"), "Juli 05 - 14:03:09");
    Texts::load("texts", "de");
    // With the German table, the month and day are arranged differently from the other cases.
    EXPECT_EQ(describeSave("july"), "Juli - 05 14:03:09");

    // Going back 61 days from July 5 gives May 5, at the same time of day.
    writeSaveAt("may", julyFifth - 61 * 86400);
    EXPECT_EQ(describeSave("may"), "May 05 - 14:03:09");
    Texts::load("texts", "long");
    // The "long" language's month text is 300 characters, and the description comes back empty.
    EXPECT_EQ(describeSave("may"), "");
}

} // namespace
} // namespace vorel
