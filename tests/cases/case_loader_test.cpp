// Taking a stored case over into the input form: the form and the data set
// each kind of case ends in, tables of the earlier layouts, a case saved and
// loaded again, a refused record, and the reset before every take-over.

#include "cases/case_loader.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/colours.h"
#include "cases/frm_db_open.h"
#include "cases_fixture.h"
#include "excel/batch_frames.h"
#include "excel/frm_excel_io.h"
#include "input_differences.h"
#include "model/setting_codes.h"
#include "platform/ini_file.h"
#include "platform/safe_file.h"
#include "platform/sample_conductors.h"
#include "support/file_faults.h"
#include "support/settings_faults.h"

namespace kelo::test {
namespace {

model::StateChangeRow row(int16_t kind, double current, double temperature, double minutes,
                          double seconds) {
  model::StateChangeRow r;
  r.Kind = kind;
  r.New_current = current;
  r.New_temperature = temperature;
  r.Duration_minutes = minutes;
  r.Duration_seconds = seconds;
  return r;
}

// The stored cases: what the writer made of these inputs.
struct StoredCase {
  const char* name;
  std::function<model::InputData()> make;
  std::array<std::string, 6> wind_boxes = {"0.6", "1", "2", "", "", ""};
};

model::InputData conductor(model::InputData d) {
  d.Cond_designation_1 = "264-AL1/34-ST1A";
  d.Cond_designation_2 = " ACSR ";
  d.Cond_standard = "EN 50182";
  d.Cond_standard_year = 2001;
  d.Cond_standard_month = 12;
  d.Cond_cross_section = 297.7;
  d.Cond_rated_current = 645;
  d.Cond_max_temperature = 79.6;
  d.Cond_remark = " note ";
  d.Project_text = "Stored";
  d.Conductor_angle_south = -90;  // 90 degree to north
  d.Wind_angle_south = -180;      // wind from north
  return d;
}

model::InputData tb207() {
  model::InputData d = conductor(valid_case(Method::kTB207));
  d.Bundle_count = 2;
  d.Table_temperature_range.start.value = 40;
  d.Table_temperature_range.end.value = 100;
  d.Table_temperature_range.step.value = 10;
  return d;
}

model::InputData tb601_ac() {
  model::InputData d = conductor(valid_case(Method::kTB601Ac));
  d.Bundle_count = 2;
  d.Mode_current_from_temperature = 0;
  d.Mode_temperature_from_current = -1;
  d.Current_per_subconductor_text = "512.4";
  d.GMR_entered = 1;
  d.GMR = 12.5F;
  d.Ambient_temperature_flag = 1;
  d.Table_current_range.start.value = 100;
  d.Table_current_range.end.value = 1000;
  d.Table_current_range.step.value = 100;
  d.Measured_current = 234.56;
  d.Measured_temperature = 65.126;
  d.Core_cross_section = 34.1;
  return d;
}

model::InputData busbar() {
  model::InputData d = conductor(valid_case(Method::kBusbar));
  d.Frequency = 16.7;
  return d;
}

model::InputData webs_kirn() {
  model::InputData d = conductor(valid_case(Method::kWebs));
  d.Method_Kirn = 1;
  d.Calc_minute = 5;
  d.Height_difference = 12.5;
  d.Bundle_count = 2;
  d.Mode_current_from_temperature = 0;
  d.Mode_temperature_from_current = -1;
  d.Current_is_bundle_total = -1;
  d.Current_per_subconductor_text = "45.26";
  return d;
}

model::InputData six_rows() {
  model::InputData d = conductor(valid_case(Method::kTB601));
  d.Bundle_count = 2;
  d.State_change_table = {row(1, 0, 80.26, 12.6, 7), row(2, 512.3, 0, 10, 30),
                          row(3, 400, 95, 0, 0),     row(1, 0, 70, 5, 0),
                          row(2, 300, 0, 1, 0),      row(3, 100, 60, 0, 0)};
  return d;
}

model::InputData gap_in_rows() {
  model::InputData d = conductor(valid_case(Method::kTB601));
  d.State_change_table[0] = row(1, 0, 90, 10, 0);
  d.State_change_table[1] = row(2, 700, 0, 2, 0);
  d.State_change_table[3] = row(3, 650, 85, 0, 0);  // row 3 not in use
  return d;
}

// One expectation of a control: "Text25=50.8" its text, "Frame8:hidden",
// ":shown", ":on" and ":off" (check box or option), ":enabled", ":disabled",
// ":grey" and ":black" (text colour), ":lightgrey" (background).
using Expectations = std::vector<const char*>;

struct EndState {
  const char* case_name;
  Expectations controls;
  std::function<void(const model::InputData&)> cells;
};

class CaseLoader : public CasesTest {
 protected:
  void SetUp() override {
    CasesTest::SetUp();
    model::titles().Title_strings_current[2] = "Kelo V.8.1";
    model::settings().Gravi_merker = 1;
    model::settings().Ini_file_path = path("ozm_8160.ini");
    db_ = platform::Database::create_new(path("cases.db"));
    cases::create_case_table(db_, "cases");
  }
  void TearDown() override {
    db_.close();
    CasesTest::TearDown();
  }

