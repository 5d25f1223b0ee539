#pragma once
// One line for the player from a program that is about to end: in a message box when there is a
// display to show it on, else on the console.
#include <string>

namespace mervak {

// Shows `line` in a message box titled `title` and waits for the player to close it. Headless, with
// the invisible drivers (offscreen, dummy), or when the box cannot be shown (no display answers),
// `line` goes to the console instead.
void tell_player(const std::string& title, const std::string& line, bool headless);

}  // namespace mervak
