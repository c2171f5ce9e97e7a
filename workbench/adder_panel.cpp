// The adder test panel (item 6): one digit A, an operation and one digit B go to the 4-bit
// adder/subtractor; the configured pins are sampled once and the answer is decoded from them.
#include <string>

#include "workbench/box_rows.hpp"
#include "workbench/screen_parts.hpp"
#include "workbench/tavrin.hpp"

namespace tavrin {
namespace {

constexpr int kFieldInner = 35;

constexpr const char* kResultBox[10] = {
    "╔════════════════════╗", "║╔══════Zahl ═══╗    ║", "║║PIN           ║VORZ║",
    "║║PIN           ║BIT1║", "║║PIN           ║BIT2║", "║║PIN           ║BIT3║",
    "║║PIN           ║BIT4║", "║║PIN           ║BIT5║", "║╚══════════════╝    ║",
    "╚════════════════════╝",
};

void write_at(Workbench& wb, int x, int y, const std::string& text) {
  wb.con.gotoxy(x, y);
  wb.con.cprintf("%s", text.c_str());
}

// Operands are key codes minus '0': any key is taken, and echoed as the number it gives.
int16_t digit_of(int key) {
  return static_cast<int16_t>(key - '0');
}

void draw_input_box(Workbench& wb) {
  write_at(wb, 5, 3, platform::box_top(kFieldInner));
  write_at(wb, 5, 4, platform::box_empty(kFieldInner));
  write_at(wb, 5, 5, platform::box_bottom(kFieldInner));
  wb.con.textbackground(kRed);
  write_at(wb, 6, 4, std::string(kFieldInner, ' '));
}

// The sign and the answer: v on the result box's bottom border, and in the input field
// after the "=", with a leading 1 where the fifth bit stands for ten or more.
void write_answer(Workbench& wb, int16_t ZA, int16_t ZB, int v) {
  const bool minus = wb.DBIT1 == 1;
  const bool fifth = wb.DBIT6 == 1;
  wb.con.gotoxy(22, 16);
  if (minus) {
    wb.con.cprintf("-%d", v);
  } else {
    wb.con.cprintf("%d", v);
  }
  wb.con.gotoxy(26, 4);
  if (minus && fifth && ZA > ZB) {
    wb.con.cprintf("-  1%d", v);
  } else if (minus) {
    wb.con.cprintf("-  %d", v);
  } else if (fifth && ZA + ZB >= 10) {  // a sum of exactly ten sets the fifth bit too
    wb.con.cprintf("    1%d", v);
  } else {
    wb.con.cprintf("     %d", v);
  }
}

int outm(Workbench& wb) {
  draw_work_area(wb, {});
  draw_input_box(wb);

  // The echoes go through printf, which keeps the red of the field under them.
  frage(wb, "Geben Sie Zahl A ein von 0 bis 9");
  wb.con.gotoxy(16, 4);
  const int16_t ZA = digit_of(wb.con.getch());
  wb.con.printf("%d", ZA);

  frage(wb, "Geben Sie + oder - ein ");
  wb.con.gotoxy(18, 4);
  int16_t ZV = static_cast<int16_t>(wb.con.getch());
  wb.con.printf("%c", ZV);

  frage(wb, "Geben Sie Zahl B ein von 0 bis 9");
  wb.con.gotoxy(20, 4);
  const int16_t ZB = digit_of(wb.con.getch());
  wb.con.printf("%d  =", ZB);
  wb.con.gotoxy(1, 1);

  // A in the high nibble, B in the low one; an operand past 0-15 carries into the high
  // byte, which goes to the address after the data register.
  const auto ZSAB = static_cast<int16_t>((ZA << 4) | ZB);
  wb.bus.outport(static_cast<uint16_t>(wb.port), static_cast<uint16_t>(ZSAB));
  ZV = ZV == '+' ? 1 : 0;
  wb.bus.outport(static_cast<uint16_t>(wb.port + 2), static_cast<uint16_t>(ZV));

  wb.con.gotoxy(6, 6);
  wb.con.cprintf("A:%x B:%x ZSAB:%x D:%d VZ:%x  PORT:%x", ZA, ZB, ZSAB, ZSAB, ZV, wb.port);
  wb.con.getch();

  wb.con.textcolor(kLightBlue);
  wb.con.textbackground(kBlue);
  for (int i = 0; i < 10; ++i)
    write_at(wb, 12, 7 + i, kResultBox[i]);
  wb.con.textbackground(kRed);
  for (int y = 9; y <= 14; ++y)
    write_at(wb, 17, y, std::string(11, ' '));

  init(wb);
  wb.con.textcolor(kWhite);
  for (int i = 1; i <= 6; ++i)
    write_pin_row(wb, 17, 8 + i, wb.PIN(i), wb.BIT(i), wb.DBIT(i));

  const int v = wb.DBIT2 + 2 * wb.DBIT3 + 4 * wb.DBIT4 + 8 * wb.DBIT5;
  write_answer(wb, ZA, ZB, v);
  return wb.con.getch();
}

void IOS(Workbench& wb) {
  wb.con.gotoxy(2, 2);
  wb.con.cprintf("FUNKTION: SENDEN");
  frage(wb, "PORT [A]UTOMATISCH     [E]INSTELLEN");
  wb.con.gotoxy(2, 4);
  wb.con.cprintf("PORT:");
  const int key = wb.con.getch();
  if (key == 'E' || key == 'e') portm(wb);
  wb.con.gotoxy(2, 4);
  wb.con.cprintf("PORT: AUTOMATISCH");
  outm(wb);
}

}  // namespace

void a6(Workbench& wb) {
  draw_work_area(wb, {});
  frage(wb, "4-BIT-VA SCHALTUNG ");
  IOS(wb);
}

}  // namespace tavrin
