#include "conductor/conductor_import.h"

#include <gtest/gtest.h>

#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "conductor/conductor_transfer.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "transfer_writer.h"

namespace kelo::conductor {
namespace {

using BackColour = ImportForm::BackColour;

// Records what the take-over does to the form's controls.
class FakeImportForm final : public ImportForm {
 public:
  void set_caption(std::string_view c, std::string_view t) override {
    captions.push_back({std::string(c), std::string(t)});
    events.push_back("caption " + std::string(c));
  }
  // Last caption written to a control, or "" when none was.
  std::string caption(std::string_view control) const {
    for (auto it = captions.rbegin(); it != captions.rend(); ++it)
      if (it->control == control) return it->text;
    return {};
  }
  void set_checked(std::string_view c, bool v) override {
    checked[std::string(c)] = v;
    events.push_back("check " + std::string(c));
  }
  void set_text(std::string_view c, std::string_view t) override {
    texts[std::string(c)] = std::string(t);
    events.push_back("text " + std::string(c));
  }
  void set_enabled(std::string_view c, bool v) override {
    enabled[std::string(c)] = v;
    events.push_back("enable " + std::string(c));
  }
  void set_back_colour(std::string_view c, BackColour v) override {
    colours[std::string(c)] = v;
    events.push_back("colour " + std::string(c));
  }
  void set_visible(std::string_view c, bool v) override {
    visible[std::string(c)] = v;
    events.push_back("visible " + std::string(c));
  }

