// The check's result as a file for other tools: TAP version 13, JUnit XML, CSV or JSON, or as
// a page for people (HTML), each with the facts of the run (program, date, host, port, circuit,
// label) where its readers look for them. One table of the formats, which --format and the
// report's extension are looked up in and which renders.
#pragma once

#include <span>
#include <string>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {

using RenderReport = std::string (*)(const CheckResult& result, const Diagnosis& diagnosis,
                                     const platform::CheckFacts& facts);

struct ReportFormat {
  const char* name;       // as --format takes it: "junit"
  const char* extension;  // the file's that names it otherwise: ".xml"
  RenderReport render;
};

// Every format, in the order the messages name them: tap, junit, csv, json, html.
std::span<const ReportFormat> report_formats();

// The format --format names, or else the one the file's extension names; nullptr with a
// one-line German `error` for anything else.
const ReportFormat* report_format(const std::string& file, const std::string& format,
                                  std::string& error);

}  // namespace circuitcheck
