/*
 * Checks loading by name from a resource folder: LoadText returns the file's text or nothing, and
 * Load turns the text into a typed object and caches it. Each test writes its own folder, named
 * after the process and the test, and registers a loader for Config.
 */
#include "engine/core/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/harness.h"
#include "engine/core/log_capture.h"

using namespace Engine;

namespace {

struct Config {
    std::string text;
    int parses = 0;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::path(testing::TempDir()) /
               ("resources_" + std::to_string(::getpid()) + "_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "ads");
        std::ofstream(root / "ads" / "PimAds config.json") << R"({"key":"abc"})";
        std::ofstream(root / "broken.json") << "not json";
        // A real file just outside the root, so the tests below get nothing because the path is
        // refused and not because the file is missing.
        std::ofstream(root.parent_path() / "outside.json") << "{}";
        Resources::SetRoot(root);
        Resources::RegisterLoader<Config>([](const std::string& text) -> std::unique_ptr<Config> {
            // A null result means the text could not be parsed; "not json" in broken.json takes
            // this way.
            if (text.empty() || text.front() != '{') return nullptr;
            return std::make_unique<Config>(Config{text, 1});
        });
    }
    // The cache outlives a single test, so it is emptied here. Pointers from Load must not be used
    // after this.
    void TearDown() override { Resources::ClearCache(); }
    std::filesystem::path root;
};

TEST_F(ResourcesTest, LoadTextReadsNamedJsonOrAbsent) {
    EXPECT_EQ(Resources::LoadText("ads/PimAds config"),
              std::optional<std::string>(R"({"key":"abc"})"));
    EXPECT_EQ(Resources::LoadText("missing"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("../outside"), std::nullopt);
    EXPECT_EQ(Resources::LoadText((root.parent_path() / "outside").string()), std::nullopt);
    EXPECT_EQ(Resources::LoadText(""), std::nullopt);
}

TEST_F(ResourcesTest, TypedLoadIsCachedSharedAndMissingIsAbsent) {
    LogCapture capture;
    Config* first = Resources::Load<Config>("ads/PimAds config");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, R"({"key":"abc"})");
    // Changes the cached object itself; reading 99 back below proves that no second object was
    // parsed.
    first->parses = 99;
    EXPECT_EQ(Resources::Load<Config>("ads/PimAds config"), first);
    EXPECT_EQ(Resources::Load<Config>("ads/PimAds config")->parses, 99);
    EXPECT_EQ(Resources::Load<Config>("missing"), nullptr);
    EXPECT_EQ(Resources::Load<Config>("broken"), nullptr);
    EXPECT_TRUE(capture.Lines().empty()) << "missing names are the caller's to log";
    // No file has this name and the loader would refuse "x", so the Load below can only find the
    // added object.
    Config* added = Resources::Add("built-in", std::make_unique<Config>(Config{"x", 0}));
    EXPECT_EQ(Resources::Load<Config>("built-in"), added);
}

}  // namespace