  std::map<std::string, bool> checked, enabled, visible;
  std::map<std::string, std::string> texts;
  std::map<std::string, BackColour> colours;
  struct Caption {
    std::string control, text;
  };
  std::vector<Caption> captions;
  std::vector<std::string> events;
};

// Every cell the take-over may write, as one text.
std::string conductor_cells(const model::InputData& d) {
  std::ostringstream s;
  s.precision(17);
  s << d.Cond_designation_1 << '|' << d.Cond_designation_2 << '|' << d.Cond_standard << '|'
    << d.Cond_standard_year << '|' << d.Cond_standard_month << '|' << d.Cond_cross_section << '|'
    << d.Conductor_diameter << '|' << d.Conductor_type << '|' << d.Conductor_shape << '|'
    << d.Cond_rated_current << '|' << d.Cond_max_temperature << '|' << d.Cond_remark << '|'
    << d.GMR_entered << '|' << d.GMR << '|' << d.GMR_text << '|' << d.DC_resistance_20C << '|'
    << d.AC_resistance_frequency << '|';
  for (const auto& p : d.AC_RT_pairs) s << p.value << '/' << p.text << '|';
  s << d.Layer_wire_count << '|' << d.Layer_wire_diameter << '|' << d.Layer_count << '|'
    << d.Layer_cross_section << '|' << d.Layer_density << '|' << d.Layer_heat_capacity << '|'
    << d.Layer_heat_capacity_tc << '|' << d.Layer_dc_resistivity_20C << '|'
    << d.Layer_resistivity_alpha << '|' << d.Layer_resistivity_beta << '|' << d.Core_wire_count
    << '|' << d.Core_wire_diameter << '|' << d.Core_diameter << '|' << d.Core_cross_section << '|'
    << d.Core_density << '|' << d.Core_heat_capacity << '|' << d.Core_heat_capacity_tc << '|'
    << d.Core_dc_resistivity_20C << '|' << d.Core_resistivity_alpha << '|'
    << d.Core_resistivity_beta << '|' << d.Knee_point_temperature << '|'
    << d.Knee_point_temperature_text << '|' << d.Radial_conductivity_low << '|'
    << d.Radial_conductivity_low_text << '|' << d.Radial_conductivity_high << '|'
    << d.Radial_conductivity_high_text;
  return s.str();
}

// 243-AL1/39-ST1A with values that exercise the number patterns.
Conductor_transfer_record steel_cored() {
  Conductor_transfer_record r;
  r.Cond_designation_1 = "  243-AL1/39-ST1A" + std::string(33, ' ');
  r.Cond_designation_2 = "Al/St 240/40" + std::string(38, ' ');
  r.Cond_standard = "EN 50182" + std::string(42, ' ');
  r.Cond_standard_year = 2001;
  r.Cond_standard_month = 6;
  r.Conductor_type = 2.0F;
  r.Conductor_shape = 1.0F;
  r.Cond_cross_section = 282.54F;
  r.Conductor_diameter = 21.84999F;
  r.Tube_wall_thickness = 9.0F;  // not a tube: ignored
  r.Cond_remark = "Stahl-Aluminium-Seil \xC3\xBC" + std::string(227, ' ');
  r.DC_resistance_20C = 0.1188F;
  r.GMR = 8.818F;
  r.AC_resistance_frequency = 50.0F;
  const float pairs[12] = {0.119446F, 20, 0.12902F, 40,  0.1386F,   60,
                           0.14826F,  80, 0.15797F, 100, 0.167745F, 120};
  for (int i = 0; i < 12; ++i) r.AC_RT_pairs[i] = pairs[i];
  r.Cond_rated_current = 645.0F;
  r.Cond_max_temperature = 80.0F;
  r.Layer_wire_count = 26;
  r.Layer_wire_diameter = 3.45F;
  r.Layer_count = 2;
  r.Layer_cross_section = 243.05F;
  r.Layer_density = 2703.0;
  r.Layer_heat_capacity = 897.0;
  r.Layer_heat_capacity_tc = 3.8;
  r.Layer_dc_resistivity_20C = 28.264F;
  r.Layer_resistivity_alpha = 4.03;
  r.Layer_resistivity_beta = 8.0F;
  r.Core_wire_count = 7;
  r.Core_wire_diameter = 2.68F;
  r.Core_diameter = 8.04F;
  r.Core_cross_section = 39.49F;
  r.Core_density = 7780.0;
  r.Core_heat_capacity = 481.0;
  r.Core_heat_capacity_tc = 1.0;
  r.Core_dc_resistivity_20C = 191.6F;
  r.Core_resistivity_alpha = 4.4;
  r.Core_resistivity_beta = 0.0F;
  return r;
}

// An aluminium tube 100 x 8 mm: the wall thickness stands in member 10.
Conductor_transfer_record tube() {
  Conductor_transfer_record r;
  r.Cond_designation_1 = "Rohr 100 x 8";
  r.Cond_standard = "DIN 43670";
  r.Cond_standard_year = 1975;
  r.Cond_standard_month = 12;
  r.Conductor_type = 3.0F;
  r.Conductor_shape = 2.0F;
  r.Cond_cross_section = 2312.21F;
  r.Conductor_diameter = 100.0F;
  r.Tube_wall_thickness = 8.0F;
  r.DC_resistance_20C = 0.0144F;
  r.Cond_rated_current = 2950.0F;
  r.Cond_max_temperature = 65.0F;
  r.Layer_cross_section = 2312.21F;
  r.Layer_density = 2700.0;
  r.Layer_heat_capacity = 897.0;
  r.Layer_heat_capacity_tc = 3.8;
  r.Layer_dc_resistivity_20C = 33.3F;
  r.Layer_resistivity_alpha = 3.6;
  r.Layer_resistivity_beta = 8.0F;
  return r;
}

class ConductorImport : public ::testing::Test {
 protected:
  void SetUp() override {
    model::input() = {};
    conductor_transfer() = {};
    model::language().UI_language = 1;
    model::language().Print_language = 1;
    model::messages() = {};
  }
  void TearDown() override {
    model::input() = {};
    conductor_transfer() = {};
    model::language() = {};
  }

  // The transfer file as the platform layer reads it.
  void write_file(const std::vector<uint8_t>& bytes) {
    const auto b = std::as_bytes(std::span(bytes));
    file_ = {kPath, TransferFile::State::kRead, {b.begin(), b.end()}};
  }

