/*
 * Plays one decoded chunk on a set of reserved mixer channels, each tracked as a Voice. Loading
 * fills chunk_ and reserves the voices, play() picks a voice and gives it a fresh id, and poll()
 * follows the scene's pause and turns recorded ends into one `finished`. Three pause flags combine
 * in held(), while applied_hold_ remembers what the voices were last told. The samples in adopted_
 * have to outlive the chunk that plays from them.
 */
#include "engine/media/sound_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/file_read.h"
#include "engine/media/audio_device.h"
#include "engine/media/media_hub.h"

namespace mervak {

SoundPlayer::SoundPlayer(std::string name) : Node(std::move(name)) { MediaHub::add(this); }

// Leaves the hub first, then gives up the channels, then frees the chunk. adopted_ is a member, so
// it goes after this body, once nothing plays from it.
SoundPlayer::~SoundPlayer() {
    MediaHub::remove(this);
    for (Voice& voice : voices_) AudioDevice::release_voice(voice.channel);
    if (chunk_) Mix_FreeChunk(chunk_);
}

// What a load starts with: nothing playing, nothing held, the device open.
bool SoundPlayer::start_loading(const std::string& path, std::string& error) {
    // Voices read from the chunk, so they stop before it is freed, and adopted_ is emptied last.
    // The reserved channels stay in voices_ for the next load.
    stop();
    if (chunk_) Mix_FreeChunk(chunk_);
    chunk_ = nullptr;
    adopted_.clear();
    length_ = 0.0;
    path_ = path;
    if (!AudioDevice::open(error)) {
        error = path + ": cannot load sound, " + error;
        return false;
    }
    return true;
}

bool SoundPlayer::load(const std::string& path, std::string& error) {
    if (!start_loading(path, error)) return false;
    const FileRead file = read_regular_file(path);
    if (!file.bytes) {
        error = path + ": cannot load sound (" + file.fault + ")";
        return false;
    }
    // SDL_RWFromConstMem takes its size as an int.
    if (file.bytes->size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = path + ": too large a sound";
        return false;
    }
    // The mixer decodes into samples of its own: the bytes are needed only for the call.
    chunk_ = Mix_LoadWAV_RW(SDL_RWFromConstMem(file.bytes->data(), static_cast<int>(file.bytes->size())), 1);
    if (!chunk_) {
        error = path + ": cannot decode sound (" + Mix_GetError() + ")";
        return false;
    }
    if (chunk_->alen == 0) {
        Mix_FreeChunk(chunk_);
        chunk_ = nullptr;
        error = path + ": the sound is empty";
        return false;
    }
    finish_load();
    error.clear();
    return true;
}

bool SoundPlayer::adopt(const std::string& path, DecodedSound sound, std::string& error) {
    if (!start_loading(path, error)) return false;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Raw samples are not converted when played: 44100 Hz data on a 48000 Hz mixer would run about
    // 9% fast. A mismatch or an empty vector therefore goes through load().
    if (frequency != sound.frequency || channels != sound.channels || format != AUDIO_S16SYS || sound.samples.empty())
        return load(path, error);
    // Moved before the chunk is made, so the chunk points at the final buffer. adopted_ must not
    // be resized while that chunk lives.
    adopted_ = std::move(sound.samples);
    // The chunk plays from adopted_, which it does not own: freeing it leaves the samples alone.
    chunk_ = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(adopted_.data()),
                               static_cast<Uint32>(adopted_.size() * sizeof(std::int16_t)));
    if (!chunk_) {
        adopted_.clear();
        error = path + ": cannot load sound (" + Mix_GetError() + ")";
        return false;
    }
    finish_load();
    error.clear();
    return true;
}

void SoundPlayer::finish_load() {
    int frequency = AudioDevice::kFrequency;
    Uint16 format = AUDIO_S16SYS;
    int channels = AudioDevice::kChannels;
    Mix_QuerySpec(&frequency, &format, &channels);
    // At 44100 Hz, 2 channels and 16 bits this is 44100 * 2 * 2 = 176400, so a chunk of 88200
    // bytes lasts 0.5 s.
    const double bytes_per_second = double(frequency) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    length_ = chunk_->alen / bytes_per_second;
    reserve_voices();
}

void SoundPlayer::set_max_polyphony(int voices) {
    max_polyphony_ = std::max(1, voices);
    // Before a load only the number is kept, and finish_load() reserves the voices. Lowering it
    // gives no channel back; play() just stops using the later ones.
    if (chunk_) reserve_voices();
}

void SoundPlayer::reserve_voices() {
    while (static_cast<int>(voices_.size()) < max_polyphony_) {
        const int channel = AudioDevice::reserve_voice();
        // Running out of channels is no error: play() makes do with the voices there are, and a
        // later load tries again.
        if (channel < 0) break;
        voices_.push_back({channel, 0});
    }
}

