/*
 * Checks how plain structs are written as JSON and read back. Each record has a Fields template
 * that passes its members with their keys to a visitor, and both ToJson and FromJson work from it,
 * so the order of those calls is the order of the written keys. Reading updates a record that
 * already exists: keys absent from the text keep their present values, and a wrong type gives a
 * failed JsonStatus that names the field.
 */
#include "engine/io/json_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace Engine;

namespace {

struct ItemStorage {
    std::vector<std::string> sbsItems;
    std::vector<std::string> hsItems;
    std::vector<std::string> specialItems;
    // std::vector<bool> hands out proxy objects instead of bool references, so code that visits
    // elements by reference works for the other lists but not for this one.
    std::vector<bool> frames;
    bool removeAds = false;
    bool normalPack = false;
    bool premiumPack = false;

    // A new member must be passed to the visitor here as well, or it is neither written nor read.
    // Changing a key makes older text lose that value without an error, because unknown keys are
    // ignored and missing ones keep the default.
    template <class V>
    void Fields(V& v) {
        v("sbsItems", sbsItems);
        v("hsItems", hsItems);
        v("specialItems", specialItems);
        v("frames", frames);
        v("removeAds", removeAds);
        v("normalPack", normalPack);
        v("premiumPack", premiumPack);
    }
};

struct Settings {
    // This starting value is also what a reader ends up with when the key is missing from the
    // text.
    int idxFrameChoosed = -1;
    bool muteSound = false;
    bool privacy = false;

    template <class V>
    void Fields(V& v) {
        v("idxFrameChoosed", idxFrameChoosed);
        v("muteSound", muteSound);
        v("privacy", privacy);
    }
};

struct Creative {
    int id = 0;
    std::string title;
    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("title", title);
    }
};

// Holds each number type alone and in a list, since each has its own range and its own shortest
// written form.
struct Numbers {
    float scale = 0;
    double ratio = 0;
    std::int64_t big = 0;
    std::vector<int> ints;
    std::vector<float> floats;
    std::vector<double> doubles;
    std::vector<std::int64_t> bigs;
    template <class V>
    void Fields(V& v) {
        v("scale", scale);
        v("ratio", ratio);
        v("big", big);
        v("ints", ints);
        v("floats", floats);
        v("doubles", doubles);
        v("bigs", bigs);
    }
};

struct AdsInfo {
    std::string code;
    int ad_count = 0;
    // A member that has its own Fields is written as an object inside this one, and a vector of
    // them as a list of objects.
    Creative featured;
    std::vector<Creative> data;
    template <class V>
    void Fields(V& v) {
        v("code", code);
        v("ad_count", ad_count);
        v("featured", featured);
        v("data", data);
    }
};

}  // namespace

TEST(JsonRecord, WritesCompactFieldsInDeclarationOrder) {
    // Empty lists and default values are written out rather than skipped, with no spaces between
    // tokens. Adjacent raw literals join into one string, so the line breaks here are not part of
    // the text.
    EXPECT_EQ(ToJson(ItemStorage{}),
              R"({"sbsItems":[],"hsItems":[],"specialItems":[],"frames":[],"removeAds":false,)"
              R"("normalPack":false,"premiumPack":false})");
    EXPECT_EQ(ToJson(Settings{}), R"({"idxFrameChoosed":-1,"muteSound":false,"privacy":false})");

    ItemStorage progress;
    progress.sbsItems = {"cat", "dog"};
    progress.frames = {true, false, false};
    EXPECT_EQ(ToJson(progress),
              R"({"sbsItems":["cat","dog"],"hsItems":[],"specialItems":[],)"
              R"("frames":[true,false,false],"removeAds":false,"normalPack":false,)"
              R"("premiumPack":false})");
}

