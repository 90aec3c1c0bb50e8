// Result tables on a known conductor: rows, cell texts and failures, what a
// run puts back, the checks of the table inputs and the row limit.

#include "results/core/result_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "common/convert.h"
#include "common/host.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"

namespace kelo {
namespace {

using results::TableKind;
using steady::Method;

// Bit masks for the four methods, used both to tick methods in load_case and to test the table's
// failed_methods bits; kAll is 1|2|4|8 = 15.
constexpr unsigned kTB601 = 1, kTB207 = 2, kWebs = 4, kKirn = 8, kAll = 15;

using Winds = std::array<model::TableEntry, 6>;

// Text that is not numeric, such as an empty box, gets the value 0.0 but keeps its text, so the
// table checks can still tell a missing input from a typed zero.
model::TableEntry entry(const char* text) {
  return {text, is_numeric(text) ? to_double(text) : 0.0};
}

model::TableRange range(const char* start, const char* end, const char* step) {
  return {entry(start), entry(end), entry(step)};
}

// Wind speeds as the wind-speed boxes store them: single precision.
model::TableEntry wind(const char* text) {
  // The text goes through single precision and is then widened, so "0.6" becomes the nearest float
  // and not 0.6 exactly; tests that compare a wind speed use the same float conversion, for
  // example static_cast<double>(0.5F).
  return {text, static_cast<double>(to_single(text))};
}

// Wind speeds 1 to 6; the ones left out are empty.
Winds ws(std::initializer_list<model::TableEntry> given) {
  // Value-initialised, so the columns not given keep empty text and a value of 0; the given
  // entries fill the columns from column 1 in order.
  Winds w{};
  std::copy(given.begin(), given.end(), w.begin());
  return w;
}

// The 264/34 mm² ACSR at a summer noon, wind across the line, the methods
// of mask ticked.
void load_case(unsigned methods) {
  // The whole context is reset first, so nothing left over from an earlier case or test reaches
  // the table run.
  model::context() = model::CalcContext{};
  model::session().Gravity = 9.80665;
  model::session().Calc_caller_mode = 1;  // as on the input form
  model::session().wi_v_wi_merker = 0;
  model::InputData& in = model::input();
  in = test::valid_case(test::Method::kTB601);
  // Each method flag is 1 when its bit is in the mask and 0 otherwise, for example kTB207 | kKirn
  // ticks only TB 207 and Kirn.
  in.Method_TB601 = (methods & kTB601) != 0 ? 1 : 0;
  in.Method_TB207 = (methods & kTB207) != 0 ? 1 : 0;
  in.Method_Webs = (methods & kWebs) != 0 ? 1 : 0;
  in.Method_Kirn = (methods & kKirn) != 0 ? 1 : 0;
  in.Conductor_angle_south = -90.0;
  in.Wind_angle_south = -180.0;
  in.Wind_conductor_angle = 90.0;
}

// One cell as single-point calculations give it: each ticked method on its
// own copy of the case, at the row value and wind speed.
std::string single_point_cell(TableKind kind, double row, double wind_speed) {
  // A snapshot of the case: every ticked method starts from it, and it is put back at the end, so
  // computing an expected cell leaves the context as it found it.
  const model::CalcContext before = model::context();
  const model::InputData& in = before.input;
  std::string cell;
  // The ticked flag of each method paired with the method, in the order TB 601, TB 207, Webs,
  // Kirn; this order is the order of the parts of the cell.
  const std::pair<unsigned, Method> methods[] = {{in.Method_TB601 == 1, Method::kTB601},
                                                 {in.Method_TB207 == 1, Method::kTB207},
                                                 {in.Method_Webs == 1, Method::kWebs},
                                                 {in.Method_Kirn == 1, Method::kKirn}};
  for (const auto& [ticked, method] : methods) {
    if (ticked == 0U) continue;
    model::context() = before;
    // Caller mode 2 is the mode the table run uses for each cell, as
    // EachRowAndColumnVariesTheRightInput checks.
    model::session().Calc_caller_mode = 2;
    model::InputData& d = model::input();
    d.Wind_speed = wind_speed;
    // A current table asks for a current at a given temperature; the row is the ambient and ground
    // temperature when the ambient flag is 1, and the conductor temperature otherwise.
    if (kind == TableKind::kCurrent) {
      d.Mode_current_from_temperature = -1;
      d.Mode_temperature_from_current = 0;
      if (d.Ambient_temperature_flag == 1) {
        d.Ambient_temperature = row;
        d.Ground_temperature = row;
      } else {
        d.Conductor_temperature = row;
      }
    } else {
      d.Mode_current_from_temperature = 0;
      d.Mode_temperature_from_current = -1;
      // A temperature table row is the current of the whole bundle, handed on as the share of one
      // sub-conductor: 900 A in a bundle of 4 gives "225".
      d.Current_per_subconductor_text = number_text(row / d.Bundle_count);
    }
    const steady::MethodOutcome o = steady::run_method(method);
    // Parts are joined with "/", with no separator before the first part.
    if (!cell.empty()) cell += "/";
    if (!o.ok) {
      cell += "Error";
    } else if (kind == TableKind::kCurrent) {
      // The method's current is per sub-conductor, so it is multiplied back by the bundle count
      // and shown as a whole number: 312.3 A × 2 = 624.6, shown "625".
      cell += format_number(d.Bundle_count * o.value, "####0");
    } else {
      // Temperatures are shown with one decimal: 63.27 gives "63.3", or "63,3" under a comma
      // separator.
      cell += format_number(o.value, "###0.0");
    }
  }
  model::context() = before;
  return cell;
}

// TearDown resets the context so that no test's case leaks into the next; host_ records the
// messages a run would show so that tests can check them.
class ResultTable : public ::testing::Test {
 protected:
  void TearDown() override { model::context() = model::CalcContext{}; }
  test::ScopedRecordingHost host_;
};

// grid_rows is the count the table reports, which in each case below is one more than the number
// of row texts; a failed_cells of -1 means that count is not checked.
struct KnownCase {
  const char* name;
  TableKind kind;
  unsigned methods;
  model::TableRange range;
  Winds winds;
  int16_t bundle_count;
  int16_t ambient_flag;
  bool no_layer_resistivity;  // breaks the Webs formula: a run-time error per cell
  int32_t grid_rows;
  std::vector<std::string> row_texts;
  int32_t failed_cells;
};

// Each cell is compared with single-point runs of the ticked methods at the same row value and
// wind speed, and the failed cells are counted from the cells themselves.
TEST_F(ResultTable, RowsAndCellsAreTheSinglePointResultsOfEachRowAndWindSpeed) {
  const KnownCase cases[] = {
      {"current table, two wind speeds",
       TableKind::kCurrent,
       kAll,
       range("50", "80", "10"),
       ws({wind("0.6"), {}, {}, wind("3")}),
       1,
       0,
       false,
       5,
       {"50", "60", "70", "80"},
       0},
      // 65 / 10 + 2 = 8.5 rows: the even neighbour
      {"half a row rounds to even",
       TableKind::kCurrent,
       kTB207 | kKirn,
       range("20", "85", "10"),
       ws({{}, {}, {}, {}, {}, wind("1.1")}),
       1,
       0,
       false,
       8,
       {"20", "30", "40", "50", "60", "70", "80"},
       -1},
      {"bundle of two: bundle currents",
       TableKind::kCurrent,
       kTB601 | kWebs,
       range("60", "80", "20"),
       ws({wind("2")}),
       2,
       0,
       false,
       3,
       {"60", "80"},
       0},
      {"rows of ambient temperatures",
       TableKind::kCurrent,
       kAll,
       range("20", "40", "10"),
       ws({wind("0.6")}),
       1,
       1,
       false,
       4,
       {"20", "30", "40"},
       0},
      {"one-row temperature table",
       TableKind::kTemperature,
       kAll,
       range("900", "900", "100"),
       ws({{}, wind("0.6")}),
       4,
       0,
       false,
       2,
       {"900"},
       0},
      // At 2000 A the Webs search gives up below 500 °C; at 2500 A TB 601
      // and TB 207 find nothing either.
      {"temperatures that give up",
       TableKind::kTemperature,
       kAll,
       range("1500", "2500", "500"),
       ws({wind("0.6")}),
       1,
       0,
       false,
       4,
       {"1500", "2000", "2500"},
       2},
      {"Webs fails in every current cell",
       TableKind::kCurrent,
       kTB207 | kWebs,
       range("70", "80", "10"),
       ws({wind("0.6")}),
       1,
       0,
       true,
       3,
       {"70", "80"},
       2},
  };
  for (const KnownCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case-specific bundle count, ambient flag and resistivity are set after load_case,
    // because load_case replaces the whole input.
    load_case(c.methods);
    model::input().Bundle_count = c.bundle_count;
    model::input().Ambient_temperature_flag = c.ambient_flag;
    if (c.no_layer_resistivity) model::input().Layer_dc_resistivity_20C = 0.0;
    // Only messages shown during this run are checked below.
    host_->messages.clear();

    // No method runner is passed, so the real methods run.
    const results::ResultTable t = results::compute_result_table(c.kind, c.range, c.winds);

    // Failed cells do not make the run fail; error is kept for a failure that stops the run.
    EXPECT_FALSE(t.error.has_value());
    EXPECT_EQ(t.grid_rows, c.grid_rows);
    ASSERT_EQ(t.rows.size(), c.row_texts.size());
    int32_t failed = 0;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      EXPECT_EQ(t.rows[r].value_text, c.row_texts[r]);
      // The row value is read back from the expected row text, for example "70" gives 70.0.
      const double row = to_double(c.row_texts[r]);
      for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE("row " + c.row_texts[r] + " column " + std::to_string(k + 1));
        const std::string& cell = t.rows[r].cells[k];
        // A wind-speed box left empty gives an empty column, and no method is run for it.
        if (c.winds[k].text.empty()) {
          EXPECT_EQ(cell, "");
          continue;
        }
        EXPECT_EQ(cell, single_point_cell(c.kind, row, c.winds[k].value));
        // A cell counts once however many of its methods failed, so "Error/610/Error" is one
        // failed cell.
        if (cell.find("Error") != std::string::npos) ++failed;
      }
    }
    EXPECT_EQ(t.failed_cells, failed);
    if (c.failed_cells >= 0) {
      EXPECT_EQ(t.failed_cells, c.failed_cells);
    }
    // When the layer resistivity is zero every Webs cell raises an error, so the check that
    // nothing was shown is made only for the other cases.
    if (!c.no_layer_resistivity) {
      // The TB methods record their failures; nothing is shown per cell.
      EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
    }
  }
}

