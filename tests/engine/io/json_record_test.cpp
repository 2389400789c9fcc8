/*
 * Checks how records are turned into JSON text and back. A record lists its keys and members in a
 * Fields template, and that one list drives both ToJson and FromJson. The tests compare exact
 * text, read it back, and then feed in damaged or ill-fitting input. Strict reading rejects a
 * value of the wrong type, whereas field-by-field reading keeps what it can and lists the rest as
 * skipped.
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
    // A std::vector<bool> hands out proxy objects instead of bool references, so its elements
    // cannot be visited the way those of the other lists can.
    std::vector<bool> frames;
    bool removeAds = false;
    bool normalPack = false;
    bool premiumPack = false;

    // Called with a visitor that receives each key and a reference to its member, so the same list
    // can write the values out or fill them in. The order of the calls is the order of the keys in
    // the text.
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
    // Starts at -1 and not 0, so a default that was kept can be told from a zero that was read.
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

// Holds each number type both alone and in a list, as a bad value is treated differently in the
// two places.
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
    // The neighbouring raw strings join into one text without a break between them.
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
    // Reading must replace the list and not add to it: with this entry kept, the size below would
    // be 3.
    read.data = {{9, "stale"}};
    ASSERT_TRUE(FromJson(text, read));
    ASSERT_EQ(read.data.size(), 2u);
    EXPECT_EQ(read.data[1].title, "Sea \"deep\"");
    EXPECT_EQ(read.featured.id, 7);
    EXPECT_EQ(ToJson(read), text);
}

TEST(JsonRecord, NumbersWrittenInShortestRoundTripForm) {
    Numbers numbers;
    // Widened to a double this is about 0.699999988, so the short text 0.7 shows that floats are
    // written with the precision of a float.
    numbers.scale = 0.7f;
    numbers.ratio = 0.1;
    // This is 2^53 + 1, which a double cannot hold; it survives only if integers are never passed
    // through one.
    numbers.big = 9007199254740993LL;
    numbers.ints = {-1, 0, 2147483647};
    numbers.floats = {1.0f, 2.5f, 1e20f};
    numbers.doubles = {1.0 / 3.0};
    // Written as a subtraction because 9223372036854775808 alone does not fit a long long, and the
    // minus sign would be applied only afterwards.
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
    // Mixes characters that JSON must escape with multi-byte UTF-8, which is expected to pass
    // through unescaped.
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
    // The three bytes EF BF BD are U+FFFD, the Unicode replacement character, standing where the
    // single byte FF was.
    EXPECT_EQ(back.title, "a\xEF\xBF\xBDz");
}

TEST(JsonRecord, MissingKeysKeepDefaultsUnknownKeysIgnored) {
    Settings settings;
    // The unknown key holds a nested object with a list, so skipping it means passing over the
    // whole value.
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
        {R"({"muteSound":1})", "\"muteSound\": expected a boolean"},
    };
    for (const auto& c : cases) {
        Settings settings;
        // Differs from the default -1, so the check below notices a record that was reset as well
        // as one that was overwritten.
        settings.idxFrameChoosed = 4;
        const JsonStatus status = FromJson(c.text, settings);
        EXPECT_FALSE(status) << c.text;
        EXPECT_NE(status.Error().find(c.message), std::string::npos)
            << c.text << " -> " << status.Error();
        EXPECT_EQ(settings.idxFrameChoosed, 4) << c.text;
        // One row has a readable muteSound of true beside a bad idxFrameChoosed; the good half
        // must not reach the record either.
        EXPECT_FALSE(settings.muteSound) << c.text;
    }
}

TEST(JsonRecord, WrongTypesInsideListsAndNestedRecordsAreErrors) {
    // The last row shows that 0 is not accepted as false.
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
    // The message gives the path to the bad value, counting list entries from 0.
    EXPECT_NE(status.Error().find("data[1].id"), std::string::npos) << status.Error();
    EXPECT_FALSE(FromJson(R"({"featured":[]})", info));
    EXPECT_FALSE(FromJson(R"({"data":[1]})", info));
    // The first entry, {"id":1}, was readable in the failed read above, yet none of it may remain.
    EXPECT_TRUE(info.data.empty());
}

TEST(JsonRecord, WholeNumberWrittenAsFloatReadsAsInteger) {
    Settings settings;
    ASSERT_TRUE(FromJson(R"({"idxFrameChoosed":3.0})", settings));
    EXPECT_EQ(settings.idxFrameChoosed, 3);
    // The edges of the range in float form: the lowest value reads, one past the highest does not.
    Numbers numbers;
    ASSERT_TRUE(FromJson(R"({"big":-9223372036854775808.0})", numbers));
    EXPECT_EQ(numbers.big, std::numeric_limits<std::int64_t>::min());
    // One past the highest value is left out with a note and is not an error, so big keeps the
    // minimum from the read before.
    EXPECT_EQ(FromJson(R"({"big":9223372036854775808.0})", numbers).Skipped().size(), 1u);
    EXPECT_EQ(numbers.big, std::numeric_limits<std::int64_t>::min());
    ASSERT_TRUE(FromJson(R"({"idxFrameChoosed":-2147483648.0})", settings));
    EXPECT_EQ(settings.idxFrameChoosed, std::numeric_limits<int>::min());
    EXPECT_EQ(FromJson(R"({"idxFrameChoosed":2147483648.0})", settings).Skipped().size(), 1u);
    EXPECT_EQ(settings.idxFrameChoosed, std::numeric_limits<int>::min());
}

// Numbers that do not fit their field are left out in either mode, never cut or wrapped, and
// each is noted; the rest of the record reads.
TEST(JsonRecord, NumbersThatDoNotFitAreLeftOutAndNoted) {
    struct Case {
        const char* text;
        const char* note;
    };
    // The largest unsigned 64-bit number is a valid JSON integer but does not fit the signed
    // field. The ratio of 2 in each row shows that reading goes on after the value that was left
    // out.
    const Case cases[] = {
        {R"({"scale":1e300,"ratio":2})", "\"scale\": 1e+300 is out of range"},
        {R"({"big":1e300,"ratio":2})", "\"big\": 1e+300 is out of range"},
        {R"({"big":18446744073709551615,"ratio":2})", "is out of range for an integer"},
        {R"({"ints":[1,3000000000,2],"ratio":2})",
         "\"ints\" element 1: 3000000000 is out of range"},
        {R"({"floats":[1,-1e39],"ratio":2})", "\"floats\" element 1"},
    };
    for (const JsonReadMode mode : {JsonReadMode::Strict, JsonReadMode::FieldByField}) {
        for (const auto& c : cases) {
            Numbers numbers;
            // Set to values other than the default 0, so a field that was left alone can be told
            // from one that was reset.
            numbers.scale = 0.5f;
            numbers.big = 7;
            const JsonStatus status = FromJson(c.text, numbers, mode);
            ASSERT_TRUE(status) << c.text;
            ASSERT_EQ(status.Skipped().size(), 1u) << c.text;
            EXPECT_NE(status.Skipped()[0].find(c.note), std::string::npos)
                << c.text << " -> " << status.Skipped()[0];
            EXPECT_EQ(numbers.scale, 0.5f) << c.text;
            EXPECT_EQ(numbers.big, 7) << c.text;
            EXPECT_EQ(numbers.ratio, 2.0) << c.text;
        }
    }
    Numbers numbers;
    ASSERT_TRUE(FromJson(R"({"ints":[1,3000000000,2]})", numbers));
    // The element is removed without a gap: 1, 3000000000, 2 becomes 1, 2.
    EXPECT_EQ(numbers.ints, (std::vector<int>{1, 2}));
}

// Field by field: a value of the wrong type keeps the field's default, a wrong entry of a name
// list or record list is dropped, a wrong flag stays in its place as false; everything that
// reads is kept.
TEST(JsonRecord, FieldByFieldKeepsEveryFieldThatReads) {
    struct Case {
        const char* text;
        std::vector<std::string> sbsItems;
        std::vector<bool> frames;
        bool removeAds;
        std::size_t skipped;
    };
    // In the third row the 1 and the null are each dropped and counted, giving 2. In the fourth,
    // the object in place of a list counts once and the wrong flag once; that flag turns false, so
    // the flags after it keep their positions.
    const Case cases[] = {
        {R"({"sbsItems":["cat"],"frames":[true],"removeAds":"no"})", {"cat"}, {true}, false, 1},
        {R"({"sbsItems":["cat"],"frames":"oops","removeAds":true})", {"cat"}, {}, true, 1},
        {R"({"sbsItems":["cat",1,"dog",null],"removeAds":true})", {"cat", "dog"}, {}, true, 2},
        {R"({"sbsItems":{"a":1},"frames":[true,1,true]})", {}, {true, false, true}, false, 2},
        {R"({"sbsItems":["owl"],"frames":[false,true],"removeAds":true})",
         {"owl"},
         {false, true},
         true,
         0},
    };
    for (const auto& c : cases) {
        ItemStorage progress;
        const JsonStatus status = FromJson(c.text, progress, JsonReadMode::FieldByField);
        ASSERT_TRUE(status) << c.text;
        EXPECT_EQ(progress.sbsItems, c.sbsItems) << c.text;
        EXPECT_EQ(progress.frames, c.frames) << c.text;
        EXPECT_EQ(progress.removeAds, c.removeAds) << c.text;
        EXPECT_EQ(status.Skipped().size(), c.skipped) << c.text;
        ItemStorage strict;
        // Strict reading accepts only the last row, the one with nothing skipped, because the
        // others contain a wrong type.
        EXPECT_EQ(static_cast<bool>(FromJson(c.text, strict)), c.skipped == 0) << c.text;
    }

    AdsInfo info;
    // Four values are wrong, and the notes follow the field order: code, featured.id, data[1] and
    // data[2].id.
    const JsonStatus status = FromJson(R"({"code":7,"featured":{"id":"x","title":"Cars"},)"
                                       R"("data":[{"id":1},2,{"id":"two","title":"Sea"}]})",
                                       info, JsonReadMode::FieldByField);
    ASSERT_TRUE(status);
    EXPECT_EQ(info.code, "");
    EXPECT_EQ(info.featured.title, "Cars");
    ASSERT_EQ(info.data.size(), 2u);
    // The 2 was dropped, so the third entry of the text is now at index 1. It is kept with its
    // title although its id could not be read.
    EXPECT_EQ(info.data[1].title, "Sea");
    EXPECT_EQ(info.data[1].id, 0);
    ASSERT_EQ(status.Skipped().size(), 4u);
    EXPECT_NE(status.Skipped()[1].find("featured.id"), std::string::npos) << status.Skipped()[1];
    // The note counts by the place in the text, so it says data[2] even though the entry ends up
    // at index 1.
    EXPECT_NE(status.Skipped()[3].find("data[2].id"), std::string::npos) << status.Skipped()[3];

    Settings settings;
    // Text that is not valid JSON fails in this mode too, as there are no whole fields to pick
    // from.
    EXPECT_FALSE(FromJson("{\"muteSound\":tru", settings, JsonReadMode::FieldByField));
}
