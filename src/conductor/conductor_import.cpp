#include "conductor/conductor_import.h"

#include <limits>
#include <optional>

#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "conductor/conductor_transfer.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::conductor {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string lines(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) {
    s += p;
    s += kCrLf;
  }
  return s;
}

// The refusal of a conductor that does not suit the methods; nothing is shown
// for a language other than German or English.
void show_wrong_choice(MethodFit fit) {
  const int16_t language = model::language().UI_language;
  if (language != 1 && language != 2) return;
  const bool german = language == 1;
  std::string& msg = model::messages().Msg_text;
  if (fit == MethodFit::kNotOverhead) {
    msg = german ? lines({"Es wurde zur Berechnungsmethode für Leiterseile",
                          "eine Kreisringstromschiene aus der Seildatenbank gewählt !",
                          "Bitte starten Sie die Seildatenbank erneut und wählen dort ein "
                          "Leiterseil aus."})
                 : lines({"Within the calculation method for overhead conductors",
                          "you have select a tubular busbars from the conductor database ! "
                          "(Lumbase) !",
                          "Please start Lumbase again and select an overhead conductor."});
  } else {
    msg = german ? lines({"Es wurde zur Berechnungsmethode für Kreisringstromschienen",
                          "ein Leiterseil aus der Seildatenbank gewählt !",
                          "Bitte starten Sie die Seildatenbank erneut und wählen dort eine "
                          "Kreisring-Stromschiene aus."})
                 : lines({"Within the calculation method for tubular busbars",
                          "you have select an overhead conductor from the conductor database ! "
                          "(Lumbase) !",
                          "Please start Lumbase again and select a tubular busbar."});
  }
  host().message_box(msg, mb::kOk | mb::kCritical,
                     german ? "Falsche Leiterauswahl" : " Invalid choice of conductor");
}

