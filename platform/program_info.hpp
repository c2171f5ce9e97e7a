// What each program hands the runner: its name and help, the circuit its simulated bench
// starts with, and its whole-circuit check if it has one; and the types the check shares with
// the runner. Header-only, so that the check and the screens need neither the runner nor the
// terminal.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.hpp"
#include "platform/port/port_bus.hpp"
#include "simbench/circuits.hpp"

namespace platform {

// Thrown to end the program from deep inside its screens with an exit status.
struct ProgramExit {
  int status;
};

// How the check waits between writing an exercise and taking the answer: `--settle MS` a
// fixed wait; `--settle auto[:MS]` reading again and again until the answer has stood still
// for a quiet window of MS.
class Settle {
 public:
  constexpr Settle() = default;  // auto:1
  static constexpr Settle fixed(int ms) { return Settle(false, ms); }
  static constexpr Settle quiet_for(int ms) { return Settle(true, ms); }

  bool automatic() const { return automatic_; }
  int wait_ms() const { return automatic_ ? 0 : ms_; }   // the fixed wait; 0 for auto
  int quiet_ms() const { return automatic_ ? ms_ : 0; }  // the quiet window; 0 for a wait
  // The MS of --settle, whichever it is, as the reports record it beside text().
  int given_ms() const { return ms_; }
  // As --settle takes it: "auto:1", "20".
  std::string text() const {
    std::string out = automatic_ ? "auto:" : "";
    return out.append(std::to_string(ms_));
  }
  bool operator==(const Settle&) const = default;

 private:
  constexpr Settle(bool automatic, int ms) : automatic_(automatic), ms_(ms) {}
  bool automatic_ = true;
  int ms_ = 1;
};

// Why the program will not start as it was called: one line for standard error, without the
// program's name. The parts of a program say why in a string of their own (`error`); what
// refuses the command line as a whole hands the runner a Refusal.
struct Refusal {
  std::string message;
  bool points_to_help = true;  // the line ends with the hint to --help, or says its own fix

  std::string line() const {
    return points_to_help ? message + " (--help zeigt die Optionen)" : message;
  }
};

// --check and its options: the whole-circuit check, run without the terminal's screen.
// The longest --label, in characters: a bench's or a student's name with room to spare. The
// class summary shortens a longer one read from a report to it.
inline constexpr std::size_t kMaxLabelLength = 200;

struct CheckOptions {
  Settle settle;  // --settle auto[:MS] (the default) or --settle MS
  // --report FILE, each as given, "-" for standard output; all written from the one run.
  std::vector<std::string> reports;
  std::string format;  // --format NAME, or empty: each report's extension decides
  std::string label;   // --label TEXT: the bench or the student, for the report
};

// What a report records of a check besides its results, so that a teacher can file and
// compare a class's: filled in by the runner.
struct CheckFacts {
  std::string program;                 // "kordane"
  std::string version;                 // "1.0"
  std::string port;                    // the PORT as chosen: "sim", "raw:378", ...
  std::optional<std::string> circuit;  // on the simulated bench its circuit
  std::vector<std::string> faults;     // on the simulated bench the --fault values as given
  std::string host;                    // the host's name
  std::string started;                 // local date and time, ISO 8601 with the zone's offset
  std::string label;                   // --label TEXT, or ""
};

// The clock a check runs on: `wait` lets the settle time pass, `now_us` measures (monotonic
// microseconds; empty: every duration is 0).
struct CheckClock {
  std::function<void(int ms)> wait;
  std::function<uint64_t()> now_us;
};

// The check itself: returns the exit status (0 every case right, 1 any wrong, 2 a usage
// error).
using CheckBody =
    std::function<int(PortBus&, const CheckOptions&, const CheckFacts&, const CheckClock&)>;

// --summary and its option: one table over many benches' reports, read from their files.
struct SummaryOptions {
  std::string report;  // --report FILE: the class page (.html, with the .csv beside it) or
                       // the CSV alone (.csv); or empty
  std::string title;   // --label TEXT: the class, as the page's title; or empty
};

// The summary: returns the exit status (0 every bench right, 1 any wrong or any report that
// cannot be read, 2 a usage error or an output that cannot be written).
using SummaryBody =
    std::function<int(const std::vector<std::string>& files, const SummaryOptions&)>;

// A program's --summary: its lines in --help and the summary that runs.
struct SummaryInfo {
  const char* usage;  // what follows "NAME --summary" in the usage lines
  const char* help;   // the option lines for --help
  SummaryBody body;
};

// A program's --check: its lines in --help and the check that runs; and the summary over the
// check's reports, where it has one.
struct CheckInfo {
  const char* usage;  // what follows "NAME --check" in the usage lines
  const char* help;   // the option lines for --help
  CheckBody body;
  std::optional<SummaryInfo> summary{};
  // What the check refuses of its own options, asked with the other options' refusals, before
  // any port or file is opened; nullopt for none.
  std::function<std::optional<Refusal>(const CheckOptions&)> refusal{};
};

struct ProgramInfo {
  const char* name;     // the executable's name, as in messages
  const char* summary;  // one German line for --help: what the program does
  Circuit default_circuit;
  const char* keys;                  // German lines for --help: the keys, and how to leave
  std::optional<CheckInfo> check{};  // the programs that check a whole circuit
  // Without a check: the refusal of --check, which says where to find one.
  const char* no_check = nullptr;
};

}  // namespace platform
