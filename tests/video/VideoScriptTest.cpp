// The game's script extension on a real script engine and a real renderer:
// the Video declarations, the factory's reference, the methods, addVideo and
// trackEvent, run from compiled scripts.

#include "game/ScriptCallback.h"
#include "render/DesktopDX9TheoraPlayer.h"
#include "scene/StaticSprite.h"
#include "script/ScriptInterface.h"
#include "script/ScriptModule.h"
#include "tools/ScriptPacker.h"
#include "tests/video/VideoSceneFixture.h"

#include <angelscript.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <optional>

using namespace AngelScript;

namespace vorel::test {
namespace {

// Each test gets a started scene and its own script engine holding the script interface and then
// the extension. Each run makes a new context without releasing the one before, so every run is
// followed by finish, which also drops any object the context returned.
class VideoScript : public VideoSceneFixture {
protected:
    // The interface is registered before onScriptInit, so the extension is added onto an engine
    // that already declares the interface.
    void SetUp() override
    {
        startScene();
        engine = asCreateScriptEngine();
        setUpScriptEngine(engine);
        ScriptRegistrar registrar(engine);
        registerScriptInterface(registrar);
        extension.onScriptInit(engine);
    }

    void TearDown() override
    {
        // The engine goes before the scene and the renderer, so handles still held in script
        // globals, such as v in TheVideoPropertiesFollowItsPlayback, are let go while those still
        // exist.
        engine->ShutDownAndRelease();
        VideoSceneFixture::TearDown();
    }

    // Builds the script as module "test"; false when it does not compile.
    bool build(const std::string& code)
    {
        // asGM_ALWAYS_CREATE throws away any earlier module of that name, so each build starts
        // from nothing; Build gives a negative code on a compile error.
        asIScriptModule* module = engine->GetModule("test", asGM_ALWAYS_CREATE);
        module->AddScriptSection("test", code.c_str(), code.size());
        return module->Build() >= 0;
    }

    // Runs the function; the context is kept for its return value.
    int run(const char* declaration, std::optional<bool> argument = {})
    {
        context = engine->CreateContext();
        context->Prepare(engine->GetModule("test")->GetFunctionByDecl(declaration));
        if (argument)
            context->SetArgByte(0, *argument);
        // The Execute code is returned as it is: asEXECUTION_FINISHED on a normal end,
        // asEXECUTION_EXCEPTION when the script throws.
        return context->Execute();
    }

    void finish()
    {
        context->Release();
        context = nullptr;
    }

