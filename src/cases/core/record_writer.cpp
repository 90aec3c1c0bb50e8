/*
 * Turns the case in work into an ordered list of field assignments and writes them into one
 * record. current_case_source gathers the input data and the flags held in settings, session and
 * start cells. case_record_assignments reads only that source and picks the fields to include by
 * the calculation methods chosen. S30_Access_Daten_speichern hands each assignment to a FieldSink
 * and routes any RuntimeError through the shared error handler. Fields the list leaves out are not
 * set by this code at all.
 */
#include "cases/core/record_writer.h"

#include "cases/core/case_fields.h"
#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/error_handler.h"
#include "model/model.h"
#include "model/settings.h"

namespace kelo::cases {

namespace {

FieldValue num(double value) {
  return FieldValue::number(value);
}

// Project texts lose their blanks around; an empty text is stored as one blank.
FieldValue project_text(std::string_view text) {
  // A text of blanks only, e.g. "   ", trims to "" and is stored as " ".
  const std::string t = trim(text);
  return FieldValue::text(t.empty() ? std::string(" ") : t);
}

// Conductor texts are stored as they are; an empty text as one blank.
FieldValue conductor_text(const std::string& text) {
  // Unlike project_text, there is no trimming: "  x" keeps its leading blanks, and "  " stays two
  // blanks. Only the exactly empty text becomes " ".
  return FieldValue::text(text.empty() ? std::string(" ") : text);
}

// A wind speed of the result table: its box's number at single precision,
// Null when the box holds no number.
FieldValue wind_value(const std::string& box_text) {
  // A box that fails is_numeric, such as an empty one, stores Null rather than 0; the default
  // FieldValue is the Null.
  if (!is_numeric(box_text)) return {};
  return num(to_single(box_text));
}

}  // namespace

// The source holds the address of model::input(), not a copy, so the assignments reflect the input
// as it stands when case_record_assignments runs. The flags, by contrast, are copied at this call.
CaseRecordSource current_case_source(const std::array<std::string, 6>& wind_box_texts) {
  CaseRecordSource s;
  s.data = &model::input();
  s.Gravi_merker = model::settings().Gravi_merker;
  s.Formel_merker = model::session().Formel_merker;
  s.wzsz_merker = model::session().wzsz_merker;
  s.Umgebtemp_merker1 = model::start_cells().Umgebtemp_merker1;
  s.Umgebtemp_merker2 = model::start_cells().Umgebtemp_merker2;
  s.wind_box_texts = wind_box_texts;
  return s;
}

std::vector<FieldAssignment> case_record_assignments(const CaseRecordSource& source) {
  const model::InputData& d = *source.data;
  std::vector<FieldAssignment> a;
  // The reserve only saves reallocations; the list's length depends on the methods chosen and on
  // the rows in use.
  a.reserve(140);
  auto put = [&a](std::string_view field, FieldValue value) {
    a.push_back({field, std::move(value)});
  };

  put(field::rechnung_cigre601_merker_db, num(d.Method_TB601));
  put(field::rechnung_cigre207_merker_db, num(d.Method_TB207));
  put(field::rechnung_TBB_merker_db, num(d.Method_Puffer));
  put(field::rechnung_webs_merker_db, num(d.Method_Webs));
  put(field::rechnung_kirn_merker_db, num(d.Method_Kirn));
  put(field::Projekt_db, project_text(d.Project_text));
  put(field::Datum_db, project_text(d.Date_text));
  put(field::Bearbeiter_db, project_text(d.Editor_text));
  put(field::Abteilung_db, project_text(d.Department_text));
  put(field::Hoehe_ueber_NN_db, num(d.Altitude));
  put(field::Winkel_S_S_db, num(d.Conductor_angle_south));
  put(field::Windgeschwindigkeit_db, num(d.Wind_speed));
  put(field::Winkel_W_S_db, num(d.Wind_angle_south));
  put(field::Umgebungstemperatur_db, num(d.Ambient_temperature));
  put(field::Umgebungstemperaturmerker_db, num(d.Ambient_temperature_flag));
  put(field::Globalstrahlung_db, num(d.Global_radiation));
  // This flag is written as 1 whatever the input holds.
  put(field::Globalstrahlung_Merker_db, num(1));
  put(field::Emissionsverhaeltnis_db, num(d.Emissivity));
  put(field::Netzfrequenz_db, num(d.Frequency));

  // Ground, albedo, cloud, span and height-difference fields are written only for the Kirn method.
  if (d.Method_Kirn == 1) {
    put(field::Bodentemp_db, num(d.Ground_temperature));
    put(field::Bodenart_db, num(d.Albedo));
    put(field::Bewoelkungsgrad_db, num(d.Clearness_ratio));
    put(field::Feldlaenge_db, num(d.Span_length));
    put(field::Hoehendifferenz_db, num(d.Height_difference));
  }
  // Geographic position and calculation time are written when Webs or Kirn is chosen.
  if (d.Method_Webs == 1 || d.Method_Kirn == 1) {
    put(field::geo_laeng_db, num(d.Longitude));
    put(field::geo_laeng_zeit_db, num(d.Time_zone_longitude));
    put(field::geogr_Breite_db, num(d.Latitude));
    put(field::Tag_db, num(d.Calc_day));
    put(field::Monat_db, num(d.Calc_month));
    put(field::Stunden_db, num(d.Calc_hour));
    put(field::Minuten_db, num(d.Calc_minute));
  }
  // Absorptivity is written only for the TB601, TB207 or Puffer methods.
  if (d.Method_TB601 == 1 || d.Method_TB207 == 1 || d.Method_Puffer == 1) {
    put(field::Absorptionsverhaeltnis_db, num(d.Absorptivity));
  }

  put(field::Anzahl_Teilleiter_db, num(d.Bundle_count));
  put(field::Leitertemp_db, num(d.Conductor_temperature));
  put(field::Leitertemp_Merker_db, num(d.Mode_current_from_temperature));
  // The current as typed: the field's type converts it.
  put(field::Stromstaerke_db, FieldValue::text(d.Current_per_subconductor_text));
  put(field::Stromstaerke_Merker_db, num(d.Mode_temperature_from_current));
  // The bundle flag is written only for -1 or 0; any other value, e.g. 1, leaves the field out of
  // the record.
  if (d.Current_is_bundle_total == -1 || d.Current_is_bundle_total == 0) {
    put(field::Stromstaerkebuendel_Merker_db, num(d.Current_is_bundle_total));
  }
  // Both ambient flags come from the start cells through the source, not from the input data.
  put(field::Umgebtemp_merker1_db, num(source.Umgebtemp_merker1));
  put(field::Umgebtemp_merker2_db, num(source.Umgebtemp_merker2));
  put(field::conductor_type_db, num(d.Conductor_type));
  put(field::conductor_shape_db, num(d.Conductor_shape));
  put(field::Bezeichnung1_db, conductor_text(d.Cond_designation_1));
  put(field::Bezeichnung2_db, conductor_text(d.Cond_designation_2));
  put(field::Norm_db, conductor_text(d.Cond_standard));
  put(field::Normjahr_db, num(d.Cond_standard_year));
  put(field::Normmonat_db, num(d.Cond_standard_month));
  put(field::Seilquerschnitt_db, num(d.Cond_cross_section));
  put(field::Seildurchmesser_db, num(d.Conductor_diameter));
  put(field::Dauerstrombelastbarkeit_db, num(d.Cond_rated_current));
  // The maximum temperature is always written here, while the reader accepts its absence in older
  // tables without a word.
  put(field::Seiltemperatur_max_db, num(d.Cond_max_temperature));
  put(field::Anmerkung_db, conductor_text(d.Cond_remark));
  put(field::DrahtdurchmesserLeiter_db, num(d.Layer_wire_diameter));
  put(field::Dichte_Leiterwerkstoff1_db, num(d.Layer_density));
  put(field::c_leiter20_db, num(d.Layer_heat_capacity));
  put(field::beta_leiter20_db, num(d.Layer_heat_capacity_tc));
  put(field::DC_Resist_Leiter_db, num(d.Layer_dc_resistivity_20C));
  put(field::T_Koeff_DC_Resist_Leiter_linear_db, num(d.Layer_resistivity_alpha));

  // Not with the tubular busbar alone.
  if (d.Method_TB601 == 1 || d.Method_TB207 == 1 || d.Method_Webs == 1 || d.Method_Kirn == 1) {
    put(field::DCR_20_db, num(d.DC_resistance_20C));
    put(field::DrahtzahlLeiter_db, num(d.Layer_wire_count));
    put(field::DrahtlagenzahlLeiter_db, num(d.Layer_count));
    put(field::Mantelquerschnitt_db, num(d.Layer_cross_section));
    put(field::DrahtzahlTraeger_db, num(d.Core_wire_count));
    put(field::DrahtdurchmesserTraeger_db, num(d.Core_wire_diameter));
    put(field::KerndurchmesserTraeger_db, num(d.Core_diameter));
    put(field::KernquerschnittTraeger_db, num(d.Core_cross_section));
    put(field::Dichte_traegerwerkstoff1_db, num(d.Core_density));
    put(field::c_traeger20_db, num(d.Core_heat_capacity));
    put(field::beta_traeger20_db, num(d.Core_heat_capacity_tc));
    put(field::DC_Resist_traeger_db, num(d.Core_dc_resistivity_20C));
    put(field::T_Koeff_DC_Resist_traeger_linear_db, num(d.Core_resistivity_alpha));
    put(field::T_Koeff_DC_Resist_Leiter_quadrat_db, num(d.Layer_resistivity_beta));
    put(field::T_Koeff_DC_Resist_traeger_quadrat_db, num(d.Core_resistivity_beta));
    put(field::ACDC_R_Option_Merker_db, num(d.Resistance_mode));
    put(field::ACR_Frequenz_Lumbase_db, num(d.AC_resistance_frequency));
    // The pairs are shifted by one: pair field i takes AC_RT_pairs[i + 1], so entry 0 of the input
    // array is never stored.
    for (std::size_t i = 0; i < std::size(field::kAcResistancePairs); ++i)
      put(field::kAcResistancePairs[i], num(d.AC_RT_pairs[i + 1].value));
  }
  // GMR and the radial conductivities around the knee point are written only for TB601.
  if (d.Method_TB601 == 1) {
    put(field::GMR_db, num(d.GMR));
    put(field::GMR_Merker_db, num(d.GMR_entered));
    put(field::radialthermalconductivity_unter_KPT_db, num(d.Radial_conductivity_low));
    put(field::KniepunktTemperatur_db, num(d.Knee_point_temperature));
    put(field::radialthermalconductivity_ueber_KPT_db, num(d.Radial_conductivity_high));
  }

  // The table ranges are stored by their .value members, three per range, in start, end, step
  // order.
  put(field::Temp_min_db, num(d.Table_temperature_range.start.value));
  put(field::Temp_max_db, num(d.Table_temperature_range.end.value));
  put(field::Schrittweite_Temp_db, num(d.Table_temperature_range.step.value));
  put(field::Strom_min_db, num(d.Table_current_range.start.value));
  put(field::Strom_max_db, num(d.Table_current_range.end.value));
  put(field::Schrittweite_Strom_db, num(d.Table_current_range.step.value));
  put(field::Messwert_Strom_db, num(d.Measured_current));
  put(field::Messwert_Temperatur_db, num(d.Measured_temperature));
  // The six wind speeds come from the result table's box texts in the source, not from the input
  // data.
  for (std::size_t k = 0; k < 6; ++k)
    put(field::kWindSpeeds[k], wind_value(source.wind_box_texts[k]));
  put(field::Gravi_merker1_db, num(source.Gravi_merker));
  put(field::Formel_merker1_db, num(source.Formel_merker));
  put(field::wzsz_merker_db, num(source.wzsz_merker));

  for (std::size_t k = 0; k < 6; ++k) {
    const model::StateChangeRow& row = d.State_change_table[k];
    // Example: with rows 0 and 2 in use and row 1 at Kind 0, rows 0 and 2 each write five fields
    // and row 1 writes none.
    if (row.Kind == 0) continue;  // a row not in use; the rows after it are still written
    put(field::kStateRows[k][0], num(row.Kind));
    put(field::kStateRows[k][1], num(row.New_current));
    put(field::kStateRows[k][2], num(row.New_temperature));
    put(field::kStateRows[k][3], num(row.Duration_minutes));
    put(field::kStateRows[k][4], num(row.Duration_seconds));
  }
  return a;
}

// Each failed set goes to Handle_runtime_error. On kResumeNext only that field is skipped and the
// loop goes on. kLeaveProcedure and kLeave return false, with the fields set so far left in place.
// Any other action throws EndProgram. The result is true once the whole list has been passed, even
// if some fields were skipped.
bool S30_Access_Daten_speichern(FieldSink& record, const CaseRecordSource& source) {
  for (const FieldAssignment& step : case_record_assignments(source)) {
    try {
      record.set(step.field, step.value);
    } catch (const RuntimeError& e) {
      // The module and procedure names are stored in the shared error context and also handed to
      // the handler, which returns the action chosen.
      auto& ctx = model::error_context();
      ctx.Err_module_name = "Modul_Daten_einlesen_speichern";
      ctx.Err_procedure_name = "S30_Access_Daten_speichern";
      int16_t line = 0;
      ctx.Err_action = Handle_runtime_error(e, line, ctx.Err_module_name, ctx.Err_procedure_name);
      switch (ctx.Err_action) {
        case action::kResumeNext:
          continue;
        case action::kLeaveProcedure:
        case action::kLeave:
          return false;
        default:
          throw EndProgram();
      }
    }
  }
  return true;
}

}  // namespace kelo::cases
