/*
 * Ties each report format's name, file extension and renderer together in one table and finds an
 * entry by either key. The lookup, the list handed to callers and the error texts all read that
 * table, so a new row reaches all three.
 */
#include "circuitcheck/report/report_formats.hpp"

#include "circuitcheck/report/csv_report.hpp"
#include "circuitcheck/report/html_report.hpp"
#include "circuitcheck/report/json_report.hpp"
#include "circuitcheck/report/junit_report.hpp"
#include "circuitcheck/report/tap_report.hpp"
#include "platform/os/quoted.hpp"

namespace circuitcheck {
namespace {

constexpr ReportFormat kFormats[] = {{"tap", ".tap", tap_report},
                                     {"junit", ".xml", junit_report},
                                     {"csv", ".csv", csv_report},
                                     {"json", ".json", json_report},
                                     {"html", ".html", html_report}};

// A member of every format, listed: "tap, junit, csv, json oder html".
std::string listed(const char* ReportFormat::*member, const char* separator, const char* last) {
  std::string text;
  for (std::size_t i = 0; i < std::size(kFormats); ++i) {
    // With five rows, i = 1 to 3 put `separator` in front and i = 4 puts `last`.
    if (i > 0) text += i + 1 == std::size(kFormats) ? last : separator;
    text += kFormats[i].*member;
  }
  return text;
}

}  // namespace

std::span<const ReportFormat> report_formats() {
  return kFormats;
}

// The pointer leads into the static table, so the caller does not own it. `error` is set only on
// failure.
const ReportFormat* report_format(const std::string& file, const std::string& format,
                                  std::string& error) {
  for (const ReportFormat& f : kFormats) {
    // A given name decides alone: "json" with "x.csv" yields json.
    if (!format.empty() ? format == f.name : file.ends_with(f.extension)) return &f;
  }
  const std::string names = listed(&ReportFormat::name, ", ", " oder ");
  error = !format.empty()
              ? "unbekanntes Berichtsformat " + platform::in_quotes(format) + ": " + names
              : "unbekannte Endung des Berichts " + platform::in_quotes(file) + ": " +
                    listed(&ReportFormat::extension, ", ", " oder ") + ", oder --format " +
                    listed(&ReportFormat::name, "|", "|");
  return nullptr;
}

}  // namespace circuitcheck
