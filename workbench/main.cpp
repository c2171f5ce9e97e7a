// tavrin: the workbench.
#include "platform/program.hpp"
#include "workbench/tavrin.hpp"

int main(int argc, char** argv) {
  const platform::ProgramInfo info{
      .name = "tavrin",
      .summary =
          "Die Werkbank: Anschluss, Pinbelegung, Bitumkehr, 4-Bit-Addierertest, "
          "Drehzahlanzeige und Portmonitor.",
      .default_circuit = platform::Circuit::workbench,
      .keys =
          "Tasten: erst eine Taste für das Infofenster; im Menü wählen ↑/↓, Bild↑/Bild↓, die\n"
          "Leertaste oder eine Ziffer einen Punkt, Enter führt ihn aus. Danach bringt eine Taste\n"
          "das Menü zurück, nach den Punkten 2, 3, 4 und 6 zwei Tasten (eine beendet die "
          "Anzeige,\n"
          "eine kehrt zurück). Punkt 9 ist der Portmonitor, Punkt 0 beendet (Status 1).\n",
      .no_check = "--check gibt es nur bei kordane und mervolt"};
  return platform::run_program(argc, argv, info,
                               [](platform::Console& con, platform::PortBus& bus) {
                                 // The record starts zeroed, so test == 0 makes the first startup
                                 // show the about box and load the colours, and akt == 0 opens the
                                 // menu on item 0. It holds con and bus by reference, so both must
                                 // outlive it.
                                 tavrin::Workbench wb(con, bus);
                                 // The menu loop has no normal way out: item 0 throws through this
                                 // lambda, so no value comes back here.
                                 return tavrin::run(wb);
                               });
}
