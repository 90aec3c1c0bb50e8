// The record writer: which fields a case fills, in which order, with which
// values, and what happens when a field is missing or refused.

#include "cases/core/record_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cases/core/case_layout.h"
#include "common/runtime_error.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo::cases {
namespace {

// A new record of a table with the given fields; it can refuse one field.
class FakeRecord final : public FieldSink {
 public:
  // The list constructor builds a table with only the given columns. The default constructor
  // builds one with every case_fields() name.
  explicit FakeRecord(std::vector<std::string> fields) : fields_(std::move(fields)) {}
  FakeRecord() {
    for (const FieldDef& f : case_fields()) fields_.emplace_back(f.name);
  }
  // A field absent from the table throws kItemNotFound. The configured refused field throws the
  // refusal number along with its name. order and values are only updated after both checks pass,
  // so a refused field never appears in them.
  void set(std::string_view field, const FieldValue& value) override {
    if (std::find(fields_.begin(), fields_.end(), field) == fields_.end())
      throw RuntimeError(err::kItemNotFound);
    if (field == refused_field) throw RuntimeError(refusal, std::string(field));
    order.emplace_back(field);
    values[std::string(field)] = value;
  }
  // After drop, writing that field throws kItemNotFound, just like a field the table never had.
  void drop(std::string_view field) { std::erase(fields_, std::string(field)); }

  // These two members set up one field whose write is refused with the given error number.
  std::string refused_field;
  int refusal = 0;
  // order lists every accepted write in call order. values keeps the last value written for each
  // field.
  std::vector<std::string> order;
  std::map<std::string, FieldValue> values;

 private:
  std::vector<std::string> fields_;
};

// 1-based positions of the fields (reserves excluded) a record left Null.
std::vector<int> unwritten(const FakeRecord& r) {
  std::vector<int> out;
  // Positions follow case_fields() order, not the writer's order. Position 38 is the 38th table
  // field, wherever the writer reaches it.
  for (std::size_t i = 0; i < 139; ++i) {
    if (!r.values.count(std::string(case_fields()[i].name))) out.push_back(static_cast<int>(i) + 1);
  }
  return out;
}

// Both ends are inclusive, so range(12, 18) yields seven positions.
std::vector<int> range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Sorting lets the joined lists compare equal to unwritten(), which returns positions in ascending
// order. Duplicates are kept.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  std::sort(v.begin(), v.end());
  return v;
}

class RecordWriter : public ::testing::Test {
 protected:
  // Every test starts from a cleared error context and message state, with UI_language 2. The
  // destructor resets the language.
  RecordWriter() {
    model::error_context() = {};
    model::messages() = {};
    model::language().UI_language = 2;
  }
  ~RecordWriter() override { model::language() = {}; }

  // A case with every overhead method and six changes of state.
  static model::InputData full_case() {
    model::InputData d = test::valid_case(test::Method::kTB601);
    d.Method_TB207 = d.Method_Webs = d.Method_Kirn = 1;
    for (std::size_t k = 0; k < 6; ++k) {
      model::StateChangeRow& row = d.State_change_table[k];
      row.Kind = static_cast<int16_t>(1 + k % 3);
      row.New_current = 500.0 + static_cast<double>(k);
      row.New_temperature = 60.0 + static_cast<double>(k);
      row.Duration_minutes = 10.0 * static_cast<double>(k);
      row.Duration_seconds = 30.0;
    }
    return d;
  }

  // The source keeps a pointer to d, so d must outlive every write made from it. 9999 comes back
  // in Messwert_Strom_db, and the six wind texts feed Wind1_db to Wind6_db.
  CaseRecordSource source(const model::InputData& d) {
    CaseRecordSource s;
    s.data = &d;
    s.Gravi_merker = 3;
    s.Formel_merker = 1;
    s.wzsz_merker = 2;
    s.Umgebtemp_merker1 = 9999;
    s.Umgebtemp_merker2 = 1;
    s.wind_box_texts = {"0.6", "1", "2", "", "abc", "12.5"};
    return s;
  }

  test::ScopedRecordingHost host_;
  test::ScopedSeparator point_{test::kPoint};
};

