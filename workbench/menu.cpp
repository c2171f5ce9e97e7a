// Start-up, the desktop and the main menu, the dispatch of the items, and the prompt box.
#include <cstdio>
#include <string>

#include "platform/console/keys.hpp"
#include "platform/program_info.hpp"
#include "portmonitor/port_monitor.hpp"
#include "workbench/box_rows.hpp"
#include "workbench/screen_parts.hpp"
#include "workbench/tavrin.hpp"

namespace tavrin {
namespace {

using platform::keys::kEnter;

// The status line: 81 characters, so that its last blank scrolls onto a new bottom row.
constexpr const char* kStatusLine =
    "->  2026 lab.example     <[ MyTavrin V1.0 ]>    Zahlen,Steurzeichen and ENTER <- ";

struct MenuRow {
  const char* text;
  int item;  // the item this row stands for, or -1 for the frame rows
};
constexpr MenuRow kMenuRows[12] = {
    {"╔════MyTavrin V1.0══╗", -1}, {"║1.HILFE           »║", 1},   {"║2.ANSCHLUSS       »║", 2},
    {"║3.PIN-BELEGUNG    »║", 3},  {"║4.BIT EINSTELLUNG »║", 4},   {"║5.EINSTELLUNGSINFO»║", 5},
    {"║6.4-BIT VA        »║", 6},  {"║7.PROZESS STARTEN »║", 7},   {"║8.ABOUT           N║", 8},
    {"║9.LPT1-INFO       N║", 9},  {"╠════════>%d<════════╣", -1}, {"║0.ENDE             ║", 0},
};
constexpr const char* kMenuBottom = "╚════════>%d<════════╝";

void draw_desktop(Workbench& wb) {
  platform::Console& con = wb.con;
  con.window(1, 1, 80, 25);
  con.textcolor(wb.bg);
  con.textbackground(wb.mbg);
  con.clrscr();
  fill_desktop(wb);
  con.textcolor(wb.ubg);
  con.textbackground(wb.utc);
  con.gotoxy(1, 25);
  con.cprintf("%s", kStatusLine);
  // The shadow, one column right of and one row below the menu box.
  con.window(4, 4, 24, 16);
  con.textcolor(0);
  con.textbackground(wb.sbc);
  con.clrscr();
}

void draw_menu_box(Workbench& wb) {
  platform::Console& con = wb.con;
  con.window(3, 3, 23, 15);
  con.textcolor(wb.mtc2);
  con.textbackground(wb.tbg);
  con.clrscr();
  for (const MenuRow& row : kMenuRows) {
    // Frame rows stand for no item (-1), so only the highlighted item's row turns red.
    con.textbackground(row.item == wb.akt ? wb.matx : wb.tbg);
    con.cprintf(row.text, wb.AUTO);  // only the separator row has a value: AUTO
  }
  con.textcolor(wb.mtc2);
  con.textbackground(wb.tbg);
  con.printf(kMenuBottom, wb.akt);
}

}  // namespace

int run(Workbench& wb) {
  startup(wb);
  for (;;)
    menu(wb);
}

void startup(Workbench& wb) {
  automatisch(wb);
  if (wb.test == 0) {
    info(wb);
    farbendef(wb);
    wb.test = 1;
  }
  wb.con.clrscr();
}

void menu(Workbench& wb) {
  draw_desktop(wb);
  manui1(wb);
  ausgewe(wb);
}

void manui1(Workbench& wb) {
  for (;;) {
    draw_menu_box(wb);
    wb.con.fflush(stdin);
    wb.auswahl = static_cast<int16_t>(wb.con.getch());
    switch (wb.auswahl) {
      case 'H':  // Up
      case 'I':  // PgUp
        wb.akt = wb.akt == 0 ? 9 : static_cast<int16_t>(wb.akt - 1);
        break;
      case 'P':  // Down
      case 'Q':  // PgDn
      case ' ':
        wb.akt = static_cast<int16_t>(wb.akt + 1);
        if (wb.akt == 10) wb.akt = 0;
        break;
      case kEnter:
        return;
      default:
        // A digit highlights its item; any other code names none and changes nothing.
        wb.akt1 = wb.akt;
        wb.akt = static_cast<int16_t>(wb.auswahl - '0');
        if (wb.akt < 0 || wb.akt > 9) wb.akt = wb.akt1;
        break;
    }
  }
}

void ausgewe(Workbench& wb) {
  switch (wb.akt) {
    case 0:
      throw platform::ProgramExit{1};
    case 8:
      info(wb);
      startup(wb);  // back to the start-up defaults; AUTO and the highlight stay
      return;
    case 9:
      portmonitor::portmode(wb.con, [&wb](int16_t pin) { return lies(wb, pin, 0); });
      startup(wb);
      return;
    case 1:
      a1(wb);
      break;
    case 2:
      a2(wb);
      break;
    case 3:
      a3(wb);
      break;
    case 4:
      a4(wb);
      break;
    case 5:
      a5(wb);
      break;
    case 6:
      a6(wb);
      break;
    case 7:
      a7(wb);
      break;
  }
  // The screen the item left stays until a key is pressed.
  wb.con.fflush(stdin);
  wb.con.getch();
}

void farbendef(Workbench& wb) {
  wb.bg = 15;
  wb.mbg = 1;
  wb.ubg = 15;
  wb.utc = 1;
  wb.sbc = 0;
  wb.mtc2 = 15;
  wb.tbg = 1;
  wb.matx = 4;
}

void frage(Workbench& wb, const char* text) {
  draw_prompt_area(wb, platform::box_empty(kBoxInner));
  wb.con.gotoxy(2, 2);
  wb.con.cprintf("%s", text);
  open_work_area(wb);
}

}  // namespace tavrin