  // Stores the case as the writer does and reads it back.
  cases::CaseRecord store(const StoredCase& c, const std::string& table = "cases") {
    model::InputData d = c.make();
    cases::CaseRecordSource s;
    s.data = &d;
    s.wind_box_texts = c.wind_boxes;
    EXPECT_TRUE(cases::add_case_record(db_, table, s));
    const auto ids = db_.row_ids(table);
    return *cases::read_case_record(db_, table, db_.columns(table), ids.back());
  }

  QWidget* control(const std::string& name) const {
    return f->SSTab1->findChild<QWidget*>(QString::fromStdString(name));
  }

  std::string shown(const std::string& name) const {
    QWidget* w = control(name);
    if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text().toStdString();
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
    return "<no such control>";
  }

  void expect(const Expectations& list) const {
    for (const std::string e : list) {
      SCOPED_TRACE(e);
      if (const auto eq = e.find('='); eq != std::string::npos) {
        EXPECT_EQ(shown(e.substr(0, eq)), e.substr(eq + 1));
        continue;
      }
      const auto colon = e.find(':');
      QWidget* w = control(e.substr(0, colon));
      ASSERT_NE(w, nullptr);
      const std::string state = e.substr(colon + 1);
      if (state == "hidden") {
        EXPECT_TRUE(w->isHidden());
      } else if (state == "shown") {
        EXPECT_FALSE(w->isHidden());
      } else if (state == "on" || state == "off") {
        auto* button = qobject_cast<QAbstractButton*>(w);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isChecked(), state == "on");
      } else if (state == "enabled" || state == "disabled") {
        EXPECT_EQ(form::enabled_itself(w), state == "enabled");
      } else if (state == "grey" || state == "black") {
        EXPECT_EQ(colours::fore_colour(w), state == "grey" ? colours::kGrey : colours::kBlack);
      } else if (state == "lightgrey") {
        EXPECT_EQ(colours::back_colour(w), colours::kLightGrey);
      } else {
        ADD_FAILURE() << "unknown state";
      }
    }
  }

  // The form as the user sees it: every box's text, every label's caption,
  // every check box and option and what is hidden or disabled.
  std::map<std::string, std::string> form_state() const {
    std::map<std::string, std::string> out;
    for (QWidget* w : f->SSTab1->findChildren<QWidget*>()) {
      const std::string name = w->objectName().toStdString();
      // Our controls only, not the tab bar's own buttons.
      if (name.empty() || name.rfind("qt_", 0) == 0 || name.rfind("Scroll", 0) == 0) continue;
      std::string s = w->isHidden() ? "hidden " : "";
      if (!form::enabled_itself(w)) s += "disabled ";
      if (auto* box = qobject_cast<QLineEdit*>(w)) s += "'" + box->text().toStdString() + "'";
      if (auto* label = qobject_cast<QLabel*>(w)) s += "'" + label->text().toStdString() + "'";
      if (auto* button = qobject_cast<QAbstractButton*>(w)) s += button->isChecked() ? "on" : "off";
      if (auto* list = qobject_cast<QComboBox*>(w)) s += std::to_string(list->currentIndex());
      out[name] = s;
    }
    return out;
  }

