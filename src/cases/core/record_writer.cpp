#include "cases/core/record_writer.h"

#include "common/convert.h"
#include "common/error_handler.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/model.h"
#include "model/settings.h"

namespace kelo::cases {

namespace {

FieldValue num(double value) {
  return FieldValue::number(value);
}

// Project texts lose their blanks around; an empty text is stored as one blank.
FieldValue project_text(std::string_view text) {
  const std::string t = trim(text);
  return FieldValue::text(t.empty() ? std::string(" ") : t);
}

// Conductor texts are stored as they are; an empty text as one blank.
FieldValue conductor_text(const std::string& text) {
  return FieldValue::text(text.empty() ? std::string(" ") : text);
}

// A wind speed of the result table: its box's number at single precision,
// Null when the box holds no number.
FieldValue wind_value(const std::string& box_text) {
  if (!is_numeric(box_text)) return {};
  return num(to_single(box_text));
}

}  // namespace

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
  a.reserve(140);
  auto put = [&a](std::string_view field, FieldValue value) {
    a.push_back({field, std::move(value)});
  };

  put("rechnung_cigre601_merker_db", num(d.Method_TB601));
  put("rechnung_cigre207_merker_db", num(d.Method_TB207));
  put("rechnung_TBB_merker_db", num(d.Method_Puffer));
  put("rechnung_webs_merker_db", num(d.Method_Webs));
  put("rechnung_kirn_merker_db", num(d.Method_Kirn));
  put("Projekt_db", project_text(d.Project_text));
  put("Datum_db", project_text(d.Date_text));
  put("Bearbeiter_db", project_text(d.Editor_text));
  put("Abteilung_db", project_text(d.Department_text));
  put("Hoehe_ueber_NN_db", num(d.Altitude));
  put("Winkel_S_S_db", num(d.Conductor_angle_south));
  put("Windgeschwindigkeit_db", num(d.Wind_speed));
  put("Winkel_W_S_db", num(d.Wind_angle_south));
  put("Umgebungstemperatur_db", num(d.Ambient_temperature));
  put("Umgebungstemperaturmerker_db", num(d.Ambient_temperature_flag));
  put("Globalstrahlung_db", num(d.Global_radiation));
  put("Globalstrahlung_Merker_db", num(1));
  put("Emissionsverhaeltnis_db", num(d.Emissivity));
  put("Netzfrequenz_db", num(d.Frequency));

  if (d.Method_Kirn == 1) {
    put("Bodentemp_db", num(d.Ground_temperature));
    put("Bodenart_db", num(d.Albedo));
    put("Bewoelkungsgrad_db", num(d.Clearness_ratio));
    put("Feldlaenge_db", num(d.Span_length));
    put("Hoehendifferenz_db", num(d.Height_difference));
  }
  if (d.Method_Webs == 1 || d.Method_Kirn == 1) {
    put("geo_laeng_db", num(d.Longitude));
    put("geo_laeng_zeit_db", num(d.Time_zone_longitude));
    put("geogr_Breite_db", num(d.Latitude));
    put("Tag_db", num(d.Calc_day));
    put("Monat_db", num(d.Calc_month));
    put("Stunden_db", num(d.Calc_hour));
    put("Minuten_db", num(d.Calc_minute));
  }
  if (d.Method_TB601 == 1 || d.Method_TB207 == 1 || d.Method_Puffer == 1) {
    put("Absorptionsverhaeltnis_db", num(d.Absorptivity));
  }

  put("Anzahl_Teilleiter_db", num(d.Bundle_count));
  put("Leitertemp_db", num(d.Conductor_temperature));
  put("Leitertemp_Merker_db", num(d.Mode_current_from_temperature));
  // The current as typed: the field's type converts it.
  put("Stromstaerke_db", FieldValue::text(d.Current_per_subconductor_text));
  put("Stromstaerke_Merker_db", num(d.Mode_temperature_from_current));
  if (d.Current_is_bundle_total == -1 || d.Current_is_bundle_total == 0) {
    put("Stromstaerkebuendel_Merker_db", num(d.Current_is_bundle_total));
  }
  put("Umgebtemp_merker1_db", num(source.Umgebtemp_merker1));
  put("Umgebtemp_merker2_db", num(source.Umgebtemp_merker2));
  put("conductor_type_db", num(d.Conductor_type));
  put("conductor_shape_db", num(d.Conductor_shape));
  put("Bezeichnung1_db", conductor_text(d.Cond_designation_1));
  put("Bezeichnung2_db", conductor_text(d.Cond_designation_2));
  put("Norm_db", conductor_text(d.Cond_standard));
  put("Normjahr_db", num(d.Cond_standard_year));
  put("Normmonat_db", num(d.Cond_standard_month));
  put("Seilquerschnitt_db", num(d.Cond_cross_section));
  put("Seildurchmesser_db", num(d.Conductor_diameter));
  put("Dauerstrombelastbarkeit_db", num(d.Cond_rated_current));
  put("Seiltemperatur_max_db", num(d.Cond_max_temperature));
  put("Anmerkung_db", conductor_text(d.Cond_remark));
  put("DrahtdurchmesserLeiter_db", num(d.Layer_wire_diameter));
  put("Dichte_Leiterwerkstoff1_db", num(d.Layer_density));
  put("c_leiter20_db", num(d.Layer_heat_capacity));
  put("beta_leiter20_db", num(d.Layer_heat_capacity_tc));
  put("DC_Resist_Leiter_db", num(d.Layer_dc_resistivity_20C));
  put("T_Koeff_DC_Resist_Leiter_linear_db", num(d.Layer_resistivity_alpha));

