#include "platform/program.hpp"

#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/os_error.hpp"
#include "platform/output_file.hpp"
#include "platform/port/pin_recorder.hpp"
#include "platform/port/port_choice.hpp"
#include "platform/port/port_doctor.hpp"
#include "platform/terminal/terminal_backend.hpp"

namespace platform {
namespace {

constexpr int kUsageStatus = 2;

constexpr const char* kCheckHelp =
    "  --check          prüft die ganze Schaltung: jede Aufgabe einmal, mit Tabelle, Diagnose\n"
    "                   und Status 0 (alles richtig) oder 1 (Fehler); ohne Bildschirm\n"
    "  --settle MS      Wartezeit zwischen Senden und Lesen bei --check (Vorgabe 20)\n"
    "  --report DATEI   schreibt das Ergebnis von --check als TAP (.tap), JUnit-XML (.xml),\n"
    "                   CSV (.csv) oder JSON (.json); - schreibt es auf die Standardausgabe\n"
    "                   (mit --format) und die Tabelle auf die Standardfehlerausgabe\n"
    "  --format NAME    tap, junit, csv oder json statt der Endung von DATEI\n"
    "  --label TEXT     ein freier Name für den Bericht, etwa Platz oder Schüler\n";

// The usage line of the check, for a program that has one.
std::string check_usage(const ProgramInfo& info) {
  return "        " + std::string(info.name) +
         " --check [--settle MS] [--report DATEI|- [--format NAME]] [--label TEXT]\n"
         "        " +
         std::string(std::strlen(info.name), ' ') +
         " [--port PORT] [--circuit NAME] [--fault ...]... [--record DATEI]\n";
}

void print_help(const ProgramInfo& info) {
  std::printf(
      "Aufruf: %s [--port PORT] [--any-base] [--circuit NAME] [--fault PIN=0|1|swap:P,Q]...\n"
      "        %*s [--terminal-palette] [--wide-text FORM]\n"
      "        %*s [--record DATEI [--record-timescale EINHEIT]]\n"
      "%s"
      "        %s --ports | --help | --version\n"
      "%s\n"
      "\n"
      "  --port PORT      der Parallelport, an dem die Schaltung hängt:\n"
      "                     sim                  die simulierte Bank (Vorgabe)\n"
      "                     raw:BASIS[:DATEI]    die Register direkt über /dev/port (root oder\n"
      "                                          CAP_SYS_RAWIO); BASIS hexadezimal, z. B. raw:378;\n"
      "                                          DATEI statt /dev/port: eine gewöhnliche Datei von\n"
      "                                          genau 64 KiB als Portbereich (truncate -s 64K)\n"
      "                     ppdev:/dev/parportN  über den ppdev-Treiber (Gruppe lp); liest die\n"
      "                                          Steuerleitungen nicht zurück: das Vorzeichen an\n"
      "                                          Pin 14 ist dort nicht zu sehen\n"
      "                   ohne --port gilt die Umgebungsvariable TAVRIN_PORT, sonst sim\n"
      "  --ports          listet die Parallelports des Rechners, die PORT-Angabe für jeden und was\n"
      "                   ihn sperrt, mit der Abhilfe (Status 0: mindestens einer ist nutzbar)\n"
      "  --any-base       raw: über /dev/port auch an einer Basis, an der der Rechner keinen\n"
      "                   Parallelport meldet (Vorsicht: dort sitzt ein anderes Gerät)\n"
      "  --terminal-palette  die 16 Farben des Terminals, wie sein Farbschema sie zeigt, statt\n"
      "                   der PC-Farben (ebenso TAVRIN_PALETTE=terminal)\n"
      "  --wide-text FORM die Zeichen im 40-Spalten-Bild: fullwidth (Vollbreitenformen, die\n"
      "                   Vorgabe) oder spaced (Zeichen und Leerzeichen, die Vorgabe auf der\n"
      "                   Linux-Konsole, deren Schrift keine Vollbreitenformen hat); ebenso\n"
      "                   TAVRIN_WIDE_TEXT=FORM\n"
      "  --circuit NAME   die Schaltung der simulierten Bank: adder, adder-bcd, workbench,\n"
      "                   speed oder none (Vorgabe hier: %s)\n"
      "  --fault PIN=0|1  hält einen Pin (1-17) der simulierten Bank fest auf 0 oder 1,\n"
      "                   zum Üben der Fehlersuche (mehrfach möglich)\n"
      "  --fault swap:P,Q vertauscht zwei Antwortpins (10-17) der simulierten Bank\n"
      "%s"
      "  --record DATEI   zeichnet jeden Pegel an den Pins mit seiner Zeit auf, für GTKWave\n"
      "                   oder PulseView: VCD (.vcd) oder CSV (.csv)\n"
      "  --record-timescale EINHEIT  das Zeitraster der VCD-Datei: 1ms (Vorgabe, bei --check\n"
      "                   1us) oder 1us\n"
      "  --help           diese Hilfe\n"
      "  --version        die Version\n"
      "\n"
      "%s"
      "Strg+C beendet das Programm jederzeit. Das Terminal braucht 80×25 Zeichen.\n",
      info.name, static_cast<int>(std::strlen(info.name)), "",
      static_cast<int>(std::strlen(info.name)), "", info.check ? check_usage(info).c_str() : "",
      info.name, info.summary, circuit_name(info.default_circuit), info.check ? kCheckHelp : "",
      info.keys);
}

// One line on standard error, in the program's name.
void say(const ProgramInfo& info, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", info.name, line.c_str());
}

int usage_error(const ProgramInfo& info, const std::string& message) {
  say(info, message + " (--help zeigt die Optionen)");
  return kUsageStatus;
}

// A pin number 1-17 without sign or blanks.
std::optional<int> parse_pin(std::string_view text) {
  if (text.empty() || text.size() > 2) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const int pin = std::stoi(std::string(text));
  if (pin < 1 || pin > 17) return std::nullopt;
  return pin;
}

// swap:P,Q: two answer pins whose wires are crossed.
bool parse_swap(std::string_view text, std::pair<int, int>& swap) {
  constexpr std::string_view kPrefix = "swap:";
  if (!text.starts_with(kPrefix)) return false;
  text.remove_prefix(kPrefix.size());
  const auto comma = text.find(',');
  if (comma == std::string_view::npos) return false;
  const auto p = parse_pin(text.substr(0, comma));
  const auto q = parse_pin(text.substr(comma + 1));
  if (!p || !q || *p == *q || !SimBench::swappable(*p) || !SimBench::swappable(*q)) return false;
  swap = {*p, *q};
  return true;
}

// A non-negative number of milliseconds, at most a minute.
bool parse_settle(std::string_view text, int& ms) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 60000) return false;
  ms = value;
  return true;
}