  const std::string kPath = "/home/user/.local/share/Kelo V.8.1/Einseil1.dat";
  TransferFile file_{kPath, TransferFile::State::kMissing, {}};
  test::ScopedRecordingHost host_;
  FakeImportForm form_;
};

// --- choice check ---------------------------------------------------------

enum Methods { kTb601 = 1, kTb207 = 2, kWebs = 4, kKirn = 8, kPuffer = 16 };

void select(int methods) {
  model::InputData& d = model::input();
  d.Method_TB601 = methods & kTb601 ? 1 : 0;
  d.Method_TB207 = methods & kTb207 ? 1 : 0;
  d.Method_Webs = methods & kWebs ? 1 : 0;
  d.Method_Kirn = methods & kKirn ? 1 : 0;
  d.Method_Puffer = methods & kPuffer ? 1 : 0;
}

TEST(MethodFit, OverheadMethodsTakeTypes0124AndTheBusbarMethodOnly3) {
  struct Case {
    int methods;
    float type;
    MethodFit fit;
  };
  const Case cases[] = {
      {kTb207, 0.0F, MethodFit::kFits},
      {kTb207, -0.0F, MethodFit::kFits},
      {kTb601, 1.0F, MethodFit::kFits},
      {kWebs, 2.0F, MethodFit::kFits},
      {kKirn, 4.0F, MethodFit::kFits},
      {kTb207, 3.0F, MethodFit::kNotOverhead},
      {kTb601, 2.5F, MethodFit::kNotOverhead},
      {kKirn, 5.0F, MethodFit::kNotOverhead},
      {kTb601, -1.0F, MethodFit::kNotOverhead},
      {kTb207 | kPuffer, 3.0F, MethodFit::kNotOverhead},  // overhead methods decide first
      {kPuffer, 3.0F, MethodFit::kFits},
      {kPuffer, 0.0F, MethodFit::kNotTubularBusbar},
      {kPuffer, 1.0F, MethodFit::kNotTubularBusbar},
      {kPuffer, 2.0F, MethodFit::kNotTubularBusbar},
      {kPuffer, 4.0F, MethodFit::kNotTubularBusbar},
      {kPuffer, 2.5F, MethodFit::kNotTubularBusbar},
      {kPuffer, 3.0000002F, MethodFit::kNotTubularBusbar},
      {0, 3.0F, MethodFit::kNoMethod},
      {0, 1.0F, MethodFit::kNoMethod},
  };
  for (const Case& c : cases) {
    model::InputData d;
    d.Method_TB601 = c.methods & kTb601 ? 1 : 0;
    d.Method_TB207 = c.methods & kTb207 ? 1 : 0;
    d.Method_Webs = c.methods & kWebs ? 1 : 0;
    d.Method_Kirn = c.methods & kKirn ? 1 : 0;
    d.Method_Puffer = c.methods & kPuffer ? 1 : 0;
    EXPECT_EQ(check_method_fit(c.type, d), c.fit) << "methods " << c.methods << " type " << c.type;
  }
}

TEST_F(ConductorImport, RefusedConductorShowsTheLanguagesMessageAndChangesNothing) {
  struct Case {
    int methods;
    float type;
    int language;
    const char* title;  // empty: no message
    const char* first_line;
  };
  const Case cases[] = {
      {kTb207, 3.0F, 1, "Falsche Leiterauswahl", "Es wurde zur Berechnungsmethode für Leiterseile"},
      {kTb601, 2.5F, 2, " Invalid choice of conductor",
       "Within the calculation method for overhead conductors"},
      {kPuffer, 1.0F, 1, "Falsche Leiterauswahl",
       "Es wurde zur Berechnungsmethode für Kreisringstromschienen"},
      {kPuffer, 2.5F, 2, " Invalid choice of conductor",
       "Within the calculation method for tubular busbars"},
      {kTb207, 3.0F, 3, "", ""},  // another language: silent, but still refused
  };
  for (const Case& c : cases) {
    model::input() = {};
    select(c.methods);
    model::input().Cond_designation_1 = "before";
    model::language().UI_language = static_cast<int16_t>(c.language);
    host_->messages.clear();
    form_.captions.clear();
    form_.events.clear();
    const std::string before = conductor_cells(model::input());

    Conductor_transfer_record r = steel_cored();
    r.Conductor_type = c.type;
    EXPECT_EQ(import_conductor_record(r, kPath, form_), ImportOutcome::kWrongChoice);

    EXPECT_EQ(conductor_cells(model::input()), before);
    EXPECT_TRUE(form_.captions.empty());
    EXPECT_TRUE(form_.events.empty());
    if (*c.title == '\0') {
      EXPECT_TRUE(host_->messages.empty());
      continue;
    }
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].title, c.title);
    EXPECT_EQ(host_->messages[0].style, 16);
    EXPECT_EQ(host_->messages[0].text.rfind(c.first_line, 0), 0u) << host_->messages[0].text;
    EXPECT_EQ(host_->messages[0].text, model::messages().Msg_text);
  }
}

