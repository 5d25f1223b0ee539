#pragma once
// An Ogg Vorbis file decoded whole into 16-bit samples at the rate and channel count the mixer
// plays at, with no audio device: start-up decodes its longer sounds on a worker while the window
// is being made, and the player takes the samples over as they are (SoundPlayer::adopt).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mervak {

struct DecodedSound {
    int frequency = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved, native byte order
};

// Empty, with one line in `error` naming the file and what is wrong, when it cannot be read, is
// not Ogg Vorbis or holds no sound.
std::optional<DecodedSound> decode_ogg_vorbis(const std::string& path, int frequency, int channels,
                                              std::string& error);

}  // namespace mervak
