/*
 * Exercises FileLib's downloads over loopback HTTP, and its file and sprite helpers on a temporary
 * data folder. The fixture starts a server, points the data folder at its own directory and
 * supplies a host object for the download routines. Downloads advance as frames are stepped, so a
 * typical test starts one, steps until the callback sets a flag, and then looks at the result, the
 * disk and the log.
 */
#include "qor/common/file_lib.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/core/game_object.h"
#include "engine/core/harness.h"
#include "engine/io/data_folder.h"
#include "engine/ui/sprite.h"
#include "tests/qor/common/host_component.h"
#include "tools/house_ad_server/house_ad_server.h"

using namespace Engine;
using QOR::Common::FileLib;

namespace {

using Host = QOR::Common::Testing::Host;

// Downloads against the local in-house ad server, which serves the sample creatives.
struct FileLibFixture : ::testing::Test {
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("sp_file_lib_" + std::to_string(::getpid()));
    // A lambda called on the spot fills the options, because the server needs them at
    // construction. Port 0 asks the system for a free port, so addresses have to be built from the
    // running server.
    Tools::HouseAdServer server{[] {
        Tools::HouseAdServerOptions options;
        options.port = 0;
        options.apiKey = "test-key";
        options.requestLogPath = "/dev/null";
        return options;
    }()};
    Harness harness;
    Host* host = GameObject::Create("Host")->AddComponent<Host>();