  // The controls whose state differs: "name: before | after".
  static std::vector<std::string> changes(const std::map<std::string, std::string>& before,
                                          const std::map<std::string, std::string>& after) {
    std::vector<std::string> out;
    for (const auto& [name, state] : after) {
      const auto it = before.find(name);
      const std::string was = it == before.end() ? "<none>" : it->second;
      if (was != state) out.push_back(name + ": " + was + " | " + state);
    }
    return out;
  }

  platform::Database db_;
};

const StoredCase kCases[] = {{"TB 207", tb207},      {"TB 601 with AC pairs", tb601_ac},
                             {"busbar", busbar},     {"Webs and Kirn", webs_kirn},
                             {"six rows", six_rows}, {"gap in the rows", gap_in_rows}};

const std::vector<EndState>& end_states() {
  static const std::vector<EndState> states = {
      {"TB 207",
       {"Check2:on", "Check5:off", "Check6:off", "Check6:disabled",
        // site, weather, line; no date and place without Webs or Kirn
        "Text3=300", "Text27=90", "Text25=", "Text15=", "Text11=0.6", "Text1=0", "Text19=35.0",
        "Text14=900", "Check1:off", "Text36=", "Text44=", "Text45=", "Text17=50", "Text2=0.5",
        "Text31=0.5",
        // temperature given, two sub-conductors
        "Option1:on", "Text16=80", "Text18=", "Text18:disabled", "Text39=", "Text39:disabled",
        // conductor
        "Label12=264-AL1/34-ST1A", "Label13= ACSR", "Bezeichnung54=EN 50182", "Label15=2001",
        "Bezeichnung4=12", "Bezeichnung5=297.7", "Bezeichnung6=22.4",
        "Label3=Verbundleiter mit Kern aus magnetischen Material / Stahl  (Bsp. ACSR)",
        "Check7:hidden", "Text41:hidden", "Label68_7=28.264", "Label68_8=4.03", "Label10=24",
        "Label11=3.74", "Label25=2", "Label27=264.0", "Label68_0=2703.0", "Label68_1=897.00",
        "Label68_2=3.8", "Label14=7", "Label19=2.49", "Label28=7.47", "Label32= - ",
        "Label68_3=7780.0", "Label68_4=481.00", "Label68_5=1.0", "Label10:shown", "Line4_8:shown",
        // no quadratic coefficients, no core temperature without TB 601
        "Label68_6:hidden", "Label68_11:hidden", "Frame8:hidden", "Label9:hidden",
        // DC model: its row black, the AC rows grey
        "Option11:on", "Option10:off", "Bezeichnung14=0.1094", "Bezeichnung14:black",
        "Label2_10:shown", "Label46=50.0", "Label29=0.1106", "Label40=20", "Label34=0.153",
        "Label42=125", "Label35=0.00", "Label29:grey", "Label2_57:grey",
        // result page
        "Bezeichnung15=645", "Label17=80", "Bezeichnung17= note", "Text5=40", "Text6=100",
        "Text8=0.6", "Text9=1.0", "Text10=2.0", "Text12=", "Text46=", "Text47="},
       [](const model::InputData& d) {
         EXPECT_EQ(d.Bundle_count, 2);
         EXPECT_EQ(d.Mode_current_from_temperature, -1);
         EXPECT_EQ(d.Conductor_temperature, 80.0);
         // The texts as stored; their captions without the blanks behind.
         EXPECT_EQ(d.Cond_designation_2, " ACSR ");
         EXPECT_EQ(d.Cond_remark, " note ");
         EXPECT_EQ(d.Ambient_temperature_text, "35.0");
         EXPECT_EQ(d.Table_temperature_range.start, (model::TableEntry{"40", 40}));
         EXPECT_EQ(d.Table_temperature_range.step.value, 10.0);
         EXPECT_EQ(d.Table_wind_speeds[1], (model::TableEntry{"1.0", 1}));
         EXPECT_EQ(d.Layer_resistivity_beta, 0.0);  // not a TB 207 input
         EXPECT_EQ(d.Resistance_mode, 1);
         EXPECT_EQ(d.Measured_current, 9999.0);
       }},
      {"TB 601 with AC pairs",
       {"Check5:on", "Label36_1:shown", "Label9:shown", "Label16:shown", "Text25=", "Check1:on",
        "Text17=50",
        // current per sub-conductor given, the bundle total shown beside
        "Option2:on", "Text18=512", "Text18:enabled", "Text39=1024", "Text39:disabled",
        "Text16=", "Text16:disabled",
        // GMR entered, core temperature of a steel-cored conductor
        "Check7:on", "Text41=12.50", "Text41:enabled", "Frame8:shown", "Text23=0.7", "Text7=100",
        "Text40=1.5", "Label68_6=8.00", "Label68_11=0.00", "Label68_6:shown", "Label32=34.1",
        // AC model
        "Option10:on", "Option11:off", "Bezeichnung14:grey", "Label29:black", "Label47:black",
        "Label46=50.0",
        // the current table and the measured values, temperature measured
        "Text5=100", "Text6=1000", "Text46=234.6", "Text47=65.13", "Label92:hidden",
        "Text46:hidden", "Label93:shown", "Text47:shown"},
       [](const model::InputData& d) {
         EXPECT_EQ(d.Mode_temperature_from_current, -1);
         EXPECT_EQ(d.Current_is_bundle_total, 0);
         EXPECT_EQ(d.Current_per_subconductor_text, "512");
         EXPECT_EQ(d.Current_text, "512");
         EXPECT_EQ(d.Bundle_current_text, "1024");
         EXPECT_EQ(d.GMR_entered, 1);
         EXPECT_EQ(d.GMR, 12.5F);
         EXPECT_EQ(d.GMR_text, "12.50");
         EXPECT_EQ(d.Knee_point_temperature, 100.0F);
         EXPECT_EQ(d.Resistance_mode, 2);
         EXPECT_EQ(d.AC_RT_pairs[3].value, 0.1349F);
         EXPECT_EQ(d.Table_current_range.end, (model::TableEntry{"1000", 1000}));
         EXPECT_EQ(d.Table_temperature_range, model::TableRange{});
         EXPECT_EQ(d.Measured_current, static_cast<double>(234.6F));
         EXPECT_EQ(d.Ambient_temperature_flag, 1);
       }},
      {"busbar",
       {"Check6:on", "Check5:off", "Check2:off", "Check2:disabled", "Check5:disabled",
        "Text17=16.7", "Text31=0.5", "Text36=",
        // the tube's rows with their units, no stranded-conductor rows
        "Label11=10.0", "Label68_0=2700.0", "Label68_1=897.00", "Label68_2=3.8", "Label11:shown",
        "Label2_13:shown", "Label68_2:shown", "Label2_22:shown", "Label2_23:shown",
        "Label10:hidden", "Label14:hidden", "Label68_3:hidden", "Label68_7=28.60", "Label68_8=4.00",
        // no resistance model and no core temperature
        "Option11:hidden", "Option10:hidden", "Label29:hidden", "Label2_57:hidden", "Frame8:hidden",
        "Check7:hidden", "Label3=Kreisring-Stromschiene"},
       [](const model::InputData& d) {
         EXPECT_EQ(d.Method_Puffer, 1);
         EXPECT_EQ(d.Method_TB601 + d.Method_TB207 + d.Method_Webs + d.Method_Kirn, 0);
         EXPECT_EQ(d.Frequency, 16.7);
         EXPECT_EQ(d.Layer_wire_diameter, 10.0);
         EXPECT_EQ(d.Layer_heat_capacity_tc, 3.8);
       }},
      {"Webs and Kirn",
       {"Check3:on", "Check4:on", "Check5:off",
        // date and place, ground and line data
        "Text25=50.8", "Text25:enabled", "Text24=6.1", "Text26=15", "Text30=21", "Text29=6",
        "Text28=12", "Text15=05", "Text36=35", "Text36:enabled", "Text37=0.2", "Text43=1",
        "Text44=350", "Text45=12.5", "Text17=50", "Text31=",
        // bundle total given
        "Option9:on", "Text18=45.3", "Text18:disabled", "Text39=90.6", "Text39:enabled", "Text16=",
        // no wire and material rows without a CIGRE method
        "Label10:hidden", "Label68_3:hidden", "Line4_8:hidden", "Label68_7=28.264", "Option11:on",
        "Option10:disabled", "Frame8:hidden"},
       [](const model::InputData& d) {
         EXPECT_EQ(d.Calc_minute, 5);
         EXPECT_EQ(d.Calc_minute_text, "05");
         EXPECT_EQ(d.Latitude_text, "50.8");
         EXPECT_EQ(d.Span_length, 350.0);
         EXPECT_EQ(d.Height_difference_text, "12.5");
         EXPECT_EQ(d.Current_is_bundle_total, -1);
         EXPECT_EQ(d.Current_per_subconductor_text, "45.3");
         EXPECT_EQ(d.Bundle_current_text, "90.6");
         EXPECT_EQ(d.Bundle_current_input_text, "90.6");
         EXPECT_EQ(d.Absorptivity, 0.0);
         EXPECT_EQ(d.Layer_wire_count, 0);  // not read without a CIGRE method
       }},
      {"six rows",
       {"Option3_1:on",   "Text32_0=",         "Text32_0:disabled", "Text32_0:lightgrey",
        "Text32_1=80.3",  "Text32_2=13",       "Text32_3=7",        "Option4_2:on",
        "Text33_0=1025",  "Text33_1=",         "Text33_1:disabled", "Text33_2=10",
        "Text33_3=30",    "Option5_3:on",      "Text34_0=800",      "Text34_1=95.0",
        "Text34_2=",      "Text34_2:disabled", "Text34_3:disabled", "Option6_1:on",
        "Text35_1=70.0",  "Text35_2=5",        "Text35_3=0",        "Option7_2:on",
        "Text48_0=600",   "Option8_3:on",      "Text49_0=200",      "Text49_1=60.0",
        "Label1_55:shown"},
       [](const model::InputData& d) {
         const auto& r = d.State_change_table;
         EXPECT_EQ(r[0].Kind, 1);
         EXPECT_EQ(r[0].New_temperature, static_cast<double>(80.3F));
         EXPECT_EQ(r[0].Duration_minutes, 13.0);
         EXPECT_EQ(r[0].New_current_text, "");
         EXPECT_EQ(r[1].New_current, 512.5);  // 1025 A shown, over 2 sub-conductors
         EXPECT_EQ(r[1].New_temperature, 0.0);
         EXPECT_EQ(r[2].Duration_minutes, 0.0);
         EXPECT_EQ(r[2].New_temperature_text, "95.0");
         EXPECT_EQ(r[3].New_temperature, 70.0);
         EXPECT_EQ(r[5].Kind, 3);
         EXPECT_EQ(r[5].New_current, 100.0);
       }},
      {"gap in the rows",
       {"Option3_1:on", "Option4_2:on", "Option5_1:off", "Option5_2:off", "Option5_3:off",
        "Text34_0=", "Option6_3:on", "Text35_0=650", "Text35_1=85.0", "Text35_2:disabled"},
       [](const model::InputData& d) {
         EXPECT_EQ(d.State_change_table[2].Kind, 0);
         EXPECT_EQ(d.State_change_table[3].Kind, 3);
         EXPECT_EQ(d.State_change_table[3].New_current, 650.0);
       }},
  };
  return states;
}

TEST_F(CaseLoader, EachKindOfCaseEndsInItsStateAfterTheFormsOwnHandling) {
  model::settings().Mess_merker = -1;
  for (const StoredCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const cases::CaseRecord record = store(c);
    // The case on the form before has no bearing on the case after.
    enter_case("Before");
    host_->messages.clear();
    ASSERT_TRUE(cases::Take_over_case_record(record));
    // Equal settings and only fields in use: nothing to say.
    EXPECT_TRUE(host_->messages.empty()) << host_->messages.front().text;
    for (const EndState& s : end_states()) {
      if (std::string(s.case_name) != c.name) continue;
      expect(s.controls);
      s.cells(model::input());
    }
  }
}

TEST_F(CaseLoader, AnEarlierTableWithoutTheNewerFieldsIsOfferedAndLoadsWithoutQuestions) {
  // 178 fields: without the maximum temperature and the three settings,
  // two reserve fields more.
  std::vector<std::pair<std::string, std::string>> columns;
  for (const auto& c : cases::case_table_columns()) {
    if (c.first == "Seiltemperatur_max_db" || c.first == "Gravi_merker1_db" ||
        c.first == "Formel_merker1_db" || c.first == "wzsz_merker_db")
      continue;
    columns.push_back(c);
  }
  columns.emplace_back("Reserve_180_single", "FLOAT");
  columns.emplace_back("Reserve_181_single", "FLOAT");
  ASSERT_EQ(columns.size(), 178u);
  db_.create_table("older", columns);
  columns.pop_back();
  db_.create_table("oldest", columns);  // 177 fields: no case table
  EXPECT_EQ(cases::case_table_names(db_), (std::vector<std::string>{"cases", "older"}));

  // Settings that differ from those the writer would store.
  model::settings().Gravi_merker = 3;
  model::session().Gravity = 9.83;
  model::session().Formel_merker = 1;
  model::session().wzsz_merker = 1;
  const cases::CaseRecord record = store({"older", tb207}, "older");
  host_->messages.clear();
  ASSERT_TRUE(cases::Take_over_case_record(record));
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(shown("Label17"), "");
  EXPECT_EQ(model::input().Cond_max_temperature, 0.0);
  EXPECT_EQ(model::settings().Gravi_merker, 3);
  EXPECT_EQ(model::session().Formel_merker, 1);
  EXPECT_EQ(shown("Text16"), "80");  // the rest loads as ever
}

TEST_F(CaseLoader, DifferentSettingsAreAskedForAndYesStoresThem) {
  platform::ini_write(model::settings().Ini_file_path, "Tumi", "Gravi_merker", "1");
  model::settings().Gravi_merker = 2;
  model::session().Gravity = model::gravity_of(2);
  const cases::CaseRecord record = store({"TB 207", tb207});
  host_->answer(mb::kAnswerYes);
  ASSERT_TRUE(cases::Take_over_case_record(record));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("is 9.80665 m/s^2 !\n\r\n\rThe currently used setting "
                                         "\n\rfor  constant of gravity\n\ris 9.78 m/s^2 !"),
            std::string::npos);
  EXPECT_EQ(model::settings().Gravi_merker, 1);
  EXPECT_EQ(model::session().Gravity, 9.80665);
  EXPECT_EQ(platform::ini_read(model::settings().Ini_file_path, "Tumi", "Gravi_merker", "?", 10),
            "1");
}

