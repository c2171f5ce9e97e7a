// portlupe: the live port monitor on its own.
#include "platform/program.hpp"
#include "portmonitor/port_monitor.hpp"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{
      .name = "portlupe",
      .summary = "Zeigt alle Pins des Parallelports live an, bis eine Taste gedrückt wird.",
      .default_circuit = platform::Circuit::adder,
      .keys = "Tasten: jede Taste beendet den Portmonitor.\n",
      .no_check = "--check gibt es nur bei kordane und mervolt"};
  return platform::run_program(
      argc, argv, info, [](platform::Console& con, platform::PortBus& bus) {
        // The port base is the LPT1 word of the BIOS data area, taken as it is.
        const auto port = static_cast<int16_t>(bus.peek(0x0040, 0x0008));
        portmonitor::portmode(con, bus, port, portmonitor::Form::standalone);
        return 0;
      });
}
