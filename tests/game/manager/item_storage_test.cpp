/*
 * Pins the JSON text of ItemStorage and how it is read back: key names, key order, defaults, and
 * tolerance for keys that are missing or unknown. Records are filled through getters that return
 * references to the lists and through setters for the flags, then passed through Engine::ToJson
 * and Engine::FromJson.
 */
#include "game/manager/item_storage.h"

#include <gtest/gtest.h>

#include "engine/io/json_record.h"

namespace {

TEST(ItemStorage, FreshRecordHasTheStoredFormOfAFirstRun) {
    EXPECT_EQ(Engine::ToJson(ItemStorage{}),
              R"({"sbsItems":[],"hsItems":[],"specialItems":[],"frames":[],)"
              R"("removeAds":false,"normalPack":false,"premiumPack":false})");
}

TEST(ItemStorage, FilledRecordKeepsKeyOrderAndValues) {
    ItemStorage record;
    record.SbsItems().push_back("owl");
    record.HsItems().push_back("home");
    record.SpecialItems().push_back("park");
    record.SetFrames({true, false, false});
    record.SetNormalPack(true);
    EXPECT_EQ(Engine::ToJson(record),
              R"({"sbsItems":["owl"],"hsItems":["home"],"specialItems":["park"],)"
              R"("frames":[true,false,false],"removeAds":false,"normalPack":true,)"
              R"("premiumPack":false})");
}

TEST(ItemStorage, ReadBackGivesTheSameRecord) {
    ItemStorage record;
    record.SbsItems() = {"owl", "cat"};
    record.SetFrames({true, true});
    record.SetRemoveAds(true);
    // NormalPack is left false between two flags set to true, so a flag read from its neighbour's
    // key would show.
    record.SetPremiumPack(true);
    ItemStorage read;
    ASSERT_TRUE(Engine::FromJson(Engine::ToJson(record), read));
    EXPECT_EQ(read.SbsItems(), record.SbsItems());
    EXPECT_EQ(read.Frames(), record.Frames());
    EXPECT_TRUE(read.RemoveAds());
    EXPECT_FALSE(read.NormalPack());
    EXPECT_TRUE(read.PremiumPack());
}

TEST(ItemStorage, StoredRecord_MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    ItemStorage read;
    // The unknown "coins" key must not make the read fail, and the absent lists stay empty.
    ASSERT_TRUE(Engine::FromJson(R"({"hsItems":["sea"],"coins":12})", read));
    EXPECT_EQ(read.HsItems(), std::vector<std::string>{"sea"});
    EXPECT_TRUE(read.SbsItems().empty());
    EXPECT_TRUE(read.Frames().empty());
    EXPECT_FALSE(read.RemoveAds());
}

TEST(ItemStorage, ListsAreSharedSoAppendsReachTheNextSave) {
    ItemStorage record;
    // Bound as a reference on purpose: a copy would take the append and leave the record's JSON
    // unchanged.
    std::vector<std::string>& sbs = record.SbsItems();
    sbs.push_back("moon");
    EXPECT_NE(Engine::ToJson(record).find(R"("sbsItems":["moon"])"), std::string::npos);
}

}  // namespace
