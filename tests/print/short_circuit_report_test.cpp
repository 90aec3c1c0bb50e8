// The printed short-circuit report: its rows where the case calls for them,
// in their places and fonts, for a bare conductor and for equipment; the
// intermediate results with one, two and three flows; the page as a PDF;
// one message and no page after a failing step.

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <optional>

#include "boxes_qt_app.h"
#include "common/host.h"
#include "model/model.h"
#include "model/short_circuit.h"
#include "print/core/short_circuit_texts.h"
#include "print/printout.h"
#include "print/sheets.h"
#include "print_fixture.h"
#include "short_circuit/proof.h"
#include "support/locale_switch.h"
#include "support/qt_temp_dir.h"
#include "support/recording_host.h"

namespace kelo::print {
namespace {

using Op = platform::RecordingCanvas::Op;

// Fixture for the short-circuit report: each test fills the short-circuit cells, usually through
// run_case, then reads the recorded page from page(); TearDown clears the cells again so no case
// carries into the next.
class ShortCircuitReport : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    // Only the third title string is filled; the bare conductor test finds it as the product line
    // with its top at x 1200, y 500.
    model::titles().Title_strings_current = {"", "", "Kelo V.8.1", ""};
    model::language().UI_language = 2;
    model::language().Print_language = 1;
  }
  // Resets every cell group SetUp or run_case writes, plus the print control, so a later test
  // starts from the defaults the "before any proof" test relies on.
  void TearDown() override {
    model::short_circuit() = {};
    model::titles() = {};
    model::language() = {};
    model::print_control() = {};
  }

  // Puts a case into the cells as the result page leaves it after its proof.
  static void run_case(const model::ShortCircuitInputs& in) {
    // Inputs go into the cells before the proof because the page reads both the inputs and the
    // stored results from the model.
    model::short_circuit().inputs = in;
    const short_circuit::ProofOutcome out = short_circuit::Check_thermal_strength(in);
    // gtest evaluates the streamed message only when the assertion fails, so the refusal is
    // dereferenced only when it holds a value.
    ASSERT_FALSE(out.refusal) << out.refusal->text;
    // Fills the results the page prints and the tests compare against, such as Ks_result_flags,
    // Ks_ith_per_flow and Ks_sthr.
    short_circuit::store_results(out, model::short_circuit().results);
  }

  // The page of the current cells, recorded.
  std::vector<Op> page() {
    const Printout p = draw_printout(5);
    // The report is expected to print silently: an abandoned run or any message fails the test.
    EXPECT_FALSE(p.abandoned);
    EXPECT_TRUE(p.messages.empty());
    // A page count other than one returns no ops, so the caller's lookups fail rather than reading
    // a sheet that is not there.
    if (p.document.size() != 1) {
      ADD_FAILURE() << "pages: " << p.document.size();
      return {};
    }
    EXPECT_EQ(p.document.sheet(0).orientation, platform::Orientation::kPortrait);
    return p.document.sheet(0).canvas.ops;
  }

  // Records host messages instead of showing them; the failing-step test reads and clears
  // host_->messages.
  test::ScopedRecordingHost host_;
  // With a comma separator, numbers print as "1,80" or "282,5", which is how the expected texts
  // below are written.
  test::ScopedSeparator sep_{test::kComma};
};

// Returns a copy of the first text op whose text matches exactly, or nothing; expect_absent and
// the presence checks use its bool value.
std::optional<Op> text(const std::vector<Op>& ops, std::string_view t) {
  for (const Op& o : ops)
    if (o.kind == platform::RecordingCanvas::Kind::kText && o.text == t) return o;
  return std::nullopt;
}

// The line a text is centred on.
double middle(const Op& o) {
  // Rebuilds a canvas in the op's font, name, size and boldness, only to measure the text's
  // height.
  platform::RecordingCanvas c;
  c.FontName = o.font_name;
  c.FontSize = o.font_size;
  c.FontBold = o.bold;
  // Expected positions are centre lines: a text whose top is y1 = 1650 and height is 200 has its
  // middle at 1750.
  return o.y1 + c.TextHeight(o.text) / 2.0;
}

// One printed text as the tests expect it; an x of 0 means any position, and y is then not
// checked.
struct Expected {
  const char* text;
  double x;
  double y;  // the line the text is centred on
  double size;
  bool bold;
};

