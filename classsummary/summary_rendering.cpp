/*
 * Shows one ClassSummary in three forms: an aligned table for the terminal, an HTML page and CSV.
 * The page and the terminal table share the helpers for a row's name, date, result and the closing
 * count, so they word these alike, while the CSV keeps the values as read. Report texts are made
 * visible for the terminal and escaped for HTML at the point where they are put in. The functions
 * keep no state and write no file; they return the finished text to the caller.
 */
#include "classsummary/summary_rendering.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "circuitcheck/report/html_report.hpp"
#include "circuitcheck/report/report_fields.hpp"
#include "platform/console/utf8.hpp"
#include "platform/console/visible_text.hpp"

namespace circuitcheck {
namespace {

// --- the terminal ---

// A label from a file must not steer the terminal: its control characters become visible.
std::string for_terminal(const std::string& text) {
  return platform::visible_text(text);
}

// Columns of UTF-8 text (the parser has checked it), one a character.
std::size_t columns(const std::string& text) {
  // Counted in characters because bytes would misalign the table: "Prüfung" is 8 bytes but 7
  // columns.
  return platform::utf8_length(text);
}

// Gives "richtig 32/32" or "falsch 31/32". A report with no exercises is "falsch 0/0", since
// all_right asks for a total above 0.
std::string result_text(const BenchRow& row) {
  std::string out = row.all_right() ? "richtig " : "falsch ";
  out.append(std::to_string(row.right)).append("/").append(std::to_string(row.total));
  return out;
}

// The name a row goes by: its label, else its file's.
std::string shown_name(const BenchRow& row) {
  // Without a label, "berichte/p3.json" is shown as "(p3.json)"; the parentheses set it apart from
  // a real label.
  if (!row.label.empty()) return row.label;
  std::string out = "(";
  out.append(std::filesystem::path(row.file).filename().string()).append(")");
  return out;
}

std::string count_line(const ClassSummary& summary) {
  const std::size_t readable = summary.rows.size();
  // With 18 rows, 17 of them right, and 2 unreadable files the line reads "20 Berichte: 17
  // richtig, 1 falsch, 2 nicht lesbar". The subtraction below cannot wrap, as right_count counts
  // among these same rows.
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
    // Needed where char is signed: a byte above 127 would be negative, which isalnum does not
    // accept and which would index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      out += ch;
    } else {
      out += '%';
      // High half first, then the low one: "ü" is the bytes C3 BC and becomes "%C3%BC". A colon is
      // encoded too, so a file name containing one is not taken for a URL scheme.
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
  // Made absolute before the folder is taken: a bare "klasse.html" has an empty parent path, which
  // would name no folder.
  const fs::path folder = fs::absolute(fs::path(page), error).parent_path();
  if (error) return "";
  // Both absolute: of a relative path whose first folder is missing, weakly_canonical keeps
  // it relative, and the two would then have no way between them.
  const fs::path way = fs::relative(fs::absolute(fs::path(target), error), folder, error);
  // An empty path means that no relative way exists, as between two drives on Windows. The caller
  // then shows the name without a link.
  if (error || way.empty()) return "";
  // The generic form has "/" between folders on every platform, and url_path leaves "/" alone.
  // From /k/out/klasse.html to /k/berichte/p1.html the result is "../berichte/p1.html".
  return url_path(way.generic_string());
}

// ISO 8601 as the reports write it: "2026-12-24T16:05:34+01:00".
bool iso_date(const std::string& text) {
  // 16 characters reach to the end of the minutes, "2026-12-24T16:05". This check also keeps the
  // indexing below inside the text; what follows the minutes is not looked at.
  if (text.size() < 16) return false;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15})
    if (text[i] < '0' || text[i] > '9') return false;
  // Only the shape is tested, not the range of month, day or hour.
  return text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':';
}

