/*
 * Keeps two process-wide lists of plain player pointers, polls the players in them and works out
 * how long an idle loop may rest. The lists own nothing, so a player has to be removed before it
 * dies. Sounds are polled ahead of videos.
 */
#include "engine/media/media_hub.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/media/sound_player.h"
#include "engine/media/video_player.h"

namespace mervak {
namespace {

struct Registry {
    std::vector<SoundPlayer*> sounds;
    std::vector<VideoPlayer*> videos;
};

Registry& registry() {
    // Built on first use, so a player constructed during static start-up finds the lists ready.
    static Registry r;
    return r;
}

template <class T>
void erase_value(std::vector<T*>& list, T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <class T>
bool contains(const std::vector<T*>& list, T* value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

void MediaHub::poll() {
    Registry& r = registry();
    // Copies, and a membership check before each poll: a handler may destroy or create players.
    const std::vector<SoundPlayer*> sounds = r.sounds;
    for (SoundPlayer* player : sounds) {
        // The pointer is only compared until it is found, so a player destroyed by an earlier
        // handler is skipped without being touched.
        if (contains(r.sounds, player)) player->poll();
    }
    // Copied after the sound loop, so changes made by sound handlers already count.
    const std::vector<VideoPlayer*> videos = r.videos;
    for (VideoPlayer* player : videos) {
        if (contains(r.videos, player)) player->poll();
    }
}

double MediaHub::seconds_to_next_poll() {
    const Registry& r = registry();
    for (const VideoPlayer* player : r.videos)
        if (player->is_playing()) return 0.0;
    // playing() includes held voices, so a paused sound also gives 0.05.
    for (const SoundPlayer* player : r.sounds)
        if (player->playing()) return 0.05;
    return std::numeric_limits<double>::infinity();
}

void MediaHub::add(SoundPlayer* player) { registry().sounds.push_back(player); }
void MediaHub::remove(SoundPlayer* player) { erase_value(registry().sounds, player); }
void MediaHub::add(VideoPlayer* player) { registry().videos.push_back(player); }
void MediaHub::remove(VideoPlayer* player) { erase_value(registry().videos, player); }

}  // namespace mervak
