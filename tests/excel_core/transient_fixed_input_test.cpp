// The fixed_input sheet of a transient workbook: what it hands to the rows,
// in the batch's own context only, and every check of its cells.

#include "excel/core/transient_fixed_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_sheet.h"
#include "model/checks.h"
#include "model/context.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::test {
namespace {

// Each test starts from a cleared global context with the comma as decimal separator and UI
// language 1, whose refusal texts the cases below expect in German.
class FixedInputTest : public ::testing::Test {
 protected:
  // The user's settings are set to values that differ from what the workbook and the batch supply,
  // so a test can tell whether reading took them over or wrote into them; fill_fixed_input then
  // fills a sheet that reads with no refusal.
  FixedInputTest() {
    model::context() = {};
    model::session().Decimal_separator_mode = kComma;
    model::language().UI_language = 1;
    // The user's own settings and case, which the batch must leave alone.
    auto& s = model::session();
    s.Gravity = 9.78;
    s.Formel_merker = 2;
    s.wzsz_merker = 2;
    s.Calc_caller_mode = 1;
    model::input().Method_TB207 = 1;
    model::input().Altitude = 1234.0;
    model::input().Layer_cross_section = 500.0;
    model::input().Knee_point_temperature = 70.0F;
    fill_fixed_input(sheet_);
  }
  // Clearing again keeps these user settings out of any later test.
  ~FixedInputTest() override { model::context() = {}; }

  // Returns true exactly when no cell was refused, and sets checks().Input_ok to -1 on success and
  // 0 otherwise, as the cases below check.
  bool read() { return excel::read_transient_fixed_input(sheet_, batch_); }

  // The rows come in the order the refusals were recorded, which the cases compare against to
  // check row order.
  std::vector<int32_t> refused_rows() const {
    std::vector<int32_t> rows;
    for (const CellRefusal& r : sheet_.refusals) rows.push_back(r.row);
    return rows;
  }

