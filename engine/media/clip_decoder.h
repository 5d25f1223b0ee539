#pragma once
// Reads an Ogg file holding a Theora picture stream and, optionally, a Vorbis sound stream, and decodes
// them one picture or one block of sound at a time. Single-threaded: the video player runs one on its
// decoding thread. Pages of the stream not being asked for wait, still compressed, in libogg's stream
// buffers, so asking for sound never drops pictures and the other way round.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mervak {

struct ClipInfo {
    int width = 0;   // the visible picture, in pixels
    int height = 0;
    double frame_rate = 0.0;
    bool has_audio = false;
    int audio_rate = 0;
    int audio_channels = 0;
    // From the last page of each stream: the end of the last picture or sound, whichever is later.
    double length = 0.0;
};

class ClipDecoder {
public:
    ClipDecoder();
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    // Reads the headers and the clip's length. On failure returns false with one line in `error`
    // naming the file and what is wrong.
    bool open(const std::string& path, std::string& error);
    const ClipInfo& info() const { return info_; }

    enum class Picture { New, Repeat, End };
    // Decodes the next frame. New: `rgba` (width * height * 4 bytes) holds it. Repeat: the encoder
    // left the previous picture standing (nothing written). Either way [start, end) is when the frame
    // shows, in seconds from the clip's start. End: no frames remain (or the stream broke off).
    Picture next_picture(std::uint8_t* rgba, double& start, double& end);

    // Decodes sound until some comes out: interleaved float samples at the clip's own rate and channel
    // count, appended to `out`. Returns the sample frames appended, 0 at the end of the sound.
    int next_audio(std::vector<float>& out);

private:
    struct State;
    // Reads one more page into its stream; false at the end of the file.
    bool read_page();
    std::unique_ptr<State> state_;
    ClipInfo info_;
};

// Converts one Y'CbCr picture (video range, BT.601) to RGBA. `x_shift`/`y_shift` are the chroma
// subsampling (1, 1 for 4:2:0); (x0, y0) is the visible picture's corner in the coded frame.
struct YuvPlanes {
    const std::uint8_t* y;
    const std::uint8_t* cb;
    const std::uint8_t* cr;
    int y_stride, cb_stride, cr_stride;
    int x_shift, y_shift;
};
void yuv_to_rgba(const YuvPlanes& planes, int x0, int y0, int width, int height, std::uint8_t* rgba);

}  // namespace mervak
