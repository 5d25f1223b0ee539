#pragma once
// The start-up check of a shader folder: every program it holds is compiled and linked once and let go,
// so a damaged or missing stage stops start-up with one line naming the file, before any screen needs
// it. The check goes by what the folder holds, not by a list of names, so a shader added later is
// covered the day it lands.
#include <string>

namespace mervak {

// Needs a current GL context. Every `<name>.frag` is linked with its `<name>.vert`, or with
// `standard_vertex` (source text) when it has none, as the interface's shader controls are; a `.vert`
// without a `.frag` is linked with a plain fragment stage. A folder that does not exist holds nothing to
// check. False with one line in `error` naming the file and the fault.
bool check_shader_folder(const std::string& dir, const std::string& standard_vertex, std::string& error);

}  // namespace mervak