bool parse_fault(std::string_view text, std::pair<int, bool>& fault) {
  const auto equals = text.find('=');
  if (equals == std::string_view::npos || equals + 2 != text.size()) return false;
  const char level = text[equals + 1];
  const auto pin = parse_pin(text.substr(0, equals));
  if (!pin || (level != '0' && level != '1')) return false;
  fault = {*pin, level == '1'};
  return true;
}

// The recorder's clock: monotonic like the console's, in microseconds.
uint64_t monotonic_us() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

struct RecordRequest {
  std::string path;  // --record FILE, or empty
  RecordOptions options;
};

// The port as the programs reach it: the backend, wrapped in the recorder for --record, and
// the bus over both. Made before anything is drawn.
struct ProgramPort {
  OpenedPort opened;
  std::unique_ptr<PinRecorder> recorder;
  std::unique_ptr<BiosMemory> bios;
  std::unique_ptr<PortBus> bus;
};

// Opens the port and the recording; false, with one line on standard error, when either
// cannot be had.
bool open_program_port(const ProgramInfo& info, const PortChoice& spec, const SimOptions& sim,
                       const RecordRequest& record, ProgramPort& port) {
  std::string error;
  if (!open_port(spec, sim, monotonic_ms, port.opened, error)) {
    say(info, error);
    return false;
  }
  if (!port.opened.warning.empty()) say(info, port.opened.warning);
  PortBackend* backend = port.opened.backend.get();
  if (!record.path.empty()) {
    port.recorder = PinRecorder::open(record.path, *backend, record.options, monotonic_us, error);
    if (!port.recorder) {
      say(info, error);
      return false;
    }
    backend = port.recorder.get();
  }
  port.bios = std::make_unique<BiosMemory>(port.opened.bios);
  port.bus = std::make_unique<PortBus>(*backend, port.opened.base, *port.bios);
  return true;
}

