#include "platform/program_help.hpp"

#include <string_view>
#include <vector>

#include "platform/backends/port_backends.hpp"
#include "platform/console/utf8.hpp"
#include "simbench/circuits.hpp"
#include "simbench/fault_spec.hpp"

namespace platform {
namespace {

constexpr std::string_view kChoiceIndent = "                     ";  // a choice's name
constexpr std::size_t kFormWidth = 21;                               // its help after it
constexpr std::size_t kCircuitWidth = 11;

// The lines of one choice: its name, and the lines of its help beneath each other, from the
// name's line on, or from the next where the name leaves no blank before the help's column.
std::string choice_lines(std::string_view name, std::size_t width, std::string_view help) {
  std::string text(kChoiceIndent);
  text += name;
  const std::size_t columns = utf8_length(name);
  if (columns < width)
    text.append(width - columns, ' ');
  else
    text.append("\n").append(kChoiceIndent).append(width, ' ');
  for (std::size_t start = 0;;) {
    const std::size_t end = help.find('\n', start);
    text.append(help.substr(start, end - start)).append("\n");
    if (end == std::string_view::npos) break;
    start = end + 1;
    text.append(kChoiceIndent).append(width, ' ');
  }
  return text;
}

std::string port_lines() {
  std::string text = "  --port PORT      der Parallelport, an dem die Schaltung hängt:\n";
  for (const PortBackendEntry& backend : port_backends())
    text += choice_lines(backend.form, kFormWidth, backend.help);
  text += "                   ohne --port gilt die Umgebungsvariable TAVRIN_PORT, sonst sim\n";
  return text;
}

std::string circuit_lines(const ProgramInfo& info) {
  std::string text = "  --circuit NAME   die Schaltung der simulierten Bank (Vorgabe hier: ";
  text.append(circuit_name(info.default_circuit)).append("):\n");
  for (const CircuitEntry& circuit : circuits())
    text += choice_lines(circuit.name, kCircuitWidth, circuit.help);
  text +=
      "                     DATEI.v    eine eigene Schaltung in Verilog (.sv: SystemVerilog),\n"
      "                                mit Yosys übersetzt; DATEI.json: die Netzliste, die\n"
      "                                Yosys schrieb. Ports heißen nach ihrem Pin: p02_a0,\n"
      "                                p15_s1 (man tavrin-circuit)\n"
      "  --top NAME       das Modul der DATEI, das an den Stecker kommt (ohne: das oberste)\n";
  return text;
}

constexpr std::size_t kUsageWidth = 80;

// `items` parted by `separator`, as many on a line as fit in `first_room` columns on the
// first line and `room` on the others; an item wider than its line stands on it alone.
std::vector<std::string> packed(const std::vector<std::string_view>& items,
                                std::string_view separator, std::size_t first_room,
                                std::size_t room) {
  std::vector<std::string> lines{""};
  for (const std::string_view item : items) {
    std::string& line = lines.back();
    const std::size_t fits = lines.size() == 1 ? first_room : room;
    if (line.empty()) {
      line = item;
    } else if (utf8_length(line) + separator.size() + utf8_length(item) <= fits) {
      line.append(separator).append(item);
    } else {
      lines.emplace_back(item);
    }
  }
  return lines;
}

// "[--fault A|B|...]..." with every form --fault takes, as many on a line as fit in 80
// columns after `indent`.
std::string fault_usage_lines(const std::string& indent) {
  constexpr std::string_view kOpen = "[--fault ", kClose = "]...";
  std::vector<std::string_view> forms;
  for (const FaultForm& form : fault_forms())
    forms.push_back(form.usage);
  forms.push_back(kFaultFileForm);
  const std::size_t room = kUsageWidth - indent.size() - kOpen.size() - kClose.size();
  std::string text;
  for (const std::string& line : packed(forms, "|", room, room))
    text.append(indent).append(kOpen).append(line).append(kClose).append("\n");
  return text;
}

// `start` and then `groups` (blank-separated, a bracket's inside kept whole), continued on
// lines that begin with `indent` and a blank wherever the next group would pass 80 columns.
std::string wrapped_usage(const std::string& start, const std::string& indent,
                          std::string_view groups) {
  std::vector<std::string_view> items;
  int depth = 0;
  std::size_t begin = 0;
  for (std::size_t i = 0; i <= groups.size(); ++i) {
    if (i == groups.size() || (groups[i] == ' ' && depth == 0)) {
      if (i > begin) items.push_back(groups.substr(begin, i - begin));
      begin = i + 1;
    } else if (groups[i] == '[') {
      ++depth;
    } else if (groups[i] == ']') {
      --depth;
    }
  }
  const std::vector<std::string> lines = packed(items, " ", kUsageWidth - utf8_length(start) - 1,
                                                kUsageWidth - utf8_length(indent) - 1);
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
    text.append(i == 0 ? start : indent).append(" ").append(lines[i]).append("\n");
  return text;
}

std::string usage_lines(const ProgramInfo& info) {
  const std::string name = info.name;
  const std::string pad(name.size(), ' ');
  std::string text =
      "Aufruf: " + name + " [--port PORT] [--any-base] [--circuit NAME|DATEI [--top NAME]]\n";
  text += fault_usage_lines("        " + pad + " ");
  text += "        " + pad + " [--terminal-palette] [--wide-text FORM]\n";
  text += "        " + pad + " [--record DATEI [--record-timescale EINHEIT]]\n";
  if (info.check) {
    text += wrapped_usage("        " + name + " --check", "        " + pad,
                          std::string(info.check->usage) +
                              " [--port PORT] [--circuit NAME|DATEI [--top NAME]] [--fault ...]..."
                              " [--record DATEI]");
    if (info.check->summary)
      text += wrapped_usage("        " + name + " --summary", "        " + pad,
                            info.check->summary->usage);
  }
  text += "        " + name + " --ports | --help | --version\n";
  return text;
}

}  // namespace

std::string help_text(const ProgramInfo& info) {
  std::string text = usage_lines(info);
  text.append(info.summary).append("\n\n");
  text += port_lines();
  text +=
      "  --ports          listet die Parallelports, GPIO-Chips und seriellen USB-Geräte\n"
      "                   (Arduino) des Rechners, die PORT-Angabe für jeden und was ihn\n"
      "                   sperrt, mit der Abhilfe (Status 0: mindestens einer ist nutzbar)\n"
      "  --any-base       raw: über /dev/port auch an einer Basis, an der der Rechner keinen\n"
      "                   Parallelport meldet (Vorsicht: dort sitzt ein anderes Gerät)\n"
      "  --terminal-palette  die 16 Farben des Terminals, wie sein Farbschema sie zeigt, statt\n"
      "                   der PC-Farben (ebenso TAVRIN_PALETTE=terminal)\n"
      "  --wide-text FORM die Zeichen im 40-Spalten-Bild: fullwidth (Vollbreitenformen, die\n"
      "                   Vorgabe) oder spaced (Zeichen und Leerzeichen, die Vorgabe auf der\n"
      "                   Linux-Konsole, deren Schrift keine Vollbreitenformen hat); ebenso\n"
      "                   TAVRIN_WIDE_TEXT=FORM\n";
  text += circuit_lines(info);
  text +=
      "  --fault PIN=0|1  hält einen Pin (1-17) der simulierten Bank fest auf 0 oder 1,\n"
      "                   zum Üben der Fehlersuche (mehrfach möglich)\n"
      "  --fault swap:P,Q vertauscht zwei Pins (1-17) der simulierten Bank, als wären ihre\n"
      "                   Leitungen zwischen Stecker und Schaltung gekreuzt\n"
      "  --fault inv:P    kehrt den Pegel eines Pins (1-17) der simulierten Bank um, als säße\n"
      "                   ein Inverter zu viel in seiner Leitung\n"
      "  --fault PIN=osc  lässt einen Pin (1-17) von selbst wechseln, alle 0,1 ms, wie einen\n"
      "                   offenen Eingang\n"
      "  --fault PIN=slow:MS  ein Antwortpin (10-17) folgt der Schaltung erst MS ms, nachdem\n"
      "                   sich ihre Eingänge zuletzt geändert haben\n"
      "  --fault @DATEI   liest die Fehler aus DATEI, einen je Zeile (# Kommentar), damit sie\n"
      "                   weder in der Befehlszeile noch in den Berichten stehen\n";
  if (info.check) text += info.check->help;
  if (info.check && info.check->summary) text += info.check->summary->help;
  text +=
      "  --record DATEI   zeichnet jeden Pegel an den Pins mit seiner Zeit auf, für GTKWave\n"
      "                   oder PulseView: VCD (.vcd) oder CSV (.csv)\n"
      "  --record-timescale EINHEIT  das Zeitraster der VCD-Datei: 1ms (Vorgabe, bei --check\n"
      "                   1us) oder 1us\n"
      "  --help           diese Hilfe\n"
      "  --version        die Version\n"
      "\n";
  text += info.keys;
  text += "Strg+C beendet das Programm jederzeit. Das Terminal braucht 80×25 Zeichen.\n";
  return text;
}

}  // namespace platform
