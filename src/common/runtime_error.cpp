#include "common/runtime_error.h"

#include <string_view>

namespace kelo {
namespace {

struct Description {
  int number;
  std::string_view english;
  std::string_view german;
};

// Every number the program raises or the handler may meet, in both
// interface languages.
constexpr Description kDescriptions[] = {
    {3, "Return without GoSub", "Return ohne GoSub"},
    {5, "Invalid procedure call or argument",
     "Unzulässiger Prozeduraufruf oder unzulässiges Argument"},
    {6, "Overflow", "Überlauf"},
    {7, "Out of memory", "Nicht genügend Arbeitsspeicher"},
    {9, "Subscript out of range", "Index außerhalb des gültigen Bereichs"},
    {11, "Division by zero", "Division durch Null"},
    {13, "Type mismatch", "Typen unverträglich"},
    {52, "Bad file name or number", "Dateiname oder -nummer falsch"},
    {53, "File not found", "Datei nicht gefunden"},
    {55, "File already open", "Datei bereits geöffnet"},
    {57, "Device I/O error", "Ein-/Ausgabefehler am Gerät"},
    {58, "File already exists", "Datei existiert bereits"},
    {61, "Disk full", "Datenträger voll"},
    {62, "Input past end of file", "Lesen hinter dem Dateiende"},
    {63, "Bad record number", "Falsche Datensatznummer"},
    {70, "Permission denied", "Zugriff verweigert"},
    {75, "Path/File access error", "Fehler beim Zugriff auf Pfad oder Datei"},
    {76, "Path not found", "Pfad nicht gefunden"},
    {91, "Object variable or With block variable not set",
     "Objektvariable oder With-Blockvariable nicht festgelegt"},
    {94, "Invalid use of Null", "Unzulässige Verwendung von Null"},
    {380, "Invalid property value", "Unzulässiger Eigenschaftswert"},
    {482, "Printer error", "Druckerfehler"},
    {3008, "The table is exclusively locked by another user",
     "Die Tabelle ist von einem anderen Benutzer exklusiv gesperrt"},
    {3010, "Table already exists", "Die Tabelle ist bereits vorhanden"},
    {3021, "No current record", "Kein aktueller Datensatz"},
    {3024, "Could not find database file", "Die Datenbankdatei wurde nicht gefunden"},
    {3051, "Could not open the file", "Die Datei konnte nicht geöffnet werden"},
    {3078, "Could not find the table", "Die Tabelle wurde nicht gefunden"},
    {3125, "Not a valid table name", "Kein gültiger Tabellenname"},
    {3163, "The field is too small to accept the amount of data you attempted to add",
     "Das Feld ist zu klein für die Menge der Daten, die hinzugefügt werden sollte"},
    {3204, "Database already exists", "Die Datenbank ist bereits vorhanden"},
    {3265, "Item not found in this collection", "Element in dieser Auflistung nicht gefunden"},
    {3343, "Unrecognized database format", "Unbekanntes Datenbankformat"},
    {3356, "The database is opened exclusively by another user",
     "Die Datenbank ist von einem anderen Benutzer exklusiv geöffnet"},
    {3421, "Data type conversion error", "Fehler bei der Umwandlung des Datentyps"},
};

constexpr Description kAnyOther = {0, "Application-defined or object-defined error",
                                   "Anwendungs- oder objektdefinierter Fehler"};

}  // namespace

std::string error_description(int number, bool german) {
  const Description* found = &kAnyOther;
  for (const Description& d : kDescriptions)
    if (d.number == number) found = &d;
  return std::string(german ? found->german : found->english);
}

std::string error_description(int number) {
  return error_description(number, false);
}

}  // namespace kelo
