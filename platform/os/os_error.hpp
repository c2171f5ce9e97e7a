// The operating system's error numbers in German words, for the one-line messages of every
// program: "kann den Bericht 'x' nicht schreiben: Datei oder Verzeichnis nicht gefunden".
#pragma once

#include <string>

namespace platform {

// The German text of errno `error`, in the wording of the C library's German messages; an
// error without one here is named by its number and the library's own text.
std::string os_error_text(int error);

}  // namespace platform