// The settings a case brings, when the settings file cannot take them (its
// lock held by another program): one message for all of them, one wait for
// the lock, the file as it was; they hold for the case all the same.
TEST_F(CaseLoader, SettingsTheFileCannotTakeGiveOneMessageAndOneWait) {
  const std::string ini = model::settings().Ini_file_path;
  model::settings().Gravi_merker = 1;
  model::session().Gravity = model::gravity_of(1);
  model::session().Formel_merker = 2;
  model::session().wzsz_merker = 2;
  const cases::CaseRecord record = store({"TB 207", tb207});
  model::settings().Gravi_merker = 2;
  model::session().Gravity = model::gravity_of(2);
  model::session().Formel_merker = 1;
  model::session().wzsz_merker = 1;
  ASSERT_TRUE(platform::ini_write(ini, "Tumi", "Gravi_merker", "2"));
  const std::string before = test::read_bytes(ini);
  host_->messages.clear();
  host_->answer_unscripted_questions_with(mb::kAnswerYes);
  const test::FailingSettings failing(ini, test::SettingsFault::kLockHeld);
  ASSERT_TRUE(failing.in_place());
  const std::size_t waits = platform::FileLock::waits_run_out();
  ASSERT_TRUE(cases::Take_over_case_record(record));

  std::size_t questions = 0;
  std::vector<std::string> failures;
  for (const test::MessageCall& m : host_->messages) {
    if (m.style == mb::kYesNo + mb::kExclamation)
      ++questions;
    else
      failures.push_back(m.text);
  }
  EXPECT_GE(questions, 2u);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find(ini), std::string::npos) << failures[0];
  EXPECT_NE(failures[0].find("Another program is writing the settings"), std::string::npos)
      << failures[0];
  EXPECT_EQ(platform::FileLock::waits_run_out() - waits, 1U) << "each setting waited for the lock";
  EXPECT_EQ(test::read_bytes(ini), before);
  EXPECT_EQ(model::settings().Gravi_merker, 1);
  EXPECT_EQ(model::session().Formel_merker, 2);
}

