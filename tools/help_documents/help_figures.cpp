#include "help_figures.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "checks/core/wind_bundle.h"
#include "common/convert.h"
#include "common/host.h"
#include "conductor/conductor_import.h"
#include "model/checks.h"
#include "model/context.h"
#include "model/input_data.h"
#include "model/short_circuit.h"
#include "model/tb601.h"
#include "rating/steady/steady_methods.h"
#include "rating/transient/tatl_row.h"
#include "rating/transient/transient.h"
#include "sample_conductors.h"
#include "short_circuit/form_rules.h"
#include "short_circuit/proof.h"

namespace kelo::help {
namespace {

// A number with a fixed count of decimals and a decimal point.
std::string fixed(double x, int decimals) {
  std::array<char, 64> buf{};
  const auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
  (void)ec;
  std::string s(buf.data(), end);
  return s == "-0" ? "0" : s;
}

// A number as its box shows it (the examples run with a decimal point); a
// single keeps its own digits.
template <class T>
std::string typed(T x) {
  return number_text(x);
}

void put(double& value, std::string& text, double x) {
  value = x;
  text = typed(x);
}
void put(float& value, std::string& text, double x) {
  value = static_cast<float>(x);
  text = typed(x);
}

// Asks nothing: a worked example that raises a question is a failed one.
class QuietHost final : public Host {
 public:
  int message_box(std::string_view text, int style, std::string_view) override {
    last = std::string(text);
    const int buttons = style & 7;
    if (buttons == mb::kYesNo || buttons == mb::kYesNoCancel) return mb::kAnswerNo;
    if (buttons == mb::kRetryCancel) return mb::kAnswerCancel;
    return mb::kAnswerOk;
  }
  void close_workbook() override {}
  [[noreturn]] void end_program() override { throw EndProgram(); }
  std::string last;
};

// The take-over writes captions; the examples have no form to show them.
class NoForm final : public conductor::ImportForm {
 public:
  void set_caption(std::string_view, std::string_view) override {}
  void set_checked(std::string_view, bool) override {}
  void set_text(std::string_view, std::string_view) override {}
  void set_enabled(std::string_view, bool) override {}
  void set_back_colour(std::string_view, BackColour) override {}
  void set_visible(std::string_view, bool) override {}
};

const tools::SampleConductor& sample(std::string_view file_name) {
  for (const tools::SampleConductor& c : tools::sample_conductors())
    if (c.file_name == file_name) return c;
  throw std::runtime_error("no sample conductor " + std::string(file_name));
}

// The site and weather of every overhead example: a clear summer noon,
// a light wind across an east-west line.
void enter_site_and_weather(model::InputData& d) {
  put(d.Altitude, d.Altitude_text, 300);
  put(d.Conductor_azimuth, d.Conductor_azimuth_text, 90);
  put(d.Conductor_angle_south, d.Conductor_angle_south_text, d.Conductor_azimuth - 180.0);
  put(d.Latitude, d.Latitude_text, 50.8);
  put(d.Longitude, d.Longitude_text, 6.1);
  put(d.Time_zone_longitude, d.Time_zone_longitude_text, 15);
  d.Calc_day = 21, d.Calc_day_text = "21";
  d.Calc_month = 6, d.Calc_month_text = "6";
  d.Calc_hour = 12, d.Calc_hour_text = "12";
  d.Calc_minute = 0, d.Calc_minute_text = "0";
  put(d.Wind_speed, d.Wind_speed_text, 0.6);
  put(d.Wind_azimuth, d.Wind_azimuth_text, 0);
  put(d.Wind_angle_south, d.Wind_angle_south_text, d.Wind_azimuth - 180.0);
  d.Wind_conductor_angle = checks::fold_wind_conductor_angle(d.Wind_azimuth, d.Conductor_azimuth);
  d.Wind_conductor_angle_text = typed(d.Wind_conductor_angle);
  put(d.Ambient_temperature, d.Ambient_temperature_text, 35);
  put(d.Ground_temperature, d.Ground_temperature_text, 35);
  put(d.Albedo, d.Albedo_text, 0.2);
  put(d.Global_radiation, d.Global_radiation_text, 900);
  put(d.Clearness_ratio, d.Clearness_ratio_text, 1);
  put(d.Span_length, d.Span_length_text, 350);
  put(d.Height_difference, d.Height_difference_text, 0);
  put(d.Frequency, d.Frequency_text, 50);
  put(d.Emissivity, d.Emissivity_text, 0.5);
  put(d.Absorptivity, d.Absorptivity_text, 0.5);
  put(d.Knee_point_temperature, d.Knee_point_temperature_text, 100);
  put(d.Radial_conductivity_low, d.Radial_conductivity_low_text, 1.5);
  put(d.Radial_conductivity_high, d.Radial_conductivity_high_text, 1.5);
}

// The conductor as the take-over from a transfer file leaves it, with the
// texts its boxes would show and the DC resistance model chosen.
void take_over(model::InputData& d, const tools::SampleConductor& c) {
  NoForm form;
  if (conductor::import_conductor_record(tools::sample_record(c), c.file_name, form) !=
      conductor::ImportOutcome::kImported)
    throw std::runtime_error("the take-over refused " + c.file_name);
  d.Conductor_type_text = std::to_string(d.Conductor_type);
  d.Conductor_shape_text = std::to_string(d.Conductor_shape);
  d.Conductor_diameter_text = typed(d.Conductor_diameter);
  d.DC_resistance_20C_text = typed(d.DC_resistance_20C);
  d.Layer_wire_count_text = std::to_string(d.Layer_wire_count);
  d.Layer_wire_diameter_text = typed(d.Layer_wire_diameter);
  d.Layer_count_text = std::to_string(d.Layer_count);
  d.Layer_cross_section_text = typed(d.Layer_cross_section);
  d.Layer_dc_resistivity_20C_text = typed(d.Layer_dc_resistivity_20C);
  d.Layer_resistivity_alpha_text = typed(d.Layer_resistivity_alpha);
  d.Layer_resistivity_beta_text = typed(d.Layer_resistivity_beta);
  d.Core_wire_count_text = std::to_string(d.Core_wire_count);
  d.Core_wire_diameter_text = typed(d.Core_wire_diameter);
  d.Core_diameter_text = typed(d.Core_diameter);
  d.Resistance_mode = 1;
  d.Resistance_mode_text = "1";
  d.GMR_entered_text = std::to_string(d.GMR_entered);
  d.Bundle_count = 1;
  d.Bundle_count_text = "1";
}

void given_temperature(model::InputData& d, double celsius) {
  d.Mode_current_from_temperature = -1;
  d.Mode_temperature_from_current = 0;
  put(d.Conductor_temperature, d.Conductor_temperature_text, celsius);
}

void given_current(model::InputData& d, const std::string& ampere) {
  d.Mode_current_from_temperature = 0;
  d.Mode_temperature_from_current = -1;
  d.Current_text = d.Current_per_subconductor_text = d.Bundle_current_text = ampere;
}

// The calculation context of the input form: English, decimal point,
// standard gravity, the heat balance shown.
class Example {
 public:
  explicit Example(const std::string& name) : name_(name) {
    ctx_.session.Calc_caller_mode = 1;
    ctx_.session.Decimal_separator_mode = 2;
    ctx_.session.Gravity = 9.80665;
    ctx_.session.Show_heat_balance = -1;
    ctx_.language.UI_language = 2;
    guard_.emplace(ctx_);
  }
  steady::MethodOutcome run(steady::Method method) {
    const steady::MethodOutcome o = steady::run_method(method);
    if (!o.ok)
      throw std::runtime_error(name_ + ": " + o.error_text + (host_.last.empty() ? "" : " / ") +
                               host_.last);
    return o;
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  model::CalcContext ctx_;
  std::optional<model::ContextGuard> guard_;
  QuietHost host_;
  HostGuard host_guard_{host_};
};

// A case as the form holds it after ticking the method, taking the sample
// over and entering the site, the weather and the conductor temperature.
model::InputData& enter_case(int16_t model::InputData::*method, std::string_view sample_file,
                             double celsius) {
  model::InputData& d = model::input();
  d.*method = 1;
  take_over(d, sample(sample_file));
  enter_site_and_weather(d);
  given_temperature(d, celsius);
  return d;
}

void overhead_figures(std::map<std::string, std::string>& f) {
  Example ex("overhead conductor");
  model::InputData& d = enter_case(&model::InputData::Method_TB601, "243-AL1_39-ST1A.dat", 80);
  const steady::MethodOutcome tb601 = ex.run(steady::Method::kTB601);
  f["tb601_current"] = fixed(tb601.current, 0);
  f["tb601_joule"] = fixed(tb601.terms.p_joule, 1);
  f["tb601_solar"] = fixed(tb601.terms.p_solar, 1);
  f["tb601_convection"] = fixed(tb601.terms.p_convection, 1);
  f["tb601_radiation"] = fixed(tb601.terms.p_radiation, 1);

  const auto by_method = [&](int16_t model::InputData::*flag, steady::Method m) {
    d.Method_TB601 = 0;
    d.*flag = 1;
    const steady::MethodOutcome o = ex.run(m);
    d.*flag = 0;
    d.Method_TB601 = 1;
    return o;
  };
  f["tb207_current"] =
      fixed(by_method(&model::InputData::Method_TB207, steady::Method::kTB207).current, 0);
  f["webs_current"] =
      fixed(by_method(&model::InputData::Method_Webs, steady::Method::kWebs).current, 0);
  f["kirn_current"] =
      fixed(by_method(&model::InputData::Method_Kirn, steady::Method::kKirn).current, 0);

  // The rated current of the data sheet, in this weather.
  given_current(d, "645");
  f["tb601_temperature_645"] = fixed(ex.run(steady::Method::kTB601).temperature, 1);

  // The transient batch's road: the PATL at 80 °C, a preload of 70 % of it,
  // and the current that heats the conductor from there to 80 °C in 15 min.
  given_temperature(d, 80);
  const steady::MethodOutcome patl = ex.run(steady::Method::kTB601);
  const auto patl_current = static_cast<float>(patl.current);
  const auto preload = static_cast<float>(static_cast<double>(patl_current) * 70.0 / 100.0);
  // As the batch writes a preload: the single's own digits.
  given_current(d, number_text(preload));
  const steady::MethodOutcome start = ex.run(steady::Method::kTB601);
  model::checks().Last_result_point = {start.current, start.temperature};
  const transient::TatlResult t = transient::TS_S01_CigreTB601_temp_strom_transient_state_Excel(
      start.temperature, 80.0F, 900.0F, patl_current);
  if (t.status != transient::TatlStatus::kFound)
    throw std::runtime_error("transient example: status " +
                             std::to_string(static_cast<int>(t.status)));
  f["patl"] = fixed(patl_current, 0);
  f["preload"] = fixed(preload, 0);
  f["preload_temperature"] = fixed(start.temperature, 1);
  f["tatl_15min"] = fixed(t.current, 0);

  // The form's changes of state from a steady 400 A: at 700 A the time until
  // 80 °C, then 10 minutes at 500 A.
  given_current(d, "400");
  const steady::MethodOutcome steady_400 = ex.run(steady::Method::kTB601);
  model::checks().Last_result_point = {steady_400.current, steady_400.temperature};
  auto& steps = model::checks().Step_records;
  steps = {};
  steps[0].Kind = 3;
  steps[0].Current = 700;
  steps[0].Temperature = 80;
  steps[1].Kind = 2;
  steps[1].Current = 500;
  steps[1].Minutes = 10;
  const transient::TransientOutcome run =
      transient::TS_S01_CigreTB601_temp_strom_transient_state_Programm_aktuell();
  if (!run.ok) throw std::runtime_error("change-of-state example failed");
  f["steady_400_temperature"] = fixed(steady_400.temperature, 1);
  f["step1_minutes"] = std::to_string(steps[0].Minutes);
  f["step1_seconds"] = std::to_string(steps[0].Seconds);
  f["step2_temperature"] = fixed(steps[1].Temperature, 1);
}

void busbar_figures(std::map<std::string, std::string>& f) {
  Example ex("tubular busbar");
  model::InputData& d = enter_case(&model::InputData::Method_Puffer, "Tube_100x8_AlMgSi.dat", 65);
  const steady::MethodOutcome o = ex.run(steady::Method::kTB207);
  f["busbar_current"] = fixed(o.current, 0);
  given_current(d, "2950");
  f["busbar_temperature_2950"] = fixed(ex.run(steady::Method::kTB207).temperature, 1);
}

// 20 kA far from the generator for 0.5 s on the aluminium of 243-AL1/39-ST1A.
void short_circuit_figures(std::map<std::string, std::string>& f) {
  model::ShortCircuitInputs in;
  in.Ks_frequency = 50;
  in.Ks_ith_mode = 1;
  in.Ks_generator_far = 2;
  in.Ks_ik = {20, 20};
  in.Ks_kappa = 1.8;
  in.Ks_flow_count = 1;
  in.Ks_tk = {0.5, 0, 0};
  in.Ks_tkr_ithr = {1, 0};
  in.Ks_object_kind = 1;
  in.Ks_theta = {80, 200};
  const conductor::Conductor_transfer_record c =
      tools::sample_record(sample("243-AL1_39-ST1A.dat"));
  in.Ks_cross_sections = {c.Cond_cross_section, 0, c.Layer_cross_section};
  // The material list's aluminium entry, as the form writes it.
  const short_circuit::Material& al = short_circuit::materials()[2];
  in.Ks_material_kind = 2;
  in.Ks_alpha20 = al.alpha20;
  in.Ks_density = al.density;
  in.Ks_heat_capacity = al.heat_capacity;
  in.Ks_conductivity20 = al.conductivity * 1.0e6;
  const short_circuit::ProofOutcome o = short_circuit::Check_thermal_strength(in);
  if (o.refusal) throw std::runtime_error("short-circuit example: " + o.refusal->text);
  const model::ShortCircuitResults& r = o.results;
  f["ks_m"] = fixed(r.Ks_m_n_factors[0], 4);
  f["ks_n"] = fixed(r.Ks_m_n_factors[1], 4);
  f["ks_ith"] = fixed(r.Ks_ith_tk[0], 2);
  f["ks_k"] = fixed(r.Ks_sthr[0], 1);
  f["ks_sthr"] = fixed(r.Ks_sthr[1], 1);
  f["ks_sth"] = fixed(r.Ks_sthr[2], 1);
  f["ks_sthr_tk"] = fixed(r.Ks_sthr[3], 1);
  f["ks_area"] = fixed(c.Layer_cross_section, 1);
  f["ks_verdict_de"] = r.Ks_result_flags[1] == 1 ? "erbracht" : "nicht erbracht";
}

}  // namespace

std::map<std::string, std::string> compute_figures() {
  std::map<std::string, std::string> f;
  overhead_figures(f);
  busbar_figures(f);
  short_circuit_figures(f);
  return f;
}

}  // namespace kelo::help