// Each text printed at its place (x 0: anywhere) in its font.
void expect_texts(const std::vector<Op>& ops, std::initializer_list<Expected> rows) {
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.text);
    const Op* at = nullptr;
    std::string seen;
    for (const Op& o : ops) {
      // Every op with this text adds its position to the failure message, so a misplaced text
      // shows where it actually went.
      if (o.kind != platform::RecordingCanvas::Kind::kText || o.text != e.text) continue;
      seen += " (" + std::to_string(o.x1) + ", " + std::to_string(middle(o)) + ")";
      // With x 0 each match overwrites at, so the last matching op is the one checked; otherwise x
      // must be exact and the middle within 0.01.
      if (e.x == 0 || (o.x1 == e.x && std::abs(middle(o) - e.y) < 0.01)) at = &o;
    }
    // ASSERT returns only from expect_texts, so one missing text skips the remaining rows of the
    // same call.
    ASSERT_NE(at, nullptr) << "printed at" << seen;
    EXPECT_EQ(at->font_size, e.size);
    EXPECT_EQ(at->bold, e.bold);
    EXPECT_FALSE(at->italic);
  }
}

void expect_absent(const std::vector<Op>& ops, const std::vector<const char*>& texts) {
  for (const char* t : texts) EXPECT_FALSE(text(ops, t)) << t;
}

// A box of draw width 3 spanning these page rows, full width.
bool has_box(const std::vector<Op>& ops, double top, double bottom) {
  // Unlike the sheets' has_box, this checks neither fill nor line colour; only rows, the full
  // width 900 to 10800 and draw width 3.
  for (const Op& o : ops)
    if (o.kind == platform::RecordingCanvas::Kind::kBox && o.y1 == top && o.y2 == bottom &&
        o.x1 == 900 && o.x2 == 10800 && o.width == 3)
      return true;
  return false;
}

// An aluminium conductor near to the generator with `flows` current flows.
model::ShortCircuitInputs bare_conductor(int16_t flows) {
  // Header texts carry leading and trailing spaces so the page's trimming is visible in the
  // expected texts.
  model::ShortCircuitInputs in;
  in.Ks_header_texts = {"  Umspannwerk Nord ", " A. Tester", "12.12.2026 ", " Netzbetrieb"};
  in.Ks_frequency = 50.0;
  // Mode 1 leaves out the given-current rows, which the first test expects absent; mode 2 in
  // equipment_given prints them.
  in.Ks_ith_mode = 1;
  in.Ks_generator_far = 1;
  in.Ks_ik = {31.5, 20.0};
  in.Ks_kappa = 1.8;
  in.Ks_flow_count = flows;
  const std::array<double, 3> tk{0.5, 0.5, 0.3};
  // Only the first `flows` durations are set; the others keep their defaults, so a one-flow case
  // has a single T_k.
  for (int k = 0; k < flows; ++k)
    in.Ks_tk[static_cast<std::size_t>(k)] = tk[static_cast<std::size_t>(k)];
  in.Ks_object_kind = 1;
  in.Ks_tkr_ithr = {1.0, 0.0};
  in.Ks_theta = {80.0, 200.0};
  in.Ks_conductor_ident = {" AlMgSi ", " 240/40 ", "DIN 48201 "};
  // A month of 0 leaves the "Monat:" row off the page.
  in.Ks_valid_since = {1990, 0};
  in.Ks_cross_sections = {282.5, 0.0, 240.0};
  in.Ks_material_kind = 2;
  in.Ks_heat_capacity = 910.0;
  in.Ks_conductivity20 = 34.8e6;
  in.Ks_density = 2700.0;
  in.Ks_alpha20 = 0.004;
  return in;
}

// Equipment with I_th and T_k given: only frequency and the four values are set, so the conductor
// block and its data stay off the page.
model::ShortCircuitInputs equipment_given(double ith, double tk, double ithr, double tkr) {
  model::ShortCircuitInputs in;
  in.Ks_frequency = 50.0;
  in.Ks_ith_mode = 2;
  in.Ks_ith_tk_given = {ith, tk};
  in.Ks_object_kind = 2;
  in.Ks_tkr_ithr = {tkr, ithr};
  return in;
}

