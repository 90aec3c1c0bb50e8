#pragma once
// Reading a stored short-circuit case: one field as text, the values the
// case browser shows for a record, and the whole case checked and converted
// before anything of it reaches the form.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "cases/core/field_reader.h"

namespace kelo::short_circuit {

// The field of that name (found without regard to case) as text: numbers as
// the default conversion shows them in the user's notation, "" for Null.
// record nullptr stands for no current record. A failure shows two boxes
// (" Fehler in KSFORM1_GetField$" with "Fehler <n> bei Zeile 0
// aufgetreten.", then the head line alone) and reads as "".
std::string GetField(const cases::CaseRecord* record, std::string_view FieldName);

// What the case browser shows for a record, by the index of its value
// labels Label14(0) .. Label14(18). Showing a record touches nothing else:
// the form's choices stay as its lists show them.
struct KsRecordView {
  std::map<int, std::string> text;
  std::map<int, bool> window_colour;   // true the window background, false grey
  std::optional<bool> conductor_data;  // Frame2 shown or hidden; nothing: as it was
};

// Fills view from the record. A choice field (current limiting, near or far
// from the generator, bare conductor or equipment, material) that is empty
// or no number throws RuntimeError 13 (6 beyond 16 bits); the labels filled
// before stay. A group whose choice was not made, or is one no list offers,
// shows empty labels: a record never shows another record's values.
void KS71_Daten_anzeigen(const cases::CaseRecord& record, KsRecordView& view);

// A stored case, checked and converted as the form takes it over. Texts are
// "as read" (the field's text); the branches the choices close are not read.
struct KsStoredCase {
  std::string Projekt, Datum, Bearbeiter, Abteilung, Frequenz;
  int16_t Strombegrenzschalter = 0;  // Combo1: 0, 1 "nein", 2 "ja"
  std::string Ith, T_k;              // when 2
  int16_t generatornah = 0;          // Combo2, when 1
  std::string IK, IK2, Kappa;        // when 1; IK only near the generator
  int16_t Anzahl_KS_fluesse = 0;     // Combo3, when 1
  std::string TK1, TK2, TK3;         // as many as there are flows
  int16_t Leiter_Bmittel = 0;        // Combo5: 1 bare conductor, 2 equipment
  std::string Tkr, Ithr, theta_b, theta_e;

  // A bare conductor only.
  std::string A_Leiter;
  int16_t Leitermaterial = 0;  // Combo4: 0 .. 7
  struct Constant {
    std::string read;  // the field's text, for the box
    double value = 0.0;
    std::string text;  // the value as the default conversion writes it
  };
  Constant waermekapaz, kappa20, TK20, Dichte;  // Text8, Text9, Text10, Text12
  std::string Werkstoff, Nennquerschnitt, Norm;
  int16_t Normjahr = 0, Normmonat = 0;
  std::string Normjahr_read, Normmonat_read;
  double Seilquerschnitt = 0.0, Mantelquerschnitt = 0.0;
  std::string Seilquerschnitt_read, Mantelquerschnitt_read;
};

// Why a record is refused: the error number (13 empty or no number, 6 out
// of range, 380 a choice no list offers) and the field.
struct StoredCaseRefusal {
  int number = 0;
  std::string field;
};

// Reads the case the loader takes over, every field it converts checked
// first: a refusal leaves nothing half-read.
struct StoredCaseRead {
  std::optional<KsStoredCase> stored;
  std::optional<StoredCaseRefusal> refusal;
};
StoredCaseRead read_stored_case(const cases::CaseRecord& record);

// Says why a record was refused (head " Fehler in Funktion
// KS72_Daten_einlesen") and that the form keeps its case.
void show_stored_case_refusal(const StoredCaseRefusal& refusal);

}  // namespace kelo::short_circuit
