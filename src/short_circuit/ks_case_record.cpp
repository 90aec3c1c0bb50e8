/*
 * Reads stored short-circuit cases field by field through GetField, which turns a read failure
 * into two message boxes and an empty text. KS71_Daten_anzeigen fills the case browser's labels
 * for one record and picks which groups to show from the record's choice fields. read_stored_case
 * converts a whole case into a KsStoredCase, reading only the branches the choices open, and turns
 * the first conversion error into a refusal that names the field. show_stored_case_refusal then
 * explains that refusal to the user. Only the conversions can throw RuntimeError, because GetField
 * traps its own.
 */
#include "short_circuit/ks_case_record.h"

#include "cases/core/ks_case_fields.h"
#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/model.h"
#include "short_circuit/form_rules.h"
#include "short_circuit/ks_messages.h"

namespace kelo::short_circuit {

namespace f = cases::ks_field;

std::string GetField(const cases::CaseRecord* record, std::string_view FieldName) {
  try {
    // Any RuntimeError of the lookup is trapped here, so callers only ever see an empty text;
    // other exceptions pass through.
    return cases::record_field_text(record, FieldName);
  } catch (const RuntimeError& e) {
    std::string& m = model::messages().Msg_text;
    // The head line goes into the shared message text first: the first box shows it followed by
    // the error line, the second box shows it alone.
    m = " Fehler in KSFORM1_GetField$\r\n";
    host().message_box(m + error_line(e.number()), mb::kOk, kAppTitle);
    host().message_box(m, mb::kCritical, " Fehlerhafte Eingabe");
    return {};
  }
}

namespace {

// The material texts of the browser; codes without one of their own show
// their entry of the material list.
std::string material_text(int code) {
  // Codes 1 to 3 have their own browser texts. Any other code inside the material list shows that
  // entry, e.g. code 5 shows materials()[5].entry. A negative code, or one past the list's end,
  // shows nothing.
  switch (code) {
    case 1:
      return " Kupfer";
    case 2:
      return "Aluminium, Aluminiumlegierung (AlMgSi), Aluminium/Stahl";
    case 3:
      return " Stahl";
    default:
      if (code >= 0 && static_cast<std::size_t>(code) < materials().size())
        return std::string(materials()[static_cast<std::size_t>(code)].entry);
      return {};
  }
}

}  // namespace

void KS71_Daten_anzeigen(const cases::CaseRecord& r, KsRecordView& v) {
  // show sets a label's text and, when a colour is given, its colour; clear empties a range of
  // labels and greys them. Each branch of the current-limiting choice sets all of labels 5 to 12.
  auto read = [&r](std::string_view field) { return short_circuit::GetField(&r, field); };
  auto whole = [&read](std::string_view field) { return to_int16(read(field)); };
  auto show = [&v](int label, std::string text, std::optional<bool> window = std::nullopt) {
    v.text[label] = std::move(text);
    if (window) v.window_colour[label] = *window;
  };
  auto clear = [&show](int from, int to) {
    for (int i = from; i <= to; ++i) show(i, {}, false);
  };

  show(0, read(f::Projekt_ks));
  show(2, read(f::Datum_ks));
  show(4, read(f::Frequenz_ks));

  // A value other than 1 or 2, such as 0 for no choice, falls to the last branch and empties
  // labels 5 to 12.
  const int16_t limiting = whole(f::Strombegrenzschalter_ks);
  if (limiting == 2) {
    show(5, "ja");
    show(6, read(f::Ith), true);
    show(7, read(f::T_k), true);
    clear(8, 12);
  } else if (limiting == 1) {
    show(5, "nein");
    clear(6, 7);
    // Labels 8 to 12 get the window background first; the far-generator case below greys label 11
    // again.
    for (int i = 8; i <= 12; ++i) v.window_colour[i] = true;
    const int16_t generator = whole(f::generatornah);
    // Far from the generator there is no IK to show. Near, or with no valid choice, IK is read,
    // and label 8 stays empty unless the choice is 1.
    if (generator == 2) {
      show(8, "generatorfern");
      show(11, {}, false);
    } else {
      show(8, generator == 1 ? "generatornah" : "");
      show(11, read(f::IK), true);
    }
    show(9, read(f::IK2));
    show(10, read(f::Kappa));
    show(12, read(f::Anzahl_KS_fluesse));
  } else {
    show(5, {});
    clear(6, 12);
  }

  const int16_t object = whole(f::Leiter_Bmittel);
  if (object == 1) {
    show(18, "blanker Leiter");
  } else {
    show(18, object == 2 ? "elektrisches Betriebsmittel" : "");
  }
  // Only a bare conductor shows Frame2; equipment or no choice hides it.
  v.conductor_data = object == 1;
  show(13, read(f::theta_b));
  show(14, read(f::theta_e));
  // Labels 1, 3 and 15 to 17 are written only for a bare conductor; otherwise they keep what they
  // held.
  if (object != 1) return;
  show(1, material_text(whole(f::Leitermaterial_ks)));
  show(15, read(f::werkstoff_ks_as_asked));
  show(17, read(f::Nennquerschnitt_ks));
  show(16, read(f::Norm_ks));
  show(3, read(f::A_Leiter));
}

StoredCaseRead read_stored_case(const cases::CaseRecord& r) {
  StoredCaseRead out;
  KsStoredCase c;
  std::string field;
  // Each converting lambda stores its field name in field before it reads, so the catch below can
  // name the field that failed. Plain reads don't need to, since GetField never lets a
  // RuntimeError out.
  auto read = [&r](std::string_view name) { return short_circuit::GetField(&r, name); };
  // A choice: a whole number one of the list's entries stands for.
  auto choice = [&](std::string_view name, int highest) {
    field = name;
    const int16_t v = to_int16(read(name));
    // Values outside the list are refused with 380. With highest 3, a stored flow count of 4
    // throws, as does any negative value.
    if (v < 0 || v > highest) throw RuntimeError(err::kInvalidPropertyValue);
    return v;
  };
  auto whole = [&](std::string_view name, std::string& text) {
    field = name;
    text = read(name);
    return to_int16(text);
  };
  auto number = [&](std::string_view name, std::string& text) {
    field = name;
    text = read(name);
    return to_double(text);
  };
  auto constant = [&](std::string_view name, KsStoredCase::Constant& k) {
    k.value = number(name, k.read);
    // read keeps the stored text for the box, while text is the converted value written again by
    // number_text, so the two may differ in notation.
    k.text = number_text(k.value);
  };
  try {
    c.Projekt = read(f::Projekt_ks);
    c.Datum = read(f::Datum_ks);
    c.Bearbeiter = read(f::Bearbeiter_ks);
    c.Abteilung = read(f::Abteilung_ks);
    c.Frequenz = read(f::Frequenz_ks);
    // A choice of 0 opens neither branch, so none of the current fields is read.
    c.Strombegrenzschalter = choice(f::Strombegrenzschalter_ks, 2);
    if (c.Strombegrenzschalter == 2) {
      c.Ith = read(f::Ith);
      c.T_k = read(f::T_k);
    } else if (c.Strombegrenzschalter == 1) {
      c.generatornah = choice(f::generatornah, 2);
      if (c.generatornah == 1) c.IK = read(f::IK);
      c.IK2 = read(f::IK2);
      c.Kappa = read(f::Kappa);
      c.Anzahl_KS_fluesse = choice(f::Anzahl_KS_fluesse, 3);
      // Only as many flow times are read as there are flows: a count of 2 reads TK1 and TK2 and
      // leaves TK3 empty.
      if (c.Anzahl_KS_fluesse >= 1) c.TK1 = read(f::Tk1_as_asked);
      if (c.Anzahl_KS_fluesse >= 2) c.TK2 = read(f::Tk2_as_asked);
      if (c.Anzahl_KS_fluesse >= 3) c.TK3 = read(f::Tk3_as_asked);
    }
    // A choice of 1 reads theta_b and theta_e, 2 reads Ithr, and Tkr is read for every choice.
    c.Leiter_Bmittel = choice(f::Leiter_Bmittel, 2);
    if (c.Leiter_Bmittel == 1) {
      c.theta_b = read(f::theta_b);
      c.theta_e = read(f::theta_e);
    } else if (c.Leiter_Bmittel == 2) {
      c.Ithr = read(f::Ithr);
    }
    c.Tkr = read(f::Tkr);
    if (c.Leiter_Bmittel == 1) {
      c.Werkstoff = read(f::werkstoff_ks_as_asked);
      c.Nennquerschnitt = read(f::Nennquerschnitt_ks);
      c.Norm = read(f::Norm_ks);
      c.Normjahr = whole(f::Normjahr_ks, c.Normjahr_read);
      c.Normmonat = whole(f::Normmonat_ks, c.Normmonat_read);
      c.Seilquerschnitt = number(f::Seilquerschnitt_ks, c.Seilquerschnitt_read);
      c.Mantelquerschnitt = number(f::Mantelquerschnitt_ks, c.Mantelquerschnitt_read);
      c.A_Leiter = read(f::A_Leiter);
      // The highest accepted material code is the last index of the material list.
      c.Leitermaterial = choice(f::Leitermaterial_ks, static_cast<int>(materials().size()) - 1);
      constant(f::waermekapaz, c.waermekapaz);
      constant(f::kappa20_ks, c.kappa20);
      constant(f::Tk20_ks_as_asked, c.TK20);
      constant(f::Dichte_rho, c.Dichte);
    }
  } catch (const RuntimeError& e) {
    // On a refusal, stored stays empty and the partly filled c is dropped, so the caller gets
    // either a whole case or none.
    out.refusal = StoredCaseRefusal{e.number(), field};
    return out;
  }
  out.stored = std::move(c);
  return out;
}

void show_stored_case_refusal(const StoredCaseRefusal& refusal) {
  std::string after;
  // The sentence depends on the error number: 380 is for a list choice, overflow for a value too
  // large, and any other number, such as 13, for an empty or non-numeric field.
  switch (refusal.number) {
    case err::kInvalidPropertyValue:
      after = "Das Feld " + refusal.field + " enthält eine Auswahl, die die Liste nicht kennt.";
      break;
    case err::kOverflow:
      after = "Der Wert im Feld " + refusal.field + " ist zu groß.";
      break;
    default:
      after = "Das Feld " + refusal.field + " ist leer oder enthält keine Zahl.";
      break;
  }
  after += "\r\nDer Datensatz wurde nicht übernommen, die Eingaben bleiben unverändert.\r\n";
  report_trapped({" Fehler in Funktion KS72_Daten_einlesen", "KS_Form1", "KS72_Daten_einlesen"},
                 RuntimeError(refusal.number), after);
}

}  // namespace kelo::short_circuit
