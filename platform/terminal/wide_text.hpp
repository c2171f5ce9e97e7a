// How a cell of the 40-column mode fills its two terminal columns: a fullwidth form for a
// letter, digit or sign where the terminal's font has them, else the character and a blank
// (the Linux console's fonts have none: every fullwidth form would show as a box); box and
// block characters doubled so that lines and blocks still join.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace platform {

enum class WideText { fullwidth, spaced };

// "fullwidth" or "spaced", as --wide-text and TAVRIN_WIDE_TEXT name them.
std::optional<WideText> parse_wide_text(std::string_view name);

// The form for a terminal: the one asked for, or else by its type (TERM): spaced on the Linux
// console, fullwidth everywhere else.
WideText wide_text_for(std::string_view term, std::optional<WideText> asked);

// The two terminal columns of a cell; a fullwidth form fills both, and the second is then 0.
std::array<char32_t, 2> wide_cell(char32_t glyph, WideText form);

}  // namespace platform
