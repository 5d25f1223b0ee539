#include "engine/media/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace mervak {
namespace {

// 1024 frames (21 ms) per mixer call: low enough latency for the catch plop, and the dummy driver
// paces itself to within a percent of real time at this size.
constexpr int kChunkFrames = 1024;

struct DeviceState {
    bool open = false;
    bool output = false;
    int frequency = AudioDevice::kFrequency;
    int allocated = 0;                 // mixer channels allocated so far
    std::vector<bool> reserved;        // per mixer channel, main thread only
    void* stream_owner = nullptr;
};

DeviceState& state() {
    static DeviceState s;
    return s;
}

// Written by the mixer (audio thread, or the main thread inside a halt), read by the main thread.
std::array<std::atomic<bool>, AudioDevice::kMaxVoices> g_voice_ended{};

void on_channel_finished(int channel) {
    if (channel >= 0 && channel < AudioDevice::kMaxVoices)
        g_voice_ended[static_cast<std::size_t>(channel)].store(true, std::memory_order_release);
}

bool open_with(const char* driver, std::string& error) {
    // Over any SDL_AUDIODRIVER in the environment: a headless run must never reach for a card.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("audio: cannot start SDL audio (") + SDL_GetError() + ")";
        return false;
    }
    if (Mix_OpenAudio(AudioDevice::kFrequency, AUDIO_S16SYS, AudioDevice::kChannels, kChunkFrames) != 0) {
        error = std::string("audio: cannot open the mixer (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

bool AudioDevice::open(std::string& error, const char* driver) {
    DeviceState& s = state();
    if (s.open) return true;
    // Decoders for the two formats the game ships; loading would also start them on demand.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (!open_with(driver, error)) {
        const char* current = SDL_GetHint(SDL_HINT_AUDIODRIVER);
        if (current && std::strcmp(current, "dummy") == 0) return false;
        std::fprintf(stderr, "%s; sounds stay silent\n", error.c_str());
        if (!open_with("dummy", error)) return false;
    }
    error.clear();
    int frequency = kFrequency;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    s.frequency = frequency;
    const char* name = SDL_GetCurrentAudioDriver();
    s.output = !(name && std::strcmp(name, "dummy") == 0);
    for (auto& ended : g_voice_ended) ended.store(false, std::memory_order_relaxed);
    Mix_ChannelFinished(on_channel_finished);
    s.allocated = Mix_AllocateChannels(std::max(16, static_cast<int>(s.reserved.size())));
    s.open = true;
    return true;
}

bool AudioDevice::is_open() { return state().open; }

void AudioDevice::close() {
    DeviceState& s = state();
    if (!s.open) return;
    Mix_HookMusic(nullptr, nullptr);
    s.stream_owner = nullptr;
    Mix_HaltChannel(-1);
    Mix_ChannelFinished(nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.open = false;
    s.allocated = 0;
}

bool AudioDevice::has_output() { return state().open && state().output; }

bool AudioDevice::is_sounding() {
    const DeviceState& s = state();
    return s.open && (s.stream_owner != nullptr || Mix_Playing(-1) > 0);
}

int AudioDevice::frequency() { return state().frequency; }

int AudioDevice::reserve_voice() {
    DeviceState& s = state();
    int voice = -1;
    for (std::size_t i = 0; i < s.reserved.size(); ++i) {
        if (!s.reserved[i]) {
            voice = static_cast<int>(i);
            break;
        }
    }
    if (voice < 0) {
        if (s.reserved.size() >= static_cast<std::size_t>(kMaxVoices)) return -1;
        voice = static_cast<int>(s.reserved.size());
        s.reserved.push_back(false);
    }
    s.reserved[static_cast<std::size_t>(voice)] = true;
    if (s.open && voice >= s.allocated) s.allocated = Mix_AllocateChannels(std::max(voice + 1, s.allocated * 2));
    g_voice_ended[static_cast<std::size_t>(voice)].store(false, std::memory_order_relaxed);
    return voice;
}

void AudioDevice::release_voice(int voice) {
    DeviceState& s = state();
    if (voice < 0 || static_cast<std::size_t>(voice) >= s.reserved.size()) return;
    if (s.open) Mix_HaltChannel(voice);
    clear_voice_ended(voice);
    s.reserved[static_cast<std::size_t>(voice)] = false;
}

bool AudioDevice::take_voice_ended(int voice) {
    if (voice < 0 || voice >= kMaxVoices) return false;
    return g_voice_ended[static_cast<std::size_t>(voice)].exchange(false, std::memory_order_acq_rel);
}

void AudioDevice::clear_voice_ended(int voice) {
    if (voice >= 0 && voice < kMaxVoices)
        g_voice_ended[static_cast<std::size_t>(voice)].store(false, std::memory_order_release);
}

bool AudioDevice::acquire_stream(void* owner, StreamFill fill, void* user) {
    DeviceState& s = state();
    if (!s.open || (s.stream_owner && s.stream_owner != owner)) return false;
    s.stream_owner = owner;
    Mix_HookMusic(fill, user);
    return true;
}

void AudioDevice::release_stream(void* owner) {
    DeviceState& s = state();
    if (!s.open || s.stream_owner != owner) return;
    // The mixer swaps the hook under its audio lock, so once this returns `fill` has finished.
    Mix_HookMusic(nullptr, nullptr);
    s.stream_owner = nullptr;
}

int mixer_volume_for_db(double volume_db) {
    if (!std::isfinite(volume_db)) return volume_db > 0 ? MIX_MAX_VOLUME : 0;
    const double gain = std::pow(10.0, volume_db / 20.0);
    const long volume = std::lround(gain * MIX_MAX_VOLUME);
    return static_cast<int>(std::clamp(volume, 0L, static_cast<long>(MIX_MAX_VOLUME)));
}

}  // namespace mervak