void SoundPlayer::set_volume_db(double volume_db) {
    volume_db_ = volume_db;
    mixer_volume_ = mixer_volume_for_db(volume_db);
    // With the device closed the gain is only stored; play() sets it on the channel it starts.
    if (!AudioDevice::is_open()) return;
    for (const Voice& voice : voices_) Mix_Volume(voice.channel, mixer_volume_);
}

std::uint64_t SoundPlayer::play() {
    if (!chunk_ || !AudioDevice::is_open()) return 0;
    // Frees ended voices before one is picked. Collecting uses up the record of the end, so it is
    // kept in pending_finished_ for poll() to report.
    if (collect_ended()) pending_finished_ = true;
    const int usable = std::min(max_polyphony_, static_cast<int>(voices_.size()));
    if (usable == 0) return 0;
    // A free voice if there is one, else the one that started first.
    Voice* pick = nullptr;
    for (int i = 0; i < usable; ++i) {
        Voice& voice = voices_[static_cast<std::size_t>(i)];
        if (voice.id == 0) {
            pick = &voice;
            break;
        }
        // Ids only grow, so the smallest is the oldest: with 7, 5 and 6 all in use, 5 is cut off.
        if (!pick || voice.id < pick->id) pick = &voice;
    }
    if (pick->id != 0) halt(*pick);
    const bool hold = held();
    // A held voice starts at volume 0 and is paused at once, so not even one mixer block sounds.
    Mix_Volume(pick->channel, hold ? 0 : mixer_volume_);
    if (Mix_PlayChannel(pick->channel, chunk_, 0) < 0) return 0;
    // The volume returns only after the pause, so the voice is silent now and at its proper gain
    // when resumed.
    if (hold) {
        Mix_Pause(pick->channel);
        Mix_Volume(pick->channel, mixer_volume_);
    }
    pick->id = next_id_++;
    return pick->id;
}

// The end record is cleared after the halt that causes it. Left behind, it would make the next
// sound on this channel look finished as soon as ends are collected.
void SoundPlayer::halt(Voice& voice) {
    if (AudioDevice::is_open()) Mix_HaltChannel(voice.channel);
    // The mixer reports a halt like an end; this one was asked for.
    AudioDevice::clear_voice_ended(voice.channel);
    voice.id = 0;
}

void SoundPlayer::stop() {
    for (Voice& voice : voices_) {
        if (voice.id != 0) halt(voice);
    }
    // Also drops an end that play() found but poll() has not yet told.
    pending_finished_ = false;
}

int SoundPlayer::voices_playing() const {
    if (!AudioDevice::is_open()) return 0;
    int count = 0;
    for (const Voice& voice : voices_) {
        // Mix_Playing stays nonzero for a paused channel, so held voices count. One that has ended
        // but is not yet collected does not.
        if (voice.id != 0 && Mix_Playing(voice.channel)) ++count;
    }
    return count;
}

bool SoundPlayer::playing() const { return voices_playing() > 0; }

bool SoundPlayer::voice_active(std::uint64_t id) const {
    if (id == 0 || !AudioDevice::is_open()) return false;
    for (const Voice& voice : voices_) {
        // A reused voice carries a new id, so the id of a sound that was cut off no longer
        // matches.
        if (voice.id == id) return Mix_Playing(voice.channel) != 0;
    }
    return false;
}

void SoundPlayer::set_stream_paused(bool paused) {
    stream_paused_ = paused;
    apply_hold();
}

void SoundPlayer::set_paused_by_game(bool paused) {
    paused_by_game_ = paused;
    apply_hold();
}

void SoundPlayer::apply_hold() {
    const bool hold = held();
    // Acts only when the combined state changes: clearing one pause flag while another is set
    // resumes nothing.
    if (hold == applied_hold_) return;
    applied_hold_ = hold;
    if (!AudioDevice::is_open()) return;
    for (const Voice& voice : voices_) {
        if (voice.id == 0) continue;
        if (hold)
            Mix_Pause(voice.channel);
        else
            Mix_Resume(voice.channel);
    }
}

bool SoundPlayer::collect_ended() {
    bool ended = false;
    for (Voice& voice : voices_) {
        // The record is taken before the id is tested, so a leftover one on a free voice is used
        // up too.
        if (AudioDevice::take_voice_ended(voice.channel) && voice.id != 0) {
            voice.id = 0;
            ended = true;
        }
    }
    return ended;
}

void SoundPlayer::poll() {
    // The scene's pause is read only here, so it reaches the voices at the next poll.
    paused_by_tree_ = tree() != nullptr && !can_process();
    apply_hold();
    // collect_ended() stands first so that it runs even when an end is already pending; both then
    // share one notice.
    const bool ended = collect_ended() || pending_finished_;
    pending_finished_ = false;
    // Comes last, with the flag already cleared, so a handler may call play() or stop() and no
    // member is used here afterwards.
    if (ended) finished.emit();
}

}  // namespace mervak