// The local date and time now, ISO 8601 with the zone's offset: 2026-12-24T16:05:34+01:00.
std::string local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char date[32];
  char zone[8];
  if (localtime_r(&now, &local) == nullptr ||
      std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local) == 0 ||
      std::strftime(zone, sizeof zone, "%z", &local) != 5)
    return "";
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "%s%.3s:%s", date, zone, zone + 3);  // +0100 -> +01:00
  return stamp;
}

std::string host_name() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

// The whole-circuit check: plain text on standard output and error, no screen, so it works
// in a pipe; the settle time passes for real.
int run_check(const ProgramInfo& info, const PortChoice& spec, const SimOptions& sim,
              const CheckOptions& options, CheckFacts facts, const RecordRequest& record) {
  ProgramPort port;
  if (!open_program_port(info, spec, sim, record, port)) return kUsageStatus;
  const CheckClock clock{
      [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0))); },
      monotonic_us};
  facts.host = host_name();
  facts.started = local_time_now();
  try {
    return info.check(*port.bus, options, facts, clock);
  } catch (const PortFailure& failure) {
    say(info, failure.what());
    return kUsageStatus;
  }
}

// A descriptor 0-2 closed at start would be taken by the first file opened (the port, a
// recording), and every line meant for standard error would go into it.
bool open_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one, since those below it are open.
    if (open("/dev/null", O_RDWR | O_CLOEXEC) != fd) return false;
    fcntl(fd, F_SETFD, 0);
  }
  return true;
}

// Two of the files the program writes or reads as its port, named twice: refused before any
// is opened, for the second would overwrite the first.
std::optional<std::string> named_twice(
    const std::vector<std::pair<std::string, std::string>>& files) {
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      const auto a = identify_file(files[i].second);
      if (a && a == identify_file(files[j].second))
        return files[i].first + " und " + files[j].first + " nennen dieselbe Datei '" +
               files[j].second + "'";
    }
  return std::nullopt;
}

