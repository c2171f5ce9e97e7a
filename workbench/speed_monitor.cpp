// Menu item 7: the speed monitor. The circuit presents two BCD digits on the eight
// configured pins; the screen shows every pin, both digits, the two-digit value per second
// and that value times 60 per minute, sampling and redrawing about every 10 ms until a key
// waits.
#include <cstdint>

#include "workbench/screen_parts.hpp"
#include "workbench/tavrin.hpp"

namespace tavrin {
namespace {

// The pin boxes at (8, 5)-(8, 12); their value fields follow each "PIN".
constexpr const char* kPinBoxes[8] = {
    "╔═══════════════════════════════╗", "║╔══════Zahl1═══╦══════Zahl2═══╗║",
    "║║PIN           ║PIN           ║║", "║║PIN           ║PIN           ║║",
    "║║PIN           ║PIN           ║║", "║║PIN           ║PIN           ║║",
    "║╚══════════════╩══════════════╝║", "╚═══════════════════════════════╝",
};
constexpr int kBoxesX = 8, kBoxesY = 5;
constexpr int kLeftFieldX = 13, kRightFieldX = 28, kFirstFieldY = 7;

// A digit is the plain binary value of its four levels, codes above 9 included.
int16_t digit(int16_t weight1, int16_t weight2, int16_t weight4, int16_t weight8) {
  const auto value = static_cast<uint8_t>(weight1 + 2 * weight2 + 4 * weight4 + 8 * weight8);
  return value;
}

void draw_static_parts(Workbench& wb) {
  platform::Console& con = wb.con;
  draw_work_area(wb, {
                         {2, "║Zahl 1..................................[  ]║"},
                         {3, "║Zahl 2..................................[  ]║"},
                         {14, "║             (Zahl2*10)+Zahl1               ║"},
                         {15, "║Drehzahl in Sec........................[   ]║"},
                         {17, "║Drehzahl in Min.......................[    ]║"},
                     });
  con.textcolor(kLightBlue);
  con.textbackground(kBlue);
  for (int row = 0; row < 8; ++row) {
    con.gotoxy(kBoxesX, kBoxesY + row);
    con.cprintf("%s", kPinBoxes[row]);
  }
  con.textbackground(kRed);
  for (int row = 0; row < 4; ++row) {
    con.gotoxy(kLeftFieldX, kFirstFieldY + row);
    con.cprintf("           ");
    con.gotoxy(kRightFieldX, kFirstFieldY + row);
    con.cprintf("           ");
  }
}

void show_cycle(Workbench& wb) {
  platform::Console& con = wb.con;
  init(wb);

  con.textcolor(kWhite);
  con.textbackground(kRed);
  for (int k = 1; k <= 4; ++k)
    write_pin_row(wb, kLeftFieldX, kFirstFieldY + k - 1, wb.PIN(k), wb.BIT(k), wb.DBIT(k));
  for (int k = 5; k <= 8; ++k)
    write_pin_row(wb, kRightFieldX, kFirstFieldY + k - 5, wb.PIN(k), wb.BIT(k), wb.DBIT(k));

  const int16_t zahl1 = digit(wb.DBIT1, wb.DBIT2, wb.DBIT3, wb.DBIT4);
  const int16_t zahl2 = digit(wb.DBIT5, wb.DBIT6, wb.DBIT7, wb.DBIT8);

  con.textbackground(kBlue);
  con.textcolor(kRed);
  // Precision 0: a zero leaves its bracket empty.
  con.gotoxy(43, 2);
  con.cprintf("%2.d", zahl1);
  con.gotoxy(43, 3);
  con.cprintf("%2.d", zahl2);

  const int32_t zahlZ = zahl2 * 10 + zahl1;
  // Not padded: a shorter value leaves the end of a longer one behind it.
  con.gotoxy(20, 4);
  con.cprintf("[[%d]]", zahlZ);
  con.gotoxy(42, 15);
  con.cprintf("%3.d", zahlZ);
  con.gotoxy(41, 17);
  con.cprintf("%4.d", zahlZ * 60);
}

}  // namespace

int a7(Workbench& wb) {
  draw_static_parts(wb);
  // The key that ends the screen stays unread: the dispatcher's key wait takes it.
  while (!wb.con.kbhit()) {
    show_cycle(wb);
    wb.con.delay(10);
    // Every cycle ends with D2 (pin 4) high and the other data lines low.
    wb.bus.outport(static_cast<uint16_t>(wb.port), 4);
  }
  return 0;
}

}  // namespace tavrin
