#pragma once
// Pictures drawn once and kept on disk for the next start: the statistics previews cost a software
// renderer more than a third of the start-up to draw, and they come out the same every time. A file
// holds its pictures with the fingerprint of everything that decided their pixels; a file with
// another fingerprint, another shape or a broken checksum is simply not used, and the pictures are
// drawn again.
#include "engine/core/image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mervak {

// `count` pictures of `width` × `height` from `path` when the file holds exactly those under `key`;
// nothing otherwise (missing, stale, truncated or damaged).
std::optional<std::vector<Image>> load_kept_pictures(const std::string& path, std::uint64_t key, std::size_t count,
                                                     int width, int height);

// Writes the pictures under `key` beside `path` and renames the file into place, so a reader sees the
// old file or the new one, never a part. False when it could not be written.
bool save_kept_pictures(const std::string& path, std::uint64_t key, const std::vector<const Image*>& pictures);

}  // namespace mervak
