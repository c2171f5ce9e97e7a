#include "circuitcheck/check_run.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "circuitcheck/fault_model.hpp"

namespace circuitcheck {

std::size_t CheckResult::right_count() const {
  return static_cast<std::size_t>(std::count_if(exchanges.begin(), exchanges.end(),
                                                [](const ExchangeResult& e) { return e.right; }));
}

std::vector<int> differing_pins(const Wiring& wiring, const Reading& got, const Reading& healthy) {
  std::vector<int> pins;
  for (int pin : wiring.answer_pins)
    if (pin_level(got, pin) != pin_level(healthy, pin)) pins.push_back(pin);
  return pins;
}

namespace {

bool contains(const std::vector<int>& pins, int pin) {
  return std::find(pins.begin(), pins.end(), pin) != pins.end();
}

// The answer pins watched from the write on: read again and again, each change noted with
// when it came, so that one exchange can be watched for longer after a first look.
class AnswerWatch {
  using PinTimes = std::array<uint64_t, platform::kLastSignalPin + 1>;
  using PinFlags = std::array<bool, platform::kLastSignalPin + 1>;

 public:
  AnswerWatch(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
              const platform::Settle& settle, const CheckClock& clock,
              const std::vector<int>& restless)
      : bus_(bus),
        base_(base),
        wiring_(wiring),
        clock_(clock),
        restless_(restless),
        window_(static_cast<uint64_t>(settle.quiet_ms()) * 1000),
        start_(clock.now_us()),
        quiet_since_(start_) {
    out_.reading = wiring.read(bus, base);
    last_read_ = clock.now_us();
    fastest_read_ = last_read_ - start_;
  }

  // Reads until the answer pins have kept their levels for the quiet window, and not before
  // `not_before_us` after the write unless every pin of `awaited` (if it names any) changed
  // meanwhile; gives up kUnsettledAfterUs after the write.
  const SettledReading& watch(uint64_t not_before_us, const std::vector<int>& awaited) {
    PinFlags changed_now{};
    for (;;) {
      const uint64_t before = clock_.now_us();
      const Reading reading = wiring_.read(bus_, base_);
      const uint64_t now = clock_.now_us();
      // Stillness counts only while it is watched: after a gap (the process was not
      // scheduled, say) a restless pin may have come back to where it was, so the window
      // starts again. A gap lies between two reads, or within a read that took far longer
      // than this port's reads take: a port that answers over a serial line needs
      // milliseconds for every read, and watches as closely as it can all the same.
      const uint64_t took = now - before;
      const bool slow_read = took > window_ / 2 + 2 * fastest_read_;
      fastest_read_ = std::min(fastest_read_, took);
      if (before - last_read_ > window_ / 2 || slow_read) quiet_since_ = watched_since_ = now;
      last_read_ = now;
      for (int pin : wiring_.answer_pins) {
        if (pin_level(reading, pin) == pin_level(out_.reading, pin)) continue;
        changed_at_[pin] = now;
        // The read before this one still showed the old level after it began.
        changed_after_[pin] = previous_before_ - start_;
        ++changes_[pin];
        changed_now[pin] = true;
        if (!contains(restless_, pin)) quiet_since_ = now;
      }
      previous_before_ = before;
      out_.reading = reading;
      const bool awaited_came =
          !awaited.empty() &&
          std::all_of(awaited.begin(), awaited.end(), [&](int pin) { return changed_now[pin]; });
      const bool waited = now - start_ >= not_before_us || awaited_came;
      const bool quiet = now - quiet_since_ >= window_ && waited;
      // Given up only once a whole window was watched since the last gap: a pin seen to move
      // once, after the process was kept from the CPU, may be late or restless, and the window
      // tells which.
      const bool watched = now - watched_since_ >= window_ || now - start_ >= kWatchedAtMostUs;
      if (!quiet && (now - start_ < kUnsettledAfterUs || !watched)) continue;
      note_the_pins(now, quiet);
      return out_;
    }
  }

 private:
  // Quiet or given up: the pins that moved again and again, the last time within the last
  // window, did not keep still; the others that moved later than the window after the write
  // were late. A pin that moved once is no restless one, however late the move was seen.
  void note_the_pins(uint64_t now, bool quiet) {
    out_.unsettled_pins.clear();
    out_.late_pins.clear();
    for (int pin : wiring_.answer_pins) {
      if (changes_[pin] == 0) continue;
      if (changes_[pin] > 1 && now - changed_at_[pin] < window_ &&
          (!quiet || contains(restless_, pin)))
        out_.unsettled_pins.push_back(pin);
      else if (!contains(restless_, pin) && changed_after_[pin] >= window_)
        out_.late_pins.push_back({pin, changed_after_[pin]});
    }
  }