// A row current whose temperature lies where the radial conductivity
// switches at the knee point: the balance jumps there by several W/m, from
// gaining to losing, and the cell shows the knee temperature.
TEST_F(ResultTable, ATemperatureOnTheKneePointShowsInItsCell) {
  // Only TB 601 is ticked, with distinct low and high radial conductivities, so the balance jumps
  // where the conductivity switches.
  load_case(kTB601);
  model::InputData& in = model::input();
  in.Radial_conductivity_low = 0.3F;
  in.Radial_conductivity_high = 1.5F;
  const model::TableEntry w = wind("0.6");
  // Runs TB 601 for a current at temperature t on the current case and puts the context back, so
  // the two probes below do not affect each other or the table run.
  const auto current_at = [&](double t) {
    const model::CalcContext before = model::context();
    model::input().Wind_speed = w.value;
    model::input().Conductor_temperature = t;
    const steady::MethodOutcome o = steady::run_method(Method::kTB601);
    model::context() = before;
    EXPECT_TRUE(o.ok);
    return o.current;
  };
  const double below = current_at(100.0 - 1e-9);
  const double at = current_at(100.0);
  // A gap of more than 2 A between just below and at the knee means the midpoint, rounded to a
  // whole ampere, still lies strictly inside the gap: below 700.0 and at 703.0 give 701.5, which
  // rounds to 702.
  ASSERT_LT(below + 2.0, at);
  const std::string row = number_text(std::round((below + at) / 2.0));

  // Start and end are the same, so the table has one row whose current no temperature below the
  // knee reaches.
  const results::ResultTable t = results::compute_result_table(
      TableKind::kTemperature, range(row.c_str(), row.c_str(), "100"), ws({w}));
  ASSERT_EQ(t.rows.size(), 1u);
  EXPECT_EQ(t.rows[0].cells[0], "100.0");
  EXPECT_EQ(t.rows[0].cells[0],
            single_point_cell(TableKind::kTemperature, to_double(row), w.value));
  EXPECT_EQ(t.failed_cells, 0);
  EXPECT_TRUE(t.first_error_text.empty());
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ResultTable, FailuresShowAsErrorNeverAsANumber) {
  load_case(kAll);
  const Winds winds{wind("0.6")};
  // Two rows, 2000 A and 2500 A, in one wind column.
  const auto t =
      results::compute_result_table(TableKind::kTemperature, range("2000", "2500", "500"), winds);
  ASSERT_EQ(t.rows.size(), 2u);
  // Webs gives up at 2000 A; TB 601 and Webs at 2500 A.
  EXPECT_NE(t.rows[0].cells[0].find("/Error/"), std::string::npos) << t.rows[0].cells[0];
  // In row 1 TB 601, the first part of the cell, fails, so the cell starts with "Error/".
  EXPECT_EQ(t.rows[1].cells[0].rfind("Error/", 0), 0u) << t.rows[1].cells[0];
  // A failed method's numeric value must not appear; failed() in the fake methods returns 9999 for
  // the same reason.
  EXPECT_EQ(t.rows[1].cells[0].find("9999"), std::string::npos);
  EXPECT_EQ(t.failed_cells, 2);
  // failed_methods uses the same bits as the masks at the top of the file.
  EXPECT_NE(t.failed_methods & kWebs, 0u);
  EXPECT_NE(t.failed_methods & kTB601, 0u);
  EXPECT_FALSE(t.first_error_text.empty());
  // No failure stays pending in the records after the run.
  EXPECT_EQ(model::tb601().TB601_error_text, "");
  EXPECT_EQ(model::tb207().TB207_error_text, "");
}