TEST_F(ShortCircuitReport, BareConductorPageWithItsDataConductorBlockVerdictAndFooter) {
  run_case(bare_conductor(3));
  const std::vector<Op> ops = page();
  // Title box: tops, not middles.
  const std::optional<Op> product = text(ops, "Kelo V.8.1");
  ASSERT_TRUE(product);
  EXPECT_EQ(product->x1, 1200);
  EXPECT_EQ(product->y1, 500);
  // The title is checked for bold and underline and by its top, 700.
  const std::optional<Op> title = text(ops, "Thermische Kurzschlu\u00dffestigkeit nach IEC 865");
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->bold && title->underline);
  EXPECT_EQ(title->y1, 700);
  ASSERT_TRUE(text(ops, "Blatt 1/1"));

  // Values print bold at size 10 and labels at size 8; the conductor block's rows run 400 apart
  // from 6950 down to 9750.
  expect_texts(
      ops, {
               // project box, values trimmed
               {"Umspannwerk Nord", 2300, 1750, 10, true},
               {"12.12.2026", 9700, 1750, 10, true},
               {"A. Tester", 2300, 2150, 10, true},
               {"Netzbetrieb", 7400, 2150, 10, true},
               {"Firma/Abteilung:", 6000, 2150, 8, false},
               // calculation data
               {"Frequenz des Stromkreises:", 1100, 3100, 8, false},
               {"50", 5200, 3100, 10, true},
               {"Hz", 5800, 3100, 8, false},
               {"nein", 9600, 3100, 10, true},
               {"-nah", 5200, 3900, 10, true},
               {"1,80", 9600, 3900, 10, true},
               {"31,50", 5200, 4300, 10, true},
               {"20,00", 9600, 4300, 10, true},
               {"3", 5200, 4700, 10, true},
               {"0,50", 9600, 4700, 10, true},  // T_k1 by its pattern
               {"0,5", 5200, 5100, 10, true},   // T_k2 as a plain number
               {"0,3", 9600, 5100, 10, true},
               {"blanker Leiter", 5200, 5500, 10, true},
               {"Bemessungs-Kurzzeit T_kr:", 1100, 5900, 8, false},
               {"80", 5200, 6300, 10, true},
               {"200", 9600, 6300, 10, true},
               // conductor block, origin y -3900
               {"Leiterdaten", 1100, 6950, 8, true},
               {"AlMgSi", 3600, 7350, 10, true},
               {"DIN 48201", 7000, 7350, 10, true},
               {"240/40", 3600, 7750, 10, true},
               {"1990", 8100, 7750, 10, true},
               {"282,5", 3600, 8150, 10, true},
               {"240,0", 3600, 8550, 10, true},
               {"Aluminium, Aluminiumlegierung (AlMgSi), Aluminium/Stahl", 3600, 8950, 10, true},
               {"910", 3600, 9350, 10, true},
               {"34,8", 3600, 9750, 10, true},
               {"Temperaturkoeffizient", 6450, 9220, 8, false},
               {"(Leiter):", 6450, 9400, 8, false},
               {"0,004", 8600, 9350, 10, true},
               {"2700", 8600, 9750, 10, true},
               // result block, origin y 200
               {"Berechnungsergebnis", 1100, 10350, 8, true},
               // footer
               {"Druck-Datum:", 1100, 15050, 8, false},
           });
  // Rows of equipment, of given currents and of an unset month are not printed.
  expect_absent(ops, {"Bemessungs-Kurzzeitstrom I_thr:", "Dauer des Kurzschlu\u00dfstromes T_k:",
                      "Monat:", "Mantelquerschnitt:", "Abschnitt 3.2.4.1"});

  // The verdict, centred on the page's middle.
  const std::array<int16_t, 2> flags = model::short_circuit().results.Ks_result_flags;
  // Flag 0 in the first slot selects the conductor wording of the verdict, which starts "Der
  // Leiter ist thermisch".
  EXPECT_EQ(flags[0], 0);
  const std::string sentence = ks_result_sentence(flags);
  EXPECT_EQ(sentence.find("Der Leiter ist thermisch"), 0U);
  const std::optional<Op> verdict = text(ops, sentence);
  ASSERT_TRUE(verdict);
  // Measured in the default font name at size 10 bold; its centre must be 5850, the middle of the
  // frame from 900 to 10800.
  platform::RecordingCanvas m;
  m.FontSize = 10;
  m.FontBold = true;
  EXPECT_NEAR(verdict->x1 + m.TextWidth(sentence) / 2.0, 5850, 0.01);
  EXPECT_NEAR(middle(*verdict), 10770, 0.01);

  // The print date "dd?mm?yyyy / hh:mm" beside its label.
  bool dated = false;
  // Any of the separators ".", "/" or "-" is accepted, so the check does not depend on the
  // locale's date format.
  static const QRegularExpression date_re(
      QStringLiteral("^\\d\\d[./-]\\d\\d[./-]\\d{4} / \\d\\d:\\d\\d$"));
  for (const Op& o : ops) {
    if (o.x1 != 2600 || !date_re.match(QString::fromStdString(o.text)).hasMatch()) continue;
    dated = true;
    // No rule of the footer strikes through it.
    platform::RecordingCanvas m8;
    m8.FontSize = 8;
    const double right = o.x1 + m8.TextWidth(o.text);
    for (const Op& l : ops)
      if (l.kind == platform::RecordingCanvas::Kind::kLine && l.x1 == l.x2 && l.y1 >= 14800 &&
          l.y2 <= 15200) {
        EXPECT_FALSE(l.x1 > o.x1 && l.x1 < right) << l.x1;
      }
  }
  EXPECT_TRUE(dated);

  // Blocks in their places down the page.
  EXPECT_TRUE(has_box(ops, 450, 900));
  EXPECT_TRUE(has_box(ops, 1100, 2300));
  EXPECT_TRUE(has_box(ops, 2500, 6500));
  EXPECT_TRUE(has_box(ops, 6700, 9900));    // conductor data
  EXPECT_TRUE(has_box(ops, 10100, 11000));  // result
  EXPECT_TRUE(has_box(ops, 11200, 13200));  // clause 3.2.2
  EXPECT_TRUE(has_box(ops, 13400, 14600));  // clause 3.2.4.2
  EXPECT_TRUE(has_box(ops, 14800, 15200));  // footer
  // Everything within the portrait sheet.
  for (const Op& o : ops) {
    // Every op, text or drawing, must stay inside the portrait sheet; the streamed text names the
    // offender.
    EXPECT_LE(std::max(o.x1, o.x2), platform::kPortraitSheetWidth) << o.text;
    EXPECT_LE(std::max(o.y1, o.y2), platform::kPortraitSheetHeight) << o.text;
  }
}

