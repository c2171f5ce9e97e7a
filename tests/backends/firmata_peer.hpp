// A board that answers on a pseudo-terminal as StandardFirmata does, for the firmata backend's
// tests: its name and version, its pins' capabilities, pin modes, port messages, and a port's
// report when reporting is switched on, with only its input pins' bits set. A test plays the
// levels on the input pins, reads what the board drives and what it was sent, and can queue
// reports of earlier changes that go out before the next report, as a busy firmware's would.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/firmata/firmata_protocol.hpp"

namespace platform::firmata {

struct PeerBoard {
  int pins = 20;        // an Uno's: D0-D13, A0-A5
  bool pullup = true;   // Firmata 2.5 offers PULLUP; 2.4 does not
  bool answers = true;  // false: says nothing at all
  bool reports = true;  // false: switching reporting on sends no report
  int no_io_pin = -1;   // a pin that offers neither input nor output
};

class FirmataPeer {
 public:
  enum class Mode : uint8_t { output = 1, input = 0, pullup = 0x0B, other = 0xFF };

  explicit FirmataPeer(PeerBoard board = {}) : board_(board) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(master_, 0);
    EXPECT_EQ(::grantpt(master_), 0);
    EXPECT_EQ(::unlockpt(master_), 0);
    char name[128] = {};
    EXPECT_EQ(::ptsname_r(master_, name, sizeof name), 0);
    path_ = name;
    // Held open for the whole test, so the board side never sees a hang-up between the
    // backend's opens; raw at once, so nothing the peer sends is echoed or changed.
    keeper_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    EXPECT_GE(keeper_, 0);
    termios tio{};
    ::tcgetattr(keeper_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(keeper_, TCSANOW, &tio);
    // After a reset StandardFirmata drives its digital pins low.
    mode_.fill(Mode::output);
    thread_ = std::thread([this] { run(); });
  }
  ~FirmataPeer() {
    stop_ = true;
    thread_.join();
    hang_up();
    if (keeper_ >= 0) ::close(keeper_);
  }
  FirmataPeer(const FirmataPeer&) = delete;
  FirmataPeer& operator=(const FirmataPeer&) = delete;

  const std::string& path() const { return path_; }

