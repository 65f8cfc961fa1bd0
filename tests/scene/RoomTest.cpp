/*
 * Checks how rooms are loaded from an archive into the current scene. Each test first writes room
 * and animation JSON files, packs them into one archive and opens it. buildRoom then replaces the
 * scene's sprites, areas and tint points, prefetchRoom only requests textures, and getArea hands
 * out an area by name. The tests cover file order, effect type spellings, duplicate names,
 * clamping of numbers beyond float range, rejected documents that leave the scene empty, and area
 * reference counts as areas pass to a Pathfinder.
 */
#include "scene/RoomLoader.h"

#include "data/DesktopVorFileSystem.h"
#include "scene/AnimatedSprite.h"
#include "scene/Pathfinder.h"
#include "scene/StaticSprite.h"
#include "tests/data/DataTestSupport.h"
#include "tests/scene/SceneFixture.h"
#include "tools/ArchiveBuilder.h"

#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorel::test {
namespace {

using Strings = std::vector<std::string>;

// Two sprites share the name lamp, two areas share floor and two tint points share window, and
// alpha effect types appear in both upper and lower case; the tests use this to see which
// duplicates remain and which type spellings are recognised.
const char* const fullRoom = R"({
  "staticSprites": [
    {"name": "back", "texture": "rooms/hall/back", "x": 1, "y": 2, "z": -5, "width": 1280, "height": 720},
    {"name": "lamp", "texture": "rooms/hall/lamp", "x": 10, "y": 20, "z": 3, "width": 40, "height": 60,
     "visible": false, "alphaEffect": {"type": "NOISE", "amplitude": 0, "speed": 2, "base": 0.25}},
    {"name": "lamp", "texture": "rooms/hall/glow", "x": 0, "y": 0, "z": 0, "width": 1, "height": 1,
     "alphaEffect": {"type": "OSCILLATE", "amplitude": 0, "speed": 1, "base": 0.75}},
    {"name": "dim", "texture": "rooms/hall/dim", "x": 0, "y": 0, "z": 0, "width": 1, "height": 1,
     "visible": true, "alphaEffect": {"type": "noise"}}
  ],
  "animatedSprites": [
    {"name": "fire", "animation": "anims/fire", "x": 5, "y": 6, "z": 7, "width": 8, "height": 9,
     "controllers": [{"type": "alphanoise", "amplitude": 0, "speed": 1, "baseline": 0.5},
                     {"type": "NOISE", "amplitude": 0, "speed": 1, "baseline": 0.1}]},
    {"name": "ghost", "animation": "anims/ghost", "x": 0, "y": 0, "z": 0, "width": 1, "height": 1,
     "visible": false}
  ],
  "areas": [
    {"name": "floor", "vertices": [{"x": 0, "y": 0}, {"x": 10, "y": 0}, {"x": 10, "y": 10}]},
    {"name": "floor", "minScale": 0.5, "maxScale": 2,
     "vertices": [{"x": 0, "y": 0}, {"x": 40, "y": 0}, {"x": 40, "y": 160}, {"x": 200, "y": 160},
                  {"x": 200, "y": 200}, {"x": 0, "y": 200}]},
    {"name": "stairs", "vertices": {"a": {"x": 5, "y": 6}, "b": {"x": 7.5, "y": 8}}}
  ],
  "tintPoints": [
    {"name": "window", "x": 7, "y": 8, "value": 0.5, "contrast": 1, "brightness": 1, "saturation": 1,
     "red": 1, "green": 1, "blue": 1, "tintRed": 0, "tintGreen": 0, "tintBlue": 0, "tintAmount": 0},
    {"name": "window", "x": 100, "y": 50, "value": 1, "contrast": 1.1, "brightness": 1.2, "saturation": 1.3,
     "red": 0.9, "green": 0.8, "blue": 0.7, "tintRed": 0.1, "tintGreen": 0.2, "tintBlue": 0.3, "tintAmount": 0.4}
  ]
})";

