// Loading a stored case without the form: which records load whole and which
// are refused before anything changes, the changes-of-state rows, and the
// settings stored with a case.

#include "cases/core/case_loader_core.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cases/core/case_layout.h"
#include "cases/core/record_writer.h"
#include "common/convert.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo::cases {
namespace {

using Reason = FaultyField::Reason;
using test::Method;

// A record of a full case table, all Null; set() and drop() change it.
struct Record {
  // Names, types and values are parallel vectors built from case_fields in order, with every value
  // Null.
  CaseRecord r;
  Record() {
    for (const FieldDef& f : case_fields()) {
      r.names.emplace_back(f.name);
      r.types.push_back(f.type);
      r.values.emplace_back();
    }
  }
  Record& set(std::string_view name, FieldValue v) {
    // The value goes to the index that r.find gives for the name.
    r.values.at(static_cast<std::size_t>(r.find(name))) = std::move(v);
    return *this;
  }
  Record& set(std::string_view name, double v) { return set(name, FieldValue::number(v)); }
  // An int is stored as a number, through the double overload.
  Record& set(std::string_view name, int v) { return set(name, static_cast<double>(v)); }
  Record& set(std::string_view name, const char* text) { return set(name, FieldValue::text(text)); }
  Record& null(std::string_view name) { return set(name, FieldValue()); }
  // The same index is erased from all three vectors, so they stay aligned, as in a table that
  // lacks the field.
  Record& drop(std::string_view name) {
    const auto i = static_cast<std::size_t>(r.find(name));
    r.names.erase(r.names.begin() + static_cast<std::ptrdiff_t>(i));
    r.types.erase(r.types.begin() + static_cast<std::ptrdiff_t>(i));
    r.values.erase(r.values.begin() + static_cast<std::ptrdiff_t>(i));
    return *this;
  }
};

// The record the writer makes of a case, stored as the database stores it:
// single fields at single precision, number texts as numbers.
Record written(const model::InputData& d) {
  CaseRecordSource s;
  s.data = &d;
  // Only the first two wind boxes have texts, 0.6 and 1.
  s.wind_box_texts = {"0.6", "1", "", "", "", ""};
  Record rec;
  for (const FieldAssignment& a : case_record_assignments(s)) {
    FieldValue v = a.value;
    // Texts that parse as numbers become numbers, as the database stores them.
    if (v.is_text() && is_numeric(v.as_text())) v = FieldValue::number(to_double(v.as_text()));
    const int i = rec.r.find(a.field);
    // Values of single fields pass through float, so 0.6 is stored as 0.60000002384185791.
    if (v.is_number() && rec.r.types[static_cast<std::size_t>(i)].kind == FieldKind::kSingle)
      v = FieldValue::number(static_cast<double>(static_cast<float>(v.as_number())));
    rec.set(a.field, v);
  }
  return rec;
}

// kind, current per sub-conductor, temperature, minutes, seconds
model::StateChangeRow row(int16_t kind, double current, double temperature, double minutes,
                          double seconds) {
  // Builds one changes-of-state row from its kind, its current per sub-conductor, its temperature
  // and its duration.
  model::StateChangeRow r;
  r.Kind = kind;
  r.New_current = current;
  r.New_temperature = temperature;
  r.Duration_minutes = minutes;
  r.Duration_seconds = seconds;
  return r;
}

model::InputData with_current(model::InputData d, const char* current) {
  // Switches the case from a given temperature to a given current: temperature from current -1,
  // current from temperature 0.
  d.Mode_current_from_temperature = 0;
  d.Mode_temperature_from_current = -1;
  d.Current_per_subconductor_text = current;
  return d;
}

model::InputData with_rows(model::InputData d) {
  // Row 0 is of kind 1 with 95 °C for 10 min, and row 1 is of kind 2 with 600 A for 5 min 30 s.
  d.State_change_table[0] = row(1, 0, 95, 10, 0);
  d.State_change_table[1] = row(2, 600, 0, 5, 30);
  return d;
}

// What the loader did to the form, control by control: the last state set.
struct RecordingForm final : CaseLoadForm {
  void set_text(std::string_view c, std::string_view t) override { text[std::string(c)] = t; }
  void set_checked(std::string_view c, bool on) override { checked[std::string(c)] = on; }
  void set_option(std::string_view c, bool on) override { option[std::string(c)] = on; }
  void set_list_index(std::string_view c, int i) override { list[std::string(c)] = i; }
  void set_visible(std::string_view c, bool on) override { visible[std::string(c)] = on; }
  void set_enabled(std::string_view c, bool on) override { enabled[std::string(c)] = on; }
  void set_back_colour(std::string_view c, LoadColour k) override { back[std::string(c)] = k; }
  void set_fore_colour(std::string_view c, LoadColour k) override { fore[std::string(c)] = k; }
  void refresh() override {}
  std::map<std::string, std::string> text;
  std::map<std::string, bool> checked, option, visible, enabled;
  std::map<std::string, int> list;
  std::map<std::string, LoadColour> back, fore;
};

class CaseLoaderCore : public ::testing::Test {
 protected:
  // SetUp clears the model and sets English. Title string 2 is the caption the load's questions
  // carry, as the gravity-question test checks.
  void SetUp() override {
    model::input() = {};
    model::start_cells() = {};
    model::language() = {};
    model::language().UI_language = 2;
    model::settings() = {};
    model::session() = {};
    model::session().Gravity = 9.80665;
    model::titles().Title_strings_current[2] = "Kelo V.8.1";
  }
  void TearDown() override {
    model::input() = {};
    model::settings() = {};
    model::session() = {};
    model::language() = {};
  }

  // Runs the load of a record that loads whole; the keys written are kept.
  RecordingForm load(const Record& rec) {
    // plan_case_load judges the record first. run_case_load then applies the plan to the form and
    // hands each setting it writes to the callback, which notes it as key=value.
    const CaseLoad plan = plan_case_load(rec.r, {});
    // Only records without faults are run, so a faulty field here is a failure of the test's own
    // record.
    EXPECT_TRUE(plan.faulty_fields.empty());
    RecordingForm form;
    run_case_load(plan, form, [this](std::string_view key, std::string_view value) {
      written_.emplace_back(std::string(key) + "=" + std::string(value));
    });
    return form;
  }

  test::ScopedSeparator point_{test::kPoint};
  test::ScopedRecordingHost host_;
  std::vector<std::string> written_;
};

TEST_F(CaseLoaderCore, EveryMethodsRecordLoadsWholeThoughTheWriterLeftFieldsNull) {
  // Six methods, each written with a given temperature, with a given current of 512 A, and with
  // two changes-of-state rows: 18 records. None may be refused or lack a field, though the writer
  // leaves many fields Null.
  for (Method m : {Method::kTB601, Method::kTB601Ac, Method::kTB207, Method::kWebs, Method::kKirn,
                   Method::kBusbar}) {
    SCOPED_TRACE(test::method_name(m));
    for (const model::InputData& d : {test::valid_case(m), with_current(test::valid_case(m), "512"),
                                      with_rows(test::valid_case(m))}) {
      const CaseLoad plan = plan_case_load(written(d).r, {});
      EXPECT_TRUE(plan.faulty_fields.empty())
          << plan.faulty_fields.front().name << " " << plan.faulty_fields.front().text;
      EXPECT_TRUE(plan.missing_fields.empty());
    }
  }
}

// One refusal check: the method and direction of the written case, the change made to its record,
// and the faulty fields expected, in order.
struct RefusalCase {
  const char* what;
  Method method;
  bool current_given;
  void (*change)(Record&);
  std::vector<FaultyField> expected;
};

TEST_F(CaseLoaderCore, ExactlyTheFieldsTheLoadConvertsUntestedMustHoldNumbers) {
  const RefusalCase cases[] = {
      {"text in the emissivity",
       Method::kTB207,
       false,
       [](Record& r) { r.set("Emissionsverhaeltnis_db", "abc"); },
       {{"Emissionsverhaeltnis_db", Reason::kNotANumber, "abc"}}},
      {"no bundle size",
       Method::kTB207,
       false,
       [](Record& r) { r.null("Anzahl_Teilleiter_db"); },
       {{"Anzahl_Teilleiter_db", Reason::kEmpty, ""}}},
      {"the current is not read while the temperature is given",
       Method::kTB207,
       false,
       [](Record& r) { r.null("Stromstaerke_db"); },
       {}},
      {"the temperature is not read while the current is given",
       Method::kTB207,
       true,
       [](Record& r) { r.null("Leitertemp_db"); },
       {}},
      {"the given current",
       Method::kTB207,
       true,
       [](Record& r) { r.set("Stromstaerke_db", "x"); },
       {{"Stromstaerke_db", Reason::kNotANumber, "x"}}},
      {"ground data only with Kirn",
       Method::kTB207,
       false,
       [](Record& r) { r.set("Bodentemp_db", "warm"); },
       {}},
      {"ground data with Kirn",
       Method::kKirn,
       false,
       [](Record& r) { r.null("Bodentemp_db"); },
       {{"Bodentemp_db", Reason::kEmpty, ""}}},
      {"absorptivity with TB 601",
       Method::kTB601,
       false,
       [](Record& r) { r.null("Absorptionsverhaeltnis_db"); },
       {{"Absorptionsverhaeltnis_db", Reason::kEmpty, ""}}},
      {"a count beyond 16 bits, though tested",
       Method::kTB207,
       false,
       [](Record& r) { r.set("DrahtzahlLeiter_db", 40000); },
       {{"DrahtzahlLeiter_db", Reason::kOutOfRange, "40000"}}},
      {"a measured value read directly",
       Method::kTB207,
       false,
       [](Record& r) { r.null("Messwert_Strom_db"); },
       {{"Messwert_Strom_db", Reason::kEmpty, ""}}},
      {"a field the table lacks",
       Method::kTB207,
       false,
       [](Record& r) { r.drop("Emissionsverhaeltnis_db"); },
       {{"Emissionsverhaeltnis_db", Reason::kMissing, ""}}},
      {"switches take numbers and the words true and false",
       Method::kTB207,
       false,
       [](Record& r) { r.set("Leitertemp_Merker_db", "True").set("Stromstaerke_Merker_db", "ja"); },
       {{"Stromstaerke_Merker_db", Reason::kNotANumber, "ja"}}},
      {"a row's input of its kind",
       Method::kTB601,
       false,
       [](Record& r) {
         // A row of kind 1 needs its temperature, so with Z2_TEMP_db Null the load refuses the
         // record.
         r.set("Z2_merker_db", 1).set("Z2_min_db", 5).set("Z2_sec_db", 0).null("Z2_TEMP_db");
       },
       {{"Z2_TEMP_db", Reason::kEmpty, ""}}},
      {"not the quantity a row seeks",
       Method::kTB601,
       false,
       [](Record& r) {
         // A row of kind 2 is given its current, and its temperature left Null is no fault.
         r.set("Z2_merker_db", 2).set("Z2_Strom_db", 500).set("Z2_min_db", 5).set("Z2_sec_db", 0);
       },
       {}},
      {"every fault at once, in the order of the load",
       Method::kKirn,
       false,
       [](Record& r) {
         // Three faults in one Kirn record: an empty text in a switch, a text in a number field
         // and a Null. They are listed in the order the load reads them.
         r.set("rechnung_webs_merker_db", "").set("Bodenart_db", "-").null("Umgebtemp_merker1_db");
       },
       {{"rechnung_webs_merker_db", Reason::kEmpty, ""},
        {"Bodenart_db", Reason::kNotANumber, "-"},
        {"Umgebtemp_merker1_db", Reason::kEmpty, ""}}},
  };
  // Each case starts from the written record of a valid case, so only its change can make a fault.
  // The whole list must match, order included.
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    model::InputData d = test::valid_case(c.method);
    if (c.current_given) d = with_current(d, "512");
    Record rec = written(d);
    c.change(rec);
    EXPECT_EQ(plan_case_load(rec.r, {}).faulty_fields, c.expected);
  }

  // A record that selects no method loads the ground and line data of Kirn,
  // which a writer of a method leaves Null.
  Record none = written(test::valid_case(Method::kTB207));
  // With the TB 207 flag at 0 no method is selected. The five Kirn ground and line fields, left
  // Null by the TB 207 writer, are then reported empty.
  none.set("rechnung_cigre207_merker_db", 0);
  std::vector<std::string> names;
  for (const FaultyField& f : plan_case_load(none.r, {}).faulty_fields) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Bodentemp_db", "Bodenart_db", "Bewoelkungsgrad_db",
                                             "Feldlaenge_db", "Hoehendifferenz_db"}));
}

TEST_F(CaseLoaderCore, TheRefusalNamesEachFaultyFieldWithWhatItHolds) {
  // Four fields, one for each reason.
  const std::vector<FaultyField> fields = {{"Emissionsverhaeltnis_db", Reason::kNotANumber, "abc"},
                                           {"Anzahl_Teilleiter_db", Reason::kEmpty, ""},
                                           {"DrahtzahlLeiter_db", Reason::kOutOfRange, "40000"},
                                           {"Leitertemp_db", Reason::kMissing, ""}};
  // Language 2 gives the English text, one line per field in the form of its reason. Language 1
  // gives German, and language 3 an empty text.
  EXPECT_EQ(refusal_text(fields, 2),
            "This case cannot be taken over: these fields hold no usable number:\r\n"
            "    Emissionsverhaeltnis_db  \"abc\"\r\n"
            "    Anzahl_Teilleiter_db  (empty)\r\n"
            "    DrahtzahlLeiter_db  40000 (out of range)\r\n"
            "    Leitertemp_db  (missing in the table)\r\n"
            "\r\nThe inputs on the form are unchanged. Choose another case, or correct these "
            "fields in the database.");
  EXPECT_EQ(refusal_text(fields, 1).rfind("Dieser Datensatz kann nicht \u00fcbernommen werden", 0),
            0u);
  EXPECT_EQ(refusal_text(fields, 3), "");
}