TEST_F(ShortCircuitReport, IntermediateResultsShowTheRowsOfTheFlowsInUse) {
  // run_case replaces inputs and results on each pass, so each flow count gets a fresh page.
  for (int16_t flows = 1; flows <= 3; ++flows) {
    SCOPED_TRACE(flows);
    run_case(bare_conductor(flows));
    const model::ShortCircuitResults& r = model::short_circuit().results;
    const std::vector<Op> ops = page();
    // Origin y 600: the flows' rows at 11850, 12250, 12650.
    const std::array<const char*, 3> labels{
        "1. Stromfluss, Faktor m:", "2. Stromfluss, Faktor m:", "3. Stromfluss, Faktor m:"};
    for (int k = 0; k < 3; ++k) {
      const std::optional<Op> o = text(ops, labels[static_cast<std::size_t>(k)]);
      // Row k exists only for k < flows: with two flows the rows at 11850 and 12250 print and the
      // one at 12650 does not.
      EXPECT_EQ(o.has_value(), k < flows) << k;
      if (!o) continue;
      EXPECT_NEAR(middle(*o), 11850 + 400 * k, 0.01);
      // The first flow's label prints at size 8 and the later ones at size 9.
      EXPECT_EQ(o->font_size, k == 0 ? 8 : 9);
      // I_th of this flow, formatted with the same pattern the page uses, must stand at x 9600 on
      // the label's row.
      const std::string ith =
          format_number(r.Ks_ith_per_flow[static_cast<std::size_t>(k)], "#####0.0#");
      bool ith_there = false;
      for (const Op& t : ops)
        if (t.text == ith && t.x1 == 9600 && std::abs(middle(t) - (11850 + 400 * k)) < 0.01)
          ith_there = true;
      EXPECT_TRUE(ith_there) << ith;
    }
    // The flow durations of the calculation data follow the count.
    EXPECT_EQ(text(ops, "Dauer des 2. Stromflusses T_k2:").has_value(), flows > 1);
    EXPECT_EQ(text(ops, "Dauer des 3. Stromflusses T_k3:").has_value(), flows > 2);
    // I_th and T_k of the whole short circuit, and the density comparison.
    expect_texts(ops, {{"thermisch gleichwertiger Kurzzeitstrom I_th:", 1100, 13050, 8, false},
                       {"Kurzschlu\u00dfstromdauer T_k:", 6800, 13050, 8, false},
                       {"S_th <= S_thr *SQR(T_kr/ T_k):", 5900, 14450, 8, false}});
    const std::string tk = format_number(r.Ks_ith_tk[1], "####0.0#");
    const std::optional<Op> tk_value = text(ops, tk);
    ASSERT_TRUE(tk_value) << tk;
    // The expected answer is derived from the stored densities, so the test holds whichever way
    // the comparison goes.
    const std::string answer = r.Ks_sthr[2] <= r.Ks_sthr[3] ? "ja" : "nein";
    bool answered = false;
    for (const Op& o : ops)
      if (o.text == answer && o.x1 == 9300 && std::abs(middle(o) - 14450) < 0.01) answered = true;
    EXPECT_TRUE(answered);
    // The verdict agrees with the comparison printed beneath it.
    EXPECT_EQ(r.Ks_result_flags[1], answer == "ja" ? 1 : 2);
  }
}

