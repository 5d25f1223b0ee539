/*
 * Turns the per-cell cloth outlines into the flat arrays of VestGuardCache and moves them to and
 * from a compressed file. A cache is built by one reset and then an append_cell for each grid
 * cell, which bins the outline as it is added. Encoding rounds the points and bins them afresh,
 * keeping for each segment just the first and last bin; decoding expands those runs back into
 * lists. Decoding checks the entire header and body before it builds a cache, so the filling pass
 * runs without tests. Loading and saving wrap these two in file access and report failure through
 * the error string.
 */
#include "game/vest_guard_cache.h"

#include "engine/core/bit_cast.h"
#include "engine/core/file_open.h"
#include "engine/core/file_read.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace mervak {

namespace {

constexpr char MAGIC[4] = {'M', 'V', 'G', 'C'};
constexpr std::size_t HEADER_SIZE = 32;
// No real cache comes near these; they stop a damaged header from asking for absurd memory.
constexpr std::uint32_t MAX_RESOLUTION = 1000;
// 256 MiB. At 18 bytes a segment that is at most about 14.9 million segments, and with all 26 bins
// each about 388 million entries, so the 32-bit offsets made while decoding cannot overflow.
constexpr std::uint32_t MAX_BODY = 256u << 20;
// Bins name a cell's segments by a 16-bit index.
constexpr std::uint32_t MAX_CELL_SEGMENTS = 65535;

// Low byte first whatever the host's byte order: 0x0120 goes out as 20 01 00 00. get_u32 must
// mirror it.
void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put_f32(std::vector<std::uint8_t>& out, float f) { put_u32(out, bit_cast<std::uint32_t>(f)); }

// Each byte is widened to unsigned before its shift; a plain uint8_t would promote to int, and a
// top byte of 0x80 or more would land in the sign bit.
std::uint32_t get_u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t crc_of(const std::vector<std::uint8_t>& bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, bytes.data(), static_cast<uInt>(bytes.size()));
    return static_cast<std::uint32_t>(crc);
}

// Bin k covers 0.3 + 0.1k <= y < 0.4 + 0.1k; the first bin also takes every lower height and the last
// every higher one. The slack keeps a segment that ends exactly on a bin boundary in both bins.
void bin_ranges(int k, double& lo, double& hi) {
    constexpr double slack = 1e-9;
    lo = k == 0 ? -std::numeric_limits<double>::infinity() : GUARD_BIN_BOTTOM + GUARD_BIN_HEIGHT * k - slack;
    hi = k == GUARD_BIN_COUNT - 1 ? std::numeric_limits<double>::infinity()
                                  : GUARD_BIN_BOTTOM + GUARD_BIN_HEIGHT * (k + 1) + slack;
}

// Segment indices per bin, in outline order.
std::vector<std::vector<std::uint32_t>> bin_indices(std::span<const glm::dvec2> section) {
    // With segments in the outer loop each bin's list comes out in ascending outline order, which
    // matters because the deflection code lets the first segment win a tie. A segment from y 0.52
    // to 0.58 widens to 0.445..0.655 and so enters bins 1, 2 and 3. An unpaired last point is
    // ignored.
    std::vector<std::vector<std::uint32_t>> bins(GUARD_BIN_COUNT);
    for (std::size_t s = 0; s + 1 < section.size(); s += 2) {
        const double lo = std::min(section[s].y, section[s + 1].y) - GUARD_REACH;
        const double hi = std::max(section[s].y, section[s + 1].y) + GUARD_REACH;
        for (int k = 0; k < GUARD_BIN_COUNT; ++k) {
            double blo, bhi;
            bin_ranges(k, blo, bhi);
            // The infinite outer ends leave no gap, so a segment with finite heights lands in at
            // least one bin; the encoder needs that to have a first and last bin to store.
            if (hi >= blo && lo < bhi) bins[static_cast<std::size_t>(k)].push_back(static_cast<std::uint32_t>(s / 2));
        }
    }
    return bins;
}

}  // namespace

int guard_bin(double y) {
    // The clamp works on the double, before the cast, so a huge height cannot overflow the int.
    // Height 0.57 gives floor(2.7) = 2, and height 5 gives 47, clamped to 25.
    const double b = std::floor((y - GUARD_BIN_BOTTOM) * 10.0);
    return static_cast<int>(std::clamp(b, 0.0, static_cast<double>(GUARD_BIN_COUNT - 1)));
}

