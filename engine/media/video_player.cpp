#include "engine/media/video_player.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/worker_thread.h"
#include "engine/media/audio_device.h"
#include "engine/media/clip_decoder.h"
#include "engine/media/media_hub.h"

namespace mervak {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Pictures decoded ahead of the clock: 100 ms at 30 fps, enough to ride out a slow frame.
constexpr std::size_t kQueuedPictures = 3;
// Sound decoded ahead, in mixer frames (about 1.4 s at 48 kHz).
constexpr std::size_t kRingFrames = 65536;
// The mixer asks for sound every ~21 ms; this long without a call means the device has gone away
// (closed, or the system took it), and the picture carries on by the steady clock.
constexpr std::int64_t kStallNs = 250'000'000;

std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now().time_since_epoch()).count();
}

// Stereo S16 frames from the decoding thread (the only writer) to the mixer's thread (the only reader).
class PcmRing {
public:
    explicit PcmRing(std::size_t frames) : samples_(frames * 2), mask_(frames - 1) {}

    std::size_t queued() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
    }
    std::size_t free_frames() const { return mask_ + 1 - queued(); }

    std::size_t write(const std::int16_t* src, std::size_t frames) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        frames = std::min(frames, mask_ + 1 - (head - tail_.load(std::memory_order_acquire)));
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t at = ((head + i) & mask_) * 2;
            samples_[at] = src[i * 2];
            samples_[at + 1] = src[i * 2 + 1];
        }
        head_.store(head + frames, std::memory_order_release);
        return frames;
    }
    std::size_t read(std::int16_t* dst, std::size_t frames) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        frames = std::min(frames, head_.load(std::memory_order_acquire) - tail);
        for (std::size_t i = 0; i < frames; ++i) {
            const std::size_t at = ((tail + i) & mask_) * 2;
            dst[i * 2] = samples_[at];
            dst[i * 2 + 1] = samples_[at + 1];
        }
        tail_.store(tail + frames, std::memory_order_release);
        return frames;
    }

private:
    std::vector<std::int16_t> samples_;
    std::size_t mask_;
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
};

}  // namespace

struct VideoPlayer::Session {
    std::string path;
    int width = 0;
    int height = 0;

    // Sound: the decoding thread fills the ring, the mixer's hook drains it and counts what it played.
    bool sound = false;  // the clip's sound goes to the mixer (else the steady clock leads)
    int rate = AudioDevice::kFrequency;
    PcmRing ring{kRingFrames};
    std::atomic<std::int64_t> played{0};       // frames handed to the mixer
    std::atomic<std::int64_t> last_block{0};   // frames of the latest hand-over
    std::atomic<std::int64_t> last_fill_ns{0};  // when it happened
    std::atomic<bool> sound_all_queued{false};
    // Decode the sound only to learn where it ends: set when there is no device to send it to, or
    // when the device stopped asking for it.
    std::atomic<bool> discard_sound{false};

    // Pictures: decoded frames waiting for their time, and spare buffers to decode into.
    struct Frame {
        double start = 0.0;
        std::vector<std::uint8_t> rgba;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Frame> frames;
    std::vector<std::vector<std::uint8_t>> spare;
    double pictures_end = 0.0;  // end of the last frame decoded, repeats included
    bool pictures_decoded = false;
    double sound_end = 0.0;     // end of the sound track, once it is all decoded
    bool sound_decoded = false;
    std::atomic<bool> quit{false};
    std::thread thread;

    // The clock, main thread only.
    std::int64_t started_ns = 0;
    bool steady = false;
    double steady_base = 0.0;
    std::int64_t steady_from_ns = 0;
    double position = 0.0;

    static void fill(void* user, unsigned char* out, int bytes) {
        auto* s = static_cast<Session*>(user);
        const std::size_t want = static_cast<std::size_t>(bytes) / 4;
        const std::size_t got = s->ring.read(reinterpret_cast<std::int16_t*>(out), want);
        if (got < want) std::memset(out + got * 4, 0, (want - got) * 4);
        s->last_block.store(static_cast<std::int64_t>(got), std::memory_order_relaxed);
        s->played.fetch_add(static_cast<std::int64_t>(got), std::memory_order_relaxed);
        s->last_fill_ns.store(now_ns(), std::memory_order_release);
    }

    bool sound_finished() const { return !sound || (sound_all_queued.load() && ring.queued() == 0); }