TEST_F(ShortCircuitReport, EquipmentCasesPlaceTheirTablesAndAnswers) {
  struct Case {
    const char* name;
    model::ShortCircuitInputs in;
    double table_top;  // clause 3.2.4.1
    std::vector<Expected> rows;
    std::vector<const char*> absent;
  };
  // A two-flow bare conductor turned into equipment with T_kr 1.0 and I_thr 40: currents are
  // computed, yet the conductor block is left out.
  model::ShortCircuitInputs computed = bare_conductor(2);
  computed.Ks_object_kind = 2;
  computed.Ks_tkr_ithr = {1.0, 40.0};
  // In the second case I_thr * SQR(T_kr / T_k) = 25 * SQR(1 / 3) = 14.43, below I_th 20, hence
  // "nein".
  const std::vector<Case> cases = {
      {"given, T_k = T_kr",
       equipment_given(20.0, 1.0, 25.0, 1.0),
       7800,
       {{"ja", 3800, 8450, 10, true},
        {"I_th <= I_thr:", 5900, 8450, 8, false},
        {"Bemessungs-Kurzzeitstrom I_thr:", 6450, 5900, 8, false},
        {"elektrisches Betriebsmittel", 5200, 5500, 10, true},
        {"ja", 9600, 3100, 10, true},
        {"20", 5200, 3500, 10, true},
        {"Das Betriebsmittel ist thermisch kurzschlu\u00dffest !", 0, 0, 10, true}},
       {"I_thr * SQR(T_kr / T_k):", "Leiterdaten", "Abschnitt 3.2.2", "Faktor kappa:"}},
      {"given, T_k > T_kr",
       equipment_given(20.0, 3.0, 25.0, 1.0),
       7800,
       {{"nein", 3800, 8450, 10, true},
        {"I_thr * SQR(T_kr / T_k):", 1100, 8850, 8, false},
        {"14,43", 3800, 8850, 10, true},
        {"nein", 9300, 8850, 10, true},
        {"Das Betriebsmittel ist thermisch nicht kurzschlu\u00dffest !", 0, 0, 10, true}},
       {"I_th <= I_thr:", "Leiterdaten"}},
      {"computed, two flows",
       computed,
       10000,
       {{"Zwischenergebnisse nach EN 60865-1 ; Abschnitt 3.2.2", 1100, 8050, 8, true},
        {"2. Stromfluss, Faktor m:", 1100, 8850, 9, false},
        {"Zwischenergebnisse nach EN 60865-1 ; Abschnitt 3.2.4.1", 1100, 10250, 8, true}},
       {"3. Stromfluss, Faktor m:", "Leiterdaten",
        "Temperatur bei Kurzschlu\u00dfbeginn theta_b:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run_case(c.in);
    const std::vector<Op> ops = page();
    // Without conductor data the result block moves up into the conductor block's rows, 6700 to
    // 7600.
    EXPECT_TRUE(has_box(ops, 6700, 7600));  // the result in the conductor block's place
    EXPECT_TRUE(has_box(ops, c.table_top, c.table_top + 1200));
    // Rows are checked one at a time so a missing text does not skip the rest of the case.
    for (const Expected& e : c.rows) expect_texts(ops, {e});
    expect_absent(ops, c.absent);
    // Labels of the calculation data stay inside their cells.
    for (const Op& o : ops) {
      // Only plain labels whose tops lie between 2900 and 6500, the calculation data rows, are
      // checked.
      if (o.kind != platform::RecordingCanvas::Kind::kText || o.y1 < 2900 || o.y1 > 6500 || o.bold)
        continue;
      platform::RecordingCanvas m;
      m.FontSize = o.font_size;
      const double right = o.x1 + m.TextWidth(o.text);
      // Labels at 1100 must end before 5000 and those at 6450 before 9400; other positions are not
      // limited.
      const double cell_end = o.x1 == 1100 ? 5000 : o.x1 == 6450 ? 9400 : 1e9;
      EXPECT_LT(right, cell_end) << o.text;
    }
  }
}

TEST_F(ShortCircuitReport, BeforeAnyProofThePageSaysSoAndDrawsNoIntermediateResults) {
  // No case has run, so the page prints the defaults: frequency 0 and "-" where no choice is set.
  const std::vector<Op> ops = page();
  expect_texts(ops, {{"0", 5200, 3100, 10, true},  // frequency
                     {"-", 9600, 3100, 10, true},  // current-limiting devices
                     {"-", 5200, 5500, 10, true},  // object kind
                     {"Es liegt kein Berechnungsergebnis vor !", 0, 0, 10, true}});
  // With no conductor block the result block starts at 9900, 200 higher than its place after
  // conductor data.
  EXPECT_TRUE(has_box(ops, 9900, 10800));  // the result block at the frame's origin
  EXPECT_TRUE(has_box(ops, 14800, 15200));
  for (const Op& o : ops) EXPECT_EQ(o.text.find("Zwischenergebnisse"), std::string::npos);
  expect_absent(ops, {"Leiterdaten", "Faktor kappa:", "Bemessungs-Kurzzeitstrom I_thr:"});
}

TEST_F(ShortCircuitReport, ConductorDataLeavesOutWhatTheCaseDoesNotHave) {
  model::ShortCircuitInputs in = bare_conductor(1);
  in.Ks_conductor_ident = {"   ", "", " EN 50182"};
  in.Ks_valid_since = {0, 5};
  in.Ks_cross_sections = {0.0, 12.25, 95.0};
  run_case(in);
  // Changed after the proof: the page prints the input cells as they stand, so the area shows
  // "0,0" while the proof used 95.
  model::short_circuit().inputs.Ks_cross_sections[2] = 0.0;
  // A heat capacity of 0 prints an empty value but keeps the row's unit "J/(kg*K)".
  model::short_circuit().inputs.Ks_heat_capacity = 0.0;
  // The conductivity prints divided by one million: 7.25e6 gives "7,25", as 34.8e6 gives "34,8".
  model::short_circuit().inputs.Ks_conductivity20 = 7.25e6;
  const std::vector<Op> ops = page();
  expect_absent(
      ops,
      {"Werkstoff:", "Nennquerschnitt:", "g\u00fcltig ab (Jahr):", "Querschnittsfl\u00e4che:"});
  expect_texts(ops, {{"EN 50182", 7000, 7350, 10, true},
                     {"Monat:", 9000, 7750, 8, false},
                     {"05", 10200, 7750, 10, true},
                     {"12,25", 8600, 8150, 10, true},
                     {"0,0", 3600, 8550, 10, true},
                     {"J/(kg*K)", 4500, 9350, 8, false},
                     {"7,25", 3600, 9750, 10, true}});
  // An empty value at 3600 on the heat capacity's row.
  bool empty_value = false;
  for (const Op& o : ops)
    if (o.text.empty() && o.x1 == 3600 && std::abs(middle(o) - 9350) < 0.01) empty_value = true;
  EXPECT_TRUE(empty_value);

  struct Name {
    int16_t kind;
    const char* text;
  };
  // Material kind 0 is the user's own values; the other kinds map to fixed names.
  for (const Name& n :
       {Name{1, "Kupfer"}, Name{3, "Stahl"}, Name{5, "Aluminium ummantelter Stahl 27 SA"},
        Name{0, "benutzerdefinierte Werte"}})
    EXPECT_EQ(ks_material_text(n.kind), n.text);
}

// The page as a PDF: A4 portrait, texts where the layout puts them.
TEST_F(ShortCircuitReport, ThePdfPageCarriesTheReportInPlace) {
  // Skips the test where pdftotext cannot be run.
  KELO_SKIP_IF_MISSING(test::pdftotext_missing());
  run_case(bare_conductor(2));
  const Printout p = draw_printout(5);
  test::QtTempDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath(QStringLiteral("ks.pdf")).toStdString();
  ASSERT_TRUE(bool(platform::write_pdf(p.document, file)));
  const std::vector<test::PdfPage> pages = test::read_pdf(file);
  ASSERT_EQ(pages.size(), 1U);
  // A4 portrait in points, 595.28 by 841.89.
  EXPECT_NEAR(pages[0].width, 595.28, 0.5);
  EXPECT_NEAR(pages[0].height, 841.89, 0.5);
  struct Word {
    const char* text;
    double x;
    double y;  // middle
  };
  for (const Word& w : {Word{"Berechnungsergebnis", 1100, 10350}, Word{"Leiterdaten", 1100, 6950},
                        Word{"Druck-Datum:", 1100, 15050}, Word{"Umspannwerk", 2300, 1750},
                        Word{"Zwischenergebnisse", 1100, 11450}}) {
    SCOPED_TRACE(w.text);
    const test::PdfWord* found = pages[0].find(w.text);
    ASSERT_NE(found, nullptr);
    // pdf_points adds a margin of 6.35 mm, 18 points, to twips / 20: x 1100 becomes 18 + 55 = 73
    // points.
    EXPECT_NEAR(found->x_min, test::pdf_points(w.x), 1.0);
    // Word boxes from pdftotext are compared by their vertical middle with a 3 point tolerance, 1
    // point for the left edge.
    EXPECT_NEAR((found->y_min + found->y_max) / 2.0, test::pdf_points(w.y), 3.0);
  }
  EXPECT_NE(pages[0].find("kurzschlu\u00dffest"), nullptr);
}

// A target that fails at one text.
class FailingCanvas : public platform::RecordingCanvas {
 public:
  // Throws RuntimeError with the given number when asked to draw exactly the text `at`; all other
  // texts are recorded, so ops hold only what came before the failure.
  FailingCanvas(std::string at, int number) : at_(std::move(at)), number_(number) {}

 protected:
  void draw_text(double x, double y, std::string_view t) override {
    if (t == at_) throw RuntimeError(number_);
    RecordingCanvas::draw_text(x, y, t);
  }

 private:
  std::string at_;
  int number_;
};

TEST_F(ShortCircuitReport, AFailingStepGivesOneMessageAndNoPage) {
  // One proof serves every case; each case draws on a fresh FailingCanvas.
  run_case(bare_conductor(3));
  struct Case {
    const char* at;
    int number;
    // The same number 482 gives a message when drawing "Faktor k:" fails and none when drawing
    // "Projekt:" fails.
    const char* message;  // empty: the error leaves the report for the central handler
    int style;
    std::string_view title;
  };
  for (const Case& c : {
           Case{"Leiterdaten", 55,
                " Fehler in Sub KS10_tab_print_Kurzschluss_2\r\n Datei bereits von anderer "
                "Anwendung geoeffnet. Schliessen Sie diese Anwendung und versuchen Sie es "
                "erneut.",
                mb::kOk, kAppTitle},
           Case{"Faktor k:", 482,
                " Fehler in Sub KS10_tab_print_Kurzschluss_2\r\nFehler 482 bei Zeile 0 "
                "aufgetreten.",
                mb::kOk + mb::kCritical, " Fehlerhafte Eingabe"},
           Case{"Projekt:", 482, "", 0, ""},
       }) {
    SCOPED_TRACE(c.at);
    // Messages from the previous case are cleared so each case counts only its own.
    host_->messages.clear();
    FailingCanvas canvas(c.at, c.number);
    // A non-empty message means the report reports it and throws AbandonPrintout; otherwise the
    // RuntimeError passes through with no message.
    if (*c.message != '\0') {
      EXPECT_THROW(draw_short_circuit_report(canvas), AbandonPrintout);
      ASSERT_EQ(host_->messages.size(), 1U);
      EXPECT_EQ(host_->messages[0].text, c.message);
      EXPECT_EQ(host_->messages[0].style, c.style);
      EXPECT_EQ(host_->messages[0].title, c.title);
    } else {
      EXPECT_THROW(draw_short_circuit_report(canvas), RuntimeError);
      EXPECT_TRUE(host_->messages.empty());
    }
    // Nothing after the failing step.
    EXPECT_FALSE(text(canvas.ops, "Druck-Datum:"));
  }
}

}  // namespace
}  // namespace kelo::print
