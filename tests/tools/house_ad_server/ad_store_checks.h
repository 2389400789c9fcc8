#pragma once
// One check run on every ad store kind (SQLite, PostgreSQL): counts add up per day, game and
// creative, totals filter by game and day, old days and users go, and a second connection
// finds the same data without migrating again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tools/house_ad_server/ad_store.h"

namespace HouseAdTesting {

inline void CheckCountsAddUpAndOldDaysGo(
    Tools::AdStore& store, const std::function<std::unique_ptr<Tools::AdStore>()>& reopen) {
    using Tools::AdEvent;
    ASSERT_EQ(store.Open(), std::nullopt);
    EXPECT_EQ(store.SchemaVersion(), Tools::CurrentAdStoreSchemaVersion());
    ASSERT_TRUE(store.AddEvents({{"2027-01-01", "g1", 1, "US", AdEvent::Served},
                                 {"2027-01-01", "g1", 2, "US", AdEvent::Served}}));
    for (AdEvent e : {AdEvent::Impression, AdEvent::Count, AdEvent::Click, AdEvent::Impression}) {
        ASSERT_TRUE(store.AddEvents({{"2027-01-01", "g1", 0, "US", e}}));
    }
    ASSERT_TRUE(store.AddEvents({{"2027-01-01", "g1", 0, "VN", AdEvent::Impression}}));
    ASSERT_TRUE(store.AddEvents({{"2027-01-02", "g2", 0, "US", AdEvent::Click}}));

    const auto all = store.Totals("", "");
    ASSERT_TRUE(all);
    const std::vector<Tools::DailyTotals> expected = {
        {"2027-01-01", "g1", 0, 0, 3, 1, 1},  // both countries summed
        {"2027-01-01", "g1", 1, 1, 0, 0, 0},
        {"2027-01-01", "g1", 2, 1, 0, 0, 0},
        {"2027-01-02", "g2", 0, 0, 0, 0, 1},
    };
    EXPECT_EQ(*all, expected);
    EXPECT_EQ(store.Totals("g2", "")->size(), 1u);
    EXPECT_EQ(store.Totals("", "2027-01-02")->size(), 1u);

    ASSERT_TRUE(store.SaveUser({"g1", "h1", "t1", "US", "CA", "Desktop", "2027-01-01"}));
    ASSERT_TRUE(store.SaveUser({"g1", "h2", "", "US", "CA", "Desktop", "2027-01-02"}));
    ASSERT_TRUE(store.SaveUser({"g1", "h1", "t2", "US", "CA", "Desktop", "2027-01-02"}));  // again
    ASSERT_TRUE(store.RemoveBefore("2027-01-02"));
    EXPECT_EQ(store.Totals("", "")->size(), 1u);
    auto again = reopen();
    ASSERT_EQ(again->Open(), std::nullopt);
    EXPECT_EQ(again->SchemaVersion(), Tools::CurrentAdStoreSchemaVersion());
    EXPECT_EQ(again->Totals("", "")->size(), 1u);
}

}  // namespace HouseAdTesting
