#include "classsummary/class_summary.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "circuitcheck/report/html_report.hpp"
#include "circuitcheck/report/report_fields.hpp"
#include "platform/os/os_error.hpp"
#include "platform/os/output_file.hpp"
#include "platform/os/quoted.hpp"
#include "platform/os/read_file.hpp"
#include "platform/os/unique_fd.hpp"

namespace circuitcheck {
namespace {

constexpr int kRightStatus = 0;
constexpr int kWrongStatus = 1;
constexpr int kUsageStatus = 2;
// A kordane report is about 100 KB; anything far larger is no report and is not read whole.
constexpr off_t kMaxReportBytes = 16 << 20;

using Json = nlohmann::json;

using platform::in_quotes;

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

bool take_text(const Json& report, const char* section, const char* name, std::string& into,
               std::string& reason) {
  const Json* value = member(report, section, name, reason);
  if (value == nullptr) return false;
  if (!value->is_string()) {
    reason = "kein Prüfbericht: ";
    reason.append(section).append(".").append(name).append(" ist kein Text");
    return false;
  }
  into = value->get<std::string>();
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

// The whole of a regular file; false with the reason.
bool read_file(const std::string& path, std::string& text, std::string& reason) {
  // Non-blocking, so that a FIFO named by mistake is refused rather than waited on.
  const platform::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat status {};
  if (!fd || fstat(fd.get(), &status) != 0) {
    reason = platform::os_error_text(errno);
    return false;
  }
  if (S_ISDIR(status.st_mode)) {
    reason = platform::os_error_text(EISDIR);
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    reason = "keine gewöhnliche Datei";
    return false;
  }
  if (status.st_size > kMaxReportBytes) {
    reason = "zu groß für einen Prüfbericht";
    return false;
  }
  text.clear();
  const int err = platform::read_to_end(fd.get(), text, static_cast<std::size_t>(kMaxReportBytes));
  if (err == EFBIG) {
    reason = "zu groß für einen Prüfbericht";
  } else if (err != 0) {
    reason = platform::os_error_text(err);
  }
  return err == 0;
}

// NAME.html for NAME.json, where such a file stands beside it.
std::string html_beside(const std::string& json_file) {
  if (!json_file.ends_with(".json")) return "";
  std::string html = json_file.substr(0, json_file.size() - 5) + ".html";
  std::error_code error;
  return std::filesystem::is_regular_file(html, error) ? html : "";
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

// --- the terminal ---

// A label from a file must not steer the terminal: control characters, C0 and C1, become
// visible, line ends and tabs a blank.
std::string for_terminal(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || c == '\r' || c == '\t') {
      out += ' ';
    } else if (c < 0x20 || c == 0x7f) {
      out += '?';
    } else if (c == 0xc2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      out += '?';  // U+0080-U+009F
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Columns of UTF-8 text (the parser has checked it), one a character.
std::size_t columns(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  }));
}

std::string result_text(const BenchRow& row) {
  std::string out = row.all_right() ? "richtig " : "falsch ";
  out.append(std::to_string(row.right)).append("/").append(std::to_string(row.total));
  return out;
}

// The name a row goes by: its label, else its file's.
std::string shown_name(const BenchRow& row) {
  if (!row.label.empty()) return row.label;
  std::string out = "(";
  out.append(std::filesystem::path(row.file).filename().string()).append(")");
  return out;
}

std::string count_line(const ClassSummary& summary) {
  const std::size_t readable = summary.rows.size();
  const std::size_t all = readable + summary.unreadable.size();
  std::string out = std::to_string(all);
  out.append(all == 1 ? " Bericht: " : " Berichte: ")
      .append(std::to_string(summary.right_count()))
      .append(" richtig, ")
      .append(std::to_string(readable - summary.right_count()))
      .append(" falsch, ")
      .append(std::to_string(summary.unreadable.size()))
      .append(" nicht lesbar");
  return out;
}

// --- HTML ---

// A relative URL of a path: every byte but the unreserved ones and "/" percent-encoded, so
// that a blank or "#" in a file name stays part of it.
std::string url_path(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The way from the page's folder to `target`, or "" where there is none.
std::string relative_link(const std::string& target, const std::string& page) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder = fs::absolute(fs::path(page), error).parent_path();
  if (error) return "";
  // Both absolute: of a relative path whose first folder is missing, weakly_canonical keeps
  // it relative, and the two would then have no way between them.
  const fs::path way = fs::relative(fs::absolute(fs::path(target), error), folder, error);
  if (error || way.empty()) return "";
  return url_path(way.generic_string());
}

// ISO 8601 as the reports write it: "2026-12-24T16:05:34+01:00".
bool iso_date(const std::string& text) {
  if (text.size() < 16) return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15})
    if (text[i] < '0' || text[i] > '9') return false;
  return text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':';
}

constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222}"
    "h1{font-size:1.4em;margin:0 0 .3em}"
    "table{border-collapse:collapse;margin:.8em 0}"
    "th,td{border:1px solid #bbb;padding:.3em .7em;text-align:left;vertical-align:top}"
    "th{background:#e8e8e8}"
    "td.ergebnis{font-weight:bold;white-space:nowrap}time{white-space:nowrap}"
    "tr.richtig td.ergebnis{background:#cdeccd;color:#174d17}"
    "tr.falsch td.ergebnis{background:#f6c9c9;color:#8a1010}"
    "tr.falsch td.diagnose{color:#8a1010}"
    "ul.unlesbar li{color:#8a1010}"
    "a{color:#1a4f9c}";

// --- the run ---

void say(std::FILE* err, const char* program, const std::string& line) {
  std::fprintf(err, "%s: %s\n", program, line.c_str());
}

std::string cannot_write(const std::string& file, const std::string& why) {
  std::string out = "kann ";
  out.append(in_quotes(file)).append(" nicht schreiben: ").append(why);
  return out;
}

// An output that is also one of the reports would overwrite it.
bool among(const std::string& output, const std::vector<std::string>& files) {
  const auto identity = platform::identify_file(output);
  if (!identity) return false;
  return std::any_of(files.begin(), files.end(), [&](const std::string& file) {
    return platform::identify_file(file) == identity;
  });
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
  Json report;
  try {
    report = Json::parse(text);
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
  if (!take_text(report, "run", "label", row.label, reason) ||
      !take_text(report, "run", "host", row.host, reason) ||
      !take_text(report, "run", "started", row.started, reason) ||
      !take_text(report, "run", "program", row.program, reason) ||
      !take_count(report, "summary", "total", row.total, reason) ||
      !take_count(report, "summary", "right", row.right, reason) ||
      !take_text(report, "diagnosis", "text", row.diagnosis, reason))
    return std::nullopt;
  if (row.right > row.total) {
    reason = "kein Prüfbericht: summary.right ist größer als summary.total";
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
    if (read_file(file, text, reason)) row = parse_report(text, reason);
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

std::string shown_date(const std::string& started) {
  if (!iso_date(started)) return started;
  std::string out = started.substr(8, 2);
  out.append(".")
      .append(started.substr(5, 2))
      .append(".")
      .append(started.substr(0, 4))
      .append(" ")
      .append(started.substr(11, 5));
  return out;
}

std::string render_summary_text(const ClassSummary& summary) {
  std::vector<std::vector<std::string>> table = {
      {"Name", "Rechner", "Datum", "Programm", "Ergebnis", "Diagnose"}};
  for (const BenchRow& row : summary.rows)
    table.push_back({for_terminal(shown_name(row)), for_terminal(row.host),
                     for_terminal(shown_date(row.started)), for_terminal(row.program),
                     result_text(row), for_terminal(row.diagnosis)});
  std::vector<std::size_t> widths(table.front().size(), 0);
  for (const auto& line : table)
    for (std::size_t i = 0; i < line.size(); ++i)
      widths[i] = std::max(widths[i], columns(line[i]));
  std::string out;
  if (!summary.rows.empty()) {
    for (const auto& line : table) {
      std::string text;
      for (std::size_t i = 0; i < line.size(); ++i) {
        text += line[i];
        if (i + 1 < line.size()) text.append(widths[i] - columns(line[i]) + 2, ' ');
      }
      out.append(text).append("\n");
    }
  } else {
    out += "Kein Bericht war lesbar.\n";
  }
  if (!summary.unreadable.empty()) {
    out += "\nNicht lesbar:\n";
    for (const UnreadableReport& bad : summary.unreadable)
      out.append("  ").append(for_terminal(bad.file)).append(": ").append(bad.reason).append("\n");
  }
  out.append("\n").append(count_line(summary)).append("\n");
  return out;
}

std::string render_summary_html(const ClassSummary& summary, const std::string& page) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Prüfung der Klasse</title>\n<style>";
  out.append(kStyle).append("</style>\n</head>\n<body>\n<h1>Prüfung der Klasse</h1>\n");
  out.append("<p class=\"anzahl\">").append(html_escaped(count_line(summary))).append("</p>\n");
  if (!summary.rows.empty()) {
    out +=
        "<table>\n<thead><tr><th>Name</th><th>Rechner</th><th>Datum</th><th>Programm</th>"
        "<th>Ergebnis</th><th>Diagnose</th></tr></thead>\n<tbody>\n";
    for (const BenchRow& row : summary.rows) {
      out.append("<tr class=\"").append(row.all_right() ? "richtig" : "falsch").append("\"><td>");
      const std::string link = row.html.empty() ? "" : relative_link(row.html, page);
      if (!link.empty())
        out.append("<a href=\"")
            .append(html_escaped(link))
            .append("\">")
            .append(html_escaped(shown_name(row)))
            .append("</a>");
      else
        out += html_escaped(shown_name(row));
      out.append("</td><td>").append(html_escaped(row.host)).append("</td><td>");
      if (iso_date(row.started))
        out.append("<time datetime=\"")
            .append(html_escaped(row.started))
            .append("\">")
            .append(html_escaped(shown_date(row.started)))
            .append("</time>");
      else
        out += html_escaped(row.started);
      out.append("</td><td>")
          .append(html_escaped(row.program))
          .append("</td><td class=\"ergebnis\">")
          .append(html_escaped(result_text(row)))
          .append("</td><td class=\"diagnose\">")
          .append(html_escaped(row.diagnosis))
          .append("</td></tr>\n");
    }
    out += "</tbody>\n</table>\n";
  }
  if (!summary.unreadable.empty()) {
    out += "<h2>Nicht lesbar</h2>\n<ul class=\"unlesbar\">\n";
    for (const UnreadableReport& bad : summary.unreadable)
      out.append("<li><code>")
          .append(html_escaped(bad.file))
          .append("</code>: ")
          .append(html_escaped(bad.reason))
          .append("</li>\n");
    out += "</ul>\n";
  }
  return out + "</body>\n</html>\n";
}

std::string render_summary_csv(const ClassSummary& summary) {
  std::string out = csv_row({"label", "host", "started", "program", "total", "right", "result",
                             "diagnosis", "report", "html_report", "error"});
  for (const BenchRow& row : summary.rows)
    out += csv_row({row.label, row.host, row.started, row.program, std::to_string(row.total),
                    std::to_string(row.right), row.all_right() ? "richtig" : "falsch",
                    row.diagnosis, row.file, row.html, ""});
  for (const UnreadableReport& bad : summary.unreadable)
    out += csv_row({"", "", "", "", "", "", "nicht lesbar", "", bad.file, "", bad.reason});
  return out;
}

int run_class_summary(const std::vector<std::string>& files,
                      const platform::SummaryOptions& options, const char* program, std::FILE* out,
                      std::FILE* err) {
  // The outputs are refused, or made, before any report is read.
  std::string page;
  std::string csv;
  if (options.report.ends_with(".html")) {
    page = options.report;
    csv = page.substr(0, page.size() - 5) + ".csv";
  } else if (options.report.ends_with(".csv")) {
    csv = options.report;
  } else if (!options.report.empty()) {
    say(err, program,
        "--report bei --summary braucht die Endung .html (mit der .csv daneben) oder .csv, "
        "nicht " +
            in_quotes(options.report) + " (--help zeigt die Optionen)");
    return kUsageStatus;
  }
  std::unique_ptr<platform::ReplacingFile> page_file;
  std::unique_ptr<platform::ReplacingFile> csv_file;
  for (const std::string* output : {&page, &csv}) {
    if (output->empty()) continue;
    if (among(*output, files)) {
      say(err, program,
          in_quotes(*output) + " ist einer der Berichte und wird nicht überschrieben");
      return kUsageStatus;
    }
    std::string error;
    auto& file = output == &page ? page_file : csv_file;
    file = platform::ReplacingFile::create(*output, error);
    if (!file) {
      say(err, program, cannot_write(*output, error));
      return kUsageStatus;
    }
  }

  const ClassSummary summary = summarise(files);
  const std::string text = render_summary_text(summary);
  if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
    say(err, program, "kann die Übersicht nicht ausgeben: " + platform::os_error_text(errno));
    std::clearerr(out);
    return kUsageStatus;
  }
  std::string why;
  if (page_file && !page_file->write_and_commit(render_summary_html(summary, page), why)) {
    say(err, program, cannot_write(page, why));
    return kUsageStatus;
  }
  if (csv_file && !csv_file->write_and_commit(render_summary_csv(summary), why)) {
    say(err, program, cannot_write(csv, why));
    return kUsageStatus;
  }
  const bool all_right = summary.unreadable.empty() && summary.right_count() == summary.rows.size();
  return all_right ? kRightStatus : kWrongStatus;
}

platform::SummaryInfo summary_info(const char* program) {
  return {.usage = "BERICHT.json... [--report DATEI.html|DATEI.csv]",
          .help =
              "  --summary BERICHT.json...  eine Übersicht über die JSON-Berichte von --check\n"
              "                   vieler Plätze, nach --label sortiert: Name, Rechner, Datum,\n"
              "                   Programm, Ergebnis, Diagnose; nicht lesbare Berichte mit dem\n"
              "                   Grund. Status 0 (alle richtig) oder 1. Mit --report DATEI.html\n"
              "                   die Klassenseite mit Links auf die HTML-Berichte neben den\n"
              "                   JSON-Berichten und dieselbe Tabelle als DATEI.csv daneben;\n"
              "                   --report DATEI.csv schreibt nur die CSV\n",
          .body = [program](const std::vector<std::string>& files,
                            const platform::SummaryOptions& options) {
            return run_class_summary(files, options, program, stdout, stderr);
          }};
}

}  // namespace circuitcheck
