// The short-circuit case record without a database: the table layout and
// which tables qualify, the writer's values, the browser's view of a record
// and the check of a record before it is taken over.

#include "short_circuit/ks_case_record.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/host.h"
#include "common/runtime_error.h"
#include "model/model.h"
#include "short_circuit/ks_case_table.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::short_circuit {
namespace {

TEST(KsCaseTable, HasTheFieldsOfTheLayoutInOrder) {
  const auto fields = ks_case_fields();
  ASSERT_EQ(fields.size(), 150U);
  struct Expected {
    int position;  // 1-based
    const char* name;
    FieldKind kind;
    int length;
    const char* declared;
  };
  const Expected expected[] = {
      {1, "Projekt_ks", FieldKind::kText, 100, "VARCHAR(100)"},
      {2, "Datum_ks", FieldKind::kText, 20, "VARCHAR(20)"},
      {3, "Bearbeiter_ks", FieldKind::kText, 100, "VARCHAR(100)"},
      {4, "Abteilung_ks", FieldKind::kText, 100, "VARCHAR(100)"},
      {5, "Frequenz_ks", FieldKind::kSingle, 0, "FLOAT"},
      {6, "Strombegrenzschalter_ks", FieldKind::kInteger, 0, "SMALLINT"},
      {13, "Anzahl_KS_fluesse", FieldKind::kInteger, 0, "SMALLINT"},
      {16, "TK3", FieldKind::kSingle, 0, "FLOAT"},
      {23, "Leitermaterial_ks", FieldKind::kInteger, 0, "SMALLINT"},
      {28, "Werkstoff_ks", FieldKind::kText, 50, "VARCHAR(50)"},
      {30, "Norm_ks", FieldKind::kText, 50, "VARCHAR(50)"},
      {31, "Normjahr_ks", FieldKind::kInteger, 0, "SMALLINT"},
      {33, "Seilquerschnitt_ks", FieldKind::kSingle, 0, "FLOAT"},
      {34, "Mantelquerschnitt_ks", FieldKind::kSingle, 0, "FLOAT"},
      {35, "Reserve_11_double", FieldKind::kDouble, 0, "DOUBLE"},
      {40, "Reserve_16_double", FieldKind::kDouble, 0, "DOUBLE"},
      {41, "Reserve_17_single", FieldKind::kSingle, 0, "FLOAT"},
      {54, "Reserve_30_single", FieldKind::kSingle, 0, "FLOAT"},
      {55, "Reserve_31_Text", FieldKind::kText, 100, "VARCHAR(100)"},
      {64, "Reserve_40_Text", FieldKind::kText, 100, "VARCHAR(100)"},
      {65, "Reserve_41_single", FieldKind::kSingle, 0, "FLOAT"},
      {150, "Reserve_126_single", FieldKind::kSingle, 0, "FLOAT"},
  };
  const auto columns = ks_case_table_columns();
  ASSERT_EQ(columns.size(), 150U);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    const auto i = static_cast<std::size_t>(e.position - 1);
    EXPECT_EQ(fields[i].name, e.name);
    EXPECT_EQ(fields[i].type, (ColumnType{e.kind, e.length}));
    EXPECT_EQ(columns[i].first, e.name);
    EXPECT_EQ(columns[i].second, e.declared);
  }
  std::set<std::string, std::less<>> names;
  for (const auto& f : fields) names.insert(std::string(f.name));
  EXPECT_EQ(names.size(), 150U);
}

