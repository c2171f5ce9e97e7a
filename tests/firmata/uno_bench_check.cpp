// uno_bench_check UNO_BENCH FIRMWARE.hex: the Uno bench with the real StandardFirmata and the
// adder, asked over its pty as a Firmata client would: the firmware's name and version, the
// pins' capabilities, and a sum and a difference through the circuit (the control lines
// driven low and released to their pull-ups). Prints how long the firmware took to answer
// and a round trip; exits 1 with a line saying what was wrong.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/os_error.hpp"
#include "platform/port/connector.hpp"
#include "tests/firmata/uno_pins.hpp"

namespace {

namespace connector = platform::connector;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// Generous: a sanitized bench on a loaded machine; an idle one answers within 2 s.
constexpr auto kLimit = std::chrono::seconds(60);

constexpr uint8_t kReportVersion = 0xF9, kStartSysex = 0xF0, kEndSysex = 0xF7;
constexpr uint8_t kReportFirmware = 0x79, kCapabilityQuery = 0x6B, kCapabilityResponse = 0x6C;
constexpr uint8_t kSetPinMode = 0xF4, kDigitalMessage = 0x90, kReportDigital = 0xD0;
constexpr uint8_t kInput = 0, kOutput = 1, kEndOfPin = 0x7F;

pid_t bench = 0;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "FAIL: %s\n", what.c_str());
  if (bench > 0) kill(bench, SIGTERM);
  std::exit(1);
}

long ms_since(Clock::time_point start) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// Waits for `fd` to be readable until `deadline`; false when the time is up.
bool readable(int fd, Clock::time_point deadline) {
  for (;;) {
    const long left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) fail("poll: " + platform::os_error_text(errno));
  }
}

// The bench started with its stdout on a pipe; its one line is the pty's name.
std::string start_bench(const char* program, const char* firmware) {
  int out[2];
  if (pipe(out) != 0) fail("pipe: " + platform::os_error_text(errno));
  bench = fork();
  if (bench < 0) fail("fork: " + platform::os_error_text(errno));
  if (bench == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execl(program, program, firmware, "adder", static_cast<char*>(nullptr));
    std::perror(program);
    _exit(127);
  }
  close(out[1]);
  std::string line;
  const auto deadline = Clock::now() + kLimit;
  char c = 0;
  while (line.empty() || line.back() != '\n') {
    if (!readable(out[0], deadline)) fail("the bench named no pty");
    if (read(out[0], &c, 1) != 1) fail("the bench ended without naming its pty");
    line += c;
  }
  close(out[0]);
  line.pop_back();
  return line;
}