// Rooms packed into an archive by the archive builder and read through the
// archive file system; a recording renderer holds the current scene and takes
// the texture requests.
class Rooms : public SceneFixture {
protected:
    // Every room and animation is written under src before the whole folder is packed into
    // data.vor and opened with a save location beside it, so this order of steps is required.
    void SetUp() override
    {
        std::filesystem::create_directories(folder.path / "src/rooms");
        std::filesystem::create_directories(folder.path / "src/anims");
        writeBytes(folder.file("src/rooms/hall.rom"), fullRoom);
        writeBytes(folder.file("src/rooms/empty.rom"),
                   R"({"staticSprites": [], "animatedSprites": [], "areas": [], "tintPoints": []})");
        // Its tint point has every field except tintAmount.
        writeBytes(folder.file("src/rooms/notint.rom"),
                   R"({"staticSprites": [{"name": "a", "texture": "a", "x": 0, "y": 0, "z": 0, "width": 1,
                       "height": 1}], "animatedSprites": [], "areas": [],
                       "tintPoints": [{"name": "t", "x": 0, "y": 0, "value": 1, "contrast": 1, "brightness": 1,
                       "saturation": 1, "red": 1, "green": 1, "blue": 1, "tintRed": 0, "tintGreen": 0,
                       "tintBlue": 0}]})");
        // 1e300 and -1e300 are far outside float range and are used to check clamping.
        writeBytes(folder.file("src/rooms/huge.rom"),
                   R"({"staticSprites": [{"name": "a", "texture": "a", "x": 1e300, "y": -1e300, "z": 0,
                       "width": 1, "height": 1}], "animatedSprites": [],
                       "areas": [{"name": "floor", "minScale": 1e300, "vertices": [{"x": 0, "y": 0}]}],
                       "tintPoints": []})");
        // The areas array is missing entirely.
        writeBytes(folder.file("src/rooms/noareas.rom"), R"({"staticSprites": [], "animatedSprites": [],
                       "tintPoints": []})");
        // A malformed animation after a good one, between the sprites, areas
        // and tint points of an otherwise good room.
        writeBytes(folder.file("src/rooms/badanim.rom"),
                   R"({"staticSprites": [{"name": "a", "texture": "a", "x": 0, "y": 0, "z": 0, "width": 1,
                       "height": 1}],
                       "animatedSprites": [{"name": "f", "animation": "anims/fire", "x": 0, "y": 0, "z": 0,
                       "width": 1, "height": 1}, {"name": "b", "animation": "anims/broken", "x": 0, "y": 0,
                       "z": 0, "width": 1, "height": 1}],
                       "areas": [{"name": "floor", "vertices": [{"x": 0, "y": 0}]}],
                       "tintPoints": [{"name": "t", "x": 0, "y": 0, "value": 1, "contrast": 1, "brightness": 1,
                       "saturation": 1, "red": 1, "green": 1, "blue": 1, "tintRed": 0, "tintGreen": 0,
                       "tintBlue": 0, "tintAmount": 0}]})");
        // Unlike the frames in fire.anm, this animation's only frame has no duration.
        writeBytes(folder.file("src/anims/broken.anm"), R"({"loop": true, "frames": [{"name": "broken1"}]})");
        writeBytes(folder.file("src/anims/fire.anm"),
                   R"({"loop": true, "frames": [{"name": "fire1", "duration": 0.1}, {"name": "fire2", "duration": 0.1}]})");
        writeBytes(folder.file("src/anims/ghost.anm"), R"({"loop": true, "frames": [{"name": "ghost1", "duration": 0.1}]})");
        ArchiveBuilder().pack(folder.path / "src").write(folder.file("data.vor"));
        files = std::make_unique<DesktopVorFileSystem>(
            DesktopVorFileSystem::Location{folder.file("data.vor"), folder.file("save")});
        // Clears whatever set-up logged, so each test sees only its own log lines.
        log.lines.clear();
    }

    // Copies raw pointers to the root's direct children in order; the scene's own references keep
    // them alive while they are checked.
    std::vector<SceneElement*> children()
    {
        std::vector<SceneElement*> result;
        for (const auto& child : root().getChildren())
            result.push_back(child.get());
        return result;
    }

    // Fills the scene with something of every kind that a room load replaces.
    void fillScene()
    {
        // Adds a child, an area and a tint point, so each test can check whether a load cleared
        // them.
        root().addChild(new StaticSprite("old", "old"));
        scene->areas["old"] = new Polygon;
        scene->tintPoints["old"] = new TintPoint("old");
    }

    RecordingLog log;
    TemporaryFolder folder;
    std::unique_ptr<DesktopVorFileSystem> files;
};

