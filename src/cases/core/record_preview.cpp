/*
 * Fills the open-database dialog's summary of one stored case: method lines, project and conductor
 * texts, site and weather values, and the temperature and current boxes with their colours. Every
 * field is read through GetField, so a missing field arrives as "" and the conversion helpers
 * decide what that text does. The three code-to-text functions feed the conductor and bundle
 * labels; for a language other than 1 or 2 they return nothing and the label keeps its text. The
 * labels are written in a fixed order into the caller's RecordView, so a throw part-way leaves the
 * later labels from the record shown before.
 */
#include "cases/core/record_preview.h"

#include "cases/core/case_fields.h"
#include "common/convert.h"

namespace kelo::cases {

namespace {

struct Texts {
  const char* german;
  const char* english;
};

// Any language other than 1 or 2 gives nullopt, which every caller here takes as "leave the label
// as it is".
std::optional<std::string> pick(const Texts& t, int16_t language) {
  if (language == 1) return std::string(t.german);
  if (language == 2) return std::string(t.english);
  return std::nullopt;
}

double as_double(const CaseRecord& r, std::string_view name) {
  return to_double(GetField(&r, name));
}

int16_t as_whole(const CaseRecord& r, std::string_view name) {
  return to_int16(GetField(&r, name));
}

// Any non-zero number counts as set, so a stored -1 is as true as 1.
bool as_truth(const CaseRecord& r, std::string_view name) {
  return to_double(GetField(&r, name)) != 0.0;
}

// Currents show no decimals from 100 A up.
std::string current_text(double value) {
  return format_number(value, value >= 100.0 ? "####00" : "##0.0");
}

}  // namespace

std::optional<std::string> conductor_type_text(int code, int16_t language) {
  // Zero and negative codes share the "not defined" text; codes above 4 fall to the default and
  // give nothing.
  if (code <= 0)
    return pick({"Leiterart nicht definiert", "Conductor type is not defined"}, language);
  switch (code) {
    case 1:
      return pick({"Homogener, mono-metallischer Leiter aus nichtmagnetischem Werkstoff (Bsp. AL1 "
                   "- AL7 ; AAAC)",
                   "Homogenous, monometallic, non ferrous conductor (e.g. AL1 - AL7 ; AAAC)"},
                  language);
    case 2:
      return pick({"Verbundleiter mit Kern aus magnetischen Material / Stahl  (Bsp. ACSR)",
                   "Bimetallic steel-cored conductor (e.g. ACSR)"},
                  language);
    case 3:
      return pick({"Kreisring-Stromschiene", "Tubular busbar"}, language);
    case 4:
      return pick({"Verbundleiter mit Kern aus nicht magnetischen Material (Bsp. HTLS)",
                   "Composite core conductor with non ferrous core (e.g. HTLS)"},
                  language);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> conductor_shape_text(int code, int16_t language) {
  // Codes above 2 give nothing, so the label keeps the previous record's text.
  if (code <= 0) {
    return pick({"Art der Leiteroberfläche nicht definiert", "Conductor shape is not defined"},
                language);
  }
  switch (code) {
    case 1:
      return pick({"Leiterseil mit  Runddrähten in der äußeren Lage",
                   "Conductor with round wires in outer strand"},
                  language);
    case 2:
      return pick({"Stromschiene oder Leiterseil mit glatter Oberfläche in der äußeren Lage (Bsp. "
                   "Trapezoid-Drähte)",
                   "busbar or conductor with smooth shape in outer strand (e.g. trapezoid wires)"},
                  language);
    default:
      return std::nullopt;
  }
}

std::optional<std::string> bundle_text(int count, int16_t language) {
  static constexpr Texts kBundles[] = {
      {"Einzel-Leiter", "single conductor"}, {"Doppel-Leiter", "2-conductor-bundle"},
      {"3er-Leiter", "3-conductor-bundle"},  {"4er-Leiter", "4-conductor-bundle"},
      {"5er-Leiter", "5-conductor-bundle"},  {"6er-Leiter", "6-conductor-bundle"},
      {"7er-Leiter", "7-conductor-bundle"},  {"8er-Leiter", "8-conductor-bundle"}};
  // The language is checked first, so an unknown language gives nothing even for a valid count.
  // With a known language, a count outside 1..8 clears the label with "". Example: count 3 and
  // language 2 give kBundles[2], "3-conductor-bundle".
  if (language != 1 && language != 2) return std::nullopt;
  if (count < 1 || count > 8) return std::string();
  return pick(kBundles[count - 1], language);
}

void Show_record_preview_in_db_open(const CaseRecord& r, int16_t language, RecordView& view) {
  auto& text = view.text;
  // Label14_31 is cleared up front because only the current branches below refill it. The five
  // method lines are all hidden, then shown again only for a flag of exactly 1.
  text["Label14_31"].clear();
  for (const char* line : {"Label6", "Label5", "Label7", "Label10", "Label11"})
    view.visible[line] = false;
  static constexpr std::pair<std::string_view, const char*> kMethods[] = {
      {field::rechnung_cigre207_merker_db, "Label6"},
      {field::rechnung_webs_merker_db, "Label5"},
      {field::rechnung_kirn_merker_db, "Label7"},
      {field::rechnung_TBB_merker_db, "Label10"},
      {field::rechnung_cigre601_merker_db, "Label11"}};
  for (const auto& [name, line] : kMethods) {
    // A flag of 0 or -1, or any value other than 1, leaves its line hidden.
    if (as_whole(r, name) == 1) view.visible[line] = true;
  }

  static constexpr std::pair<std::string_view, const char*> kTexts[] = {
      {field::Projekt_db, "Label14_0"},     {field::Datum_db, "Label14_2"},
      {field::Bearbeiter_db, "Label14_1"},  {field::Abteilung_db, "Label14_3"},
      {field::Bezeichnung1_db, "Label12"},  {field::Bezeichnung2_db, "Label13"},
      {field::Norm_db, "Bezeichnung54"},    {field::Normjahr_db, "Label15"},
      {field::Normmonat_db, "Bezeichnung4"}};
  // These labels take GetField's text unchanged, so the standard's year and month appear in
  // field_text's default number form.
  for (const auto& [name, label] : kTexts) text[label] = GetField(&r, name);

  view.Conductor_type = as_whole(r, field::conductor_type_db);
  // The code is kept in the view even when no text matches it, so the view's codes always belong
  // to the shown record.
  if (auto t = conductor_type_text(view.Conductor_type, language)) text["Label18"] = *t;
  view.Conductor_shape = as_whole(r, field::conductor_shape_db);
  if (auto t = conductor_shape_text(view.Conductor_shape, language)) text["Label21"] = *t;

  // Angles are stored from south; the view shows them from north.
  text["Label27_0"] = GetField(&r, field::Hoehe_ueber_NN_db);
  // The stored angle plus 180 at single precision: 90 shows as 270. The sum is not reduced, so 200
  // shows as 380.
  text["Label27_2"] = number_text(to_single(GetField(&r, field::Winkel_S_S_db)) + 180.0F);
  text["Label14_10"] = GetField(&r, field::Windgeschwindigkeit_db);
  text["Label14_17"] = number_text(to_single(GetField(&r, field::Winkel_W_S_db)) + 180.0F);
  text["Label14_18"] = GetField(&r, field::Umgebungstemperatur_db);

  // Read once and reused below to scale the current, even when bundle_text gives "" for it.
  const int16_t bundle = as_whole(r, field::Anzahl_Teilleiter_db);
  if (auto t = bundle_text(bundle, language)) text["Label14_5"] = *t;

  // The three branches run in order, and a later one overwrites what an earlier one set. With both
  // temperature and current flags set, the current branch clears Label14_30 and its layout wins.
  if (as_truth(r, field::Leitertemp_Merker_db)) {
    text["Label14_30"] = number_text(as_double(r, field::Leitertemp_db));
    view.window_colour["Label14_30"] = true;
    text["Label14_4"].clear();
    text["Label14_31"].clear();
    view.window_colour["Label14_4"] = false;
    view.window_colour["Label14_31"] = false;
  }
  // Current per sub-conductor: Label14_4 is the given quantity. The bundle total goes to
  // Label14_31 only for bundle > 0, e.g. 3 × 400 gives 1200.
  if (!as_truth(r, field::Stromstaerkebuendel_Merker_db) &&
      as_truth(r, field::Stromstaerke_Merker_db)) {
    const double current = as_double(r, field::Stromstaerke_db);
    text["Label14_4"] = current_text(current);
    view.window_colour["Label14_4"] = true;
    text["Label14_30"].clear();
    view.window_colour["Label14_30"] = false;
    if (bundle > 0) text["Label14_31"] = current_text(bundle * current);
    view.window_colour["Label14_31"] = false;
  }
  // Bundle total given: the stored current still fills Label14_4, and the product fills
  // Label14_31, which takes the window colour. Here the product is written for any bundle value.
  if (as_truth(r, field::Stromstaerkebuendel_Merker_db)) {
    const double current = as_double(r, field::Stromstaerke_db);
    text["Label14_4"] = current_text(current);
    view.window_colour["Label14_4"] = false;
    text["Label14_30"].clear();
    view.window_colour["Label14_30"] = false;
    view.window_colour["Label14_31"] = true;
    text["Label14_31"] = current_text(bundle * current);
  }
}

}  // namespace kelo::cases
