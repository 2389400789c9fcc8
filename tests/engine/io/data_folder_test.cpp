/*
 * Checks which folder Resolve picks: the override if one is set, else XDG_DATA_HOME if it is
 * absolute, else .local/share under HOME. The program's folder name is appended in the last two
 * cases. Path also creates the folder. The override and the environment belong to the whole
 * process, so a test that changes them has to put them back.
 */
#include "engine/io/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "temp_data_folder.h"

using namespace Engine;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // Copied into a string at once, because the pointer from getenv may not stay valid after
        // setenv or unsetenv.
        if (const char* old = getenv(name)) m_old = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* m_name;
    // Empty means the variable was not set at all, in which case the destructor unsets it rather
    // than leaving an empty value.
    std::optional<std::string> m_old;
};

}  // namespace

TEST(DataFolder, XdgDataHomeElseHomeLocalShare) {
    // An override left in place would win over the environment variables under test.
    DataFolder::ClearOverride();
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(DataFolder::Resolve(), "/srv/data/shape-puzzle");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/kid");
        EXPECT_EQ(DataFolder::Resolve(), "/home/kid/.local/share/shape-puzzle");
    }
    {
        // A relative XDG_DATA_HOME is not valid and falls back to the home folder.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/dir");
        ScopedEnv home("HOME", "/home/kid");
        EXPECT_EQ(DataFolder::Resolve(), "/home/kid/.local/share/shape-puzzle");
    }
}

TEST(DataFolder, OverrideIsCreatedWhenMissingAndCleared) {
    Testing::TempDataFolder temp;
    const auto nested = temp.Path() / "a" / "b";
    // The trailing slash must be dropped: as paths, "b/" and "b" compare unequal, and Path is
    // expected to equal nested.
    DataFolder::SetOverride(nested.string() + "/");
    // Looks at the parent "a", so it shows that setting the override has created neither level.
    EXPECT_FALSE(std::filesystem::exists(nested.parent_path()));
    EXPECT_EQ(DataFolder::Path(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));

    ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
    DataFolder::ClearOverride();
    EXPECT_EQ(DataFolder::Resolve(), "/srv/data/shape-puzzle");
}

TEST(DataFolder, RelativeOverrideBecomesAbsolute) {
    DataFolder::SetOverride("some-dir");
    EXPECT_TRUE(DataFolder::Resolve().is_absolute());
    EXPECT_EQ(DataFolder::Resolve().filename(), "some-dir");
    DataFolder::ClearOverride();
}
