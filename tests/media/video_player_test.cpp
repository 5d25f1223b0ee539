// The video player on the 1 s clip (and a silent one): its shape, the first picture's colours, the
// position rising to the clip's length with one end notice, stopping and restarting, and clips that
// are missing, not video, or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/media/audio_device.h"
#include "engine/media/video_player.h"
#include "media_test_support.h"

namespace mervak {
namespace {

using namespace media_test;

std::string temp_path(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            (std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + name))
        .string();
}

// The first `bytes` bytes of the clip, as a damaged copy would have them.
std::string clip_prefix(std::size_t bytes, const std::string& name) {
    std::ifstream in(kClip, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary) << data.substr(0, std::min(bytes, data.size()));
    return path;
}

// Channel values of one pixel of the current picture, compared loosely (lossy coding).
void expect_colour(const Image& image, int x, int y, int r, int g, int b) {
    const std::uint8_t* p = image.pixel(x, y);
    EXPECT_NEAR(p[0], r, 40) << "red at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 40) << "green at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 40) << "blue at " << x << "," << y;
    EXPECT_EQ(p[3], 255);
}

TEST(VideoPlayer, OpenReadsTheClipsShapeAndLength) {
    struct Case {
        const char* path;
        bool audio;
        double length;
    };
    // The encoder leaves out the closing repeats of an unchanging picture: the silent clip's last frame
    // ends at 13/30 s. The 1 s clip's sound runs on past its pictures, so its length is the sound's.
    for (const Case c : {Case{kClip, true, 1.0}, Case{kSilentClip, false, 13.0 / 30.0}}) {
        SCOPED_TRACE(c.path);
        VideoPlayer player;
        std::string error;
        ASSERT_TRUE(player.open(c.path, error)) << error;
        EXPECT_EQ(player.width(), 64);
        EXPECT_EQ(player.height(), 40);
        EXPECT_DOUBLE_EQ(player.frame_rate(), 30.0);
        EXPECT_EQ(player.has_audio(), c.audio);
        EXPECT_NEAR(player.length(), c.length, 0.01);
        EXPECT_EQ(player.picture()->width, 64);
        EXPECT_EQ(player.picture()->height, 40);
        EXPECT_FALSE(player.is_playing());
    }
}

