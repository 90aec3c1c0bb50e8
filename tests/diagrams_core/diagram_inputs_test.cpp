// The checks of the diagram command.

#include "diagrams/core/diagram_inputs.h"

#include <gtest/gtest.h>

#include "diagram_case.h"

namespace kelo::diagrams {
namespace {

// Every test starts from the TB 601 steady case that start_diagram_case builds and clears the
// shared model context afterwards, so ranges and wind texts broken by one test do not reach the
// next.
class DiagramInputs : public ::testing::Test {
 protected:
  void SetUp() override { test::start_diagram_case(test::Method::kTB601); }
  void TearDown() override { model::context() = {}; }
};

// Each case breaks one box and expects the check to fail on it. It must report the first failing
// box: its message in the chosen UI language (1 German, 2 English in these cases), the dialog
// title and the name of the control that gets the focus.
TEST_F(DiagramInputs, TheFirstFailedCheckNamesItsBox) {
  struct Case {
    bool current;  // current direction
    int16_t language;
    double start, end;
    const char* start_text;
    const char* end_text;
    const char* step_text;
    const char* wind;
    const char* text;
    const char* title;
    const char* focus;
  };
  // The rows cover an empty minimum current, equal current bounds, an empty maximum current,
  // reversed temperatures, an empty temperature step, equal temperatures and no wind speed at all.
  const Case cases[] = {
      {true, 2, 0, 100, "", "100", "50", "1",
       "There is no input for the minimum current\r\nof the conductor.\r\nPlease complete your "
       "input data !",
       "Incomplete input data", "Text5"},
      {true, 1, 20, 20, "20", "20", "10", "1",
       "Unterer Stromwert gleich oberer Stromwert !\r\nUnterer Stromwert muss kleiner oberer "
       "Stromwert sein !\r\nBitte korrigieren Sie ihre Eingabe !",
       "fehlerhafte Eingabe ", "Text5"},
      {true, 1, 80, 0, "80", "", "10", "1",
       "Es wurde keine Angabe zum maximalen Wert der Stromst\u00e4rke\r\ndes Seiles gemacht.\r\n"
       "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !",
       "Unvollst\u00e4ndige Eingabe", "Text6"},
      {false, 2, 80, 20, "80", "20", "5", "1",
       "Minimum temperature is higher than maximum temperature !\r\nPlease correct your input "
       "data !",
       "Incorrect input data", "Text5"},
      {false, 2, 20, 80, "20", "80", "", "1",
       "There is no input for the step width \r\nof the temperature range !\r\nPlease complete "
       "your input data !",
       "Incomplete input data", "Combo1"},
      {false, 2, 20, 20, "20", "20", "5", "1",
       "Minimum temperature is equal to maximum temperature !\r\nMinimum temperature has to be "
       "smaller than maximum temperature !\r\nPlease correct your input data !",
       "Incorrect input data", "Text5"},
      {false, 1, 20, 80, "20", "80", "5", "",
       "Es muss mindestens in einem Feld eine Angabe zur\r\nWindgeschwindigkeit gemacht werden."
       "\r\nBitte vervollst\u00e4ndigen Sie ihre Eingabe !",
       "Unvollst\u00e4ndige Eingabe", "Text8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The case is rebuilt for every row because the row before left its broken range and wind
    // texts in model::input().
    test::start_diagram_case(test::Method::kTB601);
    model::language().UI_language = c.language;
    auto& in = model::input();
    // current_axis switches the input to the current direction, so the current range is the one
    // checked; its zero bounds are overwritten just below.
    if (c.current) test::current_axis(0, 0);
    model::TableRange& r = c.current ? in.Table_current_range : in.Table_temperature_range;
    r.start = {c.start_text, c.start};
    r.end = {c.end_text, c.end};
    r.step.text = c.step_text;
    // A single empty text leaves every wind box empty in the last row; the other rows give "1" so
    // that the wind check passes.
    test::winds({c.wind});
    const DiagramInputCheck check = check_diagram_inputs();
    EXPECT_FALSE(check.ok);
    EXPECT_EQ(check.text, c.text);
    EXPECT_EQ(check.title, c.title);
    EXPECT_EQ(check.focus, c.focus);
  }
}

// One numeric text, here "0" in the sixth box, is enough for the wind check. After the temperature
// range is cleared and Mode_current_from_temperature is set to 0, the check is still expected to
// pass, so the cleared range is not tested then.
TEST_F(DiagramInputs, AnyOneWindSpeedWillDoAndNoDirectionChecksNothing) {
  test::temperature_axis(20, 80);
  test::winds({"", "", "", "", "", "0"});
  EXPECT_TRUE(check_diagram_inputs().ok);
  auto& in = model::input();
  in.Table_temperature_range = {};
  in.Mode_current_from_temperature = 0;
  EXPECT_TRUE(check_diagram_inputs().ok);
}

}  // namespace
}  // namespace kelo::diagrams
