// tavrin, the workbench: its program-wide state (the settings record, the menu state, the
// colour scheme) and the procedures of its screens, each over that state.
#pragma once

#include <cstdint>

#include "platform/console/console.hpp"
#include "platform/port/port_bus.hpp"

namespace tavrin {

struct Workbench {
  Workbench(platform::Console& console, platform::PortBus& port_bus)
      : con(console), bus(port_bus) {}

  platform::Console& con;
  platform::PortBus& bus;

  // The settings record. AUTO: 1 port, 2 pin map, 4 inversion flags chosen by hand.
  int16_t port = 0;
  const char* pname = nullptr;
  int16_t AUTO = 0;
  int16_t PIN1 = 0, PIN2 = 0, PIN3 = 0, PIN4 = 0, PIN5 = 0, PIN6 = 0, PIN7 = 0, PIN8 = 0;
  int16_t BIT1 = 0, BIT2 = 0, BIT3 = 0, BIT4 = 0, BIT5 = 0, BIT6 = 0, BIT7 = 0, BIT8 = 0;
  int16_t DBIT1 = 0, DBIT2 = 0, DBIT3 = 0, DBIT4 = 0, DBIT5 = 0, DBIT6 = 0, DBIT7 = 0, DBIT8 = 0;
  int16_t segment = 0, offset = 0;

  // The menu.
  int16_t akt = 0;      // the highlighted item, 0-9
  int16_t akt1 = 0;     // akt saved while a key is tried as a digit
  int16_t auswahl = 0;  // the last key the menu read
  int16_t test = 0;     // 1 once the about box has been shown and the colours loaded

  // The colour scheme, loaded by farbendef.
  int bg = 0, mbg = 0, ubg = 0, utc = 0, sbc = 0, mtc2 = 0, tbg = 0, matx = 0;

  // Bit k (1-8) of the record, for the screens that go through all eight.
  int16_t& PIN(int k) { return this->*kPins[k - 1]; }
  int16_t& BIT(int k) { return this->*kBits[k - 1]; }
  int16_t& DBIT(int k) { return this->*kDbits[k - 1]; }

 private:
  using Field = int16_t Workbench::*;
  static constexpr Field kPins[8] = {&Workbench::PIN1, &Workbench::PIN2, &Workbench::PIN3,
                                     &Workbench::PIN4, &Workbench::PIN5, &Workbench::PIN6,
                                     &Workbench::PIN7, &Workbench::PIN8};
  static constexpr Field kBits[8] = {&Workbench::BIT1, &Workbench::BIT2, &Workbench::BIT3,
                                     &Workbench::BIT4, &Workbench::BIT5, &Workbench::BIT6,
                                     &Workbench::BIT7, &Workbench::BIT8};
  static constexpr Field kDbits[8] = {&Workbench::DBIT1, &Workbench::DBIT2, &Workbench::DBIT3,
                                      &Workbench::DBIT4, &Workbench::DBIT5, &Workbench::DBIT6,
                                      &Workbench::DBIT7, &Workbench::DBIT8};
};

// The port name texts: how `port` was chosen.
inline constexpr const char* kNameLpt1 = "[A] LPT1 0x0040,0x0008";
inline constexpr const char* kNameManual = "EINGESTELLT AUF";

// Settings record and pin sampler (settings.cpp).
void automatisch(Workbench& wb);
int16_t lies(Workbench& wb, int16_t pin, int16_t bp);
void init(Workbench& wb);

// Start-up, menu and dispatch (menu.cpp). run() is the program: it returns only through
// item 0, by throwing platform::ProgramExit with status 1.
int run(Workbench& wb);
void startup(Workbench& wb);
void menu(Workbench& wb);
void manui1(Workbench& wb);
void ausgewe(Workbench& wb);
void farbendef(Workbench& wb);
void frage(Workbench& wb, const char* text);

// The item screens.
void a1(Workbench& wb);     // help frame (about_help.cpp)
void info(Workbench& wb);   // about box (about_help.cpp)
void a2(Workbench& wb);     // connection screen (connection.cpp)
void portm(Workbench& wb);  // manual port entry (connection.cpp)
void a3(Workbench& wb);     // pin assignment (pin_screens.cpp)
void a4(Workbench& wb);     // bit inversion (pin_screens.cpp)
void a5(Workbench& wb);     // settings overview (pin_screens.cpp)
void a6(Workbench& wb);     // adder test panel (adder_panel.cpp)
int a7(Workbench& wb);      // speed monitor (speed_monitor.cpp)

}  // namespace tavrin
