/*
 * Runs the SQLite ad store against real database files, in a temporary folder set up before each
 * store test and removed after it. One test hands the store to the shared check, while the others
 * first write a database by raw SQL or a file of junk, so that Open() meets an older schema, a
 * newer one or no database. The SQL helper and the store use the same path, so the SQL has to run
 * before Open(). The date test at the end needs no store.
 */
#include "tools/house_ad_server/ad_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "tests/tools/house_ad_server/ad_store_checks.h"
#include "tools/house_ad_server/ad_recorder.h"

namespace {

using Tools::AdEvent;
using Tools::DailyTotals;

class SqliteAdStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the test name keeps
        // apart the tests of one process.
        m_dir = std::filesystem::temp_directory_path() /
                ("sp_ad_store_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would add its counts to this
        // test's; a folder that does not exist is no error here.
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Path() const { return (m_dir / "ads.sqlite").string(); }

    void Sql(const std::string& sql) const {
        sqlite3* db = nullptr;
        // Opening creates the file if it is not there, which is how the tests get a database
        // before any store exists.
        ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        // One call runs all statements of the string. The message is streamed only on failure, so
        // the null it holds on success is never printed.
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_free(error);
        sqlite3_close(db);
    }

    std::filesystem::path m_dir;
};

TEST_F(SqliteAdStoreTest, CountsAddUpPerDayGameAndCreativeAndOldDaysGo) {
    auto store = Tools::MakeSqliteAdStore(Path());
    // The second store opens the same file while the first still exists, so it can find the counts
    // only if they were written to the file.
    HouseAdTesting::CheckCountsAddUpAndOldDaysGo(*store,
                                                 [&] { return Tools::MakeSqliteAdStore(Path()); });
}

TEST_F(SqliteAdStoreTest, AVersionOneDatabaseMigratesKeepingItsCounts) {
    Sql("CREATE TABLE schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version VALUES (1);"
        "CREATE TABLE users (game TEXT NOT NULL, device_hash TEXT NOT NULL,"
        " token_hash TEXT NOT NULL, country_code TEXT NOT NULL, region_code TEXT NOT NULL,"
        " device_type TEXT NOT NULL, last_day TEXT NOT NULL, PRIMARY KEY (game, device_hash));"
        "CREATE TABLE daily_counts (day TEXT NOT NULL, game TEXT NOT NULL,"
        " creative INTEGER NOT NULL, country_code TEXT NOT NULL,"
        " served BIGINT NOT NULL DEFAULT 0, impressions BIGINT NOT NULL DEFAULT 0,"
        " counts BIGINT NOT NULL DEFAULT 0, clicks BIGINT NOT NULL DEFAULT 0,"
        " PRIMARY KEY (day, game, creative, country_code));"
        "INSERT INTO daily_counts VALUES ('2027-01-01', 'g', 0, 'US', 0, 5, 5, 1);");
    auto store = Tools::MakeSqliteAdStore(Path());
    ASSERT_EQ(store->Open(), std::nullopt);
    // Written as a number, so this line has to change when the schema gets another version.
    EXPECT_EQ(store->SchemaVersion(), 2);
    ASSERT_TRUE(store->AddEvents({{"2027-01-01", "g", 0, "US", AdEvent::Impression}}));
    const auto totals = store->Totals("g", "");
    ASSERT_TRUE(totals && totals->size() == 1u);
    // The 5 impressions stored under version 1 plus the one just added; a migration that dropped
    // the row would give 1.
    EXPECT_EQ((*totals)[0].impressions, 6);
}

TEST_F(SqliteAdStoreTest, ANewerSchemaOrAFileThatIsNoDatabaseIsAClearError) {
    Sql("CREATE TABLE schema_version (version INTEGER NOT NULL); INSERT INTO schema_version VALUES "
        "(99);");
    auto newer = Tools::MakeSqliteAdStore(Path());
    const auto error = newer->Open();
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("schema version 99 is newer"), std::string::npos) << *error;

    const auto junk = m_dir / "junk.sqlite";
    // The temporary stream closes at the end of the statement, so all 8192 bytes are on disk
    // before the store opens the file.
    std::ofstream(junk) << std::string(8192, 'j');
    const auto junkError = Tools::MakeSqliteAdStore(junk.string())->Open();
    ASSERT_TRUE(junkError);
    EXPECT_NE(junkError->find("junk.sqlite"), std::string::npos) << *junkError;
}

TEST(AdRecorderDays, DaysBeforeCrossesMonthsAndYears) {
    EXPECT_EQ(Tools::DaysBefore("2027-03-01", 1), "2027-02-28");
    // 31 days back is 1 December, 30 more is 1 November, and the remaining 29 end on 3 October.
    EXPECT_EQ(Tools::DaysBefore("2027-01-01", 90), "2026-10-03");
    EXPECT_EQ(Tools::DaysBefore("2028-03-01", 1), "2028-02-29");
}

}  // namespace
