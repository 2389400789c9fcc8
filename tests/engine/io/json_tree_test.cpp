// The flat JSON tree against nlohmann's own documents: the same texts parse, a name given twice
// reads as its last member, numbers convert as json_number.h converts nlohmann's values, and
// values come out in document order.
#include "engine/io/json_tree.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/io/json_number.h"

namespace Engine {
namespace {

// Nlohmann's own accept supplies the expected answer for each text, so a new text can be added
// without stating whether it is valid JSON.
TEST(JsonTree, AcceptsExactlyTheTextsNlohmannAccepts) {
    // Nested 100000 levels deep: a parser that called itself once per level could run out of stack
    // here, while nlohmann's keeps its own stack on the heap.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Valid and invalid texts are mixed on purpose, since a parser that took or refused everything
    // would pass one half. The text with a NUL byte is given its length of 3, because a plain
    // literal would end at the NUL and become "[".
    const std::string texts[] = {"{}",
                                 "[]",
                                 "0",
                                 "\"text\"",
                                 "null",
                                 " {\"a\" : [1, 2.5, -3, true, false, null]} ",
                                 "\xEF\xBB\xBF{}",  // a byte-order mark
                                 deep,
                                 "",
                                 " ",
                                 "{",
                                 "[1,]",
                                 "{\"a\":1,}",
                                 "{} {}",
                                 "{} x",
                                 "/* note */ {}",
                                 "{'a':1}",
                                 "[1e400]",
                                 "[-]",
                                 "[01]",
                                 "\"\xFF\"",
                                 "\"\\ud800\"",
                                 "\"tab\there\"",
                                 std::string("[\0]", 3),
                                 "{\"a\":1",
                                 "[\"\\u00e9\", \"\\n\"]"};
    for (const std::string& text : texts) {
        const bool accepted = nlohmann::json::accept(text);
        // The message is cut to 40 characters because the deep text is 200000 long.
        EXPECT_EQ(JsonTree::Parse(text).has_value(), accepted) << text.substr(0, 40);
    }
}

TEST(JsonTree, MembersAreFoundByNameTheLastOfANameWinning) {
    // "name" stands twice in the root and once in an object inside the list, so lookup by member
    // and counting over the tree give different answers.
    const auto tree = JsonTree::Parse(
        R"({"name": "first", "list": [1, {"name": "inner"}], "name": "last", "flag": true})");
    ASSERT_TRUE(tree);
    const JsonTree::Value root = tree->Root();
    ASSERT_TRUE(root.IsObject());
    EXPECT_EQ(root.Find("name")->String(), "last");
    EXPECT_TRUE(root.Find("flag")->Boolean());
    EXPECT_FALSE(root.Find("missing"));
    EXPECT_FALSE(root.Find("Name"));
    const JsonTree::Value list = *root.Find("list");
    EXPECT_FALSE(list.Find("name")) << "an array has no members";
    EXPECT_EQ(list.Children().Count(), 2u);
    // The count covers the whole tree and includes repeats: two in the root plus one nested makes
    // 3.
    EXPECT_EQ(tree->KeyCount("name"), 3u);
    EXPECT_EQ(tree->KeyCount("missing"), 0u);

    // Walking the children yields both "name" members in their places, whereas Find gives just the
    // last.
    std::vector<std::string> keys;
    for (JsonTree::Value member : root.Children()) keys.emplace_back(member.Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "list", "name", "flag"}));
    std::vector<JsonTree::Kind> kinds;
    for (JsonTree::Value element : list.Children()) kinds.push_back(element.kind());
    EXPECT_EQ(kinds,
              (std::vector<JsonTree::Kind>{JsonTree::Kind::Unsigned, JsonTree::Kind::Object}));
    const JsonTree::Value one = *list.Children().begin();
    EXPECT_EQ(one.Key(), "") << "an element has no name";
    EXPECT_EQ(one.String(), "") << "a number is no string";
    // Reading a value as the wrong kind gives that kind's empty result instead of failing.
    EXPECT_FALSE(root.Find("name")->Boolean()) << "a string is no flag";
    EXPECT_EQ(root.Find("flag")->Children().Count(), 0u);
}

TEST(JsonTree, NumbersConvertAsNlohmannValuesDo) {
    // Values sit at the edges of the target types: 2147483648 is one above the largest int,
    // -2147483649 one below the smallest, 18446744073709551615 the largest unsigned 64-bit
    // integer, and 1e300 too large for a float.
    const char* numbers[] = {"0",
                             "3",
                             "-3",
                             "3.0",
                             "1.5",
                             "2147483648",
                             "-2147483649",
                             "1e10",
                             "-0.0",
                             "1e300",
                             "18446744073709551615",
                             "18446744073709551616",
                             "-9223372036854775808",
                             "\"7\"",
                             "true",
                             "null"};
    for (const char* number : numbers) {
        const auto tree = JsonTree::Parse(number);
        ASSERT_TRUE(tree) << number;
        const nlohmann::json value = nlohmann::json::parse(number);
        const JsonTree::Value read = tree->Root();
        // Being an integer depends on how the number is written and held, not on its value:
        // nlohmann holds 3.0 and 18446744073709551616 as floating point, so both must answer
        // false.
        EXPECT_EQ(read.IsInteger(), value.is_number_integer()) << number;
        EXPECT_EQ(read.IsNumber(), value.is_number()) << number;
        // Value and fault are compared apart, so a matching number with a different reason for
        // failing still shows up.
        EXPECT_EQ(read.Integer<int>().value, JsonInteger<int>(value).value) << number;
        EXPECT_EQ(read.Integer<int>().fault, JsonInteger<int>(value).fault) << number;
        // 2147483648 and 18446744073709551615 fit this target but not an int, so the wider
        // conversion is checked too.
        EXPECT_EQ(read.Integer<std::uint64_t>().value, JsonInteger<std::uint64_t>(value).value)
            << number;
        EXPECT_EQ(read.Float<float>().value, JsonFloat<float>(value).value) << number;
        EXPECT_EQ(read.Float<float>().fault, JsonFloat<float>(value).fault) << number;
    }
}

}  // namespace
}  // namespace Engine
