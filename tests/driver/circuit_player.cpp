// circuit_player DIR CIRCUIT [--swap P,Q]: the board behind a gpio-sim bank, played from
// outside in the guest. DIR is the bank's chip in sysfs (…/gpio-sim.0/gpiochipN); its line
// N-1 carries DB-25 pin N. The player reads the levels the program drives on the data lines
// and pin 1 (sim_gpioK/value), hands them to the simulated bench's own CIRCUIT, and plays the
// answer as the lines' pulls (sim_gpioK/pull): a status pin's level, and on an open-collector
// control pin pull-down where the circuit sinks it, else the port's pull-up. --swap P,Q plays
// a faulty board with the answer pins P and Q exchanged. Runs until it is killed.
// gpio-sim applies a pull only when it is written: a line the port drove low and then released
// keeps reading low. A resistor would pull it up again, so a control line whose level is not
// the one played gets its pull written again.
// The player answers within a period of its own, whatever else the guest runs: it wakes every
// kPeriodNs as a real-time task, which takes the CPU from the program under test at once, plays
// the answer and sleeps again; a pass costs a fraction of the period, so the program keeps
// most of the CPU. The guest's clock follows its executed instructions (QEMU's -icount), so
// that period, and with it every answer time the program sees, is the same on an idle host and
// on a loaded one.
#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/os/os_error.hpp"
#include "platform/port/connector.hpp"
#include "tests/support/played_board.hpp"

namespace {

using platform::kLastSignalPin;
using platform::connector::is_control_pin;
using testsupport::is_answer_pin;

constexpr int kDataPins = 8;

int open_line_file(const std::string& dir, int pin, const char* name, int flags) {
  std::string path = dir;
  path += "/sim_gpio";
  path += std::to_string(pin - 1);
  path += '/';
  path += name;
  int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "circuit_player: %s: %s\n", path.c_str(),
                 platform::os_error_text(errno).c_str());
  }
  return fd;
}

// The line's level as gpio-sim shows it: "0\n" or "1\n"; a failed read ends the player.
bool read_level(int fd, int pin) {
  char text[4];
  if (pread(fd, text, sizeof text, 0) < 1) {
    std::fprintf(stderr, "circuit_player: pin %d: %s\n", pin,
                 platform::os_error_text(errno).c_str());
    std::exit(1);
  }
  return text[0] == '1';
}

constexpr long kPeriodNs = 1'000'000;

uint64_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<testsupport::PlayedBoard> board =
      argc >= 3 ? testsupport::PlayedBoard::from_arguments(argc - 2, argv + 2) : std::nullopt;
  if (!board) {
    std::fprintf(stderr, "circuit_player DIR %s\n", testsupport::PlayedBoard::usage().c_str());
    return 2;
  }
  const std::string dir = argv[1];

  // Pin 1 and the data pins are what the circuit reads; the answer pins are what it plays.
  std::array<int, kLastSignalPin + 1> value_fd{}, pull_fd{};
  pull_fd.fill(-1);
  std::array<int, kLastSignalPin + 1> played{};  // last pull written: 0 none, 1 down, 2 up
  value_fd.fill(-1);
  for (int pin = 1; pin <= kLastSignalPin; ++pin) {
    if (pin > 1 + kDataPins && !is_control_pin(pin)) continue;
    value_fd[pin] = open_line_file(dir, pin, "value", O_RDONLY);
    if (value_fd[pin] < 0) return 1;
  }
  for (int pin = 1; pin <= kLastSignalPin; ++pin) {
    if (!is_answer_pin(pin)) continue;
    pull_fd[pin] = open_line_file(dir, pin, "pull", O_WRONLY);
    if (pull_fd[pin] < 0) return 1;
  }

  sched_param priority{};
  priority.sched_priority = 50;
  if (sched_setscheduler(0, SCHED_FIFO, &priority) != 0) {
    std::fprintf(stderr, "circuit_player: no real-time priority: %s\n",
                 platform::os_error_text(errno).c_str());
    return 1;
  }
  for (;;) {
    const timespec period{0, kPeriodNs};
    nanosleep(&period, nullptr);
    testsupport::PinLevels seen{};
    for (int pin = 1; pin <= 1 + kDataPins; ++pin)
      seen[pin] = read_level(value_fd[pin], pin);
    const testsupport::PinLevels level = board->answer(seen, now_ms());

    for (int pin = 1; pin <= kLastSignalPin; ++pin) {
      if (pull_fd[pin] < 0) continue;
      const int want = level[pin] ? 2 : 1;
      const bool stale = is_control_pin(pin) && read_level(value_fd[pin], pin) != level[pin];
      if (played[pin] == want && !stale) continue;
      const char* text = level[pin] ? "pull-up" : "pull-down";
      if (pwrite(pull_fd[pin], text, std::strlen(text), 0) < 0) {
        std::fprintf(stderr, "circuit_player: pin %d: %s\n", pin,
                     platform::os_error_text(errno).c_str());
        return 1;
      }
      played[pin] = want;
    }
  }
}
