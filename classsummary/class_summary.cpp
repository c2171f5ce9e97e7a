/*
 * Turns a --summary call into an exit status. The value of --report fixes the output names, each
 * output is checked against the reports and opened, and after that the reports are read, the table
 * is printed and the opened files are written. A file opened early is held in a pointer until its
 * content exists, and a null pointer means that this output was not asked for. The callback made
 * at the end of the code leads into the same path with the process's own streams.
 */
#include "classsummary/class_summary.hpp"

#include <cerrno>
#include <memory>

#include "classsummary/summary_reader.hpp"
#include "classsummary/summary_rendering.hpp"
#include "platform/os/os_error.hpp"
#include "platform/os/output_file.hpp"
#include "platform/os/quoted.hpp"

namespace circuitcheck {
namespace {

constexpr int kRightStatus = 0;
constexpr int kWrongStatus = 1;
// Also the status when the table cannot be printed, by which time the reports have been read.
constexpr int kUsageStatus = 2;

using platform::in_quotes;

void say(std::FILE* err, const char* program, const std::string& line) {
  std::fprintf(err, "%s: %s\n", program, line.c_str());
}

// Serves both moments a file can fail: when it is opened and when its content is committed.
std::string cannot_write(const std::string& file, const std::string& why) {
  std::string out = "kann ";
  out.append(in_quotes(file)).append(" nicht schreiben: ").append(why);
  return out;
}

// Why `output` must not be written: it is one of the reports, or a report's own page or CSV
// beside it (NAME.html, NAME.csv beside NAME.json), which the class page would replace and
// then link to; "" where nothing stands against it. By identity, so that any spelling counts.
std::string taken_by_a_report(const std::string& output, const std::vector<std::string>& files) {
  const auto identity = platform::identify_file(output);
  // Must come before any comparison: two empty identities could compare equal, and a report that
  // does not exist would then count as the output.
  if (!identity) return "";
  const auto names_output = [&](const std::string& file) {
    return platform::identify_file(file) == identity;
  };
  for (const std::string& file : files) {
    if (names_output(file))
      return in_quotes(output) + " ist einer der Berichte und wird nicht überschrieben";
    if (!file.ends_with(".json")) continue;
    const std::string stem = file.substr(0, file.size() - 5);
    // For "a/p1.json" the stem is "a/p1", so "a/p1.html" and "a/p1.csv" are tried.
    for (const char* extension : {".html", ".csv"}) {
      if (!names_output(stem + extension)) continue;
      return in_quotes(output) + " gehört zum Bericht " + in_quotes(file) +
             " und wird nicht überschrieben (für --report einen anderen Namen wählen)";
    }
  }
  return "";
}

}  // namespace

int run_class_summary(const std::vector<std::string>& files,
                      const platform::SummaryOptions& options, const char* program, std::FILE* out,
                      std::FILE* err) {
  // The outputs are refused, or made, before any report is read.
  std::string page;
  std::string csv;
  // The endings are compared with case: "klasse.HTML" falls through to the usage error.
  if (options.report.ends_with(".html")) {
    page = options.report;
    // The 5 is the length of ".html": "klasse.html" gives "klasse.csv".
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
  // Both names pass the same test, so the CSV derived from an .html name cannot replace a report
  // either. A skipped empty name leaves its pointer null.
  for (const std::string* output : {&page, &csv}) {
    if (output->empty()) continue;
    if (const std::string taken = taken_by_a_report(*output, files); !taken.empty()) {
      say(err, program, taken);
      return kUsageStatus;
    }
    std::string error;
    // Chosen by address, not by text: `output` points at one of the two strings themselves.
    auto& file = output == &page ? page_file : csv_file;
    file = platform::ReplacingFile::create(*output, error);
    if (!file) {
      say(err, program, cannot_write(*output, error));
      return kUsageStatus;
    }
  }

  // A report that cannot be read does not stop the run; it becomes an entry in `unreadable`.
  const ClassSummary summary = summarise(files);
  const std::string text = render_summary_text(summary);
  // The flush makes a failure that buffering would hide, such as a full disk, show up here while
  // it can still change the status.
  if (std::fputs(text.c_str(), out) < 0 || std::fflush(out) != 0) {
    say(err, program, "kann die Übersicht nicht ausgeben: " + platform::os_error_text(errno));
    // Resets the stream's error flag, so that a later ferror on `out` does not see this failure
    // again.
    std::clearerr(out);
    return kUsageStatus;
  }
  std::string why;
  // Written after the table, so a failure here still leaves the summary on `out`.
  if (page_file &&
      !page_file->write_and_commit(render_summary_html(summary, page, options.title), why)) {
    say(err, program, cannot_write(page, why));
    return kUsageStatus;
  }
  if (csv_file && !csv_file->write_and_commit(render_summary_csv(summary), why)) {
    say(err, program, cannot_write(csv, why));
    return kUsageStatus;
  }
  // With 20 rows, 19 of them right and nothing unreadable, 19 differs from 20 and the status is 1.
  // A single unreadable report gives 1 as well, even if every row is right.
  const bool all_right = summary.unreadable.empty() && summary.right_count() == summary.rows.size();
  return all_right ? kRightStatus : kWrongStatus;
}

platform::SummaryInfo summary_info(const char* program) {
  return {.usage = "BERICHT.json... [--report DATEI.html|DATEI.csv] [--label TEXT]",
          .help =
              "  --summary BERICHT.json...  eine Übersicht über die JSON-Berichte von --check\n"
              "                   vieler Plätze, nach --label sortiert: Name, Rechner, Datum,\n"
              "                   Programm, Ergebnis, Diagnose (Seite und CSV auch die mit\n"
              "                   --fault vorgegebenen Fehler); nicht lesbare Berichte mit dem\n"
              "                   Grund. Status 0 (alle richtig) oder 1. Mit --report DATEI.html\n"
              "                   die Klassenseite mit Links auf die HTML-Berichte neben den\n"
              "                   JSON-Berichten und dieselbe Tabelle als DATEI.csv daneben;\n"
              "                   --report DATEI.csv schreibt nur die CSV; --label TEXT, etwa die\n"
              "                   Klasse, ist der Titel der Seite\n",
          .body = [program](const std::vector<std::string>& files,
                            const platform::SummaryOptions& options) {
            return run_class_summary(files, options, program, stdout, stderr);
          }};
}

}  // namespace circuitcheck
