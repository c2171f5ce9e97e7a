// uno_bench FIRMWARE.hex CIRCUIT [--swap P,Q]
// uno_bench --silent
// The board a firmata: port talks to, for the tests: an Arduino Uno's ATmega328P at 16 MHz in
// simavr, running FIRMWARE (the real StandardFirmata, tests/firmata/firmware.sh fetches it),
// its serial line a pseudo terminal, and the simulated bench's CIRCUIT played on its pins by
// the Uno pin map (tests/firmata/uno_pins.hpp). --swap P,Q plays a faulty board with the
// answer pins P and Q exchanged. --silent is a board without firmware: a pty that takes every
// byte and answers none, for a port that must refuse what is no Firmata.
//
// Standard output gets one line, the pty's name (/dev/pts/N), and is then closed; what simavr
// itself prints goes to standard error. Open the pty raw at 57600 8N1. simavr also points
// /tmp/simavr-uart0 at its pty; the bench removes that link at once, as benches side by side
// would take it from each other: the printed name is the one to use.
//
// SIGTERM or SIGINT ends the bench and closes the pty, as an Uno pulled from its USB socket
// disappears. SIGUSR1 hangs the board: the AVR stops for good, while the pty stays open and
// swallows what is sent, as a hung Uno behind its live USB serial chip does.
//
// By hand (a build dir BUILD, the firmware in the test cache):
//   hex=$(bash tests/firmata/firmware.sh)
//   BUILD/tests/firmata/uno_bench "$hex" adder     # prints e.g. /dev/pts/7
// then talk Firmata on /dev/pts/7 from another terminal; Ctrl+C ends the bench.
//
// The lines. Every mapped pin of the Uno is one line of the port. The AVR drives a line where
// its DDR bit makes the pin an output; a released pin (an input) is high by its pull-up (PORT
// bit 1) and otherwise floats, which reads low here: a released line that was meant to read
// high but lacks its pull-up then shows as a fault rather than passing by luck. The circuit
// reads pin 1 and the data pins, drives the status pins (A0-A4) and sinks the open-collector
// control pins (D10-D13): a control line is low where the AVR drives it low or the circuit
// sinks it (the circuit wins over an AVR driving it high, as a transistor to ground would),
// else high only by the pull-up. The firmware reads a released pin's line through its PIN
// register; the bench raises each input pin's level there.
//
// When it looks. The bench plays the circuit again whenever the firmware writes a PORT or DDR
// register or a pin's level moves, before the AVR runs its next instruction; and every
// millisecond of AVR time for a circuit that moves by itself (speed), on the AVR's own clock,
// which the circuit also gets as its time.
//
// Pacing. simavr runs the AVR as fast as the host lets it, and sleeps only for what the AVR
// spends in its SLEEP instruction, which StandardFirmata never uses. Here the firmware's
// start-up (the version blink, some 1.8 s of AVR time) ran at four to five times real time,
// its main loop at only 0.55 to 0.8 times (a fifth of simavr's time goes to an ioctl in the
// cycle timers behind the AVR's timers). The bench keeps the AVR's clock from running ahead of the
// wall clock, so the start-up and any wait of the firmware's take the time they take on a real Uno.
// Where the AVR falls behind, it does not rush to catch up afterwards: a lag of over 10 ms is
// forgiven, as a burst faster than 57600 baud is no Uno either. On a loaded machine the bench
// asks for a higher share of the CPU (nice -10, where root or CAP_SYS_NICE allows it), which
// keeps its main loop at the idle machine's pace; without that right it runs as it is.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/os/clock.hpp"
#include "platform/os/os_error.hpp"
#include "platform/port/connector.hpp"
#include "tests/firmata/uno_pins.hpp"
#include "tests/support/played_board.hpp"

#include "avr_ioport.h"
#include "sim_avr.h"
#include "sim_hex.h"
extern "C" {
// simavr's parts carry no C++ guard of their own.
#include "uart_pty.h"
}

namespace {

namespace connector = platform::connector;
using platform::kLastSignalPin;
using testsupport::PinLevels;

constexpr uint32_t kFrequency = 16'000'000;                   // the Uno's crystal
constexpr avr_cycle_count_t kLookCycles = kFrequency / 1000;  // a look every AVR millisecond
constexpr uint64_t kForgivenLagUs = 10'000;

volatile sig_atomic_t hang_requested = 0;

void request_hang(int) {
  hang_requested = 1;
}

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "uno_bench: %s\n", what.c_str());
  std::exit(1);
}