int open_serial(const std::string& pty) {
  const int fd = open(pty.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  termios tio{};
  if (fd < 0 || tcgetattr(fd, &tio) != 0) fail(pty + ": " + platform::os_error_text(errno));
  cfmakeraw(&tio);
  cfsetispeed(&tio, B57600);
  cfsetospeed(&tio, B57600);
  tio.c_cflag |= CLOCAL | CREAD;
  if (tcsetattr(fd, TCSANOW, &tio) != 0) fail(pty + ": " + platform::os_error_text(errno));
  return fd;
}

// A Firmata client's view of the line: the messages as they come, kept whole.
class Firmata {
 public:
  explicit Firmata(int fd) : fd_(fd) {}

  void send(const Bytes& bytes) {
    if (write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
      fail("writing to the pty: " + platform::os_error_text(errno));
  }

  // Reads messages until `done` holds after one of them; fails naming `what` at the limit.
  void wait_for(const std::function<bool(const Bytes&)>& done, const std::string& what) {
    const auto deadline = Clock::now() + kLimit;
    for (;;) {
      while (const auto message = next_message())
        if (done(*message)) return;
      if (!readable(fd_, deadline))
        fail("no " + what + " within " + std::to_string(kLimit.count()) +
             " s; the last digital reports of ports 0, 1, 2: " + std::to_string(ports[0]) + ", " +
             std::to_string(ports[1]) + ", " + std::to_string(ports[2]));
      uint8_t chunk[256];
      const ssize_t got = read(fd_, chunk, sizeof chunk);
      if (got <= 0) fail("the pty closed while waiting for " + what);
      pending_.insert(pending_.end(), chunk, chunk + got);
    }
  }

  // The last state a digital report gave of each port; -1 before any.
  std::array<int, 3> ports{-1, -1, -1};

 private:
  // A whole message from the front of what was read: a sysex, REPORT_VERSION, a digital or
  // analog message; a digital message's port state is noted. Stray bytes are dropped.
  std::optional<Bytes> next_message() {
    while (!pending_.empty()) {
      const uint8_t first = pending_.front();
      std::size_t length = 0;
      if (first == kStartSysex) {
        for (std::size_t i = 1; i < pending_.size() && length == 0; ++i)
          if (pending_[i] == kEndSysex) length = i + 1;
        if (length == 0) return std::nullopt;
      } else if (first == kReportVersion || (first & 0xE0) == 0x80 || (first & 0xF0) == 0xE0) {
        if (pending_.size() < 3) return std::nullopt;
        length = 3;
      } else {
        pending_.erase(pending_.begin());
        continue;
      }
      Bytes message(pending_.begin(), pending_.begin() + static_cast<long>(length));
      pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(length));
      if ((first & 0xF0) == kDigitalMessage && (first & 0x0F) < ports.size())
        ports[first & 0x0F] = message[1] | (message[2] << 7);
      return message;
    }
    return std::nullopt;
  }

  int fd_;
  Bytes pending_;
};

int firmata_pin(int db25_pin) {
  return uno::kArduinoPinOf[db25_pin];
}

// REPORT_VERSION and the firmware's name and version, as the firmware answers them.
void check_firmware(Firmata& firmata, Clock::time_point started) {
  firmata.send({kReportVersion, kStartSysex, kReportFirmware, kEndSysex});
  std::string name;
  int major = 0, minor = 0;
  firmata.wait_for(
      [&](const Bytes& m) {
        if (m.size() < 5 || m[0] != kStartSysex || m[1] != kReportFirmware) return false;
        major = m[2];
        minor = m[3];
        for (std::size_t i = 4; i + 2 < m.size(); i += 2)
          name += static_cast<char>(m[i] | (m[i + 1] << 7));
        return true;
      },
      "answer to the firmware query");
  std::printf("uno_bench_check: the firmware answered %ld ms after the bench started: %s %d.%d\n",
              ms_since(started), name.c_str(), major, minor);
  if (name.find("StandardFirmata") == std::string::npos || major != 2 || minor != 4)
    fail("the firmware is " + name + " " + std::to_string(major) + "." + std::to_string(minor) +
         ", not StandardFirmata 2.4");
}

// Pins 2-19 (D2-D13, A0-A5) take digital input and output.
void check_capabilities(Firmata& firmata) {
  firmata.send({kStartSysex, kCapabilityQuery, kEndSysex});
  std::vector<std::vector<uint8_t>> modes;
  firmata.wait_for(
      [&](const Bytes& m) {
        if (m.size() < 3 || m[0] != kStartSysex || m[1] != kCapabilityResponse) return false;
        modes.emplace_back();
        for (std::size_t i = 2; i + 1 < m.size(); ++i) {
          if (m[i] == kEndOfPin) {
            modes.emplace_back();
          } else {
            modes.back().push_back(m[i]);
            ++i;  // the mode's resolution
          }
        }
        return true;
      },
      "capability response");
  for (int pin = 2; pin <= 19; ++pin) {
    const auto& offered = modes.size() > static_cast<std::size_t>(pin) ? modes[pin] : Bytes{};
    auto has = [&](uint8_t mode) {
      for (uint8_t m : offered)
        if (m == mode) return true;
      return false;
    };
    if (!has(kInput) || !has(kOutput))
      fail("pin " + std::to_string(pin) + " offers no digital input and output");
  }
}

Bytes set_pin_mode(int db25_pin, uint8_t mode) {
  return {kSetPinMode, static_cast<uint8_t>(firmata_pin(db25_pin)), mode};
}

// The adder's answers to A and B with pin 1 low (plus: driven low) and high (minus: released
// to its pull-up): the magnitude on the status pins, the sign on control pin 14, which the
// adder sinks for a result of 0 or more and otherwise leaves to its pull-up.
struct Case {
  bool plus;
  unsigned a, b;
  unsigned magnitude;
  bool pin14;
};
constexpr std::array<Case, 2> kCases = {{{true, 3, 4, 7, false}, {false, 3, 4, 1, true}}};

void check_adder(Firmata& firmata) {
  for (int pin = connector::kFirstDataPin;
       pin < connector::kFirstDataPin + connector::kDataPinCount; ++pin)
    firmata.send(set_pin_mode(pin, kOutput));
  for (int pin : connector::kStatusPins)
    firmata.send(set_pin_mode(pin, kInput));
  firmata.send(set_pin_mode(14, kInput));
  for (int port : {1, 2})
    firmata.send({static_cast<uint8_t>(kReportDigital | port), 1});

  for (const Case& c : kCases) {
    firmata.send(set_pin_mode(1, c.plus ? kOutput : kInput));
    // Firmata 2.4: a 1 written to an input's bit turns its pull-up on.
    std::array<unsigned, 3> port{};
    auto put = [&](int db25_pin, bool level) {
      const int pin = firmata_pin(db25_pin);
      if (level) port[pin / 8] |= 1u << (pin % 8);
    };
    const unsigned data = c.a | (c.b << 4);
    for (int i = 0; i < connector::kDataPinCount; ++i)
      put(connector::kFirstDataPin + i, connector::bit(data, i));
    put(1, !c.plus);
    put(14, true);
    for (uint8_t p : {0, 1})
      firmata.send({static_cast<uint8_t>(kDigitalMessage | p), static_cast<uint8_t>(port[p] & 0x7F),
                    static_cast<uint8_t>(port[p] >> 7)});

    auto level = [&](int db25_pin) {
      const int pin = firmata_pin(db25_pin);
      return connector::bit(static_cast<unsigned>(firmata.ports[pin / 8]), pin % 8);
    };
    auto answered = [&](const Bytes&) {
      if (firmata.ports[1] < 0 || firmata.ports[2] < 0) return false;
      for (int i = 0; i < static_cast<int>(connector::kStatusPins.size()); ++i)
        if (level(connector::kStatusPins[i]) != connector::bit(c.magnitude, i)) return false;
      return level(14) == c.pin14;
    };
    const auto written = Clock::now();
    firmata.wait_for(answered, "digital reports of |" + std::to_string(c.magnitude) + "| for " +
                                   std::to_string(c.a) + (c.plus ? "+" : "-") +
                                   std::to_string(c.b));
    std::printf("uno_bench_check: %u%c%u answered %.1f ms after it was written\n", c.a,
                c.plus ? '+' : '-', c.b,
                std::chrono::duration<double, std::milli>(Clock::now() - written).count());
  }
}

// One REPORT_VERSION asked and answered, once every earlier answer has been read.
void check_round_trip(Firmata& firmata) {
  const auto asked = Clock::now();
  firmata.send({kReportVersion});
  firmata.wait_for([](const Bytes& m) { return m[0] == kReportVersion; }, "protocol version");
  std::printf("uno_bench_check: a round trip (REPORT_VERSION) took %.1f ms\n",
              std::chrono::duration<double, std::milli>(Clock::now() - asked).count());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uno_bench_check UNO_BENCH FIRMWARE.hex\n");
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // in order with a failure's line
  const auto started = Clock::now();
  const std::string pty = start_bench(argv[1], argv[2]);
  Firmata firmata(open_serial(pty));
  check_firmware(firmata, started);
  check_capabilities(firmata);
  check_adder(firmata);
  check_round_trip(firmata);
  kill(bench, SIGTERM);
  int status = 0;
  waitpid(bench, &status, 0);
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM)
    fail("the bench ended by itself before it was stopped");
  std::printf("uno_bench_check: ok\n");
  return 0;
}
