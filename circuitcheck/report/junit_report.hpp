// JUnit XML for CI servers: a test suite per operation, the run's facts in its properties, each
// failure with its message.
#pragma once

#include <string>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

std::string junit_report(const CheckResult& result, const Diagnosis& diagnosis,
                         const platform::CheckFacts& facts);

}  // namespace circuitcheck
