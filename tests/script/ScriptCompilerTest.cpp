/*
 * Tests that the script compiler turns a main script and the files it includes into byte code, and
 * that the script packer turns scripts into archive entries. The fixture writes sources into a
 * temporary folder and collects the compiler's diagnostics in a string stream. Byte code is
 * checked by loading it into a fresh engine with the script interface and reading the section name
 * of each function. Compile errors are expected as "path:line:column: error: text". One test also
 * compares a printed interface file, line for line, with a tab-separated list.
 */
#include "script/FileBinaryStream.h"
#include "script/ScriptInterface.h"
#include "tests/data/DataTestSupport.h"
#include "tools/ScriptCompiler.h"
#include "tools/ScriptPacker.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace AngelScript;
using testing::HasSubstr;

namespace vorel {
namespace {

// A folder of script sources, written by the test.
class ScriptCompilerTest : public testing::Test {
protected:
    void write(const std::string& section, const std::string& source)
    {
        // Nested sections such as "scripts/lib/twice.as" need their parent folders to exist before
        // the file can be written.
        std::filesystem::create_directories((folder.path / section).parent_path());
        test::writeBytes(folder.file(section), source);
    }

    // Loads byte code into a new engine with the script interface; the
    // sections of its functions, or nothing when it is rejected.
    static std::vector<std::string> loadedSections(const std::vector<unsigned char>& byteCode)
    {
        asIScriptEngine* engine = asCreateScriptEngine();
        setUpScriptEngine(engine);
        ScriptRegistrar registrar(engine);
        registerScriptInterface(registrar);
        // The stream is made without a file; the byte code is written into it and LoadByteCode
        // then reads it back.
        FileBinaryStream stream(nullptr, 0);
        stream.Write(byteCode.data(), static_cast<asUINT>(byteCode.size()));
        asIScriptModule* module = engine->GetModule("test", asGM_ALWAYS_CREATE);
        std::vector<std::string> sections;
        // A negative result means the engine rejected the byte code, so the caller gets an empty
        // list and its expectation fails instead of crashing.
        if (module->LoadByteCode(&stream) >= 0) {
            for (asUINT i = 0; i < module->GetFunctionCount(); ++i)
                sections.push_back(module->GetFunctionByIndex(i)->GetScriptSectionName());
        }
        // Each call creates and releases its own engine, so loads in one test do not share
        // modules.
        engine->ShutDownAndRelease();
        return sections;
    }

