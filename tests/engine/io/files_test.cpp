/*
 * Checks file access by short paths inside the data folder: which paths are refused, what saving,
 * loading, copying and deleting report, and what is left after a failure. Each test works in its
 * own temporary folder, and several list or probe that folder to catch stray files. Two tests fork
 * a child, one to be killed while it saves and one to supply the id of an ended process.
 */
#include "engine/io/files.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "engine/core/log_capture.h"
#include "temp_data_folder.h"

using namespace Engine;

namespace {

// Walks subfolders too and returns folders as well as files, so counts made from the result
// include both.
std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        entries.push_back(entry.path().lexically_relative(folder));
    }
    return entries;
}

}  // namespace

TEST(Files, FullPathIsFolderSlashShortPath) {
    Testing::TempDataFolder temp;
    EXPECT_EQ(Files::FullPath("a.png"), temp.Path() / "a.png");
    EXPECT_EQ(Files::FullPath("cache/temp_video_0.mp4"), temp.Path() / "cache/temp_video_0.mp4");
}

TEST(Files, PathsEscapingTheFolderAreRefusedWithAnError) {
    Testing::TempDataFolder temp;
    // The last three name the data folder itself, not something in it, and are refused like the
    // paths that leave it. "a/../../x" goes down one level and up two, ending outside.
    const char* refused[] = {"../x", "/etc/passwd", "a/../../x", "", ".", "a/.."};
    for (const char* shortPath : refused) {
        // A fresh capture for each path, so an error logged for one cannot satisfy the check of
        // the next.
        LogCapture capture;
        EXPECT_FALSE(Files::FullPath(shortPath)) << shortPath;
        EXPECT_FALSE(Files::Save(shortPath, "data")) << shortPath;
        EXPECT_FALSE(Files::Load(shortPath)) << shortPath;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "outside the data folder")) << shortPath;
    }
    // "../x" would have landed here if the refused save had written anything.
    EXPECT_FALSE(std::filesystem::exists(temp.Path().parent_path() / "x"));
    // Climbing down and up again stays inside and is allowed.
    EXPECT_EQ(Files::FullPath("a/../b.txt"), temp.Path() / "a/../b.txt");
}

TEST(Files, SaveLoadRoundTripsBytesAndCreatesFolders) {
    Testing::TempDataFolder temp;
    // The zero bytes and 0xFF would be lost or changed if the content were handled as a C string
    // or as text.
    const std::vector<std::uint8_t> bytes = {0, 1, 2, 0xFF, 0, 'x'};
    ASSERT_TRUE(Files::Save("videos/clip.bin", bytes));
    EXPECT_EQ(Files::Load("videos/clip.bin"), bytes);
    EXPECT_TRUE(Files::Exists("videos/clip.bin"));
    EXPECT_FALSE(Files::Exists("videos"));  // a folder is not a file

    ASSERT_TRUE(Files::Save("videos/clip.bin", std::string_view("replaced")));
    EXPECT_EQ(Files::LoadText("videos/clip.bin"), "replaced");
    // No temporary file is left beside the saved one.
    const auto entries = FolderEntries(temp.Path());
    // The two entries are the folder "videos" and the file in it; a leftover temporary file would
    // make three.
    EXPECT_EQ(entries.size(), 2u);
}

TEST(Files, LoadOfMissingFileIsAbsentWithoutError) {
    Testing::TempDataFolder temp;
    LogCapture capture;
    EXPECT_FALSE(Files::Load("missing.png"));
    EXPECT_FALSE(Files::Exists("missing.png"));
    // Deleting a file that is not there counts as success, since the wanted state already holds.
    EXPECT_TRUE(Files::Delete("missing.png"));
    EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
}

TEST(Files, KilledWriterLeavesAWholeOldOrNewFile) {
    Testing::TempDataFolder temp;
    // Large enough that a save takes noticeable time, which gives the kill a chance to land in the
    // middle of one.
    constexpr std::size_t kSize = 4 * 1024 * 1024;
    // Zeros mark the parent's own version, so a nonzero byte later shows that a save by the child
    // replaced it.
    ASSERT_TRUE(Files::Save("big.bin", std::vector<std::uint8_t>(kSize, 0)));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The loop has no exit: the child saves until it is killed and never returns into the test
        // runner.
        for (std::uint8_t round = 1;; ++round) {
            // The 8-bit round wraps from 255 to 0. Writing 1 in its place keeps zero bytes
            // reserved for the parent's first version.
            Files::Save("big.bin", std::vector<std::uint8_t>(kSize, round == 0 ? 1 : round));
            // Sent after the second save has returned, so at least two complete replacements exist
            // before the parent goes on to the kill.
            if (round == 2) (void)!::write(ready[1], "r", 1);
        }
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::usleep(3000);  // land the kill somewhere inside a later save
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    const auto bytes = Files::Load("big.bin");
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), kSize);
    const std::uint8_t first = bytes->front();
    EXPECT_NE(first, 0);
    // Each save fills the file with one value, so a mixture of two rounds would bring this count
    // below 4194304.
    EXPECT_EQ(std::count(bytes->begin(), bytes->end(), first), static_cast<long>(kSize));
}