TEST_F(CaseLoader, ARecordThatCannotLoadWholeIsRefusedAndTheFormStaysAsItWas) {
  store({"TB 207", tb207});
  // A text where the load converts a number: possible in a file from elsewhere.
  db_.execute(
      "UPDATE \"cases\" SET \"Emissionsverhaeltnis_db\" = 'half', "
      "\"Anzahl_Teilleiter_db\" = NULL");
  const auto ids = db_.row_ids("cases");
  const cases::CaseRecord bad =
      *cases::read_case_record(db_, "cases", db_.columns("cases"), ids.back());

  enter_case("Kept");
  f->Text2->setText(QStringLiteral("0.9"));
  const model::InputData data_before = model::input();
  const auto form_before = form_state();
  host_->messages.clear();
  EXPECT_FALSE(cases::Take_over_case_record(bad));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "This case cannot be taken over: these fields hold no usable number:\r\n"
            "    Emissionsverhaeltnis_db  \"half\"\r\n"
            "    Anzahl_Teilleiter_db  (empty)\r\n"
            "\r\nThe inputs on the form are unchanged. Choose another case, or correct these "
            "fields in the database.");
  EXPECT_EQ(host_->messages[0].style, mb::kExclamation);
  EXPECT_EQ(differing_members(model::input(), data_before), std::vector<std::string>{});
  EXPECT_EQ(changes(form_before, form_state()), std::vector<std::string>{});

  // In the browser the refused record keeps the dialog open for another choice.
  db_.close();
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  d.open();
  d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("cases")));
  d.Command1->click();
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.Db_open());
  EXPECT_EQ(model::input().Project_text, "Kept");
}