void bin_guard_section(std::span<const glm::dvec2> section, std::vector<std::uint32_t>& offsets,
                       std::vector<std::uint16_t>& segments) {
    // The leading 0 plus one end per bin makes bin k the range offsets[k] to offsets[k + 1]. Bins
    // of 2, 0 and 3 segments start the offsets 0, 2, 2, 5; an empty bin just repeats its start.
    offsets.assign(1, 0);
    segments.clear();
    for (const auto& bin : bin_indices(section)) {
        for (std::uint32_t s : bin) segments.push_back(static_cast<std::uint16_t>(s));
        offsets.push_back(static_cast<std::uint32_t>(segments.size()));
    }
}

void VestGuardCache::reset(int grid_resolution, int grid_width) {
    resolution = grid_resolution;
    width = grid_width;
    points.clear();
    // The single 0 is the start of the first cell: it makes cell_count() zero and lets section()
    // subtract neighbouring offsets. cell_bins needs no such seed, since each cell brings its own
    // 27 offsets.
    cell_points.assign(1, 0);
    cell_bins.clear();
    bin_segments.clear();
}

void VestGuardCache::append_cell(std::span<const glm::dvec2> section) {
    // Clearing the lowest bit drops an unpaired last point: 7 points become 6.
    const std::size_t pairs = section.size() & ~std::size_t{1};
    points.insert(points.end(), section.begin(), section.begin() + static_cast<std::ptrdiff_t>(pairs));
    cell_points.push_back(static_cast<std::uint32_t>(points.size()));
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint16_t> segments;
    bin_guard_section(section.first(pairs), offsets, segments);
    // bin_guard_section counts from 0 for each cell, so its offsets are shifted by what is already
    // stored. The base has to be read before the insert below: with 40 entries present, 0, 2, 2
    // become 40, 42, 42.
    const auto base = static_cast<std::uint32_t>(bin_segments.size());
    for (std::uint32_t offset : offsets) cell_bins.push_back(base + offset);
    bin_segments.insert(bin_segments.end(), segments.begin(), segments.end());
}

