#include "ampacity_form/core/input_boxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::form {
namespace {

using model::InputData;

// Value cells read and preset independently of the code under test.
struct Cell {
  std::function<double(const InputData&)> get;
  std::function<void(InputData&, double)> set;
  std::string InputData::*text;
};

template <typename T>
Cell cell(T InputData::*value, std::string InputData::*text) {
  return {[value](const InputData& d) { return static_cast<double>(d.*value); },
          [value](InputData& d, double v) { d.*value = static_cast<T>(v); }, text};
}

const std::map<std::string, Cell>& cells() {
  static const std::map<std::string, Cell> m{
      {"Text3", cell(&InputData::Altitude, &InputData::Altitude_text)},
      {"Text27", cell(&InputData::Conductor_azimuth, &InputData::Conductor_azimuth_text)},
      {"Text25", cell(&InputData::Latitude, &InputData::Latitude_text)},
      {"Text24", cell(&InputData::Longitude, &InputData::Longitude_text)},
      {"Text26", cell(&InputData::Time_zone_longitude, &InputData::Time_zone_longitude_text)},
      {"Text30", cell(&InputData::Calc_day, &InputData::Calc_day_text)},
      {"Text29", cell(&InputData::Calc_month, &InputData::Calc_month_text)},
      {"Text28", cell(&InputData::Calc_hour, &InputData::Calc_hour_text)},
      {"Text15", cell(&InputData::Calc_minute, &InputData::Calc_minute_text)},
      {"Text11", cell(&InputData::Wind_speed, &InputData::Wind_speed_text)},
      {"Text1", cell(&InputData::Wind_azimuth, &InputData::Wind_azimuth_text)},
      {"Text19", cell(&InputData::Ambient_temperature, &InputData::Ambient_temperature_text)},
      {"Text36", cell(&InputData::Ground_temperature, &InputData::Ground_temperature_text)},
      {"Text37", cell(&InputData::Albedo, &InputData::Albedo_text)},
      {"Text14", cell(&InputData::Global_radiation, &InputData::Global_radiation_text)},
      {"Text43", cell(&InputData::Clearness_ratio, &InputData::Clearness_ratio_text)},
      {"Text44", cell(&InputData::Span_length, &InputData::Span_length_text)},
      {"Text45", cell(&InputData::Height_difference, &InputData::Height_difference_text)},
      {"Text17", cell(&InputData::Frequency, &InputData::Frequency_text)},
      {"Text2", cell(&InputData::Emissivity, &InputData::Emissivity_text)},
      {"Text31", cell(&InputData::Absorptivity, &InputData::Absorptivity_text)},
      {"Text16", cell(&InputData::Conductor_temperature, &InputData::Conductor_temperature_text)},
      {"Text41", cell(&InputData::GMR, &InputData::GMR_text)},
      {"Text23",
       cell(&InputData::Radial_conductivity_low, &InputData::Radial_conductivity_low_text)},
      {"Text7", cell(&InputData::Knee_point_temperature, &InputData::Knee_point_temperature_text)},
      {"Text40",
       cell(&InputData::Radial_conductivity_high, &InputData::Radial_conductivity_high_text)},
  };
  return m;
}

constexpr double kKept = 77.0;  // preset value: expected when the value is not touched
constexpr char kNoMessage[] = "";
constexpr char kNaN[] = "Incorrect input data";               // title of the "not a number" message
const std::string kHuge = "1" + std::string(40, '0');         // beyond single precision
const std::string kHugeDouble = "1" + std::string(400, '0');  // beyond double precision

struct Case {
  const char* box;
  std::string text;  // written with a point; the comma run swaps it
  const char* text_cell;
  double value;
  std::string title;  // English title of the message shown, "" for none
  bool empty_box;
  bool focus;
};

// Every numeric box with a valid, empty, lone-minus and non-numeric text, the
// range boxes below and above their range, and the single-precision and
// whole-number boxes with a number that does not fit them (refused like a text
// that is no number: the box is emptied only where that rule empties it).
const std::vector<Case>& cases() {
  static const std::vector<Case> c{
      {"Text3", "12.5", "12.5", 12.5, kNoMessage, false, false},
      {"Text3", "-200", "-200", -200, kNoMessage, false, false},  // no lower bound
      {"Text3", "4500", "4500", 4500, kNoMessage, false, false},
      {"Text3", "", "", 0, kNoMessage, false, false},
      {"Text3", "-", "", 0, kNaN, false, true},
      {"Text3", "abc", "", 0, kNaN, false, true},
      {"Text3", "4500.5", "", 0, "Incorrect input", false, true},
      {"Text3", kHuge, "", 0, kNaN, false, true},  // refused like "abc"

      {"Text27", "12.5", "12.5", 12.5, kNoMessage, false, false},
      {"Text27", "360", "360", 360, kNoMessage, false, false},
      {"Text27", "", "", 0, kNoMessage, false, false},
      {"Text27", "-", "", 0, kNaN, true, true},
      {"Text27", "abc", "", 0, kNaN, true, true},
      {"Text27", "-0.5", "", 0, "Incorrect input", true, true},
      {"Text27", "360.5", "", 0, "Incorrect input", true, true},
      {"Text27", kHuge, "", 0, kNaN, true, true},

      {"Text25", "12.5", "12.5", 12.5, kNoMessage, false, false},
      {"Text25", "", "", 0, kNoMessage, false, false},
      {"Text25", "-", "-", 0, kNoMessage, false, true},
      {"Text25", "abc", "", 0, kNaN, false, true},
      {"Text25", kHuge, "", 0, kNaN, false, true},

      {"Text24", "12.5", "12.5", 12.5, kNoMessage, false, false},
      {"Text24", "", "", 0, kNoMessage, false, false},
      {"Text24", "-", "-", kKept, kNoMessage, false, true},
      {"Text24", "abc", "", kKept, kNaN, false, true},

      {"Text26", "-7.5", "-7.5", -7.5, kNoMessage, false, false},
      {"Text26", "", "", 0, kNoMessage, false, false},
      {"Text26", "-", "-", kKept, kNoMessage, false, true},
      {"Text26", "abc", "", kKept, kNaN, false, true},

      {"Text30", "15", "15", 15, kNoMessage, false, false},
      {"Text30", "2.5", "2.5", 2, kNoMessage, false, false},  // halves to even
      {"Text30", "", "", 0, kNoMessage, false, false},
      {"Text30", "-", "", kKept, kNaN, false, true},
      {"Text30", "ab", "", kKept, kNaN, false, true},
      {"Text30", "40000", "", kKept, kNaN, false, true},  // beyond 16 bits, set by code
      {"Text29", "12", "12", 12, kNoMessage, false, false},
      {"Text29", "", "", 0, kNoMessage, false, false},
      {"Text29", "-", "", kKept, kNaN, false, true},
      {"Text29", "ab", "", kKept, kNaN, false, true},
      {"Text29", "40000", "", kKept, kNaN, false, true},
      {"Text28", "23", "23", 23, kNoMessage, false, false},
      {"Text28", "", "", 0, kNoMessage, false, false},
      {"Text28", "-", "", kKept, kNaN, false, true},
      {"Text28", "ab", "", kKept, kNaN, false, true},
      {"Text28", kHuge, "", kKept, kNaN, false, true},
      {"Text15", "59", "59", 59, kNoMessage, false, false},
      {"Text15", "", "", 0, kNoMessage, false, false},
      {"Text15", "-", "", kKept, kNaN, false, true},
      {"Text15", "ab", "", kKept, kNaN, false, true},

      {"Text11", "12.5", "12.5", 12.5, kNoMessage, false, false},
      {"Text11", "80", "80", 80, kNoMessage, false, false},
      {"Text11", "", "", kKept, kNoMessage, false, false},
      {"Text11", "-", "", 0, kNaN, true, true},
      {"Text11", "abc", "", 0, kNaN, true, true},
      {"Text11", "-0.5", "", 0, "Input incorrect !", true, true},
      {"Text11", "81", "", 0, "Input incorrect !", true, true},
      {"Text11", kHuge, "", 0, kNaN, true, true},

      {"Text1", "359.9", "359.9", 359.9, kNoMessage, false, false},
      {"Text1", "", "", kKept, kNoMessage, false, false},
      {"Text1", "-", "", 0, kNaN, false, true},
      {"Text1", "abc", "", 0, kNaN, false, true},
      {"Text1", "-0.5", "", 0, "Incorrect input", true, true},
      {"Text1", "359.95", "", 0, "Incorrect input", true, true},

      {"Text19", "-12.5", "-12.5", -12.5, kNoMessage, false, false},
      {"Text19", "", "", kKept, kNoMessage, false, false},
      {"Text19", "-", "-", 0, kNoMessage, false, true},
      {"Text19", "abc", "", 0, kNaN, false, true},

      {"Text36", "-12.5", "-12.5", -12.5, kNoMessage, false, false},
      {"Text36", "", "", 0, kNoMessage, false, false},
      {"Text36", "-", "-", kKept, kNoMessage, false, false},
      {"Text36", "abc", "", kKept, kNaN, false, true},

      {"Text37", "0.2", "0.2", 0.2, kNoMessage, false, false},
      {"Text37", "", "", 0, kNoMessage, false, false},
      {"Text37", "-", "", kKept, kNaN, false, true},
      {"Text37", "abc", "", kKept, kNaN, false, true},

      {"Text14", "1370", "1370", 1370, kNoMessage, false, false},
      {"Text14", "0", "0", 0, kNoMessage, false, false},
      {"Text14", "", "", 0, kNoMessage, false, false},
      {"Text14", "-", "", 0, kNaN, false, true},
      {"Text14", "abc", "", 0, kNaN, false, true},
      {"Text14", "-10", "", 0, "Incorrect input", true, true},  // no radiation below 0
      {"Text14", "1370.5", "", 0, "Incorrect input", true, true},
      {"Text14", kHugeDouble, "", 0, kNaN, false, true},

      {"Text43", "0.5", "0.5", 0.5, kNoMessage, false, false},
      {"Text43", "", "", 0, kNoMessage, false, false},
      {"Text43", "-", "", kKept, kNaN, false, true},
      {"Text43", "abc", "", kKept, kNaN, false, true},
      {"Text44", "350", "350", 350, kNoMessage, false, false},
      {"Text44", "", "", 0, kNoMessage, false, false},
      {"Text44", "-", "", kKept, kNaN, false, true},
      {"Text44", "abc", "", kKept, kNaN, false, true},
      {"Text45", "-3.5", "-3.5", -3.5, kNoMessage, false, false},
      {"Text45", "", "", 0, kNoMessage, false, false},
      {"Text45", "-", "-", kKept, kNoMessage, false, true},
      {"Text45", "abc", "", kKept, kNaN, false, true},
      {"Text17", "50", "50", 50, kNoMessage, false, false},
      {"Text17", "", "", 0, kNoMessage, false, false},
      {"Text17", "-", "", 0, kNaN, false, true},
      {"Text17", "abc", "", 0, kNaN, false, true},

      {"Text2", "0.84", "0.84", static_cast<double>(0.84F), kNoMessage, false, false},
      {"Text2", "", "", 0, kNoMessage, false, false},
      {"Text2", "-", "", kKept, kNaN, false, true},
      {"Text2", "abc", "", kKept, kNaN, false, true},
      {"Text2", kHuge, "", kKept, kNaN, false, true},
      {"Text31", "0.9", "0.9", static_cast<double>(0.9F), kNoMessage, false, false},
      {"Text31", "", "", 0, kNoMessage, false, false},
      {"Text31", "-", "", kKept, kNaN, false, true},
      {"Text31", "abc", "", kKept, kNaN, false, true},
      {"Text31", "-0.2", "", 0, "Input incorrect !", true, true},  // no absorptivity below 0
      {"Text31", kHuge, "", kKept, kNaN, false, true},

      {"Text16", "-50", "-50", -50, kNoMessage, false, false},
      {"Text16", "500", "500", 500, kNoMessage, false, false},
      {"Text16", "", "", 0, kNoMessage, false, false},  // no stale temperature
      {"Text16", "-", "-", kKept, kNoMessage, false, true},
      {"Text16", "abc", "", 0, kNaN, false, true},
      {"Text16", "-50.1", "", 0, "Incorrect Input", true, true},
      {"Text16", "500.1", "", 0, "Incorrect Input", true, true},
      {"Text16", kHugeDouble, "", 0, kNaN, false, true},

      {"Text41", "12.5", "12.5", 12.5, kNoMessage, false, false},
      {"Text41", "", "", 0, kNoMessage, false, false},
      {"Text41", "-", "", 0, kNaN, false, true},
      {"Text41", "abc", "", 0, kNaN, false, true},
      {"Text41", kHuge, "", 0, kNaN, false, true},
      {"Text23", "0.7", "0.7", static_cast<double>(0.7F), kNoMessage, false, false},
      {"Text23", "", "", 0, kNoMessage, false, false},
      {"Text23", "-", "", 0, kNaN, false, true},
      {"Text23", "abc", "", 0, kNaN, false, true},
      {"Text23", kHuge, "", 0, kNaN, false, true},
      {"Text7", "120", "120", 120, kNoMessage, false, false},
      {"Text7", "", "", 0, kNoMessage, false, false},
      {"Text7", "-", "", 0, kNaN, false, true},
      {"Text7", "abc", "", 0, kNaN, false, true},
      {"Text7", kHuge, "", 0, kNaN, false, true},
      {"Text40", "1.5", "1.5", 1.5, kNoMessage, false, false},
      {"Text40", "", "", 0, kNoMessage, false, false},
      {"Text40", "-", "", 0, kNaN, false, true},
      {"Text40", "abc", "", 0, kNaN, false, true},
      {"Text40", kHuge, "", 0, kNaN, false, true},
  };
  return c;
}

std::string with_separator(std::string s, int mode) {
  if (mode == test::kComma) {
    for (char& ch : s) {
      if (ch == '.') ch = ',';
    }
  }
  return s;
}

class InputBoxCases : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    model::input() = InputData{};
    model::language().UI_language = 2;
  }
  test::ScopedRecordingHost host_;
};