    // Seconds into the clip: the samples heard so far, or the steady clock when there is no sound to
    // follow (none, played out, or the device stopped asking).
    double clock() {
        const std::int64_t now = now_ns();
        if (!steady) {
            const std::int64_t fill_ns = last_fill_ns.load(std::memory_order_acquire);
            const double played_s = double(played.load(std::memory_order_relaxed)) / rate;
            const double block_s = double(last_block.load(std::memory_order_relaxed)) / rate;
            // The latest block is being heard now: move through it with the steady clock.
            double t = 0.0;
            if (fill_ns > 0) t = played_s - block_s + std::min(double(now - fill_ns) * 1e-9, block_s);
            const bool stalled = now - std::max(fill_ns, started_ns) > kStallNs;
            if (!sound_finished() && !stalled) return t;
            if (stalled) discard_sound = true;
            steady = true;
            steady_base = std::max(t, position);
            steady_from_ns = now;
        }
        return steady_base + double(now - steady_from_ns) * 1e-9;
    }

    // The decoder's state between steps.
    ClipDecoder decoder;
    SDL_AudioStream* convert = nullptr;
    bool decoding = false;
    bool sound_done = false;
    bool sound_read_all = false;
    bool pictures_done = false;
    std::int64_t sound_frames = 0;  // at the clip's own rate
    std::vector<float> pcm;
    std::vector<std::int16_t> pending;  // converted, waiting for room in the ring
    std::size_t pending_at = 0;         // frames of `pending` already written

    ~Session() {
        if (convert) SDL_FreeAudioStream(convert);
    }

    void begin_decoding() {
        std::string error;
        if (!decoder.open(path, error)) {
            // The file went away since open(): the clip ends at once rather than hanging.
            sound_all_queued = true;
            std::lock_guard lock(mutex);
            pictures_decoded = true;
            sound_decoded = true;
            return;
        }
        const ClipInfo& info = decoder.info();
        if (sound) {
            convert = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(info.audio_channels), info.audio_rate,
                                         AUDIO_S16SYS, AudioDevice::kChannels, rate);
        }
        if (!convert) discard_sound = true;
        sound_done = !info.has_audio;
        sound_read_all = !info.has_audio;
        if (!info.has_audio) {
            sound_all_queued = true;
            std::lock_guard lock(mutex);
            sound_decoded = true;
        }
        decoding = true;
    }

    bool decoding_done() const { return !decoding || (sound_done && pictures_done); }