TEST_F(CaseLoaderCore, RowsAfterAnUnusedRowLoadAndAnUnknownKindEndsTheRows) {
  model::InputData d = test::valid_case(Method::kTB601);
  // A bundle of 2 doubles the per-sub-conductor current shown in the boxes.
  d.Bundle_count = 2;
  // Row 0 is kind 1, row 1 is kind 3, row 2 is left unused and row 3 is kind 2.
  d.State_change_table[0] = row(1, 0, 80.26, 12.6, 7);
  d.State_change_table[1] = row(3, 512.3, 95, 0, 0);
  // row 3 not in use: the writer leaves it Null
  d.State_change_table[3] = row(2, 512.3, 0, 10, 0);
  Record rec = written(d);
  // The writer leaves the kind of the unused row Null.
  ASSERT_TRUE(rec.r.values[static_cast<std::size_t>(rec.r.find("Z3_merker_db"))].is_null());
  RecordingForm form = load(rec);
  const auto& rows = model::input().State_change_table;
  EXPECT_EQ(rows[0].Kind, 1);
  EXPECT_EQ(rows[1].Kind, 3);
  EXPECT_EQ(rows[2].Kind, 0);
  // The row after the gap loads, and the gap stays at kind 0.
  EXPECT_EQ(rows[3].Kind, 2);
  EXPECT_TRUE(form.option["Option6_2"]);
  // As the boxes show them: whole amperes of the bundle, 0.1 °C, whole minutes.
  EXPECT_EQ(form.text["Text32_1"], "80.3");
  EXPECT_EQ(form.text["Text32_2"], "13");
  EXPECT_EQ(form.text["Text33_0"], "1025");  // 512.3 A x 2, whole amperes
  EXPECT_EQ(form.text["Text33_1"], "95.0");
  EXPECT_EQ(form.text["Text35_0"], "1025");
  EXPECT_EQ(form.text["Text35_2"], "10");
  // Text35_1 is disabled and light grey, and Text34_0 is never written.
  EXPECT_FALSE(form.enabled["Text35_1"]);
  EXPECT_EQ(form.back["Text35_1"], LoadColour::kLightGrey);
  EXPECT_EQ(form.text.count("Text34_0"), 0u);

  // A kind the rows do not know ends them there; it stays in its row.
  model::input() = {};
  // With kind 5 in row 1, that row keeps the 5, row 3 is not loaded, and no option or box of the
  // later rows is set.
  rec.set("Z2_merker_db", 5);
  form = load(rec);
  EXPECT_EQ(model::input().State_change_table[1].Kind, 5);
  EXPECT_EQ(model::input().State_change_table[3].Kind, 0);
  EXPECT_EQ(form.option.count("Option4_1"), 0u);
  EXPECT_EQ(form.text.count("Text35_0"), 0u);
}