    ScriptCallback extension;
    asIScriptEngine* engine = nullptr;
    asIScriptContext* context = nullptr;
};

TEST_F(VideoScript, RecordsTheExtensionAsTheInterfaceListsIt)
{
    std::ifstream listFile(VOREL_SCRIPT_INTERFACE_LIST);
    std::vector<std::string> listed;
    std::string line;
    while (std::getline(listFile, line)) {
        // A line with no tab makes find give npos, and npos + 1 wraps to 0, so the whole line is
        // kept.
        const std::string row = line.substr(line.find('\t') + 1);
        if (row.starts_with("extension"))
            listed.push_back(row);
    }
    // A second engine registers only the game extension under the prefix "extension-", and its
    // declarations, in order, must equal the 19 listed rows.
    ASSERT_EQ(listed.size(), 19u);
    asIScriptEngine* other = asCreateScriptEngine();
    setUpScriptEngine(other);
    ScriptRegistrar registrar(other, "extension-");
    registerGameExtension(registrar);
    EXPECT_EQ(registrar.declarations(), listed);
    other->ShutDownAndRelease();
}

TEST_F(VideoScript, ScriptsUsingVideoCompileOnlyWithTheExtension)
{
    const std::string code = "void main() { Video@ v = Video(\"videos/colours\", true); addVideo(v); }";
    EXPECT_TRUE(build(code));
    asIScriptEngine* plain = asCreateScriptEngine();
    // A callback that does nothing keeps the expected compile errors off the output; the unary
    // plus turns the lambda into a plain function pointer for asFUNCTION.
    plain->SetMessageCallback(asFUNCTION(+[](const asSMessageInfo*, void*) {}), nullptr, asCALL_CDECL);
    setUpScriptEngine(plain);
    ScriptRegistrar registrar(plain);
    registerScriptInterface(registrar);
    asIScriptModule* module = plain->GetModule("test", asGM_ALWAYS_CREATE);
    module->AddScriptSection("test", code.c_str(), code.size());
    EXPECT_LT(module->Build(), 0);
    plain->ShutDownAndRelease();
}

TEST_F(VideoScript, AnAddedVideoStaysInTheSceneAndOneNeverAddedGoesWithItsLastHandle)
{
    ASSERT_TRUE(build("Video@ make(bool add) {\n"
                      "    Video@ v = Video(\"videos/colours\", false);\n"
                      "    if (add) addVideo(v);\n"
                      "    return v;\n"
                      "}\n"));
    for (bool add : {true, false}) {
        ASSERT_EQ(run("Video@ make(bool)", add), asEXECUTION_FINISHED);
        // The returned object still belongs to the context; the reference taken here keeps the
        // video alive once finish releases the context.
        auto* video = static_cast<DesktopDX9TheoraPlayer*>(context->GetReturnObject());
        video->addRef();
        finish();
        // Ours, and the root's when added.
        EXPECT_EQ(video->getRefCount(), add ? 2 : 1);
        EXPECT_EQ(video->getParent(), add ? scene->root.get() : nullptr);
        EXPECT_EQ(video->getName(), "videos/colours");
        video->release();
    }
    // The video never added went with the release above; only the added one is left, held by the
    // root alone.
    ASSERT_EQ(scene->root->getChildren().size(), 1u);
    EXPECT_EQ(scene->root->getChildren()[0]->getRefCount(), 1);
}

TEST_F(VideoScript, AddingAVideoTwiceLeavesItOnceAsTheLastChild)
{
    RCRef<StaticSprite> sprite(new StaticSprite("sprite", ""));
    scene->root->addChild(sprite.get());
    ASSERT_TRUE(build("void main() {\n"
                      "    Video@ v = Video(\"videos/colours\", false);\n"
                      "    addVideo(v);\n"
                      "    Video@ w = Video(\"videos/colours\", true);\n"
                      "    addVideo(w);\n"
                      "    addVideo(v);\n"
                      "}\n"));
    ASSERT_EQ(run("void main()"), asEXECUTION_FINISHED);
    finish();
    const auto& children = scene->root->getChildren();
    // Three children, not four: adding v again moves it after w instead of adding it twice, and
    // the sprite stays first.
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0].get(), sprite.get());
    EXPECT_NE(children[1].get(), children[2].get());
    EXPECT_EQ(children[2]->getName(), "videos/colours");
}

TEST_F(VideoScript, MethodsReachThePlacementAndThePlayback)
{
    // Placement set from the script reads back unchanged, done is false and time is 0 before any
    // update, and removeFromParent undoes addVideo.
    ASSERT_TRUE(build("bool main() {\n"
                      "    Video@ v = Video(\"videos/colours\", false);\n"
                      "    v.x = 10; v.y = 20; v.z = 3; v.width = 64; v.height = 48;\n"
                      "    if (v.done || v.time != 0) return false;\n"
                      "    addVideo(v);\n"
                      "    v.removeFromParent();\n"
                      "    return v.x == 10 && v.y == 20 && v.z == 3 && v.width == 64 && v.height == 48;\n"
                      "}\n"));
    ASSERT_EQ(run("bool main()"), asEXECUTION_FINISHED);
    EXPECT_TRUE(context->GetReturnByte());
    finish();
    EXPECT_TRUE(scene->root->getChildren().empty());
}

