/*
 * Turns a finished check into German plain text and keeps a one-line progress display up to date
 * while exchanges run. render_text joins a heading, a table for each operation, a capped list of
 * wrong cases, the diagnosis and a summary, with smaller functions supplying the pieces as
 * strings. Only the progress line writes to a stream itself. It keeps state between calls: the
 * start time taken when no exchange is done yet, and the greatest width written, which finish uses
 * to wipe the line.
 */
#include "circuitcheck/text_output.hpp"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace circuitcheck {
namespace {

constexpr const char* kGreen = "\033[32m";
constexpr const char* kRed = "\033[31m";
constexpr const char* kPlain = "\033[0m";

std::string coloured(const std::string& text, bool good, TextColour colour) {
  if (colour == TextColour::none) return text;
  return (good ? kGreen : kRed) + text + kPlain;
}

// printf into a string of whatever length, its format checked by the compiler.
[[gnu::format(printf, 1, 2)]] std::string formatted(const char* format, ...) {
  // Two passes need two lists: the first vsnprintf only measures and uses up values, so the second
  // one reads the copy.
  std::va_list values, again;
  va_start(values, format);
  va_copy(again, values);
  const int length = std::vsnprintf(nullptr, 0, format, values);
  va_end(values);
  // A negative length reports a formatting error and becomes an empty string. The size + 1 below
  // covers the terminating zero, for which std::string already holds a place.
  std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// Columns line up because the corner and each row label take four characters, and each number and
// mark takes three; colour codes add no width. Cells are placed by order alone, so the exchanges
// of a row must come with B ascending from 0 and without gaps, the order exercises() gives.
std::string table(const CheckResult& result, Op op, TextColour colour) {
  const int largest = result.wiring->largest_operand;
  std::string text = table_heading(op) + "\n" + kTableCorner + " ";
  for (int b = 0; b <= largest; ++b)
    text += formatted("%3d", b);
  text += "\n";
  for (int a = 0; a <= largest; ++a) {
    text += formatted("%3d ", a);
    for (const ExchangeResult& e : result.exchanges)
      if (e.exercise.op == op && e.exercise.a == a)
        text += "  " + coloured(case_mark(e.right), e.right, colour);
    text += "\n";
  }
  return text;
}

std::string pin_list(const std::vector<int>& pins) {
  std::string text;
  for (int pin : pins)
    text += (text.empty() ? "" : ", ") + std::to_string(pin);
  return text;
}

std::string wrong_cases(const CheckResult& result) {
  const WrongListing listing = wrong_listing(result);
  if (listing.wrong == 0) return "";
  std::string text = wrong_heading(listing.wrong) + "\n";
  for (const ExchangeResult* e : listing.listed)
    text += "  " + wrong_case(*e) + "\n";
  // With 25 wrong cases, 20 are listed and this line reports the other 5.
  if (listing.wrong > listing.listed.size())
    text +=
        "  " + more_wrong(listing.wrong - listing.listed.size()) + " (alle mit --report DATEI)\n";
  if (listing.blank_place) text += std::string("  ") + kBlankPlaceNote + "\n";
  return text;
}

}  // namespace

std::string table_heading(Op op) {
  return std::string(op == Op::plus ? "Addition A + B" : "Subtraktion A - B") +
         " (. richtig, X falsch)";
}

const char* case_mark(bool right) {
  return right ? "." : "X";
}

std::string wrong_heading(std::size_t wrong) {
  return formatted("Falsch: %zu Aufgaben", wrong);
}

std::string wrong_case(const ExchangeResult& e) {
  // The bracket opened in this format stays open for the pin lists and is closed by the return.
  std::string text = formatted("%d %c %d: %s (Status 0x%02x, Steuerung 0x%02x", e.exercise.a,
                               op_char(e.exercise.op), e.exercise.b, expected_and_read(e).c_str(),
                               e.reading.status, e.reading.control);
  if (!e.wrong_pins.empty())
    text += (e.wrong_pins.size() == 1 ? "; Pin " : "; Pins ") + pin_list(e.wrong_pins);
  if (!e.settled())
    text += (e.unsettled_pins.size() == 1 ? "; nicht zur Ruhe: Pin " : "; nicht zur Ruhe: Pins ") +
            pin_list(e.unsettled_pins);
  return text + ")";
}

std::string more_wrong(std::size_t more) {
  return formatted("... und %zu weitere", more);
}

WrongListing wrong_listing(const CheckResult& result) {
  WrongListing listing;
  for (const ExchangeResult& e : result.exchanges) {
    if (e.right) continue;
    ++listing.wrong;
    // Past the limit the loop goes on only to count, so blank_place speaks for the listed cases
    // alone. The listing points into result.exchanges, so the result must stay alive and unchanged
    // while it is used.
    if (listing.listed.size() == kWrongListed) continue;
    listing.listed.push_back(&e);
    listing.blank_place = listing.blank_place || has_blank_place(e);
  }
  return listing;
}

bool has_blank_place(const ExchangeResult& e) {
  // Answer::text() gives "" for an answer with nothing drawn, so a wholly blank answer does not
  // count as having a blank place.
  return e.expected.text().find('_') != std::string::npos ||
         e.read.text().find('_') != std::string::npos;
}

std::string check_heading(const CheckResult& result) {
  const platform::Settle& settle = result.settle;
  if (settle.automatic())
    return formatted(
        "%s: die ganze Schaltung an Port 0x%x, %zu Aufgaben, Wartezeit: bis die Pins %d ms ruhig sind",
        result.wiring->program, result.base, result.exchanges.size(), settle.quiet_ms());
  return formatted("%s: die ganze Schaltung an Port 0x%x, %zu Aufgaben, Wartezeit %d ms",
                   result.wiring->program, result.base, result.exchanges.size(), settle.wait_ms());
}

std::string expected_and_read(const ExchangeResult& e) {
  const std::string read = e.read.text();
  return "erwartet " + e.expected.text() +
         (read.empty() ? ", nichts gelesen" : ", gelesen " + read);
}

std::string summary_line(const CheckResult& result) {
  const std::size_t total = result.exchanges.size();
  const std::size_t right = result.right_count();
  // Multiplying before dividing keeps the share in integers: 511 of 512 gives 51100 / 512 = 99. An
  // empty check gives 0 and avoids a division by zero.
  const std::size_t percent = total == 0 ? 0 : right * 100 / total;
  return formatted("Prüfung: %zu Aufgaben, %zu richtig (%zu %%)", total, right, percent);
}

std::string render_text(const CheckResult& result, const Diagnosis& diagnosis, TextColour colour) {
  std::string text = check_heading(result) + "\n\n";
  text += table(result, Op::plus, colour) + "\n" + table(result, Op::minus, colour);
  // The list brings its own blank line, so a check without wrong cases leaves no gap before the
  // diagnosis.
  if (const std::string wrong = wrong_cases(result); !wrong.empty()) text += "\n" + wrong;
  text += "\nDiagnose: " + diagnosis.text() + "\n";
  text += coloured(summary_line(result), result.all_right(), colour) + "\n";
  return text;
}

void ProgressLine::update(std::size_t done, std::size_t total, const Exercise& next) {
  // done counts the exchanges finished before next and must not exceed total, since total - done
  // is unsigned. The call with done 0 starts the clock that later estimates measure from.
  if (!terminal_ || total == 0) return;
  if (done == 0) started_us_ = now_us_ ? now_us_() : 0;
  // A fixed wait is known beforehand; a measured one from the exchanges so far, and before the
  // first, the quiet window that each exchange waits at least.
  long long us_each =
      static_cast<long long>(settle_.automatic() ? settle_.quiet_ms() : settle_.wait_ms()) * 1000;
  // After 100 of 512 exchanges in 3 s, each counts as 30000 us, and the 412 left give 12 s.
  // Without a clock the quiet window remains the estimate.
  if (settle_.automatic() && now_us_ && done > 0)
    us_each = static_cast<long long>((now_us_() - started_us_) / done);
  const auto seconds_left = static_cast<long long>(total - done) * us_each / 1000000;
  const std::string line =
      formatted("Aufgabe %d %c %d (%zu von %zu, %zu %%), noch etwa %lld s", next.a,
                op_char(next.op), next.b, done + 1, total, done * 100 / total, seconds_left);
  // Padded to the old width, so a shorter line leaves nothing of the longer one behind.
  std::fprintf(stream_, "\r%-*s", static_cast<int>(width_), line.c_str());
  // The width only grows until finish, so padding covers the longest line so far. The text is
  // plain ASCII, so its byte count is also its width in columns.
  if (line.size() > width_) width_ = line.size();
  std::fflush(stream_);
}

void ProgressLine::finish() {
  // A width of 0 means no line is standing, so the destructor's call after an explicit finish
  // writes nothing.
  if (!terminal_ || width_ == 0) return;
  std::fprintf(stream_, "\r%*s\r", static_cast<int>(width_), "");
  std::fflush(stream_);
  width_ = 0;
}

}  // namespace circuitcheck
