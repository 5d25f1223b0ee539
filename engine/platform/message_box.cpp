#include "engine/platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <string_view>

namespace mervak {

void tell_player(const std::string& title, const std::string& line, bool headless) {
    // Nobody could see a box opened beside an invisible window; and a box nobody closes would keep
    // the program waiting for ever.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the environment variable included
    const std::string_view asked = driver ? driver : "";
    const bool unseen = headless || asked == "offscreen" || asked == "dummy";
    // SDL shows the box without being started; it answers -1 when no display takes it.
    if (!unseen && SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), line.c_str(), nullptr) == 0) {
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace mervak