TEST_F(ConductorImport, RefusalTextsAreThreeLinesEachEndingInCrLf) {
  select(kTb207);
  model::language().UI_language = 2;
  import_conductor_record(tube(), kPath, form_);
  EXPECT_EQ(model::messages().Msg_text,
            "Within the calculation method for overhead conductors\r\n"
            "you have select a tubular busbars from the conductor database ! (Lumbase) !\r\n"
            "Please start Lumbase again and select an overhead conductor.\r\n");
  select(kPuffer);
  model::language().UI_language = 1;
  import_conductor_record(steel_cored(), kPath, form_);
  EXPECT_EQ(model::messages().Msg_text,
            "Es wurde zur Berechnungsmethode für Kreisringstromschienen\r\n"
            "ein Leiterseil aus der Seildatenbank gewählt !\r\n"
            "Bitte starten Sie die Seildatenbank erneut und wählen dort eine "
            "Kreisring-Stromschiene aus.\r\n");
}

TEST_F(ConductorImport, WithoutAMethodNothingHappensBeyondReadingTheRecord) {
  write_file(tools::encode_transfer_record(steel_cored()));
  const std::string before = conductor_cells(model::input());
  EXPECT_EQ(Import_conductor_from_transfer_file(file_, form_), ImportOutcome::kNoMethod);
  EXPECT_EQ(conductor_cells(model::input()), before);
  EXPECT_TRUE(host_->events.empty());
  EXPECT_TRUE(form_.events.empty());
  EXPECT_EQ(conductor_transfer().Conductor_transfer_record.Layer_wire_count, 26);
  EXPECT_EQ(conductor_transfer().Transfer_record_number, 1);
  EXPECT_EQ(conductor_transfer().Transfer_record_length, 714);
}

TEST_F(ConductorImport, ARefusedFileStillBecomesTheLastRecordRead) {
  select(kTb207);
  write_file(tools::encode_transfer_record(tube()));
  EXPECT_EQ(Import_conductor_from_transfer_file(file_, form_), ImportOutcome::kWrongChoice);
  EXPECT_EQ(conductor_transfer().Conductor_transfer_record.Conductor_type, 3.0F);
  EXPECT_EQ(model::input().Conductor_type, 0);
}

// --- taking a conductor over ----------------------------------------------

// Numeric captions of steel_cored() in point notation.
const std::map<std::string, std::string> kSteelCoredNumbers = {
    {"Label15", "2001"},
    {"Bezeichnung4", "06"},
    {"Bezeichnung5", "282.54"},
    {"Bezeichnung6", "21.85"},
    {"Bezeichnung14", "0.1188"},
    {"Label46", "50.0"},
    {"Label29", "0.11945"},
    {"Label31", "0.12902"},
    {"Label34", "0.1386"},
    {"Label35", "0.14826"},
    {"Label38", "0.15797"},
    {"Label30", "0.16775"},
    {"Label40", "20"},
    {"Label41", "40"},
    {"Label42", "60"},
    {"Label43", "80"},
    {"Label44", "100"},
    {"Label47", "120"},
    {"Label10", "26"},
    {"Label11", "3.45"},
    {"Label25", "2"},
    {"Label27", "243.05"},
    {"Label68_0", "2703.0"},
    {"Label68_1", "897.00"},
    {"Label68_2", "3.8"},
    {"Label68_7", "28.264"},
    {"Label68_8", "4.03"},
    {"Label68_6", "8.00"},
    {"Label14", "7"},
    {"Label19", "2.68"},
    {"Label28", "8.04"},
    {"Label32", "39.49"},
    {"Label68_3", "7780.0"},
    {"Label68_4", "481.00"},
    {"Label68_5", "1.0"},
    {"Label68_9", "191.60"},
    {"Label68_10", "4.40"},
    {"Label68_11", "-"},
    {"Bezeichnung15", "645"},
    {"Label17", "80"},
};

std::string in_mode(std::string text, int mode) {
  if (mode == test::kComma)
    for (char& c : text)
      if (c == '.') c = ',';
  return text;
}