TEST(KsCaseTable, QualifiesWith149To151FieldsAndTheFirstFourNamesExactly) {
  std::vector<std::string> names;
  for (const auto& f : ks_case_fields()) names.emplace_back(f.name);
  auto sized = [&names](std::size_t n) {
    std::vector<std::string> v(names.begin(), names.begin() + std::min(n, names.size()));
    while (v.size() < n) v.push_back("Extra_" + std::to_string(v.size()));
    return v;
  };
  struct Case {
    std::size_t count;
    bool qualifies;
  };
  for (const Case c :
       {Case{148, false}, Case{149, true}, Case{150, true}, Case{151, true}, Case{152, false}}) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(is_ks_case_table(sized(c.count)), c.qualifies);
  }
  std::vector<std::string> other_case = names;
  other_case[0] = "projekt_ks";
  EXPECT_FALSE(is_ks_case_table(other_case));
  std::vector<std::string> swapped = names;
  std::swap(swapped[2], swapped[3]);
  EXPECT_FALSE(is_ks_case_table(swapped));
  // The ampacity layout is no short-circuit table.
  std::vector<std::string> ampacity;
  for (const auto& f : cases::case_fields()) ampacity.emplace_back(f.name);
  EXPECT_FALSE(is_ks_case_table(ampacity));
}

std::map<std::string, FieldValue> assigned(const KsFormMembers& m) {
  std::map<std::string, FieldValue> out;
  for (const auto& a : ks_case_record_assignments(m)) {
    EXPECT_EQ(out.count(std::string(a.field)), 0U) << a.field;
    out[std::string(a.field)] = a.value;
  }
  return out;
}

TEST(KsRecordWriter, TextsBlanksListsAndReserves) {
  KsFormMembers m;
  m.Text4_text = "  Umspannwerk Nord  ";
  m.Text20_text = "   ";
  m.Label12_text = "Al/St 240/40  ";
  m.Bezeichnung54_text = "   ";
  m.Combo1_index = 1;
  m.Combo4_index = 3;
  m.Label15_value = 1998;
  m.Text15_value = 0.1;
  const auto a = assigned(m);
  EXPECT_EQ(a.size(), 146U);  // 150 less the four reserves left empty
  const std::pair<const char*, FieldValue> expected[] = {
      {"Projekt_ks", FieldValue::text("Umspannwerk Nord")},
      {"Datum_ks", FieldValue::text(" ")},
      {"Bearbeiter_ks", FieldValue::text(" ")},
      {"Werkstoff_ks", FieldValue::text("Al/St 240/40  ")},
      {"Nennquerschnitt_ks", FieldValue::text(" ")},
      {"Norm_ks", FieldValue::text("   ")},
      {"Strombegrenzschalter_ks", FieldValue::number(1)},
      {"generatornah", FieldValue::number(0)},
      {"Leitermaterial_ks", FieldValue::number(3)},
      {"Normjahr_ks", FieldValue::number(1998)},
      {"Ith", FieldValue::number(0.1)},
      {"Reserve_12_double", FieldValue::number(0)},
      {"Reserve_15_double", FieldValue::number(0)},
      {"Reserve_19_single", FieldValue::number(0)},
      {"Reserve_31_Text", FieldValue::text("-")},
      {"Reserve_40_Text", FieldValue::text("-")},
      {"Reserve_126_single", FieldValue::number(0)},
  };
  for (const auto& [field, value] : expected) {
    SCOPED_TRACE(field);
    ASSERT_EQ(a.count(field), 1U);
    EXPECT_EQ(a.at(field), value);
  }
  for (const char* empty :
       {"Reserve_11_double", "Reserve_16_double", "Reserve_17_single", "Reserve_18_single"}) {
    EXPECT_EQ(a.count(empty), 0U) << empty;
  }
}

// A record that refuses one field.
class RefusingRecord final : public cases::FieldSink {
 public:
  RefusingRecord(std::string field, int number) : field_(std::move(field)), number_(number) {}
  void set(std::string_view field, const FieldValue&) override {
    if (field == field_) throw RuntimeError(number_);
    ++assigned;
  }
  int assigned = 0;

 private:
  std::string field_;
  int number_;
};

