#include "classsummary/summary_reader.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>

#include "circuitcheck/report/json_schema.hpp"
#include "platform/console/utf8.hpp"
#include "platform/json/bounded_json.hpp"
#include "platform/os/read_file.hpp"
#include "platform/program_info.hpp"

namespace circuitcheck {
namespace {

// A kordane report is about 100 KB; anything far larger is no report and is not read whole.
constexpr std::size_t kMaxReportBytes = 16 << 20;

// The most characters a row shows of a report's texts: its label as --label takes one, the
// others (the host, the program, the diagnosis) far longer than any bench writes.
constexpr std::size_t kMaxTextLength = 4000;

using Json = nlohmann::json;

// Line and column (1-based, in bytes) of byte `offset` of `text`.
std::string line_and_column(const std::string& text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  std::string out = "Zeile ";
  out.append(std::to_string(line)).append(", Spalte ").append(std::to_string(column));
  return out;
}

// The member `path` ("run.label") of `report`, or null with the reason.
const Json* member(const Json& report, const char* section, const char* name, std::string& reason) {
  std::string path = section;
  path.append(".").append(name);
  const auto block = report.find(section);
  if (block == report.end() || !block->is_object()) {
    reason = "kein Prüfbericht: es fehlt ";
    reason.append(section);
    return nullptr;
  }
  const auto value = block->find(name);
  if (value == block->end()) {
    reason = "kein Prüfbericht: es fehlt " + path;
    return nullptr;
  }
  return &*value;
}

// A text longer than `max_length` characters, cut there and marked with an ellipsis: each
// row adds only so much to the class's page, and a report made by hand with a name of
// megabytes still counts among its class.
std::string shortened(const std::string& text, std::size_t max_length) {
  if (platform::utf8_length(text) <= max_length) return text;
  return std::string(platform::utf8_prefix(text, max_length - 1)) + "…";
}

bool take_text(const Json& report, const char* section, const char* name, std::string& into,
               std::string& reason, std::size_t max_length = kMaxTextLength) {
  const Json* value = member(report, section, name, reason);
  if (value == nullptr) return false;
  if (!value->is_string()) {
    reason = "kein Prüfbericht: ";
    reason.append(section).append(".").append(name).append(" ist kein Text");
    return false;
  }
  into = shortened(value->get_ref<const std::string&>(), max_length);
  return true;
}

// A list of texts, as one line: the words blank-separated, as the check's own CSV has them.
bool take_words(const Json& report, const char* section, const char* name, std::string& into,
                std::string& reason) {
  const Json* value = member(report, section, name, reason);
  if (value == nullptr) return false;
  const auto is_text = [](const Json& element) { return element.is_string(); };
  if (!value->is_array() || !std::ranges::all_of(*value, is_text)) {
    reason = "kein Prüfbericht: ";
    reason.append(section).append(".").append(name).append(" ist keine Liste von Texten");
    return false;
  }
  std::string words;
  for (const Json& word : *value) {
    if (!words.empty()) words += ' ';
    words += word.get_ref<const std::string&>();
    if (words.size() > kMaxTextLength * 4) break;  // more than any row shows
  }
  into = shortened(words, kMaxTextLength);
  return true;
}

bool take_count(const Json& report, const char* section, const char* name, long long& into,
                std::string& reason) {
  const Json* value = member(report, section, name, reason);
  if (value == nullptr) return false;
  if (!value->is_number_unsigned() || value->get<unsigned long long>() > 1u << 30) {
    reason = "kein Prüfbericht: ";
    reason.append(section).append(".").append(name).append(" ist keine Anzahl");
    return false;
  }
  into = value->get<long long>();
  return true;
}

// Whether `text` is a page rather than a report: the check's HTML report, named among the JSON
// ones as berichte/* names it. Told by how it begins, whatever the file is called.
bool is_html_page(const std::string& text) {
  std::string_view rest = text;
  if (rest.starts_with("\xef\xbb\xbf")) rest.remove_prefix(3);  // a byte order mark
  const std::size_t start = rest.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return false;
  rest.remove_prefix(start);
  const auto begins_with = [&](std::string_view lowered) {
    if (rest.size() < lowered.size()) return false;
    for (std::size_t i = 0; i < lowered.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(rest[i])) != lowered[i]) return false;
    return true;
  };
  return begins_with("<!doctype html") || begins_with("<html");
}

// The whole of a regular file; false with the reason.
bool read_report(const std::string& path, std::string& text, std::string& reason) {
  const int err = platform::read_file(path, text, kMaxReportBytes);
  if (err == EFBIG) {
    reason = "zu groß für einen Prüfbericht";
  } else if (err != 0) {
    reason = platform::input_file_problem(err);
  }
  return err == 0;
}

// NAME.html for NAME.json, where such a file stands beside it. Only a regular file itself: a
// symbolic link there may lead anywhere (/etc/passwd), and the page would link out to it.
std::string html_beside(const std::string& json_file) {
  if (!json_file.ends_with(".json")) return "";
  std::string html = json_file.substr(0, json_file.size() - 5) + ".html";
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(html, error)) ? html : "";
}

