// kordane: the console adder check.
#include "circuitcheck/circuit_check.hpp"
#include "consolecheck/check_wiring.hpp"
#include "consolecheck/kordane.hpp"
#include "platform/program.hpp"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{
      .name = "kordane",
      .summary =
          "Die Konsolenprüfung: A, + oder - und B an den 4-Bit-Addierer, seine Antwort "
          "neben der richtigen, dann der Portmonitor.",
      .default_circuit = platform::Circuit::adder,
      .keys =
          "Tasten: A, + oder - und B als einzelne Tasten; nach der Antwort führen zwei Tasten\n"
          "zum Portmonitor, eine weitere beendet ihn und das Programm.\n",
      .check = circuitcheck::check_info(kordane::check_wiring())};
  // The console and the port bus reach the exchange through this callback, and what run_program
  // returns becomes the exit status of the process.
  return platform::run_program(argc, argv, info,
                               [](platform::Console& con, platform::PortBus& bus) {
                                 // Check keeps references to con and bus, so it lives inside the
                                 // callback that receives them. Its values start at 0, which
                                 // matters when a key is refused: holsim still computes with the
                                 // operands not yet typed.
                                 kordane::Check k(con, bus);
                                 return kordane::run(k);
                               });
}
