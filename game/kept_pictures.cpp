#include "game/kept_pictures.h"

#include "engine/core/look_hash.h"
#include "engine/platform/durable_file.h"

#include <cstdio>
#include <random>
#include <string_view>

namespace mervak {

namespace {

constexpr std::string_view MAGIC = "MERVAK-PICTURES-1";
constexpr std::size_t MAX_FILE_BYTES = 64u << 20;

std::uint64_t checksum(std::string_view bytes) { return LookHash().bytes(bytes.data(), bytes.size()).value(); }

void put_u64(std::string& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool get_u64(std::string_view& in, std::uint64_t& v) {
    if (in.size() < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    in.remove_prefix(8);
    return true;
}

}  // namespace

// The file: the magic, the key, the count, then each picture's width, height and pixels, and last the
// checksum of all that comes before it. Numbers are 64-bit little-endian.
std::optional<std::vector<Image>> load_kept_pictures(const std::string& path, std::uint64_t key, std::size_t count,
                                                     int width, int height) {
    const std::optional<std::string> file = read_file_bytes(path, MAX_FILE_BYTES);
    if (!file || file->size() < MAGIC.size() + 8) return std::nullopt;
    std::string_view body(*file);
    std::string_view tail = body.substr(body.size() - 8);
    body.remove_suffix(8);
    std::uint64_t stored = 0;
    if (!get_u64(tail, stored) || stored != checksum(body)) return std::nullopt;
    if (body.substr(0, MAGIC.size()) != MAGIC) return std::nullopt;
    body.remove_prefix(MAGIC.size());
    std::uint64_t stored_key = 0, stored_count = 0;
    if (!get_u64(body, stored_key) || stored_key != key) return std::nullopt;
    if (!get_u64(body, stored_count) || stored_count != count) return std::nullopt;
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::vector<Image> out(count);
    for (Image& picture : out) {
        std::uint64_t w = 0, h = 0;
        if (!get_u64(body, w) || !get_u64(body, h)) return std::nullopt;
        if (w != static_cast<std::uint64_t>(width) || h != static_cast<std::uint64_t>(height)) return std::nullopt;
        if (body.size() < bytes) return std::nullopt;
        picture.width = width;
        picture.height = height;
        picture.rgba.assign(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(bytes));
        body.remove_prefix(bytes);
    }
    if (!body.empty()) return std::nullopt;
    return out;
}

bool save_kept_pictures(const std::string& path, std::uint64_t key, const std::vector<const Image*>& pictures) {
    std::string out(MAGIC);
    put_u64(out, key);
    put_u64(out, pictures.size());
    for (const Image* picture : pictures) {
        put_u64(out, static_cast<std::uint64_t>(picture->width));
        put_u64(out, static_cast<std::uint64_t>(picture->height));
        out.append(reinterpret_cast<const char*>(picture->rgba.data()), picture->rgba.size());
    }
    put_u64(out, checksum(out));
    // A name of its own, so two games starting at once never write into one file.
    const std::string part = path + "." + std::to_string(std::random_device{}()) + ".part";
    // Not forced onto the disk: a file cut short by a power loss fails its checksum and is drawn again.
    if (!make_parent_folder(path) || !write_new_file(part, out, false)) return false;
    if (replace_file(part, path, false)) return true;
    std::remove(part.c_str());
    return false;
}

}  // namespace mervak
