// kordane on a firmata: port as the program opens it, the real StandardFirmata on the simulated
// Uno of the Firmata tests (tests/firmata/uno_bench) with the adder behind it: one exchange,
// the write and the settled read at the default --settle auto, and a whole check with its
// diagnosis. The bench paces the AVR to the wall clock and the line runs at the board's 57600
// baud, so the times are a real Uno's. Each exchange's bytes on the line are counted from
// what this process wrote and read, which in the loop is the serial line alone. Skipped, with
// why, where the bench is not built (a build with its tests and simavr makes it; BENCH_UNO_BENCH
// names another) or the firmware cannot be had (tests/firmata/firmware.sh fetches it).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "consolecheck/check_wiring.hpp"
#include "platform/backends/port_backends.hpp"
#include "platform/backends/port_choice.hpp"
#include "platform/os/clock.hpp"
#include "platform/port/port_bus.hpp"
#include "simbench/sim_options.hpp"

namespace {

constexpr int kNamesItsPtyWithinMs = 60'000;

// The firmware's path from firmware.sh, which says on standard error why when there is none.
std::optional<std::string> firmware(std::string& why) {
  const std::string command = "bash " SUITE_SOURCE_DIR "/tests/firmata/firmware.sh";
  FILE* out = ::popen(command.c_str(), "r");
  char line[4096] = {};
  const bool named = out != nullptr && std::fgets(line, sizeof line, out) != nullptr;
  const int status = out != nullptr ? ::pclose(out) : -1;
  std::string path = line;
  if (!path.empty() && path.back() == '\n') path.pop_back();
  if (!named || status != 0 || path.empty()) {
    why = "the firmware cannot be had: " + command + " says why on standard error";
    return std::nullopt;
  }
  return path;
}

// One uno_bench with the adder for the whole run, ended (its pty closed) when the run ends.
class UnoBench {
 public:
  static UnoBench& get() {
    static UnoBench bench;
    return bench;
  }
  ~UnoBench() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  // The pty; empty, with `why`, when there is no bench.
  const std::string& pty(std::string& why) const {
    why = why_;
    return pty_;
  }

 private:
  UnoBench() {
    const char* given = std::getenv("BENCH_UNO_BENCH");
    const std::string program = given != nullptr && *given != '\0' ? given : UNO_BENCH;
    if (::access(program.c_str(), X_OK) != 0) {
      why_ = "no uno_bench at " + program +
             ": build it in a build with its tests and simavr (--target uno_bench), or name it "
             "with BENCH_UNO_BENCH";
      return;
    }
    const auto hex = firmware(why_);
    if (!hex) return;
    start(program, *hex);
  }

  void start(const std::string& program, const std::string& hex) {
    int out[2];
    if (::pipe(out) != 0) {
      why_ = "no pipe for uno_bench";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      std::freopen("/dev/null", "w", stderr);  // simavr's own messages
      ::execl(program.c_str(), program.c_str(), hex.c_str(), "adder", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c = 0;
    pollfd p{out[0], POLLIN, 0};
    while ((line.empty() || line.back() != '\n') && ::poll(&p, 1, kNamesItsPtyWithinMs) == 1 &&
           ::read(out[0], &c, 1) == 1)
      line += c;
    ::close(out[0]);
    if (line.size() < 2 || line.back() != '\n') {
      why_ = program + " named no pty";
      return;
    }
    line.pop_back();
    pty_ = line;
  }

  pid_t pid_ = -1;
  std::string pty_;
  std::string why_;
};

// The port as kordane opens it for --port firmata:PTY, and the programs' bus over it.
struct FirmataBus {
  platform::OpenedPort opened;
  std::unique_ptr<platform::BiosMemory> bios;
  std::unique_ptr<platform::PortBus> bus;
};

std::unique_ptr<FirmataBus> open_bus(benchmark::State& state) {
  std::string why;
  const std::string& pty = UnoBench::get().pty(why);
  if (pty.empty()) {
    state.SkipWithError(why.c_str());
    return nullptr;
  }
  platform::PortChoice choice;
  std::string error;
  const platform::SimOptions sim;
  auto out = std::make_unique<FirmataBus>();
  if (!platform::parse_port_choice("firmata:" + pty, choice, error) ||
      !platform::open_port(choice, {sim, nullptr, "suite_bench"}, out->opened, error)) {
    state.SkipWithError(error.c_str());
    return nullptr;
  }
  out->bios = std::make_unique<platform::BiosMemory>(out->opened.bios);
  out->bus =
      std::make_unique<platform::PortBus>(*out->opened.backend, out->opened.base, *out->bios);
  return out;
}

// What this process has written and read so far (/proc/self/io), and the size of that text,
// which the next look counts as read.
struct IoBytes {
  long long written = 0;
  long long read = 0;
  long long text = 0;

  static IoBytes now() {
    IoBytes io;
    std::ifstream file("/proc/self/io");
    std::string key;
    long long value = 0;
    while (file >> key >> value) {
      io.text += static_cast<long long>(key.size() + std::to_string(value).size() + 2);
      if (key == "wchar:") io.written = value;
      if (key == "rchar:") io.read = value;
    }
    return io;
  }
};

const platform::CheckClock kClock{nullptr, platform::monotonic_us};

// One exercise after the other, as the check sends them: the data and control writes, then
// reads until the answer has kept still for the quiet window.
void BM_FirmataKordaneExchange(benchmark::State& state) {
  auto port = open_bus(state);
  if (!port) return;
  const circuitcheck::Wiring& wiring = kordane::check_wiring();
  const auto exercises = circuitcheck::exercises(wiring);
  const uint16_t base = circuitcheck::port_base(*port->bus);
  std::size_t n = 0;
  const IoBytes before = IoBytes::now();
  for (auto _ : state) {
    const circuitcheck::Exercise& exercise = exercises[n++ % exercises.size()];
    wiring.send(*port->bus, base, exercise);
    benchmark::DoNotOptimize(
        circuitcheck::read_settled(*port->bus, base, wiring, platform::Settle{}, kClock, {}));
  }
  const IoBytes after = IoBytes::now();
  using benchmark::Counter;
  state.counters["bytes_to_board"] =
      Counter(static_cast<double>(after.written - before.written), Counter::kAvgIterations);
  state.counters["bytes_from_board"] =
      Counter(static_cast<double>(after.read - before.read - before.text), Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FirmataKordaneExchange)->Unit(benchmark::kMillisecond)->UseRealTime();

// kordane --check on a healthy board: its 512 exchanges and the diagnosis.
void BM_FirmataKordaneCheck(benchmark::State& state) {
  auto port = open_bus(state);
  if (!port) return;
  const circuitcheck::Wiring& wiring = kordane::check_wiring();
  for (auto _ : state) {
    const auto result =
        circuitcheck::run_exchanges(*port->bus, wiring, platform::Settle{}, kClock, nullptr);
    if (!result.all_right()) state.SkipWithError("the board read otherwise");
    benchmark::DoNotOptimize(circuitcheck::diagnose(result));
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(circuitcheck::exercises(wiring).size()));
}
BENCHMARK(BM_FirmataKordaneCheck)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace
