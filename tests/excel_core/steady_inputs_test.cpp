// The inputs of a steady workbook: fixed_input read and judged cell by cell
// into the batch's own context, and the per-row inputs of a data row.

#include "excel/core/steady_inputs.h"

#include <string>
#include <vector>

#include "model/context.h"
#include "steady_fixture.h"

namespace kelo::test {
namespace {

using excel_core::kConductorInFixedInput;
using excel_core::kConductorPerRow;

// Each test starts from a fresh fixture: the start context, a sheet already holding a valid
// fixed_input, a recording host and a UI that reports to it. Members are built in declaration
// order, so host_ exists before the constructor body hands its address to ui_. ui_ is declared
// last, so it is destroyed first and never outlives that pointer.
class SteadyInputsTest : public ::testing::Test {
 protected:
  // Linking ui_ to the host lets each refusal record how many message boxes came before it. Tests
  // that check whether the box or the cell comes first depend on that count.
  SteadyInputsTest() {
    // The guard is dereferenced to reach the host it holds, and ui_ keeps a plain pointer to that
    // host.
    ui_.host = &*host_;
    write_fixed_input(sheet_);
  }

  // Each call builds a new batch from start_. A change a test makes to start_ therefore takes
  // effect on the next read, and nothing carries over from an earlier read.
  excel_core::SteadyBatch read(int16_t layout = kConductorInFixedInput) {
    excel_core::SteadyBatch b = excel_core::make_steady_batch(layout, start_);
    // read_row leaves the sheet on variable_input_result, and the fixed reader reads through
    // whatever sheet is current, so the sheet must be set back here.
    sheet_.current = "fixed_input";
    excel_core::read_steady_fixed_input(b, sheet_, ui_);
    return b;
  }
  // Throughout these tests, -1 means every cell was accepted and 0 means at least one was refused.
  static int16_t ok(const excel_core::SteadyBatch& b) { return b.context.checks.Input_ok; }

  // Reads data row 5 into the batch, as the row loop does.
  bool read_row(excel_core::SteadyBatch& b, int32_t row = 5) {
    // The row is read while the batch's own context is installed, as it is in the row loop. The
    // guard's scope ends when this function returns.
    model::ContextGuard installed(b.context);
    sheet_.current = "variable_input_result";
    return excel_core::read_steady_row(b, sheet_, ui_, row);
  }
  // Writes straight into the row sheet's map, whatever sheet is current. Tests can therefore fill
  // rows while reads still go to fixed_input.
  void row_cell(int32_t row, int32_t column, double v) {
    sheet_.sheets["variable_input_result"][{row, column}] = SheetCell::of_number(v);
  }
  // An empty string here stores an empty text cell. FakeSheet::set would instead erase the cell.
  void row_cell(int32_t row, int32_t column, const char* t) {
    sheet_.sheets["variable_input_result"][{row, column}] = SheetCell::of_text(t);
  }
  // The weather the fixture leaves to the rows.
  void weather(int32_t row) {
    row_cell(row, 10, 0.6);
    row_cell(row, 11, 0.0);
    row_cell(row, 12, 35.0);
    row_cell(row, 15, 900.0);
  }

  // German, point notation, and the user's own gravity and Webs codes. Later assertions tell the
  // batch's values apart from these.
  model::CalcContext start_ = batch_start_context();
  FakeSheet sheet_;
  ScopedRecordingHost host_;
  RecordingUi ui_;
};

// A valid sheet fills only the batch's context. The user's context stays as it was, and empty
// cells become positions read per row.
TEST_F(SteadyInputsTest, AValidSheetFillsTheBatchAloneAndHandsItsEmptyCellsToTheRows) {
  // This snapshot is taken before reading, so the later comparisons prove that reading changed
  // nothing in the user's context.
  const model::CalcContext user_before = model::interface_context();
  const excel_core::SteadyBatch b = read();
  EXPECT_EQ(ok(b), -1);
  EXPECT_TRUE(ui_.refusals.empty());
  EXPECT_TRUE(host_->messages.empty());

  // Only the fixed fields of this data are compared, so the four weather arguments do not matter
  // here.
  const model::InputData want = fixed_case(0, 0, 0, 0);
  const model::InputData& in = b.context.input;
  // Each method flag is packed into one decimal digit: TB 601 in the ones, TB 207 in the tens,
  // Kirn in the hundreds, Webs in the thousands and the busbar in the ten-thousands. 1111 means
  // the four overhead methods are on and the busbar is off.
  EXPECT_EQ(in.Method_TB601 + in.Method_TB207 * 10 + in.Method_Kirn * 100 + in.Method_Webs * 1000 +
                in.Method_Puffer * 10000,
            1111);
  EXPECT_EQ(in.Latitude, want.Latitude);
  // C20 holds the azimuth 90. The batch keeps 90 − 180 = −90, the same value fixed_case gives.
  EXPECT_EQ(in.Conductor_angle_south, -90.0);
  // Beside each number the batch keeps its text, written in the point notation of the start
  // context. That is why 22.4 is stored as "22.4".
  EXPECT_EQ(in.Conductor_angle_south_text, "-90");
  EXPECT_EQ(in.Calc_day, 21);
  EXPECT_EQ(in.Conductor_diameter, want.Conductor_diameter);
  EXPECT_EQ(in.Conductor_diameter_text, "22.4");
  // This value is kept in single precision, so it is compared with a float literal.
  EXPECT_EQ(in.Radial_conductivity_low, 0.7F);
  EXPECT_EQ(in.Layer_count, 2);
  // C47 = 1 selects the current from the 80 °C temperature given in C46.
  EXPECT_EQ(in.Mode_current_from_temperature, -1);
  EXPECT_EQ(in.Conductor_temperature, 80.0);

  // The positions are the batch's own numbering, 1 to 69, not sheet rows.
  std::vector<int> per_row;
  for (int p = 1; p <= 69; ++p)
    if (b.per_row(p)) per_row.push_back(p);
  // Wind, wind angle, ambient, radiation and both currents come per row.
  EXPECT_EQ(per_row, (std::vector<int>{6, 7, 8, 11, 25, 26}));

  // Batch-local: standard gravity, the workbook's Webs codes, failures recorded.
  EXPECT_EQ(b.context.session.Gravity, 9.80665);
  // The sheet's C11 = 1 and C12 = 2 replace the 2 and 1 held by the start context.
  EXPECT_EQ(b.context.session.Formel_merker, 1);
  EXPECT_EQ(b.context.session.wzsz_merker, 2);
  EXPECT_EQ(b.context.session.Calc_caller_mode, 2);
  // Gravity and both codes are compared with the snapshot, so the batch's changes stayed inside
  // the batch.
  EXPECT_EQ(model::interface_context().session.Gravity, user_before.session.Gravity);
  EXPECT_EQ(model::interface_context().session.Formel_merker, user_before.session.Formel_merker);
  EXPECT_EQ(model::interface_context().session.wzsz_merker, user_before.session.wzsz_merker);
  EXPECT_TRUE(model::interface_context().input == user_before.input);
}

TEST_F(SteadyInputsTest, TheIdentifierInB2DecidesAndARefusalReadsNothingElse) {
  struct Case {
    int16_t layout;
    const char* b2;
    bool accepted;
    bool other_kind;  // message A, else B
  };
  // Only exact matches pass: lower case and a trailing space are refused. The E and G variants of
  // a layout's identifier are both accepted. other_kind marks a B2 that names the other layout.
  const Case cases[] = {
      {kConductorInFixedInput, "DS80b_E_Conductor_fix", true, false},
      {kConductorInFixedInput, "ds80b_g_conductor_fix", false, false},
      {kConductorInFixedInput, "DS80b_G_Conductor_fix ", false, false},
      {kConductorInFixedInput, "DS80b_G_Conductor_var", false, true},
      {kConductorPerRow, "DS80b_E_Conductor_var", true, false},
      {kConductorPerRow, "DS80b_E_Conductor_fix", false, true},
      {kConductorPerRow, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.b2);
    // Refusals pile up across cases unless they are cleared here.
    ui_.refusals.clear();
    sheet_.current = "fixed_input";
    sheet_.set(2, 2, c.b2);
    // Reads are counted from this point on, so the check below shows that B2 was the only cell
    // read.
    sheet_.reads = 0;
    const excel_core::SteadyBatch b = read(c.layout);
    EXPECT_EQ(ok(b), c.accepted ? -1 : 0);
    if (c.accepted) continue;
    ASSERT_EQ(ui_.refusals.size(), 1u);
    // Cells are written as column:row, so "2:2" is B2.
    EXPECT_EQ(ui_.cells(), "2:2");
    EXPECT_EQ(ui_.refusals[0].text, c.b2);
    EXPECT_EQ(sheet_.reads, 1);
    const std::string& m = ui_.refusals[0].detail;
    // The German detail tells the two kinds of refusal apart by this phrase alone.
    EXPECT_NE(m.find(c.other_kind ? "jedoch eine Excel" : "jedoch keine Excel"), std::string::npos);
    EXPECT_EQ(m.substr(m.size() - 4), "aus.");
    // A refused identifier leaves every position unassigned to the rows.
    for (int p = 1; p <= 69; ++p) EXPECT_FALSE(b.per_row(p));
  }
  // Message A in English, for the per-row reader.
  start_.language.UI_language = 2;
  ui_.refusals.clear();
  // B2 names the fixed kind while the per-row kind was chosen. The expected detail lists the G and
  // E identifiers of both kinds.
  sheet_.set(2, 2, "DS80b_E_Conductor_fix");
  read(kConductorPerRow);
  ASSERT_EQ(ui_.refusals.size(), 1u);
  EXPECT_EQ(ui_.refusals[0].detail,
            "The Excel calculation with editing option for conductor data\r\n"
            "in worksheet < variable_input_result >  was preselected,\r\n"
            "but an Excel workbook with the data sheet identifier (cell B2):\r\n\r\n"
            "DS80b_G_Conductor_fix\r\n\r\nor\r\n\r\nDS80b_E_Conductor_fix\r\n\r\n"
            "was selected.\r\n\r\n"
            "Please select an Excel workbook with the data sheet identifier (cell B2):\r\n\r\n"
            "DS80b_G_Conductor_var\r\n\r\nor\r\n\r\nDS80b_E_Conductor_var\r\n\r\n");
}

// A formula cell whose value the workbook does not store says so, naming
// the cell, whatever the parameter's own explanation would be.
TEST_F(SteadyInputsTest, AFormulaWithoutItsStoredValueIsRefusedByName) {
  struct Case {
    int16_t language;
    const char* detail;
  };
  const Case cases[] = {
      {1,
       "Die Zelle C41 enthält eine Formel, deren Wert die Arbeitsmappe nicht speichert.\r\n"
       "Bitte lassen Sie die Arbeitsmappe im Tabellenkalkulationsprogramm neu berechnen, "
       "speichern Sie sie dort und starten Sie die Berechnung erneut.\r\n"},
      {2,
       "The cell C41 holds a formula whose value the workbook does not store.\r\n"
       "Please recalculate the workbook in the spreadsheet program, save it there and start "
       "the calculation again.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    start_.language.UI_language = c.language;
    ui_.refusals.clear();
    // The cell's shown text, "=B41", is what the refusal quotes.
    SheetCell cell{CellKind::kRefused, 0.0, "=B41"};
    cell.formula_without_value = true;
    // C41 is the emissivity cell. The detail names the cell instead of the emissivity range.
    sheet_.sheets["fixed_input"][{41, 3}] = cell;
    const excel_core::SteadyBatch b = read();
    EXPECT_EQ(ok(b), 0);
    EXPECT_EQ(ui_.cells(), "3:41");
    ASSERT_EQ(ui_.refusals.size(), 1u);
    EXPECT_EQ(ui_.refusals[0].text, "=B41");
    EXPECT_EQ(ui_.refusals[0].detail, c.detail);
  }
}

TEST_F(SteadyInputsTest, ATextIsANumberInTheUsersNotationAndANumberCellInAny) {
  struct Case {
    int separator;
    SheetCell cell;
    bool accepted;
  };
  const Case cases[] = {
      {kComma, SheetCell::of_text("0,45"), true},
      {kComma, SheetCell::of_text("0.45"), false},
      {kPoint, SheetCell::of_text("0.45"), true},
      {kPoint, SheetCell::of_text("0,45"), false},
      {kComma, SheetCell::of_number(0.45), true},
      {kPoint, SheetCell::of_number(0.45), true},
      {kPoint, SheetCell{CellKind::kRefused, 0.0, "TRUE"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(excel_core::cell_text(c.cell) + (c.separator == kComma ? " comma" : " point"));
    // The notation comes from the batch's start context, not from a global switch.
    start_.session.Decimal_separator_mode = static_cast<int16_t>(c.separator);
    ui_.refusals.clear();
    // 0.45 lies inside the accepted emissivity range of 0.3 to 0.9.
    sheet_.sheets["fixed_input"][{41, 3}] = c.cell;
    const excel_core::SteadyBatch b = read();
    EXPECT_EQ(ok(b), c.accepted ? -1 : 0);
    if (c.accepted) {
      // Inputs are kept in single precision, so 0.45 is compared after rounding to float.
      EXPECT_EQ(b.context.input.Emissivity, s(0.45));
    } else {
      EXPECT_EQ(ui_.cells(), "3:41");
      EXPECT_EQ(ui_.refusals[0].detail, "");  // not a number: no range to name
      // A refused cell leaves zero in its field.
      EXPECT_EQ(b.context.input.Emissivity, 0.0);
    }
  }
}

TEST_F(SteadyInputsTest, RangesIncludeTheirStatedBoundsAndWindAndAmbientAreChecked) {
  struct Case {
    int32_t row;
    double value;
    const char* refused_with;  // start of the detail text; nullptr: accepted
  };
  // Stated bounds are inclusive: an albedo of 0.01 passes and 0.0099 is refused. C25 and C27, wind
  // and ambient, are checked whenever fixed_input holds them.
  const Case cases[] = {
      {29, 0.01, nullptr},  // the stated minimum albedo
      {29, 0.0099, "Maximalwert für Bodenbeschaffenheit"},
      {31, 1.001, nullptr},  // the stated maximum clearness ratio
      {31, 0.001, nullptr},
      {31, 1.0011, "Maximalwert für Bewölkungsgrad"},
      {41, 0.3, nullptr},
      {41, 0.9, nullptr},
      {41, 0.95, "Maximalwert für Emissionsverhaeltnis"},
      {25, -3, "Maximalwert für Windgeschwindigkeit beträgt 200 m/s !\r\nMinimalwert"},
      {25, 200, nullptr},
      {25, 200.5, "Maximalwert für Windgeschwindigkeit"},
      {27, 80, "Maximalwert für Umgebungstemperatur beträgt 60 °C"},
      {27, 60, nullptr},
      {27, -50, nullptr},
      {27, -50.5, "Maximalwert für Umgebungstemperatur"},
      {19, 4500, nullptr},
      {19, 4500.5, "Maximalwert Höhe"},
      {33, 31, nullptr},
      {33, 0, "Maximalwert für Tag des Monats"},
      {35, 24, nullptr},
      {36, 60, "Maximalwert für Minute"},
      {43, 2.5, "Anzahl Teilleiter muß eine ganze Zahl"},
      {43, 9, "Minimalwert für Anzahl Teilleiter"},
      {43, 8, nullptr},
      {46, 500, nullptr},
      {46, -50.5, "Maximalwert für Seiltemperatur"},
      {30, 1371, "Maximalwert für Globalstrahlung beträgt 1370,"},
  };
  for (const Case& c : cases) {
    // number_text writes the value into the trace so a failing case can be told apart.
    SCOPED_TRACE(std::to_string(c.row) + " = " + number_text(c.value));
    // Writing the sheet afresh keeps each case to a single changed cell.
    write_fixed_input(sheet_);
    sheet_.set(c.row, 3, c.value);
    ui_.refusals.clear();
    const excel_core::SteadyBatch b = read();
    if (c.refused_with == nullptr) {
      EXPECT_EQ(ok(b), -1);
      EXPECT_EQ(ui_.cells(), "");
    } else {
      EXPECT_EQ(ok(b), 0);
      ASSERT_EQ(ui_.cells(), "3:" + std::to_string(c.row));
      // rfind with position 0 tests whether the detail starts with the expected text. On failure
      // the whole detail is printed.
      EXPECT_EQ(ui_.refusals[0].detail.rfind(c.refused_with, 0), 0u) << ui_.refusals[0].detail;
    }
  }
}

TEST_F(SteadyInputsTest, EveryRefusedCellIsReportedInReadingOrderAndLeavesZero) {
  // The bad cells are written out of order, yet they must be reported in reading order.
  sheet_.set(19, 3, "hoch");
  sheet_.set(41, 3, 0.95);
  sheet_.set(54, 3, "x");
  sheet_.set(5, 3, "ja");
  // The start context ticks TB 601, so the check at the end can show that a refused C5 keeps this
  // value.
  start_.input.Method_TB601 = 1;
  const excel_core::SteadyBatch b = read();
  // Reading goes on after the first refusal, so all four bad cells are reported.
  EXPECT_EQ(ok(b), 0);
  EXPECT_EQ(ui_.cells(), "3:5 3:19 3:41 3:54");
  EXPECT_EQ(ui_.refusals[0].text, "ja");
  const model::InputData& in = b.context.input;
  // A refused cell leaves both the number and its text empty.
  EXPECT_EQ(in.Altitude, 0.0);
  EXPECT_EQ(in.Altitude_text, "");
  EXPECT_EQ(in.Emissivity, 0.0);
  EXPECT_EQ(in.Conductor_type, 0);
  EXPECT_EQ(in.Method_TB601, 1);  // a refused method cell keeps the flag
}

TEST_F(SteadyInputsTest, TheFrequencyIsJudgedByTheTickedMethodsWithABoxFirst) {
  struct Case {
    // Positions are C5 TB 601, C6 TB 207, C7 busbar, C8 Kirn and C9 Webs. With none ticked, a
    // frequency of 1000 passes. For "11000" the box names TB 207.
    const char* methods;  // C5 C6 C7 C8 C9
    double frequency;
    const char* box;  // start of the box text, nullptr: accepted
  };
  const Case cases[] = {
      {"01000", 48, "Die Berechnungen nach Cigre TB 207 und/oder Kirn"},
      {"01000", 49, nullptr},
      {"01000", 61, nullptr},
      {"11000", 0, "Die Berechnungen nach Cigre TB 207 und/oder Kirn"},
      {"00100", 0.5, nullptr},
      {"00100", 55, nullptr},
      {"00100", 16.7, "Die Berechnung für Kreisring-Stromschienen"},
      {"10000", 16.7, nullptr},
      {"10000", 62, "Die Berechnungen nach Cigre TB 601 und/oder Webs"},
      {"00000", 1000, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.methods) + " " + number_text(c.frequency));
    write_fixed_input(sheet_);
    for (int k = 0; k < 5; ++k) sheet_.set(5 + k, 3, c.methods[k] == '1' ? 1.0 : 0.0);
    sheet_.set(40, 3, c.frequency);
    ui_.refusals.clear();
    // Boxes from the previous case are cleared so that exactly one is counted.
    host_->messages.clear();
    const excel_core::SteadyBatch b = read();
    if (c.box == nullptr) {
      EXPECT_EQ(ok(b), -1);
      EXPECT_TRUE(host_->messages.empty());
      continue;
    }
    EXPECT_EQ(ok(b), 0);
    ASSERT_EQ(host_->messages.size(), 1u);
    // The box text starts with the method whose frequency range was broken.
    EXPECT_EQ(host_->messages[0].text.rfind(c.box, 0), 0u);
    EXPECT_EQ(host_->messages[0].title, "Unzulässige Eingabe");
    ASSERT_EQ(ui_.cells(), "3:40");
    // A count of 1 means the box was shown before the cell's refusal was recorded.
    EXPECT_EQ(ui_.refusals[0].boxes_before, 1u);
    // The box carries the explanation, so the refusal's detail is empty.
    EXPECT_EQ(ui_.refusals[0].detail, "");
  }
}

TEST_F(SteadyInputsTest, TheBusbarNeverRunsWithAnOverheadMethodInEitherKind) {
  for (int16_t layout : {kConductorInFixedInput, kConductorPerRow}) {
    SCOPED_TRACE(layout);
    // The flag picks the identifier that matches the layout. Otherwise B2 would refuse the read
    // first.
    write_fixed_input(sheet_, layout == kConductorPerRow);
    sheet_.set(7, 3, 1.0);
    ui_.refusals.clear();
    excel_core::SteadyBatch b = read(layout);
    EXPECT_EQ(ok(b), 0);
    ASSERT_EQ(ui_.cells(), "3:7");
    EXPECT_EQ(
        ui_.refusals[0].detail.rfind("Die Berechnung für Kreisring-Stromschienen kann nicht", 0),
        0u);
    // The refused busbar cell leaves the busbar flag off.
    EXPECT_EQ(b.context.input.Method_Puffer, 0);
    // The busbar alone passes.
    for (int32_t row : {5, 6, 8, 9}) sheet_.set(row, 3, 0.0);
    ui_.refusals.clear();
    // The sheet now has C7 alone ticked, so this read shows the busbar on its own passes.
    b = read(layout);
    EXPECT_EQ(ui_.cells(), "");
    EXPECT_EQ(b.context.input.Method_Puffer, 1);
  }
}

TEST_F(SteadyInputsTest, OneCurrentOfTwoAndTheBundleShare) {
  // C44, the current per sub-conductor, and C45, the bundle current, are both given. The second
  // one, C45, is refused.
  sheet_.set(44, 3, 500.0);
  sheet_.set(45, 3, 1000.0);
  excel_core::SteadyBatch b = read();
  EXPECT_EQ(ui_.cells(), "3:45");
  EXPECT_EQ(ui_.refusals[0].detail.rfind("Es darf nur entweder", 0), 0u);
  // The per-sub-conductor current is kept. The refused bundle current reads "0" and is not handed
  // to the rows.
  EXPECT_EQ(b.context.input.Current_per_subconductor_text, "500");
  EXPECT_EQ(b.context.input.Bundle_current_text, "0");
  EXPECT_FALSE(b.per_row(26));

  ui_.refusals.clear();
  // With four sub-conductors and C44 empty, the bundle's 1000 becomes 1000 / 4 = 250 per
  // sub-conductor.
  sheet_.set(43, 3, 4.0);
  sheet_.erase(44, 3);
  b = read();
  EXPECT_EQ(ok(b), -1);
  EXPECT_EQ(b.context.input.Bundle_current_text, "1000");
  EXPECT_EQ(b.context.input.Current_per_subconductor_text, "250");
  // C44 is empty, so position 25 still goes to the rows even though a value was derived for it.
  EXPECT_TRUE(b.per_row(25));
  EXPECT_FALSE(b.per_row(26));
}

TEST_F(SteadyInputsTest, EmptyConductorCellsOfThePerRowKindGoToTheRows) {
  struct Case {
    const char* methods;  // C5 C6 C7 C8 C9
    std::vector<int> positions;
  };
  const Case cases[] = {
      // TB 601 alone reads every conductor row, the conditions on codes that
      // come per row holding.
      {"10000", {28, 29, 31, 32, 33, 36, 44, 46, 48, 49, 50, 51, 52, 53, 54,
                 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69}},
      {"00001", {28, 29, 44, 48, 49, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.methods);
    // In the per-row kind, with every conductor cell emptied, each ticked method decides which
    // positions rows must fill: 30 positions for TB 601 alone, 6 for Webs alone.
    write_fixed_input(sheet_, true);
    for (int k = 0; k < 5; ++k) sheet_.set(5 + k, 3, c.methods[k] == '1' ? 1.0 : 0.0);
    for (int32_t row = 54; row <= 99; ++row) sheet_.erase(row, 3);
    // Without TB 601 the batch sets the resistance mode to 1, whatever the start context held.
    start_.input.Resistance_mode = 2;
    const excel_core::SteadyBatch b = read(kConductorPerRow);
    EXPECT_EQ(ok(b), -1);
    EXPECT_EQ(ui_.cells(), "");
    std::vector<int> got;
    // Only positions from 27 onward are collected, which leaves out the weather and current
    // positions.
    for (int p = 27; p <= 69; ++p)
      if (b.per_row(p)) got.push_back(p);
    EXPECT_EQ(got, c.positions);
    if (c.methods[0] == '0') {
      EXPECT_EQ(b.context.input.Resistance_mode, 1);
    }
  }
  // The kind with the conductor in fixed_input refuses an empty conductor cell.
  write_fixed_input(sheet_);
  sheet_.erase(98, 3);
  const excel_core::SteadyBatch b = read();
  EXPECT_EQ(ui_.cells(), "3:98");
}

TEST_F(SteadyInputsTest, ASingleLayerOverASteelCoreIsRefusedForTb601WithItsBox) {
  for (int16_t layout : {kConductorInFixedInput, kConductorPerRow}) {
    SCOPED_TRACE(layout);
    write_fixed_input(sheet_, layout == kConductorPerRow);
    // C79 = 1 puts a single layer over the fixture's steel core.
    sheet_.set(79, 3, 1.0);
    ui_.refusals.clear();
    host_->messages.clear();
    const excel_core::SteadyBatch b = read(layout);
    EXPECT_EQ(ok(b), 0);
    ASSERT_EQ(ui_.cells(), "3:79");
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].title, "Seilauswahl nicht passend zur Berechnungsmethode");
    // The fixed kind shows the box first, the per-row kind the cell first.
    EXPECT_EQ(ui_.refusals[0].boxes_before, layout == kConductorInFixedInput ? 1u : 0u);
    // The refused layer count leaves zero.
    EXPECT_EQ(b.context.input.Layer_count, 0);
  }
}

TEST_F(SteadyInputsTest, TheWebsCodesAreReadOnlyForWebs) {
  // With Webs off, C11 is not read, so the text "x" there does no harm.
  sheet_.set(9, 3, 0.0);
  sheet_.set(11, 3, "x");
  EXPECT_EQ(ok(read()), -1);
  sheet_.set(9, 3, 1.0);
  sheet_.erase(11, 3);
  // With Webs ticked, an empty C11 is refused.
  EXPECT_EQ(ok(read()), 0);
  EXPECT_EQ(ui_.cells(), "3:11");
}

// A sheet that fails at one cell, as a damaged workbook does.
class FailingSheet : public FakeSheet {
 public:
  SheetCell read(int32_t row, int32_t column) override {
    // Every other cell reads normally. The failure stops reading at C40.
    if (row == 40 && column == 3) throw RuntimeError(1004);
    return FakeSheet::read(row, column);
  }
};

TEST_F(SteadyInputsTest, AFailedReadStopsTheBatchBeforeTheRows) {
  FailingSheet failing;
  write_fixed_input(failing);
  // The batch is built directly, because the fixture's read() uses sheet_ and not this sheet.
  excel_core::SteadyBatch b = excel_core::make_steady_batch(kConductorInFixedInput, start_);
  excel_core::read_steady_fixed_input(b, failing, ui_);
  // The failure does not count as a refused cell. It shows one box whose text contains the reading
  // routine's name.
  EXPECT_EQ(ok(b), 0);
  EXPECT_TRUE(ui_.refusals.empty());
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(
      host_->messages[0].text.find("MODUL02EXCEL.S_02_io_excel_Fixed_input_einlesen_pruefen_stat"),
      std::string::npos);
}

// ------------------------------------------------------------ a data row

TEST_F(SteadyInputsTest, ARowTakesWhatTheRowsBeforeLeftWhereItsCellIsEmpty) {
  // In the per-row kind, emptying C47, C54 and C79 hands the calculation type, the conductor type
  // and the layer count to each row.
  write_fixed_input(sheet_, true);
  sheet_.erase(47, 3);    // calculation type per row
  sheet_.erase(54, 3);    // conductor type per row
  sheet_.erase(79, 3);    // layers per row
  sheet_.set(5, 3, 0.0);  // TB 207, Kirn, Webs: BI is read for steel cores only
  // A fixed current per sub-conductor, so the rows need none.
  sheet_.set(44, 3, 300.0);
  start_.input.Mode_current_from_temperature = -1;  // what the form held
  excel_core::SteadyBatch b = read(kConductorPerRow);
  ASSERT_EQ(ok(b), -1);
  // The batch does not start from the form's direction.
  EXPECT_EQ(b.context.input.Mode_current_from_temperature, 0);

  weather(5);
  weather(6);
  weather(7);
  weather(8);
  // Row 5 has neither its own direction nor one left by an earlier row, so column 32 is refused.
  row_cell(5, 32, "");  // no direction yet
  // Conductor type 2 reads the layer count from column 61, here 3.
  row_cell(5, 38, 2.0);
  row_cell(5, 61, 3.0);
  EXPECT_FALSE(read_row(b, 5));
  ASSERT_EQ(ui_.cells(), "32:5");
  EXPECT_EQ(ui_.refusals[0].detail.rfind("Für diese Zeile ist keine Berechnungsart", 0), 0u);

  ui_.refusals.clear();
  // Type 2 computes the temperature from the current.
  row_cell(5, 32, 2.0);
  EXPECT_TRUE(read_row(b, 5));
  EXPECT_EQ(b.context.input.Mode_temperature_from_current, -1);
  EXPECT_EQ(b.context.input.Layer_count, 3);
  // Row 6: no calculation type, a homogeneous conductor: BI is skipped.
  row_cell(6, 38, 1.0);
  row_cell(6, 61, "wird nicht gelesen");
  EXPECT_TRUE(read_row(b, 6));
  EXPECT_EQ(b.context.input.Mode_temperature_from_current, -1);
  EXPECT_EQ(b.context.input.Conductor_type, 1);
  EXPECT_EQ(b.context.input.Layer_count, 3);
  EXPECT_EQ(b.context.input.Layer_count_text, "3");
  // Row 7 turns the direction.
  row_cell(7, 32, "1");
  row_cell(7, 38, 2.0);
  row_cell(7, 61, 2.0);
  EXPECT_TRUE(read_row(b, 7));
  EXPECT_EQ(b.context.input.Mode_current_from_temperature, -1);
  EXPECT_EQ(b.context.input.Layer_count, 2);
  // No refusal has been recorded since row 5 was corrected.
  EXPECT_EQ(ui_.cells(), "");
}

// Each row cell that carries a conductor code gets the range checks fixed_input applies to the
// same code.
TEST_F(SteadyInputsTest, ARowsConductorCodesGetTheChecksOfFixedInput) {
  struct Case {
    int32_t column;
    SheetCell cell;
    bool accepted;
  };
  // Diameter 22.4 mm from fixed_input: the radius is 11.2 mm.
  const Case cases[] = {
      {38, SheetCell::of_number(7), false},     {38, SheetCell::of_number(1.4), true},
      {39, SheetCell::of_number(5), false},     {41, SheetCell::of_number(2), false},
      {42, SheetCell::of_number(12.32), false}, {42, SheetCell::of_number(12.3), true},
      {42, SheetCell::of_number(0.1), false},   {46, SheetCell::of_number(101), false},
      {46, SheetCell::of_number(100), true},    {63, SheetCell::of_number(0), false},
      {64, SheetCell::of_number(-4.03), false}, {44, SheetCell::of_number(3), false},
      {47, SheetCell::of_text("0.0706"), true}, {47, SheetCell::of_text("0,0706"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " = " + excel_core::cell_text(c.cell));
    // C58 = 1 gives the GMR. Erasing these cells hands their codes to the rows.
    write_fixed_input(sheet_, true);
    sheet_.set(58, 3, 1.0);  // GMR given
    for (int32_t row : {54, 55, 58, 59, 61, 63, 64, 84, 85}) sheet_.erase(row, 3);
    ui_.refusals.clear();
    excel_core::SteadyBatch b = read(kConductorPerRow);
    ASSERT_EQ(ok(b), -1);
    weather(5);
    // This is a valid baseline row. For column 42, the value 12.32, which is 1.1 × 11.2, is
    // refused, while 12.3 passes.
    const std::pair<int32_t, double> row[] = {{38, 2}, {39, 1},  {41, 1},      {42, 9},
                                              {44, 2}, {46, 50}, {63, 28.264}, {64, 4.03}};
    for (const auto& [column, v] : row) row_cell(5, column, v);
    // Columns 47 to 58 get the values 47.08 to 58.08, each one valid.
    for (int32_t column = 47; column <= 58; ++column) row_cell(5, column, 0.08 + column);
    // The probed cell replaces a single baseline value. Column 47 given as text must follow point
    // notation.
    sheet_.sheets["variable_input_result"][{5, c.column}] = c.cell;
    EXPECT_EQ(read_row(b), c.accepted);
    EXPECT_EQ(ui_.cells(), c.accepted ? "" : std::to_string(c.column) + ":5");
  }
}

TEST_F(SteadyInputsTest, ARowsCurrents) {
  // With C47 = 2 and C43 emptied, each row gives its own sub-conductor count in column 28.
  sheet_.set(47, 3, 2.0);  // temperature at a given current
  sheet_.erase(43, 3);     // sub-conductors per row
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, double>> cells;  // AB 28, AC 29 bundle, AD 30 per sub
    const char* current;                            // per sub-conductor; nullptr: refused
    const char* detail;
  };
  const Case cases[] = {
      {"per sub-conductor", {{28, 2}, {30, 410}}, "410", ""},
      {"bundle shared", {{28, 4}, {29, 1000}}, "250", ""},
      {"neither", {{28, 2}}, nullptr, "Es wurde für aktuelle Berechnung weder"},
      {"both", {{28, 2}, {29, 1000}, {30, 500}}, nullptr, "Es darf nur entweder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.refusals.clear();
    // A fresh read and a cleared row sheet keep the previous case's cells out of this one.
    excel_core::SteadyBatch b = read();
    ASSERT_EQ(ok(b), -1);
    sheet_.sheets["variable_input_result"].clear();
    weather(5);
    for (const auto& [column, v] : c.cells) row_cell(5, column, v);
    EXPECT_EQ(read_row(b), c.current != nullptr);
    if (c.current != nullptr) {
      EXPECT_EQ(b.context.input.Current_per_subconductor_text, c.current);
    } else {
      // Both failures are reported at column 29 even when only column 28 was given.
      ASSERT_EQ(ui_.cells(), "29:5");
      EXPECT_EQ(ui_.refusals[0].detail.rfind(c.detail, 0), 0u);
    }
  }
  // A bundle current of fixed_input is shared by each row's own count.
  sheet_.current = "fixed_input";
  sheet_.set(45, 3, 1000.0);
  excel_core::SteadyBatch b = read();
  sheet_.sheets["variable_input_result"].clear();
  for (int32_t row : {5, 6}) {
    weather(row);
    row_cell(row, 28, row == 5 ? 4.0 : 2.0);
  }
  // The same 1000 gives 1000 / 4 = 250 in row 5 and 1000 / 2 = 500 in row 6.
  EXPECT_TRUE(read_row(b, 5));
  EXPECT_EQ(b.context.input.Current_per_subconductor_text, "250");
  EXPECT_TRUE(read_row(b, 6));
  EXPECT_EQ(b.context.input.Current_per_subconductor_text, "500");
}

TEST_F(SteadyInputsTest, ARowsWindAndAmbientHaveTheirRanges) {
  const excel_core::SteadyBatch fixed = read();
  ASSERT_EQ(ok(fixed), -1);
  // The row is read into a copy, so the fixed batch stays as it was read.
  excel_core::SteadyBatch b = fixed;
  weather(5);
  row_cell(5, 10, -3.0);
  row_cell(5, 12, 80.0);
  row_cell(5, 15, 1400.0);
  // The row is refused, yet all three bad cells are reported in column order.
  EXPECT_FALSE(read_row(b));
  EXPECT_EQ(ui_.cells(), "10:5 12:5 15:5");
  // The radiation of a row has its box first.
  ASSERT_EQ(host_->messages.size(), 1u);
  // 1400 exceeds the 1370 maximum. The box title begins with a space.
  EXPECT_EQ(host_->messages[0].title, " Fehlerhafte Eingabe");
  EXPECT_EQ(ui_.refusals[2].detail, "");
}

}  // namespace
}  // namespace kelo::test
