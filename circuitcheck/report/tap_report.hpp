// TAP version 13 for a test harness (prove): a line per case, each failure's details in a YAML
// block, the run's facts and the diagnosis in comments.
#pragma once

#include <string>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

std::string tap_report(const CheckResult& result, const Diagnosis& diagnosis,
                       const platform::CheckFacts& facts);

}  // namespace circuitcheck