TEST(VideoPlayer, BadFileGivesOneLineNamingIt) {
    const std::string garbage = temp_path("garbage.ogv");
    std::ofstream(garbage, std::ios::binary) << std::string(5000, '\x33');
    const std::string cut_in_headers = clip_prefix(300, "headers.ogv");
    for (const std::string& path : {std::string("assets/video/no_such_clip.ogv"), garbage,
                                    std::string(kToneOgg), cut_in_headers}) {
        SCOPED_TRACE(path);
        VideoPlayer player;
        std::string error;
        EXPECT_FALSE(player.open(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(player.is_open());
        player.play();
        EXPECT_FALSE(player.is_playing());
    }
    std::filesystem::remove(garbage);
    std::filesystem::remove(cut_in_headers);
}

TEST(VideoPlayer, FirstPictureShowsTheClipsColours) {
    VideoPlayer player;
    std::string error;
    ASSERT_TRUE(player.open(kClip, error)) << error;
    const std::uint64_t before = player.picture()->serial;
    const auto played = Clock::now();
    player.play();
    ASSERT_TRUE(poll_until([&] { return player.picture()->serial != before; }));
    const Image& image = *player.picture();
    expect_colour(image, 8, 5, 255, 0, 0);    // top left: red
    expect_colour(image, 56, 5, 0, 0, 255);   // top right: blue
    expect_colour(image, 32, 34, 255, 255, 255);  // bottom half: white
    // From the beginning: no further in than the time since play (however long a busy machine took).
    EXPECT_LE(player.stream_position(), seconds_since(played) + 0.05);
}

// With sound the position follows the mixed samples; the silent clip runs on the steady clock.
TEST(VideoPlayer, PlaysOnceToItsLengthWithRisingPositionAndOneNotice) {
    for (const char* path : {kClip, kSilentClip}) {
        SCOPED_TRACE(path);
        VideoPlayer player;
        std::string error;
        ASSERT_TRUE(player.open(path, error)) << error;
        int notices = 0;
        player.finished.connect([&] { ++notices; });
        const auto start = Clock::now();
        player.play();
        double last = 0.0;
        bool rising = true;
        std::uint64_t last_serial = player.picture()->serial;
        int picture_changes = 0;
        ASSERT_TRUE(poll_until([&] {
            const double position = player.stream_position();
            if (position < last) rising = false;
            last = position;
            if (player.picture()->serial != last_serial) ++picture_changes;
            last_serial = player.picture()->serial;
            return notices > 0;
        }));
        EXPECT_TRUE(rising);
        EXPECT_GE(seconds_since(start), player.length() * 0.9) << "the clip must take its real time";
        EXPECT_GE(player.stream_position(), player.length() - 0.04);
        EXPECT_LE(player.stream_position(), player.length() + 0.3);
        EXPECT_FALSE(player.is_playing());
        EXPECT_GE(picture_changes, 1);
        poll_for(0.1);
        EXPECT_EQ(notices, 1) << "no looping, one notice";
        EXPECT_GE(player.stream_position(), player.length() - 0.04) << "the final position stays";
    }
    VideoPlayer clip;
    std::string error;
    ASSERT_TRUE(clip.open(kClip, error));
    clip.play();
    ASSERT_TRUE(poll_until([&] { return !clip.is_playing(); }));
    expect_colour(*clip.picture(), 32, 20, 0, 128, 0);  // the second half is green
}

TEST(VideoPlayer, StopEndsWithoutNoticeAndPlayStartsOver) {
    VideoPlayer player;
    std::string error;
    ASSERT_TRUE(player.open(kClip, error)) << error;
    int notices = 0;
    player.finished.connect([&] { ++notices; });
    player.play();
    ASSERT_TRUE(poll_until([&] { return player.stream_position() > 0.6; }));
    expect_colour(*player.picture(), 8, 5, 0, 128, 0);
    player.stop();
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(player.stream_position(), 0.0);
    poll_for(0.6);
    EXPECT_EQ(notices, 0);

    const std::uint64_t before = player.picture()->serial;
    auto played = Clock::now();
    player.play();
    ASSERT_TRUE(poll_until([&] { return player.picture()->serial != before; }));
    // From the beginning: no further in than the time since play (however long a busy machine took).
    EXPECT_LE(player.stream_position(), seconds_since(played) + 0.05);
    expect_colour(*player.picture(), 8, 5, 255, 0, 0);
    // Playing again while playing also starts from the beginning.
    ASSERT_TRUE(poll_until([&] { return player.stream_position() > 0.4; }));
    played = Clock::now();
    player.play();
    poll_for(0.05);
    EXPECT_LE(player.stream_position(), seconds_since(played) + 0.05);
}

// A clip cut off in the middle, a second clip while the first holds the sound, and the sound
// device going away mid-clip: each still ends by itself rather than hanging the game's video screen.
TEST(VideoPlayer, EndsEvenWhenCutShortOrWithoutItsSound) {
    // Headers and the first pictures, but none of the sound.
    const std::string cut = clip_prefix(7300, "cut.ogv");
    {
        VideoPlayer player;
        std::string error;
        ASSERT_TRUE(player.open(cut, error)) << error;
        player.play();
        EXPECT_TRUE(poll_until([&] { return !player.is_playing(); }));
    }
    std::filesystem::remove(cut);
    {
        VideoPlayer first;
        VideoPlayer second;
        std::string error;
        ASSERT_TRUE(first.open(kClip, error));
        ASSERT_TRUE(second.open(kClip, error));
        first.play();
        second.play();
        EXPECT_TRUE(poll_until([&] { return !first.is_playing() && !second.is_playing(); }));
        EXPECT_GE(first.stream_position(), first.length() - 0.04);
        EXPECT_GE(second.stream_position(), second.length() - 0.04);
    }
    {
        VideoPlayer player;
        std::string error;
        ASSERT_TRUE(player.open(kClip, error));
        player.play();
        ASSERT_TRUE(poll_until([&] { return player.stream_position() > 0.3; }));
        AudioDevice::close();
        EXPECT_TRUE(poll_until([&] { return !player.is_playing(); }));
        EXPECT_GE(player.stream_position(), player.length() - 0.04);
    }
}

}  // namespace
}  // namespace mervak
