// The command line of every program, in two steps that need no terminal: parse it into one
// `Options` value, then validate the combinations and resolve the port. Each step either
// gives the value or one German line that refuses it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/backends/port_choice.hpp"
#include "platform/program_info.hpp"
#include "platform/recorder/record_options.hpp"
#include "platform/terminal/terminal_options.hpp"
#include "simbench/sim_options.hpp"

namespace platform {

// What the environment may set in place of an option; null where unset.
struct Environment {
  const char* port = nullptr;       // TAVRIN_PORT
  const char* palette = nullptr;    // TAVRIN_PALETTE
  const char* wide_text = nullptr;  // TAVRIN_WIDE_TEXT

  static Environment current();  // from this process's environment
};

struct RecordRequest {
  std::string path;                          // --record FILE, or empty
  std::optional<RecordTimescale> timescale;  // --record-timescale UNIT as given
  RecordOptions options;                     // completed by validate_options
};

// The check's options as given, each nullopt where it is not: validate_options completes
// Options::check_options from them.
struct GivenCheckOptions {
  std::optional<Settle> settle;       // --settle
  std::vector<std::string> reports;   // every --report, in order
  std::optional<std::string> format;  // --format
  std::optional<std::string> label;   // --label

  bool any() const { return settle || !reports.empty() || format || label; }
  // What only a check takes: all but --report and --label, which --summary takes too.
  bool any_only_for_check() const { return settle || format; }
};

struct Options {
  bool help = false;        // --help: the help, and nothing else is read
  bool version = false;     // --version: likewise
  bool list_ports = false;  // --ports
  bool check = false;       // --check
  bool summary = false;     // --summary

  // What the program does: in this order of precedence, the help, the version, the list of
  // ports, the check, the summary over reports, or its screens.
  enum class Mode { help, version, ports, check, summary, screen };
  Mode mode() const;

  std::optional<std::string> port_text;  // --port PORT as given
  bool port_from_environment = false;    // port_text came from TAVRIN_PORT
  PortChoice port;                       // resolved by validate_options
  SimOptions sim;
  std::optional<std::string> circuit_text;  // --circuit NAME or FILE as given
  std::vector<std::string> fault_texts;     // --fault values as given, for the check's reports
  // --circuit, --top or --fault: what only the simulated bench takes.
  bool sim_options_given() const {
    return circuit_text || !sim.top.empty() || !fault_texts.empty();
  }
  bool any_base = false;

  TerminalOptions terminal;
  GivenCheckOptions given_check;
  CheckOptions check_options;  // completed by validate_options
  RecordRequest record;

  std::vector<std::string> operands;  // the words that are no options: --summary's reports
  SummaryOptions summary_options;     // completed by validate_options
};

// Reads argv as getopt_long does (--opt=VALUE, unique abbreviations, -- ends the options).
// --help and --version end the reading where they stand.
bool parse_options(int argc, char** argv, const ProgramInfo& info, const Environment& env,
                   Options& options, Refusal& refusal);

// The combinations, the port (from --port, else TAVRIN_PORT, else sim) and the files named
// twice; completes `options` for the mode it runs in.
bool validate_options(const ProgramInfo& info, const Environment& env, Options& options,
                      Refusal& refusal);

}  // namespace platform
