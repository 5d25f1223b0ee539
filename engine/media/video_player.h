#pragma once
// Plays an Ogg Theora clip with its Vorbis sound once, from the beginning, and ends by itself (no
// looping). A thread decodes ahead into a few pictures and a second of sound; the sound goes to the
// mixer, and the picture follows the sound's clock (the samples actually played), so the two stay in
// step. A clip without sound, or one playing while another holds the sound stream, runs on a
// steady clock instead; so does the tail of a clip whose pictures outlast its sound.
//
// Poll-based: poll() (or MediaHub::poll(), once per frame) puts the picture due now into picture(),
// bumping its serial, and delivers `finished` on the main thread. The main thread never decodes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/image.h"
#include "engine/core/signal.h"

namespace mervak {

class VideoPlayer {
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    // Checks the file and reads its headers (stopping any clip playing). On failure returns false with
    // one line in `error` naming the file and what is wrong.
    bool open(const std::string& path, std::string& error);
    bool is_open() const { return !path_.empty(); }
    int width() const { return width_; }
    int height() const { return height_; }
    double frame_rate() const { return frame_rate_; }
    bool has_audio() const { return has_audio_; }
    // Seconds, read from the clip's last pages.
    double length() const { return length_; }

    // Starts from the beginning (restarting a clip that plays).
    void play();
    // Stops without an end notice; the position goes back to 0, the last picture stays.
    void stop();
    bool is_playing() const { return session_ != nullptr; }
    // Seconds into the clip; never goes back while playing, and keeps the final value after the end.
    double stream_position() const;

    // The current picture (RGBA, width x height); black until the first frame. The pointer stays the
    // same for the player's life; its pixels and serial change when a new frame shows.
    const std::shared_ptr<Image>& picture() const { return picture_; }

    // Shows the frame due now and notices the end. Main thread, once per frame.
    void poll();

    // The clip played to its end by itself.
    Signal<> finished;

    // Frames shown and frames skipped because a later one was already due, since play().
    int frames_shown() const { return frames_shown_; }
    int frames_skipped() const { return frames_skipped_; }

    struct Session;

private:
    void end_session();

    std::string path_;
    int width_ = 0;
    int height_ = 0;
    double frame_rate_ = 0.0;
    bool has_audio_ = false;
    double length_ = 0.0;
    std::shared_ptr<Image> picture_;
    std::unique_ptr<Session> session_;
    std::vector<std::vector<std::uint8_t>> buffers_;  // picture buffers kept between plays
    double final_position_ = 0.0;
    int frames_shown_ = 0;
    int frames_skipped_ = 0;
};

}  // namespace mervak
