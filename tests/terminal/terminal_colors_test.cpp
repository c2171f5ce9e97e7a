#include "platform/terminal/terminal_colors.hpp"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace platform {
namespace {

// The PC's 16 text colours as their nearest entries past the themed 16 of a 256-colour
// terminal: brown is #AA5500 (130), not ANSI's dark yellow.
TEST(TerminalColors, DosColoursTakeTheirNearestPaletteEntries) {
  const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                            240, 63, 83, 87, 203, 207, 227, 231};
  for (int dos = 0; dos < 16; ++dos)
    EXPECT_EQ(nearest_palette_entry(dos), expected[dos]) << "DOS colour " << dos;
}

TEST(TerminalColors, DepthFollowsTheTerminalAndTheUsersChoice) {
  struct Case {
    int colors;
    bool own_palette;
    ColorDepth depth;
  } cases[] = {
      {0, false, ColorDepth::none},         {8, false, ColorDepth::eight},
      {16, false, ColorDepth::sixteen},     {88, false, ColorDepth::sixteen},
      {256, false, ColorDepth::palette256}, {16777216, false, ColorDepth::palette256},
      {256, true, ColorDepth::sixteen},     {8, true, ColorDepth::eight},
  };
  for (const Case& c : cases)
    EXPECT_EQ(color_caps(c.colors, c.own_palette).depth, c.depth)
        << c.colors << " colours, own palette " << c.own_palette;
}

TEST(TerminalColors, AttributesBecomeTerminalStyles) {
  const ColorCaps none = color_caps(0, false), eight = color_caps(8, false),
                  sixteen = color_caps(16, false), full = color_caps(256, false);
  struct Case {
    const char* what;
    uint8_t attr;
    ColorCaps caps;
    int screen_bg;
    TerminalStyle expected;
  } cases[] = {
      {"white on brown, 256", 0x6F, full, 0, {231, 130, false, false}},
      {"light grey on blue, 256", 0x17, full, 0, {248, 19, false, false}},
      {"white on brown, 16: ANSI yellow as brown", 0x6F, sixteen, 0, {15, 3, false, false}},
      {"light red on black, 16", 0x0C, sixteen, 0, {9, 0, false, false}},
      {"cyan on red, 16: DOS order is not ANSI order", 0x43, sixteen, 0, {6, 1, false, false}},
      {"yellow on blue, 8: bold for bright", 0x1E, eight, 0, {3, 4, true, false}},
      {"the blink bit is no colour", 0x9F, sixteen, 0, {15, 4, false, false}},
      {"no colours: the screen's background plain", 0x1F, none, 1, {-1, -1, true, false}},
      {"no colours: another background in reverse", 0x4F, none, 1, {-1, -1, true, true}},
      {"no colours: black cells on a blue screen reverse", 0x07, none, 1, {-1, -1, false, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map_attribute(c.attr, c.caps, c.screen_bg), c.expected) << c.what;
}

// The 64 pairs of TERM=linux, xterm and screen hold every colour the eight-colour mapping can
// give (8 × 8 less the one that is pair 0's own), each pair set up once, none past the end.
TEST(ColorPairs, GiveEachColourCombinationOnePairWithinWhatTheTerminalHas) {
  ColorPairs pairs(64);
  std::map<short, std::pair<int, int>> seen;
  const ColorCaps eight = color_caps(8, false);
  for (int round = 0; round < 2; ++round) {
    for (int attr = 1; attr < 128; ++attr) {
      const TerminalStyle style = map_attribute(static_cast<uint8_t>(attr), eight, 0);
      if (style.fg == 0 && style.bg == 0) continue;  // black on black: drawn as a blank
      const ColorPairs::Pair pair = pairs.pair_for(style.fg, style.bg);
      ASSERT_GT(pair.number, 0) << "attribute " << attr;
      ASSERT_LT(pair.number, 64) << "attribute " << attr;
      const auto colours = std::make_pair(style.fg, style.bg);
      if (pair.is_new) {
        EXPECT_EQ(round, 0) << "a pair set up twice";
        EXPECT_TRUE(seen.emplace(pair.number, colours).second) << "pair " << pair.number;
      } else {
        EXPECT_EQ(seen.at(pair.number), colours) << "pair " << pair.number;
      }
    }
  }
  EXPECT_EQ(seen.size(), 63u);
  // Past the last pair the terminal's own colours stand in.
  EXPECT_EQ(pairs.pair_for(0, 0).number, 0);
}

}  // namespace
}  // namespace platform
