/*
 * Pins the exact text JsonTool produces and what it accepts back. FormatJson is checked on raw
 * strings, SerializeObject and DeserializeObject on a small record that lists its fields through a
 * visitor, and the file functions in a temporary data folder.
 */
#include "qor/common/json_tool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/data_folder.h"

using QOR::Common::JsonTool;

TEST(JsonTool, FormatJsonIndentsMembersAndElements) {
    EXPECT_EQ(JsonTool::FormatJson(R"({"a":["x","y"]})"),
              "{\n"
              "    \"a\": [\n"
              "        \"x\",\n"
              "        \"y\"\n"
              "    ]\n"
              "}");
}

TEST(JsonTool, FormatJsonEmptyObjectIsThreeLines) {
    // The opening brace is followed by a line break and the inner indent even with no members, so
    // four spaces stay on the middle line.
    EXPECT_EQ(JsonTool::FormatJson("{}"), "{\n    \n}");
}

TEST(JsonTool, FormatJsonLeavesStringContentsAlone) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        // brackets, commas and colons inside a string are text
        {R"({"k":"a,b:[c]{d}"})", "{\n    \"k\": \"a,b:[c]{d}\"\n}"},
        // an escaped quote does not end the string
        {R"({"k":"say \"hi, you\""})", "{\n    \"k\": \"say \\\"hi, you\\\"\"\n}"},
        // an escaped backslash before the closing quote: the string still ends there
        {R"({"k":"end\\","n":1})", "{\n    \"k\": \"end\\\\\",\n    \"n\": 1\n}"},
    };
    for (const auto& c : cases) EXPECT_EQ(JsonTool::FormatJson(c.in), c.out) << c.in;
}

TEST(JsonTool, FormatJsonClampsUnbalancedClosersAtTheMargin) {
    // Depth can't go below zero: each stray closer writes a line break and itself with no indent.
    // In the second case the brace opened after it is still indented by one full level.
    EXPECT_EQ(JsonTool::FormatJson("]]"), "\n]\n]");
    EXPECT_EQ(JsonTool::FormatJson("}{}"), "\n}{\n    \n}");
}

namespace {
// Names each field once in Fields, which serves reading and writing alike because the visitor gets
// the members by reference.
struct Sample {
    int id = 0;
    std::string name;
    std::vector<std::string> tags;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("tags", tags);
    }
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
}  // namespace

TEST(JsonTool, SerializeObjectIsFormattedCompactRecord) {
    Sample sample{7, "owl", {"a"}};
    EXPECT_EQ(
        JsonTool::SerializeObject(sample),
        "{\n    \"id\": 7,\n    \"name\": \"owl\",\n    \"tags\": [\n        \"a\"\n    ]\n}");
}

TEST(JsonTool, DeserializeObjectReadsFormattedTextAndReportsGarbage) {
    Sample sample;
    ASSERT_TRUE(
        JsonTool::DeserializeObject(JsonTool::SerializeObject(Sample{3, "x", {"p", "q"}}), sample));
    EXPECT_EQ(sample.id, 3);
    EXPECT_EQ(sample.tags, (std::vector<std::string>{"p", "q"}));

    std::string error;
    // Non-default values show that a failed parse leaves the target as it was.
    Sample untouched{9, "keep", {}};
    EXPECT_FALSE(JsonTool::DeserializeObject("{not json", untouched, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(untouched.id, 9);
}

TEST(JsonTool, SaveJsonWritesTheFileNamedByTheFragment) {
    auto dir = std::filesystem::temp_directory_path() /
               ("sp_json_tool_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    Engine::DataFolder::SetOverride(dir);

    ASSERT_TRUE(JsonTool::CreateJsonFile("/level", "{\"a\":1}"));
    EXPECT_EQ(ReadFile(dir / "level.json"), "{\"a\":1}");
    // The shorter text must fully replace the longer one, and it is stored as given, not spread
    // over lines by FormatJson.
    ASSERT_TRUE(JsonTool::SaveJson("/level", "{}"));
    EXPECT_EQ(ReadFile(dir / "level.json"), "{}");

    Engine::DataFolder::ClearOverride();
    std::filesystem::remove_all(dir);
}
