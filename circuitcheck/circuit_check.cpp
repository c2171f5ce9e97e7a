#include "circuitcheck/circuit_check.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "circuitcheck/report/report_formats.hpp"
#include "circuitcheck/text_output.hpp"
#include "classsummary/class_summary.hpp"
#include "platform/console/visible_text.hpp"
#include "platform/os/os_error.hpp"
#include "platform/os/output_file.hpp"
#include "platform/os/quoted.hpp"

namespace circuitcheck {
namespace {

constexpr int kRightStatus = 0;
constexpr int kWrongStatus = 1;
constexpr int kUsageStatus = 2;
constexpr const char* kStandardOutput = "-";

int refuse(const CheckStreams& streams, const Wiring& wiring, const std::string& message) {
  std::fprintf(streams.err, "%s: %s\n", wiring.program, platform::visible_text(message).c_str());
  return kUsageStatus;
}

std::string cannot_write(const std::string& report, const std::string& why) {
  const std::string where =
      report == kStandardOutput ? "auf die Standardausgabe" : platform::in_quotes(report);
  return "kann den Bericht " + where + " nicht schreiben: " + why;
}

// The text to a stream, flushed: false with the error's words when it did not all get there.
bool put_text(std::FILE* stream, const std::string& text, std::string& why) {
  // Judged by the calls' results alone: stdio may leave errno set on success.
  if (std::fputs(text.c_str(), stream) < 0 || std::fflush(stream) != 0) {
    why = platform::os_error_text(errno);
    std::clearerr(stream);  // said here, once
    return false;
  }
  return true;
}

// One report of the run: its format, and the file made before the check, or none for
// standard output.
struct PlannedReport {
  std::string name;
  const ReportFormat* format;
  std::unique_ptr<platform::ReplacingFile> file;
};

}  // namespace

CheckStreams CheckStreams::standard() {
  return {stdout, stderr, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
}

std::optional<platform::Refusal> check_option_refusal(const platform::CheckOptions& options) {
  const std::vector<std::string>& reports = options.reports;
  if (reports.empty()) {
    if (options.format.empty()) return std::nullopt;
    return platform::Refusal{"--format gilt nur mit --report DATEI"};
  }
  if (reports.size() > 1) {
    if (!options.format.empty())
      return platform::Refusal{
          "--format gilt nur mit einem einzigen --report; bei mehreren bestimmt die Endung "
          "jedes Berichts sein Format"};
    if (std::ranges::find(reports, kStandardOutput) != reports.end())
      return platform::Refusal{"--report - braucht --format und gilt darum nur allein"};
  }
  for (const std::string& report : reports) {
    std::string error;
    if (!report_format(report, options.format, error)) return platform::Refusal{error};
    if (report == kStandardOutput) continue;
    error = platform::ReplacingFile::refusal(report);
    // The line says what stands in the way, which is its own fix.
    if (!error.empty()) return platform::Refusal{cannot_write(report, error), false};
  }
  // By identity, so that ./p1.json and p1.json are one file: the second would replace the first.
  for (std::size_t i = 0; i < reports.size(); ++i)
    for (std::size_t j = i + 1; j < reports.size(); ++j) {
      const auto first = platform::identify_file(reports[i]);
      if (first && first == platform::identify_file(reports[j]))
        return platform::Refusal{"--report " + platform::in_quotes(reports[i]) + " und --report " +
                                 platform::in_quotes(reports[j]) + " nennen dieselbe Datei"};
    }
  return std::nullopt;
}

int run_check_command(platform::PortBus& bus, const Wiring& wiring,
                      const platform::CheckOptions& options, const platform::CheckFacts& facts,
                      const platform::CheckClock& clock, const CheckStreams& streams) {
  // Everything that can be refused is refused before the first write to the port; the
  // program asks the same refusal before it opens the port.
  if (const auto refusal = check_option_refusal(options))
    return refuse(streams, wiring, refusal->line());
  // Every file is made before the check, so that none is refused after a run of minutes.
  std::vector<PlannedReport> reports;
  bool report_to_out = false;
  for (const std::string& name : options.reports) {
    std::string error;
    PlannedReport& report =
        reports.emplace_back(name, report_format(name, options.format, error), nullptr);
    if (name == kStandardOutput) {
      report_to_out = true;
      continue;
    }
    report.file = platform::ReplacingFile::create(name, error);
    if (!report.file) return refuse(streams, wiring, cannot_write(name, error));
  }
  // The report on standard output leaves the text for people to standard error.
  std::FILE* text_stream = report_to_out ? streams.err : streams.out;
  const bool text_on_terminal = report_to_out ? streams.err_is_terminal : streams.out_is_terminal;
  const TextColour text_colour = text_on_terminal ? TextColour::ansi : TextColour::none;

  ProgressLine progress(streams.err, streams.err_is_terminal, options.settle, clock.now_us);
  const CheckResult result =
      run_exchanges(bus, wiring, options.settle, clock,
                    [&](std::size_t done, std::size_t total, const Exercise& next) {
                      progress.update(done, total, next);
                    });
  progress.finish();
  const Diagnosis diagnosis = diagnose(result);
  std::string why;
  if (!put_text(text_stream, render_text(result, diagnosis, text_colour), why))
    return refuse(streams, wiring, "kann die Ergebnisse nicht ausgeben: " + why);

  // Each report of the one result; one that cannot be written leaves the others to be.
  int status = result.all_right() ? kRightStatus : kWrongStatus;
  for (PlannedReport& report : reports) {
    const std::string text = report.format->render(result, diagnosis, facts);
    const bool written =
        report.file ? report.file->write_and_commit(text, why) : put_text(streams.out, text, why);
    if (!written) status = refuse(streams, wiring, cannot_write(report.name, why));
  }
  return status;
}

platform::CheckInfo check_info(const Wiring& wiring) {
  return {
      .usage = "[--settle auto[:MS]|MS] [--report DATEI|-]... [--format NAME] [--label TEXT]",
      .help =
          "  --check          prüft die ganze Schaltung: jede Aufgabe einmal, mit Tabelle, Diagnose\n"
          "                   und Status 0 (alles richtig) oder 1 (Fehler); ohne Bildschirm\n"
          "  --settle auto[:MS]  liest nach dem Senden immer wieder, bis die Antwort MS ms\n"
          "                   lang gleich bleibt (Vorgabe, MS 1); ändert sie sich nach 100 ms\n"
          "                   noch, kommt die Aufgabe nicht zur Ruhe\n"
          "  --settle MS      wartet fest MS Millisekunden zwischen Senden und Lesen\n"
          "  --report DATEI   schreibt das Ergebnis von --check als TAP (.tap), JUnit-XML (.xml),\n"
          "                   CSV (.csv), JSON (.json) oder als Seite mit dem Stecker und den\n"
          "                   falschen Pins (.html); - schreibt es auf die Standardausgabe\n"
          "                   (mit --format) und die Tabelle auf die Standardfehlerausgabe;\n"
          "                   mehrmals gegeben schreibt es jede DATEI aus derselben Prüfung\n"
          "  --format NAME    tap, junit, csv, json oder html statt der Endung von DATEI; nur\n"
          "                   mit einem einzigen --report\n"
          "  --label TEXT     ein freier Name für den Bericht, etwa Platz oder Schüler\n",
      .body =
          [&wiring](platform::PortBus& bus, const platform::CheckOptions& options,
                    const platform::CheckFacts& facts, const platform::CheckClock& clock) {
            return run_check_command(bus, wiring, options, facts, clock, CheckStreams::standard());
          },
      .summary = summary_info(wiring.program),
      .refusal = check_option_refusal};
}

}  // namespace circuitcheck
