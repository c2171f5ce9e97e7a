#include "platform/options.hpp"

#include <getopt.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/backends/port_backends.hpp"
#include "platform/console/utf8.hpp"
#include "platform/console/visible_text.hpp"
#include "platform/os/number.hpp"
#include "platform/os/output_file.hpp"
#include "platform/os/quoted.hpp"
#include "simbench/circuit_file.hpp"
#include "simbench/fault_spec.hpp"

namespace platform {
namespace {

constexpr unsigned kMaxSettleMs = 60000;  // a minute
constexpr unsigned kMaxQuietMs = 1000;    // a second of stillness proves as much as any longer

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
  kWideText,
  kSummary,
  kTop
};

const struct option kOptions[] = {
    {"port", required_argument, nullptr, kPort},
    {"circuit", required_argument, nullptr, kCircuit},
    {"top", required_argument, nullptr, kTop},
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
    {"summary", no_argument, nullptr, kSummary},
    {nullptr, 0, nullptr, 0},
};

bool refuse(Refusal& refusal, std::string message) {
  refusal.message = std::move(message);
  return false;
}

// --fault: the faults of a value or of an exercise file. The reports name the file, not the
// faults in it: they are the exercise's secret. A fault that contradicts one given before is
// refused rather than the later one silently winning.
bool take_faults(const char* value, Options& options, Refusal& refusal) {
  std::string error;
  const auto faults = parse_fault_option(value, error, options.sim.faults);
  if (!faults) return refuse(refusal, error);
  options.sim.faults.add(*faults);
  options.fault_texts.emplace_back(value);
  return true;
}

// The simulated bench's options: --circuit, --top and --fault.
bool take_sim_option(int option, const char* value, Options& options, Refusal& refusal) {
  if (option == kCircuit) {
    options.circuit_text = value;
    options.sim.circuit_file.clear();
    if (names_circuit_file(value)) {
      options.sim.circuit_file = value;
      return true;
    }
    const auto circuit = parse_circuit(value);
    if (!circuit)
      return refuse(refusal, "unbekannte Schaltung " + in_quotes(value) + ": " + circuit_names() +
                                 ", oder eine Datei DATEI.v, DATEI.sv oder DATEI.json");
    options.sim.circuit = *circuit;
    return true;
  }
  if (option == kTop) {
    options.sim.top = value;
    return valid_module_name(value) ||
           refuse(refusal,
                  "--top erwartet den Namen eines Moduls (Buchstaben, Ziffern, _), "
                  "nicht " +
                      in_quotes(value));
  }
  return take_faults(value, options, refusal);
}

// auto, auto:MS (the quiet window) or MS (a fixed wait).
std::optional<Settle> parse_settle(std::string_view text, Refusal& refusal) {
  constexpr std::string_view kAuto = "auto";
  if (text == kAuto) return Settle{};
  if (text.starts_with(kAuto) && text.size() > kAuto.size() && text[kAuto.size()] == ':') {
    const auto ms = parse_number_in(text.substr(kAuto.size() + 1), 1, kMaxQuietMs);
    if (!ms) {
      refuse(refusal, bad_number("--settle auto:MS", "Millisekunden", 1, kMaxQuietMs, text));
      return std::nullopt;
    }
    return Settle::quiet_for(static_cast<int>(*ms));
  }
  const auto ms = parse_number_in(text, 0, kMaxSettleMs);
  if (!ms) {
    refuse(refusal,
           bad_number("--settle", "auto, auto:MS oder Millisekunden", 0, kMaxSettleMs, text));
    return std::nullopt;
  }
  return Settle::fixed(static_cast<int>(*ms));
}

// The check's options: --settle, --report, --format and --label.
bool take_check_option(int option, const char* value, Options& options, Refusal& refusal) {
  GivenCheckOptions& given = options.given_check;
  switch (option) {
    case kSettle:
      given.settle = parse_settle(value, refusal);
      return given.settle.has_value();
    case kReport:
      given.reports.emplace_back(value);
      return true;
    case kFormat:
      given.format = value;
      return true;
    default:
      if (const std::size_t length = utf8_length(value); length > kMaxLabelLength)
        return refuse(refusal, "--label TEXT darf höchstens " + std::to_string(kMaxLabelLength) +
                                   " Zeichen lang sein, nicht " + std::to_string(length));
      given.label = value;
      return true;
  }
}

// The recording's options: --record and --record-timescale.
bool take_record_option(int option, const char* value, Options& options, Refusal& refusal) {
  if (option == kRecord) {
    const auto format = record_format_for(value);
    if (!format)
      return refuse(refusal,
                    "--record DATEI braucht die Endung .vcd oder .csv, nicht " + in_quotes(value));
    options.record.path = value;
    options.record.options.format = *format;
    return true;
  }
  const auto timescale = parse_record_timescale(value);
  if (!timescale)
    return refuse(refusal, "--record-timescale erwartet 1ms oder 1us, nicht " + in_quotes(value));
  options.record.timescale = *timescale;
  return true;
}

// One option with its value (null for a flag); false with the refusal.
bool take_option(int option, const char* value, Options& options, Refusal& refusal) {
  switch (option) {
    case kPorts:
      options.list_ports = true;
      return true;
    case kAnyBase:
      options.any_base = true;
      return true;
    case kTerminalPalette:
      options.terminal.own_palette = true;
      return true;
    case kWideText:
      options.terminal.wide_text = parse_wide_text(value);
      return options.terminal.wide_text ||
             refuse(refusal,
                    "--wide-text erwartet fullwidth oder spaced, nicht " + in_quotes(value));
    case kPort:
      options.port_text = value;
      return true;
    case kCheck:
      options.check = true;
      return true;
    case kSummary:
      options.summary = true;
      return true;
    case kCircuit:
    case kTop:
    case kFault:
      return take_sim_option(option, value, options, refusal);
    case kSettle:
    case kReport:
    case kFormat:
    case kLabel:
      return take_check_option(option, value, options, refusal);
    case kRecord:
    case kRecordTimescale:
      return take_record_option(option, value, options, refusal);
  }
  return refuse(refusal, "unbekannte Angabe");
}

// Two of the files the program writes or reads as its port, named twice: refused before any
// is opened, for the second would overwrite the first.
std::optional<std::string> named_twice(
    const std::vector<std::pair<std::string, std::string>>& files) {
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j) {
      const auto a = identify_file(files[i].second);
      if (a && a == identify_file(files[j].second))
        return files[i].first + " und " + files[j].first + " nennen dieselbe Datei " +
               in_quotes(files[j].second);
    }
  return std::nullopt;
}

