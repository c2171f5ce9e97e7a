// The about box, shown at start and for menu item 8, and the help frame of menu item 1.
#include <iterator>
#include <string>
#include <vector>

#include "workbench/box_rows.hpp"
#include "workbench/screen_parts.hpp"
#include "workbench/tavrin.hpp"

namespace tavrin {
namespace {

// Row 7 is empty: writing it puts nothing on the screen, so the rows after it move up one
// and the box's last window row stays blank.
constexpr const char* kAboutRows[11] = {
    "╔══════════════════════════════════════════╗",
    "║Autor.......................Werkstatt-Team║",
    "║Designer....................Werkstatt-Team║",
    "║Tester................................W.T.║",
    "║Programming Total Time.................35h║",
    "║E-MAIL:...............werkbank@lab.example║",
    "",
    "╠══════════════════════════════════════════╣",
    "║>>>>>>>>>>>>>  MyTavrin  V1.0  <<<<<<<<<<<║",
    "║>>>>>>>>>>>>>  lab.example  <<<<<<<<<<<<<<║",
    "╚══════════════════════════════════════════╝",
};

// Row 25: the maker's notice (35 columns), 14 blanks, the key hint.
constexpr const char* kNoticeRow =
    "Geschrieben 2026 vom Werkstatt-Team              Mit belibiger Taste weiter...";

}  // namespace

void info(Workbench& wb) {
  platform::Console& con = wb.con;
  con.window(1, 1, 80, 25);
  con.textcolor(kWhite);
  con.textbackground(kBlue);
  con.clrscr();
  fill_desktop(wb);
  con.gotoxy(1, 25);
  con.printf("%s", kNoticeRow);

  // The shadow, two columns right of and one row below the box.
  con.window(21, 8, 64, 18);
  con.textcolor(kBlack);
  con.textbackground(kBlack);
  con.clrscr();

  con.window(19, 7, 62, 17);
  con.textcolor(kWhite);
  con.textbackground(kBlue);
  con.clrscr();
  platform::write_box_rows(con,
                           std::vector<std::string>(std::begin(kAboutRows), std::end(kAboutRows)));

  con.getch();
}

void a1(Workbench& wb) {
  draw_work_area(wb, {{2, "║HILFE" + std::string(39, ' ') + "║"}});
}

}  // namespace tavrin