TEST_F(RecordWriter, FullCaseFillsEveryFieldButTheReservesOnceInTheWritersOrder) {
  const model::InputData d = full_case();
  FakeRecord r;
  ASSERT_TRUE(S30_Access_Daten_speichern(r, source(d)));
  EXPECT_TRUE(host_->messages.empty());
  // 139 writes giving 139 distinct values means no field was written twice.
  EXPECT_EQ(r.order.size(), 139u);
  EXPECT_EQ(r.values.size(), 139u);
  EXPECT_TRUE(unwritten(r).empty());

  // The writer's order is not the table's.
  const std::vector<std::string> first(r.order.begin(), r.order.begin() + 6);
  EXPECT_EQ(first,
            (std::vector<std::string>{"rechnung_cigre601_merker_db", "rechnung_cigre207_merker_db",
                                      "rechnung_TBB_merker_db", "rechnung_webs_merker_db",
                                      "rechnung_kirn_merker_db", "Projekt_db"}));
  auto at = [&r](std::string_view f) { return std::find(r.order.begin(), r.order.end(), f); };
  // These adjacency checks pin parts of the writer's own sequence that differ from the table's.
  EXPECT_EQ(at("Dauerstrombelastbarkeit_db"), at("Seildurchmesser_db") + 1);
  EXPECT_EQ(at("T_Koeff_DC_Resist_Leiter_quadrat_db"),
            at("T_Koeff_DC_Resist_traeger_linear_db") + 1);
  EXPECT_EQ(r.order.back(), "Z6_sec_db");

  // Wind texts map as follows: "0.6" becomes 0.6F, while "" and "abc" become Null. Stromstaerke_db
  // is written as text, unlike the other numeric fields.
  const std::pair<const char*, FieldValue> values[] = {
      {"rechnung_cigre601_merker_db", FieldValue::number(1)},
      {"rechnung_TBB_merker_db", FieldValue::number(0)},
      {"Globalstrahlung_Merker_db", FieldValue::number(1)},
      {"Leitertemp_Merker_db", FieldValue::number(-1)},
      {"Stromstaerke_Merker_db", FieldValue::number(0)},
      {"Stromstaerkebuendel_Merker_db", FieldValue::number(0)},
      {"Stromstaerke_db", FieldValue::text("0")},  // the text: the field's type converts it
      {"Winkel_S_S_db", FieldValue::number(d.Conductor_angle_south)},
      {"Gravi_merker1_db", FieldValue::number(3)},
      {"Formel_merker1_db", FieldValue::number(1)},
      {"Umgebtemp_merker2_db", FieldValue::number(1)},
      {"Messwert_Strom_db", FieldValue::number(9999)},
      {"ACR2_db", FieldValue::number(0.1349F)},
      {"TACR3_db", FieldValue::number(125.0F)},
      {"Wind1_db", FieldValue::number(0.6F)},
      {"Wind4_db", FieldValue{}},
      {"Wind5_db", FieldValue{}},
      {"Wind6_db", FieldValue::number(12.5F)},
      {"Z2_merker_db", FieldValue::number(2)},
      {"Z3_Strom_db", FieldValue::number(502)},
      {"Z6_min_db", FieldValue::number(50)}};
  for (const auto& [field, value] : values) EXPECT_EQ(r.values[field], value) << field;
}

