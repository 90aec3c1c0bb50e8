#pragma once
// The system's reasons as every message about a file words them (the
// settings, the workbooks and their locks, the PDF files), listed by hand:
// an error number and the phrase that follows "...: " in German and in
// English. The tests stage each number at the call that meets it.

#include <cerrno>

namespace kelo::test {

struct SystemReason {
  int error;
  const char* german;
  const char* english;
};

inline constexpr SystemReason kSystemReasons[] = {
    {ENOSPC, "auf dem Datenträger ist kein Platz mehr", "there is no space left on the disk"},
    {EDQUOT, "Ihr Speicherkontingent auf dem Datenträger ist erschöpft",
     "your disk quota is used up"},
    {EACCES, "keine Berechtigung", "no permission"},
    {EROFS, "der Datenträger ist schreibgeschützt", "the disk is read-only"},
    {EFBIG, "die Datei ist zu groß", "the file is too large"},
    {EIO, "Ein-/Ausgabefehler am Datenträger", "input/output error on the disk"},
    {EBUSY, "die Datei ist belegt oder in Gebrauch", "the file is busy or in use"},
    {ENAMETOOLONG, "der Name ist zu lang", "the name is too long"},
    {ENOENT, "ein Ordner fehlt", "a folder is missing"},
    {EISDIR, "unter dem Namen steht ein Ordner", "a folder has that name"},
    {ELOOP, "zu viele symbolische Verknüpfungen hintereinander (vielleicht ein Kreis)",
     "too many symbolic links in a row (perhaps a loop)"},
    {EMLINK, "die Datei oder der Ordner hat zu viele Verknüpfungen",
     "the file or folder has too many links"},
    {EINVAL, "das Dateisystem lässt den Vorgang oder den Namen nicht zu",
     "the file system does not allow the operation or the name"},
    {EMFILE, "das Programm hat zu viele Dateien geöffnet", "the program has too many files open"},
    {ENFILE, "auf dem Rechner sind zu viele Dateien geöffnet",
     "too many files are open on the computer"},
    {ENOMEM, "nicht genug Arbeitsspeicher", "not enough memory"},
    {ENOLCK, "das Dateisystem kann keine Sperre mehr vergeben",
     "the file system can give no more locks"},
    {EXDEV, "die Namen liegen auf verschiedenen Datenträgern", "the names are on different disks"},
    {EEXIST, "unter dem Namen steht schon eine Datei", "a file of that name exists already"},
    // Network drives.
    {ESTALE, "die Datei auf dem Netzlaufwerk ist nicht mehr erreichbar",
     "the file on the network drive can no longer be reached"},
    {ETIMEDOUT, "das Netzlaufwerk hat nicht rechtzeitig geantwortet",
     "the network drive did not answer in time"},
    {EHOSTDOWN, "der Rechner des Netzlaufwerks ist nicht erreichbar",
     "the network drive's computer cannot be reached"},
    {ECONNRESET, "die Verbindung zum Netzlaufwerk ist unterbrochen",
     "the connection to the network drive is broken"},
    // Any other: its number alone, never the system's English text.
    {ECHILD, "Systemfehler 10", "system error 10"},
    {EDOM, "Systemfehler 33", "system error 33"},
};

}  // namespace kelo::test
