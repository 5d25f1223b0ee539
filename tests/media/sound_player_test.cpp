// The sound player: loading both shipped formats, the voice limit, end notices at the sound's real
// length on the main thread, stopping, and every way a sound is held and let go.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/node.h"
#include "engine/media/audio_device.h"
#include "engine/media/sound_decode.h"
#include "engine/media/sound_player.h"
#include "media_test_support.h"

namespace mervak {
namespace {

using namespace media_test;

// The name starts with the test program's random seed, which stays the same from one call to the
// next within a pass, so two calls with the same `name` write the same file. Callers therefore
// pick different names, and remove the returned path themselves.
std::string write_temp(const std::string& name, const std::string& bytes) {
    const auto path = std::filesystem::temp_directory_path() /
                      (std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + name);
    // The unnamed stream closes at the end of this statement, so the bytes are on file before the
    // path is handed to a loader.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

TEST(SoundPlayer, LoadsMp3AndOggWithTheirLength) {
    for (const char* path : {kToneMp3, kToneOgg}) {
        SCOPED_TRACE(path);
        SoundPlayer player;
        std::string error;
        ASSERT_TRUE(player.load(path, error)) << error;
        EXPECT_TRUE(error.empty());
        // Two encodings of one tone need not decode to the same number of samples, so anything
        // from 0.47 to 0.53 s is accepted.
        EXPECT_NEAR(player.length(), 0.5, 0.03);
    }
}

TEST(SoundPlayer, BadFileGivesOneLineNamingIt) {
    const std::string garbage = write_temp("garbage.mp3", std::string(4000, '\x5a'));
    const std::string empty = write_temp("empty.ogg", "");
    // Three ways to fail with one promise: a path that is not there, content that is no sound, and
    // a file of zero bytes.
    for (const std::string& path : {std::string("assets/audio/no_such_sound.mp3"), garbage, empty}) {
        SCOPED_TRACE(path);
        SoundPlayer player;
        std::string error;
        EXPECT_FALSE(player.load(path, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_FALSE(player.loaded());
        // With nothing loaded, play() must be harmless: it returns 0 instead of a voice's id and
        // leaves the player silent.
        EXPECT_EQ(player.play(), 0u);
        EXPECT_FALSE(player.playing());
    }
    // The loop uses only EXPECT checks, which carry on after a failure, so the temporary files are
    // removed even then.
    std::filesystem::remove(garbage);
    std::filesystem::remove(empty);
}

TEST(SoundPlayer, SamplesDecodedAheadPlayAsTheLoadedFileDoes) {
    SoundPlayer loaded, adopted;
    std::string error;
    ASSERT_TRUE(loaded.load(kToneOgg, error)) << error;
    // Decoded at the device's own rate and channel count, the form adopt() can take over without
    // reading the file again.
    auto sound = decode_ogg_vorbis(kToneOgg, AudioDevice::kFrequency, AudioDevice::kChannels, error);
    ASSERT_TRUE(sound) << error;
    EXPECT_TRUE(error.empty());
    ASSERT_TRUE(adopted.adopt(kToneOgg, std::move(*sound), error)) << error;
    EXPECT_TRUE(adopted.loaded());
    // Both come from the same file, so the tolerance is far tighter than the one used against the
    // nominal half second.
    EXPECT_NEAR(adopted.length(), loaded.length(), 0.002);
    int notices = 0;
    adopted.finished.connect([&] { ++notices; });
    adopted.play();
    EXPECT_TRUE(adopted.playing());
    ASSERT_TRUE(poll_until([&] { return notices > 0; }));
    // Decoded for another rate than the mixer's, the file is loaded again instead.
    auto other = decode_ogg_vorbis(kToneOgg, AudioDevice::kFrequency / 2, 1, error);
    ASSERT_TRUE(other) << error;
    ASSERT_TRUE(adopted.adopt(kToneOgg, std::move(*other), error)) << error;
    // Half-rate samples taken as they stand would last about 0.25 s at most, so a length near the
    // loaded 0.5 s shows they were not used.
    EXPECT_NEAR(adopted.length(), loaded.length(), 0.002);
}

TEST(SoundDecode, BadFileGivesOneLineNamingIt) {
    const std::string garbage = write_temp("garbage.ogg", std::string(4000, '\x5a'));
    const std::string empty = write_temp("empty_decode.ogg", "");
    // The MP3 is a good sound in the wrong format: this decoder must refuse it with the same kind
    // of line, not fall back to another one.
    for (const std::string& path : {std::string("assets/audio/no_such_sound.ogg"), garbage, empty, std::string(kToneMp3)}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(decode_ogg_vorbis(path, AudioDevice::kFrequency, AudioDevice::kChannels, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    std::filesystem::remove(garbage);
    std::filesystem::remove(empty);
}

// Held, so that no voice can end by itself while the test plays them: only the cut-off decides.
TEST(SoundPlayer, PlayBeyondTheLimitCutsOffTheOldestVoice) {
    // A limit of 1 is the edge case, where each new play replaces the voice before it.
    for (int polyphony : {8, 1}) {
        SCOPED_TRACE(polyphony);
        SoundPlayer player;
        std::string error;
        ASSERT_TRUE(player.load(kToneMp3, error)) << error;
        player.set_max_polyphony(polyphony);
        player.set_stream_paused(true);
        int notices = 0;
        player.finished.connect([&] { ++notices; });

        std::vector<std::uint64_t> ids;
        // Two plays more than the limit: with 8, ten are started and ids[2] to ids[9] survive;
        // with 1, three are started and just ids[2] does.
        for (int i = 0; i < polyphony + 2; ++i) ids.push_back(player.play());
        EXPECT_EQ(player.voices_playing(), polyphony);
        EXPECT_FALSE(player.voice_active(ids[0]));
        EXPECT_FALSE(player.voice_active(ids[1]));
        for (std::size_t i = 2; i < ids.size(); ++i) EXPECT_TRUE(player.voice_active(ids[i])) << i;
        player.poll();
        EXPECT_EQ(notices, 0) << "a voice that was cut off did not end by itself";
    }
}

TEST(SoundPlayer, EndNoticeComesOnceOnTheMainThreadAtTheSoundsLength) {
    SoundPlayer player;
    std::string error;
    ASSERT_TRUE(player.load(kToneOgg, error)) << error;
    int notices = 0;
    // Until the handler sets it, this id stands for no thread, so the comparison below cannot pass
    // by accident.
    std::thread::id notice_thread;
    player.finished.connect([&] {
        ++notices;
        notice_thread = std::this_thread::get_id();
    });
    const auto start = Clock::now();
    player.play();
    EXPECT_TRUE(player.playing());
    ASSERT_TRUE(poll_until([&] { return notices > 0; }));
    EXPECT_GE(seconds_since(start), 0.45) << "the dummy driver must run in real time";
    EXPECT_EQ(notice_thread, std::this_thread::get_id());
    EXPECT_FALSE(player.playing());
    // Polling goes on past the end, so that a second notice for the same voice would be counted.
    poll_for(0.1);
    EXPECT_EQ(notices, 1);
}

TEST(SoundPlayer, StopSilencesEveryVoiceWithoutNotice) {
    SoundPlayer player;
    std::string error;
    ASSERT_TRUE(player.load(kToneMp3, error)) << error;
    // Room for both voices, so the second play does not cut off the first and stop() has two to
    // silence.
    player.set_max_polyphony(8);
    int notices = 0;
    player.finished.connect([&] { ++notices; });
    player.play();
    player.play();
    player.stop();
    EXPECT_FALSE(player.playing());
    // Longer than the 0.5 s sound: a voice that had outlived stop() would reach its end and give
    // its notice in this time.
    poll_for(0.7);
    EXPECT_EQ(notices, 0);
}

// Every hold keeps the sound from ending while it lasts and lets it finish once lifted. `held_at_play`
// starts the voice while already held.
TEST(SoundPlayer, HeldSoundWaitsAndFinishesAfterRelease) {
    enum class Hold { Stream, Game, ScenePause };
    struct Case {
        Hold hold;
        bool held_at_play;
    };
    for (const Case c : {Case{Hold::Stream, false}, Case{Hold::Game, false}, Case{Hold::ScenePause, false},
                         Case{Hold::Stream, true}}) {
        // The tens give the hold and the units whether it was on at play: 0, 10 and 20 for the
        // three late holds, 1 for the stream held from the start.
        SCOPED_TRACE(static_cast<int>(c.hold) * 10 + c.held_at_play);
        SceneTree tree;
        // The player hangs in the tree because the scene pause reaches it only through there; the
        // tree owns it, so the pointer is good for this pass of the loop.
        auto* player = tree.root().make_child<SoundPlayer>("Mogg_Audio");
        std::string error;
        ASSERT_TRUE(player->load(kToneOgg, error)) << error;
        int notices = 0;
        player->finished.connect([&] { ++notices; });
        auto set_hold = [&](bool on) {
            if (c.hold == Hold::Stream) player->set_stream_paused(on);
            if (c.hold == Hold::Game) player->set_paused_by_game(on);
            if (c.hold == Hold::ScenePause) tree.set_paused(on);
        };
        if (c.held_at_play) set_hold(true);
        player->play();
        if (!c.held_at_play) {
            poll_for(0.15);
            set_hold(true);
        }
        // Longer than the whole sound, so a hold that did nothing would show up as a notice.
        poll_for(0.8);
        EXPECT_EQ(notices, 0);
        EXPECT_TRUE(player->playing());
        const auto released = Clock::now();
        set_hold(false);
        ASSERT_TRUE(poll_until([&] { return notices > 0; }));
        // The rest of the sound still plays out: at least what was left when it was held.
        EXPECT_GE(seconds_since(released), c.held_at_play ? 0.45 : 0.25);
    }
}

// The application coming back while the game is still paused must not let the sound run on.
TEST(SoundPlayer, ResumingTheStreamDuringTheGamePauseKeepsItHeld) {
    SceneTree tree;
    auto* player = tree.root().make_child<SoundPlayer>("Mogg_Audio");
    std::string error;
    ASSERT_TRUE(player->load(kToneOgg, error)) << error;
    int notices = 0;
    player->finished.connect([&] { ++notices; });
    player->play();
    // Two holds now overlap, and lifting the stream's own must leave the scene's in force.
    tree.set_paused(true);
    player->set_stream_paused(true);
    poll_for(0.1);
    player->set_stream_paused(false);
    poll_for(0.7);
    EXPECT_EQ(notices, 0);
    tree.set_paused(false);
    // The end notice still arrives, which shows the sound was waiting all along and had not been
    // stopped.
    EXPECT_TRUE(poll_until([&] { return notices > 0; }));
}

TEST(SoundPlayer, PartOfTheSceneThatKeepsRunningIsNotHeld) {
    SceneTree tree;
    Node* hud = tree.root().make_child<Node>("HUD");
    // The mode is set on the parent alone, so the player has to take it from there.
    hud->set_process_mode(ProcessMode::Always);
    auto* player = hud->make_child<SoundPlayer>("Click");
    std::string error;
    ASSERT_TRUE(player->load(kToneOgg, error)) << error;
    int notices = 0;
    player->finished.connect([&] { ++notices; });
    tree.set_paused(true);
    player->play();
    EXPECT_TRUE(poll_until([&] { return notices > 0; }));
}

TEST(SoundPlayer, VolumeInDecibels) {
    struct Case {
        double db;
        int volume;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The expected value is 128 * 10^(db/20), rounded and kept within 0 to 128: -5 dB gives 71.98,
    // so 72, where cutting off the fraction would give 71; +6 dB would give about 255 and is
    // capped at 128.
    for (const Case c : {Case{0.0, 128}, Case{-5.0, 72}, Case{-6.0, 64}, Case{-80.0, 0}, Case{6.0, 128},
                         Case{-inf, 0}}) {
        EXPECT_EQ(mixer_volume_for_db(c.db), c.volume) << c.db;
    }
}

TEST(MediaHub, HandlerMayDestroyAnotherPlayer) {
    auto first = std::make_unique<SoundPlayer>();
    auto second = std::make_unique<SoundPlayer>();
    std::string error;
    ASSERT_TRUE(first->load(kToneOgg, error)) << error;
    ASSERT_TRUE(second->load(kToneOgg, error)) << error;
    bool ended = false;
    first->finished.connect([&] {
        // This destroys a player from inside a poll that serves both, at about the moment its own
        // equally long sound is due to end.
        second.reset();
        ended = true;
    });
    first->play();
    second->play();
    EXPECT_TRUE(poll_until([&] { return ended; }));
    // A few more polls, in which a hub still holding the destroyed player would run into it.
    poll_for(0.05);
}

}  // namespace
}  // namespace mervak
