/*
 * Draws the shared screen areas by selecting a window, setting white on blue and writing complete
 * box rows into it. The selected window and colours stay in force afterwards, so callers position
 * text relative to that area. The same file keeps the AUTO bits and formats pin rows.
 */
#include "workbench/screen_parts.hpp"

#include <vector>

#include "workbench/box_rows.hpp"

namespace tavrin {
namespace {

void open_area(Workbench& wb, int left, int top, int right, int bottom, bool clear) {
  wb.con.window(left, top, right, bottom);
  wb.con.textcolor(kWhite);
  wb.con.textbackground(kBlue);
  if (clear) wb.con.clrscr();
}

}  // namespace

void draw_prompt_area(Workbench& wb, const std::string& middle) {
  open_area(wb, 30, 1, 75, 3, true);
  platform::write_box_rows(wb.con,
                           {platform::box_top(kBoxInner), middle, platform::box_bottom(kBoxInner)});
}

void draw_work_area(Workbench& wb, const std::map<int, std::string>& rows) {
  open_area(wb, 30, 5, 75, 22, true);
  std::vector<std::string> box;
  box.push_back(platform::box_top(kBoxInner));
  // Rows 2 to 17 plus two borders make the 18 lines from 5 to 22; a key outside that range is
  // silently ignored.
  for (int row = 2; row < kWorkAreaRows; ++row) {
    const auto given = rows.find(row);
    box.push_back(given != rows.end() ? given->second : platform::box_empty(kBoxInner));
  }
  box.push_back(platform::box_bottom(kBoxInner));
  platform::write_box_rows(wb.con, box);
}

void set_auto_flag(Workbench& wb, int16_t flag) {
  // The test makes adding equal to setting: 2 + 4 gives 6, and a repeated call leaves 6 instead of
  // reaching 10. This holds only for single-bit flags.
  if ((wb.AUTO & flag) == 0) wb.AUTO = static_cast<int16_t>(wb.AUTO + flag);
}

void clear_auto_flag(Workbench& wb, int16_t flag) {
  if ((wb.AUTO & flag) != 0) wb.AUTO = static_cast<int16_t>(wb.AUTO - flag);
}

void fill_desktop(Workbench& wb) {
  std::string fill;
  // 1920 cells end just before row 25, which stays free for the status line.
  for (int i = 0; i < 80 * 24; ++i)
    fill += "▒";
  wb.con.printf("%s", fill.c_str());
}

void open_work_area(Workbench& wb) {
  open_area(wb, 30, 5, 75, 22, false);
}

void write_pin_row(Workbench& wb, int x, int y, int16_t pin, int16_t flag, int16_t level) {
  wb.con.gotoxy(x, y);
  // The row has always been written with a precision on %c, which means nothing there; the
  // compiler's format check says so, and is told that it is known.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
  wb.con.cprintf("%2.d    %1.c   %d", pin, flag, level);
#pragma GCC diagnostic pop
}

}  // namespace tavrin