// --summary reads reports and writes the class page: it takes one --report, --label for the
// page's title, and nothing that belongs to a port or a check.
bool validate_summary(const ProgramInfo& info, Options& options, Refusal& refusal) {
  if (!info.check || !info.check->summary)
    return refuse(refusal, "--summary gibt es nur bei den Programmen mit --check");
  if (options.check || options.list_ports)
    return refuse(refusal, "--summary gilt nicht zusammen mit --check oder --ports");
  if (options.port_text || options.sim_options_given() || options.any_base ||
      !options.record.path.empty() || options.record.timescale ||
      options.given_check.any_only_for_check())
    return refuse(refusal,
                  "--summary nimmt außer den Berichten nur --report DATEI und --label TEXT");
  const GivenCheckOptions& given = options.given_check;
  if (given.reports.size() > 1)
    return refuse(
        refusal, "--summary schreibt nur ein --report DATEI (die .csv neben der .html von selbst)");
  if (options.operands.empty())
    return refuse(refusal, "--summary braucht die JSON-Berichte, etwa berichte/*.json");
  options.summary_options.report = given.reports.empty() ? "" : given.reports.front();
  options.summary_options.title = given.label.value_or("");
  return true;
}

bool set(const char* value) {
  return value != nullptr && *value != '\0';
}

}  // namespace

Options::Mode Options::mode() const {
  if (help) return Mode::help;
  if (version) return Mode::version;
  if (list_ports) return Mode::ports;
  if (check) return Mode::check;
  if (summary) return Mode::summary;
  return Mode::screen;
}

Environment Environment::current() {
  return {std::getenv("TAVRIN_PORT"), std::getenv("TAVRIN_PALETTE"),
          std::getenv("TAVRIN_WIDE_TEXT")};
}

