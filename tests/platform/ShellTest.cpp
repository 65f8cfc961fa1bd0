/*
 * Tests SHGetFolderPathAndSubDirA and GetModuleFileNameA on Linux. Application data resolves under
 * XDG_DATA_HOME, or HOME/.local/share when that is unset, empty or relative; backslashes in the
 * sub folder become path separators, and the folders are created only with CSIDL_FLAG_CREATE. The
 * AppDataFolder fixture gives each test a temporary root and saves XDG_DATA_HOME and HOME through
 * EnvVar, which restores them when the fixture is destroyed.
 */
#include "platform/win32/Windows.h"

#include "tests/data/DataTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Keeps an environment variable and puts it back at the end.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name(name)
    {
        // Records whether the variable existed, so the destructor can restore an unset variable as
        // unset.
        if (const char* value = std::getenv(name))
            saved = value;
    }
    ~EnvVar()
    {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }
    void set(const std::string& value) { setenv(name, value.c_str(), 1); }
    void unset() { unsetenv(name); }

private:
    // Held as a pointer, not copied: the string must outlive the object, and the fixture passes
    // literals.
    const char* name;
    std::optional<std::string> saved;
};

class AppDataFolder : public testing::Test {
protected:
    HRESULT get(int csidl, const char* subDir)
    {
        // Seeds the buffer so that tests checking for '\0' prove a failing call cleared it rather
        // than leaving it untouched.
        buffer[0] = 'x';
        return SHGetFolderPathAndSubDirA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, subDir, buffer);
    }

    vorel::test::TemporaryFolder folder;
    const fs::path root = folder.path;
    EnvVar xdg{"XDG_DATA_HOME"};
    EnvVar home{"HOME"};
    // The long-path test relies on this platform's MAX_PATH holding results of over 300
    // characters.
    char buffer[MAX_PATH] = {};
};

TEST_F(AppDataFolder, CreatesTheSubFolderAndItsParentsUnderXdgDataHome)
{
    xdg.set((root / "data").string());
    // The backslash splits the sub folder into two levels, and both are created.
    ASSERT_EQ(get(CSIDL_APPDATA | CSIDL_FLAG_CREATE, "Quillmoor\\Morvanquilette1"), S_OK);
    const fs::path expected = root / "data" / "Quillmoor" / "Morvanquilette1";
    EXPECT_EQ(std::string(buffer), expected.string());
    EXPECT_TRUE(fs::is_directory(expected));
    // An existing folder is found again.
    EXPECT_EQ(get(CSIDL_APPDATA | CSIDL_FLAG_CREATE, "Quillmoor\\Morvanquilette1"), S_OK);
    EXPECT_EQ(std::string(buffer), expected.string());
}

TEST_F(AppDataFolder, FallsBackToLocalShareWhenXdgDataHomeIsUnsetOrRelative)
{
    home.set(root.string());
    const fs::path expected = root / ".local" / "share" / "A" / "B";
    // nullptr stands for unset; the unset, relative and empty values all fall back to the same
    // folder.
    for (const char* value : {static_cast<const char*>(nullptr), "relative/data", ""}) {
        SCOPED_TRACE(value ? value : "(unset)");
        if (value)
            xdg.set(value);
        else
            xdg.unset();
        ASSERT_EQ(get(CSIDL_APPDATA | CSIDL_FLAG_CREATE, "A\\B"), S_OK);
        EXPECT_EQ(std::string(buffer), expected.string());
        EXPECT_TRUE(fs::is_directory(expected));
    }
}

TEST_F(AppDataFolder, WithoutTheCreateFlagAMissingFolderFails)
{
    xdg.set(root.string());
    EXPECT_TRUE(FAILED(get(CSIDL_APPDATA, "Missing")));
    // Even on failure, the buffer receives the path that was tried.
    EXPECT_EQ(std::string(buffer), (root / "Missing").string()); // the folder that was tried
    EXPECT_FALSE(fs::exists(root / "Missing"));
    fs::create_directory(root / "Present");
    ASSERT_EQ(get(CSIDL_APPDATA, "Present"), S_OK);
    EXPECT_EQ(std::string(buffer), (root / "Present").string());
}

TEST_F(AppDataFolder, TakesPathsBeyondWindowsLimitUpToTheSystems)
{
    xdg.set(root.string());
    // Three parts of 100 characters each make the result exceed 300 characters.
    const std::string part(100, 'p');
    ASSERT_EQ(get(CSIDL_APPDATA | CSIDL_FLAG_CREATE, (part + "\\" + part + "\\" + part).c_str()), S_OK);
    const fs::path expected = root / part / part / part;
    EXPECT_EQ(std::string(buffer), expected.string());
    EXPECT_GT(expected.string().size(), 300u);
    EXPECT_TRUE(fs::is_directory(expected));

    // A single component of MAX_PATH characters is expected to fail and leave an empty buffer.
    EXPECT_TRUE(FAILED(get(CSIDL_APPDATA | CSIDL_FLAG_CREATE, std::string(MAX_PATH, 'a').c_str())));
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(AppDataFolder, RejectsOtherFolders)
{
    xdg.set(root.string());
    // Any folder id other than CSIDL_APPDATA gives E_INVALIDARG and an empty buffer.
    EXPECT_EQ(get(0x0005 | CSIDL_FLAG_CREATE, "A"), E_INVALIDARG);
    EXPECT_EQ(buffer[0], '\0');
}

TEST(GetModuleFileName, GivesTheExecutablePathAndTruncatesLikeWindows)
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH - 1);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(path).size(), length);
    EXPECT_TRUE(fs::equivalent(path, "/proc/self/exe"));

    char small[5];
    // With a 5-byte buffer the result is cut to 4 characters plus the terminator, and the buffer
    // size is returned.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(std::string(small), std::string(path, 4));

    // Any module handle other than nullptr, here an arbitrary pointer, gives 0.
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(path), path, MAX_PATH), 0u);
}

} // namespace
