/*
 * Paints an 80-column pin table once, then rewrites a few short cells and the clock until a key is
 * waiting. One portmode overload reads the port's three registers and splits them into bits by
 * table; the other asks a pin reader for one pin at a time. Both call draw_static_parts first and
 * end a pass with zeit and a pause. Pin k stands on row k + 1 for pins 1 to 17, and the row
 * numbers below rely on that. Colours and cursor are state of the console, which the drawing
 * functions leave changed.
 */
#include "portmonitor/port_monitor.hpp"

#include <string>
#include <string_view>

#include "platform/console/colors.hpp"

namespace portmonitor {
namespace {

using namespace platform::colors;

using platform::Console;

constexpr int kTableRows = 21;
// Each row is exactly 80 columns wide, because draw_static_parts prints them one after another and
// lets a full row carry the cursor to the next. A row of another width would shift those below it.
constexpr const char* kTable[kTableRows] = {
    "╔═Bezeichnung══Nr══BPort══Bit══Inv═══Richtung═════Bedeutung════Stand════Status═╗",
    "║ Stobe        01   +2     0    x  Bideriktional       RZ 0                    ║",
    "║ D0           02   +0     0          Ausgang     Datenbit0                    ║",
    "║ D1           03   +0     1          Ausgang     Datenbit1                    ║",
    "║ D2           04   +0     2          Ausgang     Datenbit2                    ║",
    "║ D3           05   +0     3          Ausgang     Datenbit3                    ║",
    "║ D4           06   +0     4          Ausgang     Datenbit4                    ║",
    "║ D5           07   +0     5          Ausgang     Datenbit5                    ║",
    "║ D6           08   +0     6          Ausgang     Datenbit6                    ║",
    "║ D7           09   +0     7          Ausgang     Datenbit7                    ║",
    "║ Acknlg       10   +1     6          Eingang          Bit6                    ║",
    "║ Busy         11   +1     7    x     Eingang          Bit7                    ║",
    "║ Paper Out    12   +1     5          Eingang          Bit5                    ║",
    "║ Select       13   +1     4          Eingang          Bit4                    ║",
    "║ Auto Feed    14   +2     1    x  Bideriktional       VZ 1                    ║",
    "║ Error        15   +1     3          Eingang          Bit3                    ║",
    "║ Reset        16   +2     2       Bideriktional                               ║",
    "║ Select In    17   +2     3    x  Bideriktional                               ║",
    "║ Ext Gnd      18                                 Zusatzmasse                  ║",
    "║ Gnd       19-25                                 Masseleitung                 ║",
    "╚══════════════════════════════════════════════════════════════════════════════╝",
};

// Columns 56-59 of the rows of pin 1 and of the answer pins hold the circuit's meaning.
constexpr int kMeaningColumn = 56;
constexpr int kMeaningWidth = 4;
// Rows 11 to 16 are pins 10 to 15, so pin 14 counts here although it is a control line (+2 in the
// table). The data rows keep their text in either case.
bool has_meaning_cell(int row) {
  return row == 2 || (row >= 11 && row <= 16);
}

// At 79 characters it ends one cell short of column 80, where the loops park the cursor.
constexpr const char* kInfoLine =
    "Info:(LPT1) Anfangsadresse port=peek(0x0040,0x0008);out-/inport(port+BPort,ZZ);";
// Drawn from column 15 while the lower row starts at 13; with four columns to a pin, 14 falls
// between 01 and 02, staggered as on the connector.
constexpr const char* kConnectorTop = "14  15  16  17  18  19  20  21  22  23  24  25";
constexpr const char* kConnectorBottom = "01  02  03  04  05  06  07  08  09  10  11  12  13";

struct Label {
  int row;
  const char* text;
  int background;
  bool in_standalone;  // portlupe shows no meaning for the strobe and sign lines
};
constexpr int kLabelColumn = 63;
constexpr Label kLabels[] = {
    {2, "Aus RVZ", kMagenta, false}, {3, "Aus B 0", kBlue, true},      {4, "Aus B 1", kBlue, true},
    {5, "Aus B 2", kBlue, true},     {6, "Aus B 3", kBlue, true},      {7, "Aus B 4", kCyan, true},
    {8, "Aus B 5", kCyan, true},     {9, "Aus B 6", kCyan, true},      {10, "Aus B 7", kCyan, true},
    {11, "Ein B 4", kRed, true},     {12, "Ein B-3", kRed, true},      {13, "Ein B 2", kRed, true},
    {14, "Ein B 1", kRed, true},     {15, "Ein AVZ", kMagenta, false}, {16, "Ein B 0", kRed, true},
};

// A live value: the register bit shown on one row of the live column.
struct LiveValue {
  int row;
  const char* format;
  int bit;
  int background;
};
// A value such as "B0 1" takes columns 74 to 77, clear of the seven-character labels at 63. One
// bit prints as one digit, so a new reading covers the old one without clearing.
constexpr int kLiveColumn = 74;
constexpr LiveValue kDataValues[] = {
    {3, "B0 %x", 0, kBlue}, {4, "B1 %x", 1, kBlue}, {5, "B2 %x", 2, kBlue}, {6, "B3 %x", 3, kBlue},
    {7, "B4 %x", 4, kCyan}, {8, "B5 %x", 5, kCyan}, {9, "B6 %x", 6, kCyan}, {10, "B7 %x", 7, kCyan},
};
// Row 15 is absent because pin 14 belongs to the control register. The bits are shown as the
// register holds them, so pin 11, marked x in the table, prints the opposite of its level.
constexpr LiveValue kStatusValues[] = {
    {11, "B6 %d", 6, kRed}, {12, "B7 %d", 7, kRed}, {13, "B5 %d", 5, kRed},
    {14, "B4 %d", 4, kRed}, {16, "B3 %d", 3, kRed},
};
// Read with control bits 0 and 1 turned back into the levels on pins 1 and 14.
constexpr LiveValue kControlValues[] = {{2, "RZ %d", 0, kMagenta}, {15, "AZ %d", 1, kMagenta}};
// A reading of 0x02 becomes 0x01 and prints RZ 1 and AZ 0: bit 0 was clear, so pin 1 is high, and
// bit 1 was set, so pin 14 is low.
constexpr int kControlInversion = 3;

// The workbench form's live column: pin k on row k + 1.
struct PinValue {
  const char* format;
  int background;
};
// Indexed by pin - 1, so the order must follow the pin numbers: A1 to A8 are pins 2 to 9, not 1 to
// 8.
constexpr PinValue kPinValues[17] = {
    {"B  %d", kCyan},    {"A1 %x", kRed},     {"A2 %x", kRed},     {"A3 %x", kRed},
    {"A4 %x", kRed},     {"A5 %x", kRed},     {"A6 %x", kRed},     {"A7 %x", kRed},
    {"A8 %x", kRed},     {"E  %d", kMagenta}, {"E  %d", kMagenta}, {"E  %d", kMagenta},
    {"E  %d", kMagenta}, {"B  %d", kCyan},    {"E  %d", kMagenta}, {"B  %d", kCyan},
    {"B  %d", kCyan},
};

constexpr int kPollMs = 100;

// The table row as drawn: with its meaning cell blanked where the form has none.
std::string table_row(int row, bool meanings) {
  std::string text = kTable[row - 1];
  if (meanings || !has_meaning_cell(row)) return text;
  // Each row starts with one three-byte border character and is plain ASCII up to the
  // meaning cell, so column c lies at byte c + 1.
  text.replace(static_cast<std::size_t>(kMeaningColumn + 1), kMeaningWidth,
               std::string(kMeaningWidth, ' '));
  return text;
}

// For the reading 0xA5 the entry of bit 5 prints (0xA5 >> 5) & 1 = 1. The text colour is left to
// the caller.
template <std::size_t N>
void write_live_values(Console& con, const LiveValue (&values)[N], unsigned reading) {
  for (const LiveValue& value : values) {
    con.textbackground(value.background);
    con.gotoxy(kLiveColumn, value.row);
    con.cprintf(value.format, (reading >> value.bit) & 1u);
  }
}

// The sum is formed as int and cut to 16 bits, so a base above 0x7FFF, negative as int16_t, still
// works: 0xE010 is -8176, and offset 1 gives 0xE011.
unsigned read_register(platform::PortBus& bus, int16_t port, int offset) {
  return bus.inport(static_cast<uint16_t>(port + offset)) & 0xFFu;
}

}  // namespace

// The table and info line take the colours the caller has set. The connector's colours stay in
// force on return, so callers choose a background before writing more.
void draw_static_parts(Console& con, bool meanings) {
  con.gotoxy(1, 1);
  for (int row = 1; row <= kTableRows; ++row)
    con.cprintf("%s", table_row(row, meanings).c_str());
  con.gotoxy(1, 25);
  con.cprintf("%s", kInfoLine);
  con.textcolor(kWhite);
  con.textbackground(kYellow);  // taken modulo 8: brown
  con.gotoxy(15, 22);
  con.cprintf("%s", kConnectorTop);
  con.gotoxy(13, 23);
  con.cprintf("%s", kConnectorBottom);
}

// %2d keeps the text eight characters wide, so " 0:00:00" fully covers "23:59:59". The colours
// stay set, which is why the loops choose white again on each pass.
void zeit(Console& con) {
  const int timecol = kCyan;
  con.textbackground(kBlack);
  const platform::TimeOfDay now = con.gettime();
  con.gotoxy(36, 24);
  con.textcolor(timecol);
  con.cprintf("%2d:%02d:%02d", now.hour, now.minute, now.second);
  con.gotoxy(80, 25);
}

void portmode(Console& con, platform::PortBus& bus, int16_t port, Form form) {
  con.textmode(platform::BW80);
  con.textcolor(kWhite);
  con.clrscr();
  draw_static_parts(con, form == Form::full);
  for (const Label& label : kLabels) {
    if (form == Form::standalone && !label.in_standalone) continue;
    con.textbackground(label.background);
    con.gotoxy(kLabelColumn, label.row);
    con.cprintf("%s", label.text);
  }
  // Each register is read once per pass, so its bits belong to one moment. If a key is already
  // waiting, no live values are drawn at all.
  while (!con.kbhit()) {
    con.textcolor(kWhite);
    write_live_values(con, kDataValues, read_register(bus, port, 0));
    write_live_values(con, kStatusValues, read_register(bus, port, 1));
    write_live_values(con, kControlValues, read_register(bus, port, 2) ^ kControlInversion);
    zeit(con);
    con.gotoxy(80, 25);
    con.delay(kPollMs);
  }
  con.getch();
  con.textmode(platform::BW40);
}

// Blue is set before clrscr so that the cleared screen and the table share it. One pass makes 17
// separate calls of `lies`, so its values are no single snapshot, and they are printed unmasked.
void portmode(Console& con, const PinReader& lies) {
  con.textmode(platform::BW80);
  con.textcolor(kWhite);
  con.textbackground(kBlue);
  con.clrscr();
  draw_static_parts(con, false);
  while (!con.kbhit()) {
    con.textcolor(kWhite);
    for (int16_t pin = 1; pin <= 17; ++pin) {
      const PinValue& value = kPinValues[pin - 1];
      con.textbackground(value.background);
      con.gotoxy(kLiveColumn, pin + 1);
      con.cprintf(value.format, lies(pin));
    }
    con.window(1, 1, 80, 25);
    zeit(con);
    con.gotoxy(80, 25);
    con.delay(kPollMs);
  }
  con.getch();
}

}  // namespace portmonitor
