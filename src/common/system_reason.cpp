#include "common/system_reason.h"

#include <cerrno>
#include <utility>

namespace kelo {

std::string system_reason(int error_number, bool german) {
  switch (error_number) {
    case ENOSPC:
      return german ? "auf dem Datenträger ist kein Platz mehr"
                    : "there is no space left on the disk";
#ifdef EDQUOT
    case EDQUOT:
      return german ? "Ihr Speicherkontingent auf dem Datenträger ist erschöpft"
                    : "your disk quota is used up";
#endif
    case EACCES:
    case EPERM:
      return german ? "keine Berechtigung" : "no permission";
    case EROFS:
      return german ? "der Datenträger ist schreibgeschützt" : "the disk is read-only";
    case EFBIG:
    case EOVERFLOW:
      return german ? "die Datei ist zu groß" : "the file is too large";
    case EIO:
      return german ? "Ein-/Ausgabefehler am Datenträger" : "input/output error on the disk";
#ifdef EUCLEAN
    case EUCLEAN:
      return german ? "das Dateisystem ist beschädigt" : "the file system is damaged";
#endif
    case EBUSY:
    case ETXTBSY:
      return german ? "die Datei ist belegt oder in Gebrauch" : "the file is busy or in use";
    case ENAMETOOLONG:
      return german ? "der Name ist zu lang" : "the name is too long";
    case ENOENT:
    case ENOTDIR:
      return german ? "ein Ordner fehlt" : "a folder is missing";
    case EISDIR:
      return german ? "unter dem Namen steht ein Ordner" : "a folder has that name";
    case EEXIST:
      return german ? "unter dem Namen steht schon eine Datei"
                    : "a file of that name exists already";
    case ENOTEMPTY:
      return german ? "der Ordner ist nicht leer" : "the folder is not empty";
    case ELOOP:
      return german ? "zu viele symbolische Verknüpfungen hintereinander (vielleicht ein Kreis)"
                    : "too many symbolic links in a row (perhaps a loop)";
    case EMLINK:
      return german ? "die Datei oder der Ordner hat zu viele Verknüpfungen"
                    : "the file or folder has too many links";
    case EXDEV:
      return german ? "die Namen liegen auf verschiedenen Datenträgern"
                    : "the names are on different disks";
    case EINVAL:
      return german ? "das Dateisystem lässt den Vorgang oder den Namen nicht zu"
                    : "the file system does not allow the operation or the name";
    case ENOSYS:
    case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
      return german ? "das Dateisystem kann das nicht" : "the file system cannot do this";
    case EMFILE:
      return german ? "das Programm hat zu viele Dateien geöffnet"
                    : "the program has too many files open";
    case ENFILE:
      return german ? "auf dem Rechner sind zu viele Dateien geöffnet"
                    : "too many files are open on the computer";
    case ENOMEM:
    case ENOBUFS:
      return german ? "nicht genug Arbeitsspeicher" : "not enough memory";
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return german ? "die Datei ist gerade nicht verfügbar" : "the file is not available just now";
    case EINTR:
      return german ? "der Vorgang wurde unterbrochen" : "the operation was interrupted";
    case ENOLCK:
      return german ? "das Dateisystem kann keine Sperre mehr vergeben"
                    : "the file system can give no more locks";
    case ENXIO:
    case ENODEV:
#ifdef ENOMEDIUM
    case ENOMEDIUM:
#endif
      return german ? "das Gerät ist nicht vorhanden oder nicht bereit"
                    : "the device is not there or not ready";
    // Network drives.
    case ESTALE:
      return german ? "die Datei auf dem Netzlaufwerk ist nicht mehr erreichbar"
                    : "the file on the network drive can no longer be reached";
    case ETIMEDOUT:
      return german ? "das Netzlaufwerk hat nicht rechtzeitig geantwortet"
                    : "the network drive did not answer in time";
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ECONNREFUSED:
      return german ? "der Rechner des Netzlaufwerks ist nicht erreichbar"
                    : "the network drive's computer cannot be reached";
    case ECONNRESET:
    case ECONNABORTED:
    case ENETRESET:
    case ENOTCONN:
#ifdef ENOLINK
    case ENOLINK:
#endif
#ifdef ECOMM
    case ECOMM:
#endif
#ifdef EREMOTEIO
    case EREMOTEIO:
#endif
      return german ? "die Verbindung zum Netzlaufwerk ist unterbrochen"
                    : "the connection to the network drive is broken";
    default:
      break;
  }
  return (german ? "Systemfehler " : "system error ") + std::to_string(error_number);
}

std::string missing_folder_reason(const std::string& folder, bool german) {
  const std::string named = name_on_own_line(folder);
  return german ? "der Ordner" + named + "fehlt" : "the folder" + named + "is missing";
}

std::string name_on_own_line(const std::string& name) {
  return "\r\n" + std::string(kNameIndent) + name + "\r\n";
}

std::string ending_sentence(std::string phrase) {
  if (phrase.empty() || (phrase.back() != '.' && phrase.back() != '?' && phrase.back() != '!'))
    phrase += '.';
  return phrase;
}

std::string as_sentence(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return ending_sentence(std::move(s));
}

std::string system_reason_sentence(int error_number, bool german) {
  return as_sentence(system_reason(error_number, german));
}

}  // namespace kelo
