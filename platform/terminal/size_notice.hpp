// The notice a terminal too small for the screen gets: which size is needed, which it has and
// how to leave, broken between words to the terminal's width, so that even a narrow window
// shows whole words.
#pragma once

#include <string>

namespace platform {

std::string size_notice(int needed_columns, int needed_rows, int columns, int rows);

// `text` with its blanks turned into line breaks where a line would pass `width` characters
// (UTF-8 counted by character); a word longer than a line is broken inside itself.
std::string wrapped_to(const std::string& text, int width);

}  // namespace platform