    // One step of decoding: some sound, one picture. False when there was no room for either.
    bool decode_step() {
        const ClipInfo& info = decoder.info();
        bool worked = false;
        if (!sound_done) {
            const bool discard = discard_sound.load(std::memory_order_relaxed);
            const std::size_t pending_frames = pending.size() / 2;
            if (!discard && pending_at < pending_frames) {
                const std::size_t wrote = ring.write(pending.data() + pending_at * 2, pending_frames - pending_at);
                pending_at += wrote;
                worked = wrote > 0;
            } else if (sound_read_all) {
                sound_done = true;
                sound_all_queued = true;
            } else {
                pcm.clear();
                const int got = decoder.next_audio(pcm);
                sound_frames += got;
                if (got == 0) {
                    sound_read_all = true;
                    std::lock_guard lock(mutex);
                    sound_end = double(sound_frames) / info.audio_rate;
                    sound_decoded = true;
                }
                if (!discard) {
                    if (got > 0)
                        SDL_AudioStreamPut(convert, pcm.data(), static_cast<int>(pcm.size() * sizeof(float)));
                    else
                        SDL_AudioStreamFlush(convert);
                    const int bytes = SDL_AudioStreamAvailable(convert);
                    pending.resize(static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
                    if (bytes > 0) SDL_AudioStreamGet(convert, pending.data(), bytes);
                    pending_at = 0;
                }
                worked = true;
            }
        }
        if (!pictures_done) {
            std::vector<std::uint8_t> buffer;
            bool room = false;
            {
                std::lock_guard lock(mutex);
                room = frames.size() < kQueuedPictures;
                if (room && !spare.empty()) {
                    buffer = std::move(spare.back());
                    spare.pop_back();
                }
            }
            if (room) {
                buffer.resize(static_cast<std::size_t>(width) * height * 4);
                double start = 0.0;
                double end = 0.0;
                const ClipDecoder::Picture result = decoder.next_picture(buffer.data(), start, end);
                std::lock_guard lock(mutex);
                if (result == ClipDecoder::Picture::End) {
                    pictures_done = true;
                    pictures_decoded = true;
                } else {
                    pictures_end = std::max(pictures_end, end);
                    if (result == ClipDecoder::Picture::New) frames.push_back({start, std::move(buffer)});
                }
                if (!buffer.empty()) spare.push_back(std::move(buffer));
                worked = true;
            }
        }
        return worked;
    }

    // The decoding thread: steps while there is room, and waits for the main thread to take
    // pictures or the mixer sound when there is none.
    void decode() {
        begin_decoding();
        while (!quit.load(std::memory_order_relaxed) && !decoding_done()) {
            if (!decode_step()) {
                std::unique_lock lock(mutex);
                wake.wait_for(lock, std::chrono::milliseconds(5));
            }
        }
    }
};

VideoPlayer::VideoPlayer() : picture_(std::make_shared<Image>()) { MediaHub::add(this); }

VideoPlayer::~VideoPlayer() {
    MediaHub::remove(this);
    end_session();
}

bool VideoPlayer::open(const std::string& path, std::string& error) {
    end_session();
    final_position_ = 0.0;
    path_.clear();
    ClipDecoder decoder;
    if (!decoder.open(path, error)) return false;
    const ClipInfo& info = decoder.info();
    path_ = path;
    width_ = info.width;
    height_ = info.height;
    frame_rate_ = info.frame_rate;
    has_audio_ = info.has_audio;
    length_ = info.length;
    Image& image = *picture_;
    image.width = width_;
    image.height = height_;
    image.rgba.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    ++image.serial;
    return true;
}

void VideoPlayer::play() {
    if (!is_open()) return;
    end_session();
    final_position_ = 0.0;
    frames_shown_ = 0;
    frames_skipped_ = 0;
    session_ = std::make_unique<Session>();
    Session& s = *session_;
    s.path = path_;
    s.width = width_;
    s.height = height_;
    if (has_audio_) {
        std::string error;
        if (AudioDevice::open(error)) {
            s.rate = AudioDevice::frequency();
            s.sound = AudioDevice::acquire_stream(this, &Session::fill, &s);
        }
    }
    s.spare = std::move(buffers_);
    s.started_ns = now_ns();
    if (!s.sound) {
        s.discard_sound = true;
        s.steady = true;
        s.steady_from_ns = s.started_ns;
    }
#if MERVAK_THREADS
    s.thread = std::thread([&s] { s.decode(); });
#else
    // No thread to decode on: poll() steps the decoder on the main thread, each frame.
    s.begin_decoding();
#endif
}

void VideoPlayer::stop() {
    end_session();
    final_position_ = 0.0;
}

void VideoPlayer::end_session() {
    if (!session_) return;
    Session& s = *session_;
    // Detach the sound first: once this returns the mixer no longer reads the ring.
    if (s.sound) AudioDevice::release_stream(this);
    s.quit = true;
    s.wake.notify_all();
    if (s.thread.joinable()) s.thread.join();
    // Keep the picture buffers for the next play: handing megabytes back to the system mid-frame
    // costs milliseconds.
    buffers_ = std::move(s.spare);
    for (Session::Frame& frame : s.frames) buffers_.push_back(std::move(frame.rgba));
    session_.reset();
}

double VideoPlayer::stream_position() const { return session_ ? session_->position : final_position_; }

void VideoPlayer::poll() {
    if (!session_) return;
    Session& s = *session_;
#if !MERVAK_THREADS
    // A few milliseconds of decoding a frame keep the queue full without making the frame late.
    const std::int64_t until = now_ns() + 6'000'000;
    while (!s.decoding_done() && now_ns() < until && s.decode_step()) {
    }
#endif
    s.position = std::max(s.position, s.clock());
    bool decoded = false;
    double end = 0.0;
    {
        std::lock_guard lock(s.mutex);
        // The latest frame that is due; earlier due ones were too late to show.
        while (!s.frames.empty() && s.frames.front().start <= s.position) {
            Session::Frame frame = std::move(s.frames.front());
            s.frames.pop_front();
            if (!s.frames.empty() && s.frames.front().start <= s.position) {
                ++frames_skipped_;
                s.spare.push_back(std::move(frame.rgba));
                continue;
            }
            std::swap(picture_->rgba, frame.rgba);
            s.spare.push_back(std::move(frame.rgba));
            ++picture_->serial;
            ++frames_shown_;
        }
        decoded = s.pictures_decoded && s.frames.empty() && s.sound_decoded;
        end = std::max(s.pictures_end, s.sound_end);
    }
    s.wake.notify_one();
    // The clock leaves the sound once it has all been heard (or can no longer be), and the clip is
    // over when both its last picture and its sound track have had their time.
    if (decoded && s.steady && s.position >= end) {
        final_position_ = s.position;
        end_session();
        finished.emit();
    }
}

}  // namespace mervak
