/*
 * Decodes an Ogg file holding Theora pictures and, if there is one, a Vorbis sound track. Opening
 * finds the streams, feeds their header packets to the decoders and reads the length from the end
 * of the file; pictures and sound can be fetched after that. Both fetchers share one file
 * position: whichever runs out of packets reads the next page, and a page of the other stream is
 * queued there until its own fetcher asks. So either can run ahead of the other, at the cost of
 * packets piling up in the one left behind. Pictures leave as RGBA, sound as interleaved floats.
 */
#include "engine/media/clip_decoder.h"

#include "engine/core/file_open.h"
#include "engine/core/file_read.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace mervak {

// Holds all library state of one opened file. The flags and null pointers record how far opening
// got, so the destructor can release a half-opened file as well as a complete one.
struct ClipDecoder::State {
    std::FILE* file = nullptr;
    bool file_ended = false;
    ogg_sync_state sync{};

    bool theora = false;
    ogg_stream_state theora_stream{};
    th_info theora_info{};
    th_comment theora_comment{};
    // Allocated by th_decode_headerin while it reads the headers, needed once by th_decode_alloc,
    // and freed in the destructor.
    th_setup_info* theora_setup = nullptr;
    th_dec_ctx* theora_decoder = nullptr;
    bool pictures_ended = false;

    bool vorbis = false;
    ogg_stream_state vorbis_stream{};
    vorbis_info vorbis_header{};
    vorbis_comment vorbis_comments{};
    bool vorbis_started = false;  // dsp state and block initialised
    vorbis_dsp_state vorbis_dsp{};
    vorbis_block vorbis_block_{};
    bool sound_ended = false;

    State() {
        ogg_sync_init(&sync);
        th_info_init(&theora_info);
        th_comment_init(&theora_comment);
        vorbis_info_init(&vorbis_header);
        vorbis_comment_init(&vorbis_comments);
    }
    // Users go before what they use: the Vorbis block before the dsp state it was made from, and
    // that before the header it points to.
    ~State() {
        if (theora_decoder) th_decode_free(theora_decoder);
        if (theora_setup) th_setup_free(theora_setup);
        if (theora) ogg_stream_clear(&theora_stream);
        th_comment_clear(&theora_comment);
        th_info_clear(&theora_info);
        if (vorbis_started) {
            vorbis_block_clear(&vorbis_block_);
            vorbis_dsp_clear(&vorbis_dsp);
        }
        if (vorbis) ogg_stream_clear(&vorbis_stream);
        vorbis_comment_clear(&vorbis_comments);
        vorbis_info_clear(&vorbis_header);
        ogg_sync_clear(&sync);
        if (file) std::fclose(file);
    }

    // The next page of the file, whichever stream it belongs to; false at the end of the file.
    bool next_page(ogg_page& page) {
        // Anything but 1 means no whole page is ready: 0 asks for more data, -1 reports skipped
        // bytes. Both lead to another read, so junk between pages is passed over.
        while (ogg_sync_pageout(&sync, &page) != 1) {
            if (file_ended) return false;
            char* buffer = ogg_sync_buffer(&sync, 8192);
            const std::size_t got = std::fread(buffer, 1, 8192, file);
            ogg_sync_wrote(&sync, static_cast<long>(got));
            // A read error also gives zero bytes and so counts as the end of the file. The loop
            // still tries the buffer once more before giving up.
            if (got == 0) file_ended = true;
        }
        return true;
    }
    void route(ogg_page& page) {
        // pagein refuses a page of another serial number, so offering it to both is enough.
        if (theora) ogg_stream_pagein(&theora_stream, &page);
        if (vorbis) ogg_stream_pagein(&vorbis_stream, &page);
    }
};

ClipDecoder::ClipDecoder() : state_(std::make_unique<State>()) {}
ClipDecoder::~ClipDecoder() = default;

// Moves the file on by one page. True does not promise a packet for the caller's stream, since the
// page may belong to the other or to neither, so callers loop.
bool ClipDecoder::read_page() {
    ogg_page page;
    if (!state_->next_page(page)) return false;
    // The page points into the sync buffer, which the next read may overwrite; routing it at once
    // copies its data into the stream.
    state_->route(page);
    return true;
}