  // Not with the tubular busbar alone.
  if (d.Method_TB601 == 1 || d.Method_TB207 == 1 || d.Method_Webs == 1 || d.Method_Kirn == 1) {
    put("DCR_20_db", num(d.DC_resistance_20C));
    put("DrahtzahlLeiter_db", num(d.Layer_wire_count));
    put("DrahtlagenzahlLeiter_db", num(d.Layer_count));
    put("Mantelquerschnitt_db", num(d.Layer_cross_section));
    put("DrahtzahlTraeger_db", num(d.Core_wire_count));
    put("DrahtdurchmesserTraeger_db", num(d.Core_wire_diameter));
    put("KerndurchmesserTraeger_db", num(d.Core_diameter));
    put("KernquerschnittTraeger_db", num(d.Core_cross_section));
    put("Dichte_traegerwerkstoff1_db", num(d.Core_density));
    put("c_traeger20_db", num(d.Core_heat_capacity));
    put("beta_traeger20_db", num(d.Core_heat_capacity_tc));
    put("DC_Resist_traeger_db", num(d.Core_dc_resistivity_20C));
    put("T_Koeff_DC_Resist_traeger_linear_db", num(d.Core_resistivity_alpha));
    put("T_Koeff_DC_Resist_Leiter_quadrat_db", num(d.Layer_resistivity_beta));
    put("T_Koeff_DC_Resist_traeger_quadrat_db", num(d.Core_resistivity_beta));
    put("ACDC_R_Option_Merker_db", num(d.Resistance_mode));
    put("ACR_Frequenz_Lumbase_db", num(d.AC_resistance_frequency));
    static constexpr std::string_view kAc[] = {"ACR1_db", "TACR1_db", "ACR2_db", "TACR2_db",
                                               "ACR3_db", "TACR3_db", "ACR4_db", "TACR4_db",
                                               "ACR5_db", "TACR5_db", "ACR6_db", "TACR6_db"};
    for (std::size_t i = 0; i < std::size(kAc); ++i) put(kAc[i], num(d.AC_RT_pairs[i + 1].value));
  }
  if (d.Method_TB601 == 1) {
    put("GMR_db", num(d.GMR));
    put("GMR_Merker_db", num(d.GMR_entered));
    put("radialthermalconductivity_unter_KPT_db", num(d.Radial_conductivity_low));
    put("KniepunktTemperatur_db", num(d.Knee_point_temperature));
    put("radialthermalconductivity_ueber_KPT_db", num(d.Radial_conductivity_high));
  }

  put("Temp_min_db", num(d.Table_temperature_range.start.value));
  put("Temp_max_db", num(d.Table_temperature_range.end.value));
  put("Schrittweite_Temp_db", num(d.Table_temperature_range.step.value));
  put("Strom_min_db", num(d.Table_current_range.start.value));
  put("Strom_max_db", num(d.Table_current_range.end.value));
  put("Schrittweite_Strom_db", num(d.Table_current_range.step.value));
  put("Messwert_Strom_db", num(d.Measured_current));
  put("Messwert_Temperatur_db", num(d.Measured_temperature));
  static constexpr std::string_view kWind[] = {"Wind1_db", "Wind2_db", "Wind3_db",
                                               "Wind4_db", "Wind5_db", "Wind6_db"};
  for (std::size_t k = 0; k < 6; ++k) put(kWind[k], wind_value(source.wind_box_texts[k]));
  put("Gravi_merker1_db", num(source.Gravi_merker));
  put("Formel_merker1_db", num(source.Formel_merker));
  put("wzsz_merker_db", num(source.wzsz_merker));

  static constexpr std::string_view kRows[6][5] = {
      {"Z1_merker_db", "Z1_Strom_db", "Z1_TEMP_db", "Z1_min_db", "Z1_sec_db"},
      {"Z2_merker_db", "Z2_Strom_db", "Z2_TEMP_db", "Z2_min_db", "Z2_sec_db"},
      {"Z3_merker_db", "Z3_Strom_db", "Z3_TEMP_db", "Z3_min_db", "Z3_sec_db"},
      {"Z4_merker_db", "Z4_Strom_db", "Z4_TEMP_db", "Z4_min_db", "Z4_sec_db"},
      {"Z5_merker_db", "Z5_Strom_db", "Z5_TEMP_db", "Z5_min_db", "Z5_sec_db"},
      {"Z6_merker_db", "Z6_Strom_db", "Z6_TEMP_db", "Z6_min_db", "Z6_sec_db"}};
  for (std::size_t k = 0; k < 6; ++k) {
    const model::StateChangeRow& row = d.State_change_table[k];
    if (row.Kind == 0) continue;  // a row not in use; the rows after it are still written
    put(kRows[k][0], num(row.Kind));
    put(kRows[k][1], num(row.New_current));
    put(kRows[k][2], num(row.New_temperature));
    put(kRows[k][3], num(row.Duration_minutes));
    put(kRows[k][4], num(row.Duration_seconds));
  }
  return a;
}

bool S30_Access_Daten_speichern(FieldSink& record, const CaseRecordSource& source) {
  for (const FieldAssignment& step : case_record_assignments(source)) {
    try {
      record.set(step.field, step.value);
    } catch (const RuntimeError& e) {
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
