#include "circuitcheck/circuit_check.hpp"

#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "circuitcheck/reports.hpp"
#include "circuitcheck/text_output.hpp"
#include "platform/os_error.hpp"

namespace circuitcheck {
namespace {

constexpr int kRightStatus = 0;
constexpr int kWrongStatus = 1;
constexpr int kUsageStatus = 2;
constexpr const char* kStandardOutput = "-";

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

int refuse(const CheckStreams& streams, const Wiring& wiring, const std::string& message) {
  std::fprintf(streams.err, "%s: %s\n", wiring.program, message.c_str());
  return kUsageStatus;
}

std::string cannot_write(const std::string& report, int error) {
  const std::string where =
      report == kStandardOutput ? "auf die Standardausgabe" : "'" + report + "'";
  return "kann den Bericht " + where + " nicht schreiben: " + platform::os_error_text(error);
}

}  // namespace

CheckStreams CheckStreams::standard() {
  return {stdout, stderr, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
}

int run_circuit_check(platform::PortBus& bus, const Wiring& wiring,
                      const platform::CheckOptions& options, const platform::CheckFacts& facts,
                      const platform::CheckClock& clock, const CheckStreams& streams) {
  // Everything that can be refused is refused before the first write to the port.
  std::optional<ReportFormat> format;
  std::unique_ptr<std::FILE, FileCloser> report_file;
  const bool report_to_out = options.report == kStandardOutput;
  if (options.report.empty() && !options.format.empty())
    return refuse(streams, wiring,
                  "--format gilt nur mit --report DATEI (--help zeigt die Optionen)");
  if (!options.report.empty()) {
    std::string error;
    format = report_format(options.report, options.format, error);
    if (!format) return refuse(streams, wiring, error + " (--help zeigt die Optionen)");
    if (!report_to_out) {
      report_file.reset(std::fopen(options.report.c_str(), "w"));
      if (!report_file) return refuse(streams, wiring, cannot_write(options.report, errno));
    }
  }
  // The report on standard output leaves the text for people to standard error.
  std::FILE* text_stream = report_to_out ? streams.err : streams.out;
  const bool text_colour = report_to_out ? streams.err_is_terminal : streams.out_is_terminal;

  ProgressLine progress(streams.err, streams.err_is_terminal, options.settle_ms);
  const CheckResult result =
      run_check(bus, wiring, options.settle_ms, clock,
                [&](std::size_t done, std::size_t total, const Exercise& next) {
                  progress.update(done, total, next);
                });
  progress.finish();
  const Diagnosis diagnosis = diagnose(result);
  std::fputs(render_text(result, diagnosis, text_colour).c_str(), text_stream);
  std::fflush(text_stream);

  if (format) {
    std::FILE* target = report_to_out ? streams.out : report_file.get();
    const std::string text = render_report(*format, result, diagnosis, facts);
    // Judged by the calls' results alone: stdio may leave errno set on success.
    bool written = std::fwrite(text.data(), 1, text.size(), target) == text.size();
    int error = written ? 0 : errno;
    if (written && std::fflush(target) != 0) {
      written = false;
      error = errno;
    }
    if (!report_to_out && std::fclose(report_file.release()) != 0 && written) {
      written = false;
      error = errno;
    }
    if (!written) return refuse(streams, wiring, cannot_write(options.report, error));
  }
  return result.all_right() ? kRightStatus : kWrongStatus;
}

platform::CheckBody check_body(const Wiring& wiring) {
  return [&wiring](platform::PortBus& bus, const platform::CheckOptions& options,
                   const platform::CheckFacts& facts, const platform::CheckClock& clock) {
    return run_circuit_check(bus, wiring, options, facts, clock, CheckStreams::standard());
  };
}

}  // namespace circuitcheck