std::vector<std::uint8_t> encode_vest_guard_cache(const VestGuardCache& cache) {
    std::vector<std::uint8_t> body;
    for (std::size_t c = 0; c < cache.cell_count(); ++c) {
        const std::span<const glm::dvec2> exact = cache.section(c);
        // A grid of 1/4096 unit (a fifteenth of a pixel) keeps the floats short, so they pack well.
        std::vector<glm::dvec2> stored;
        stored.reserve(exact.size() & ~std::size_t{1});
        // Rounding happens before binning and before the cast to float. A multiple of 1/4096 below
        // 4096 in size fits a float exactly, so the values binned here are the ones read back: 0.3
        // becomes 1229/4096 = 0.300048828125.
        for (std::size_t i = 0; i + 1 < exact.size(); i += 2)
            for (int e = 0; e < 2; ++e)
                stored.emplace_back(std::round(exact[i + e].x * 4096.0) / 4096.0, std::round(exact[i + e].y * 4096.0) / 4096.0);
        put_u32(body, static_cast<std::uint32_t>(stored.size() / 2));
        for (const auto& p : stored) {
            put_f32(body, static_cast<float>(p.x));
            put_f32(body, static_cast<float>(p.y));
        }
        // Each segment reaches a run of neighbouring bins: store its first and last.
        std::vector<std::uint8_t> first(stored.size() / 2, 0xff), last(stored.size() / 2, 0);
        const auto bins = bin_indices(stored);
        for (std::size_t k = 0; k < bins.size(); ++k)
            for (std::uint32_t s : bins[k]) {
                // The 0xff start loses to any bin number, and since k only rises, the last write
                // to last[s] is the highest bin. A segment in bins 1, 2 and 3 is stored as 1, 3.
                first[s] = std::min(first[s], static_cast<std::uint8_t>(k));
                last[s] = static_cast<std::uint8_t>(k);
            }
        for (std::size_t s = 0; s < first.size(); ++s) {
            body.push_back(first[s]);
            body.push_back(last[s]);
        }
    }
    // compressBound gives the worst-case size, so the buffer is large enough. compress2 takes
    // packed_size as the capacity and overwrites it with the length used, hence the resize.
    uLongf packed_size = compressBound(static_cast<uLong>(body.size()));
    std::vector<std::uint8_t> packed(packed_size);
    compress2(packed.data(), &packed_size, body.data(), static_cast<uLong>(body.size()), Z_BEST_COMPRESSION);
    packed.resize(packed_size);

    // The field order fixes the byte offsets 4, 8, 12 and so on up to 28 that
    // decode_vest_guard_cache reads.
    std::vector<std::uint8_t> out(MAGIC, MAGIC + 4);
    put_u32(out, GUARD_FORMAT_VERSION);
    put_u32(out, static_cast<std::uint32_t>(cache.resolution));
    put_u32(out, static_cast<std::uint32_t>(cache.width));
    put_u32(out, static_cast<std::uint32_t>(cache.cell_count()));
    put_u32(out, static_cast<std::uint32_t>(body.size()));
    put_u32(out, static_cast<std::uint32_t>(packed.size()));
    put_u32(out, crc_of(body));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

std::optional<VestGuardCache> decode_vest_guard_cache(const std::vector<std::uint8_t>& bytes,
                                                      const std::string& source, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = source + ": " + what;
        return std::nullopt;
    };
    // Has to come first: the header reads below index up to byte 31.
    if (bytes.size() < HEADER_SIZE) return fail("too short for a vest guard cache header");
    if (std::memcmp(bytes.data(), MAGIC, 4) != 0) return fail("not a vest guard cache (wrong magic)");
    const std::uint32_t version = get_u32(&bytes[4]);
    if (version != GUARD_FORMAT_VERSION)
        return fail("format version " + std::to_string(version) + ", expected " +
                    std::to_string(GUARD_FORMAT_VERSION));
    const std::uint32_t r = get_u32(&bytes[8]);
    const std::uint32_t width = get_u32(&bytes[12]);
    const std::uint32_t cells = get_u32(&bytes[16]);
    const std::uint32_t body_size = get_u32(&bytes[20]);
    const std::uint32_t packed_size = get_u32(&bytes[24]);
    const std::uint32_t crc = get_u32(&bytes[28]);
    // r is capped before 2 * r + 1 is computed, so that sum cannot wrap. The limits also keep the
    // cell count small: at most 1001 * 2001 = 2003001, well inside 32 bits.
    if (r < 1 || r > MAX_RESOLUTION || width < 2 * r + 1 || width > 2 * MAX_RESOLUTION + 1)
        return fail("resolution " + std::to_string(r) + " and width " + std::to_string(width) + " do not fit");
    if (cells != (r + 1) * width)
        return fail("holds " + std::to_string(cells) + " cells, the pose grid needs " + std::to_string((r + 1) * width));
    // An exact match, so both a cut file and one with extra bytes are refused before uncompress
    // reads packed_size bytes.
    if (bytes.size() != HEADER_SIZE + packed_size)
        return fail("size " + std::to_string(bytes.size()) + " bytes does not match its header (" +
                    std::to_string(HEADER_SIZE + std::size_t{packed_size}) + ")");
    if (body_size > MAX_BODY) return fail("body size " + std::to_string(body_size) + " is out of range");

    std::vector<std::uint8_t> body(body_size);
    // Goes in as the room available and comes back as the bytes produced. A body that unpacks
    // shorter than the header says still returns Z_OK, so the length is compared as well.
    uLongf unpacked = body_size;
    if (uncompress(body.data(), &unpacked, bytes.data() + HEADER_SIZE, packed_size) != Z_OK || unpacked != body_size)
        return fail("compressed body is damaged");
    if (crc_of(body) != crc) return fail("checksum mismatch, the file is damaged");

    // One pass to check every cell and count what the flat arrays will hold, a second to fill them.
    std::size_t total_points = 0, total_binned = 0;
    const std::string short_body = "body ends inside a cell";
    for (std::size_t c = 0, at = 0; c < cells; ++c) {
        if (body.size() - at < 4) return fail(short_body);
        const std::uint32_t count = get_u32(&body[at]);
        at += 4;
        // A segment takes 18 bytes, four floats and two bin numbers. Dividing the remainder avoids
        // overflow from a huge count: with 40 bytes left, at most 2 segments pass.
        if (count > (body.size() - at) / 18) return fail(short_body);
        if (count > MAX_CELL_SEGMENTS)
            return fail("cell " + std::to_string(c) + " holds " + std::to_string(count) + " segments, more than " +
                        std::to_string(MAX_CELL_SEGMENTS));
        for (std::uint32_t i = 0; i < count * 4; ++i, at += 4)
            if (!std::isfinite(bit_cast<float>(get_u32(&body[at]))))
                return fail("cell " + std::to_string(c) + " has a non-finite point");
        for (std::uint32_t s = 0; s < count; ++s, at += 2) {
            const std::uint8_t first = body[at], last = body[at + 1];
            // The filling pass uses these numbers directly as indices into its 26-entry arrays, so
            // they must be ordered and in range here.
            if (first > last || last >= GUARD_BIN_COUNT)
                return fail("cell " + std::to_string(c) + " gives a segment bins out of range");
            total_binned += std::size_t{last} - first + 1u;
        }
        total_points += std::size_t{count} * 2;
        if (c + 1 == cells && at != body.size())
            return fail("body has " + std::to_string(body.size() - at) + " bytes past the last cell");
    }

    VestGuardCache cache;
    cache.resolution = static_cast<int>(r);
    cache.width = static_cast<int>(width);
    cache.points.resize(total_points);
    cache.cell_points.resize(std::size_t{cells} + 1);
    cache.cell_bins.resize(std::size_t{cells} * (GUARD_BIN_COUNT + 1));
    cache.bin_segments.resize(total_binned);
    std::size_t at = 0, point = 0, binned = 0;
    cache.cell_points[0] = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        const std::uint32_t count = get_u32(&body[at]);
        at += 4;
        for (std::uint32_t i = 0; i < count * 2; ++i, at += 8)
            cache.points[point++] = {bit_cast<float>(get_u32(&body[at])), bit_cast<float>(get_u32(&body[at + 4]))};
        cache.cell_points[c + 1] = static_cast<std::uint32_t>(point);
        // Bin k lists, in outline order, the segments whose run of bins includes k.
        std::uint32_t* offsets = &cache.cell_bins[c * (GUARD_BIN_COUNT + 1)];
        // A counting sort: count per bin, sum into offsets, then place. With 10 entries already
        // binned and two segments reaching bins 0-1 and 1-2, the counts 1, 2, 1 give offsets 10,
        // 11, 13, 14.
        std::uint32_t per_bin[GUARD_BIN_COUNT] = {};
        const std::uint8_t* ranges = &body[at];
        for (std::uint32_t s = 0; s < count; ++s)
            for (int k = ranges[2 * s]; k <= ranges[2 * s + 1]; ++k) ++per_bin[k];
        offsets[0] = static_cast<std::uint32_t>(binned);
        for (int k = 0; k < GUARD_BIN_COUNT; ++k) offsets[k + 1] = offsets[k] + per_bin[k];
        std::uint32_t fill[GUARD_BIN_COUNT];
        // Write cursors that advance as bins fill; the offsets themselves must stay as the starts.
        std::copy(offsets, offsets + GUARD_BIN_COUNT, fill);
        for (std::uint32_t s = 0; s < count; ++s)
            for (int k = ranges[2 * s]; k <= ranges[2 * s + 1]; ++k)
                cache.bin_segments[fill[k]++] = static_cast<std::uint16_t>(s);
        binned = offsets[GUARD_BIN_COUNT];
        at += std::size_t{count} * 2;
    }
    return cache;
}

std::optional<VestGuardCache> load_vest_guard_cache(const std::string& path, std::string& error) {
    const FileRead file = read_regular_file(path);
    if (!file.bytes) {
        error = path + ": cannot be read (" + file.fault + ")";
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bytes(file.bytes->begin(), file.bytes->end());
    return decode_vest_guard_cache(bytes, path, error);
}

bool save_vest_guard_cache(const VestGuardCache& cache, const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> bytes = encode_vest_guard_cache(cache);
    std::ofstream out(file_path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings a late write error into the stream state, so the one test below covers
    // opening, writing and flushing.
    out.flush();
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace mervak