// One setting check: the field, its stored code (or -1 to drop it), the queued answer, the number
// of questions expected, the three codes after the load and the keys written.
struct SettingCase {
  const char* what;
  const char* field;
  double stored;  // -1: the table lacks the field
  int answer;
  int questions;
  // The three codes after the load: gravity, formula, summer time.
  int16_t gravi, formel, wzsz;
  std::vector<std::string> written;
};

TEST_F(CaseLoaderCore, OnlyCodesOfTheProgramsTableAreOfferedAndYesTakesThemOver) {
  // Current settings: gravity 1, formula 2, summer time 2.
  const SettingCase cases[] = {
      {"equal gravity", "Gravi_merker1_db", 1, mb::kAnswerYes, 0, 1, 2, 2, {}},
      {"gravity 2, Yes", "Gravi_merker1_db", 2, mb::kAnswerYes, 1, 2, 2, 2, {"Gravi_merker=2"}},
      {"gravity 3, No", "Gravi_merker1_db", 3, mb::kAnswerNo, 1, 1, 2, 2, {}},
      {"gravity 4 is no code", "Gravi_merker1_db", 4, mb::kAnswerYes, 0, 1, 2, 2, {}},
      {"formula 1, Yes", "Formel_merker1_db", 1, mb::kAnswerYes, 1, 1, 1, 2, {"Formel_merker=1"}},
      {"formula 0 is no code", "Formel_merker1_db", 0, mb::kAnswerYes, 0, 1, 2, 2, {}},
      {"formula 3 is no code", "Formel_merker1_db", 3, mb::kAnswerYes, 0, 1, 2, 2, {}},
      {"summer time 1, Yes", "wzsz_merker_db", 1, mb::kAnswerYes, 1, 1, 2, 1, {"wzsz_merker=1"}},
      {"summer time 0 is no code", "wzsz_merker_db", 0, mb::kAnswerYes, 0, 1, 2, 2, {}},
      {"gravity missing from the table", "Gravi_merker1_db", -1, mb::kAnswerYes, 0, 1, 2, 2, {}},
  };
  // The current settings are 1, 2 and 2. A stored code equal to the current one, or outside the
  // codes the program knows, asks nothing, and so does a field the table lacks. A known different
  // code asks once: Yes takes it over and writes its key, No keeps the current code.
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // SetUp runs again for each case, so each starts from a cleared model. written_ and the host's
    // records are cleared by hand.
    SetUp();
    written_.clear();
    host_->messages.clear();
    host_->answers.clear();
    model::settings().Gravi_merker = 1;
    model::session().Formel_merker = 2;
    model::session().wzsz_merker = 2;
    Record rec = written(test::valid_case(Method::kTB207));
    if (c.stored < 0) {
      rec.drop(c.field);
    } else {
      rec.set(c.field, c.stored);
    }
    // Queues the answer that the next question receives.
    host_->answer(c.answer);
    load(rec);
    EXPECT_EQ(static_cast<int>(host_->messages.size()), c.questions);
    EXPECT_EQ(model::settings().Gravi_merker, c.gravi);
    EXPECT_EQ(model::session().Formel_merker, c.formel);
    EXPECT_EQ(model::session().wzsz_merker, c.wzsz);
    EXPECT_EQ(written_, c.written);
    // Gravity follows its code through the same table as at start.
    EXPECT_EQ(model::session().Gravity, c.gravi == 2 ? 9.78 : 9.80665);
  }
}