TEST_F(VideoScript, TheVideoPropertiesFollowItsPlayback)
{
    // The global handle keeps the video alive between runs, and done and time are read through it
    // after each update.
    ASSERT_TRUE(build("Video@ v;\n"
                      "void make() { @v = Video(\"videos/colours\", false); addVideo(v); }\n"
                      "bool done() { return v.done; }\n"
                      "float time() { return v.time; }\n"));
    ASSERT_EQ(run("void make()"), asEXECUTION_FINISHED);
    finish();
    auto* video = static_cast<DesktopDX9TheoraPlayer*>(scene->root->getChildren()[0].get());
    for (int frame = 0; frame < 4; ++frame) {
        // The frame count moves on before each update, as a frame of the engine's loop does; four
        // steps of 0.1 s pass the end of the 0.3 s clip.
        ++engineCore.frameCount;
        scene->root->update(0.1f);
        ASSERT_EQ(run("float time()"), asEXECUTION_FINISHED);
        EXPECT_FLOAT_EQ(context->GetReturnFloat(), video->clipTime());
        finish();
        ASSERT_EQ(run("bool done()"), asEXECUTION_FINISHED);
        EXPECT_EQ(context->GetReturnByte() != 0, video->isDone());
        finish();
    }
    EXPECT_TRUE(video->isDone());
}

TEST_F(VideoScript, TrackEventChangesNothingAndLogsNothing)
{
    // trackEvent gets text and an empty string; neither adds a log line or a child.
    ASSERT_TRUE(build("void main() { trackEvent(\"chapter one\"); trackEvent(\"\"); }"));
    const std::size_t lines = log.lines().size();
    ASSERT_EQ(run("void main()"), asEXECUTION_FINISHED);
    finish();
    EXPECT_EQ(log.lines().size(), lines);
    EXPECT_TRUE(scene->root->getChildren().empty());
}

TEST_F(VideoScript, ANullVideoStopsTheScriptBeforeAddVideo)
{
    ASSERT_TRUE(build("void main() { Video@ v; addVideo(v); }"));
    // The null handle ends the run in a script exception with the engine's "Null pointer access"
    // text, and nothing reaches the scene.
    ASSERT_EQ(run("void main()"), asEXECUTION_EXCEPTION);
    EXPECT_STREQ(context->GetExceptionString(), "Null pointer access");
    finish();
    EXPECT_TRUE(scene->root->getChildren().empty());
}

// The game's script, packed by the archive builder's packer (with the
// extension) and run by the script module with the game's init callback.
class VideoGameScript : public VideoSceneFixture {};

TEST_F(VideoGameScript, TheScriptModuleRunsAGameScriptThatPlaysACutScene)
{
    std::ostringstream warnings;
    ScriptPacker packer(VOREL_VIDEO_TEST_SCRIPTS, warnings);
    // The packer reads cutscene.as from the test scripts folder; an empty result means the script
    // did not pack.
    std::optional<PackedFile> main = packer.pack(std::filesystem::path(VOREL_VIDEO_TEST_SCRIPTS) / "cutscene.as");
    ASSERT_TRUE(main);
    // The packed script becomes the scripts/main entry with the type the packer gave it, beside a
    // two-picture videos/intro.
    startScene({{"scripts/main", main->data, main->type},
                {"videos/intro", encodeTestVideo({.frames = {yuvRed, yuvGreen}}), 255}});
    ScriptModule host(&engineCore);
    scriptModule = &host;
    ScriptCallback callback;
    host.initCallbacks.push_back(&callback);
    ASSERT_TRUE(host.init());
    // init runs the callback and empties initCallbacks; by then the script has put videos/intro
    // under the root.
    EXPECT_TRUE(host.initCallbacks.empty());
    ASSERT_EQ(scene->root->getChildren().size(), 1u);
    EXPECT_EQ(scene->root->getChildren()[0]->getName(), "videos/intro");
    // Four frames of 0.1 s, each updating the scene and then the script host, outlast the two
    // pictures, after which the root is empty again.
    for (int frame = 0; frame < 4; ++frame) {
        ++engineCore.frameCount;
        scene->root->update(0.1f);
        host.update(0.1f);
    }
    EXPECT_TRUE(scene->root->getChildren().empty());
    host.shutdown();
    scriptModule = nullptr;
}

} // namespace
} // namespace vorel::test
