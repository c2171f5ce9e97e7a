// CSV for a spreadsheet: a row per exchange, the run's facts and the diagnosis in columns of
// their own on every row.
#pragma once

#include <string>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

std::string csv_report(const CheckResult& result, const Diagnosis& diagnosis,
                       const platform::CheckFacts& facts);

}  // namespace circuitcheck
