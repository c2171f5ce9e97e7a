// The connection screen (item 2): keep the automatic LPT1 base or pick one of the words the
// BIOS data area lists; and the manual port entry that the adder panel offers.
#include "workbench/screen_parts.hpp"
#include "workbench/tavrin.hpp"

namespace tavrin {
namespace {

constexpr uint16_t kBiosSegment = 0x0040;
constexpr uint16_t kLpt1Offset = 0x0008;
constexpr int kWordColumn = 37;

// The prompt row names 378 as the usual LPT1 base; it is not the port in use.
constexpr const char* kPromptRow = "║   [A] LPT1 PORT:378       [E]INSTELLEN     ║";

const std::map<int, std::string> kWorkRows = {
    {2, "║[AUTOMATISCH]                               ║"},
    {4, "║      LPT1:0x0040,0x0008  PORT:             ║"},
    {6, "║[EINSTELLEN]                                ║"},
    {8, "║ [1]     LPT2: 0x0040,0x000A  PORT:         ║"},
    {10, "║ [2]     COM1: 0x0040,0x0000  PORT:         ║"},
    {11, "║ [3]     COM2: 0x0040,0x0002  PORT:         ║"},
    {12, "║ [4]     COM3: 0x0040,0x0004  PORT:         ║"},
    {13, "║ [5]     COM4: 0x0040,0x0006  PORT:         ║"},
    {15, "║ [6] TASTATURZUSTAND 0x0040,0x0017          ║"},
};

// The words shown, in the order they are read: LPT1 first, then the six choices.
struct ShownWord {
  int row;
  uint16_t offset;
};
constexpr ShownWord kShownWords[7] = {{4, 0x0008},  {8, 0x000A},  {10, 0x0000}, {11, 0x0002},
                                      {12, 0x0004}, {13, 0x0006}, {15, 0x0017}};

// The choices of the [EINSTELLEN] side, keys '1' to '6'.
struct Choice {
  int row;
  const char* label;
  uint16_t offset;
  const char* name;
};
constexpr Choice kChoices[6] = {
    {8, "[1]", 0x000A, "[1] LPT2 0x0040,0x000A"},
    {10, "[2]", 0x0000, "[2] COM1 0x0040,0x0000"},
    {11, "[3]", 0x0002, "[3] COM2 0x0040,0x0002"},
    {12, "[4]", 0x0004, "[4] COM3 0x0040,0x0004"},
    {13, "[5]", 0x0006, "[5] COM4 0x0040,0x0006"},
    {15, "[6]", 0x0017, "[6] TASTATURZUSTAND 0x0040,0x0017"},
};

void write_red(Workbench& wb, int x, int y, const char* text) {
  wb.con.gotoxy(x, y);
  wb.con.textcolor(kRed);
  wb.con.cprintf("%s", text);
}

void choose_by_hand(Workbench& wb) {
  set_auto_flag(wb, kPortFlag);
  write_red(wb, 2, 6, "[EINSTELLEN]");
  const int key = wb.con.getch();
  if (key < '1' || key > '6') {
    clear_auto_flag(wb, kPortFlag);
    return;
  }
  const Choice& choice = kChoices[key - '1'];
  write_red(wb, 3, choice.row, choice.label);
  // Read now, not when the list was drawn: the keyboard word changes as the user types.
  wb.port = static_cast<int16_t>(wb.bus.peek(kBiosSegment, choice.offset));
  wb.pname = choice.name;
}

void choose_automatic(Workbench& wb) {
  write_red(wb, 2, 2, "[AUTOMATISCH]");
  wb.port = static_cast<int16_t>(wb.bus.peek(kBiosSegment, kLpt1Offset));
  wb.pname = kNameLpt1;
  clear_auto_flag(wb, kPortFlag);
}

}  // namespace

void a2(Workbench& wb) {
  draw_prompt_area(wb, kPromptRow);
  draw_work_area(wb, kWorkRows);
  for (const ShownWord& word : kShownWords) {
    wb.con.gotoxy(kWordColumn, word.row);
    wb.con.cprintf("%4.x", wb.bus.peek(kBiosSegment, word.offset));
  }
  const int key = wb.con.getch();
  if (key == 'E' || key == 'e') {
    choose_by_hand(wb);
  } else {
    choose_automatic(wb);
  }
  wb.con.getch();
}

void portm(Workbench& wb) {
  frage(wb, "EINGABE [D]EZIMAL     [K]OMPLEX");
  wb.con.gotoxy(2, 4);
  wb.con.cprintf("PORT:");
  const int key = wb.con.getch();
  if (key == 'K' || key == 'k') {
    frage(wb, "SEGMENT ADRESSSE EINGEBEN");
    wb.con.gotoxy(2, 5);
    wb.con.cprintf("SEGMENT:");
    wb.con.scanf("%x", &wb.segment);
    frage(wb, "OFFSET ADRESSSE EINGEBEN");
    wb.con.gotoxy(2, 6);
    wb.con.cprintf("OFFSET:");
    wb.con.scanf("%x", &wb.offset);
    wb.port = static_cast<int16_t>(
        wb.bus.peek(static_cast<uint16_t>(wb.segment), static_cast<uint16_t>(wb.offset)));
  } else {
    // frage leaves the cursor at the work area's top-left cell: the digits echo there.
    frage(wb, "DEZIMALE PORT EINGABE");
    wb.con.scanf("%d", &wb.port);
  }
  wb.pname = kNameManual;
}

}  // namespace tavrin
