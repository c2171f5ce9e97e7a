// A class's summary shown: a table on the terminal, the class page (HTML) and CSV.
#pragma once

#include <string>

#include "classsummary/summary_reader.hpp"

namespace circuitcheck {

// "24.12.2026 16:05" from "2026-12-24T16:05:34+01:00"; anything else as it is.
std::string shown_date(const std::string& started);

// The table for the terminal: a line per bench, the unreadable reports, the count.
std::string render_summary_text(const ClassSummary& summary);

// The class page, under `title` (the class; "" for the plain "Prüfung der Klasse"); each
// bench's link to its HTML report is relative to `page`'s folder.
std::string render_summary_html(const ClassSummary& summary, const std::string& page,
                                const std::string& title);

// One row per report (RFC 4180, UTF-8): `result` 1 for a bench with every exercise right, else
// 0, as the check's CSV has `ok`; an unreadable report with `result` empty and its reason in
// `error`. The class's title is no part of it: a line above the header would break every
// reader, and a column would repeat the file's name in every row.
std::string render_summary_csv(const ClassSummary& summary);

}  // namespace circuitcheck
