// Items 3, 4 and 5: the pin assignment screen, the bit inversion screen and the settings
// overview.
#include <cstdio>
#include <map>
#include <string>

#include "workbench/screen_parts.hpp"

namespace tavrin {
namespace {

// What [A] loads: the automatic pin map and the automatic inversion flags.
constexpr int16_t kAutoPins[8] = {15, 13, 12, 10, 1, 14, 16, 17};
constexpr int16_t kAutoFlags[8] = {0, 0, 0, 0, 'N', 'N', 0, 'N'};

const char* const kPromptRow = "║    [A]UTOMATISCH           [E]INSTELLEN    ║";

// The work area of both screens: the automatic map, bits 1-4 on the left and 5-8 on the
// right. The inversion screen marks the bits that the automatic flags invert; only bits of
// the right-hand column are ever inverted there.
std::map<int, std::string> choice_rows(bool mark_inverted) {
  std::map<int, std::string> rows;
  rows[2] = "║[AUTOMATISCH]                               ║";
  for (int k = 1; k <= 4; ++k) {
    const bool marked = mark_inverted && kAutoFlags[k + 3] != 0;
    char row[96];
    std::snprintf(row, sizeof row, "      PIN %02d BIT%d    PIN %02d BIT%d%s          ",
                  kAutoPins[k - 1], k, kAutoPins[k + 3], k + 4, marked ? " N" : "  ");
    rows[2 + k] = "║" + std::string(row) + "║";
  }
  rows[8] = "║[EINSTELLEN]                                ║";
  return rows;
}

// Draws both areas and reads the choice: true for [EINSTELLEN].
bool choose(Workbench& wb, bool mark_inverted) {
  draw_prompt_area(wb, kPromptRow);
  draw_work_area(wb, choice_rows(mark_inverted));
  const int key = wb.con.getch();
  return key == 'E' || key == 'e';
}

void mark_automatic(Workbench& wb) {
  wb.con.gotoxy(2, 2);
  wb.con.textcolor(kRed);
  wb.con.cprintf("[AUTOMATISCH]");
}

void mark_manual(Workbench& wb) {
  wb.con.gotoxy(2, 8);
  wb.con.textcolor(kRed);
  wb.con.cprintf("[EINSTELLEN]");
}

}  // namespace

void a3(Workbench& wb) {
  if (choose(wb, false)) {
    // The map counts as typed in as soon as the side is chosen, whatever is typed.
    set_auto_flag(wb, kPinMapFlag);
    mark_manual(wb);
    wb.con.textcolor(kWhite);
    for (int k = 1; k <= 8; ++k) {
      wb.con.gotoxy(5, 8 + k);
      wb.con.cprintf("BIT%d PIN :", k);
      wb.con.scanf("%d", &wb.PIN(k));
    }
  } else {
    mark_automatic(wb);
    clear_auto_flag(wb, kPinMapFlag);
    for (int k = 1; k <= 8; ++k)
      wb.PIN(k) = kAutoPins[k - 1];
  }
  wb.con.getch();
}

void a4(Workbench& wb) {
  if (choose(wb, true)) {
    set_auto_flag(wb, kFlagsFlag);
    mark_manual(wb);
    for (int k = 1; k <= 8; ++k) {
      wb.con.gotoxy(10, 8 + k);
      wb.con.cprintf("PIN%d:%d", k, wb.PIN(k));
    }
    wb.con.textcolor(kWhite);
    for (int k = 1; k <= 8; ++k) {
      wb.con.gotoxy(25, 8 + k);
      wb.con.cprintf("BIT%d [N]", k);
    }
    wb.con.textcolor(kRed);
    for (int k = 1; k <= 8; ++k) {
      // One key per bit, no Enter: the cursor stands on the row's "N".
      wb.con.gotoxy(31, 8 + k);
      const int key = wb.con.getch();
      if (key == 'n' || key == 'N') {
        wb.BIT(k) = static_cast<int16_t>(key);
        wb.con.gotoxy(30, 8 + k);
        wb.con.cprintf("[N]");
      } else {
        wb.BIT(k) = 0;
      }
    }
  } else {
    mark_automatic(wb);
    clear_auto_flag(wb, kFlagsFlag);
    for (int k = 1; k <= 8; ++k)
      wb.BIT(k) = kAutoFlags[k - 1];
  }
  wb.con.getch();
}

void a5(Workbench& wb) {
  draw_work_area(wb, {});
  if (wb.AUTO == 0) {
    wb.con.gotoxy(2, 2);
    wb.con.cprintf("  Alle Einstellungen sind auf AUTOMATSCH");
  }
  wb.con.gotoxy(4, 6);
  wb.con.cprintf(" PIN EINSTELLUNGEN   BIT EINSTELLUNGEN");
  for (int k = 1; k <= 8; ++k) {
    wb.con.gotoxy(10, 7 + k);
    wb.con.cprintf("PIN%d:%d", k, wb.PIN(k));
  }
  for (int k = 1; k <= 8; ++k) {
    // The flag is the key that was typed, shown as that character; 0 leaves a blank cell.
    // The precision on %c means nothing; the compiler's format check is told it is known.
    wb.con.gotoxy(30, 7 + k);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    wb.con.cprintf("BIT%d:%3.c", k, wb.BIT(k));
#pragma GCC diagnostic pop
  }
  // "\n" keeps the column, so the port name stands under the text after " PORT:"; a long
  // name wraps onto the next row, over the border.
  wb.con.gotoxy(4, 3);
  wb.con.cprintf(" PORT:\n%s PORTNr.:%x", wb.pname, wb.port);
}

}  // namespace tavrin
