/*
 * Checks the stored JSON form of SettingStorage in both directions: the exact text written and
 * what is read back from complete, older and unreadable texts. A missing field keeps its default,
 * which lets older records load, and a failed read reports false without changing the record.
 */
#include "game/manager/setting_storage.h"

#include <gtest/gtest.h>

#include "engine/io/json_record.h"

namespace {

TEST(SettingStorage, FreshRecordHasTheStoredFormOfAFirstRun) {
    EXPECT_EQ(Engine::ToJson(SettingStorage{}),
              R"({"idxFrameChoosed":-1,"muteSound":false,"privacy":false})");
}

TEST(SettingStorage, StoredRecord_MissingPrivacyKeepsDefault) {
    SettingStorage read;
    ASSERT_TRUE(Engine::FromJson(R"({"idxFrameChoosed":2,"muteSound":true})", read));
    EXPECT_EQ(read.IdxFrameChoosed(), 2);
    EXPECT_TRUE(read.MuteSound());
    EXPECT_FALSE(read.Privacy());
}

// The language is written only once a grown-up chose one: records from before it read as they
// were, and a record with it reads back the same.
TEST(SettingStorage, TheLanguageIsStoredOnlyOnceChosen) {
    SettingStorage chosen;
    chosen.SetLanguage("vi");
    const std::string stored = Engine::ToJson(chosen);
    EXPECT_EQ(stored,
              R"({"idxFrameChoosed":-1,"muteSound":false,"privacy":false,"language":"vi"})");
    SettingStorage read;
    ASSERT_TRUE(Engine::FromJson(stored, read));
    EXPECT_EQ(read.Language(), "vi");
    SettingStorage old;
    // A record without the language field must still read, and the language then stays unset.
    ASSERT_TRUE(Engine::FromJson(R"({"idxFrameChoosed":1,"muteSound":true,"privacy":false})", old));
    EXPECT_EQ(old.Language(), "");
}

TEST(SettingStorage, UnreadableTextsLeaveTheRecordAlone) {
    for (const char* text :
         {"", "{", "not json", R"({"idxFrameChoosed":"two"})", R"({"muteSound":1})", "[1,2]"}) {
        SettingStorage read;
        // 3 differs from the default of -1, so a failed read that reset the record would be
        // noticed. The texts include valid JSON of the wrong shape, such as a list, and fields of
        // the wrong type.
        read.SetIdxFrameChoosed(3);
        EXPECT_FALSE(Engine::FromJson(text, read)) << text;
        EXPECT_EQ(read.IdxFrameChoosed(), 3) << text;
    }
}

}  // namespace
