// The packed sample game: its rooms and animations load through the engine's
// own loaders, every entry its scripts name is in the archive, its texts have
// both languages in letters the font draws and name the months of save
// descriptions, and its scripts compile against the script interface.

#include "data/DesktopVorFileSystem.h"
#include "data/SaveDescription.h"
#include "data/StateFile.h"
#include "data/Texts.h"
#include "render/TextDecoding.h"
#include "render/TextFont.h"
#include "scene/AnimatedSprite.h"
#include "scene/Pathfinder.h"
#include "scene/RoomLoader.h"
#include "scene/StandardAnimation.h"
#include "scene/StaticSprite.h"
#include "tests/data/DataTestSupport.h"
#include "tests/scene/SceneFixture.h"
#include "tools/ScriptCompiler.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vorel::test {
namespace {

// The unpacked sample sources. sourceEntries and scriptMatches read them here, while the loaders
// read the packed archive through files.
const std::filesystem::path source = SAMPLE_SOURCE;

// The text keys of the months that save descriptions look up, January first.
const std::array<std::string, 12> monthKeys{"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                            "JULI",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Entry names of the files with this extension below folder of the sources.
std::vector<std::string> sourceEntries(const std::string& folder, const std::string& extension)
{
    // Names are relative to the sources, without extension, with forward slashes, and sorted:
    // source/rooms/garden.rom gives "rooms/garden".
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / folder)) {
        if (entry.path().extension() == extension)
            names.push_back(std::filesystem::relative(entry.path(), source).replace_extension().generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every first group of pattern in the sample's scripts.
std::set<std::string> scriptMatches(const std::regex& pattern)
{
    std::set<std::string> found;
    // Every file under scripts is searched. The set drops names that several scripts share.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(source / "scripts")) {
        if (!entry.is_regular_file())
            continue;
        const std::string text = readBytes(entry.path().string());
        for (std::sregex_iterator match(text.begin(), text.end(), pattern), end; match != end; ++match)
            found.insert((*match)[1]);
    }
    return found;
}

class SampleGame : public SceneFixture {
protected:
    // Members are built before this body runs, so anything logged while they were set up is
    // cleared. The log.lines checks then see only what a test loads.
    SampleGame() { log.lines.clear(); }

    bool isPicture(const std::string& name)
    {
        // Only these three file types count as pictures.
        const int type = files->getFileType(name);
        return type == 0 || type == 2 || type == 3;
    }

    // The animation loads and shows pictures of the archive.
    void expectAnimation(const std::string& name)
    {
        RCRef<StandardAnimation> animation(new StandardAnimation(name));
        // A failed ASSERT returns only from this helper, and the calling test goes on.
        ASSERT_GT(animation->getLengthInFrames(), 0) << name;
        for (const AnimationFrame& frame : animation->getFrames()) {
            EXPECT_GT(frame.getDuration(), 0.0f) << name;
            EXPECT_TRUE(isPicture(frame.getName())) << name << ": " << frame.getName();
        }
    }

    RecordingLog log;
    TemporaryFolder saves;
    std::unique_ptr<DesktopVorFileSystem> files =
        std::make_unique<DesktopVorFileSystem>(DesktopVorFileSystem::Location{SAMPLE_ARCHIVE, saves.path.string()});
};

TEST_F(SampleGame, RoomsLoadWithTheirPicturesAnimationsAreasAndHero)
{
    // The rooms come from the sources, so adding a room means updating this list.
    const std::vector<std::string> rooms = sourceEntries("rooms", ".rom");
    ASSERT_EQ(rooms, (std::vector<std::string>{"rooms/garden", "rooms/hall"}));
    for (const std::string& room : rooms) {
        buildRoom(room);
        bool hero = false;
        for (const auto& child : root().getChildren()) {
            // Each child is tested against both sprite kinds on its own.
            if (auto* sprite = dynamic_cast<StaticSprite*>(child.get())) {
                EXPECT_TRUE(isPicture(sprite->getTextureName())) << room << ": " << sprite->getTextureName();
            }
            if (auto* sprite = dynamic_cast<AnimatedSprite*>(child.get())) {
                expectAnimation(sprite->getAnimationName());
                hero = hero || sprite->getName() == "hero";
            }
        }
        EXPECT_TRUE(hero) << room;
        // Each room needs exactly one walkable area and at least one tint point.
        EXPECT_EQ(scene->areas.size(), 1u) << room;
        EXPECT_FALSE(scene->tintPoints.empty()) << room;
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SampleGame, AnimationsLoad)
{
    for (const std::string& name : sourceEntries("anims", ".anm"))
        expectAnimation(name);
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SampleGame, TheHeroReachesEveryPlaceTheScriptsSendHimTo)
{
    struct Walks {
        std::string room, area;
        std::vector<glm::ivec2> targets;
    };
    // The first target of a room also serves as a second starting point below.
    const Walks rooms[] = {
        {"rooms/garden", "lawn", {{960, 500}, {444, 620}, {100, 690}, {1200, 530}}},
        {"rooms/hall", "floor", {{452, 540}, {150, 530}, {150, 540}, {1200, 690}}},
    };
    for (const Walks& walks : rooms) {
        buildRoom(walks.room);
        Pathfinder finder;
        // Only the named area is walkable. at throws when the room has no area of that name.
        finder.addWalkableArea(scene->areas.at(walks.area).get());
        auto* hero = dynamic_cast<AnimatedSprite*>(root().findChild("hero"));
        ASSERT_NE(hero, nullptr) << walks.room;
        // The hero's position is truncated to whole cells as the start.
        const glm::ivec2 start(static_cast<int>(hero->getX()), static_cast<int>(hero->getY()));
        for (const glm::ivec2 target : walks.targets) {
            // Each target is sought from the hero's start and from the first target, so the places
            // must also connect to one another.
            for (const glm::ivec2 from : {start, walks.targets.front()}) {
                const std::vector<glm::ivec2> path = finder.findPath(from, target, 4.0f);
                ASSERT_FALSE(path.empty()) << walks.room << " to " << target.x << "," << target.y;
                // The path must end within 4 cells of its target.
                EXPECT_LE(cellDistance(path.back(), target), 4.0f) << walks.room << " to " << target.x << "," << target.y;
            }
        }
    }
}

TEST_F(SampleGame, EveryEntryTheScriptsNameIsInTheArchive)
{
    // Collects quoted strings that start with one of these top folders, such as "rooms/garden".
    // Unquoted or concatenated names are not found.
    std::set<std::string> names = scriptMatches(
        std::regex("\"((?:rooms|anims|sounds|music|videos|items|ui|characters|texts|scripts)/[A-Za-z0-9_/-]+)\""));
    // addToInventory("key") names the entry items/key.
    for (const std::string& item : scriptMatches(std::regex("addToInventory\\(\"([^\"]+)\"\\)")))
        names.insert("items/" + item);
    // A lower bound, so a pattern that silently stops matching fails the test.
    EXPECT_GE(names.size(), 15u);
    for (const std::string& name : names)
        EXPECT_GT(files->getFileSize(name, ""), 0u) << name;
    // These entries are also required but are not found by the pattern above.
    for (const char* script : {"scripts/main", "scripts/rooms/garden", "scripts/rooms/hall", "fonts/baramond",
                               "videos/intro"})
        EXPECT_GT(files->getFileSize(script, ""), 0u) << script;
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    // A script that the rooms include is part of them, no entry.
    EXPECT_EQ(files->getFileSize("scripts/rooms/common", ""), 0u);
}

// The German texts use their real umlauts and sharp s, and the game's font has
// a glyph for every letter of either language.
TEST_F(SampleGame, TextsHaveBothLanguagesInLettersTheFontDraws)
{
    // Keys passed as quoted literals of capitals and underscores to say or getText. The month keys
    // are added because only save descriptions use them.
    std::set<std::string> keys = scriptMatches(std::regex("(?:say|getText)\\(\"([A-Z_]+)\"\\)"));
    EXPECT_GE(keys.size(), 10u);
    keys.insert(monthKeys.begin(), monthKeys.end());
    // FT_Get_Char_Index returns 0 when the loaded font has no glyph for a code point.
    ASSERT_TRUE(loadFont());
    std::u32string german;
    for (const char* language : {"en", "de"}) {
        Texts::load("texts/game", language);
        for (const std::string& key : keys) {
            EXPECT_TRUE(Texts::hasText(key)) << language << ": " << key;
            const std::string& text = Texts::getText(key);
            // nextCodePoint decodes one code point and advances position past it.
            for (std::size_t position = 0; position < text.size();) {
                const char32_t code = nextCodePoint(text, position);
                EXPECT_NE(FT_Get_Char_Index(fontFace, code), 0u) << language << ": " << key << ": " << text;
                // The first letter of the language code picks out the German pass.
                if (*language == 'd')
                    german += code;
            }
        }
    }
    // The fixture's texts is deleted and reset before the font is released.
    delete texts;
    texts = nullptr;
    releaseFont();
    // Each of ä, ö, ü and ß must appear somewhere in the German texts.
    for (const char32_t letter : std::u32string_view(U"\u00E4\u00F6\u00FC\u00DF"))
        EXPECT_NE(german.find(letter), std::u32string::npos) << "U+" << std::hex << unsigned(letter);
}

// A save of the 15th of each month, 12:00 UTC, in 2026, described with the
// sample's texts in either language.
TEST_F(SampleGame, SaveDescriptionsNameTheMonthInTheTextsLanguage)
{
    // With the zone set to UTC, local formatting agrees with the timestamps made by timegm, so
    // every description shows 12:00:00.
    setenv("TZ", "UTC", 1);
    tzset();
    const std::array<std::string, 12> german{"Januar", "Februar", "M\u00E4rz",  "April",   "Mai",      "Juni",
                                             "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    const std::array<std::string, 12> english{"January", "February", "March",     "April",   "May",      "June",
                                              "July",    "August",   "September", "October", "November", "December"};
    for (int month = 0; month < 12; ++month) {
        std::tm date{};
        date.tm_year = 126;
        // tm_mon counts from 0, so month indexes monthKeys, german and english directly.
        date.tm_mon = month;
        date.tm_mday = 15;
        date.tm_hour = 12;
        State save;
        // The seconds since the epoch are stored as a 32-bit value. The file name is the month key
        // plus .sav, which describeSave looks up.
        save.longs["savegame_seconds"] = static_cast<std::int32_t>(timegm(&date));
        writeBytes(saves.file(monthKeys[month] + ".sav"), *encodeStateFile(save));
    }
    // German is loaded first and then English, and each description uses whichever texts were
    // loaded last.
    for (const auto& [language, names] : {std::pair{"de", german}, std::pair{"en", english}}) {
        Texts::load("texts/game", language);
        for (int month = 0; month < 12; ++month)
            EXPECT_EQ(describeSave(monthKeys[month]), names[month] + " - 15 12:00:00") << language;
    }
    delete texts;
    texts = nullptr;
}

// A plain test without the scene fixture, compiling each script straight from the sources.
TEST(SampleScripts, CompileWithoutWarnings)
{
    std::ostringstream diagnostics;
    ScriptCompiler compiler(diagnostics);
    for (const std::string& name : sourceEntries("scripts", ".as")) {
        // The room scripts include this one, so it is compiled only as part of them, matching the
        // missing archive entry checked above.
        if (name == "scripts/rooms/common")
            continue;
        std::vector<unsigned char> byteCode;
        EXPECT_TRUE(compiler.compile(source, name + ".as", byteCode)) << name;
        EXPECT_FALSE(byteCode.empty()) << name;
    }
    // Any message written by the compiler fails the test, even when every compile succeeded.
    EXPECT_EQ(diagnostics.str(), "");
}

} // namespace
} // namespace vorel::test