TEST_F(ConductorImport, SteelCoredConductorFillsCellsAndCaptionsInBothSeparatorModes) {
  for (int mode : {test::kComma, test::kPoint}) {
    SCOPED_TRACE(mode);
    test::ScopedSeparator sep(mode);
    model::input() = {};
    select(kTb601 | kTb207);
    model::input().AC_RT_pairs[3].text = "kept";
    model::input().Radial_conductivity_low = 0.5F;
    form_.captions.clear();
    const Conductor_transfer_record r = steel_cored();
    ASSERT_EQ(import_conductor_record(r, kPath, form_), ImportOutcome::kImported);

    const model::InputData& d = model::input();
    EXPECT_EQ(d.Cond_designation_1, r.Cond_designation_1);  // padding kept in the cell
    EXPECT_EQ(d.Cond_remark, r.Cond_remark);
    EXPECT_EQ(d.Cond_standard_month, 6);
    EXPECT_EQ(d.Conductor_type, 2);
    EXPECT_EQ(d.Conductor_shape, 1);
    EXPECT_EQ(d.Cond_cross_section, static_cast<double>(282.54F));  // exact widening
    EXPECT_EQ(d.Layer_wire_diameter, static_cast<double>(3.45F));   // member 10 ignored
    EXPECT_EQ(d.Layer_resistivity_beta, 8.0);
    EXPECT_EQ(d.Core_dc_resistivity_20C, static_cast<double>(191.6F));
    EXPECT_EQ(d.AC_resistance_frequency, 50.0F);
    EXPECT_EQ(d.AC_RT_pairs[1].value, 0.119446F);
    EXPECT_EQ(d.AC_RT_pairs[12].value, 120.0F);
    EXPECT_EQ(d.AC_RT_pairs[3].text, "kept");
    EXPECT_EQ(d.Radial_conductivity_low, 0.5F);  // TB 601 with a steel core keeps it

    EXPECT_EQ(form_.caption("Label12"), "243-AL1/39-ST1A");
    EXPECT_EQ(form_.caption("Label13"), "Al/St 240/40");
    EXPECT_EQ(form_.caption("Bezeichnung54"), "EN 50182");
    EXPECT_EQ(form_.caption("Bezeichnung17"), "Stahl-Aluminium-Seil \xC3\xBC");
    EXPECT_EQ(form_.caption("Label3"),
              "Verbundleiter mit Kern aus magnetischen Material / Stahl  (Bsp. ACSR)");
    EXPECT_EQ(form_.caption("Label45"), "Leiterseil mit  Runddrähten in der äußeren Lage");
    for (const auto& [control, text] : kSteelCoredNumbers)
      EXPECT_EQ(form_.caption(control), in_mode(text, mode)) << control;
    EXPECT_EQ(form_.captions.size(), 46u);  // every label once
    EXPECT_TRUE(host_->messages.empty());
  }
}

TEST_F(ConductorImport, TubeTakesTheWallThicknessAndShowsNoCore) {
  for (int mode : {test::kComma, test::kPoint}) {
    SCOPED_TRACE(mode);
    test::ScopedSeparator sep(mode);
    model::input() = {};
    select(kPuffer);
    model::input().GMR = 3.0F;
    model::input().GMR_text = "3";
    model::language().Print_language = 2;
    ASSERT_EQ(import_conductor_record(tube(), kPath, form_), ImportOutcome::kImported);

    const model::InputData& d = model::input();
    EXPECT_EQ(d.Conductor_type, 3);
    EXPECT_EQ(d.Layer_wire_diameter, 8.0);  // member 33 (0) replaced
    EXPECT_EQ(d.GMR, 0.0F);
    EXPECT_EQ(d.GMR_text, "");
    EXPECT_EQ(d.GMR_entered, 0);
    EXPECT_EQ(form_.caption("Label11"), in_mode("8.0", mode));
    EXPECT_EQ(form_.caption("Bezeichnung5"), in_mode("2312.21", mode));
    EXPECT_EQ(form_.caption("Bezeichnung6"), in_mode("100.0", mode));
    EXPECT_EQ(form_.caption("Label68_7"), in_mode("33.30", mode));
    EXPECT_EQ(form_.caption("Label3"), "Tubular busbar");
    EXPECT_EQ(form_.caption("Label45"),
              "busbar or conductor with smooth shape in outer strand (e.g. trapezoid wires)");
    for (const char* core : {"Label14", "Label19", "Label28", "Label32", "Label68_3", "Label68_4",
                             "Label68_5", "Label68_9", "Label68_10", "Label68_11"})
      EXPECT_EQ(form_.caption(core), "-") << core;
    EXPECT_EQ(form_.caption("Label10"), "0");
    EXPECT_EQ(form_.visible["Frame8"], false);
  }
}