  // The level a circuit puts on an input pin; unplayed inputs are pulled high.
  void play(int pin, bool level) {
    std::lock_guard lock(mutex_);
    played_[pin] = level;
  }
  // A report of `bits` on `port` that goes out before the next report the board is asked for.
  void queue_stale(int port, uint8_t bits) {
    std::lock_guard lock(mutex_);
    stale_.push_back({port, bits});
  }
  // From now on the board takes every byte and answers none.
  void mute() { muted_ = true; }
  // The board is unplugged.
  void hang_up() {
    std::lock_guard lock(mutex_);
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

  Mode mode(int pin) {
    std::lock_guard lock(mutex_);
    return mode_[pin];
  }
  // The level on a pin: what an output drives, else what is played or the pull-up.
  bool level(int pin) {
    std::lock_guard lock(mutex_);
    return level_locked(pin);
  }
  // Whether an input pin has its pull-up on (PULLUP, or 1 written to an INPUT).
  bool pulled_up(int pin) {
    std::lock_guard lock(mutex_);
    return mode_[pin] == Mode::pullup || (mode_[pin] == Mode::input && latch_[pin]);
  }
  // The bytes the board has taken so far, and how many reached it once the backend's call
  // returned: the peer may still be reading them, so this waits for the count to settle.
  std::size_t received() {
    std::lock_guard lock(mutex_);
    return received_.size();
  }
  std::vector<uint8_t> received_since(std::size_t from) {
    std::lock_guard lock(mutex_);
    return {received_.begin() + static_cast<std::ptrdiff_t>(from), received_.end()};
  }

 private:
  bool level_locked(int pin) const {
    if (mode_[pin] == Mode::output) return latch_[pin];
    return played_[pin].value_or(true);
  }

  void send(const std::vector<uint8_t>& bytes) {
    if (muted_ || master_ < 0) return;
    EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  uint8_t port_bits(int port) const {
    uint8_t bits = 0;
    for (int i = 0; i < kPortPins; ++i) {
      const int pin = port * kPortPins + i;
      const bool input =
          pin < board_.pins && (mode_[pin] == Mode::input || mode_[pin] == Mode::pullup);
      if (input && level_locked(pin)) bits |= static_cast<uint8_t>(1 << i);
    }
    return bits;
  }

  std::vector<uint8_t> capabilities() const {
    std::vector<uint8_t> out = {kStartSysex, kCapabilityResponse};
    for (int pin = 0; pin < board_.pins; ++pin) {
      if (pin >= 2 && pin != board_.no_io_pin) {
        out.insert(out.end(), {0x00, 1, 0x01, 1});
        if (board_.pullup) out.insert(out.end(), {0x0B, 1});
        if (pin >= 14) out.insert(out.end(), {0x02, 10});
      }
      out.push_back(kPinEnd);
    }
    out.push_back(kEndSysex);
    return out;
  }

  // One whole command from the backend.
  void handle(const std::vector<uint8_t>& m) {
    std::lock_guard lock(mutex_);
    const uint8_t c = m[0];
    if (c == kStartSysex && m.size() >= 2 && m[1] == kReportFirmware) {
      std::vector<uint8_t> out = {kStartSysex, kReportFirmware, 2, 5};
      for (char ch : std::string("StandardFirmata.ino"))
        out.insert(out.end(), {static_cast<uint8_t>(ch & 0x7F), static_cast<uint8_t>(ch >> 7)});
      out.push_back(kEndSysex);
      send(out);
    } else if (c == kStartSysex && m.size() >= 2 && m[1] == kCapabilityQuery) {
      send(capabilities());
    } else if (c == kReportVersion) {
      send({kReportVersion, 2, 5});
    } else if ((c & 0xF0) == kReportDigital && m.size() == 2 && m[1] == 1 && board_.reports) {
      for (auto [port, bits] : stale_)
        send({static_cast<uint8_t>(kDigitalMessage | port), static_cast<uint8_t>(bits & 0x7F),
              static_cast<uint8_t>(bits >> 7)});
      stale_.clear();
      const int port = c & 0x0F;
      const uint8_t bits = port_bits(port);
      send({static_cast<uint8_t>(kDigitalMessage | port), static_cast<uint8_t>(bits & 0x7F),
            static_cast<uint8_t>(bits >> 7)});
    } else if (c == kSetPinMode && m.size() == 3 && m[1] < board_.pins) {
      const int pin = m[1];
      const Mode mode = m[2] <= 1 || m[2] == 0x0B ? static_cast<Mode>(m[2]) : Mode::other;
      // As the Arduino core does: INPUT clears the latch, PULLUP sets it, OUTPUT keeps it.
      if (mode == Mode::input) latch_[pin] = false;
      if (mode == Mode::pullup) latch_[pin] = true;
      mode_[pin] = mode;
    } else if ((c & 0xF0) == kDigitalMessage && m.size() == 3) {
      const int port = c & 0x0F;
      const int bits = m[1] | (m[2] & 1) << 7;
      // Firmata writes its OUTPUT pins, and a 1 to an INPUT turns the pull-up on.
      for (int i = 0; i < kPortPins; ++i) {
        const int pin = port * kPortPins + i;
        if (pin >= board_.pins) break;
        if (mode_[pin] == Mode::output || mode_[pin] == Mode::input)
          latch_[pin] = ((bits >> i) & 1) != 0;
      }
    }
  }

  static int data_bytes(uint8_t c) {
    if ((c & 0xF0) == kDigitalMessage || c == kSetPinMode) return 2;
    if ((c & 0xF0) == kReportDigital) return 1;
    return 0;
  }

  void run() {
    std::vector<uint8_t> message;
    bool sysex = false;
    while (!stop_) {
      int fd;
      {
        std::lock_guard lock(mutex_);
        fd = master_;
      }
      if (fd < 0) return;
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0 || (p.revents & POLLIN) == 0) continue;
      uint8_t buffer[256];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) continue;
      {
        std::lock_guard lock(mutex_);
        received_.insert(received_.end(), buffer, buffer + n);
      }
      if (!board_.answers) continue;
      for (ssize_t i = 0; i < n; ++i) {
        const uint8_t b = buffer[i];
        if (b >= 0x80 && !(sysex && b == kEndSysex)) {
          message = {b};
          sysex = b == kStartSysex;
        } else {
          if (message.empty()) continue;
          message.push_back(b);
        }
        const bool whole =
            sysex ? b == kEndSysex : static_cast<int>(message.size()) == 1 + data_bytes(message[0]);
        if (!whole) continue;
        handle(message);
        message.clear();
        sysex = false;
      }
    }
  }

  PeerBoard board_;
  int master_ = -1;
  int keeper_ = -1;
  std::string path_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> muted_{false};
  std::mutex mutex_;
  std::array<Mode, kMaxPins> mode_{};
  std::array<bool, kMaxPins> latch_{};
  std::array<std::optional<bool>, kMaxPins> played_{};
  std::vector<std::pair<int, uint8_t>> stale_;
  std::vector<uint8_t> received_;
};

}  // namespace platform::firmata
