#pragma once
// The places a run writes its pictures, checked before the run starts so that a typo costs a line on
// the console rather than a whole run, and an argument's value shown safely in a message about it.
#include <string>
#include <string_view>

namespace mervak {

// `value` in double quotes for a message: at most its first 80 characters (then "..."), with control
// characters and bytes that are not UTF-8 shown as \xNN, so a stray argument cannot garble the console.
std::string shown_value(std::string_view value);

// Why pictures cannot be saved in `folder`, or "" when they can. A missing folder is made (with its
// parents), as saving would; what is left must be a folder a file can be written in.
std::string output_folder_problem(const std::string& folder);

// Why a picture cannot be saved as `file`, or "" when it can: the name must not be a folder, and its
// folder must exist and be writable.
std::string output_file_problem(const std::string& file);

}  // namespace mervak