TEST_F(RecordWriter, MethodsDecideWhichGroupsAreWritten) {
  struct Case {
    const char* name;
    test::Method method;
    std::vector<int> unwritten;
  };
  const std::vector<int> kirn = {25, 26, 29, 30, 32};
  const std::vector<int> tb601 = {50, 51, 90, 91, 92};
  const Case cases[] = {
      {"TB 207 alone", test::Method::kTB207, join({range(12, 18), kirn, tb601})},
      {"Webs alone", test::Method::kWebs, join({kirn, {34}, tb601})},
      {"Kirn alone", test::Method::kKirn, join({{34}, tb601})},
      {"TB 601 alone", test::Method::kTB601, join({range(12, 18), kirn})},
      {"busbar alone", test::Method::kBusbar,
       join({range(12, 18),
             {25, 26, 29, 30, 32},
             range(50, 67),
             {69, 70},
             range(76, 86),
             {90, 91, 92}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    model::InputData d = test::valid_case(c.method);
    // Copying the six used rows keeps positions 110 to 139 written, so the only differences
    // between cases come from the method.
    d.State_change_table = full_case().State_change_table;
    FakeRecord r;
    ASSERT_TRUE(S30_Access_Daten_speichern(r, source(d)));
    EXPECT_EQ(unwritten(r), c.unwritten);
  }
}

// The project text is trimmed, while the remark keeps its spaces. A blank or empty editor, date or
// designation is stored as a single blank.
TEST_F(RecordWriter, TextsAreStoredAsTypedWithOneBlankForNothing) {
  model::InputData d = full_case();
  d.Project_text = "  Line 4711  ";
  d.Editor_text = "   ";
  d.Date_text.clear();
  d.Cond_remark = "  as delivered ";
  d.Cond_designation_2.clear();
  FakeRecord r;
  ASSERT_TRUE(S30_Access_Daten_speichern(r, source(d)));
  EXPECT_EQ(r.values["Projekt_db"], FieldValue::text("Line 4711"));
  EXPECT_EQ(r.values["Bearbeiter_db"], FieldValue::text(" "));
  EXPECT_EQ(r.values["Datum_db"], FieldValue::text(" "));
  EXPECT_EQ(r.values["Anmerkung_db"], FieldValue::text("  as delivered "));
  EXPECT_EQ(r.values["Bezeichnung2_db"], FieldValue::text(" "));
}

TEST_F(RecordWriter, WindSpeedsFollowTheUsersSeparator) {
  test::ScopedSeparator comma(test::kComma);
  const model::InputData d = full_case();
  CaseRecordSource s = source(d);
  // Under the comma separator, "12.5" is not read as a number and is left Null, as are "" and "x".
  // "-0,5" becomes -0.5F.
  s.wind_box_texts = {"12,5", "12.5", "", "x", "-0,5", "80"};
  FakeRecord r;
  ASSERT_TRUE(S30_Access_Daten_speichern(r, s));
  EXPECT_EQ(r.values["Wind1_db"], FieldValue::number(12.5F));
  EXPECT_TRUE(r.values["Wind2_db"].is_null());
  EXPECT_TRUE(r.values["Wind3_db"].is_null());
  EXPECT_TRUE(r.values["Wind4_db"].is_null());
  EXPECT_EQ(r.values["Wind5_db"], FieldValue::number(-0.5F));
  EXPECT_EQ(r.values["Wind6_db"], FieldValue::number(80.0F));
}

TEST_F(RecordWriter, UnusedChangeOfStateRowsAndOddBundleFlagsStayNull) {
  model::InputData d = full_case();
  d.State_change_table[2].Kind = 0;
  d.State_change_table[4].Kind = 0;
  d.State_change_table[5].Kind = 0;
  d.Current_is_bundle_total = 5;
  FakeRecord r;
  ASSERT_TRUE(S30_Access_Daten_speichern(r, source(d)));
  // At five fields per row, row 3 covers positions 120 to 124 and rows 5 and 6 cover 130 to 139,
  // so these stay Null. A bundle flag of 5 leaves position 38 Null.
  EXPECT_EQ(unwritten(r), join({{38}, range(120, 124), range(130, 139)}));

  d.Current_is_bundle_total = -1;
  FakeRecord bundle;
  ASSERT_TRUE(S30_Access_Daten_speichern(bundle, source(d)));
  // A bundle flag of -1 is written through unchanged.
  EXPECT_EQ(bundle.values["Stromstaerkebuendel_Merker_db"], FieldValue::number(-1));
}

TEST_F(RecordWriter, FieldsTheTableLacksArePassedOverSilently) {
  const model::InputData d = full_case();
  FakeRecord r;
  r.drop("Seiltemperatur_max_db");  // tables of 179 fields
  r.drop("Wind3_db");
  ASSERT_TRUE(S30_Access_Daten_speichern(r, source(d)));
  EXPECT_TRUE(host_->messages.empty());
  // Two dropped fields give 137 values. The writer carries on to its last field without showing a
  // box.
  EXPECT_EQ(r.values.size(), 137u);
  EXPECT_EQ(r.order.back(), "Z6_sec_db");
}

TEST_F(RecordWriter, ARefusedFieldStopsTheWriterWithTheHandlersMessage) {
  const model::InputData d = full_case();
  const std::pair<int, const char*> refusals[] = {
      {err::kFieldTooSmall, "is longer than the field can hold"},
      {err::kOverflow, "Probably an input data is outside"},
      {err::kConversionError, "Error 3421 bei Zeile 0 occured."}};
  for (const auto& [number, text] : refusals) {
    SCOPED_TRACE(number);
    host_->messages.clear();
    FakeRecord r;
    r.refused_field = "Bezeichnung1_db";
    r.refusal = number;
    // A refusal makes the writer return false and show one box. The box holds the handler's text
    // for that error number and names the writer's procedure.
    EXPECT_FALSE(S30_Access_Daten_speichern(r, source(d)));
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].text.find(text), std::string::npos) << host_->messages[0].text;
    EXPECT_NE(
        host_->messages[0].text.find("Modul_Daten_einlesen_speichern.S30_Access_Daten_speichern"),
        std::string::npos);
    // conductor_shape_db is the last accepted write, so the writer stops at the refused
    // Bezeichnung1_db and writes nothing after it.
    EXPECT_EQ(r.order.back(), "conductor_shape_db");  // nothing after the refused field
    EXPECT_FALSE(r.values.count("Anmerkung_db"));
  }
}

}  // namespace
}  // namespace kelo::cases