TEST_F(CaseLoader, TheResetBeforeATakeOverRunsWhateverTheSwitchesSay) {
  const cases::CaseRecord record = store({"TB 207", tb207});
  // A batch that ended early once left the switches off; or one that was
  // cancelled at the workbook choice.
  const std::function<void()> before[] = {
      [] {
        model::input_switches().Reset_inputs_enabled = 0;
        model::input_switches().Form1_init_enabled = 0;
      },
      [] {
        shell::set_file_chooser([](const shell::FileChoice&) { return std::nullopt; });
        model::excel().Excel_calc_mode = 2;
        excel::S_100_io_excel_gesamt_rahmen_transient();
        excel::unload_frm_excel_io();
        shell::set_file_chooser(nullptr);
      }};
  for (const auto& make_state : before) {
    enter_case("Old case");
    // A change of state the stored case does not have: only the reset clears it.
    model::input().State_change_table[2] = row(1, 0, 77, 1, 0);
    f->Text34[1]->setText(QStringLiteral("77.0"));
    make_state();
    ASSERT_TRUE(cases::Take_over_case_record(record));
    EXPECT_EQ(model::input().Project_text, "Stored");
    EXPECT_EQ(model::input().State_change_table[2], model::StateChangeRow{});
    EXPECT_EQ(f->Text34[1]->text().toStdString(), "");
    EXPECT_EQ(model::input_switches().Reset_inputs_enabled, -1);
    EXPECT_EQ(model::input_switches().Form1_init_enabled, -1);
  }
}

