#include "common/system_reason.h"

#include <cerrno>
#include <cstring>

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
      return german ? "die Datei ist zu groß" : "the file is too large";
    case EIO:
      return german ? "Ein-/Ausgabefehler am Datenträger" : "input/output error on the disk";
    case EBUSY:
    case ETXTBSY:
      return german ? "die Datei ist belegt oder in Gebrauch" : "the file is busy or in use";
    case ENAMETOOLONG:
      return german ? "der Name ist zu lang" : "the name is too long";
    case ENOENT:
    case ENOTDIR:
      return german ? "ein Ordner fehlt" : "a folder is missing";
    default:
      break;
  }
  return (german ? "Systemfehler " : "system error ") + std::to_string(error_number) + ": " +
         std::strerror(error_number);
}

std::string system_reason_sentence(int error_number, bool german) {
  std::string s = system_reason(error_number, german);
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s + ".";
}

}  // namespace kelo