TEST_F(ConductorImport, CaptionEdgeValues) {
  select(kTb207);
  Conductor_transfer_record r = steel_cored();
  r.Cond_max_temperature = -5.0F;
  r.Cond_rated_current = 0.0F;
  r.Core_wire_count = 0;
  r.Core_diameter = 0.0F;
  r.Core_density = 1e-50;  // zero in single precision
  r.Core_heat_capacity = -3.0;
  import_conductor_record(r, kPath, form_);
  EXPECT_EQ(form_.caption("Label17"), "-5");
  EXPECT_EQ(form_.caption("Bezeichnung15"), "0");
  EXPECT_EQ(form_.caption("Label14"), "-");
  EXPECT_EQ(form_.caption("Label28"), "-");
  EXPECT_EQ(form_.caption("Label68_3"), "-");
  EXPECT_EQ(form_.caption("Label68_4"), "-");

  r.Cond_max_temperature = 0.0F;
  import_conductor_record(r, kPath, form_);
  EXPECT_EQ(form_.caption("Label17"), "-");
}

TEST_F(ConductorImport, TypeAndSurfaceTextsFollowThePrintLanguage) {
  struct Case {
    float type, shape;
    int print_language;
    const char* type_text;  // nullptr: caption kept
    const char* shape_text;
    int16_t shape_cell;
  };
  const Case cases[] = {
      {0.0F, 0.0F, 1, "Leiterart nicht definiert", "Art der Leiteroberfläche nicht definiert", 0},
      {0.0F, -1.0F, 2, "Conductor type is not defined", "Conductor shape is not defined", -1},
      {1.0F, 2.0F, 1,
       "Homogener, mono-metallischer Leiter aus nichtmagnetischem Werkstoff (Bsp. AL1 - AL7 ; "
       "AAAC)",
       "Stromschiene oder Leiterseil mit glatter Oberfläche in der äußeren Lage (Bsp. "
       "Trapezoid-Drähte)",
       2},
      {4.0F, 1.0F, 2, "Composite core conductor with non ferrous core (e.g. HTLS)",
       "Conductor with round wires in outer strand", 1},
      {4.0F, 1.0F, 1, "Verbundleiter mit Kern aus nicht magnetischen Material (Bsp. HTLS)",
       "Leiterseil mit  Runddrähten in der äußeren Lage", 1},
      {1.0F, 2.5F, 2, "Homogenous, monometallic, non ferrous conductor (e.g. AL1 - AL7 ; AAAC)",
       "busbar or conductor with smooth shape in outer strand (e.g. trapezoid wires)", 2},
      {2.0F, 3.5F, 2, "Bimetallic steel-cored conductor (e.g. ACSR)", nullptr, 4},
      {2.0F, 1.0F, 3, nullptr, nullptr, 1},
  };
  select(kWebs);
  model::language().UI_language = 1;
  for (const Case& c : cases) {
    form_.captions.clear();
    model::language().Print_language = static_cast<int16_t>(c.print_language);
    Conductor_transfer_record r = steel_cored();
    r.Conductor_type = c.type;
    r.Conductor_shape = c.shape;
    ASSERT_EQ(import_conductor_record(r, kPath, form_), ImportOutcome::kImported);
    EXPECT_EQ(model::input().Conductor_shape, c.shape_cell);
    const auto has = [&](const char* control) {
      for (const auto& call : form_.captions)
        if (call.control == control) return true;
      return false;
    };
    EXPECT_EQ(has("Label3"), c.type_text != nullptr) << c.type;
    EXPECT_EQ(has("Label45"), c.shape_text != nullptr) << c.shape;
    if (c.type_text) {
      EXPECT_EQ(form_.caption("Label3"), c.type_text);
    }
    if (c.shape_text) {
      EXPECT_EQ(form_.caption("Label45"), c.shape_text);
    }
  }
}

