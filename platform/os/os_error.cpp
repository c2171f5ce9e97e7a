/*
 * Picks a fixed German text for an errno value in one switch and builds one for the rest. The
 * value comes as an argument and errno itself is not read, so callers must pass it on before
 * another call changes it.
 */
#include "platform/os/os_error.hpp"

#include <cerrno>
#include <cstring>

namespace platform {

std::string os_error_text(int error) {
  switch (error) {
    case EPERM:
      return "Die Operation ist nicht erlaubt";
    case ENOENT:
      return "Datei oder Verzeichnis nicht gefunden";
    case EIO:
      return "Eingabe-/Ausgabefehler";
    case ENXIO:
      return "Kein solches Gerät oder Adresse";
    case EBADF:
      return "Ungültiger Dateideskriptor";
    // EWOULDBLOCK has the same value on Linux: it lands here too, and a case of its own would not
    // compile.
    case EAGAIN:
      return "Die Ressource ist zur Zeit nicht verfügbar";
    case ENOMEM:
      return "Nicht genügend Hauptspeicher verfügbar";
    case EACCES:
      return "Keine Berechtigung";
    case EBUSY:
      return "Das Gerät oder die Ressource ist belegt";
    case EEXIST:
      return "Die Datei existiert bereits";
    case ENODEV:
      return "Kein passendes Gerät gefunden";
    case ENOTDIR:
      return "Ist kein Verzeichnis";
    case EISDIR:
      return "Ist ein Verzeichnis";
    case EINVAL:
      return "Das Argument ist ungültig";
    case EMFILE:
      return "Zu viele offene Dateien";
    case ENOTTY:
      return "Unpassender IOCTL (I/O-Control) für das Gerät";
    case EFBIG:
      return "Die Datei ist zu groß";
    // write_and_commit also passes this when write takes no bytes yet reports no error.
    case ENOSPC:
      return "Auf dem Gerät ist kein Speicherplatz mehr verfügbar";
    case EROFS:
      return "Das Dateisystem ist nur lesbar";
    case EPIPE:
      return "Kaputte Weiterleitung (broken pipe)";
    case ELOOP:
      return "Zu viele Ebenen aus symbolischen Verknüpfungen";
    case ENAMETOOLONG:
      return "Der Dateiname ist zu lang";
    case EDQUOT:
      return "Der zugewiesene Plattenplatz (Quota) ist überschritten";
    case EINTR:
      return "Unterbrechung während des Betriebssystemaufrufs";
    case ETXTBSY:
      return "Das Programm kann nicht ausgeführt oder verändert werden (text file busy)";
    default:
      // strerror may reuse its buffer on a later call; the concatenation copies the text into the
      // returned string first.
      return "Fehler " + std::to_string(error) + " (" + std::strerror(error) + ")";
  }
}

}  // namespace platform
