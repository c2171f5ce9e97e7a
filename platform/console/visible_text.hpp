// Text from outside the program (a file name, an option's value, a line of a file or of
// Yosys) as a message shows it: whatever its bytes, it cannot steer the terminal or break the
// message's line.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `text` with each control character visible as an escape: \n, \r and \t by their letter, the
// other C0 codes and DEL as \x00 to \x1f and \x7f, and the C1 codes U+0080-U+009F as \u0080
// to \u009f. Other well-formed UTF-8 stays as it is; each invalid or cut-off sequence becomes
// U+FFFD. The result has only printable characters, so showing it again leaves it as it is.
std::string visible_text(std::string_view text);

}  // namespace platform