    void SetUp() override {
        // Files left by an earlier test or an aborted run would upset the checks for absent files,
        // so the folder is emptied before it is put to use.
        std::filesystem::remove_all(dataDir);
        DataFolder::SetOverride(dataDir);
        // A fatal failure in SetUp keeps the test body from running, so no download is tried
        // without a server.
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override {
        server.Stop();
        DataFolder::ClearOverride();
        std::filesystem::remove_all(dataDir);
    }

    // Use it only after Start has succeeded, since the port is not settled before that.
    std::string Url(const std::string& path) const { return server.RootUrl() + path; }

    // Steps frames (with a little real time for the loopback transfer) until done, at most 10 s.
    bool RunUntil(const std::function<bool()>& done) {
        // The steady clock is not moved by changes of the system time, so the limit holds.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            harness.StepFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more after the loop, so a download that finishes in the last step before the
        // deadline still counts as done.
        return done();
    }
    // Takes the flag by reference so the loop sees the change a callback makes later; a copy would
    // stay false until the deadline.
    bool RunUntil(const bool& done) {
        return RunUntil([&] { return done; });
    }
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, so callers that index the result have to check its size first.
std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST_F(FileLibFixture, TextDownloadHandsOverTheBody) {
    bool done = false, ok = false;
    std::string body;
    FileLib::DownloadText(host, Url("/json/"), [&](bool success, std::string text) {
        done = true, ok = success, body = std::move(text);
    });
    ASSERT_TRUE(RunUntil(done));
    EXPECT_TRUE(ok);
    EXPECT_NE(body.find("US"), std::string::npos);
}

TEST_F(FileLibFixture, NotFoundFailsEveryDownloadWithTheErrorLineAndWritesNothing) {
    int finished = 0, failures = 0;
    // The bool adds 0 or 1, so finished counts callbacks and failures counts those that reported
    // no success.
    auto count = [&](bool success) { ++finished, failures += !success; };
    FileLib::DownloadText(host, Url("/missing"), [&](bool s, std::string) { count(s); });
    FileLib::DownloadTexture(host, Url("/missing.png"), [&](bool s, auto) { count(s); });
    FileLib::DownloadAndSaveVideo(host, Url("/missing.mp4"), "temp_video_0.mp4",
                                  [&](bool s, std::string) { count(s); });
    // The three downloads are in flight together, so the wait counts callbacks instead of watching
    // one flag.
    ASSERT_TRUE(RunUntil([&] { return finished == 3; }));
    EXPECT_EQ(failures, 3);
    // Each failed download logs one error line, whichever kind it is.
    EXPECT_EQ(harness.Log().Count("Error: "), 3u);
    EXPECT_FALSE(FileLib::CheckFileOnDisk("temp_video_0.mp4"));
}

TEST_F(FileLibFixture, ImageDownloadMakesAWholeTextureSpriteWithLowerLeftPivot) {
    bool done = false;
    std::shared_ptr<Sprite> sprite;
    FileLib::DownloadTexture(host, Url("/media/1/icon.png"), [&](bool success, auto image) {
        done = true;
        if (success) sprite = image;
    });
    ASSERT_TRUE(RunUntil(done));
    ASSERT_TRUE(sprite);
    ASSERT_NE(sprite->texture(), nullptr);
    EXPECT_EQ(sprite->rect().width, static_cast<float>(sprite->texture()->Width()));
    EXPECT_EQ(sprite->rect().height, static_cast<float>(sprite->texture()->Height()));
    EXPECT_EQ(sprite->pivot(), (Vector2{0, 0}));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100);
}

TEST_F(FileLibFixture, ImageDownloadOfABodyThatIsNoImageFails) {
    // The address is the one that succeeds as a text download, so the failure comes from the body
    // not being an image. Starting ok at true means only the callback can turn it false.
    bool done = false, ok = true;
    FileLib::DownloadTexture(host, Url("/json/"),
                             [&](bool success, auto) { done = true, ok = success; });
    ASSERT_TRUE(RunUntil(done));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(harness.Log().Contains("Error: "));
}

TEST_F(FileLibFixture, VideoDownloadReplacesAnExistingFileAndAnswersTheFullPath) {
    // An old file is put in place first, so the checks below can tell a replaced file from one
    // left alone.
    ASSERT_TRUE(FileLib::SaveFileOnDisk("temp_video_1.mp4", {'o', 'l', 'd'}));
    bool done = false, ok = false;
    std::string path;
    FileLib::DownloadAndSaveVideo(host, Url("/media/1/video.mp4"), "temp_video_1.mp4",
                                  [&](bool success, std::string fullPath) {
                                      done = true, ok = success, path = std::move(fullPath);
                                  });
    ASSERT_TRUE(RunUntil(done));
    ASSERT_TRUE(ok);
    EXPECT_EQ(path, FileLib::ConvertShortPathToFullPath("temp_video_1.mp4"));
    auto bytes = ReadAll(path);
    // The size has to be asserted before bytes 4 to 7 are read: the old three-byte file would end
    // before them.
    ASSERT_GT(bytes.size(), 1000u);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "ftyp");  // an MP4, not "old"
}

// A medium over its cap fails like any download: the video already on disk stays, no partial
// file is left, and the picture is not made.
TEST_F(FileLibFixture, DownloadsOverTheirCapFailAndLeaveTheOldFile) {
    // These three bytes have to survive the refused download unchanged.
    ASSERT_TRUE(FileLib::SaveFileOnDisk("temp_video_1.mp4", {'o', 'l', 'd'}));
    bool videoDone = false, videoOk = true;
    // The cap is the last argument, in bytes: 10000 for this video and 100 for the banner below.
    FileLib::DownloadAndSaveVideo(
        host, Url("/media/1/video.mp4"), "temp_video_1.mp4",
        [&](bool success, std::string) { videoDone = true, videoOk = success; }, nullptr, 10000);
    bool imageDone = false, imageOk = true;
    FileLib::DownloadTexture(
        host, Url("/media/1/banner.png"),
        [&](bool success, auto) { imageDone = true, imageOk = success; }, nullptr, 100);
    ASSERT_TRUE(RunUntil([&] { return videoDone && imageDone; }));
    EXPECT_FALSE(videoOk);
    EXPECT_FALSE(imageOk);
    EXPECT_EQ(ReadAll(FileLib::ConvertShortPathToFullPath("temp_video_1.mp4")),
              (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_FALSE(FileLib::CheckFileOnDisk(FileLib::PartialPath("temp_video_1.mp4")));
    EXPECT_TRUE(harness.Log().Contains(LogLevel::Error, "Error: Answer too large"));

    bool done = false, ok = false;
    // The same video under a cap of 1 << 20, or 1048576 bytes, goes through, which shows that the
    // cap alone caused the failure above. The finished download also leaves no partial file.
    FileLib::DownloadAndSaveVideo(
        host, Url("/media/1/video.mp4"), "temp_video_1.mp4",
        [&](bool success, std::string) { done = true, ok = success; }, nullptr, 1 << 20);
    ASSERT_TRUE(RunUntil(done));
    EXPECT_TRUE(ok);
    EXPECT_GT(ReadAll(FileLib::ConvertShortPathToFullPath("temp_video_1.mp4")).size(), 1000u);
    EXPECT_FALSE(FileLib::CheckFileOnDisk(FileLib::PartialPath("temp_video_1.mp4")));
}

TEST_F(FileLibFixture, ProgressIsNeverReportedOnceTheDownloadIsDone) {
    bool done = false, progressAfterDone = false;
    std::vector<float> progress;
    FileLib::DownloadAndSaveVideo(
        host, Url("/media/2/video.mp4"), "temp_video_2.mp4",
        [&](bool, std::string) { done = true; },
        [&](float p) {
            // The flag latches: once a report arrives after done, later reports cannot clear it.
            progressAfterDone |= done;
            progress.push_back(p);
        });
    ASSERT_TRUE(RunUntil(done));
    // The extra frames give a late progress report the chance to appear before the check.
    harness.StepFrames(5);
    EXPECT_FALSE(progressAfterDone);
    for (float p : progress) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
}

TEST_F(FileLibFixture, FileOperationsOnTheDataFolder) {
    EXPECT_EQ(FileLib::ConvertShortPathToFullPath("a.png"), DataFolder::Path().string() + "/a.png");
    EXPECT_FALSE(FileLib::LoadFileOnDisk("missing.bin").has_value());
    EXPECT_TRUE(FileLib::DeleteFile("missing.bin"));
    // Checked at this point because neither loading a missing file nor deleting one may log
    // anything; the delete even counts as a success.
    EXPECT_TRUE(harness.Log().Lines().empty());

    ASSERT_TRUE(FileLib::SaveFileOnDisk("a.bin", {1, 2, 3}));
    EXPECT_TRUE(FileLib::CheckFileOnDisk("a.bin"));
    ASSERT_TRUE(FileLib::CopyFile("a.bin", "b.bin"));
    EXPECT_EQ(*FileLib::LoadFileOnDisk("b.bin"), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_FALSE(FileLib::CopyFile("a.bin", "b.bin"));  // the destination exists
    EXPECT_TRUE(FileLib::DeleteFile("a.bin"));
    EXPECT_FALSE(FileLib::CheckFileOnDisk("a.bin"));
}

TEST_F(FileLibFixture, SpriteBytesRoundTrip) {
    // Width and height differ, so a mix-up of the two would show after the round trip.
    auto texture = std::make_shared<Texture>(3, 2);
    texture->Fill(Color(1, 0, 0, 1));
    auto sprite = Sprite::Create(texture, Rect(0, 0, 3, 2), {0, 0});
    std::vector<std::uint8_t> png = FileLib::ConvertSpriteToBytes(*sprite);
    ASSERT_FALSE(png.empty());
    auto back = FileLib::ConvertBytesToSprite(png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->texture()->Width(), 3);
    // Pixel (2, 1) is the far corner of a 3 by 2 texture, as indices start at 0. Full red survives
    // the 8-bit channels exactly, so the colours can be compared for equality.
    EXPECT_EQ(back->texture()->GetPixel(2, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(back->pivot(), (Vector2{0, 0}));
    // Bytes that are no image give a null sprite.
    EXPECT_EQ(FileLib::ConvertBytesToSprite({'n', 'o'}), nullptr);
}

namespace {

// A loopback listener that takes connections but never answers: requests to it stay in flight.
class SilentServer {
public:
    // The zeroed address leaves the port at 0, so the system picks a free one. If a step fails the
    // constructor returns early with m_port still 0, which the user of the class has to check.
    SilentServer() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The calls depend on their order, and the first failure skips the rest: getsockname can
        // read the chosen port only after bind. No accept is needed, because the system completes
        // connections into the listen backlog by itself; the client connects and then waits for an
        // answer.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        // The socket address holds the port in network byte order.
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return m_port; }

private:
    // -1 marks that there is no socket to close.
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace

TEST_F(FileLibFixture, ARequestThatEndsInItsFirstFrameReportsNoProgress) {
    // A URL that is not http(s) is refused as it is sent, so the request is over at once.
    int progressCalls = 0;
    // Both flags start opposite to what is expected, so the checks hold only if the callback ran
    // and reported a failure.
    bool done = false, ok = true;
    FileLib::DownloadText(
        host, "ftp://127.0.0.1/a.txt",
        [&](bool success, std::string) { done = true, ok = success; },
        [&](float) { ++progressCalls; });
    harness.StepFrames(3);
    EXPECT_TRUE(done);
    EXPECT_FALSE(ok);
    EXPECT_EQ(progressCalls, 0);
    EXPECT_TRUE(harness.Log().Contains("Error: "));
}

TEST_F(FileLibFixture, AStoppedDownloadRoutineReportsNothingMore) {
    SilentServer silent;
    ASSERT_NE(silent.Port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/video.mp4";
    int progressCalls = 0;
    bool done = false;
    // The routine is started by hand to get a handle for stopping it. Its callbacks refer to
    // locals of this test, and the stop comes while those are still alive.
    RoutineHandle routine = host->StartRoutine(FileLib::DownloadAndSaveVideoIE(
        url, "temp_video_3.mp4", [&](bool, std::string) { done = true; },
        [&](float) { ++progressCalls; }));
    // The assertion after these frames is a hard one: without a report before the stop, the
    // unchanged count below would prove nothing.
    harness.StepFrames(3);
    ASSERT_GT(progressCalls, 0);  // in flight: the silent server never answers
    host->StopRoutine(routine);
    const int callsAtStop = progressCalls;
    // A routine still alive would report again in these frames and raise the count.
    harness.StepFrames(5);
    EXPECT_EQ(progressCalls, callsAtStop);
    EXPECT_FALSE(done);
    EXPECT_FALSE(FileLib::CheckFileOnDisk("temp_video_3.mp4"));
}
