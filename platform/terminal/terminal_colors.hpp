// How a DOS text attribute is drawn on a terminal of given colour abilities: a pure function,
// so the terminal backend has no colour logic of its own and a table test covers it all.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

namespace platform {

enum class ColorDepth { none, eight, sixteen, palette256 };

// What the terminal offers, and whether the user keeps its own palette (the 16 ANSI colours
// as the terminal's theme paints them) instead of the PC's.
struct ColorCaps {
  ColorDepth depth = ColorDepth::none;
  bool own_palette = false;
};

// Colour numbers as the terminal counts them (0-7 ANSI, 8-15 bright, 16-255 the palette);
// -1 where the cell takes none (no colours).
struct TerminalStyle {
  int fg = -1;
  int bg = -1;
  bool bold = false;     // a bright foreground where only 8 colours exist
  bool reverse = false;  // without colours: a cell set off from the screen's background
  bool operator==(const TerminalStyle&) const = default;
};

// The depth actually used for a terminal with `colors` colours (0: none) and the user's
// choice of palette.
ColorCaps color_caps(int colors, bool own_palette);

// The palette entry of 16..255 nearest to DOS colour 0..15 (#0000AA blue is 19, #AA5500
// brown 130, #AAAAAA light grey 248).
int nearest_palette_entry(int dos_color);

// `attr` is background << 4 | foreground; `screen_bg` is the background most of the screen
// has, which a terminal without colours shows as its own.
TerminalStyle map_attribute(uint8_t attr, const ColorCaps& caps, int screen_bg);

// The terminal's colour pairs, given out by the colours they hold as cells first need them: a
// screen uses far fewer than the 128 combinations of the DOS attributes, so a terminal with
// 64 pairs (the Linux console, xterm, screen) still shows every colour it draws. Pair 0, the
// terminal's own colours, is never given out.
class ColorPairs {
 public:
  explicit ColorPairs(int pairs_available) : available_(pairs_available) {}

  struct Pair {
    short number = 0;     // 0: none left, the cell takes the terminal's own colours
    bool is_new = false;  // to be set up (init_pair) before it is used
  };
  Pair pair_for(int fg, int bg);

 private:
  int available_;
  std::map<std::pair<int, int>, short> given_;
};

}  // namespace platform
