// JSON for programs, the class summary among them (the names in json_schema.hpp): the run's
// facts, the summary, the diagnosis and every exchange.
#pragma once

#include <string>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

std::string json_report(const CheckResult& result, const Diagnosis& diagnosis,
                        const platform::CheckFacts& facts);

}  // namespace circuitcheck
