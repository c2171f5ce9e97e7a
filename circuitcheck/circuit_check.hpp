// The whole-circuit check as kordane and mervolt run it with --check: every exercise of the
// program's wiring, the text on standard output, the diagnosis, and the report file.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "circuitcheck/wiring.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

struct CheckStreams {
  std::FILE* out;
  std::FILE* err;
  bool out_is_terminal;  // colour on standard output
  bool err_is_terminal;  // the progress line on standard error

  static CheckStreams standard();  // stdout and stderr, each asked whether it is a terminal
};

// 0 every case right, 1 any wrong, 2 a usage error or a report that cannot be written; what
// check_option_refusal refuses is refused before anything reaches the port (the programs ask
// it before they open the port at all). With --report - the report goes to `out` and the
// text for people to `err`. Every --report is written from the one run, each in its own
// extension's format (--format only where there is a single one).
int run_check_command(platform::PortBus& bus, const Wiring& wiring,
                      const platform::CheckOptions& options, const platform::CheckFacts& facts,
                      const platform::CheckClock& clock, const CheckStreams& streams);

// What --check refuses of its own options before anything is opened: --format without
// --report, --format or --report - beside another --report, a report name or format that names
// no format, a report that is no plain file or whose folder is missing or may not be written,
// two reports that name one file; nullopt for none.
std::optional<platform::Refusal> check_option_refusal(const platform::CheckOptions& options);

// The check for ProgramInfo::check: its lines in --help, and the check of `wiring`, which must
// outlive it.
platform::CheckInfo check_info(const Wiring& wiring);

}  // namespace circuitcheck