// Fills the form as a user does, the rows included, and visits the result
// page: the typed texts are those the load shows, so that nothing is
// rewritten.
class RoundTrip : public CaseLoader {
 protected:
  void enter_full_case() {
    f->Check5->setChecked(true);
    // The conductor comes from the conductor database's transfer file.
    model::settings().Transfer_file_path = path("Einseil1.dat");
    ASSERT_TRUE(platform::ensure_sample_transfer_file(model::settings().Transfer_file_path,
                                                      platform::sample_conductor_folder()));
    f->Command4->click();
    f->Option11->setChecked(true);
    const std::pair<QLineEdit*, const char*> boxes[] = {
        {f->Text4, "Line 4711"}, {f->Text21, "1.2.2024"}, {f->Text20, "Ann"}, {f->Text22, "Grid"},
        {f->Text3, "300"},       {f->Text27, "90"},       {f->Text11, "0.6"}, {f->Text1, "0"},
        {f->Text19, "35.0"},     {f->Text14, "900"},      {f->Text17, "50"},  {f->Text2, "0.5"},
        {f->Text31, "0.5"},      {f->Text23, "0.7"},      {f->Text7, "100"},  {f->Text40, "1.5"}};
    for (const auto& [box, text] : boxes) box->setText(QString::fromUtf8(text));
    f->Combo3->setCurrentIndex(1);
    f->Option1->setChecked(true);
    f->Text16->setText(QStringLiteral("80"));
    f->SSTab1->setCurrentIndex(2);
    f->Text5->setText(QStringLiteral("40"));
    f->Text6->setText(QStringLiteral("100"));
    f->Combo1->setCurrentIndex(1);
    f->Text8->setText(QStringLiteral("0.6"));
    f->Text9->setText(QStringLiteral("1.5"));
    f->SSTab1->setCurrentIndex(3);
    f->Option3[1]->setChecked(true);
    f->Text32[1]->setText(QStringLiteral("95.0"));
    f->Text32[2]->setText(QStringLiteral("10"));
    f->Text32[3]->setText(QStringLiteral("0"));
    f->Option4[2]->setChecked(true);
    f->Text33[0]->setText(QStringLiteral("1400"));
    f->Text33[2]->setText(QStringLiteral("5"));
    f->Text33[3]->setText(QStringLiteral("30"));
    f->SSTab1->setCurrentIndex(0);
  }

