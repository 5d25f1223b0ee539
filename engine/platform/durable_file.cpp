#include "engine/platform/durable_file.h"

#include "engine/core/file_read.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include "engine/core/windows_api.h"
#else
#include <cerrno>
#include <fcntl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mervak {

#ifdef _WIN32

bool write_new_file(const std::string& path, std::string_view bytes, bool to_disk) {
    const std::wstring name = wide(path);
    if (_wunlink(name.c_str()) != 0 && errno != ENOENT) return false;
    const int fd = _wopen(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        const int n = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
        if (n <= 0) ok = false;
        else bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (ok && to_disk) ok = _commit(fd) == 0;
    if (_close(fd) != 0) ok = false;
    return ok;
}

bool replace_file(const std::string& from, const std::string& to, bool) {
    // Write-through makes the rename itself durable; there is no folder to sync on Windows.
    return MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

#else

bool write_new_file(const std::string& path, std::string_view bytes, bool to_disk) {
    // Unlinking removes a planted link itself, never what it points to; O_EXCL then refuses anything
    // that appears in its place in between, and O_NOFOLLOW a link among them.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return false;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else bytes.remove_prefix(static_cast<size_t>(n));
    }
    if (ok && to_disk) ok = ::fsync(fd) == 0;
    // close can report a delayed write error (network and some flash file systems).
    if (::close(fd) != 0) ok = false;
    return ok;
}

#ifdef __EMSCRIPTEN__

namespace {
// The page's store (web/mervak_pre.js) copies the data folder into IndexedDB, one copy after another.
EM_JS(void, store_files_now, (), { Module.mervakStore.store(); });
EM_JS(int, store_state, (), { return Module.mervakStore.state(); });
}  // namespace

bool replace_file(const std::string& from, const std::string& to, bool) {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    // Even a file that needs no sync (a cache) is copied out: nothing else would ever store it.
    store_files_now();
    return true;
}

std::optional<bool> durable_writes_kept() {
    const int state = store_state();
    if (state < 0) return std::nullopt;
    return state > 0;
}

#else

bool replace_file(const std::string& from, const std::string& to, bool sync_folder) {
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    if (!sync_folder) return true;
    // The rename lives in the folder's entry list: sync that too, or a power loss may bring back the old
    // name. A folder that cannot be opened or a file system that cannot sync folders (EINVAL) leaves
    // nothing more to do; a real I/O error means the new file may not survive and is reported.
    const std::filesystem::path parent = std::filesystem::path(to).parent_path();
    const std::filesystem::path dir = parent.empty() ? std::filesystem::path(".") : parent;
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return true;
    const bool synced = ::fsync(dfd) == 0 || errno == EINVAL;
    ::close(dfd);
    return synced;
}

#endif  // __EMSCRIPTEN__

#endif

#ifndef __EMSCRIPTEN__
namespace {
std::function<std::optional<bool>()>& stand_in_store() {
    static std::function<std::optional<bool>()> store;
    return store;
}
}  // namespace

std::optional<bool> durable_writes_kept() { return stand_in_store() ? stand_in_store()() : std::optional<bool>(true); }

void set_stand_in_store_for_tests(std::function<std::optional<bool>()> kept) { stand_in_store() = std::move(kept); }
#endif

std::optional<std::string> read_file_bytes(const std::string& path, std::size_t max_bytes) {
    return read_regular_file(path, max_bytes).bytes;
}

bool make_parent_folder(const std::string& path) {
#ifdef _WIN32
    const std::filesystem::path parent = std::filesystem::path(wide(path)).parent_path();
#else
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
#endif
    if (parent.empty()) return true;
    std::error_code ec;
    if (std::filesystem::is_directory(parent, ec)) return true;
    std::filesystem::create_directories(parent, ec);
    return std::filesystem::is_directory(parent, ec);
}

}  // namespace mervak