namespace {

// The last granule position of each of the two streams, from the file's last pages.
void read_tail_granules(std::FILE* file, int theora_serial, int vorbis_serial, ogg_int64_t& theora_granule,
                        ogg_int64_t& vorbis_granule) {
    // The main reader continues from this same file handle, and its sync buffer already holds the
    // bytes before this position. Without the seek back at the end, decoding would go on from the
    // wrong place.
    const long resume = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    // Widen the window until a page of the picture stream turns up (a page is at most 64 KiB).
    for (long window = 65536; theora_granule < 0; window *= 4) {
        // For a file of 100000 bytes the first window starts at 34464. If that holds no picture
        // granule, the next window of 262144 bytes starts at 0 and is the last one tried.
        const long from = std::max(0L, size - window);
        std::fseek(file, from, SEEK_SET);
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        const long length = size - from;
        char* buffer = ogg_sync_buffer(&sync, length);
        const std::size_t got = std::fread(buffer, 1, static_cast<std::size_t>(length), file);
        ogg_sync_wrote(&sync, static_cast<long>(got));
        ogg_page page;
        for (;;) {
            // A window usually starts in the middle of a page. A negative step counts the bytes
            // skipped to find the next page start, and 0 means that no complete page is left.
            const long step = ogg_sync_pageseek(&sync, &page);
            if (step == 0) break;
            if (step < 0) continue;
            const ogg_int64_t granule = ogg_page_granulepos(&page);
            // A granule position of -1 marks a page on which no packet ends, so it tells no time.
            if (granule < 0) continue;
            // Later pages overwrite earlier ones, which leaves the last position of each stream.
            if (ogg_page_serialno(&page) == theora_serial) theora_granule = granule;
            if (ogg_page_serialno(&page) == vorbis_serial) vorbis_granule = granule;
        }
        ogg_sync_clear(&sync);
        if (from == 0) break;
    }
    std::fseek(file, resume, SEEK_SET);
}

}  // namespace