int run_program_with_descriptors(int argc, char** argv, const ProgramInfo& info,
                                 const ProgramBody& body) {
  std::string port_text;
  bool port_given = false;
  SimOptions sim{info.default_circuit, {}};
  bool sim_options_given = false;
  bool any_base = false;
  bool list_ports = false;
  TerminalOptions terminal;
  if (const char* palette = std::getenv("TAVRIN_PALETTE"))
    terminal.own_palette = std::string_view(palette) == "terminal";
  if (const char* wide = std::getenv("TAVRIN_WIDE_TEXT"); wide != nullptr && *wide != '\0') {
    terminal.wide_text = parse_wide_text(wide);
    if (!terminal.wide_text)
      return usage_error(
          info, "TAVRIN_WIDE_TEXT=" + std::string(wide) + ": erwartet fullwidth oder spaced");
  }

  bool check = false;
  bool check_options_given = false;
  CheckOptions check_options;
  RecordRequest record;
  bool timescale_given = false;
  std::vector<std::string> fault_texts;  // as given, for the check's reports

  enum Option {
    kPort = 256,
    kCircuit,
    kFault,
    kPorts,
    kAnyBase,
    kTerminalPalette,
    kVersion,
    kCheck,
    kSettle,
    kReport,
    kFormat,
    kRecord,
    kRecordTimescale,
    kLabel,
    kWideText
  };
  static const struct option kOptions[] = {
      {"port", required_argument, nullptr, kPort},
      {"circuit", required_argument, nullptr, kCircuit},
      {"fault", required_argument, nullptr, kFault},
      {"ports", no_argument, nullptr, kPorts},
      {"any-base", no_argument, nullptr, kAnyBase},
      {"terminal-palette", no_argument, nullptr, kTerminalPalette},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {"check", no_argument, nullptr, kCheck},
      {"settle", required_argument, nullptr, kSettle},
      {"report", required_argument, nullptr, kReport},
      {"format", required_argument, nullptr, kFormat},
      {"record", required_argument, nullptr, kRecord},
      {"record-timescale", required_argument, nullptr, kRecordTimescale},
      {"label", required_argument, nullptr, kLabel},
      {"wide-text", required_argument, nullptr, kWideText},
      {nullptr, 0, nullptr, 0},
  };
  // The messages are the program's own, in German: getopt's stay off.
  opterr = 0;
  optind = 1;
  int option = 0;
  while ((option = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1) {
    switch (option) {
      case 'h':
        print_help(info);
        return 0;
      case kVersion:
        std::printf("%s %s\n", info.name, SUITE_VERSION);
        return 0;
      case kPorts:
        list_ports = true;
        break;
      case kAnyBase:
        any_base = true;
        break;
      case kTerminalPalette:
        terminal.own_palette = true;
        break;
      case kWideText:
        terminal.wide_text = parse_wide_text(optarg);
        if (!terminal.wide_text)
          return usage_error(info, "--wide-text erwartet fullwidth oder spaced, nicht '" +
                                       std::string(optarg) + "'");
        break;
      case kPort:
        port_text = optarg;
        port_given = true;
        break;
      case kCircuit: {
        const auto circuit = parse_circuit(optarg);
        if (!circuit)
          return usage_error(info, "unbekannte Schaltung '" + std::string(optarg) +
                                       "': adder, adder-bcd, workbench, speed oder none");
        sim.circuit = *circuit;
        sim_options_given = true;
        break;
      }
      case kFault: {
        fault_texts.emplace_back(optarg);
        std::pair<int, bool> fault;
        std::pair<int, int> swap;
        if (parse_fault(optarg, fault)) {
          sim.faults.push_back(fault);
        } else if (parse_swap(optarg, swap)) {
          sim.swaps.push_back(swap);
        } else {
          return usage_error(info,
                             "--fault erwartet PIN=0 oder PIN=1 mit PIN von 1 bis 17, oder "
                             "swap:P,Q mit zwei verschiedenen Antwortpins von 10 bis 17");
        }
        sim_options_given = true;
        break;
      }
      case kCheck:
        check = true;
        break;
      case kSettle:
        if (!parse_settle(optarg, check_options.settle_ms))
          return usage_error(info, "--settle erwartet Millisekunden von 0 bis 60000");
        check_options_given = true;
        break;
      case kReport:
        check_options.report = optarg;
        check_options_given = true;
        break;
      case kFormat:
        check_options.format = optarg;
        check_options_given = true;
        break;
      case kLabel:
        check_options.label = optarg;
        check_options_given = true;
        break;
      case kRecord: {
        const auto format = record_format_for(optarg);
        if (!format)
          return usage_error(info, "--record DATEI braucht die Endung .vcd oder .csv, nicht '" +
                                       std::string(optarg) + "'");
        record.path = optarg;
        record.options.format = *format;
        break;
      }
      case kRecordTimescale: {
        const auto timescale = parse_record_timescale(optarg);
        if (!timescale)
          return usage_error(info, "--record-timescale erwartet 1ms oder 1us, nicht '" +
                                       std::string(optarg) + "'");
        record.options.timescale = *timescale;
        timescale_given = true;
        break;
      }
      case ':':
        return usage_error(info, std::string(argv[optind - 1]) + " braucht eine Angabe");
      default: {  // '?': unknown, or an abbreviation that fits more than one option
        // A short option inside a cluster such as -xy has not moved optind on: name the letter.
        const std::string given =
            optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        return usage_error(info, "unbekannte oder mehrdeutige Angabe '" + given + "'");
      }
    }
  }
  if (optind < argc)
    return usage_error(info, "unbekannte Angabe '" + std::string(argv[optind]) + "'");
  if (check && !info.check) return usage_error(info, "--check gibt es nur bei kordane und mervolt");
  if (check_options_given && !check)
    return usage_error(info, "--settle, --report, --format und --label gelten nur mit --check");
  if (timescale_given && (record.path.empty() || record.options.format != RecordFormat::vcd))
    return usage_error(info, "--record-timescale gilt nur mit --record DATEI.vcd");
  // The check reads one exchange and sends the next within a millisecond: it records in
  // microseconds.
  if (check && !timescale_given) record.options.timescale = RecordTimescale::us;
  record.options.version = std::string(info.name) + " " + SUITE_VERSION;
  if (list_ports) {
    PortChoice named;
    std::string error;
    if (port_given && !parse_port_choice(port_text, named, error)) return usage_error(info, error);
    std::string report;
    const int status = describe_ports("", current_user(), report);
    std::fputs(report.c_str(), stdout);
    return status;
  }
  if (!port_given) {
    const char* env = std::getenv("TAVRIN_PORT");
    port_text = env != nullptr && *env != '\0' ? env : "sim";
  }

  PortChoice spec;
  std::string error;
  // A port taken from the environment is named as such: the user may not know it is set.
  const std::string source = port_given ? "" : "TAVRIN_PORT=" + port_text + ": ";
  if (!parse_port_choice(port_text, spec, error)) return usage_error(info, source + error);
  if (sim_options_given && spec.kind != PortChoice::Kind::sim)
    return usage_error(info, source +
                                 "--circuit und --fault gelten nur für die simulierte Bank "
                                 "(--port sim)");

  spec.any_base = any_base;
  if (any_base && spec.kind != PortChoice::Kind::raw)
    return usage_error(info, "--any-base gilt nur für raw:BASIS");

  std::vector<std::pair<std::string, std::string>> files;
  if (spec.kind == PortChoice::Kind::raw) files.emplace_back("--port", spec.path);
  if (!record.path.empty()) files.emplace_back("--record", record.path);
  if (!check_options.report.empty() && check_options.report != "-")
    files.emplace_back("--report", check_options.report);
  if (const auto twice = named_twice(files)) return usage_error(info, *twice);

  if (check) {
    CheckFacts facts;
    facts.program = info.name;
    facts.version = SUITE_VERSION;
    facts.port = port_text;
    if (spec.kind == PortChoice::Kind::sim) {
      facts.circuit = circuit_name(sim.circuit);
      facts.faults = fault_texts;
    }
    facts.label = check_options.label;
    return run_check(info, spec, sim, check_options, std::move(facts), record);
  }

  // The terminal first: a start refused for want of one opens no port and moves no pin.
  if (!TerminalBackend::check(error)) {
    say(info, error);
    return kUsageStatus;
  }
  ProgramPort port;
  if (!open_program_port(info, spec, sim, record, port)) return kUsageStatus;

  std::unique_ptr<TerminalBackend> screen = TerminalBackend::open(terminal, error);
  if (!screen) {
    say(info, error);
    return kUsageStatus;
  }
  Console console(*screen);
  int status = 0;
  try {
    status = body(console, *port.bus);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const PortFailure& failure) {
    screen.reset();  // the line must stand on the terminal as it was
    say(info, failure.what());
    return kUsageStatus;
  }
  screen.reset();
  // Said again where it stays in sight: the line at the start may have been drawn over.
  if (!port.opened.warning.empty()) say(info, port.opened.warning);
  return status;
}

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body) {
  if (!open_closed_standard_descriptors()) return kUsageStatus;  // nowhere to say it
  // Past the file size limit a write then fails with EFBIG, and the program says so and ends
  // cleanly, instead of being killed with a file cut off mid-line: for the check and the
  // screens alike, and after the terminal is given back (a recording's last line).
  std::signal(SIGXFSZ, SIG_IGN);
  const int status = run_program_with_descriptors(argc, argv, info, body);
  // What was printed but never reached its reader is no success: said as the GNU tools do.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    say(info, "kann die Standardausgabe nicht schreiben: " + os_error_text(errno));
    return kUsageStatus;
  }
  return status;
}

}  // namespace platform