TEST(JsonRecord, NestedRecordsAndListsRoundTrip) {
    AdsInfo info;
    info.code = "200";
    info.ad_count = 3;
    info.featured = {7, "Cars"};
    info.data = {{1, "Zoo"}, {2, "Sea \"deep\""}};
    const std::string text = ToJson(info);
    EXPECT_EQ(text, R"({"code":"200","ad_count":3,"featured":{"id":7,"title":"Cars"},)"
                    R"("data":[{"id":1,"title":"Zoo"},{"id":2,"title":"Sea \"deep\""}]})");

    AdsInfo read;
    // Reading must replace this entry, not append to it: the size below is 2, not 3.
    read.data = {{9, "stale"}};
    ASSERT_TRUE(FromJson(text, read));
    ASSERT_EQ(read.data.size(), 2u);
    EXPECT_EQ(read.data[1].title, "Sea \"deep\"");
    EXPECT_EQ(read.featured.id, 7);
    // Writing the result again compares all fields at once, including those not checked above.
    EXPECT_EQ(ToJson(read), text);
}

TEST(JsonRecord, NumbersWrittenInShortestRoundTripForm) {
    Numbers numbers;
    // Widened to double this is about 0.69999999, so the writer has to look for the shortest
    // digits that give the same float.
    numbers.scale = 0.7f;
    numbers.ratio = 0.1;
    // This is 2^53 + 1, which a double can't hold; a detour through double would end in 992.
    numbers.big = 9007199254740993LL;
    numbers.ints = {-1, 0, 2147483647};
    // 1.0f is written as 1, without a point, so the reader must accept a whole number for a float.
    numbers.floats = {1.0f, 2.5f, 1e20f};
    numbers.doubles = {1.0 / 3.0};
    // The lowest 64-bit value has to be built this way, because its digits without the minus sign
    // don't fit the signed type.
    numbers.bigs = {-9223372036854775807LL - 1};
    const std::string text = ToJson(numbers);
    EXPECT_EQ(text, R"({"scale":0.7,"ratio":0.1,"big":9007199254740993,"ints":[-1,0,2147483647],)"
                    R"("floats":[1,2.5,1e+20],"doubles":[0.3333333333333333],)"
                    R"("bigs":[-9223372036854775808]})");

    Numbers read;
    ASSERT_TRUE(FromJson(text, read));
    EXPECT_EQ(read.scale, 0.7f);
    EXPECT_EQ(read.big, numbers.big);
    EXPECT_EQ(read.floats, numbers.floats);
    EXPECT_EQ(read.doubles, numbers.doubles);
    EXPECT_EQ(read.bigs, numbers.bigs);
}

TEST(JsonRecord, StringsEscapedAndKeptByteForByte) {
    Creative creative{1, "tab\tnew\nline \\ \x01 ünï 🐱"};
    const std::string text = ToJson(creative);
    EXPECT_EQ(text, "{\"id\":1,\"title\":\"tab\\tnew\\nline \\\\ \\u0001 ünï 🐱\"}");
    Creative read;
    ASSERT_TRUE(FromJson(text, read));
    EXPECT_EQ(read.title, creative.title);

    // A byte that is not UTF-8 is replaced so the record stays readable.
    Creative broken{2, "a\xFFz"};
    Creative back;
    ASSERT_TRUE(FromJson(ToJson(broken), back));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character; the letters around it are
    // kept.
    EXPECT_EQ(back.title, "a\xEF\xBF\xBDz");
}

TEST(JsonRecord, MissingKeysKeepDefaultsUnknownKeysIgnored) {
    Settings settings;
    // The unknown key holds a nested object with a list, so the reader has to pass over a whole
    // value and not just a single token.
    ASSERT_TRUE(FromJson(R"({"idxFrameChoosed":2,"muteSound":true,"extra":{"x":[1]}})", settings));
    EXPECT_EQ(settings.idxFrameChoosed, 2);
    EXPECT_TRUE(settings.muteSound);
    EXPECT_FALSE(settings.privacy);

    AdsInfo info;
    info.ad_count = 5;
    ASSERT_TRUE(FromJson(R"({"code":"200","short":null,"ad_count":null})", info));
    EXPECT_EQ(info.ad_count, 5);  // null reads like a missing key
    EXPECT_EQ(info.code, "200");
}