TEST(KsRecordWriter, ARefusedFieldStopsTheWriterWithItsMessage) {
  test::ScopedRecordingHost host;
  KsFormMembers m;
  RefusingRecord missing("Norm_ks", err::kItemNotFound);
  EXPECT_FALSE(KS82_Tabellendaten_speichern(missing, m));
  EXPECT_EQ(missing.assigned, 29);
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].text,
            " Fehler in Funktion KS82_Tabellendaten_speichern\r\n"
            "Fehler 3265 bei Zeile 0 aufgetreten.\r\n"
            "Der Datensatz wurde nicht gespeichert.\r\n");
  EXPECT_EQ(host->messages[0].style, mb::kCritical);
  EXPECT_EQ(host->messages[0].title, " Fehlerhafte Eingabe");

  RefusingRecord overflow("Ith", err::kOverflow);
  EXPECT_FALSE(KS82_Tabellendaten_speichern(overflow, m));
  ASSERT_EQ(host->messages.size(), 2U);
  EXPECT_EQ(host->messages[1].text,
            " Fehler in Funktion KS82_Tabellendaten_speichern\r\n"
            " Zu hohe Werte Überlauf \r\n"
            "Der Datensatz wurde nicht gespeichert.\r\n");
  EXPECT_EQ(host->messages[1].style, mb::kOk);

  RefusingRecord none("", 0);
  EXPECT_TRUE(KS82_Tabellendaten_speichern(none, m));
  EXPECT_EQ(none.assigned, 146);
}

// A record of the layout with every field Null but those given.
cases::CaseRecord record(const std::map<std::string, FieldValue>& values) {
  cases::CaseRecord r;
  for (const auto& f : ks_case_fields()) {
    r.names.emplace_back(f.name);
    r.types.push_back(f.type);
    const auto v = values.find(std::string(f.name));
    r.values.push_back(v != values.end() ? v->second : FieldValue{});
  }
  return r;
}

FieldValue n(double v) {
  return FieldValue::number(v);
}
FieldValue t(const char* s) {
  return FieldValue::text(s);
}

std::map<std::string, FieldValue> equipment_given_current() {
  return {{"Projekt_ks", t("Schalter 7")},
          {"Datum_ks", t("01.02.2024")},
          {"Frequenz_ks", n(50)},
          {"Strombegrenzschalter_ks", n(2)},
          {"Ith", n(31.5)},
          {"T_k", n(0.5)},
          {"Leiter_Bmittel", n(2)},
          {"Tkr", n(1)},
          {"Ithr", n(40)}};
}

std::map<std::string, FieldValue> bare_conductor_far(int flows) {
  return {{"Projekt_ks", t("Leitung 3")},
          {"Frequenz_ks", n(50)},
          {"Strombegrenzschalter_ks", n(1)},
          {"generatornah", n(2)},
          {"IK2", n(20)},
          {"IK", n(12)},
          {"Kappa", n(1.8f)},
          {"Anzahl_KS_fluesse", n(flows)},
          {"TK1", n(1)},
          {"TK2", n(0.5)},
          {"TK3", n(0.25)},
          {"Leiter_Bmittel", n(1)},
          {"Tkr", n(1)},
          {"theta_b", n(65)},
          {"theta_e", n(250)},
          {"A_Leiter", n(95.1f)},
          {"Leitermaterial_ks", n(1)},
          {"Dichte_rho", n(8900)},
          {"waermekapaz", n(390)},
          {"TK20_ks", n(0.0039f)},
          {"kappa20_ks", n(56)},
          {"Werkstoff_ks", t("Cu 95  ")},
          {"Nennquerschnitt_ks", t("95")},
          {"Norm_ks", t("DIN 48201")},
          {"Normjahr_ks", n(1981)},
          {"Normmonat_ks", n(0)},
          {"Seilquerschnitt_ks", n(95.1f)},
          {"Mantelquerschnitt_ks", n(0)}};
}