// ---- the wiring of a cell, with the methods stood in for ----

struct Seen {
  Method method;
  double conductor, ambient, ground, wind;
  std::string current_text;
  int16_t from_temperature, from_current, caller_mode, table_run_active;
};

struct FakeMethods {
  std::map<Method, steady::MethodOutcome> outcomes;
  std::vector<Seen> seen;
  // The runner records what it sees and answers with the outcome set for the method; it captures
  // this, so the FakeMethods object must outlive every use of the runner.
  results::MethodRunner runner() {
    return [this](Method m) {
      const model::InputData& in = model::input();
      seen.push_back({m, in.Conductor_temperature, in.Ambient_temperature, in.Ground_temperature,
                      in.Wind_speed, in.Current_per_subconductor_text,
                      in.Mode_current_from_temperature, in.Mode_temperature_from_current,
                      model::session().Calc_caller_mode, model::session().Table_run_active});
      return outcomes[m];
    };
  }
};

steady::MethodOutcome ok(double value) {
  steady::MethodOutcome o;
  o.ok = true;
  o.value = value;
  return o;
}

// ok is not set, unlike ok(), and the value 9999 is set so that a cell showing it instead of
// "Error" would be caught.
steady::MethodOutcome failed() {
  steady::MethodOutcome o;
  o.error_text = "no result";
  o.value = 9999.0;
  return o;
}

