#include "circuitcheck/fault_table.hpp"

#include <map>
#include <memory>
#include <mutex>

namespace circuitcheck {

std::vector<BoardFault> candidate_faults(const Wiring& wiring) {
  std::vector<BoardFault> faults{BoardFault{}};
  for (int pin : wiring.answer_pins)
    for (bool level : {false, true})
      faults.push_back(BoardFault::stuck_at(pin, level));
  for (std::size_t i = 0; i < wiring.answer_pins.size(); ++i)
    for (std::size_t j = i + 1; j < wiring.answer_pins.size(); ++j)
      faults.push_back(BoardFault::crossed(wiring.answer_pins[i], wiring.answer_pins[j]));
  for (int pin = 1; pin <= 9; ++pin)
    for (bool level : {false, true})
      faults.push_back(BoardFault::stuck_at(pin, level));
  faults.push_back(BoardFault::nothing_plugged_in());
  return faults;
}

FaultTable simulate_candidates(const Wiring& wiring) {
  const std::vector<Exercise> all = exercises(wiring);
  FaultTable table;
  for (const BoardFault& fault : candidate_faults(wiring)) {
    std::vector<SimulatedReading> readings;
    readings.reserve(all.size());
    for (const Reading& r : simulate_board(wiring, fault, all))
      readings.push_back({r, wiring.shown(r)});
    table.push_back(std::move(readings));
  }
  return table;
}

const FaultTable& candidate_readings(const Wiring& wiring) {
  static std::mutex mutex;
  static std::map<const Wiring*, std::unique_ptr<FaultTable>> tables;
  const std::lock_guard<std::mutex> lock(mutex);
  auto& table = tables[&wiring];
  if (!table) table = std::make_unique<FaultTable>(simulate_candidates(wiring));
  return *table;
}

const std::vector<SimulatedReading>& healthy_readings(const Wiring& wiring) {
  return candidate_readings(wiring).front();
}

}  // namespace circuitcheck
