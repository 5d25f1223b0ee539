/*
 * Turns an Ogg Vorbis file into 16-bit samples at a requested rate and channel count. vorbisfile
 * reads through the small stdio callbacks, each decoded block goes into an SDL audio stream that
 * resamples and remixes it, and the converted result is taken out in one piece after the last
 * block. Failures return early with `error` set, and the two unique_ptr guards release the decoder
 * and the stream on those paths too.
 */
#include "engine/media/sound_decode.h"

#include <SDL.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <memory>

#include "engine/core/file_read.h"

namespace mervak {

namespace {

// vorbisfile hands back the pointer given to ov_open_callbacks, so the cast holds only while that
// is a FILE*.
std::size_t read_file(void* into, std::size_t size, std::size_t count, void* file) {
    return std::fread(into, size, count, static_cast<std::FILE*>(file));
}
int seek_file(void* file, ogg_int64_t offset, int whence) {
    return std::fseek(static_cast<std::FILE*>(file), static_cast<long>(offset), whence);
}
int close_file(void* file) { return std::fclose(static_cast<std::FILE*>(file)); }
long tell_file(void* file) { return std::ftell(static_cast<std::FILE*>(file)); }

}  // namespace

std::optional<DecodedSound> decode_ogg_vorbis(const std::string& path, int frequency, int channels,
                                              std::string& error) {
    std::string fault;
    std::FILE* file = open_regular_file(path, fault);
    if (!file) {
        error = path + ": cannot load sound (" + fault + ")";
        return std::nullopt;
    }
    OggVorbis_File vf;
    // On success the decoder owns the file and closes it with ov_clear.
    if (ov_open_callbacks(file, &vf, nullptr, 0, ov_callbacks{read_file, seek_file, close_file, tell_file}) != 0) {
        // A failed open leaves the file with the caller, so it is closed here.
        std::fclose(file);
        error = path + ": cannot decode sound (not Ogg Vorbis)";
        return std::nullopt;
    }
    // Declared only after a successful open, so ov_clear does not run on a handle that failed to
    // open.
    const std::unique_ptr<OggVorbis_File, int (*)(OggVorbis_File*)> open(&vf, ov_clear);
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
        error = path + ": cannot decode sound (no stream)";
        return std::nullopt;
    }
    // The same conversion the mixer would make on loading it.
    const std::unique_ptr<SDL_AudioStream, void (*)(SDL_AudioStream*)> stream(
        SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate),
                           AUDIO_S16SYS, static_cast<Uint8>(channels), frequency),
        SDL_FreeAudioStream);
    if (!stream) {
        error = path + ": cannot convert sound (" + SDL_GetError() + ")";
        return std::nullopt;
    }
    // The block limits one read, not the sound: 65536 bytes hold 16384 stereo frames, and ov_read
    // may return fewer.
    std::vector<char> block(64 * 1024);
    for (;;) {
        int section = 0;
        const long got = ov_read(&vf, block.data(), static_cast<int>(block.size()), SDL_BYTEORDER == SDL_BIG_ENDIAN,
                                 2, 1, &section);
        // OV_HOLE is itself negative, so it has to be tested before the general error check below.
        if (got == OV_HOLE) continue;  // a gap in the data: what follows still plays
        if (got < 0) {
            error = path + ": cannot decode sound (damaged stream)";
            return std::nullopt;
        }
        if (got == 0) break;
        if (SDL_AudioStreamPut(stream.get(), block.data(), static_cast<int>(got)) != 0) {
            error = path + ": cannot convert sound (" + SDL_GetError() + ")";
            return std::nullopt;
        }
    }
    // The converter holds back some input while it waits for more. Without the flush the tail of
    // the sound would be missing.
    SDL_AudioStreamFlush(stream.get());
    DecodedSound out;
    out.frequency = frequency;
    out.channels = channels;
    // The stream counts bytes, the vector samples: 176400 bytes make 88200 samples, or 44100
    // stereo frames.
    out.samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream.get())) / sizeof(std::int16_t));
    const int bytes = static_cast<int>(out.samples.size() * sizeof(std::int16_t));
    out.samples.resize(static_cast<std::size_t>(SDL_AudioStreamGet(stream.get(), out.samples.data(), bytes)) /
                       sizeof(std::int16_t));
    // Whole frames only.
    out.samples.resize(out.samples.size() - out.samples.size() % static_cast<std::size_t>(channels));
    if (out.samples.empty()) {
        error = path + ": the sound is empty";
        return std::nullopt;
    }
    error.clear();
    return out;
}

}  // namespace mervak