bool ClipDecoder::open(const std::string& path, std::string& error) {
    // A fresh state closes any file opened before and drops its queued packets and end flags.
    state_ = std::make_unique<State>();
    info_ = {};
    State& s = *state_;
    std::string fault;
    s.file = open_regular_file(path, fault);
    if (!s.file) {
        error = path + ": cannot open video (" + fault + ")";
        return false;
    }

    // The first pages start the streams: pick the first Theora and the first Vorbis one.
    ogg_page page;
    bool any_page = false;
    int theora_headers = 0;
    int vorbis_headers = 0;
    while (s.next_page(page)) {
        any_page = true;
        // Ogg puts the starting pages of all streams first, so the first other page ends the
        // search. It may already carry header packets and has to be routed, not dropped.
        if (!ogg_page_bos(&page)) {
            s.route(page);
            break;
        }
        // A trial stream with the page's serial number, needed to get at the packet inside before
        // it is known which codec, if any, accepts it.
        ogg_stream_state probe;
        ogg_stream_init(&probe, ogg_page_serialno(&page));
        ogg_stream_pagein(&probe, &page);
        ogg_packet packet;
        const bool has_packet = ogg_stream_packetpeek(&probe, &packet) == 1;
        if (has_packet && !s.theora &&
            th_decode_headerin(&s.theora_info, &s.theora_comment, &s.theora_setup, &packet) > 0) {
            // The copy takes over the buffers the probe allocated, so the probe is not cleared in
            // this branch or the Vorbis one; clearing it would free memory the kept stream still
            // uses.
            std::memcpy(&s.theora_stream, &probe, sizeof probe);
            ogg_stream_packetout(&s.theora_stream, &packet);
            s.theora = true;
            theora_headers = 1;
        } else if (has_packet && !s.vorbis &&
                   vorbis_synthesis_headerin(&s.vorbis_header, &s.vorbis_comments, &packet) == 0) {
            std::memcpy(&s.vorbis_stream, &probe, sizeof probe);
            ogg_stream_packetout(&s.vorbis_stream, &packet);
            s.vorbis = true;
            vorbis_headers = 1;
        } else {
            ogg_stream_clear(&probe);
        }
    }
    if (!any_page) {
        error = path + ": not an Ogg file";
        return false;
    }
    if (!s.theora) {
        error = path + ": no Theora picture stream";
        return false;
    }

    // The remaining header packets: comments and setup of each stream.
    while (theora_headers < 3 || (s.vorbis && vorbis_headers < 3)) {
        ogg_packet packet;
        int got;
        while (theora_headers < 3 && (got = ogg_stream_packetpeek(&s.theora_stream, &packet)) != 0) {
            if (got < 0 || th_decode_headerin(&s.theora_info, &s.theora_comment, &s.theora_setup, &packet) <= 0) {
                error = path + ": damaged Theora headers";
                return false;
            }
            ogg_stream_packetout(&s.theora_stream, &packet);
            ++theora_headers;
        }
        while (s.vorbis && vorbis_headers < 3 && (got = ogg_stream_packetout(&s.vorbis_stream, &packet)) != 0) {
            if (got < 0 || vorbis_synthesis_headerin(&s.vorbis_header, &s.vorbis_comments, &packet) != 0) {
                error = path + ": damaged Vorbis headers";
                return false;
            }
            ++vorbis_headers;
        }
        // Checked before another page is read, so that a file ending right after its headers still
        // opens.
        if (theora_headers == 3 && (!s.vorbis || vorbis_headers == 3)) break;
        if (!read_page()) {
            error = path + ": the file ends inside its headers";
            return false;
        }
    }

    const th_info& ti = s.theora_info;
    // The frame rate is divided by later, and yuv_to_rgba does no bounds checks, so the visible
    // rectangle has to lie inside the coded frame.
    if (ti.pic_width == 0 || ti.pic_height == 0 || ti.fps_numerator == 0 || ti.fps_denominator == 0 ||
        ti.pic_x + ti.pic_width > ti.frame_width || ti.pic_y + ti.pic_height > ti.frame_height) {
        error = path + ": unusable picture size or frame rate";
        return false;
    }
    s.theora_decoder = th_decode_alloc(&s.theora_info, s.theora_setup);
    if (!s.theora_decoder) {
        error = path + ": damaged Theora setup";
        return false;
    }
    if (s.vorbis) {
        if (s.vorbis_header.channels < 1 || s.vorbis_header.rate < 1 ||
            vorbis_synthesis_init(&s.vorbis_dsp, &s.vorbis_header) != 0) {
            error = path + ": damaged Vorbis headers";
            return false;
        }
        vorbis_block_init(&s.vorbis_dsp, &s.vorbis_block_);
        s.vorbis_started = true;
    }

    // The visible size, which can be smaller than the coded frame. Callers size their RGBA buffer
    // by it: width × height × 4 bytes.
    info_.width = static_cast<int>(ti.pic_width);
    info_.height = static_cast<int>(ti.pic_height);
    info_.frame_rate = double(ti.fps_numerator) / double(ti.fps_denominator);
    info_.has_audio = s.vorbis;
    info_.audio_rate = s.vorbis ? static_cast<int>(s.vorbis_header.rate) : 0;
    info_.audio_channels = s.vorbis ? s.vorbis_header.channels : 0;

    ogg_int64_t theora_granule = -1;
    ogg_int64_t vorbis_granule = -1;
    read_tail_granules(s.file, static_cast<int>(s.theora_stream.serialno),
                       s.vorbis ? static_cast<int>(s.vorbis_stream.serialno) : -1, theora_granule,
                       vorbis_granule);
    if (theora_granule >= 0) info_.length = th_granule_time(s.theora_decoder, theora_granule);
    // A Vorbis granule position counts sample frames: 480000 at 48000 Hz is 10 seconds. The longer
    // of the two streams sets the length.
    if (vorbis_granule >= 0) info_.length = std::max(info_.length, double(vorbis_granule) / info_.audio_rate);
    error.clear();
    return true;
}

// Decodes up to the next frame. New fills `rgba`; Repeat leaves it as it was and sets just the
// times; End sets neither.
ClipDecoder::Picture ClipDecoder::next_picture(std::uint8_t* rgba, double& start, double& end) {
    State& s = *state_;
    if (!s.theora_decoder || s.pictures_ended) return Picture::End;
    for (;;) {
        ogg_packet packet;
        const int got = ogg_stream_packetout(&s.theora_stream, &packet);
        if (got == 0) {
            if (!read_page()) {
                s.pictures_ended = true;
                return Picture::End;
            }
            continue;
        }
        if (got < 0) continue;  // a gap in the stream: go on with the next whole packet
        // Packets that are not the last to end on their page usually carry -1, and the decoder
        // counts frames by itself. Each real position corrects that count, so times fall back into
        // line after lost packets.
        if (packet.granulepos >= 0)
            th_decode_ctl(s.theora_decoder, TH_DECCTL_SET_GRANPOS, &packet.granulepos, sizeof packet.granulepos);
        ogg_int64_t granule = -1;
        const int result = th_decode_packetin(s.theora_decoder, &packet, &granule);
        if (result != 0 && result != TH_DUPFRAME) continue;  // a damaged packet shows nothing new
        const double frame_time = 1.0 / info_.frame_rate;
        // Frame numbers start at 0: frame 50 at 25 frames per second runs from 2.00 to 2.04
        // seconds.
        start = double(th_granule_frame(s.theora_decoder, granule)) * frame_time;
        end = start + frame_time;
        if (result == TH_DUPFRAME) return Picture::Repeat;
        th_ycbcr_buffer buffer;
        // The planes belong to the decoder and change with the next packet, so they are converted
        // before returning.
        th_decode_ycbcr_out(s.theora_decoder, buffer);
        const th_pixel_fmt format = s.theora_info.pixel_fmt;
        const YuvPlanes planes{buffer[0].data,
                               buffer[1].data,
                               buffer[2].data,
                               buffer[0].stride,
                               buffer[1].stride,
                               buffer[2].stride,
                               format == TH_PF_444 ? 0 : 1,
                               format == TH_PF_420 ? 1 : 0};
        yuv_to_rgba(planes, static_cast<int>(s.theora_info.pic_x), static_cast<int>(s.theora_info.pic_y), info_.width,
                    info_.height, rgba);
        return Picture::New;
    }
}

