#include "circuitcheck/circuit_check.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"
#include "circuitcheck/reports.hpp"
#include "circuitcheck/text_output.hpp"

namespace circuitcheck {
namespace {

constexpr int kRightStatus = 0;
constexpr int kWrongStatus = 1;
constexpr int kUsageStatus = 2;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

int refuse(const CheckStreams& streams, const Wiring& wiring, const std::string& message) {
  std::fprintf(streams.err, "%s: %s\n", wiring.program, message.c_str());
  return kUsageStatus;
}

}  // namespace

CheckStreams CheckStreams::standard() {
  return {stdout, stderr, isatty(STDOUT_FILENO) == 1, isatty(STDERR_FILENO) == 1};
}

int run_circuit_check(platform::PortBus& bus, const Wiring& wiring,
                      const platform::CheckOptions& options,
                      const std::function<void(int ms)>& wait, const CheckStreams& streams) {
  // Everything that can be refused is refused before the first write to the port.
  std::optional<ReportFormat> format;
  std::unique_ptr<std::FILE, FileCloser> report;
  if (options.report.empty() && !options.format.empty())
    return refuse(streams, wiring,
                  "--format gilt nur mit --report DATEI (--help zeigt die Optionen)");
  if (!options.report.empty()) {
    std::string error;
    format = report_format(options.report, options.format, error);
    if (!format) return refuse(streams, wiring, error + " (--help zeigt die Optionen)");
    report.reset(std::fopen(options.report.c_str(), "w"));
    if (!report)
      return refuse(
          streams, wiring,
          "kann den Bericht '" + options.report + "' nicht schreiben: " + std::strerror(errno));
  }

  ProgressLine progress(streams.err, streams.err_is_terminal, options.settle_ms);
  const CheckResult result =
      run_check(bus, wiring, options.settle_ms, wait,
                [&](std::size_t done, std::size_t total, const Exercise& next) {
                  progress.update(done, total, next);
                });
  progress.finish();
  const Diagnosis diagnosis = diagnose(result);
  std::fputs(render_text(result, diagnosis, streams.out_is_terminal).c_str(), streams.out);
  std::fflush(streams.out);

  if (report) {
    const std::string text = render_report(*format, result, diagnosis);
    const bool written = std::fwrite(text.data(), 1, text.size(), report.get()) == text.size();
    const int error = errno;
    if (std::fclose(report.release()) != 0 || !written)
      return refuse(streams, wiring,
                    "kann den Bericht '" + options.report +
                        "' nicht schreiben: " + std::strerror(written ? errno : error));
  }
  return result.all_right() ? kRightStatus : kWrongStatus;
}

platform::CheckBody check_body(const Wiring& wiring) {
  return [&wiring](platform::PortBus& bus, const platform::CheckOptions& options,
                   const std::function<void(int ms)>& wait) {
    return run_circuit_check(bus, wiring, options, wait, CheckStreams::standard());
  };
}

}  // namespace circuitcheck
