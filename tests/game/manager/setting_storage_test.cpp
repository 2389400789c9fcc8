/*
 * Pins the JSON text of SettingStorage, the default for a missing key, and the rule that a failed
 * read changes nothing in the record.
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

TEST(SettingStorage, UnreadableTextsLeaveTheRecordAlone) {
    for (const char* text :
         {"", "{", "not json", R"({"idxFrameChoosed":"two"})", R"({"muteSound":1})", "[1,2]"}) {
        SettingStorage read;
        // 3 is not the default of -1, so an untouched record can be told from a reset one. Wrong
        // types count as unreadable too, such as "two" for the index or 1 for a flag.
        read.SetIdxFrameChoosed(3);
        EXPECT_FALSE(Engine::FromJson(text, read)) << text;
        EXPECT_EQ(read.IdxFrameChoosed(), 3) << text;
    }
}

}  // namespace