  // Records the message boxes the read shows; cases count them through messages.
  ScopedRecordingHost host_;
  MemorySheet sheet_;
  excel::TransientBatch batch_;
};

// Altitude 300 replaces the user's 1234 and Method_TB207 0 replaces 1; Gravity 9.80665, both
// merkers 1 and caller mode 2 are the batch's own settings, set only in batch_.context.
TEST_F(FixedInputTest, TheWorkbooksCaseAndTheBatchSettingsGoIntoTheBatchContextAlone) {
  // Snapshot taken before the read, so the whole user InputData can be compared afterwards.
  const model::CalcContext before = model::context();
  ASSERT_TRUE(read());
  EXPECT_TRUE(sheet_.refusals.empty());
  EXPECT_EQ(model::checks().Input_ok, -1);

  const model::InputData& in = batch_.context.input;
  EXPECT_EQ(in.Method_TB601, 1);
  EXPECT_EQ(in.Method_TB207, 0);
  EXPECT_EQ(in.Altitude, 300.0);
  EXPECT_EQ(in.Bundle_count, 1);
  EXPECT_EQ(in.Conductor_type, 2);
  // The cell is read in single precision and widened, so the expected value is the widened float
  // 21.8, which differs from the double 21.8.
  EXPECT_EQ(in.Conductor_diameter, static_cast<double>(21.8F));  // single precision
  EXPECT_EQ(in.Resistance_mode, 1);
  EXPECT_EQ(in.Layer_count, 2);
  EXPECT_EQ(in.Layer_cross_section, static_cast<double>(243.05F));
  EXPECT_EQ(in.Core_wire_count, 7);
  // The workbook's 40 replaces the user's 70.
  EXPECT_EQ(in.Knee_point_temperature, 40.0F);
  EXPECT_EQ(batch_.Preload_count, 3);
  // Preloads are indexed from 1: with three preloads, index 3 is the last one.
  EXPECT_EQ(batch_.Preload_percent[3], 90.0F);
  const model::Session& s = batch_.context.session;
  EXPECT_EQ(s.Gravity, 9.80665);
  EXPECT_EQ(s.Formel_merker, 1);
  EXPECT_EQ(s.wzsz_merker, 1);
  EXPECT_EQ(s.Calc_caller_mode, 2);

  // The user's context is as it was.
  EXPECT_EQ(model::session().Gravity, 9.78);
  EXPECT_EQ(model::session().Formel_merker, 2);
  EXPECT_EQ(model::session().wzsz_merker, 2);
  // The whole user InputData compares equal, not only the fields set in the constructor.
  EXPECT_EQ(model::input(), before.input);
  EXPECT_TRUE(host_->messages.empty());
}

// B2 must hold the transient identifier; anything else gives exactly one refusal at B2 that quotes
// the shown text, and reading stops before any cell of column C.
TEST_F(FixedInputTest, OnlyATransientIdentifierOpensTheSheet) {
  struct Case {
    Cell b2;
    const char* explanation_start;
  };
  // A static-calculation identifier, an empty cell and the transient identifier written in lower
  // case are all refused; the last shows the comparison is case sensitive.
  const Case cases[] = {
      {txt("DS80b_G_Conductor_fix"),
       "Es wurde die Vorauswahl: Transiente Berechnung mit Excel-Sheet gewählt\r\nvon "
       "Leiterdaten"},
      {empty(),
       "Es wurde die Vorauswahl: Transiente Berechnung mit Excel-Sheet gewählt\r\n"
       "jedoch keine"},
      {txt("ds81a_g_conductor_fix_transient"),
       "Es wurde die Vorauswahl: Transiente Berechnung mit Excel-Sheet gewählt\r\njedoch keine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(excel::cell_shown_text(c.b2));
    // Reads and refusals are cleared so that each case is counted on its own.
    sheet_.reads.clear();
    sheet_.refusals.clear();
    sheet_.set(2, 2, c.b2);
    EXPECT_FALSE(read());
    EXPECT_EQ(model::checks().Input_ok, 0);
    ASSERT_EQ(sheet_.refusals.size(), 1u);
    EXPECT_EQ(sheet_.refusals[0].row, 2);
    EXPECT_EQ(sheet_.refusals[0].column, 2);
    EXPECT_EQ(sheet_.refusals[0].shown, excel::cell_shown_text(c.b2));
    // rfind(x, 0) == 0 is a starts-with test.
    EXPECT_EQ(sheet_.refusals[0].explanation.rfind(c.explanation_start, 0), 0u)
        << sheet_.refusals[0].explanation;
    // Only B2 itself was read.
    EXPECT_EQ(sheet_.reads.size(), 1u);  // no cell of column C
  }
  // In English, a static-workbook identifier gets its own text, and the explanation ends with the
  // expected identifier set between blank lines.
  model::language().UI_language = 2;
  sheet_.set(2, 2, txt("DS80b_E_Conductor_var"));
  read();
  const std::string& e = sheet_.refusals.back().explanation;
  EXPECT_EQ(e.rfind("The preselection was made: Transient calculation with Excel sheet\r\nbut an "
                    "Excel workbook for static calculation",
                    0),
            0u);
  const std::string end = "\r\n\r\nDS81a_E_Conductor_fix_transient\r\n\r\n";
  EXPECT_EQ(e.substr(e.size() - end.size()), end);
}

// A refused cell makes the read return false with Input_ok 0, but the cells after it are still
// read, so one run reports every fault.
TEST_F(FixedInputTest, EachCheckRefusesItsCellsAndReadingGoesOn) {
  struct Case {
    const char* what;
    std::vector<std::pair<int32_t, Cell>> cells;
    std::vector<int32_t> refused;
    const char* explanation_start;  // of the first refusal
    std::size_t boxes;
  };
  // Bounds are inclusive (altitude 0 and 4500, frequency 61, layer wires 500, core wires 100
  // pass). A value below the altitude range still gets the maximum text. An empty
  // explanation_start means the explanation must be empty. Some faults show a message box instead
  // (boxes = 1). The first preload accepts 0,6, but the second does not.
  const Case cases[] = {
      {"altitude bounds", {{11, num(4500)}}, {}, "", 0},
      {"altitude 0", {{11, num(0)}}, {}, "", 0},
      {"altitude above", {{11, num(4500.5)}}, {11}, "Maximalwert Höhe = 4500 m", 0},
      {"altitude below", {{11, txt("-1")}}, {11}, "Maximalwert Höhe = 4500 m", 0},
      {"altitude with a point where the comma belongs",
       {{11, txt("1.5")}},
       {11},
       "Der Eingabewert ist keine Zahl (Dezimaltrennzeichen: Komma).\r\n",
       0},
      {"altitude empty", {{11, empty()}}, {11}, "Es wurde keine Eingabe gemacht bei:\r\nHöhe", 0},
      {"altitude as a formula without its value",
       {{11, formula("=B11*2")}},
       {11},
       "Die Zelle C11 enthält eine Formel, deren Wert die Arbeitsmappe nicht speichert.\r\n"
       "Bitte lassen Sie die Arbeitsmappe im Tabellenkalkulationsprogramm neu berechnen",
       0},
      {"frequency 61 passes", {{13, num(61)}}, {}, "", 0},
      {"frequency 60,5 passes", {{13, txt("60,5")}}, {}, "", 0},
      {"frequency above 61", {{13, num(61.5)}}, {13}, "", 1},
      {"frequency empty", {{13, empty()}}, {13}, "Es wurde keine Eingabe gemacht bei:\r\nNetz", 0},
      {"bundle not whole", {{14, txt("2,5")}}, {14}, "Anzahl Teilleiter muß eine ganze Zahl", 0},
      {"bundle 9", {{14, num(9)}}, {14}, "Minimalwert für Anzahl Teilleiter beträgt 1", 0},
      {"bundle 0", {{14, num(0)}}, {14}, "Minimalwert für Anzahl Teilleiter beträgt 1", 0},
      {"type 5", {{21, num(5)}}, {21}, "", 0},
      {"shape 3", {{22, num(3)}}, {22}, "", 0},
      {"boolean model code", {{27, refused("TRUE")}}, {27}, "", 0},
      {"date as altitude", {{11, refused("2024-05-01")}}, {11}, "", 0},
      {"GMR lower bound", {{23, num(30)}, {24, num(1)}, {25, txt("0,15")}}, {}, "", 0},
      {"GMR just below", {{23, num(30)}, {24, num(1)}, {25, txt("0,149")}}, {25}, "", 0},
      {"GMR at the upper bound", {{23, num(30)}, {24, num(1)}, {25, txt("16,5")}}, {25}, "", 0},
      {"single layer with a magnetic core", {{45, num(1)}}, {45}, "", 1},
      {"layer wires below 1", {{43, txt("0,8")}}, {43}, "", 0},
      {"layer wires 500", {{43, num(500)}}, {}, "", 0},
      {"layer wires 501", {{43, num(501)}}, {43}, "", 0},
      {"core wires 100", {{54, num(100)}}, {}, "", 0},
      {"core wires 101", {{54, num(101)}}, {54}, "", 0},
      {"first preload empty", {{64, empty()}}, {64}, "Es muss mindestens ein bzw der erste", 0},
      {"first preload letters", {{64, txt("fünfzig")}}, {64}, "Es muss mindestens", 0},
      {"first preload 0,6 passes", {{64, txt("0,6")}}, {}, "", 0},
      {"second preload 0,6", {{65, txt("0,6")}}, {65}, "Eingabewert liegt nicht im Bereich", 0},
      {"second preload 120", {{65, num(120)}}, {65}, "Eingabewert liegt nicht im Bereich", 0},
      // A point where the comma belongs is refused, never taken as the list's end.
      {"second preload with a point", {{65, txt("12.5")}}, {65}, "Eingabewert liegt", 0},
      {"several faults in row order",
       {{65, num(120)}, {11, num(-1)}, {14, num(9)}},
       {11, 14, 65},
       "Maximalwert Höhe",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sheet is rebuilt for each case, so no cell of an earlier case carries over.
    sheet_ = {};
    fill_fixed_input(sheet_);
    host_->messages.clear();
    // Case cells always go into column C.
    for (const auto& [row, cell] : c.cells) sheet_.set(row, 3, cell);
    EXPECT_EQ(read(), c.refused.empty());
    EXPECT_EQ(model::checks().Input_ok, c.refused.empty() ? -1 : 0);
    // Refusals come in ascending row order even when the cells were set out of order: 65, 11, 14
    // gives 11, 14, 65.
    EXPECT_EQ(refused_rows(), c.refused);
    if (!c.refused.empty()) {
      const std::string& e = sheet_.refusals[0].explanation;
      // With no expected start, the explanation must be empty, not merely any text.
      if (std::string(c.explanation_start).empty())
        EXPECT_EQ(e, "");
      else
        EXPECT_EQ(e.rfind(c.explanation_start, 0), 0u) << e;
      EXPECT_EQ(sheet_.refusals[0].column, 3);
    }
    EXPECT_EQ(host_->messages.size(), c.boxes);
    // Every cell after a refusal was still read.
    EXPECT_TRUE(sheet_.was_read(64, 3));
  }
}

// Frequency 70 is refused with an empty cell explanation and a message box. A single layer with a
// magnetic core gives a second box, and the preload 120 in C65 gives the third refusal. The
// preload refusal quotes a label rather than the cell's value.
TEST_F(FixedInputTest, RefusalTextsNameTheirCase) {
  sheet_.set(13, 3, num(70));
  sheet_.set(45, 3, num(1));
  sheet_.set(65, 3, num(120));
  model::language().UI_language = 2;
  read();
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[0].title, "Input incorrect !");
  // The "Input incorrect !" box has style 16.
  EXPECT_EQ(host_->messages[0].style, 16);
  EXPECT_EQ(host_->messages[1].title, "Input not suitable for calculation method !");
  ASSERT_EQ(sheet_.refusals.size(), 3u);
  EXPECT_EQ(sheet_.refusals[0].explanation, "");
  EXPECT_EQ(sheet_.refusals[2].shown, "PATL EingabeProzent");
  EXPECT_EQ(sheet_.refusals[2].explanation,
            "Input value is not in the range 1 - 99 (percent)\r\n"
            "or a value with a point instead of a comma\r\nwas entered.\r\n");
  // In point notation the mistake to look for is the other one.
  ScopedSeparator point(kPoint);
  // Only the refusals are cleared; in row order the preload refusal is still the third.
  sheet_.refusals.clear();
  read();
  EXPECT_EQ(sheet_.refusals[2].explanation,
            "Input value is not in the range 1 - 99 (percent)\r\n"
            "or a value with a comma instead of a point\r\nwas entered.\r\n");
}

// The later preloads keep their own explanation for what a user may have
// mistyped (a number out of range, the other separator); anything else is
// quoted as it is and explained for what it is.
TEST_F(FixedInputTest, ALaterPreloadIsRefusedForWhatItHolds) {
  // This text is shared by an out-of-range number, a value below 1, the wrong separator and
  // letters; all of them are quoted with the same label.
  const std::string range_or_separator =
      "Eingabewert liegt nicht im Bereich 1 - 99 ( Prozent)\r\noder es wurde ein Wert\r\n"
      "mit Punkt- statt Kommazeichen eingegeben.\r\n";
  struct Case {
    const char* what;
    Cell cell;
    const char* shown;
    std::string explanation_start;
  };
  // A formula is quoted as written, with its own cell named; typed cells (date, truth value, error
  // value) are quoted as the sheet shows them, with an empty explanation.
  const Case cases[] = {
      {"120", num(120), "PATL EingabeProzent", range_or_separator},
      {"0,6", txt("0,6"), "PATL EingabeProzent", range_or_separator},
      {"a point where the comma belongs", txt("12.5"), "PATL EingabeProzent", range_or_separator},
      {"letters", txt("achtzig"), "PATL EingabeProzent", range_or_separator},
      {"formula without its value", formula("=C64+5"), "=C64+5",
       "Die Zelle C@ enthält eine Formel, deren Wert die Arbeitsmappe nicht speichert.\r\n"},
      {"date", date(45413.0), "01.05.2024", ""},
      {"truth value", truth(true), "WAHR", ""},
      {"error value", error_value("#N/A"), "#NV", ""},
  };
  // Row 65 is the first later preload, and row 83 is the last one the list takes.
  for (const int32_t row : {65, 83}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " in C" + std::to_string(row));
      sheet_ = {};
      fill_fixed_input(sheet_);
      // C64 to C83 get 4 to 23, all valid, so only the cell under test can be refused.
      for (int32_t r = 64; r <= 83; ++r) sheet_.set(r, 3, num(r - 60));
      sheet_.set(row, 3, c.cell);
      EXPECT_FALSE(read());
      EXPECT_EQ(model::checks().Input_ok, 0);
      ASSERT_EQ(refused_rows(), std::vector<int32_t>{row});
      EXPECT_EQ(sheet_.refusals[0].shown, c.shown);
      std::string start = c.explanation_start;
      // The @ becomes the cell's row, giving C65 or C83.
      if (const auto at = start.find('@'); at != std::string::npos)
        start.replace(at, 1, std::to_string(row));
      const std::string& e = sheet_.refusals[0].explanation;
      if (start.empty())
        EXPECT_EQ(e, "");
      else
        EXPECT_EQ(e.rfind(start, 0), 0u) << e;
      // Refused, not taken as the end of the list: the rest is still read.
      EXPECT_TRUE(sheet_.was_read(83, 3));
      // A refused preload leaves its slot 0: row 65 maps to index 2 and row 83 to index 20.
      EXPECT_EQ(batch_.Preload_percent[static_cast<std::size_t>(row - 63)], 0.0F);
    }
  }
}

