#pragma once
// What a refusal says of a spreadsheet program's lock file that names
// another user, left over where the workbook is open in no program: that
// user can clear it, or the file can be deleted. de: German.

#include <string>

namespace kelo::test {

inline std::string left_over_text(const std::string& name, const std::string& user, bool de) {
  return de ? "Ist die Arbeitsmappe in keinem Programm geöffnet (jenes Programm wurde beendet, "
              "ohne sie zu schließen), ist die Sperrdatei „" +
                  name + "“ übrig geblieben: der Benutzer " + user +
                  " kann die Arbeitsmappe in jenem Programm öffnen und schließen, oder diese "
                  "Datei lässt sich löschen."
            : "If the workbook is open in no program (that program ended without closing it), "
              "the lock file \"" +
                  name + "\" is left over: the user " + user +
                  " can open and close the workbook in that program, or that file can be deleted.";
}

}  // namespace kelo::test