TEST_F(CaseLoaderCore, TheGravityQuestionShowsBothValuesOfTheProgramsTable) {
  // The current code is 3 with gravity 9.83 and the stored code is 2, so the question sets 9.78
  // for the stored code beside the current 9.83.
  model::settings().Gravi_merker = 3;
  model::session().Gravity = 9.83;
  Record rec = written(test::valid_case(Method::kTB207));
  rec.set("Gravi_merker1_db", 2).set("Formel_merker1_db", 1).set("wzsz_merker_db", 1);
  // Three answers for the three questions, in the order they are asked: Yes for gravity, No for
  // formula and No for summer time.
  host_->answer(mb::kAnswerYes);
  host_->answer(mb::kAnswerNo);
  host_->answer(mb::kAnswerNo);
  load(rec);
  ASSERT_EQ(host_->messages.size(), 3u);
  EXPECT_EQ(host_->messages[0].text,
            "The setting : constant of gravity\n\rof the read-in data file\n\ris 9.78 m/s^2 !\n\r"
            "\n\rThe currently used setting \n\rfor  constant of gravity\n\ris 9.83 m/s^2 !\n\r"
            "\n\rWill you take over the setting\n\rof the read-in data file ?");
  // The style is the sum of the yes/no and exclamation flags, and the title is title string 2.
  EXPECT_EQ(host_->messages[0].style, mb::kYesNo + mb::kExclamation);
  EXPECT_EQ(host_->messages[0].title, "Kelo V.8.1");
  // Formula, then summer time: the variant of the stored code.
  EXPECT_NE(host_->messages[1].text.find("is < formula 1(Norden) >\n\r"), std::string::npos);
  EXPECT_NE(host_->messages[2].text.find("is set on: < yes >\n\r"), std::string::npos);
  // Only gravity is taken over: its value, its code as text and the one key written.
  EXPECT_EQ(model::session().Gravity, 9.78);
  EXPECT_EQ(model::settings().Gravi_merker_text, "2");
  EXPECT_EQ(written_, (std::vector<std::string>{"Gravi_merker=2"}));
}

TEST_F(CaseLoaderCore, ARecordWithoutMethodGetsTheFormerVersionNotice) {
  model::InputData d = test::valid_case(Method::kKirn);
  Record rec = written(d);
  // Kirn's flag is 0 and Webs has a flag of 2. The load shows the former-version notice once, as
  // information, and Webs stays unselected.
  rec.set("rechnung_kirn_merker_db", 0).set("rechnung_webs_merker_db", 2);
  load(rec);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text.rfind(
                "You have read in a data file of former Versions of the application Kelo", 0),
            0u);
  EXPECT_EQ(host_->messages[0].style, mb::kInformation);
  EXPECT_EQ(model::input().Method_Webs, 0);
}

}  // namespace
}  // namespace kelo::cases
