// The exercise loop, the exercise start, the banner and the entries of A, the sign and B.
#include "platform/console/keys.hpp"
#include "portmonitor/port_monitor.hpp"
#include "trainer/mervolt.hpp"

namespace mervolt {
namespace {

using platform::keys::kDown;
using platform::keys::kEnter;
using platform::keys::kEsc;
using platform::keys::kF1;
using platform::keys::kUp;
constexpr int kArrowUp = 24;    // ↑ in code page 437
constexpr int kArrowDown = 25;  // ↓

// Row 21 is empty: writing it puts nothing on the screen, so the rows after it stand one
// higher and row 24 stays blank.
constexpr const char* kBanner[24] = {
    "╔══════════════════════════════════════╗",
    "║Autor...................Werkstatt-Team║",
    "║Programmierzeit insgesamt..........20h║",
    "║E-MAIL:...........werkbank@lab.example║",
    "║                                      ║",
    "║Das Programm sendet 2 4Bit Zahlen an  ║",
    "║LPT1 und holt sich durch LPT1 die Ant.║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "║                                      ║",
    "╠══════════════════════════════════════╣",
    "",
    "║>>>>>>>>>>>  MERVOLT V1.0  <<<<<<<<<<<║",
    "║>>>>>>>>>>>>  lab.example  <<<<<<<<<<<║",
    "╚══════════════════════════════════════╝",
};

// F1 in an entry: the port monitor, then the exercise is given up. The digit being entered
// goes back to 0 as at the end of any entry, so the new exercise starts clean.
[[noreturn]] void abandon(Trainer& t) {
  t.ZZ = 0;
  portmonitor::portmode(t.con, t.bus, t.port, portmonitor::Form::full);
  throw ExerciseAbandoned{};
}

// The hint for an unexpected key: shown with the bell for 100 ms, then blanked.
void hint(Trainer& t, const char* format, int blanks) {
  t.con.gotoxy(10, 19);
  t.con.printf(format, kArrowUp, kArrowDown);
  t.con.delay(100);
  t.con.gotoxy(10, 19);
  t.con.printf("%*s", blanks, "");
}

}  // namespace

int run(Trainer& t) {
  for (;;) {
    try {
      def(t);
      info(t);
      t.ZA = tein_ZZ(t, 1);
      vzr(t);
      t.ZB = tein_ZZ(t, 14);
    } catch (const ExerciseAbandoned&) {
      continue;
    }
    senden(t, static_cast<uint8_t>(t.ZA), static_cast<uint8_t>(t.ZB));
    t.con.delay(500);  // the circuit settles
    holen(t);
    t.con.getch();
    holsim(t, static_cast<uint8_t>(t.ZA), static_cast<uint8_t>(t.ZB));
    t.con.gotoxy(7, 19);
    t.con.printf("Das Programm beenden [ESC]");
    t.con.gotoxy(40, 25);
    // One byte: an extended key's second code is the next exercise's first key.
    t.d = static_cast<int16_t>(t.con.getch());
    if (t.d == kEsc) {
      portmonitor::portmode(t.con, t.bus, t.port, portmonitor::Form::full);
      return 0;
    }
  }
}

void def(Trainer& t) {
  t.tc = 12;  // light red
  t.bg = 1;   // blue
  t.port = static_cast<int16_t>(t.bus.peek(0x0040, 0x0008));
  t.con.textmode(platform::BW40);
  t.con.textcolor(t.tc);
  t.con.textbackground(t.bg);
  t.con.clrscr();
  t.ZA = t.ZB = t.ZV = t.ZN = t.ZE = t.tc = t.bg = t.d = 0;
}

void info(Trainer& t) {
  t.con.gotoxy(1, 1);
  for (const char* row : kBanner)
    t.con.cprintf("%s", row);
  t.con.gotoxy(1, 25);
  t.con.cprintf("  1 2 3 4 5 6 7 8 9 %c %c + - und Enter", kArrowUp, kArrowDown);
}

int taste(Trainer& t) {
  int key = t.con.getch();
  if (key == 0) key = t.con.getch();
  return key;
}

int16_t tein_ZZ(Trainer& t, int16_t kor) {
  for (;;) {
    zahlen(t.con, t.ZZ, kor, 10);
    t.d = static_cast<int16_t>(taste(t));
    switch (t.d) {
      case kEnter: {
        const int16_t chosen = t.ZZ;
        t.ZZ = 0;
        return chosen;
      }
      case kUp:
        if (t.ZZ < 9) ++t.ZZ;
        break;
      case kDown:
        if (t.ZZ > 0) --t.ZZ;
        break;
      case kF1:
        abandon(t);
      default:
        if (t.d >= '0' && t.d <= '9') {
          t.ZZ = static_cast<int16_t>(t.d - '0');
        } else {
          hint(t, "0..9 %c,%c oder ENTER\a", 21);
        }
        break;
    }
  }
}

void vzr(Trainer& t) {
  for (;;) {
    vzeichen(t.con, t.ZV, 11, 10);
    const int key = taste(t);
    switch (key) {
      case kEnter:
        return;
      case '+':
        t.ZV = 2;
        break;
      case '-':
        t.ZV = 0;
        break;
      case kUp:
      case kDown:
        t.ZV = t.ZV != 0 ? 0 : 2;
        break;
      case kF1:
        abandon(t);
      default:
        hint(t, "ENTER oder %c,%c,+,-\a", 19);
        break;
    }
  }
}

}  // namespace mervolt
