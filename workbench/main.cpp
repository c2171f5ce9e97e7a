// tavrin: the workbench.
#include "platform/program.hpp"
#include "workbench/tavrin.hpp"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{
      "tavrin",
      "Die Werkbank: Anschluss, Pinbelegung, Bitumkehr, 4-Bit-Addierertest, Drehzahlanzeige "
      "und Portmonitor.",
      platform::Circuit::workbench};
  return platform::run_program(argc, argv, info,
                               [](platform::Console& con, platform::PortBus& bus) {
                                 tavrin::Workbench wb(con, bus);
                                 return tavrin::run(wb);
                               });
}