bool parse_options(int argc, char** argv, const ProgramInfo& info, const Environment& env,
                   Options& options, Refusal& refusal) {
  options = Options{};
  options.sim.circuit = info.default_circuit;
  if (env.palette != nullptr)
    options.terminal.own_palette = std::string_view(env.palette) == "terminal";
  if (set(env.wide_text)) {
    options.terminal.wide_text = parse_wide_text(env.wide_text);
    if (!options.terminal.wide_text)
      return refuse(refusal, "TAVRIN_WIDE_TEXT=" + visible_text(env.wide_text) +
                                 ": erwartet fullwidth oder spaced");
  }
  // The messages are the program's own, in German: getopt's stay off.
  opterr = 0;
  optind = 0;  // 0, not 1: glibc then also forgets where it stood inside a cluster such as -xy
  int option = 0;
  while ((option = getopt_long(argc, argv, ":h", kOptions, nullptr)) != -1) {
    switch (option) {
      case 'h':
        options.help = true;
        return true;
      case kVersion:
        options.version = true;
        return true;
      case ':':
        return refuse(refusal, visible_text(argv[optind - 1]) + " braucht eine Angabe");
      case '?': {  // unknown, or an abbreviation that fits more than one option
        // A short option inside a cluster such as -xy has not moved optind on: name the letter.
        const std::string given =
            optopt != 0 ? std::string("-") + static_cast<char>(optopt) : argv[optind - 1];
        return refuse(refusal, "unbekannte oder mehrdeutige Angabe " + in_quotes(given));
      }
      default:
        if (!take_option(option, optarg, options, refusal)) return false;
    }
  }
  // getopt_long has moved the words that are no options to the end, in their order.
  options.operands.assign(argv + optind, argv + argc);
  return true;
}

bool validate_options(const ProgramInfo& info, const Environment& env, Options& options,
                      Refusal& refusal) {
  if (options.help || options.version) return true;
  // Only --summary reads files named without an option.
  if (!options.summary && !options.operands.empty())
    return refuse(refusal, "unbekannte Angabe " + in_quotes(options.operands.front()));
  if (options.summary) return validate_summary(info, options, refusal);
  const bool check = options.check;
  if (check && !info.check)
    return refuse(refusal, info.no_check != nullptr ? info.no_check : "--check gibt es hier nicht");
  const GivenCheckOptions& given = options.given_check;
  if (given.any() && !check)
    return refuse(refusal, "--settle, --report, --format und --label gelten nur mit --check");
  options.check_options = {given.settle.value_or(Settle{}), given.reports,
                           given.format.value_or(""), given.label.value_or("")};
  if (options.record.timescale &&
      (options.record.path.empty() || options.record.options.format != RecordFormat::vcd))
    return refuse(refusal, "--record-timescale gilt nur mit --record DATEI.vcd");
  // The check reads one exchange and sends the next within a millisecond: it records in
  // microseconds.
  if (options.record.timescale)
    options.record.options.timescale = *options.record.timescale;
  else if (check)
    options.record.options.timescale = RecordTimescale::us;
  options.record.options.version = std::string(info.name) + " " + SUITE_VERSION;

  std::string error;
  if (options.list_ports) {
    // A port named beside --ports is checked, never opened; the environment's is not asked.
    return !options.port_text || parse_port_choice(*options.port_text, options.port, error) ||
           refuse(refusal, error);
  }
  if (!options.port_text) {
    options.port_text = set(env.port) ? env.port : "sim";
    options.port_from_environment = set(env.port);
  }
  // A port taken from the environment is named as such: the user may not know it is set.
  const std::string source =
      options.port_from_environment ? "TAVRIN_PORT=" + visible_text(*options.port_text) + ": " : "";
  if (!parse_port_choice(*options.port_text, options.port, error))
    return refuse(refusal, source + error);
  const PortBackendEntry& backend = options.port.entry();
  if (options.sim_options_given() && !backend.simulated)
    return refuse(refusal, source +
                               "--circuit, --top und --fault gelten nur für die simulierte Bank "
                               "(--port sim)");
  if (!options.sim.top.empty() && options.sim.circuit_file.empty())
    return refuse(refusal, "--top gilt nur mit --circuit DATEI.v, DATEI.sv oder DATEI.json");
  options.port.any_base = options.any_base;
  if (options.any_base && !backend.any_base)
    return refuse(refusal, "--any-base gilt nur für raw:BASIS");

  if (check && info.check->refusal) {
    if (auto why = info.check->refusal(options.check_options)) {
      refusal = std::move(*why);
      return false;
    }
  }
  std::vector<std::pair<std::string, std::string>> files;
  if (backend.port_file) files.emplace_back("--port", options.port.path);
  if (!options.record.path.empty()) files.emplace_back("--record", options.record.path);
  for (const std::string& report : options.check_options.reports)
    if (report != "-") files.emplace_back("--report", report);
  if (const auto twice = named_twice(files)) return refuse(refusal, *twice);
  return true;
}

}  // namespace platform