  // The user looks at the results and the changes of state.
  void visit_result_pages() {
    for (int page : {2, 3, 2}) f->SSTab1->setCurrentIndex(page);
  }
};

TEST_F(RoundTrip, ACaseSavedAndTakenOverAgainIsTheCaseThatWasSaved) {
  ASSERT_TRUE(cases::ensure_quick_access_database(quick_path()));
  enter_full_case();
  // Back from any other window the form shows its captions in the interface
  // language, as after the take-over.
  f->Form_Activate();
  visit_result_pages();
  ASSERT_TRUE(f->transient_tab_enabled());
  const model::InputData saved = model::input();
  const auto form_saved = form_state();
  host_->messages.clear();
  f->Command2[0]->click();
  ASSERT_EQ(host_->messages.size(), 1u);  // the confirmation

  // Another case on the form, then the quick-access table and its take-over.
  enter_case("Something else");
  shell::set_modal_runner([](QDialog& d) {
    if (auto* open = qobject_cast<cases::FrmDbOpen*>(&d)) open->Command1->click();
    return d.result();
  });
  f->Befehl5->click();
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
  visit_result_pages();

  model::InputData loaded = model::input();
  // The case table holds the conductor's numbers at single precision and
  // gives them back as their shortest text: equal as the table keeps them.
  for (double model::InputData::*m :
       {&model::InputData::Cond_cross_section, &model::InputData::Conductor_diameter,
        &model::InputData::DC_resistance_20C, &model::InputData::Layer_heat_capacity_tc,
        &model::InputData::Layer_dc_resistivity_20C, &model::InputData::Core_dc_resistivity_20C}) {
    EXPECT_EQ(static_cast<float>(loaded.*m), static_cast<float>(saved.*m));
    loaded.*m = saved.*m;
  }
  // Text twins that only the load and the batch fill, and nothing reads.
  loaded.DC_resistance_20C_text = saved.DC_resistance_20C_text;
  loaded.Layer_resistivity_alpha_text = saved.Layer_resistivity_alpha_text;
  EXPECT_EQ(differing_members(loaded, saved), std::vector<std::string>{});

  std::vector<std::string> changed = changes(form_saved, form_state());
  // The conductor take-over writes a core value of 0 as "-", the load the number.
  std::erase(changed, "Label68_11: '-' | '0.00'");
  EXPECT_EQ(changed, std::vector<std::string>{});
}

}  // namespace
}  // namespace kelo::test