// The pty's name on standard output as its only line, then closed; simavr's own messages
// were sent to standard error already.
void announce(int stdout_fd, const char* pty) {
  const std::string line = std::string(pty) + "\n";
  if (write(stdout_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
    fail(std::string("standard output: ") + platform::os_error_text(errno));
  close(stdout_fd);
}

// Standard output handed to standard error for good, the original kept for the one line.
int keep_stdout_for_the_name() {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  if (saved < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
    fail(std::string("standard output: ") + platform::os_error_text(errno));
  return saved;
}

// --silent: a pty of its own, raw, held open at both ends so that it stays as it is when the
// port closes it; whatever comes in is read and dropped.
[[noreturn]] void run_silent(int stdout_fd) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
    fail(std::string("no pty: ") + platform::os_error_text(errno));
  const char* name = ptsname(master);
  const int slave = name ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  termios raw{};
  if (slave < 0 || tcgetattr(slave, &raw) != 0)
    fail(std::string("no pty: ") + platform::os_error_text(errno));
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  announce(stdout_fd, name);
  char dropped[256];
  for (;;)
    if (read(master, dropped, sizeof dropped) < 0 && errno != EINTR)
      fail(std::string("pty: ") + platform::os_error_text(errno));
}

// The Uno: the AVR, its serial line, and the circuit on its pins.
class Uno {
 public:
  Uno(avr_t* avr, const testsupport::PlayedBoard& board) : avr_(avr), board_(board) {
    answer_.fill(true);
    for (int pin = 1; pin <= kLastSignalPin; ++pin) {
      const uno::AvrPin place = uno::avr_pin_of(uno::kArduinoPinOf[pin]);
      pin_irq_[pin] = avr_io_getirq(avr_, AVR_IOCTL_IOPORT_GETIRQ(place.port), place.bit);
      if (!pin_irq_[pin]) fail("simavr has no PORT" + std::string(1, place.port));
    }
    // Every move of the AVR's ports: a pin's level (the firmware's or the pull-up's), the
    // PORT register, the directions.
    for (char port : {'B', 'C', 'D'}) {
      for (int irq = IOPORT_IRQ_PIN0; irq <= IOPORT_IRQ_REG_PORT; ++irq)
        avr_irq_register_notify(avr_io_getirq(avr_, AVR_IOCTL_IOPORT_GETIRQ(port), irq),
                                lines_moved, this);
    }
  }

  // Runs the AVR until it is asked to hang; ends the bench when the firmware crashes.
  void run() {
    origin_us_ = platform::monotonic_us();
    avr_cycle_count_t next_look = 0;
    while (!hang_requested) {
      const int state = avr_run(avr_);
      if (state == cpu_Done || state == cpu_Crashed)
        fail(state == cpu_Done ? "the firmware stopped" : "the firmware crashed");
      if (moved_ || avr_->cycle >= next_look) {
        play();
        next_look = avr_->cycle + kLookCycles;
        pace();
      }
    }
  }

 private:
  static void lines_moved(avr_irq_t*, uint32_t, void* param) {
    auto* uno = static_cast<Uno*>(param);
    if (!uno->playing_) uno->moved_ = true;
  }

  avr_ioport_state_t port_state(char port) const {
    avr_ioport_state_t state{};
    avr_ioctl(avr_, AVR_IOCTL_IOPORT_GETSTATE(port), &state);
    return state;
  }

  // A line's level by the circuit's answer: a status line the circuit's level, a control line
  // low where the AVR or the circuit pulls it low, any other line the AVR's.
  bool line_level(int pin, bool avr_side) const {
    if (connector::is_status_pin(pin)) return answer_[pin];
    if (connector::is_control_pin(pin)) return avr_side && answer_[pin];
    return avr_side;
  }

  // One look: the lines as the AVR leaves them, the circuit's answer, and each input pin's
  // level where it differs from what the firmware reads now.
  void play() {
    moved_ = false;
    const std::array<avr_ioport_state_t, 3> ports = {port_state('B'), port_state('C'),
                                                     port_state('D')};
    PinLevels avr_side{}, line{};
    std::array<bool, kLastSignalPin + 1> input{};
    for (int pin = 1; pin <= kLastSignalPin; ++pin) {
      const uno::AvrPin place = uno::avr_pin_of(uno::kArduinoPinOf[pin]);
      const avr_ioport_state_t& state = ports[place.port == 'B' ? 0 : place.port == 'C' ? 1 : 2];
      input[pin] = !connector::bit(state.ddr, place.bit);
      // Driven: PORT is the level. Released: PORT is the pull-up, without which it floats low.
      avr_side[pin] = connector::bit(state.port, place.bit);
      line[pin] = line_level(pin, avr_side[pin]);
    }
    answer_ = board_.answer(line, avr_->cycle / (kFrequency / 1000));
    playing_ = true;
    for (int pin = 1; pin <= kLastSignalPin; ++pin) {
      const bool level = line_level(pin, avr_side[pin]);
      // The circuit reads pin 1 too: once its new sink changed it, it looks again.
      if (pin == 1 && level != line[pin]) moved_ = true;
      if (input[pin] && pin_irq_[pin]->value != level) avr_raise_irq(pin_irq_[pin], level);
    }
    playing_ = false;
  }

  // Holds the AVR's clock back to the wall clock's.
  void pace() {
    const uint64_t avr_us = avr_->cycle / (kFrequency / 1'000'000);
    const uint64_t now_us = platform::monotonic_us();
    const uint64_t wall_us = now_us - origin_us_;
    if (avr_us > wall_us) {
      const uint64_t ahead_us = avr_us - wall_us;
      const timespec wait{static_cast<time_t>(ahead_us / 1'000'000),
                          static_cast<long>(ahead_us % 1'000'000) * 1000};
      nanosleep(&wait, nullptr);
    } else if (wall_us - avr_us > kForgivenLagUs) {
      origin_us_ = now_us - avr_us - kForgivenLagUs;
    }
  }

  avr_t* avr_;
  const testsupport::PlayedBoard& board_;
  std::array<avr_irq_t*, kLastSignalPin + 1> pin_irq_{};
  PinLevels answer_{};
  bool moved_ = true;
  bool playing_ = false;
  uint64_t origin_us_ = 0;
};

avr_t* load_uno(const char* firmware) {
  uint32_t size = 0, start = 0;
  uint8_t* image = read_ihex_file(firmware, &size, &start);
  if (!image) fail(std::string(firmware) + ": no Intel HEX file");
  avr_t* avr = avr_make_mcu_by_name("atmega328p");
  if (!avr || avr_init(avr) != 0) fail("simavr has no atmega328p");
  avr->frequency = kFrequency;
  if (start + size > avr->flashend + 1) fail(std::string(firmware) + ": larger than the flash");
  std::memcpy(avr->flash + start, image, size);
  std::free(image);
  avr->pc = start;
  avr->codeend = avr->flashend;
  return avr;
}

// simavr's fixed link to the pty, taken away where it names this bench's pty.
void remove_fixed_link(const char* pty) {
  const char* link = "/tmp/simavr-uart0";
  char target[256];
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) return;
  target[length] = '\0';
  if (std::strcmp(target, pty) == 0) unlink(link);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--silent") == 0) run_silent(keep_stdout_for_the_name());
  const std::optional<testsupport::PlayedBoard> board =
      argc >= 3 ? testsupport::PlayedBoard::from_arguments(argc - 2, argv + 2) : std::nullopt;
  if (!board) {
    std::fprintf(stderr, "uno_bench FIRMWARE.hex %s\nuno_bench --silent\n",
                 testsupport::PlayedBoard::usage().c_str());
    return 2;
  }
  const int stdout_fd = keep_stdout_for_the_name();
  // Best effort (see Pacing above): without the right, the bench runs at the caller's share.
  setpriority(PRIO_PROCESS, 0, -10);
  struct sigaction hang {};
  hang.sa_handler = request_hang;
  sigaction(SIGUSR1, &hang, nullptr);

  avr_t* avr = load_uno(argv[1]);
  static uart_pty_t uart;
  uart_pty_init(avr, &uart);
  uart_pty_connect(&uart, '0');
  remove_fixed_link(uart.pty.slavename);
  Uno uno(avr, *board);
  announce(stdout_fd, uart.pty.slavename);
  uno.run();
  // Hung: the pty stays open, its thread reading, until the bench is ended.
  for (;;)
    pause();
}