TEST_F(ResultTable, CellJoinsTheTickedMethodsInTheirOrder) {
  struct Case {
    const char* name;
    TableKind kind;
    unsigned methods;
    int16_t bundle;
    int separator;
    std::map<Method, steady::MethodOutcome> outcomes;
    std::string cell;
  };
  const Case cases[] = {
      {"Kirn alone",
       TableKind::kCurrent,
       kKirn,
       1,
       test::kPoint,
       {{Method::kKirn, ok(610.4)}},
       "610"},
      {"three methods",
       TableKind::kCurrent,
       kTB601 | kWebs | kKirn,
       1,
       test::kPoint,
       {{Method::kTB601, ok(625.0)}, {Method::kWebs, ok(598.0)}, {Method::kKirn, ok(590.0)}},
       "625/598/590"},
      {"TB 601 fails first",
       TableKind::kCurrent,
       kAll,
       1,
       test::kPoint,
       {{Method::kTB601, failed()},
        {Method::kTB207, ok(610.0)},
        {Method::kWebs, ok(598.0)},
        {Method::kKirn, ok(590.0)}},
       "Error/610/598/590"},
      {"bundle of two",
       TableKind::kCurrent,
       kTB601,
       2,
       test::kPoint,
       {{Method::kTB601, ok(312.3)}},
       "625"},
      {"temperature, comma",
       TableKind::kTemperature,
       kTB207,
       1,
       test::kComma,
       {{Method::kTB207, ok(63.27)}},
       "63,3"},
      {"failed temperature search",
       TableKind::kTemperature,
       kTB207 | kKirn,
       1,
       test::kPoint,
       {{Method::kTB207, ok(63.27)}, {Method::kKirn, failed()}},
       "63.3/Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load_case(c.methods);
    test::ScopedSeparator sep(c.separator);
    model::input().Bundle_count = c.bundle;
    // Each case gets a fresh fake with its own outcomes and an empty record.
    FakeMethods fake{c.outcomes, {}};
    // A one-row table, 100 to 100, with one wind column, so each case yields exactly one cell.
    const auto t = results::compute_result_table(c.kind, range("100", "100", "10"), {wind("1")},
                                                 fake.runner());
    ASSERT_EQ(t.rows.size(), 1u);
    EXPECT_EQ(t.rows[0].cells[0], c.cell);
    // Whatever the number of failed methods in the cell, it adds at most one failed cell.
    EXPECT_EQ(t.failed_cells, c.cell.find("Error") != std::string::npos ? 1 : 0);
  }
}

TEST_F(ResultTable, EachRowAndColumnVariesTheRightInput) {
  load_case(kTB601 | kKirn);
  // With the ambient flag set, the rows of a current table vary ambient and ground temperature,
  // and the conductor temperature stays as entered.
  model::input().Ambient_temperature_flag = 1;
  FakeMethods fake{{{Method::kTB601, ok(1.0)}, {Method::kKirn, ok(1.0)}}, {}};
  results::compute_result_table(TableKind::kCurrent, range("20", "40", "10"),
                                {wind("0.5"), {}, wind("4")}, fake.runner());
  // Rows are the outer loop, wind columns the middle loop and methods the inner loop; the empty
  // second column adds no calls.
  ASSERT_EQ(fake.seen.size(), 12u);  // 3 rows x 2 wind speeds x 2 methods
  for (std::size_t i = 0; i < fake.seen.size(); ++i) {
    const Seen& s = fake.seen[i];
    // Four calls per row (2 wind speeds × 2 methods), so call i belongs to row i / 4: call 5 is in
    // row 30.
    const double row = 20.0 + 10.0 * static_cast<double>(i / 4);
    EXPECT_EQ(s.ambient, row);
    EXPECT_EQ(s.ground, row);
    EXPECT_EQ(s.conductor, 80.0);  // as entered
    // The column changes every two calls; the second wind speed shown is 4.0 because column 2 is
    // empty and skipped.
    EXPECT_EQ(s.wind, (i / 2) % 2 == 0 ? static_cast<double>(0.5F) : 4.0);
    EXPECT_EQ(s.method, i % 2 == 0 ? Method::kTB601 : Method::kKirn);
    EXPECT_EQ(s.from_temperature, -1);
    EXPECT_EQ(s.from_current, 0);
    EXPECT_EQ(s.caller_mode, 2);  // failures are recorded, not shown per cell
    // The table-run flag stays 0 in a current table but is -1 in a temperature table, as checked
    // further down.
    EXPECT_EQ(s.table_run_active, 0);
  }

  // A temperature table hands every method the share of one sub-conductor.
  load_case(kTB207 | kWebs);
  // With 4 sub-conductors, the rows 900 A and 1000 A reach each method as 225 A and 250 A, two
  // calls per row.
  model::input().Bundle_count = 4;
  fake = FakeMethods{{{Method::kTB207, ok(50.0)}, {Method::kWebs, ok(50.0)}}, {}};
  results::compute_result_table(TableKind::kTemperature, range("900", "1000", "100"), {wind("1")},
                                fake.runner());
  ASSERT_EQ(fake.seen.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(fake.seen[i].current_text, i < 2 ? "225" : "250");
    EXPECT_EQ(fake.seen[i].from_temperature, 0);
    EXPECT_EQ(fake.seen[i].from_current, -1);
    EXPECT_EQ(fake.seen[i].table_run_active, -1);
  }
  // After the run the input text, the table-run flag and the caller mode set by load_case are back
  // in place.
  EXPECT_EQ(model::input().Current_per_subconductor_text, "0");
  EXPECT_EQ(model::session().Table_run_active, 0);
  EXPECT_EQ(model::session().Calc_caller_mode, 1);
}

// ---- what a run puts back ----

class TableRestore : public ResultTable {
 protected:
  void SetUp() override {
    load_case(kAll);
    model::InputData& in = model::input();
    // A leading zero in the stored text: after a run it comes back as "800", so the restore writes
    // the current back as a number rather than copying the text.
    in.Current_per_subconductor_text = "0800";
    in.Ambient_temperature_flag = 1;
    // The case as the result page left it: every method has run once.
    model::session().Calc_caller_mode = 2;
    for (Method m : {Method::kTB601, Method::kTB207, Method::kWebs, Method::kKirn})
      ASSERT_TRUE(steady::run_method(m).ok);
    model::session().Calc_caller_mode = 1;
    // Set to 1 here, and to 2 by the runner during the run; expect_restored requires the 2 to be
    // kept.
    model::webs_kirn().Webs_min_wind_answer = 1;
    // The snapshot that expect_restored compares against.
    before_ = model::context();
  }

  // The real methods, with a failure at the given call.
  results::MethodRunner failing_at(int call, bool end_program) {
    // calls_ counts across the whole run, rows and columns included, so it must be reset before
    // each run; only the given call throws, and all others run the real method.
    return [this, call, end_program](Method m) {
      if (++calls_ == call) {
        model::webs_kirn().Webs_min_wind_answer = 2;  // answered during the run
        if (end_program) throw EndProgram();
        throw RuntimeError(err::kOverflow);
      }
      return steady::run_method(m);
    };
  }

  // Inputs, session flags and method results must match the snapshot, apart from the current text
  // in number form and the wind answer given during the run.
  void expect_restored() const {
    const model::CalcContext& now = model::context();
    EXPECT_EQ(now.input.Conductor_temperature, before_.input.Conductor_temperature);
    EXPECT_EQ(now.input.Ambient_temperature, before_.input.Ambient_temperature);
    EXPECT_EQ(now.input.Ground_temperature, before_.input.Ground_temperature);
    EXPECT_EQ(now.input.Wind_speed, before_.input.Wind_speed);
    EXPECT_EQ(now.input.Current_per_subconductor_text, "800");  // general number form
    EXPECT_EQ(now.input.Mode_current_from_temperature, -1);
    EXPECT_EQ(now.input.Mode_temperature_from_current, 0);
    EXPECT_EQ(now.session.Table_run_active, 0);
    EXPECT_EQ(now.session.Calc_caller_mode, 1);
    EXPECT_EQ(now.tb601.TB601_state.current, before_.tb601.TB601_state.current);
    EXPECT_EQ(now.tb601.TB601_error_text, "");
    EXPECT_EQ(now.tb207.TB207_state.current, before_.tb207.TB207_state.current);
    EXPECT_EQ(now.webs_kirn.Webs_current, before_.webs_kirn.Webs_current);
    EXPECT_EQ(now.webs_kirn.Kirn_current, before_.webs_kirn.Kirn_current);
    EXPECT_EQ(now.webs_kirn.Webs_result, before_.webs_kirn.Webs_result);
    EXPECT_EQ(now.webs_kirn.Kirn_result, before_.webs_kirn.Kirn_result);
    // kept: the answer given during the run
    EXPECT_EQ(now.webs_kirn.Webs_min_wind_answer, 2);
  }

  model::CalcContext before_;
  // Counts runner calls within one run; failing_at compares it with the failing call.
  int calls_ = 0;
};

TEST_F(TableRestore, AnErrorInTheMiddleEndsTheRunAndPutsTheCaseBack) {
  for (TableKind kind : {TableKind::kCurrent, TableKind::kTemperature}) {
    SCOPED_TRACE(kind == TableKind::kCurrent ? "current table" : "temperature table");
    // Reset so that each table kind fails at its own call 21.
    calls_ = 0;
    // Both ranges give 5 rows, so the grid count below is the same for either kind.
    const model::TableRange r =
        kind == TableKind::kCurrent ? range("20", "60", "10") : range("400", "800", "100");
    // 4 methods x 2 wind speeds per row: call 21 is the first of row 3, column 2.
    const auto t =
        results::compute_result_table(kind, r, {wind("0.6"), wind("3")}, failing_at(21, false));
    ASSERT_TRUE(t.error.has_value());
    EXPECT_EQ(t.error->number(), err::kOverflow);
    // The error comes back in t.error rather than being thrown, and the rows filled so far are
    // kept.
    ASSERT_EQ(t.rows.size(), 3u);  // the rows before, and the one stopped in
    EXPECT_NE(t.rows[1].cells[1], "");
    EXPECT_NE(t.rows[2].cells[0], "");
    EXPECT_EQ(t.rows[2].cells[1], "");
    // The grid count comes from the range alone, so it is reported even when the run stops early.
    EXPECT_EQ(t.grid_rows, 6);  // 40 / 10 + 2
    expect_restored();
  }
}

TEST_F(TableRestore, AnEndOfTheProgramStillPutsTheCaseBack) {
  // With one wind column there are four calls per row, so call 6 is the second method of row 2;
  // EndProgram leaves the run as an exception, yet the case is still put back.
  EXPECT_THROW(results::compute_result_table(TableKind::kTemperature, range("400", "800", "100"),
                                             {wind("0.6")}, failing_at(6, true)),
               EndProgram);
  expect_restored();
}

TEST_F(TableRestore, AFullRunPutsTheCaseBack) {
  // Rows at 400, 600 and 800 A, with the real methods and no failure.
  const auto t = results::compute_result_table(TableKind::kTemperature, range("400", "800", "200"),
                                               {wind("0.6")});
  EXPECT_EQ(t.rows.size(), 3u);
  model::webs_kirn().Webs_min_wind_answer = 2;  // what expect_restored wants kept
  expect_restored();
}

// ---- checks and the row limit ----

struct CheckCase {
  const char* name;
  TableKind kind;
  model::TableRange range;
  Winds winds;
  int16_t language;
  int16_t ambient_flag;
  // focus names the input control the refusal points to.
  const char* text;  // nullptr: the inputs pass
  const char* title;
  const char* focus;
};

TEST_F(ResultTable, ChecksRefuseTheFirstMissingOrWrongInput) {
  const Winds one{wind("1")};
  const Winds none{};
  const CheckCase cases[] = {
      {"start and end missing", TableKind::kCurrent, range("", "", "10"), one, 2, 0,
       "You havn't made an input for minium conductor temperature. \r\n"
       "Please complete your input.",
       "Input incomplete !", "Text5"},
      {"ambient rows, end missing", TableKind::kCurrent, range("20", "", "10"), one, 2, 1,
       "You havn't made an input for maximum ambient temperature. \r\n"
       "Please complete your input.",
       "Input incomplete !", "Text6"},
      {"start missing, German", TableKind::kCurrent, range("", "80", "10"), one, 1, 0,
       "Es wurde keine Angabe zur Minimaltemperatur\r\ndes Seiles gemacht.\r\n"
       "Bitte vervollst\u00e4ndigen Sie Ihre Eingabe !",
       "Unvollst\u00e4ndige Eingabe", "Text5"},
      {"start above end", TableKind::kCurrent, range("80", "20", "10"), one, 2, 0,
       "Minimum temperature is higher than maximum temperature. \r\nPlease correct your input !",
       "Input incorrect !", "Text5"},
      {"equal temperatures", TableKind::kCurrent, range("20", "20", "10"), one, 1, 0,
       "Minimaltemperatur gleich als Maximaltemperatur !\r\n"
       "Maximaltemperatur muss groesser Minimaltemperatur sein !\r\n"
       "Bitte korrigieren Sie ihre Eingabe !",
       "fehlerhafte Eingabe ", "Text5"},
      {"equal currents: one row", TableKind::kTemperature, range("500", "500", "10"), one, 2, 0,
       nullptr, nullptr, nullptr},
      {"current step missing", TableKind::kTemperature, range("100", "500", ""), one, 2, 0,
       "You havn't made an input for step range of current. \r\nPlease complete your input !",
       "Input incomplete !", "Combo1"},
      {"step of a damaged case", TableKind::kTemperature, range("100", "500", "0"), one, 2, 0,
       "You havn't made an input for step range of current. \r\nPlease complete your input !",
       "Input incomplete !", "Combo1"},
      {"no wind speed", TableKind::kTemperature, range("100", "500", "10"), none, 2, 0,
       "You have to give at least in one input data field\r\na value for wind speed. \r\n"
       "Please complete your input !",
       "Input incomplete !", "Text8"},
      {"only wind speed 6, of 0", TableKind::kCurrent, range("20", "80", "10"),
       ws({{}, {}, {}, {}, {}, wind("0")}), 2, 0, nullptr, nullptr, nullptr},
      // The widest range the four-character boxes take: 11 000 grid rows.
      {"-999 to 9999 A by 1 A", TableKind::kTemperature, range("-999", "9999", "1"), one, 2, 0,
       nullptr, nullptr, nullptr},
      {"20 000 rows", TableKind::kTemperature, range("0", "19998", "1"), one, 2, 0, nullptr,
       nullptr, nullptr},
      {"20 002 rows", TableKind::kTemperature, range("0", "20000", "1"), one, 2, 0,
       "The table would have 20002 rows; at most 20000 rows are possible.\r\n"
       "Please narrow the range or choose a larger step !",
       "Input incorrect !", "Combo1"},
      {"a loaded case of a million amperes", TableKind::kTemperature, range("0", "1000000", "1"),
       one, 1, 0,
       "Die Tabelle h\u00e4tte 1000002 Zeilen; m\u00f6glich sind h\u00f6chstens 20000 Zeilen.\r\n"
       "Bitte verkleinern Sie den Bereich oder w\u00e4hlen Sie eine gr\u00f6\u00dfere "
       "Schrittweite !",
       "fehlerhafte Eingabe ", "Combo1"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A default input with only the table fields set: the checks read just the range for the kind,
    // the wind speeds and the ambient flag.
    model::InputData in;
    (c.kind == TableKind::kCurrent ? in.Table_temperature_range : in.Table_current_range) = c.range;
    in.Table_wind_speeds = c.winds;
    in.Ambient_temperature_flag = c.ambient_flag;
    // The cases use language 1 for German texts and 2 for English.
    const auto refused = results::check_table_inputs(c.kind, in, c.language);
    if (c.text == nullptr) {
      EXPECT_FALSE(refused.has_value()) << refused->text;
      continue;
    }
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->text, c.text);
    EXPECT_EQ(refused->title, c.title);
    EXPECT_EQ(refused->focus, c.focus);
  }
}

// From -999 to 9999 by 1 there are 10 999 rows; the grid count is 10 998 / 1 + 2 = 11 000.
TEST_F(ResultTable, ElevenThousandRowsAreCountedBeyondSixteenBits) {
  load_case(kKirn);
  FakeMethods fake{{{Method::kKirn, ok(80.0)}}, {}};
  const auto t = results::compute_result_table(TableKind::kTemperature, range("-999", "9999", "1"),
                                               {wind("1")}, fake.runner());
  EXPECT_FALSE(t.error.has_value());
  EXPECT_EQ(t.grid_rows, 11000);
  ASSERT_EQ(t.rows.size(), 10999u);
  EXPECT_EQ(t.rows.front().value_text, "-999");
  EXPECT_EQ(t.rows.back().value_text, "9999");
  EXPECT_EQ(t.rows.back().cells[0], "80.0");

  // Without the checks a run refuses a giant table rather than run it.
  const auto giant = results::compute_result_table(
      TableKind::kTemperature, range("0", "1000000", "1"), {wind("1")}, fake.runner());
  ASSERT_TRUE(giant.error.has_value());
  EXPECT_EQ(giant.error->number(), err::kOverflow);
  EXPECT_TRUE(giant.rows.empty());
}

TEST_F(ResultTable, GridRowsRoundHalvesToEven) {
  // The grid count is (end - start) / step + 2: 60 / 10 + 2 = 8; 8.5 rounds down to 8 and 9.5 up
  // to 10, which is rounding halves to even.
  EXPECT_EQ(results::grid_row_count(range("20", "80", "10")), 8.0);
  EXPECT_EQ(results::grid_row_count(range("20", "85", "10")), 8.0);   // 8.5
  EXPECT_EQ(results::grid_row_count(range("20", "95", "10")), 10.0);  // 9.5
}

TEST_F(ResultTable, WindSpeedListIsSortedWhileTheColumnsKeepTheirOrder) {
  struct Case {
    Winds winds;
    std::vector<double> list;
  };
  // Empty boxes are left out, duplicates are kept, and a zero speed counts as given; the values
  // are sorted ascending while the table columns keep the box order.
  const Case cases[] = {
      {ws({wind("5"), wind("1"), wind("3")}), {1.0, 3.0, 5.0}},
      {ws({{}, {}, {}, wind("3")}), {3.0}},
      {ws({wind("1.1"), {}, wind("0"), {}, wind("1.1"), wind("80")}),
       {0.0, static_cast<double>(1.1F), static_cast<double>(1.1F), 80.0}},
  };
  for (const Case& c : cases) {
    const results::WindSpeedList l = results::build_wind_speed_list(c.winds);
    ASSERT_EQ(l.count, static_cast<int16_t>(c.list.size()));
    // last_index is the index of the last entry, and min and max are the first and last entries of
    // the sorted list.
    EXPECT_EQ(l.last_index, l.count - 1);
    for (std::size_t i = 0; i < c.list.size(); ++i) EXPECT_EQ(l.values[i], c.list[i]);
    EXPECT_EQ(l.min, c.list.front());
    EXPECT_EQ(l.max, c.list.back());
  }
}

TEST_F(ResultTable, OneMessageNamesTheFailedCellsAndMethods) {
  results::ResultTable t;
  t.failed_cells = 12;
  // The failed methods are named in bit order, joined by " / ", and the count of failed cells is
  // given in the text.
  t.failed_methods = kTB601 | kWebs;
  auto m = results::failed_cells_message(t, 2);
  EXPECT_EQ(m.text,
            "The calculation by Cigre TB601 / Webs did not lead to a usable result\r\n"
            "in 12 cells of the table (shown as \"Error\").\r\n"
            "Please check your input values for plausibility !");
  EXPECT_EQ(m.title, "Result table");
  t.failed_cells = 1;
  t.failed_methods = kTB207;
  // Language 1 gives the German text, with the singular "Zelle" for a single failed cell.
  m = results::failed_cells_message(t, 1);
  EXPECT_EQ(m.text.substr(0, m.text.find("\r\n")),
            "Die Berechnung nach Cigre TB207 ergab in 1 Zelle der Tabelle");
  EXPECT_EQ(m.title, "Ergebnistabelle");
}

}  // namespace
}  // namespace kelo