TEST_F(ConductorImport, GivenGmrTicksTheBoxAndIsRoundedToTheShownText) {
  struct Case {
    int mode;
    float gmr;
    const char* text;
    float value;
  };
  const Case cases[] = {
      {test::kComma, 5.126F, "5,13", 5.13F},
      {test::kPoint, 5.126F, "5.13", 5.13F},
      {test::kPoint, 12.0F, "12.0", 12.0F},
      {test::kComma, 8.815F, "8,82", 8.82F},  // half away from zero on the decimal value
      {test::kPoint, 0.004F, "0.0", 0.0F},
  };
  select(kTb601);
  for (const Case& c : cases) {
    test::ScopedSeparator sep(c.mode);
    form_.events.clear();
    Conductor_transfer_record r = steel_cored();
    r.GMR = c.gmr;
    // Imported twice: the second time the box already shows the text.
    for (int round = 0; round < 2; ++round) {
      ASSERT_EQ(import_conductor_record(r, kPath, form_), ImportOutcome::kImported);
      EXPECT_EQ(form_.texts["Text41"], c.text);
      EXPECT_EQ(model::input().GMR_text, c.text);
      EXPECT_EQ(model::input().GMR, c.value) << c.gmr;
    }
    EXPECT_TRUE(form_.checked["Check7"]);
    EXPECT_TRUE(form_.enabled["Text41"]);
    EXPECT_EQ(form_.colours["Text41"], BackColour::kWhite);
    EXPECT_EQ(model::input().GMR_entered, 1);
  }
}

TEST_F(ConductorImport, NoGmrClearsTheBoxAndTheCells) {
  select(kTb601);
  Conductor_transfer_record r = steel_cored();
  import_conductor_record(r, kPath, form_);
  for (float none : {0.0F, -2.0F}) {
    r.GMR = none;
    import_conductor_record(r, kPath, form_);
    EXPECT_FALSE(form_.checked["Check7"]);
    EXPECT_FALSE(form_.enabled["Text41"]);
    EXPECT_EQ(form_.colours["Text41"], BackColour::kButtonFace);
    EXPECT_EQ(form_.texts["Text41"], "");
    EXPECT_EQ(model::input().GMR, 0.0F);
    EXPECT_EQ(model::input().GMR_text, "");
    EXPECT_EQ(model::input().GMR_entered, 0);
  }
}

TEST_F(ConductorImport, KneePointInputsFollowMethodAndType) {
  struct Case {
    int methods;
    float type;
    bool frame, knee, low, high;
  };
  const Case cases[] = {
      {kTb601, 1.0F, true, false, true, false},       {kTb601, 2.0F, true, true, true, true},
      {kTb601 | kWebs, 4.0F, true, true, true, true}, {kTb601, 0.0F, false, false, false, false},
      {kTb207, 2.0F, false, false, false, false},
  };
  struct Group {
    const char *box, *label, *unit;
    float model::InputData::*value;
    std::string model::InputData::*text;
    bool Case::*shown;
  };
  const Group groups[] = {
      {"Text7", "Label2_54", "Label1_40", &model::InputData::Knee_point_temperature,
       &model::InputData::Knee_point_temperature_text, &Case::knee},
      {"Text23", "Label2_55", "Label1_49", &model::InputData::Radial_conductivity_low,
       &model::InputData::Radial_conductivity_low_text, &Case::low},
      {"Text40", "Label2_56", "Label1_50", &model::InputData::Radial_conductivity_high,
       &model::InputData::Radial_conductivity_high_text, &Case::high},
  };
  for (const Case& c : cases) {
    model::input() = {};
    select(c.methods);
    form_ = FakeImportForm();
    for (const Group& g : groups) {
      model::input().*g.value = 7.5F;
      model::input().*g.text = "7.5";
    }
    Conductor_transfer_record r = steel_cored();
    r.Conductor_type = c.type;
    ASSERT_EQ(import_conductor_record(r, kPath, form_), ImportOutcome::kImported);
    EXPECT_EQ(form_.visible["Frame8"], c.frame) << c.methods << "/" << c.type;
    for (const Group& g : groups) {
      const bool shown = c.*g.shown;
      SCOPED_TRACE(g.box);
      for (const char* control : {g.box, g.label, g.unit})
        EXPECT_EQ(form_.visible[control], shown) << control;
      EXPECT_EQ(model::input().*g.value, shown ? 7.5F : 0.0F);
      EXPECT_EQ(model::input().*g.text, shown ? "7.5" : "");
      EXPECT_EQ(form_.texts.count(g.box), shown ? 0u : 1u);  // only cleared boxes are written
    }
  }
}

// --- the take-over command and files that cannot be read --------------------

