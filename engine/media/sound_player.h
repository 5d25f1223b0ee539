#pragma once
// One sound (MP3 or Ogg Vorbis, decoded whole into memory) played on up to `max_polyphony` voices at
// once: the catch plop overlaps itself, the mogg sting plays on one. A play beyond the limit cuts off
// the oldest voice. The player is a scene node: as a child of a pausable part of the scene it holds
// its voices while the game is paused, and picks up where it was when the pause ends.
//
// Its `finished` notice is delivered on the main thread by poll() (or MediaHub::poll(), once per
// frame for every player): the mixer's audio thread only records that a voice ended.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/media/sound_decode.h"

struct Mix_Chunk;

namespace mervak {

class SoundPlayer : public Node {
public:
    explicit SoundPlayer(std::string name = {});
    ~SoundPlayer() override;

    // Decodes the file (opening the audio device if needed). On failure returns false and sets
    // `error` to one line naming the file and what is wrong; the player then stays silent.
    bool load(const std::string& path, std::string& error);
    // The same, from the samples decode_ogg_vorbis made of `path` for the mixer's rate and channels;
    // when the mixer opened with others, the file is loaded again as load() does.
    bool adopt(const std::string& path, DecodedSound sound, std::string& error);
    bool loaded() const { return chunk_ != nullptr; }
    const std::string& path() const { return path_; }
    // Length of the loaded sound in seconds (0 before a load).
    double length() const { return length_; }

    // Voices that may sound at once, at least 1. Takes effect for later plays; lowering it while
    // more voices sound leaves them to finish.
    void set_max_polyphony(int voices);
    int max_polyphony() const { return max_polyphony_; }

    // Gain of every voice, also of those already sounding.
    void set_volume_db(double volume_db);
    double volume_db() const { return volume_db_; }

    // Starts a new voice from the beginning; while the player is held the voice starts held.
    // Returns the voice's id (0 when nothing was loaded or no mixer voice was free).
    std::uint64_t play();
    // Silences every voice; no end notice follows.
    void stop();
    // A voice is sounding or held.
    bool playing() const;
    int voices_playing() const;
    // Whether the voice started by play() with this id still sounds (or is held).
    bool voice_active(std::uint64_t id) const;

    // The owner's pause (the application going to the background): holds every voice until cleared.
    void set_stream_paused(bool paused);
    bool stream_paused() const { return stream_paused_; }
    // The game pause, for a player outside the scene tree. In the tree, poll() also holds the player
    // whenever its node cannot process.
    void set_paused_by_game(bool paused);
    bool paused_by_game() const { return paused_by_game_; }

    // Delivers end notices and follows the scene's pause. Main thread, once per frame.
    void poll();

    // A voice played to its end by itself. Emitted once per poll() however many voices ended.
    Signal<> finished;

private:
    bool start_loading(const std::string& path, std::string& error);
    void finish_load();  // the length and the voices of the chunk just loaded
    struct Voice {
        int channel = -1;
        std::uint64_t id = 0;  // 0: free
    };
    bool held() const { return stream_paused_ || paused_by_game_ || paused_by_tree_; }
    void apply_hold();
    void reserve_voices();
    // Marks voices whose sound has ended as free; true when one ended by itself.
    bool collect_ended();
    void halt(Voice& voice);

    std::string path_;
    Mix_Chunk* chunk_ = nullptr;
    std::vector<std::int16_t> adopted_;  // the samples an adopted chunk plays from
    double length_ = 0.0;
    int max_polyphony_ = 1;
    double volume_db_ = 0.0;
    int mixer_volume_ = 128;
    std::vector<Voice> voices_;
    std::uint64_t next_id_ = 1;
    bool stream_paused_ = false;
    bool paused_by_game_ = false;
    bool paused_by_tree_ = false;
    bool applied_hold_ = false;
    bool pending_finished_ = false;  // an end found by play(), told at the next poll()
};

}  // namespace mervak