TEST(KsRecordView, ShowsTheGroupsTheRecordsChoicesOpen) {
  test::ScopedRecordingHost host;
  test::ScopedSeparator comma(test::kComma);
  KsRecordView v;
  KS71_Daten_anzeigen(record(equipment_given_current()), v);
  EXPECT_EQ(v.text[0], "Schalter 7");
  EXPECT_EQ(v.text[2], "01.02.2024");
  EXPECT_EQ(v.text[5], "ja");
  EXPECT_EQ(v.text[6], "31,5");
  EXPECT_EQ(v.text[7], "0,5");
  EXPECT_TRUE(v.window_colour[6]);
  for (int i = 8; i <= 12; ++i) {
    EXPECT_EQ(v.text[i], "") << i;
    EXPECT_FALSE(v.window_colour[i]) << i;
  }
  EXPECT_EQ(v.text[18], "elektrisches Betriebsmittel");
  EXPECT_EQ(v.conductor_data, false);
  EXPECT_EQ(v.text.count(15), 0U);  // the conductor labels are not read

  KS71_Daten_anzeigen(record(bare_conductor_far(2)), v);
  EXPECT_EQ(v.text[5], "nein");
  EXPECT_EQ(v.text[6], "");
  EXPECT_FALSE(v.window_colour[6]);
  EXPECT_EQ(v.text[8], "generatorfern");
  EXPECT_EQ(v.text[9], "20");
  EXPECT_EQ(v.text[10], "1,8");
  EXPECT_EQ(v.text[11], "");
  EXPECT_FALSE(v.window_colour[11]);
  EXPECT_TRUE(v.window_colour[9]);
  EXPECT_EQ(v.text[12], "2");
  EXPECT_EQ(v.text[18], "blanker Leiter");
  EXPECT_EQ(v.conductor_data, true);
  EXPECT_EQ(v.text[1], " Kupfer");
  EXPECT_EQ(v.text[3], "95,1");
  EXPECT_EQ(v.text[15], "Cu 95  ");
  EXPECT_EQ(v.text[16], "DIN 48201");
  EXPECT_EQ(v.text[13], "65");

  auto near = bare_conductor_far(1);
  near["generatornah"] = n(1);
  near["Leitermaterial_ks"] = n(5);
  KS71_Daten_anzeigen(record(near), v);
  EXPECT_EQ(v.text[8], "generatornah");
  EXPECT_EQ(v.text[11], "12");
  EXPECT_TRUE(v.window_colour[11]);
  EXPECT_EQ(v.text[1], " Aluminium ummantelter Stahl 27 SA");

  // A record without a choice shows nothing of the record before.
  auto unchosen = equipment_given_current();
  unchosen["Strombegrenzschalter_ks"] = n(0);
  unchosen["Leiter_Bmittel"] = n(0);
  KS71_Daten_anzeigen(record(unchosen), v);
  EXPECT_EQ(v.text[5], "");
  EXPECT_EQ(v.text[8], "");
  EXPECT_EQ(v.text[9], "");
  EXPECT_EQ(v.text[18], "");
  EXPECT_EQ(v.conductor_data, false);
  EXPECT_TRUE(host->messages.empty());
}

TEST(KsRecordView, AChoiceFieldThatIsNoNumberStopsTheViewWhereItStands) {
  test::ScopedRecordingHost host;
  auto fields = equipment_given_current();
  fields.erase("Strombegrenzschalter_ks");  // Null
  KsRecordView v;
  try {
    KS71_Daten_anzeigen(record(fields), v);
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kTypeMismatch);
  }
  EXPECT_EQ(v.text[0], "Schalter 7");
  EXPECT_EQ(v.text[4], "50");
  EXPECT_EQ(v.text.count(5), 0U);

  // A field the table lacks: the reader's two boxes, and an empty text.
  cases::CaseRecord lacking = record(equipment_given_current());
  lacking.names[1] = "Datum_anders";
  KsRecordView w;
  KS71_Daten_anzeigen(lacking, w);
  EXPECT_EQ(w.text[2], "");
  ASSERT_EQ(host->messages.size(), 2U);
  EXPECT_EQ(host->messages[0].text,
            " Fehler in KSFORM1_GetField$\r\nFehler 3265 bei Zeile 0 aufgetreten.");
  EXPECT_EQ(host->messages[1].text, " Fehler in KSFORM1_GetField$\r\n");
  EXPECT_EQ(host->messages[1].style, mb::kCritical);
}