// Static sprites come first, then animated ones, each in file order, and the old filled-in content
// is gone.
TEST_F(Rooms, BuildsEveryKindInFileOrder)
{
    fillScene();
    buildRoom("rooms/hall");
    const std::vector<SceneElement*> sprites = children();
    // 4 static plus 2 animated sprites; both sprites named lamp are kept as separate children.
    ASSERT_EQ(sprites.size(), 6u);
    const Strings expectedNames{"back", "lamp", "lamp", "dim", "fire", "ghost"};
    for (std::size_t i = 0; i < sprites.size(); ++i)
        EXPECT_EQ(sprites[i]->getName(), expectedNames[i]);

    auto* back = dynamic_cast<StaticSprite*>(sprites[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getTextureName(), "rooms/hall/back");
    EXPECT_EQ(back->getX(), 1.0f);
    EXPECT_EQ(back->getY(), 2.0f);
    EXPECT_EQ(back->getZ(), -5.0f);
    EXPECT_EQ(back->getWidth(), 1280.0f);
    EXPECT_EQ(back->getHeight(), 720.0f);
    EXPECT_TRUE(back->isVisible());
    EXPECT_TRUE(back->getControllers().empty());
    EXPECT_FALSE(sprites[1]->isVisible());
    EXPECT_TRUE(sprites[3]->isVisible());

    // NOISE and OSCILLATE exactly, "base" for static sprites; "noise" adds nothing.
    ASSERT_EQ(sprites[1]->getControllers().size(), 1u);
    EXPECT_EQ(sprites[1]->getControllers()[0]->getType(), ControllerType::AlphaNoise);
    ASSERT_EQ(sprites[2]->getControllers().size(), 1u);
    EXPECT_EQ(sprites[2]->getControllers()[0]->getType(), ControllerType::AlphaOscillate);
    EXPECT_TRUE(sprites[3]->getControllers().empty());

    auto* fire = dynamic_cast<AnimatedSprite*>(sprites[4]);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getAnimationName(), "anims/fire");
    EXPECT_EQ(fire->getZ(), 7.0f);
    EXPECT_EQ(fire->getHeight(), 9.0f);
    // "alphanoise" with "baseline" for animated sprites; "NOISE" adds nothing.
    ASSERT_EQ(fire->getControllers().size(), 1u);
    EXPECT_EQ(fire->getControllers()[0]->getType(), ControllerType::AlphaNoise);
    EXPECT_FALSE(sprites[5]->isVisible());

    // With amplitude 0 the flicker sets alpha to its base.
    step(0.1f);
    EXPECT_FLOAT_EQ(static_cast<Drawable*>(sprites[1])->getAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(static_cast<Drawable*>(sprites[2])->getAlpha(), 0.75f);
    EXPECT_FLOAT_EQ(fire->getAlpha(), 0.5f);

    // Areas and tint points by name, the last of a name replacing the first.
    ASSERT_EQ(scene->areas.size(), 2u);
    // Six vertices means the later L-shaped floor replaced the earlier three-vertex triangle of
    // the same name.
    const Polygon& floor = *scene->areas.at("floor");
    EXPECT_EQ(floor.getVertices().size(), 6u);
    EXPECT_EQ(floor.getMinScale(), 0.5f);
    EXPECT_EQ(floor.getMaxScale(), 2.0f);
    const Polygon& stairs = *scene->areas.at("stairs");
    // Here the vertices come from an object rather than an array and keep the order a then b; with
    // no scales given, both scales are 1.
    EXPECT_EQ(stairs.getVertices(), (std::vector<glm::vec2>{{5, 6}, {7.5f, 8}}));
    EXPECT_EQ(stairs.getMinScale(), 1.0f);
    EXPECT_EQ(stairs.getMaxScale(), 1.0f);
    ASSERT_EQ(scene->tintPoints.size(), 1u);
    const TintPoint& window = *scene->tintPoints.at("window");
    const ColourParameters& c = window.parameters;
    // Every value matches the second window entry, so the later entry replaced the earlier one
    // whole.
    EXPECT_EQ((std::vector<float>{window.x, window.y, window.value, c.contrast, c.brightness, c.saturation, c.red,
                                  c.green, c.blue, c.tintRed, c.tintGreen, c.tintBlue, c.tintAmount}),
              (std::vector<float>{100, 50, 1, 1.1f, 1.2f, 1.3f, 0.9f, 0.8f, 0.7f, 0.1f, 0.2f, 0.3f, 0.4f}));

    // A good room loads without logging anything.
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(Rooms, NumbersBeyondTheFloatRangeAreClampedToIt)
{
    buildRoom("rooms/huge");
    ASSERT_EQ(children().size(), 1u);
    // x = 1e300 becomes float max and y = -1e300 becomes minus float max; minScale is clamped the
    // same way.
    EXPECT_EQ(children()[0]->getX(), std::numeric_limits<float>::max());
    EXPECT_EQ(children()[0]->getY(), -std::numeric_limits<float>::max());
    EXPECT_EQ(scene->areas.at("floor")->getMinScale(), std::numeric_limits<float>::max());
}

TEST_F(Rooms, PrecacheRequestsOnlyVisibleSprites)
{
    fillScene();
    prefetchRoom("rooms/hall");
    // lamp and ghost are hidden, so neither their textures nor ghost1 are requested; fire adds one
    // request per frame name.
    EXPECT_EQ(renderer.requests, (Strings{"rooms/hall/back", "rooms/hall/glow", "rooms/hall/dim", "fire1", "fire2"}));
    // Prefetching leaves the filled scene as it was.
    EXPECT_EQ(children().size(), 1u);
    EXPECT_EQ(scene->areas.count("old"), 1u);
}

TEST_F(Rooms, EmptyRoomLeavesAnEmptyScene)
{
    fillScene();
    buildRoom("rooms/empty");
    EXPECT_TRUE(children().empty());
    EXPECT_TRUE(scene->areas.empty());
    EXPECT_TRUE(scene->tintPoints.empty());
}

TEST_F(Rooms, BadDocumentsBuildNothingAfterClearing)
{
    // notint lacks tintAmount, noareas lacks areas, missing has no file, and badanim names a
    // malformed animation after a good one.
    for (const char* room : {"rooms/notint", "rooms/noareas", "rooms/missing", "rooms/badanim"}) {
        fillScene();
        // The scene is cleared before anything fails, so the throw leaves it empty rather than
        // half built.
        EXPECT_THROW(buildRoom(room), std::invalid_argument) << room;
        EXPECT_TRUE(children().empty()) << room;
        EXPECT_TRUE(scene->areas.empty()) << room;
        EXPECT_TRUE(scene->tintPoints.empty()) << room;
        renderer.requests.clear();
        // A bad document yields no texture requests at all, even for sprites listed before the
        // fault.
        EXPECT_THROW(prefetchRoom(room), std::invalid_argument) << room;
        EXPECT_TRUE(renderer.requests.empty()) << room;
    }
    // Only the missing file is logged, once for the build and once for the prefetch; the other bad
    // documents throw without logging.
    EXPECT_EQ(log.lines, (Strings{"Could not open rooms/missing", "Could not open rooms/missing"}));
}

TEST_F(Rooms, AreasBecomeWalkableOnlyWhenHandedToThePathfinder)
{
    buildRoom("rooms/hall");
    Pathfinder finder;
    // A pathfinder with no walkable areas returns an empty path, even though the room has been
    // loaded.
    EXPECT_TRUE(finder.findPath({20, 20}, {180, 180}, 0.0f).empty());
    // Area names are matched case-sensitively.
    EXPECT_EQ(getArea("Floor"), nullptr);
    Polygon* floor = getArea("floor");
    ASSERT_EQ(floor, scene->areas.at("floor").get());
    // Two references: one held by the scene's map and one handed out by getArea.
    EXPECT_EQ(floor->getRefCount(), 2);
    finder.addWalkableArea(floor);
    // Drops getArea's reference now that the pathfinder has taken its own.
    floor->release();
    buildRoom("rooms/empty");
    // Loading the empty room drops the map's reference, so only the pathfinder's remains.
    EXPECT_EQ(floor->getRefCount(), 1);
    const std::vector<glm::ivec2> path = finder.findPath({20, 20}, {180, 180}, 0.0f);
    // (20,20) lies in the floor's left strip and (180,180) in its top strip, so the path must turn
    // a corner: start, at least one bend, end.
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.back(), glm::ivec2(180, 180));
}

} // namespace
} // namespace vorel::test
