// Parts that several workbench screens share: the prompt box area and the work area, their
// 46-column box rows, and the row of pin number, inversion flag and level.
#pragma once

#include <map>
#include <string>

#include "platform/console/colors.hpp"
#include "workbench/tavrin.hpp"

namespace tavrin {

// The colours the workbench's screens use.
using platform::colors::kBlack;
using platform::colors::kBlue;
using platform::colors::kLightBlue;
using platform::colors::kRed;
using platform::colors::kWhite;

// The manual-settings flags of AUTO.
inline constexpr int16_t kPortFlag = 1;
inline constexpr int16_t kPinMapFlag = 2;
inline constexpr int16_t kFlagsFlag = 4;

// Sets or clears one flag of AUTO, leaving the others.
void set_auto_flag(Workbench& wb, int16_t flag);
void clear_auto_flag(Workbench& wb, int16_t flag);

inline constexpr int kBoxInner = 44;  // both areas are 46 columns wide, borders included
inline constexpr int kWorkAreaRows = 18;

// Makes the prompt box area (30,1)-(75,3) current, white on blue, clears it and writes
// its three rows: top border, `middle` (46 columns with its borders), bottom border.
void draw_prompt_area(Workbench& wb, const std::string& middle);

// Makes the work area (30,5)-(75,22) current, white on blue, clears it and writes its
// eighteen rows: top and bottom border, the rows given by number (2-17), the rest empty.
void draw_work_area(Workbench& wb, const std::map<int, std::string>& rows);

// Makes the work area current, white on blue, without clearing it (the cursor at its
// top-left cell): where frage leaves its caller.
void open_work_area(Workbench& wb);

// Fills rows 1-24 of the whole-screen window with ▒ through printf, so that the cells keep
// the colours that clrscr laid down: the desktop behind the menu and the about box.
void fill_desktop(Workbench& wb);

// One pin row of the adder panel and the speed monitor at (x, y) of the work area: the pin
// number in two columns (blank for 0), its inversion flag as a character, its level.
void write_pin_row(Workbench& wb, int x, int y, int16_t pin, int16_t flag, int16_t level);

}  // namespace tavrin
