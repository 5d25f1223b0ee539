#pragma once
// The one sound output of the process: SDL audio with SDL_mixer on top, 48 kHz stereo. Sound players
// and the video player open it on first use; the App may open it earlier to choose the driver (the
// dummy one when headless). Everything here is called on the main thread, except the two hooks the
// mixer runs on its audio thread, which only touch atomics.
#include <string>

namespace mervak {

class AudioDevice {
public:
    static constexpr int kFrequency = 48000;
    static constexpr int kChannels = 2;
    // Mixer voices the process can ever hold at once (all players together).
    static constexpr int kMaxVoices = 256;

    // Opens SDL audio and the mixer once; later calls return true at once. `driver` picks the SDL
    // audio driver ("dummy" when headless, nullptr for the system's choice). When the system's driver
    // cannot open a device the game still runs on the dummy one, with one console line saying so, so
    // sound timing and end notices behave as with a card. False only when even that fails.
    static bool open(std::string& error, const char* driver = nullptr);
    static bool is_open();
    // Stops every voice and closes the mixer; players keep their loaded sounds but fall silent.
    static void close();

    // True when sound really reaches a device (false on the dummy driver).
    static bool has_output();
    // Whether any voice or the stream plays right now (a resting page lets its sound output sleep).
    static bool is_sounding();
    // Sample frames per second the mixer runs at (kFrequency once open).
    static int frequency();

    // Mixer voices. A player reserves its voices once and keeps them until it is destroyed.
    // Returns -1 when all kMaxVoices are taken.
    static int reserve_voice();
    static void release_voice(int voice);
    // True once after the voice played to its end by itself since the last call (a halt or a
    // cut-off does not count). The mixer's audio thread records the end; this reads it.
    static bool take_voice_ended(int voice);
    // Forgets an end recorded for the voice (used right after halting it on purpose).
    static void clear_voice_ended(int voice);

    // The single streamed source mixed under the voices (the video's sound). `fill` runs on the audio
    // thread and must write exactly `bytes` bytes of S16 stereo at frequency(). Only one source at a
    // time: false when another owner holds it. Releasing waits until `fill` is no longer running.
    using StreamFill = void (*)(void* user, unsigned char* out, int bytes);
    static bool acquire_stream(void* owner, StreamFill fill, void* user);
    static void release_stream(void* owner);
};

// The mixer's 0..128 voice volume for a gain in decibels (0 dB = 128; silence below about -60 dB).
int mixer_volume_for_db(double volume_db);

}  // namespace mervak