TEST(JsonRecord, BadTextOrWrongTypeIsAnErrorAndLeavesRecordUntouched) {
    struct Case {
        const char* text;
        // Only a part of the expected error, which is why it is searched for below and not
        // compared.
        const char* message;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"idxFrameChoosed\":", "not valid JSON"},
        {"garbage", "not valid JSON"},
        {"[1,2]", "expected an object"},
        {"\"text\"", "expected an object"},
        {R"({"muteSound":true,"idxFrameChoosed":"3"})", "\"idxFrameChoosed\": expected an integer"},
        {R"({"idxFrameChoosed":1.5})", "expected an integer"},
        {R"({"idxFrameChoosed":99999999999})", "expected an integer"},
        {R"({"muteSound":1})", "\"muteSound\": expected a boolean"},
    };
    for (const auto& c : cases) {
        Settings settings;
        // Differs from the default of -1, so a record that was reset would be noticed as well as
        // one that was overwritten.
        settings.idxFrameChoosed = 4;
        const JsonStatus status = FromJson(c.text, settings);
        EXPECT_FALSE(status) << c.text;
        EXPECT_NE(status.Error().find(c.message), std::string::npos)
            << c.text << " -> " << status.Error();
        EXPECT_EQ(settings.idxFrameChoosed, 4) << c.text;
        EXPECT_FALSE(settings.muteSound) << c.text;
    }
}

TEST(JsonRecord, WrongTypesInsideListsAndNestedRecordsAreErrors) {
    // One wrong element fails the whole list, even after a good one, and 0 is not taken for false.
    const char* bad[] = {
        R"({"sbsItems":"cat"})",
        R"({"sbsItems":["cat",3]})",
        R"({"frames":[true,0]})",
    };
    for (const char* text : bad) {
        ItemStorage progress;
        EXPECT_FALSE(FromJson(text, progress)) << text;
    }
    AdsInfo info;
    const JsonStatus status = FromJson(R"({"data":[{"id":1},{"id":"two"}]})", info);
    EXPECT_FALSE(status);
    // The path counts from 0, so the second entry's id is data[1].id.
    EXPECT_NE(status.Error().find("data[1].id"), std::string::npos) << status.Error();
    EXPECT_FALSE(FromJson(R"({"featured":[]})", info));
    EXPECT_FALSE(FromJson(R"({"data":[1]})", info));
    // The first text had a good entry before the bad one; an empty list shows that entries read
    // before the error are not kept.
    EXPECT_TRUE(info.data.empty());
}

TEST(JsonRecord, WholeNumberWrittenAsFloatReadsAsInteger) {
    Settings settings;
    // 3.0 has no fraction and is accepted, unlike the 1.5 refused earlier.
    ASSERT_TRUE(FromJson(R"({"idxFrameChoosed":3.0})", settings));
    EXPECT_EQ(settings.idxFrameChoosed, 3);
    // The edges of the range in float form: the lowest value reads, one past the highest does not.
    Numbers numbers;
    ASSERT_TRUE(FromJson(R"({"big":-9223372036854775808.0})", numbers));
    EXPECT_EQ(numbers.big, std::numeric_limits<std::int64_t>::min());
    // This is 2^63. The highest 64-bit value, 2^63 - 1, rounds up to the same double, so a range
    // check in floating point must exclude that bound or this would pass.
    EXPECT_FALSE(FromJson(R"({"big":9223372036854775808.0})", numbers));
    // Still the value from the read before, as the failed one changed nothing.
    EXPECT_EQ(numbers.big, std::numeric_limits<std::int64_t>::min());
    ASSERT_TRUE(FromJson(R"({"idxFrameChoosed":-2147483648.0})", settings));
    EXPECT_EQ(settings.idxFrameChoosed, std::numeric_limits<int>::min());
    // 2^31, one above the highest 32-bit int.
    EXPECT_FALSE(FromJson(R"({"idxFrameChoosed":2147483648.0})", settings));
}
