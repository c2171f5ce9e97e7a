// A console backend without a terminal, for tests: keys come from a script, `delay` advances
// a virtual clock, and nothing waits for real. A wait for a key that the script does not
// have ends the run with InputExhausted, so a test can look at the screen at that point.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/console/console.hpp"

namespace platform {

struct InputExhausted : std::runtime_error {
  InputExhausted() : std::runtime_error("the test script has no more keys") {}
};

class HeadlessBackend : public ConsoleBackend {
 public:
  // Key bytes that are there to be read from now on (after the keys typed before them), all
  // at once as typed ahead: what the console's queue has no room for is dropped.
  void type(std::string_view keys);
  // Key bytes typed one key at a time (an extended key's 0 and scan code together), each once
  // the program has read every key before it, as a person waits for the screen's answer: a
  // script longer than the queue holds, for a whole session.
  void type_one_by_one(std::string_view keys);
  // An extended key: 0, then its scan code.
  void type_extended(uint8_t scan_code);
  // Key bytes that arrive once the virtual clock has reached `at_ms`.
  void type_at(uint64_t at_ms, std::string_view keys);

  void set_time_of_day(int hour, int minute, int second, int hundredths = 0);

  // From now on a pause with no key waiting and none left in the script ends the run with
  // InputExhausted too, so that a screen polling for a key that never comes stops.
  void end_when_script_runs_out() { end_when_script_runs_out_ = true; }

  void present(const Screen& screen) override {
    ++presents_;
    last_presented_ = screen;
  }
  void bell() override { ++bells_; }
  void poll_keys(KeyQueue& keys) override;
  void wait_for_key(KeyQueue& keys) override;
  void pause(KeyQueue& keys, int ms) override;
  uint64_t now_ms() override { return now_ms_; }
  TimeOfDay time_of_day() override;

  int bells() const { return bells_; }
  int presents() const { return presents_; }
  // The screen as it was last shown: what a person saw before the program went on.
  const Screen& last_presented() const { return last_presented_; }
  std::size_t keys_left() const { return script_.size(); }
  // Every pause asked for, in order.
  const std::vector<int>& pauses() const { return pauses_; }

 private:
  struct ScriptedKey {
    uint64_t at_ms;
    uint8_t code;
    bool one_by_one = false;
  };
  void add_to_script(std::string_view keys, bool one_by_one);
  void deliver_due(KeyQueue& keys);

  std::deque<ScriptedKey> script_;
  uint64_t now_ms_ = 0;
  uint64_t day_start_ms_ = 10ull * 3600 * 1000;  // the virtual day begins at 10:00:00
  int bells_ = 0;
  int presents_ = 0;
  std::vector<int> pauses_;
  Screen last_presented_;
  bool end_when_script_runs_out_ = false;
};

}  // namespace platform
