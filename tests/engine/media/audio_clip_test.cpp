/*
 * Checks that a clip loaded from a WAV file belongs to the audio device installed in MediaServices
 * at the time. The fixture installs a silent device and writes a quarter-second tone before each
 * test, so Load needs no sound hardware. The tests then follow the clip through playing, release,
 * a change of device and failed loads.
 */
#include "engine/media/audio_clip.h"

#include <gtest/gtest.h>

#include "engine/core/log_capture.h"
#include "engine/media/media_services.h"
#include "engine/media/silent_audio_device.h"
#include "tests/engine/media/test_files.h"

namespace Engine {
namespace {

class AudioClipTest : public ::testing::Test {
protected:
    void SetUp() override {
        MediaServices::SetAudio(&device);
        Testing::WriteBytes(dir / "pop.wav", Testing::SineWav(0.25));
    }
    // GoogleTest calls this before the fixture's members are destroyed, so device still exists
    // while the services reset.
    void TearDown() override { MediaServices::Reset(); }
    Testing::TempFolder dir;
    SilentAudioDevice device;
};

TEST_F(AudioClipTest, LoadsIntoTheInstalledDeviceWithNameAndLength) {
    const auto clip = AudioClip::Load(dir / "pop.wav");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "pop");
    EXPECT_NEAR(clip->length(), 0.25, 1e-3);
    EXPECT_EQ(clip->Device(), &device);
    EXPECT_NE(device.Play(clip->DeviceClipId(), false, 1), 0);
}

TEST_F(AudioClipTest, DroppingTheLastReferenceUnloadsIt) {
    auto clip = AudioClip::Load(dir / "pop.wav");
    ASSERT_TRUE(clip);
    // The id is copied out because clip is null after the reset. The voice loops and no Update
    // runs, so only the unload can end it.
    const int id = clip->DeviceClipId();
    const VoiceId voice = device.Play(id, true, 1);
    clip.reset();
    EXPECT_FALSE(device.IsActive(voice));
    EXPECT_EQ(device.Play(id, false, 1), 0);
}

TEST_F(AudioClipTest, ReplacedDeviceIsNeverUsed) {
    const auto clip = AudioClip::Load(dir / "pop.wav");
    ASSERT_TRUE(clip);
    SilentAudioDevice other;
    MediaServices::SetAudio(&other);
    EXPECT_EQ(clip->Device(), nullptr);
}

TEST_F(AudioClipTest, MissingFileOrDeviceGivesNull) {
    LogCapture log;
    EXPECT_FALSE(AudioClip::Load(dir / "none.wav"));
    // pop.wav does exist, so this second failure comes from the missing device alone.
    MediaServices::SetAudio(nullptr);
    EXPECT_FALSE(AudioClip::Load(dir / "pop.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "none.wav"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no audio device"));
}

}  // namespace
}  // namespace Engine
