// Where in the design a cell comes from, as a student finds it in the editor: the file and the
// line of Yosys's src attribute, for the refusals that name a cell.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// "addierer.v, Zeile 12" for the src attribute "addierer.v:12.3-12.20" (several joined by "|":
// the first); empty for an attribute empty or of another form.
std::string source_place(std::string_view source);

// `message` after the place of `source` ("addierer.v, Zeile 12: message"), or alone where
// there is none.
std::string at_source_place(std::string_view source, const std::string& message);

}  // namespace platform