// The class names here must match those render_summary_html writes: good, bad, name, result,
// diagnosis and unreadable.
constexpr const char* kStyle =
    "body{font-family:sans-serif;margin:1.5em;color:#222}"
    "h1{font-size:1.4em;margin:0 0 .3em}"
    "table{border-collapse:collapse;margin:.8em 0}"
    "th,td{border:1px solid #bbb;padding:.3em .7em;text-align:left;vertical-align:top}"
    "th{background:#e8e8e8}"
    "td.name,td.result{white-space:nowrap}td.result{font-weight:bold}time{white-space:nowrap}"
    "tr.good td.result{background:#cdeccd;color:#174d17}"
    "tr.bad td.result{background:#f6c9c9;color:#8a1010}"
    "tr.bad td.diagnosis{color:#8a1010}"
    "ul.unreadable li{color:#8a1010}"
    "a{color:#1a4f9c}";

}  // namespace

std::string shown_date(const std::string& started) {
  if (!iso_date(started)) return started;
  // Day, month, year and time are cut from fixed places, which iso_date has just vouched for. The
  // time stays as the bench wrote it; its offset is dropped, not converted.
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
  // shown_date hands back a text it does not recognise unchanged, so its result is made visible as
  // well. result_text consists of fixed words and numbers and needs no such step.
  for (const BenchRow& row : summary.rows)
    table.push_back({for_terminal(shown_name(row)), for_terminal(row.host),
                     for_terminal(shown_date(row.started)), for_terminal(row.program),
                     result_text(row), for_terminal(row.diagnosis)});
  // Sized by the heading line, so a row must not have more cells than it. The headings take part
  // in the widths too.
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
        // Pads to the column's width plus two blanks: next to "Platz 10", "Platz 2" gets 3. The
        // width is the largest in its column, so the difference cannot go below 0. The last column
        // stays unpadded, which avoids trailing blanks.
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

std::string render_summary_html(const ClassSummary& summary, const std::string& page,
                                const std::string& title) {
  // Escaped once here, then used for both the title and the h1.
  const std::string heading = html_escaped(title.empty() ? "Prüfung der Klasse" : title);
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
  out.append(heading).append("</title>\n<style>").append(kStyle);
  out.append("</style>\n</head>\n<body>\n<h1>").append(heading).append("</h1>\n");
  out.append("<p class=\"count\">").append(html_escaped(count_line(summary))).append("</p>\n");
  if (!summary.rows.empty()) {
    out +=
        "<table>\n<thead><tr><th>Name</th><th>Rechner</th><th>Datum</th><th>Programm</th>"
        "<th>Ergebnis</th><th>Diagnose</th><th>Vorgegebene Fehler</th></tr></thead>\n<tbody>\n";
    for (const BenchRow& row : summary.rows) {
      out.append("<tr class=\"")
          .append(row.all_right() ? "good" : "bad")
          .append("\"><td class=\"name\">");
      // The link is empty either when no HTML report stands beside the JSON or when no relative
      // way leads to it; both leave the plain name.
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
      // The datetime attribute keeps the full text with seconds and offset, while the reader sees
      // the short form. A text of another shape goes in without a time element.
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
          .append("</td><td class=\"result\">")
          .append(html_escaped(result_text(row)))
          .append("</td><td class=\"diagnosis\">")
          .append(html_escaped(row.diagnosis))
          .append("</td><td class=\"faults\">")
          .append(html_escaped(row.faults))
          .append("</td></tr>\n");
    }
    out += "</tbody>\n</table>\n";
  }
  if (!summary.unreadable.empty()) {
    out += "<h2>Nicht lesbar</h2>\n<ul class=\"unreadable\">\n";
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
  // Readers rely on position, so both kinds of row below must supply these 12 fields in this
  // order.
  std::string out = csv_row({"label", "host", "started", "program", "total", "right", "result",
                             "diagnosis", "faults", "report", "html_report", "error"});
  // `started` stays as reported rather than as shown_date gives it, and `html` is the path as
  // named, not relative to the page.
  for (const BenchRow& row : summary.rows)
    out += csv_row({row.label, row.host, row.started, row.program, std::to_string(row.total),
                    std::to_string(row.right), row.all_right() ? "1" : "0", row.diagnosis,
                    row.faults, row.file, row.html, ""});
  // Nine empty fields bring the file name under `report`; `html_report` stays empty and the reason
  // lands under `error`.
  for (const UnreadableReport& bad : summary.unreadable)
    out += csv_row({"", "", "", "", "", "", "", "", "", bad.file, "", bad.reason});
  return out;
}

}  // namespace circuitcheck