  platform::PortBus& bus_;
  uint16_t base_;
  const Wiring& wiring_;
  const CheckClock& clock_;
  const std::vector<int>& restless_;
  const uint64_t window_;
  const uint64_t start_;
  uint64_t quiet_since_;
  uint64_t last_read_ = 0;           // when the last read ended
  uint64_t fastest_read_ = 0;        // the quickest read of this watch so far
  uint64_t watched_since_ = start_;  // the last gap between two reads, or the write
  uint64_t previous_before_ = start_;
  PinTimes changed_at_{};
  PinTimes changed_after_{};
  std::array<int, platform::kLastSignalPin + 1> changes_{};
  SettledReading out_;
};

// The pins of `pins` that are in none of the lists.
std::vector<int> without(std::vector<int> pins,
                         std::initializer_list<const std::vector<int>*> lists) {
  std::erase_if(pins, [&](int pin) {
    return std::any_of(lists.begin(), lists.end(),
                       [pin](const std::vector<int>* list) { return contains(*list, pin); });
  });
  return pins;
}

// Microseconds rounded up to whole milliseconds.
uint64_t whole_ms_us(uint64_t us) {
  return (us + 999) / 1000 * 1000;
}

}  // namespace

SettledReading read_settled(platform::PortBus& bus, uint16_t base, const Wiring& wiring,
                            const platform::Settle& settle, const CheckClock& clock,
                            const std::vector<int>& restless) {
  if (!settle.automatic() || !clock.now_us) {
    if (!settle.automatic() && clock.wait) clock.wait(settle.wait_ms());
    return {wiring.read(bus, base), {}, {}};
  }
  return AnswerWatch(bus, base, wiring, settle, clock, restless).watch(0, {});
}

CheckResult run_exchanges(platform::PortBus& bus, const Wiring& wiring,
                          const platform::Settle& settle, const CheckClock& clock,
                          const Progress& progress) {
  const auto now = [&clock] { return clock.now_us ? clock.now_us() : 0; };
  const std::vector<Exercise> all = exercises(wiring);
  const std::vector<SimulatedReading>& healthy = healthy_readings(wiring);
  const uint64_t started = now();
  const uint16_t base = port_base(bus);
  const bool watched = settle.automatic() && clock.now_us;
  const uint64_t window_us = static_cast<uint64_t>(settle.quiet_ms()) * 1000;
  CheckResult result;
  result.wiring = &wiring;
  result.base = base;
  result.settle = settle;
  result.exchanges.reserve(all.size());
  // Pins that would not keep still once are not waited for again: a floating input would
  // otherwise cost the limit on every exchange. Pins that stayed wrong through the long watch
  // are not watched for long again: a stuck pin would cost it on every exchange.
  std::vector<int> restless;
  std::vector<int> staying_wrong;
  // Once a pin was late, every answer is taken no sooner than this after the write.
  uint64_t late_wait_us = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (progress) progress(i, all.size(), all[i]);
    ExchangeResult r;
    r.exercise = all[i];
    const uint64_t sent = now();
    wiring.send(bus, base, all[i]);
    SettledReading settled;
    if (watched) {
      AnswerWatch answer(bus, base, wiring, settle, clock, restless);
      settled = answer.watch(late_wait_us, {});
      const std::vector<int> awaited =
          without(differing_pins(wiring, settled.reading, healthy[i].reading),
                  {&settled.unsettled_pins, &restless, &staying_wrong});
      if (!awaited.empty()) {
        settled = answer.watch(kLateAfterUs + window_us, awaited);
        for (int pin : differing_pins(wiring, settled.reading, healthy[i].reading))
          if (contains(awaited, pin)) staying_wrong.push_back(pin);
      }
      for (const LatePin& late : settled.late_pins)
        late_wait_us = std::max(late_wait_us, whole_ms_us(late.delay_us) + window_us);
    } else {
      settled = read_settled(bus, base, wiring, settle, clock, restless);
    }
    r.duration_us = now() - sent;
    r.reading = settled.reading;
    r.unsettled_pins = std::move(settled.unsettled_pins);
    r.late_pins = std::move(settled.late_pins);
    for (int pin : r.unsettled_pins)
      if (!contains(restless, pin)) restless.push_back(pin);
    r.expected = wiring.expected(all[i]);
    r.read = wiring.shown(r.reading);
    r.right = r.settled() && wiring.agrees(r.read, r.expected);
    r.wrong_pins = differing_pins(wiring, r.reading, healthy[i].reading);
    result.exchanges.push_back(std::move(r));
  }
  result.duration_us = now() - started;
  return result;
}

}  // namespace circuitcheck