// The resistance model in C27 and the conductor kind decide which rows of column C are read.
TEST_F(FixedInputTest, CellsAreReadOnlyWhereTheCaseNeedsThem) {
  // DC resistance model: C28, C45, C46 and C50 to C52; no AC pairs.
  ASSERT_TRUE(read());
  for (int32_t row : {28, 45, 46, 50, 51, 52, 53, 61, 62})
    EXPECT_TRUE(sheet_.was_read(row, 3)) << row;
  // The AC pairs (C29 to C41) are not read in the DC case.
  for (int32_t row = 29; row <= 41; ++row) EXPECT_FALSE(sheet_.was_read(row, 3)) << row;
  // C25 is not read in this case either.
  EXPECT_FALSE(sheet_.was_read(25, 3));
  // These rows lie between the inputs and are never read.
  for (int32_t row : {12, 15, 20, 26, 42, 59, 63, 68}) EXPECT_FALSE(sheet_.was_read(row, 3)) << row;

  // AC pairs, a homogeneous conductor: no DC data, no core, no knee point.
  sheet_.reads.clear();
  // The conductor kind takes the whole part, 1,4 giving 1, whereas the bundle count refuses 2,5.
  sheet_.set(21, 3, txt("1,4"));  // whole value 1
  sheet_.set(27, 3, num(2));
  sheet_.set(29, 3, num(50));
  // Six pairs fill C30 to C41: resistances 0,12 to 0,17 and temperatures 20 to 120, so k = 5 puts
  // 120 into C41.
  for (int32_t k = 0; k < 6; ++k) {
    sheet_.set(30 + 2 * k, 3, num(0.12 + 0.01 * k));
    sheet_.set(31 + 2 * k, 3, num(20.0 + 20.0 * k));
  }
  ASSERT_TRUE(read()) << sheet_.refusals.size();
  EXPECT_EQ(batch_.context.input.Conductor_type, 1);
  // The pairs are stored flat from C29, so C41 lands at index 41 − 29 = 12 and holds 120.
  EXPECT_EQ(batch_.context.input.AC_RT_pairs[12].value, 120.0F);
  for (int32_t row = 29; row <= 41; ++row) EXPECT_TRUE(sheet_.was_read(row, 3)) << row;
  for (int32_t row : {28, 45, 50, 51, 52, 53, 61, 62}) EXPECT_FALSE(sheet_.was_read(row, 3)) << row;
  // The cross-section, which also picks the TATL trial currents, is taken
  // when given, else 0: never what the form holds.
  EXPECT_EQ(batch_.context.input.Layer_cross_section, static_cast<double>(243.05F));
  // With C46 empty the cross-section is 0, not the user's 500.
  sheet_.set(46, 3, empty());
  ASSERT_TRUE(read());
  EXPECT_EQ(batch_.context.input.Layer_cross_section, 0.0);
  // A homogeneous conductor gets knee point 0, not the user's 70.
  EXPECT_EQ(batch_.context.input.Knee_point_temperature, 0.0F);
}