TEST(Files, CopyRefusesExistingDestinationAndDeleteRemoves) {
    Testing::TempDataFolder temp;
    ASSERT_TRUE(Files::Save("default_icon.png", std::string_view("icon")));
    ASSERT_TRUE(Files::Copy("default_icon.png", "copy.png"));
    EXPECT_EQ(Files::LoadText("copy.png"), "icon");

    LogCapture capture;
    EXPECT_FALSE(Files::Copy("default_icon.png", "copy.png"));
    EXPECT_FALSE(Files::Copy("missing.png", "other.png"));
    // One message for the destination that exists and one for the source that is missing.
    EXPECT_EQ(capture.Count("Cannot copy"), 2u);
    EXPECT_FALSE(Files::Exists("other.png"));

    EXPECT_TRUE(Files::Delete("copy.png"));
    EXPECT_FALSE(Files::Exists("copy.png"));
}

// A copy over an existing file replaces it whole, in pieces larger than one read buffer; a
// failed one leaves the destination as it was and no temporary file behind.
TEST(Files, CopyReplacingReplacesWholeOrNotAtAll) {
    Testing::TempDataFolder temp;
    // 307207 bytes, an odd length, so copying in even-sized pieces ends with a partly filled one.
    std::string video(300 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, which matches no power of two, so a piece that is
    // repeated or misplaced at a buffer boundary changes the content. For example, byte 9 is 279 %
    // 251 = 28.
    for (std::size_t i = 0; i < video.size(); ++i) video[i] = static_cast<char>(i * 31 % 251);
    ASSERT_TRUE(Files::Save("temp_video_0.mp4", std::string_view(video)));
    ASSERT_TRUE(Files::Save("default_video.mp4", std::string_view("old")));
    ASSERT_TRUE(Files::CopyReplacing("temp_video_0.mp4", "default_video.mp4"));
    EXPECT_EQ(Files::LoadText("default_video.mp4"), video);

    LogCapture capture;
    EXPECT_FALSE(Files::CopyReplacing("missing.mp4", "default_video.mp4"));
    EXPECT_EQ(Files::LoadText("default_video.mp4"), video);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Cannot copy"));
    const auto entries = FolderEntries(temp.Path());
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(),
                      [](const auto& p) { return p.string().find(".tmp-") != std::string::npos; }),
        0);
}

TEST(Files, UnfinishedSavesOfProcessesThatEndedGoThoseOfLiveOnesStay) {
    Testing::TempDataFolder temp;
    const pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    // Until the child is waited for, its process id still exists even though it has exited.
    waitpid(ended, nullptr, 0);
    const std::string dead = ".tmp-" + std::to_string(ended) + "-";
    const std::string mine = ".tmp-" + std::to_string(::getpid()) + "-";
    const std::string parent = ".tmp-" + std::to_string(::getppid()) + "-";
    // Both carry the ended process's id and a closing number; the second also shows that
    // subfolders are searched.
    const std::vector<std::string> gone = {"progress.json" + dead + "0",
                                           "pictures/3/state.json" + dead + "12"};
    // These stay because they have no mark at all, belong to this process or its living parent, or
    // do not fit the pattern: "abc" and "1x" are not process ids, one name has nothing before the
    // mark, and the last has no number after its dash.
    const std::vector<std::string> kept = {"progress.json",
                                           "progress.json" + mine + "1",
                                           "settings.json" + parent + "0",
                                           "notes.tmp-abc",
                                           "notes.tmp-1x-2",
                                           dead + "3",
                                           "a.tmp-99-"};
    // What saves killed before their rename leave, beside files that are not theirs.
    for (const auto& name : gone) ASSERT_TRUE(Files::Save(name, "half"));
    for (const auto& name : kept) ASSERT_TRUE(Files::Save(name, "keep"));
    // The name fits and the process has ended, but this is a folder, and only files are removed.
    std::filesystem::create_directories(temp.Path() / ("folder" + dead + "4"));

    LogCapture capture;
    EXPECT_EQ(Files::RemoveUnfinishedSaves(), 2);
    for (const auto& name : gone) EXPECT_FALSE(Files::Exists(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(Files::Exists(name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(temp.Path() / ("folder" + dead + "4")));
    EXPECT_TRUE(capture.Contains("removed 2 unfinished saves"));
    EXPECT_EQ(Files::RemoveUnfinishedSaves(), 0);
}
