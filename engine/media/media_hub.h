#pragma once
// Every live sound and video player, so the App can deliver their end notices and pick the due video
// picture with one call per frame. Players add and remove themselves. Main thread only.
namespace mervak {

class SoundPlayer;
class VideoPlayer;

class MediaHub {
public:
    // Polls every player. A notice's handler may create or destroy players.
    static void poll();
    // When the next poll is due, for a loop that rests while nothing moves: 0 while a video plays
    // (every frame shows its next picture), a short while when only sounds play (their end notices
    // wait that long at most), +inf when nothing plays.
    static double seconds_to_next_poll();

    static void add(SoundPlayer* player);
    static void remove(SoundPlayer* player);
    static void add(VideoPlayer* player);
    static void remove(VideoPlayer* player);
};

}  // namespace mervak
