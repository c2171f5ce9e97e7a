#include "platform/program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <thread>

#include "platform/backends/port_backends.hpp"
#include "platform/backends/port_doctor.hpp"
#include "platform/console/visible_text.hpp"
#include "platform/host/user_identity.hpp"
#include "platform/options.hpp"
#include "platform/os/clock.hpp"
#include "platform/os/os_error.hpp"
#include "platform/program_help.hpp"
#include "platform/recorder/pin_recorder.hpp"
#include "platform/terminal/terminal_backend.hpp"

namespace platform {
namespace {

constexpr int kUsageStatus = 2;

// One line on standard error, in the program's name. Its texts from outside are shown as
// such where the line is made; shown once more here, so that whatever a line carries it stays
// one line and cannot steer the terminal.
void say(const ProgramInfo& info, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", info.name, visible_text(line).c_str());
}

// Each of the lines of `text` on standard error, in the program's name.
void say_each_line(const ProgramInfo& info, const std::string& text) {
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    say(info, text.substr(start, end - start));
    start = end + 1;
  }
}

int usage_error(const ProgramInfo& info, const Refusal& refusal) {
  say(info, refusal.line());
  return kUsageStatus;
}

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
bool open_program_port(const ProgramInfo& info, const Options& options, ProgramPort& port) {
  std::string error;
  if (!open_port(options.port, PortOpening{options.sim, monotonic_ms, info.name}, port.opened,
                 error)) {
    say(info, error);
    return false;
  }
  say_each_line(info, port.opened.warning);
  PortBackend* backend = port.opened.backend.get();
  if (!options.record.path.empty()) {
    port.recorder = PinRecorder::open(options.record.path, *backend, options.record.options,
                                      monotonic_us, error);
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

// What the check's report records of this run.
CheckFacts check_facts(const ProgramInfo& info, const Options& options) {
  CheckFacts facts;
  facts.program = info.name;
  facts.version = SUITE_VERSION;
  facts.port = *options.port_text;
  if (options.port.simulated()) {
    facts.circuit = options.sim.circuit_file.empty() ? circuit_name(options.sim.circuit)
                                                     : options.sim.circuit_file;
    facts.faults = options.fault_texts;
  }
  facts.label = options.check_options.label;
  facts.host = host_name();
  facts.started = local_time_now();
  return facts;
}

// The whole-circuit check: plain text on standard output and error, no screen, so it works
// in a pipe; the settle time passes for real.
int open_port_and_run_check(const ProgramInfo& info, const Options& options) {
  ProgramPort port;
  if (!open_program_port(info, options, port)) return kUsageStatus;
  const CheckClock clock{
      [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0))); },
      monotonic_us};
  // The port lost or the recording cut off: one line, and the program ends.
  const auto failed = [&](const std::exception& failure) {
    say(info, failure.what());
    return kUsageStatus;
  };
  try {
    return info.check->body(*port.bus, options.check_options, check_facts(info, options), clock);
  } catch (const PortFailure& failure) {
    return failed(failure);
  } catch (const RecordingFailure& failure) {
    return failed(failure);
  }
}

int list_ports() {
  std::string report;
  const int status = describe_ports("", host::current_user(), report);
  std::fputs(report.c_str(), stdout);
  return status;
}

// The program's screens on the terminal.
int run_screens(const ProgramInfo& info, const Options& options, const ProgramBody& body) {
  // The terminal first: a start refused for want of one opens no port and moves no pin.
  std::string error;
  if (!TerminalBackend::check(error)) {
    say(info, error);
    return kUsageStatus;
  }
  ProgramPort port;
  if (!open_program_port(info, options, port)) return kUsageStatus;
  std::unique_ptr<TerminalBackend> screen = TerminalBackend::open(options.terminal, error);
  if (!screen) {
    say(info, error);
    return kUsageStatus;
  }
  Console console(*screen);
  // The port lost or the recording cut off: one line, and the program ends.
  const auto failed = [&](const std::exception& failure) {
    screen.reset();  // the line must stand on the terminal as it was
    say(info, failure.what());
    return kUsageStatus;
  };
  int status = 0;
  try {
    status = body(console, *port.bus);
  } catch (const ProgramExit& exit) {
    status = exit.status;
  } catch (const PortFailure& failure) {
    return failed(failure);
  } catch (const RecordingFailure& failure) {
    return failed(failure);
  }
  screen.reset();
  // Said again where it stays in sight: the line at the start may have been drawn over.
  say_each_line(info, port.opened.warning);
  return status;
}

int dispatch(const ProgramInfo& info, const Options& options, const ProgramBody& body) {
  switch (options.mode()) {
    case Options::Mode::help:
      std::fputs(help_text(info).c_str(), stdout);
      return 0;
    case Options::Mode::version:
      std::printf("%s %s\n", info.name, SUITE_VERSION);
      return 0;
    case Options::Mode::ports:
      return list_ports();
    case Options::Mode::check:
      return open_port_and_run_check(info, options);
    case Options::Mode::summary:
      // Reports only: no port is opened and no terminal taken.
      return info.check->summary->body(options.operands, options.summary_options);
    case Options::Mode::screen:
      break;
  }
  return run_screens(info, options, body);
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

}  // namespace

int run_program(int argc, char** argv, const ProgramInfo& info, const ProgramBody& body) {
  if (!open_closed_standard_descriptors()) return kUsageStatus;  // nowhere to say it
  // Past the file size limit a write then fails with EFBIG, and the program says so and ends
  // cleanly, instead of being killed with a file cut off mid-line: for the check and the
  // screens alike, and after the terminal is given back (a recording's last line).
  std::signal(SIGXFSZ, SIG_IGN);
  const Environment env = Environment::current();
  Options options;
  Refusal refusal;
  const int status = parse_options(argc, argv, info, env, options, refusal) &&
                             validate_options(info, env, options, refusal)
                         ? dispatch(info, options, body)
                         : usage_error(info, refusal);
  // What was printed but never reached its reader is no success: said as the GNU tools do.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    say(info, "kann die Standardausgabe nicht schreiben: " + os_error_text(errno));
    return kUsageStatus;
  }
  return status;
}

}  // namespace platform
