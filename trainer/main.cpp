// mervolt: the adder trainer.
#include "circuitcheck/circuit_check.hpp"
#include "platform/program.hpp"
#include "trainer/check_wiring.hpp"
#include "trainer/mervolt.hpp"

int main(int argc, char** argv) {
  // The default circuit is adder_bcd, the same one check_wiring() names as healthy, so a change to
  // one has to be made in the other. The designated initializers must follow the member order of
  // ProgramInfo.
  const platform::ProgramInfo info{
      .name = "mervolt",
      .summary =
          "Der Addierertrainer: Ziffer A, Rechenzeichen und Ziffer B als große Zeichen an "
          "die Schaltung senden und ihre Antwort mit dem Ergebnis vergleichen.",
      .default_circuit = platform::Circuit::adder_bcd,
      .keys =
          "Tasten: ↑/↓ oder eine Ziffer wählen A, Enter übernimmt; ↑/↓ oder + und - das\n"
          "Rechenzeichen; dann B, Enter sendet. Eine Taste zeigt die richtige Antwort. F1 "
          "oder ;\n"
          "zeigt während einer Eingabe den Portmonitor; Esc am Ende zeigt ihn und beendet.\n",
      .check = circuitcheck::check_info(mervolt::check_wiring())};
  return platform::run_program(argc, argv, info,
                               [](platform::Console& con, platform::PortBus& bus) {
                                 // Trainer stores references to con and bus, so it is built inside
                                 // the callback that receives them. F1's ExerciseAbandoned is
                                 // caught within run(), whose one return is the 0 after Esc.
                                 mervolt::Trainer t(con, bus);
                                 return mervolt::run(t);
                               });
}
