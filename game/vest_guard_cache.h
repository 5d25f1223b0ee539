#pragma once
// The vest guard cache "assets/vest_guard_cache.bin": for every cell of the collar's pose grid, the
// outline of the vest's cloth in the fall plane z = -0.48 as 2D segments relative to the model, and the
// same segments sorted into 26 height bins so a falling item only looks at the cloth it can reach.
//
// File: a 32-byte little-endian header ("MVGC", format version, resolution, width, cell count, body
// size, compressed size, CRC-32 of the body) followed by the zlib-compressed body. Per cell the body
// holds the segment count, the segments' ends as float32 (x0, y0, x1, y1) and, per segment, the first
// and the last height bin it reaches (a segment always reaches a run of neighbouring bins).
#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace mervak {

inline constexpr std::uint32_t GUARD_FORMAT_VERSION = 1;
inline constexpr int GUARD_BIN_COUNT = 26;
inline constexpr double GUARD_BIN_BOTTOM = 0.3;  // model-relative height where bin 0 ends below
inline constexpr double GUARD_BIN_HEIGHT = 0.1;
inline constexpr double GUARD_REACH = 0.075;     // the largest litter radius
inline constexpr double GUARD_POSE_LIMIT = 1.45; // the pose grid spans lateral -1.45..1.45, pull 0..1.45

// Every cell's data lives in a few flat arrays, cell after cell, so reading the file is a handful of
// allocations and the bins name segments instead of repeating their points.
struct VestGuardCache {
    int resolution = 0;  // R: cells at lateral ix * 1.45 / R (ix = -R..R), pull iy * 1.45 / R (iy = 0..R)
    int width = 0;       // row stride of the cell index, >= 2R + 1
    // One cell per index iy * width + ix + R ((R + 1) * width in all). Cells with iy < |ix| are never
    // read and stay empty.
    std::vector<glm::dvec2> points;           // every cell's outline, point pairs
    std::vector<std::uint32_t> cell_points;   // cells + 1 offsets into points
    // Per cell 27 offsets into bin_segments: bin k lists, in outline order, the cell's segments (their
    // index within the cell) that a falling item at the bin's heights can reach.
    std::vector<std::uint32_t> cell_bins;
    std::vector<std::uint16_t> bin_segments;

    std::size_t cell_index(int ix, int iy) const {
        return static_cast<std::size_t>(iy * width + ix + resolution);
    }
    std::size_t cell_count() const { return cell_points.empty() ? 0 : cell_points.size() - 1; }
    std::span<const glm::dvec2> section(std::size_t cell) const {
        // A start and a count: libc++ 14's span(first, last) trips over glm's own distance().
        return {points.data() + cell_points[cell], cell_points[cell + 1] - cell_points[cell]};
    }
    std::span<const std::uint32_t> bin_offsets(std::size_t cell) const {
        return {cell_bins.data() + cell * (GUARD_BIN_COUNT + 1), GUARD_BIN_COUNT + 1};
    }
    // Starts an empty cache of the grid's size; cells are then appended in index order.
    void reset(int grid_resolution, int grid_width);
    // The next cell's outline (point pairs), sorted into its bins.
    void append_cell(std::span<const glm::dvec2> section);
};

// The height bin of a model-relative height: clamp(floor((y - 0.3) * 10), 0, 25).
int guard_bin(double y);
// Sorts one cell's segments into bins: bin k lists, in outline order, every segment whose height range
// widened by GUARD_REACH overlaps the bin's heights. Fills 27 offsets and the binned segment indices.
void bin_guard_section(std::span<const glm::dvec2> section, std::vector<std::uint32_t>& offsets,
                       std::vector<std::uint16_t>& segments);

// The file's bytes, from the resolution, width and sections alone: points are stored as float32 on a
// 1/4096 grid and the bins are made from the stored values, so what the game reads is binned exactly.
std::vector<std::uint8_t> encode_vest_guard_cache(const VestGuardCache& cache);
// Reads the bytes back; `source` names the file in the one-line error.
std::optional<VestGuardCache> decode_vest_guard_cache(const std::vector<std::uint8_t>& bytes,
                                                      const std::string& source, std::string& error);
std::optional<VestGuardCache> load_vest_guard_cache(const std::string& path, std::string& error);
bool save_vest_guard_cache(const VestGuardCache& cache, const std::string& path, std::string& error);

}  // namespace mervak
