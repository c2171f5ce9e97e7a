// The check's plain text for standard output (a table per operation, the wrong cases, the
// diagnosis, the summary) and its progress line on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "circuitcheck/check_run.hpp"
#include "circuitcheck/diagnosis.hpp"

namespace circuitcheck {

// ANSI green and red, for a terminal only.
enum class TextColour { none, ansi };

std::string render_text(const CheckResult& result, const Diagnosis& diagnosis, TextColour colour);

// "Prüfung: 512 Aufgaben, 512 richtig (100 %)"; the share is rounded down, so 100 % means all.
std::string summary_line(const CheckResult& result);

// The pieces of that text, for the other reports that show the same words.
// The first line: "kordane: die ganze Schaltung an Port 0x378, 512 Aufgaben, Wartezeit 20 ms".
std::string check_heading(const CheckResult& result);
// "Addition A + B (. richtig, X falsch)"; the table's corner; a case's mark in its cell.
std::string table_heading(Op op);
inline constexpr const char* kTableCorner = "A\\B";
const char* case_mark(bool right);
// The wrong cases: "Falsch: 232 Aufgaben", then the first kWrongListed each in a line
// "0 + 4: erwartet +4, gelesen +0 (Status 0x87, Steuerung 0x03; Pin 12)", then
// "... und 212 weitere"; the note below when an answer has a blank place.
inline constexpr std::size_t kWrongListed = 20;
std::string wrong_heading(std::size_t wrong);
std::string wrong_case(const ExchangeResult& exchange);
std::string more_wrong(std::size_t more);
bool has_blank_place(const ExchangeResult& exchange);
inline constexpr const char* kBlankPlaceNote =
    "(_ ist eine Stelle der Anzeige, an der nichts steht)";
// The wrong cases a report lists: the first kWrongListed, how many are wrong in all, and
// whether a listed answer has a blank place (then the note goes below them).
struct WrongListing {
  std::vector<const ExchangeResult*> listed;
  std::size_t wrong = 0;
  bool blank_place = false;
};
WrongListing wrong_listing(const CheckResult& result);

// The answer against the expected one as the report texts show them: "erwartet +4, gelesen +0",
// or "erwartet +4, nichts gelesen" when the program showed nothing.
std::string expected_and_read(const ExchangeResult& e);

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