TEST_F(FixedInputTest, ThePreloadListEndsAtItsFirstEmptyCell) {
  // C64 to C84 are all emptied first, so a single value in C64 makes a list of one.
  for (int32_t row = 64; row <= 84; ++row) sheet_.set(row, 3, empty());
  sheet_.set(64, 3, num(50));
  ASSERT_TRUE(read());
  EXPECT_EQ(batch_.Preload_count, 1);

  sheet_.set(65, 3, num(80));
  ASSERT_TRUE(read());
  EXPECT_EQ(batch_.Preload_count, 2);
  EXPECT_EQ(batch_.Preload_percent[2], 80.0F);
  // A slot after the list's end stays 0.
  EXPECT_EQ(batch_.Preload_percent[3], 0.0F);

  // C64 to C84 hold 4 to 24, but only 20 preloads are taken: index 20 is C83 with 23, and C84 is
  // never read.
  for (int32_t row = 64; row <= 84; ++row) sheet_.set(row, 3, num(row - 60));
  sheet_.reads.clear();
  ASSERT_TRUE(read());
  EXPECT_EQ(batch_.Preload_count, 20);
  EXPECT_EQ(batch_.Preload_percent[20], 23.0F);
  EXPECT_FALSE(sheet_.was_read(84, 3));
}

}  // namespace
}  // namespace kelo::test