TEST(KsStoredCase, ReadsWhatTheChoicesOpen) {
  test::ScopedRecordingHost host;
  test::ScopedSeparator comma(test::kComma);
  const StoredCaseRead bare = read_stored_case(record(bare_conductor_far(2)));
  ASSERT_TRUE(bare.stored);
  const KsStoredCase& c = *bare.stored;
  EXPECT_EQ(c.Strombegrenzschalter, 1);
  EXPECT_EQ(c.generatornah, 2);
  EXPECT_EQ(c.IK, "");  // far from the generator: not read
  EXPECT_EQ(c.IK2, "20");
  EXPECT_EQ(c.TK2, "0,5");
  EXPECT_EQ(c.TK3, "");
  EXPECT_EQ(c.Leitermaterial, 1);
  EXPECT_EQ(c.TK20.read, "0,0039");
  EXPECT_EQ(c.TK20.value, 0.0039);
  EXPECT_EQ(c.TK20.text, "0,0039");
  EXPECT_EQ(c.Werkstoff, "Cu 95  ");
  EXPECT_EQ(c.Normjahr, 1981);
  EXPECT_EQ(c.Seilquerschnitt_read, "95,1");

  // Equipment with given currents: the other branches may well be Null.
  const StoredCaseRead equipment = read_stored_case(record(equipment_given_current()));
  ASSERT_TRUE(equipment.stored);
  EXPECT_EQ(equipment.stored->Ith, "31,5");
  EXPECT_EQ(equipment.stored->Ithr, "40");
  EXPECT_EQ(equipment.stored->Werkstoff, "");
  EXPECT_TRUE(host->messages.empty());
}

TEST(KsStoredCase, ARecordWithAFieldItCannotConvertIsRefusedWhole) {
  test::ScopedRecordingHost host;
  struct Case {
    const char* field;
    FieldValue value;
    int number;
  };
  const Case cases[] = {
      {"Strombegrenzschalter_ks", {}, err::kTypeMismatch},
      {"generatornah", t("fern"), err::kTypeMismatch},
      {"Anzahl_KS_fluesse", n(4), err::kInvalidPropertyValue},
      {"Leiter_Bmittel", n(-1), err::kInvalidPropertyValue},
      {"Leitermaterial_ks", n(8), err::kInvalidPropertyValue},
      {"Normjahr_ks", {}, err::kTypeMismatch},
      {"Normmonat_ks", t("40000"), err::kOverflow},
      {"Mantelquerschnitt_ks", {}, err::kTypeMismatch},
      {"Dichte_rho", {}, err::kTypeMismatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    auto fields = bare_conductor_far(3);
    fields[c.field] = c.value;
    const StoredCaseRead read = read_stored_case(record(fields));
    EXPECT_FALSE(read.stored);
    ASSERT_TRUE(read.refusal);
    EXPECT_EQ(read.refusal->number, c.number);
    EXPECT_EQ(read.refusal->field, c.field);
  }
  show_stored_case_refusal({err::kTypeMismatch, "Strombegrenzschalter_ks"});
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].text,
            " Fehler in Funktion KS72_Daten_einlesen\r\n"
            "Fehler 13 bei Zeile 0 aufgetreten.\r\n"
            "Das Feld Strombegrenzschalter_ks ist leer oder enthält keine Zahl.\r\n"
            "Der Datensatz wurde nicht übernommen, die Eingaben bleiben unverändert.\r\n");
  EXPECT_EQ(host->messages[0].title, " Fehlerhafte Eingabe");
}

}  // namespace
}  // namespace kelo::short_circuit