// Appends one decoded batch to `out`, keeping what is there, and returns its length in frames, not
// floats: 1024 stereo frames add 2048 values. 0 means the sound has ended or there is none.
int ClipDecoder::next_audio(std::vector<float>& out) {
    State& s = *state_;
    if (!s.vorbis_started || s.sound_ended) return 0;
    for (;;) {
        float** pcm = nullptr;
        const int frames = vorbis_synthesis_pcmout(&s.vorbis_dsp, &pcm);
        if (frames > 0) {
            const int channels = info_.audio_channels;
            const std::size_t base = out.size();
            out.resize(base + static_cast<std::size_t>(frames) * channels);
            float* dst = out.data() + base;
            for (int i = 0; i < frames; ++i) {
                for (int c = 0; c < channels; ++c) *dst++ = pcm[c][i];
            }
            // Marks the samples as used; without this the next call would deliver the same ones
            // again.
            vorbis_synthesis_read(&s.vorbis_dsp, frames);
            return frames;
        }
        ogg_packet packet;
        const int got = ogg_stream_packetout(&s.vorbis_stream, &packet);
        if (got == 0) {
            if (!read_page()) {
                s.sound_ended = true;
                return 0;
            }
            continue;
        }
        if (got < 0) continue;
        // The first sound packet yields no samples, because Vorbis overlaps neighbouring blocks,
        // so the loop goes on until some come out. A packet that fails to decode is skipped.
        if (vorbis_synthesis(&s.vorbis_block_, &packet) == 0) vorbis_synthesis_blockin(&s.vorbis_dsp, &s.vorbis_block_);
    }
}

void yuv_to_rgba(const YuvPlanes& p, int x0, int y0, int width, int height, std::uint8_t* rgba) {
    // Video range BT.601 in 16.16 fixed point: 255/219 for luma, the usual matrix for chroma.
    constexpr int kY = 76309, kRv = 104597, kGu = 25675, kGv = 53279, kBu = 132201;
    auto clamp8 = [](int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    for (int y = 0; y < height; ++y) {
        const int row = y0 + y;
        const std::uint8_t* ys = p.y + static_cast<std::ptrdiff_t>(row) * p.y_stride;
        // The shift applies to the row within the coded frame, offset included. With y0 = 3 and y
        // = 1, row 4 uses chroma row 2; shifting the two separately would give 1.
        const std::uint8_t* cbs = p.cb + static_cast<std::ptrdiff_t>(row >> p.y_shift) * p.cb_stride;
        const std::uint8_t* crs = p.cr + static_cast<std::ptrdiff_t>(row >> p.y_shift) * p.cr_stride;
        std::uint8_t* dst = rgba + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const int col = x0 + x;
            // 32768 is half of 65536 and makes the later shift round to nearest. Luma 16 comes out
            // as 0 and 235 as 255; a luma of 255 gives 278, which is why the results are clamped.
            const int luma = (ys[col] - 16) * kY + 32768;
            const int u = cbs[col >> p.x_shift] - 128;
            const int v = crs[col >> p.x_shift] - 128;
            dst[0] = clamp8((luma + kRv * v) >> 16);
            dst[1] = clamp8((luma - kGu * u - kGv * v) >> 16);
            dst[2] = clamp8((luma + kBu * u) >> 16);
            dst[3] = 255;
            dst += 4;
        }
    }
}

}  // namespace mervak
