/*
 * Turns a DOS text attribute into the colours, bold and reverse video a terminal can show.
 * color_caps settles the depth, and map_attribute branches on it: reordered ANSI numbers for 8 or
 * 16 colours, a nearest-match search for the 256-colour palette, and bold and reverse alone
 * without colours. ColorPairs separately numbers colour combinations and is the one part that
 * keeps state between calls.
 */
#include "platform/terminal/terminal_colors.hpp"

#include <array>
#include <climits>

namespace platform {

namespace {

// DOS colour numbers in ANSI order: DOS 1 is blue, 4 red, 3 cyan, 6 brown.
constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rgb {
  int r, g, b;
};

// The PC's own text palette (CGA/VGA): brown is #AA5500, not the dark yellow of ANSI 3.
constexpr std::array<Rgb, 16> kDosPalette = {{
    {0x00, 0x00, 0x00},
    {0x00, 0x00, 0xAA},
    {0x00, 0xAA, 0x00},
    {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00},
    {0xAA, 0x00, 0xAA},
    {0xAA, 0x55, 0x00},
    {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55},
    {0x55, 0x55, 0xFF},
    {0x55, 0xFF, 0x55},
    {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55},
    {0xFF, 0x55, 0xFF},
    {0xFF, 0xFF, 0x55},
    {0xFF, 0xFF, 0xFF},
}};

// The 256-colour palette past the 16 themed entries: a 6×6×6 cube, then 24 greys.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Needs an index of 16 or more, or `cube` turns negative. Entry 130 gives cube 114, split base 6
// into 3, 1 and 0, thus (175, 95, 0).
Rgb palette_rgb(int index) {
  if (index >= 232) {
    const int grey = 8 + 10 * (index - 232);
    return {grey, grey, grey};
  }
  const int cube = index - 16;
  return {kCubeLevels[cube / 36], kCubeLevels[cube / 6 % 6], kCubeLevels[cube % 6]};
}

int distance(const Rgb& a, const Rgb& b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

}  // namespace

ColorCaps color_caps(int colors, bool own_palette) {
  ColorCaps caps;
  caps.own_palette = own_palette;
  // 256 colours with own_palette fall through to sixteen, which stays within the themed entries;
  // fewer than 8 colours keep the default depth, none.
  if (colors >= 256 && !own_palette) {
    caps.depth = ColorDepth::palette256;
  } else if (colors >= 16) {
    caps.depth = ColorDepth::sixteen;
  } else if (colors >= 8) {
    caps.depth = ColorDepth::eight;
  }
  return caps;
}

int nearest_palette_entry(int dos_color) {
  const Rgb& want = kDosPalette[static_cast<std::size_t>(dos_color & 0x0F)];
  int best = 16;
  int best_distance = INT_MAX;
  for (int index = 16; index < 256; ++index) {
    const int d = distance(want, palette_rgb(index));
    if (d < best_distance) {
      best = index;
      best_distance = d;
    }
  }
  return best;
}

// Attribute 0x1E, foreground 14 on background 1, becomes 11 on 4 with sixteen colours and bold 3
// on 4 with eight.
TerminalStyle map_attribute(uint8_t attr, const ColorCaps& caps, int screen_bg) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  TerminalStyle style;
  switch (caps.depth) {
    case ColorDepth::none:
      style.bold = fg >= 8;
      style.reverse = bg != (screen_bg & 0x07);
      break;
    case ColorDepth::eight:
      style.fg = kAnsi[static_cast<std::size_t>(fg & 7)];
      style.bg = kAnsi[static_cast<std::size_t>(bg)];
      style.bold = fg >= 8;
      break;
    case ColorDepth::sixteen:
      style.fg = kAnsi[static_cast<std::size_t>(fg & 7)] + (fg >= 8 ? 8 : 0);
      style.bg = kAnsi[static_cast<std::size_t>(bg)];
      break;
    case ColorDepth::palette256:
      style.fg = nearest_palette_entry(fg);
      style.bg = nearest_palette_entry(bg);
      break;
  }
  return style;
}

ColorPairs::Pair ColorPairs::pair_for(int fg, int bg) {
  const auto colours = std::make_pair(fg, bg);
  if (const auto found = given_.find(colours); found != given_.end()) return {found->second, false};
  const int next = static_cast<int>(given_.size()) + 1;
  // Numbering starts at 1, so 64 available pairs give out 1 to 63; after that a new combination
  // gets pair 0, while those in the map keep theirs.
  if (next >= available_) return {};
  given_.emplace(colours, static_cast<short>(next));
  return {static_cast<short>(next), true};
}

}  // namespace platform