    test::TemporaryFolder folder;
    std::ostringstream diagnostics;
};

TEST_F(ScriptCompilerTest, IncludesAreFoundBesideTheIncludingFileAndKeepTheirSections)
{
    // Includes resolve against the including file's folder: "lib/twice.as" becomes
    // "scripts/lib/twice.as", and "../../shared.as" from "scripts/lib" becomes the folder root's
    // "shared.as".
    write("scripts/main.as", "#include \"lib/twice.as\"\nvoid main() { print(\"\" + twice(2)); }\n");
    write("scripts/lib/twice.as", "#include \"../../shared.as\"\nint twice(int x) { return x * TWO; }\n");
    write("shared.as", "const int TWO = 2;\nint unused() { return 0; }\n");
    ScriptCompiler compiler(diagnostics);
    std::vector<unsigned char> byteCode;
    ASSERT_TRUE(compiler.compile(folder.path, "scripts/main.as", byteCode)) << diagnostics.str();
    // There are three functions, main, twice and unused, one per file, so each section appears
    // once; unused counts even though nothing calls it.
    EXPECT_THAT(loadedSections(byteCode),
                testing::UnorderedElementsAre("scripts/main.as", "scripts/lib/twice.as", "shared.as"));
}

TEST_F(ScriptCompilerTest, ErrorsNameFileLineAndFault)
{
    struct Case {
        const char* source;
        const char* error;
    };
    const Case cases[] = {
        {"void main()\n{\n    foo();\n}\n", "scripts/main.as:3:5: error: No matching symbol 'foo'\n"},
        {"void main() {}\n#include \"missing.as\"\n",
         "scripts/main.as:2:0: error: Could not open script file 'scripts/missing.as'\n"},
        {"void main() { yield(1); }\n", "scripts/main.as:1:15: error: No matching signatures to 'yield(const int)'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        write("scripts/main.as", c.source);
        // The stream is cleared so that each case is checked only against its own diagnostics.
        diagnostics.str("");
        ScriptCompiler compiler(diagnostics);
        std::vector<unsigned char> byteCode;
        EXPECT_FALSE(compiler.compile(folder.path, "scripts/main.as", byteCode));
        EXPECT_THAT(diagnostics.str(), HasSubstr(c.error));
    }
    ScriptCompiler compiler(diagnostics);
    std::vector<unsigned char> byteCode;
    EXPECT_FALSE(compiler.compile(folder.path, "scripts/none.as", byteCode));
    EXPECT_THAT(diagnostics.str(), HasSubstr("scripts/none.as:0:0: error: Could not open script file 'scripts/none.as'"));
}

TEST_F(ScriptCompilerTest, GlobalsAreNotInitialisedWhileCompiling)
{
    // If compiling ran global initialisers, x would call stop(), and stop() calls exit().
    write("main.as", "int x = stop();\nint stop() { exit(); return 1; }\nvoid main() {}\n");
    ScriptCompiler compiler(diagnostics);
    std::vector<unsigned char> byteCode;
    EXPECT_TRUE(compiler.compile(folder.path, "main.as", byteCode)) << diagnostics.str();
}

// The printed interface is the interface's list, the game's extension last,
// line for line.
TEST(ScriptInterfaceTest, PrintedInterfaceIsTheInterfaceList)
{
    std::ifstream listFile(VOREL_SCRIPT_TEST_SOURCES "/script-interface.tsv");
    std::vector<std::string> listed;
    std::string line;
    // The first line of the list is read and dropped, as a header.
    std::getline(listFile, line);
    while (std::getline(listFile, line))
        listed.push_back(line.substr(line.find('\t') + 1));
    ASSERT_FALSE(listed.empty());

    std::ifstream printedFile(VOREL_SCRIPT_TEST_INTERFACE);
    std::vector<std::string> printed;
    while (std::getline(printedFile, line))
        printed.push_back(line);
    EXPECT_EQ(printed, listed);
}

TEST_F(ScriptCompilerTest, PackerStoresCompressedByteCodeOfScriptsThatNoneIncludes)
{
    write("scripts/room.as", "#include \"common.as\"\nvoid onLoad() { shared(); }\n");
    write("scripts/common.as", "void shared() {}\n");
    std::ostringstream warnings;
    ScriptPacker packer(folder.path, warnings);
    // common.as is included by room.as, so packing it on its own gives no entry.
    EXPECT_FALSE(packer.pack(folder.path / "scripts/common.as"));
    const std::optional<PackedFile> room = packer.pack(folder.path / "scripts/room.as");
    ASSERT_TRUE(room);
    std::string entryFile = folder.file("entry");
    test::writeBytes(entryFile, room->data);
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(entryFile.c_str(), "rb"), &std::fclose);
    FileBinaryStream stream(file.get(), static_cast<unsigned>(room->data.size()));
    unsigned char first = 0;
    // One byte must be read from the entry's stream before its data is loaded as byte code.
    ASSERT_GE(stream.Read(&first, 1), 0);
    EXPECT_THAT(loadedSections({stream.data().begin(), stream.data().end()}),
                testing::UnorderedElementsAre("scripts/room.as", "scripts/common.as"));

    write("scripts/broken.as", "void onLoad() { missing(); }\n");
    ScriptPacker brokenPacker(folder.path, warnings);
    // A script that fails to compile makes pack throw an ArchiveError carrying the compiler's
    // diagnostic, so returning normally is a failure.
    try {
        brokenPacker.pack(folder.path / "scripts/broken.as");
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        EXPECT_THAT(error.what(), HasSubstr("scripts/broken.as:1:17: error: No matching symbol 'missing'"));
    }
}

} // namespace
} // namespace vorel
