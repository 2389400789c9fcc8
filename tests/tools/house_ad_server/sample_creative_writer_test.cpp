/*
 * Has the writer produce a creative set on disk, then decodes the files to check that they hold
 * real media of the requested size. The writer returns an error text, and an empty one means
 * success.
 */
#include "tools/house_ad_server/sample_creative_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/tools/house_ad_server/media_check.h"

namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

TEST(SampleCreativeWriter, WritesDecodablePngsAndVideoOfTheRequestedSize) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("sp_sample_creative_writer_" + std::to_string(getpid()));
    // The folder is removed and not created again, so the writer has to make it.
    std::filesystem::remove_all(dir);
    Tools::SampleMediaOptions options;
    // Width and height differ for the banner and the video, so swapped values would be noticed.
    options.iconSize = 64;
    options.bannerWidth = 200;
    options.bannerHeight = 100;
    options.videoWidth = 96;
    options.videoHeight = 64;
    options.videoFrames = 12;

    // The number 4 becomes the suffix of the three file names.
    ASSERT_EQ(Tools::WriteSampleCreativeSet(dir, 4, options), "");

    const auto icon = MediaCheck::DecodePng(Slurp(dir / "icon_4.png"));
    EXPECT_TRUE(icon.ok);
    EXPECT_EQ(icon.width, 64);
    EXPECT_EQ(icon.height, 64);
    const auto banner = MediaCheck::DecodePng(Slurp(dir / "banner_4.png"));
    EXPECT_TRUE(banner.ok);
    EXPECT_EQ(banner.width, 200);
    EXPECT_EQ(banner.height, 100);
    const auto video = MediaCheck::DecodeVideoFile(dir / "video_4.mp4");
    EXPECT_TRUE(video.ok);
    EXPECT_EQ(video.width, 96);
    EXPECT_EQ(video.height, 64);
    // The count must match exactly: a lost last frame would give 11.
    EXPECT_EQ(video.decodedFrames, 12);
    std::filesystem::remove_all(dir);
}

TEST(SampleCreativeWriter, UnwritableFolderIsReported) {
    // Linux does not allow folders to be created in /proc, even for root.
    EXPECT_NE(Tools::WriteSampleCreativeSet("/proc/sp_no_such_folder", 1), "");
}

}  // namespace