TEST_P(InputBoxCases, WritesCellsAndReportsAsTheBoxRequires) {
  const int mode = GetParam();
  test::ScopedSeparator sep(mode);
  for (const Case& c : cases()) {
    const std::string text = with_separator(c.text, mode);
    SCOPED_TRACE(std::string(c.box) + " <" + text + ">");
    const Cell& k = cells().at(c.box);
    InputData& d = model::input();
    d = InputData{};
    k.set(d, kKept);
    d.*k.text = "old";
    host_->messages.clear();

    const BoxChange r = on_input_box_changed(c.box, text);

    EXPECT_EQ(d.*k.text, with_separator(c.text_cell, mode));
    EXPECT_DOUBLE_EQ(k.get(d), c.value);
    if (c.title.empty()) {
      EXPECT_TRUE(host_->messages.empty());
    } else {
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_EQ(host_->messages[0].title, c.title);
      EXPECT_EQ(host_->messages[0].style, mb::kCritical);
    }
    EXPECT_EQ(r.empty_box, c.empty_box);
    EXPECT_EQ(r.focus_box, c.focus);
    EXPECT_TRUE(r.show_notice);  // on every path, also for an empty text
  }
}

TEST_P(InputBoxCases, CurrentBoxesKeepTheirValueAsNumberText) {
  const int mode = GetParam();
  test::ScopedSeparator sep(mode);
  struct Row {
    const char* box;
    std::string InputData::*typed;
    std::string InputData::*number;
  };
  for (const Row& row :
       {Row{"Text18", &InputData::Current_text, &InputData::Current_per_subconductor_text},
        Row{"Text39", &InputData::Bundle_current_input_text, &InputData::Bundle_current_text}}) {
    SCOPED_TRACE(row.box);
    InputData& d = model::input();
    d = InputData{};
    d.*row.number = "old";

    on_input_box_changed(row.box, with_separator("0012.50", mode));
    EXPECT_EQ(d.*row.typed, with_separator("0012.50", mode));
    EXPECT_EQ(d.*row.number, with_separator("12.5", mode));

    on_input_box_changed(row.box, "");  // no stale current behind an empty box
    EXPECT_EQ(d.*row.typed, "");
    EXPECT_EQ(d.*row.number, "0");

    for (const char* bad : {"-", "1x"}) {
      host_->messages.clear();
      d.*row.number = "old";
      const BoxChange r = on_input_box_changed(row.box, bad);
      EXPECT_EQ(d.*row.typed, "");
      EXPECT_EQ(d.*row.number, "0");
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_EQ(host_->messages[0].title, kNaN);
      EXPECT_FALSE(r.empty_box);
      EXPECT_TRUE(r.focus_box);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, InputBoxCases,
                         ::testing::Values(test::kComma, test::kPoint), [](const auto& info) {
                           return info.param == test::kComma ? std::string("Comma")
                                                             : std::string("Point");
                         });

class InputBoxes : public ::testing::Test {
 protected:
  void SetUp() override {
    model::input() = InputData{};
    model::language().UI_language = 1;
  }
  test::ScopedRecordingHost host_;
  test::ScopedSeparator sep_{test::kComma};
};

TEST_F(InputBoxes, AnglesDeriveTheirSouthAngleAndLoseItOnFailure) {
  InputData& d = model::input();
  on_input_box_changed("Text27", "200,5");
  EXPECT_DOUBLE_EQ(d.Conductor_angle_south, 20.5);
  EXPECT_EQ(d.Conductor_angle_south_text, "20,5");
  on_input_box_changed("Text1", "90");
  EXPECT_DOUBLE_EQ(d.Wind_angle_south, -90.0);
  EXPECT_EQ(d.Wind_angle_south_text, "-90");

  // Emptying the conductor angle leaves its south angle alone.
  on_input_box_changed("Text27", "");
  EXPECT_DOUBLE_EQ(d.Conductor_azimuth, 0.0);
  EXPECT_EQ(d.Conductor_angle_south_text, "20,5");

  on_input_box_changed("Text27", "361");
  EXPECT_DOUBLE_EQ(d.Conductor_angle_south, 0.0);
  EXPECT_EQ(d.Conductor_angle_south_text, "");
  on_input_box_changed("Text1", "x");
  EXPECT_DOUBLE_EQ(d.Wind_angle_south, 0.0);
  EXPECT_EQ(d.Wind_angle_south_text, "");
}

TEST_F(InputBoxes, GermanMessagesKeepTheirLinesAndTitles) {
  struct Row {
    const char* box;
    const char* text;
    const char* message;
    const char* title;
  };
  const Row rows[] = {
      {"Text3", "5000",
       "Maximalwert für die Höhe beträgt 4500 m über N.N. !\r\n"
       "Geben Sie bitte einen geringeren Wert ein\r\n",
       " Fehlerhafte Eingabe"},
      {"Text14", "1371",
       "Maximalwert für die Globalstrahlung beträgt 1370 W /qm !\r\n"
       "=Solarkonstante bei senkrechtem Strahleneinfall\r\n"
       "ohne Schwächung durch Erdatmosphäre!\r\nGeben Sie bitte einen geringeren Wert ein",
       " Fehlerhafte Eingabe"},
      {"Text16", "500,1", "Eingegebener Wert > 500 °C. Korrigieren Sie bitte die Eingabe !",
       "Fehlerhafte Eingabe"},
      {"Text16", "-50,1", "Eingegebener Wert < -50 °C. Korrigieren Sie bitte die Eingabe !",
       " Fehlerhafte Eingabe"},
      {"Text1", "360",
       "Maximalwert für Winkel beträgt 359.9° !\r\nMinimalwert für Winkel beträgt 0° !\r\n"
       "Geben Sie bitte einen geeigneten Wert ein\r\n",
       "Fehlerhafte Eingabe"},
      {"Text17", "5.0",  // the point is not the separator in comma mode
       "Eingegebener Wert kann nicht als Zahl interpretiert werden. Korrigieren Sie bitte die "
       "Eingabe !",
       "Fehlerhafte Eingabe"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.box);
    host_->messages.clear();
    on_input_box_changed(row.box, row.text);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, row.message);
    EXPECT_EQ(host_->messages[0].title, row.title);
  }
}

TEST_F(InputBoxes, OtherLanguagesShowNoMessageButStillRefuse) {
  model::language().UI_language = 3;
  InputData& d = model::input();
  d.Wind_speed = 5.0;
  const BoxChange r = on_input_box_changed("Text11", "81");
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_DOUBLE_EQ(d.Wind_speed, 0.0);
  EXPECT_EQ(d.Wind_speed_text, "");
  EXPECT_TRUE(r.empty_box);
  EXPECT_TRUE(r.focus_box);
}

TEST_F(InputBoxes, ProjectBoxesOnlyCopyAndMarkTheCaseChanged) {
  struct Row {
    const char* box;
    std::string InputData::*cell;
  };
  for (const Row& row :
       {Row{"Text4", &InputData::Project_text}, Row{"Text20", &InputData::Editor_text},
        Row{"Text21", &InputData::Date_text}, Row{"Text22", &InputData::Department_text}}) {
    SCOPED_TRACE(row.box);
    model::input_switches().Input_changed = 0;
    const BoxChange r = on_input_box_changed(row.box, "x - 1,5 abc");
    EXPECT_EQ(model::input().*row.cell, "x - 1,5 abc");
    EXPECT_EQ(model::input_switches().Input_changed, -1);
    EXPECT_FALSE(r.show_notice);
    EXPECT_FALSE(r.empty_box);
    EXPECT_FALSE(r.focus_box);
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(InputBoxes, NumericBoxesLeaveTheChangedMarkAlone) {
  model::input_switches().Input_changed = 0;
  on_input_box_changed("Text3", "12");
  EXPECT_EQ(model::input_switches().Input_changed, 0);
}

TEST_F(InputBoxes, UnknownBoxChangesNothing) {
  const BoxChange r = on_input_box_changed("Text99", "abc");
  EXPECT_FALSE(r.show_notice);
  EXPECT_TRUE(host_->messages.empty());
}

TEST(InputBoxChain, EnterWalksPageZeroAsOneClosedLoop) {
  const std::vector<std::string> expected{
      "Text4",  "Text20", "Text21", "Text22", "Text3",  "Text27",  "Text25",
      "Text24", "Text26", "Text30", "Text29", "Text28", "Text15",  "Text11",
      "Text1",  "Text19", "Text36", "Text37", "Text14", "Text43",  "Text44",
      "Text45", "Text17", "Text2",  "Text31", "Combo3", "Option1", "Text16"};
  std::vector<std::string> walked{"Text4"};
  for (std::string_view at = enter_target("Text4"); at != "Text4"; at = enter_target(at)) {
    ASSERT_FALSE(at.empty());
    ASSERT_LT(walked.size(), 40u);
    walked.emplace_back(at);
  }
  EXPECT_EQ(walked, expected);
}

TEST(InputBoxChain, PageOneLoopMovesOnlyToEnabledBoxes) {
  const char* loop[] = {"Text41", "Text23", "Text7", "Text40"};
  for (int i = 0; i < 4; ++i) {
    const InputBox* b = find_input_box(loop[i]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->page, 1);
    EXPECT_EQ(b->next, loop[(i + 1) % 4]);
    EXPECT_TRUE(b->next_only_when_enabled);
  }
  EXPECT_EQ(enter_target("Text18"), "");
  EXPECT_EQ(enter_target("Text39"), "");
}

TEST(InputBoxChain, FiltersAndLengthsFollowTheBoxKind) {
  struct Row {
    const char* box;
    KeyFilter filter;
    int max_length;
  };
  const Row rows[] = {{"Text4", KeyFilter::kNone, 40},    {"Text20", KeyFilter::kNone, 30},
                      {"Text21", KeyFilter::kDate, 12},   {"Text22", KeyFilter::kNone, 30},
                      {"Text30", KeyFilter::kDigits, 2},  {"Text15", KeyFilter::kDigits, 2},
                      {"Text17", KeyFilter::kDecimal, 5}, {"Text2", KeyFilter::kDecimal, 5},
                      {"Text31", KeyFilter::kDecimal, 5}, {"Text3", KeyFilter::kDecimal, 0},
                      {"Text18", KeyFilter::kDecimal, 0}};
  for (const Row& row : rows) {
    const InputBox* b = find_input_box(row.box);
    ASSERT_NE(b, nullptr) << row.box;
    EXPECT_EQ(b->filter, row.filter) << row.box;
    EXPECT_EQ(b->max_length, row.max_length) << row.box;
  }
  EXPECT_EQ(input_boxes().size(), 32u);
}

}  // namespace
}  // namespace kelo::form