// Compares digit runs by their value and letters without regard to ASCII case; 0 for equal.
int natural_compare(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      while (i < a.size() && a[i] == '0')
        ++i;
      while (j < b.size() && b[j] == '0')
        ++j;
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && digit(a[ei]))
        ++ei;
      while (ej < b.size() && digit(b[ej]))
        ++ej;
      if (ei - i != ej - j) return ei - i < ej - j ? -1 : 1;  // more digits, a larger number
      if (const int c = a.substr(i, ei - i).compare(b.substr(j, ej - j)); c != 0) return c;
      i = ei;
      j = ej;
      continue;
    }
    const auto ca = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(a[i])));
    const auto cb = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(b[j])));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace

std::size_t ClassSummary::right_count() const {
  return static_cast<std::size_t>(
      std::count_if(rows.begin(), rows.end(), [](const BenchRow& row) { return row.all_right(); }));
}

std::optional<BenchRow> parse_report(const std::string& text, std::string& reason) {
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    reason = "leere Datei";
    return std::nullopt;
  }
  if (is_html_page(text)) {
    reason = "HTML-Bericht – --summary liest die .json daneben";
    return std::nullopt;
  }
  Json report;
  try {
    report = platform::parse_bounded_json(text);
  } catch (const platform::JsonTooDeep&) {
    reason = "kein Prüfbericht: mehr als " + std::to_string(platform::kMaxJsonDepth) +
             " Ebenen verschachtelt";
    return std::nullopt;
  } catch (const Json::parse_error& error) {
    // The parser's own words are English: the place is said here instead.
    if (error.byte > text.size()) {
      reason = "unvollständiges JSON: es bricht nach " + line_and_column(text, text.size()) + " ab";
    } else {
      reason = "kein JSON: Fehler in " + line_and_column(text, error.byte - 1);
    }
    return std::nullopt;
  }
  if (!report.is_object()) {
    reason = "kein Prüfbericht: kein JSON-Objekt";
    return std::nullopt;
  }
  BenchRow row;
  namespace schema = json_schema;
  if (!take_text(report, schema::kRun, schema::run::kLabel, row.label, reason,
                 platform::kMaxLabelLength) ||
      !take_text(report, schema::kRun, schema::run::kHost, row.host, reason) ||
      !take_text(report, schema::kRun, schema::run::kStarted, row.started, reason) ||
      !take_text(report, schema::kRun, schema::run::kProgram, row.program, reason) ||
      !take_words(report, schema::kRun, schema::run::kFaults, row.faults, reason) ||
      !take_count(report, schema::kSummary, schema::summary::kTotal, row.total, reason) ||
      !take_count(report, schema::kSummary, schema::summary::kRight, row.right, reason) ||
      !take_text(report, schema::kDiagnosis, schema::diagnosis::kText, row.diagnosis, reason))
    return std::nullopt;
  if (row.right > row.total) {
    reason = "kein Prüfbericht: ";
    reason.append(schema::kSummary).append(".").append(schema::summary::kRight);
    reason.append(" ist größer als ").append(schema::kSummary).append(".");
    reason.append(schema::summary::kTotal);
    return std::nullopt;
  }
  return row;
}

bool row_before(const BenchRow& a, const BenchRow& b) {
  if (a.label.empty() != b.label.empty()) return !a.label.empty();
  if (const int c = natural_compare(a.label, b.label); c != 0) return c < 0;
  if (a.label != b.label) return a.label < b.label;
  if (const int c = natural_compare(a.file, b.file); c != 0) return c < 0;
  return a.file < b.file;
}

ClassSummary summarise(const std::vector<std::string>& files) {
  ClassSummary summary;
  for (const std::string& file : files) {
    std::string text;
    std::string reason;
    std::optional<BenchRow> row;
    if (read_report(file, text, reason)) row = parse_report(text, reason);
    if (!row) {
      summary.unreadable.push_back({file, reason});
      continue;
    }
    row->file = file;
    row->html = html_beside(file);
    summary.rows.push_back(std::move(*row));
  }
  std::stable_sort(summary.rows.begin(), summary.rows.end(), row_before);
  return summary;
}

}  // namespace circuitcheck
