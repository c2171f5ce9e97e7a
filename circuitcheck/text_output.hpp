// The check's plain text for standard output (a table per operation, the wrong cases, the
// diagnosis, the summary) and its progress line on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"

namespace circuitcheck {

// `colour`: ANSI green and red, for a terminal only.
std::string render_text(const CheckResult& result, const Diagnosis& diagnosis, bool colour);

// "Prüfung: 512 Aufgaben, 512 richtig (100 %)"; the share is rounded down, so 100 % means all.
std::string summary_line(const CheckResult& result);

// The answer as the report texts show it: what the program shows, or "nichts".
std::string shown_or_nothing(const std::string& answer);

// One line on a terminal, rewritten with \r after each exchange and cleared at the end;
// nothing at all when the stream is not a terminal, so logs stay clean. The time left is the
// fixed settle time per exchange, or with auto what the exchanges so far took on `now_us`.
class ProgressLine {
 public:
  ProgressLine(std::FILE* stream, bool terminal, const platform::Settle& settle,
               std::function<uint64_t()> now_us = nullptr)
      : stream_(stream), terminal_(terminal), settle_(settle), now_us_(std::move(now_us)) {}
  ~ProgressLine() { finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void update(std::size_t done, std::size_t total, const Exercise& next);
  void finish();

 private:
  std::FILE* stream_;
  bool terminal_;
  platform::Settle settle_;
  std::function<uint64_t()> now_us_;
  uint64_t started_us_ = 0;
  std::size_t width_ = 0;  // of the line standing there, to clear it
};

}  // namespace circuitcheck