// Member 7 rounded (halves to even); nothing when it does not fit the cell.
std::optional<int16_t> rounded_shape(float shape) {
  try {
    return to_int16(static_cast<double>(shape));
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

// Core values read "-" when they are not above 0 in single precision.
bool single_positive(double v) {
  if (!(v > 0.0)) return false;
  if (v >= static_cast<double>(std::numeric_limits<float>::max())) return true;
  return static_cast<float>(v) > 0.0F;
}

std::string core_text(double v, std::string_view pattern) {
  return single_positive(v) ? format_number(v, pattern) : "-";
}

void copy_members(const Conductor_transfer_record& r, int16_t shape, model::InputData& d) {
  d.Cond_designation_1 = r.Cond_designation_1;
  d.Cond_designation_2 = r.Cond_designation_2;
  d.Cond_standard = r.Cond_standard;
  d.Cond_standard_year = r.Cond_standard_year;
  d.Cond_standard_month = r.Cond_standard_month;
  d.Cond_cross_section = r.Cond_cross_section;
  d.Conductor_diameter = r.Conductor_diameter;
  d.Cond_remark = r.Cond_remark;
  d.DC_resistance_20C = r.DC_resistance_20C;
  d.GMR = r.GMR;
  d.AC_resistance_frequency = r.AC_resistance_frequency;
  for (std::size_t i = 0; i < r.AC_RT_pairs.size(); ++i)
    d.AC_RT_pairs[i + 1].value = r.AC_RT_pairs[i];
  d.Cond_rated_current = r.Cond_rated_current;
  d.Cond_max_temperature = r.Cond_max_temperature;
  d.Layer_wire_count = r.Layer_wire_count;
  d.Layer_wire_diameter = r.Layer_wire_diameter;
  d.Layer_count = r.Layer_count;
  d.Layer_cross_section = r.Layer_cross_section;
  d.Layer_density = r.Layer_density;
  d.Layer_heat_capacity = r.Layer_heat_capacity;
  d.Layer_heat_capacity_tc = r.Layer_heat_capacity_tc;
  d.Layer_dc_resistivity_20C = r.Layer_dc_resistivity_20C;
  d.Layer_resistivity_alpha = r.Layer_resistivity_alpha;
  d.Layer_resistivity_beta = r.Layer_resistivity_beta;
  d.Core_wire_count = r.Core_wire_count;
  d.Core_wire_diameter = r.Core_wire_diameter;
  d.Core_diameter = r.Core_diameter;
  d.Core_cross_section = r.Core_cross_section;
  d.Core_density = r.Core_density;
  d.Core_heat_capacity = r.Core_heat_capacity;
  d.Core_heat_capacity_tc = r.Core_heat_capacity_tc;
  d.Core_dc_resistivity_20C = r.Core_dc_resistivity_20C;
  d.Core_resistivity_alpha = r.Core_resistivity_alpha;
  d.Core_resistivity_beta = r.Core_resistivity_beta;

  // The type suits the methods, so it is one of 0 to 4.
  d.Conductor_type = to_int16(static_cast<double>(r.Conductor_type));
  d.Conductor_shape = shape;
  // A tube's wall thickness stands where a conductor's wire diameter does.
  if (d.Conductor_type == 3) d.Layer_wire_diameter = r.Tube_wall_thickness;
}

void show_captions(const model::InputData& d, ImportForm& h) {
  h.set_caption("Label12", trim(d.Cond_designation_1));
  h.set_caption("Label13", trim(d.Cond_designation_2));
  h.set_caption("Bezeichnung54", trim(d.Cond_standard));
  h.set_caption("Label15", format_number(d.Cond_standard_year, "0000"));
  h.set_caption("Bezeichnung4", format_number(d.Cond_standard_month, "00"));

  const int16_t print_language = model::language().Print_language;
  if (std::string t = conductor_type_text(d.Conductor_type, print_language); !t.empty())
    h.set_caption("Label3", t);
  if (std::string t = conductor_shape_text(d.Conductor_shape, print_language); !t.empty())
    h.set_caption("Label45", t);

  h.set_caption("Bezeichnung5", format_number(d.Cond_cross_section, "####0.0###"));
  h.set_caption("Bezeichnung6", format_number(d.Conductor_diameter, "###0.0###"));
  h.set_caption("Bezeichnung14", format_number(d.DC_resistance_20C, "#0.0####"));
  h.set_caption("Label46", format_single(d.AC_resistance_frequency, "###0.0"));

  static constexpr std::string_view kResistanceLabels[] = {"Label29", "Label31", "Label34",
                                                           "Label35", "Label38", "Label30"};
  static constexpr std::string_view kTemperatureLabels[] = {"Label40", "Label41", "Label42",
                                                            "Label43", "Label44", "Label47"};
  for (int k = 1; k <= 6; ++k) {
    h.set_caption(kResistanceLabels[k - 1],
                  format_single(d.AC_RT_pairs[2 * k - 1].value, "#0.0####"));
    h.set_caption(kTemperatureLabels[k - 1], format_single(d.AC_RT_pairs[2 * k].value, "##0"));
  }

  h.set_caption("Label10", format_number(d.Layer_wire_count, "##0"));
  h.set_caption("Label11", format_number(d.Layer_wire_diameter, "######0.0###"));
  h.set_caption("Label25", format_number(d.Layer_count, "##0"));
  h.set_caption("Label27", format_number(d.Layer_cross_section, "#####0.0###"));
  h.set_caption("Label68_0", format_number(d.Layer_density, "####0.0###"));
  h.set_caption("Label68_1", format_number(d.Layer_heat_capacity, "##0.00#"));
  h.set_caption("Label68_2", format_number(d.Layer_heat_capacity_tc, "####0.0#"));
  h.set_caption("Label68_7", format_number(d.Layer_dc_resistivity_20C, "###0.00#"));
  h.set_caption("Label68_8", format_number(d.Layer_resistivity_alpha, "###0.00#"));
  h.set_caption("Label68_6", format_number(d.Layer_resistivity_beta, "###0.00#"));

  h.set_caption("Label14", d.Core_wire_count > 0 ? format_number(d.Core_wire_count, "##0") : "-");
  h.set_caption("Label19", core_text(d.Core_wire_diameter, "####0.0###"));
  h.set_caption("Label28", core_text(d.Core_diameter, "####0.0###"));
  h.set_caption("Label32", core_text(d.Core_cross_section, "####0.0###"));
  h.set_caption("Label68_3", core_text(d.Core_density, "####0.0###"));
  h.set_caption("Label68_4", core_text(d.Core_heat_capacity, "##0.00#"));
  h.set_caption("Label68_5", core_text(d.Core_heat_capacity_tc, "####0.0#"));
  h.set_caption("Label68_9", core_text(d.Core_dc_resistivity_20C, "###0.00#"));
  h.set_caption("Label68_10", core_text(d.Core_resistivity_alpha, "###0.00#"));
  h.set_caption("Label68_11", core_text(d.Core_resistivity_beta, "###0.00#"));

  h.set_caption("Bezeichnung15", format_number(d.Cond_rated_current, "#####0"));
  h.set_caption("Label17",
                d.Cond_max_temperature == 0.0 ? "-" : format_number(d.Cond_max_temperature, "##0"));
  h.set_caption("Bezeichnung17", trim(d.Cond_remark));
}

void show_gmr(model::InputData& d, ImportForm& form) {
  if (d.GMR > 0.0F) {
    form.set_checked("Check7", true);
    d.GMR_entered = 1;
    form.set_enabled("Text41", true);
    form.set_back_colour("Text41", ImportForm::BackColour::kWhite);
    const std::string text = format_single(d.GMR, "####0.0#");
    form.set_text("Text41", text);
    // The box's change handling takes the shown value over only when the
    // text changed; taking it over here as well gives the same GMR when the
    // same conductor is imported twice.
    d.GMR_text = text;
    d.GMR = to_single(text);
  } else {
    form.set_checked("Check7", false);
    d.GMR_entered = 0;
    form.set_enabled("Text41", false);
    form.set_back_colour("Text41", ImportForm::BackColour::kButtonFace);
    form.set_text("Text41", "");
    d.GMR_text.clear();
    d.GMR = 0.0F;
  }
}

struct KneePointGroup {
  float model::InputData::*value;
  std::string model::InputData::*text;
  std::string_view box, label, unit;
};

constexpr KneePointGroup kKneePoint{&model::InputData::Knee_point_temperature,
                                    &model::InputData::Knee_point_temperature_text, "Text7",
                                    "Label2_54", "Label1_40"};
constexpr KneePointGroup kBelowKnee{&model::InputData::Radial_conductivity_low,
                                    &model::InputData::Radial_conductivity_low_text, "Text23",
                                    "Label2_55", "Label1_49"};
constexpr KneePointGroup kAboveKnee{&model::InputData::Radial_conductivity_high,
                                    &model::InputData::Radial_conductivity_high_text, "Text40",
                                    "Label2_56", "Label1_50"};

void show_group(const KneePointGroup& g, bool shown, model::InputData& d, ImportForm& form) {
  if (!shown) {
    form.set_text(g.box, "");
    d.*g.value = 0.0F;
    (d.*g.text).clear();
  }
  for (std::string_view control : {g.box, g.label, g.unit}) form.set_visible(control, shown);
}

void show_knee_point_inputs(model::InputData& d, ImportForm& form) {
  const bool tb601 = d.Method_TB601 == 1;
  const bool homogeneous = tb601 && d.Conductor_type == 1;
  const bool cored = tb601 && (d.Conductor_type == 2 || d.Conductor_type == 4);
  form.set_visible("Frame8", homogeneous || cored);
  show_group(kKneePoint, cored, d, form);
  show_group(kBelowKnee, homogeneous || cored, d, form);
  show_group(kAboveKnee, cored, d, form);
}

}  // namespace

MethodFit check_method_fit(float conductor_type, const model::InputData& m) {
  if (m.Method_TB601 == 1 || m.Method_TB207 == 1 || m.Method_Webs == 1 || m.Method_Kirn == 1) {
    const bool overhead = conductor_type == 0.0F || conductor_type == 1.0F ||
                          conductor_type == 2.0F || conductor_type == 4.0F;
    return overhead ? MethodFit::kFits : MethodFit::kNotOverhead;
  }
  if (m.Method_Puffer == 1)
    return conductor_type == 3.0F ? MethodFit::kFits : MethodFit::kNotTubularBusbar;
  return MethodFit::kNoMethod;
}

std::string conductor_type_text(int type, int print_language) {
  if (print_language != 1 && print_language != 2) return {};
  const bool german = print_language == 1;
  if (type <= 0) return german ? "Leiterart nicht definiert" : "Conductor type is not defined";
  switch (type) {
    case 1:
      return german ? "Homogener, mono-metallischer Leiter aus nichtmagnetischem Werkstoff "
                      "(Bsp. AL1 - AL7 ; AAAC)"
                    : "Homogenous, monometallic, non ferrous conductor (e.g. AL1 - AL7 ; AAAC)";
    case 2:
      return german ? "Verbundleiter mit Kern aus magnetischen Material / Stahl  (Bsp. ACSR)"
                    : "Bimetallic steel-cored conductor (e.g. ACSR)";
    case 3:
      return german ? "Kreisring-Stromschiene" : "Tubular busbar";
    case 4:
      return german ? "Verbundleiter mit Kern aus nicht magnetischen Material (Bsp. HTLS)"
                    : "Composite core conductor with non ferrous core (e.g. HTLS)";
    default:
      return {};
  }
}

std::string conductor_shape_text(int shape, int print_language) {
  if (print_language != 1 && print_language != 2) return {};
  const bool german = print_language == 1;
  if (shape <= 0)
    return german ? "Art der Leiteroberfläche nicht definiert" : "Conductor shape is not defined";
  switch (shape) {
    case 1:
      return german ? "Leiterseil mit  Runddrähten in der äußeren Lage"
                    : "Conductor with round wires in outer strand";
    case 2:
      return german ? "Stromschiene oder Leiterseil mit glatter Oberfläche in der äußeren Lage "
                      "(Bsp. Trapezoid-Drähte)"
                    : "busbar or conductor with smooth shape in outer strand (e.g. trapezoid "
                      "wires)";
    default:
      return {};
  }
}

ImportOutcome import_conductor_record(const Conductor_transfer_record& record,
                                      const std::string& path, ImportForm& form) {
  model::InputData& d = model::input();
  const MethodFit fit = check_method_fit(record.Conductor_type, d);
  if (fit == MethodFit::kNoMethod) return ImportOutcome::kNoMethod;
  if (fit != MethodFit::kFits) {
    show_wrong_choice(fit);
    return ImportOutcome::kWrongChoice;
  }
  // A surface code beyond the 16-bit cell cannot come from a sound file.
  const std::optional<int16_t> shape = rounded_shape(record.Conductor_shape);
  if (!shape) {
    show_transfer_read_error(TransferReadError::corrupt, path);
    return ImportOutcome::kReadError;
  }

  copy_members(record, *shape, d);
  show_captions(d, form);
  show_gmr(d, form);
  show_knee_point_inputs(d, form);
  return ImportOutcome::kImported;
}

ImportOutcome Import_conductor_from_transfer_file(const TransferFile& file, ImportForm& form) {
  ConductorTransfer& transfer = conductor_transfer();
  transfer.Transfer_record_length = static_cast<int16_t>(kTransferRecordLength);
  transfer.Transfer_record_number = 1;

  TransferReadResult read = read_transfer_record(file);
  if (!read.record) {
    show_transfer_read_error(read.error, file.path);
    return ImportOutcome::kReadError;
  }
  transfer.Conductor_transfer_record = std::move(*read.record);
  return import_conductor_record(transfer.Conductor_transfer_record, file.path, form);
}

bool conductor_chosen(const TransferFile& file) {
  return !file.path.empty() && file.state != TransferFile::State::kMissing &&
         file.state != TransferFile::State::kFolder;
}

void show_no_conductor_selected() {
  if (model::language().UI_language == 1) {
    host().message_box(lines({"Es wurde aus der Seildatenbank kein Seil ausgewählt .",
                              "Bitte wählen Sie zunächst ein Seil aus. "}),
                       mb::kOk | mb::kCritical, "Keine Seilauswahl erfolgt !");
  } else {
    host().message_box(
        lines({"There is no conductor data selected", "within the conductor database!",
               "Please select a conductor data first !"}),
        mb::kOk | mb::kCritical, "Conductor data not selected !");
  }
}

// A file that cannot be read is reported in English for any language but
// German: the user must always learn why nothing was taken over.
void show_transfer_read_error(TransferReadError error, const std::string& path) {
  const int16_t language = model::language().UI_language;
  host().message_box(transfer_error_text(error, path, language), mb::kOk | mb::kCritical,
                     language == 1 ? "Leiterdaten nicht lesbar" : "Conductor data not readable");
}

void Take_over_conductor(const TransferFile& file, ImportForm& form) {
  form.set_visible("Bild1", true);
  if (conductor_chosen(file)) {
    Import_conductor_from_transfer_file(file, form);
  } else {
    show_no_conductor_selected();
  }
  form.set_visible("Label1_55", true);
}

}  // namespace kelo::conductor
