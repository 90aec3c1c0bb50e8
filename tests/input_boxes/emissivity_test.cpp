#include "ampacity_form/core/emissivity.h"

#include <gtest/gtest.h>

#include <string>

#include "ampacity_form/core/input_boxes.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::form {
namespace {

class Emissivity : public ::testing::Test {
 protected:
  void SetUp() override {
    emissivity_cells() = EmissivityCells{};
    model::input() = model::InputData{};
    model::language().UI_language = 2;
  }
  test::ScopedRecordingHost host_;
};

TEST_F(Emissivity, WorkedAgesGiveTheTabulatedEstimates) {
  struct Row {
    const char* age;
    const char* shown;
  };
  // 0.3 + 0.6 a / (1 + a): a = 10 gives 0.3 + 6/11 = 0.845454..., a = 20 gives
  // 0.3 + 12/21 = 0.871428...
  const Row rows[] = {{"0", "0.3"},  {"0.5", "0.5"}, {"1", "0.6"},      {"2", "0.7"},
                      {"3", "0.75"}, {"5", "0.8"},   {"10", "0.84545"}, {"20", "0.87143"}};
  for (int mode : {test::kPoint, test::kComma}) {
    test::ScopedSeparator sep(mode);
    for (const Row& row : rows) {
      std::string age = row.age, shown = row.shown;
      if (mode == test::kComma) {
        for (std::string* s : {&age, &shown}) {
          for (char& ch : *s) ch = ch == '.' ? ',' : ch;
        }
      }
      SCOPED_TRACE(age);
      EXPECT_FALSE(on_conductor_age_changed(age));
      const AgeEstimate e = compute_emissivity_from_age();
      EXPECT_FALSE(e.refused);
      EXPECT_FALSE(e.write_zero);
      EXPECT_EQ(e.result_text, shown);
    }
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Emissivity, EmptyAgeComputesWithZeroAndWritesIt) {
  on_conductor_age_changed("7");
  on_conductor_age_changed("");
  const AgeEstimate e = compute_emissivity_from_age();
  EXPECT_TRUE(e.write_zero);
  EXPECT_EQ(e.result_text, "0.3");
  EXPECT_EQ(emissivity_cells().Conductor_age_text, "0");
  EXPECT_DOUBLE_EQ(emissivity_cells().Conductor_age, 0.0);
}

TEST_F(Emissivity, RefusesTextsThatAreNoNumberAndNegativeAges) {
  test::ScopedSeparator sep(test::kComma);
  on_conductor_age_changed("4");
  for (const char* bad : {"-", ",", "1.5", "-1", "-0,5"}) {
    SCOPED_TRACE(bad);
    host_->messages.clear();
    EXPECT_TRUE(on_conductor_age_changed(bad));
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].title, "Incorrect input data");
    EXPECT_EQ(host_->messages[0].style, mb::kCritical);
    EXPECT_EQ(emissivity_cells().Conductor_age_text, "");
    EXPECT_DOUBLE_EQ(emissivity_cells().Conductor_age, 4.0);  // the last good age stays
  }
  EXPECT_EQ(host_->messages[0].text,
            "The conductor age can not be negative. Please correct your input data !");

  // A refused age computes as an empty box does: with 0, never dividing by zero.
  const AgeEstimate e = compute_emissivity_from_age();
  EXPECT_TRUE(e.write_zero);
  EXPECT_EQ(e.result_text, "0,3");
}

TEST_F(Emissivity, GermanRefusalUsesTheDialogsTitle) {
  model::language().UI_language = 1;
  on_conductor_age_changed("x");
  on_conductor_age_changed("-1");
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[0].text,
            "Eingegebener Wert kann nicht als Zahl interpretiert werden. Korrigieren Sie bitte "
            "die Eingabe !");
  EXPECT_EQ(host_->messages[1].title, "Fehlerhafte Eingabe");
}

TEST_F(Emissivity, TakeOverGoesThroughTheEmissivityBox) {
  test::ScopedSeparator sep(test::kPoint);
  on_conductor_age_changed("10");
  compute_emissivity_from_age();
  const std::string text = take_over_emissivity();
  EXPECT_EQ(text, "0.84545");
  EXPECT_NEAR(model::input().Emissivity, 0.845454545, 1e-9);

  // The box takes five characters; its change handling stores what it shows.
  on_input_box_changed("Text2", text.substr(0, 5));
  EXPECT_EQ(model::input().Emissivity_text, "0.845");
  EXPECT_DOUBLE_EQ(model::input().Emissivity, static_cast<double>(0.845F));

  on_conductor_age_changed("3");
  compute_emissivity_from_age();
  EXPECT_EQ(take_over_emissivity(), "0.75");
}

TEST_F(Emissivity, TakeOverBeforeAnyEstimateGivesZero) {
  EXPECT_EQ(take_over_emissivity(), "0.0");
  EXPECT_DOUBLE_EQ(model::input().Emissivity, 0.0);
}

}  // namespace
}  // namespace kelo::form