TEST_F(ConductorImport, TakeOverImportsTheFileAndShowsPanelAndNotice) {
  select(kTb207);
  write_file(tools::encode_transfer_record(steel_cored()));
  Take_over_conductor(file_, form_);
  EXPECT_EQ(model::input().Layer_wire_count, 26);
  EXPECT_EQ(form_.events.front(), "visible Bild1");
  EXPECT_EQ(form_.events.back(), "visible Label1_55");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ConductorImport, TakeOverWithoutAFileSaysNoConductorWasChosen) {
  select(kTb207);
  struct Case {
    int language;
    std::string text, title;
  };
  const Case cases[] = {
      {1,
       "Es wurde aus der Seildatenbank kein Seil ausgewählt .\r\n"
       "Bitte wählen Sie zunächst ein Seil aus. \r\n",
       "Keine Seilauswahl erfolgt !"},
      {2,
       "There is no conductor data selected\r\nwithin the conductor database!\r\n"
       "Please select a conductor data first !\r\n",
       "Conductor data not selected !"},
  };
  // What the platform layer reports for no path, nothing at the path and a folder.
  const TransferFile nothing[] = {
      {"", TransferFile::State::kMissing, {}},
      {kPath, TransferFile::State::kMissing, {}},
      {"/home/user", TransferFile::State::kFolder, {}},
  };
  for (const Case& c : cases) {
    for (const TransferFile& file : nothing) {
      model::language().UI_language = static_cast<int16_t>(c.language);
      host_->messages.clear();
      form_ = FakeImportForm();
      Take_over_conductor(file, form_);
      ASSERT_EQ(host_->messages.size(), 1u) << file.path;
      EXPECT_EQ(host_->messages[0].text, c.text);
      EXPECT_EQ(host_->messages[0].title, c.title);
      EXPECT_EQ(host_->messages[0].style, 16);
      EXPECT_EQ(form_.events, (std::vector<std::string>{"visible Bild1", "visible Label1_55"}));
    }
  }
}

std::vector<uint8_t> with_prefix(std::vector<uint8_t> bytes, std::size_t text, uint16_t length) {
  bytes[674 + 2 * text] = static_cast<uint8_t>(length & 0xFF);
  bytes[675 + 2 * text] = static_cast<uint8_t>(length >> 8);
  return bytes;
}

TEST_F(ConductorImport, UnreadableFileShowsWhyAndChangesNothing) {
  const std::vector<uint8_t> good = tools::encode_transfer_record(tube());
  std::vector<uint8_t> truncated = good;
  truncated.resize(300);
  Conductor_transfer_record big_shape = steel_cored();
  big_shape.Conductor_shape = 1e6F;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    TransferReadError error;
    TransferFile::State state = TransferFile::State::kRead;
  };
  const Case cases[] = {
      {"locked", {}, TransferReadError::unreadable, TransferFile::State::kCannotOpen},
      {"read error", good, TransferReadError::unreadable, TransferFile::State::kCannotRead},
      {"empty", {}, TransferReadError::truncated},
      {"truncated", truncated, TransferReadError::truncated},
      {"length beyond the record", with_prefix(good, 0, 32767), TransferReadError::corrupt},
      {"negative length", with_prefix(good, 9, 0xFFFF), TransferReadError::corrupt},
      {"surface code beyond its cell", tools::encode_transfer_record(big_shape),
       TransferReadError::corrupt},
  };

  // A conductor taken over before stays in every cell and on the form.
  select(kTb601 | kTb207);
  ASSERT_EQ(import_conductor_record(steel_cored(), kPath, form_), ImportOutcome::kImported);
  conductor_transfer().Conductor_transfer_record = steel_cored();
  const std::string before = conductor_cells(model::input());

  for (int language : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      model::language().UI_language = static_cast<int16_t>(language);
      write_file(c.bytes);
      file_.state = c.state;
      host_->messages.clear();
      form_.captions.clear();
      form_ = FakeImportForm();
      Take_over_conductor(file_, form_);

      EXPECT_EQ(conductor_cells(model::input()), before);
      EXPECT_TRUE(form_.captions.empty());
      EXPECT_EQ(form_.events, (std::vector<std::string>{"visible Bild1", "visible Label1_55"}));
      EXPECT_EQ(conductor_transfer().Conductor_transfer_record.Layer_wire_count, 26);
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_EQ(host_->messages[0].text, transfer_error_text(c.error, kPath, language));
      EXPECT_EQ(host_->messages[0].style, 16);
      EXPECT_EQ(host_->messages[0].title,
                language == 1 ? "Leiterdaten nicht lesbar" : "Conductor data not readable");
    }
  }
}

}  // namespace
}  // namespace kelo::conductor
