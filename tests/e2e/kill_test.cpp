// Kills the game's data manager with SIGKILL at seeded random moments while it saves, then checks
// that the database is whole and that both records parse and hold what was last committed (or
// the save in flight, when the kill came after its commit but before its report). Every round
// starts the saver again on the same folder, so each start also reads what the last kill left.
// SP_KILL_TEST_KILLS sets the number of kills (default 25, kept small for CI), SP_KILL_TEST_SEED
// the seed (default 1).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/io/json_record.h"
#include "game/manager/item_storage.h"
#include "game/manager/setting_storage.h"
#include "tests/e2e/store_file.h"

namespace {

int EnvNumber(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

std::filesystem::path SaverBinary() {
    const char* dir = std::getenv("SP_TEST_BINARY_DIR");
    return std::filesystem::path(dir ? dir : ".") / "tests" / "e2e" / "kill_test_saver";
}

struct Committed {
    int loaded = -1;    // the number the saver read at its start
    int progress = 0;   // the last progress save reported (or the number loaded)
    int settings = -1;  // the last settings save reported in this round, -1 for none
};

// Reads "L n", "P n", "S n" lines from the saver until the pipe closes.
class SaverOutput {
public:
    void Feed(const char* bytes, ssize_t n) { m_text.append(bytes, static_cast<size_t>(n)); }
    Committed Parse() const {
        Committed c;
        size_t at = 0;
        while (true) {
            const size_t end = m_text.find('\n', at);
            if (end == std::string::npos) break;
            const char kind = m_text[at];
            const int number = std::atoi(m_text.c_str() + at + 2);
            if (kind == 'L') c.loaded = c.progress = number;
            if (kind == 'P') c.progress = number;
            if (kind == 'S') c.settings = number;
            at = end + 1;
        }
        return c;
    }
    bool Loaded() const { return m_text.find('\n') != std::string::npos; }

private:
    std::string m_text;
};

// One round: start the saver, let it save for a random while, kill it, read what it reported.
Committed KillDuringSaves(const std::filesystem::path& data, std::mt19937& random) {
    int out[2];
    if (::pipe(out) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const std::string binary = SaverBinary().string();
        ::execl(binary.c_str(), binary.c_str(), data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    SaverOutput output;
    char buffer[4096];
    while (!output.Loaded()) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        output.Feed(buffer, n);
    }
    std::uniform_int_distribution<int> pause(0, 20000);  // microseconds of saving
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    ::kill(child, SIGKILL);
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) output.Feed(buffer, n);
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the saver ended by itself: " << status;
    return output.Parse();
}

TEST(KillTest, RecordsSurviveSigkillAtRandomMomentsDuringSaves) {
    const int kills = EnvNumber("SP_KILL_TEST_KILLS", 25);
    std::mt19937 random(static_cast<std::uint32_t>(EnvNumber("SP_KILL_TEST_SEED", 1)));
    const auto data =
        std::filesystem::temp_directory_path() / ("sp_kill_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    int previous = 0;
    int previousFrame = -1;  // a fresh install stores "no frame chosen"
    int saves = 0;
    for (int round = 1; round <= kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        const Committed committed = KillDuringSaves(data, random);
        // The saver read back what the previous round's check found.
        ASSERT_EQ(committed.loaded, previous);

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "prefs.sqlite").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(ShapePuzzle::Testing::Integrity(db), "ok");
        ItemStorage progress;
        SettingStorage settings;
        const std::string progressText = ShapePuzzle::Testing::StoredValue(db, "STORAGE PICTURE");
        const std::string settingsText = ShapePuzzle::Testing::StoredValue(db, "STORAGE SETTING");
        sqlite3_close(db);
        ASSERT_TRUE(Engine::FromJson(progressText, progress)) << progressText;
        ASSERT_TRUE(Engine::FromJson(settingsText, settings)) << settingsText;

        const auto& items = progress.SbsItems();
        const int stored = items.empty() ? 0 : std::atoi(items.back().c_str() + 4);
        EXPECT_TRUE(stored == committed.progress || stored == committed.progress + 1)
            << "stored " << stored << ", last committed " << committed.progress;
        for (size_t i = 1; i < items.size(); ++i) {
            ASSERT_EQ(std::atoi(items[i].c_str() + 4), std::atoi(items[i - 1].c_str() + 4) + 1);
        }
        // Settings hold the last settings save reported, or the one in flight after it; with
        // none reported in this round, what the last round left, or the round's first save
        // (committed just before the kill, unreported).
        const int frame = settings.IdxFrameChoosed();
        if (committed.settings >= 0) {
            EXPECT_TRUE(frame == committed.settings % 7 || frame == (committed.settings + 1) % 7)
                << "frame " << frame << ", last settings save " << committed.settings;
        } else {
            EXPECT_TRUE(frame == previousFrame || frame == (committed.loaded + 1) % 7)
                << "frame " << frame << ", before " << previousFrame;
        }
        previousFrame = frame;
        EXPECT_FALSE(std::filesystem::exists(data / "damaged"));
        saves += committed.progress - committed.loaded;
        previous = stored;
    }
    std::printf("kill test: %d kills, %d progress saves reported between them\n", kills, saves);
    std::filesystem::remove_all(data);
}

}  // namespace
