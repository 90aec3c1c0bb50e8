#include "rating_corpus/corpus_cases.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "checks/core/wind_bundle.h"
#include "common/host.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "rating_corpus/draw.h"

namespace kelo::corpus {
namespace {

// A number as typed, with a decimal point whatever the locale.
std::string text_of(double x) {
  std::array<char, 64> buf{};
  const auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x);
  (void)ec;
  return std::string(buf.data(), end);
}

void put(double& value, std::string& text, double x) {
  value = x;
  text = text_of(x);
}
void put(float& value, std::string& text, double x) {
  value = static_cast<float>(x);
  text = text_of(x);
}

struct Material {
  double resistivity;  // nOhm m
  double alpha;        // 10^-3/K
  double beta;         // 10^-7/K²
};
constexpr Material kAl1{28.264, 4.03, 8.0};
constexpr Material kAl3{32.84, 3.60, 8.0};
constexpr Material kAlMgSi{33.3, 3.60, 8.0};
constexpr Material kCopper{17.77, 3.81, 6.0};

void draw_site_and_weather(Draw& g, model::InputData& d, bool no_direct_current) {
  put(d.Altitude, d.Altitude_text, 10.0 * g.integer(0, 250));
  put(d.Conductor_azimuth, d.Conductor_azimuth_text, g.integer(0, 359));
  put(d.Conductor_angle_south, d.Conductor_angle_south_text, d.Conductor_azimuth - 180.0);
  put(d.Latitude, d.Latitude_text, g.typed(35.0, 65.0, 2));
  put(d.Longitude, d.Longitude_text, g.typed(-5.0, 25.0, 2));
  put(d.Time_zone_longitude, d.Time_zone_longitude_text, 15.0);
  d.Calc_day = g.integer(1, 28), d.Calc_day_text = std::to_string(d.Calc_day);
  d.Calc_month = static_cast<int16_t>(g.integer(1, 12));
  d.Calc_month_text = std::to_string(d.Calc_month);
  d.Calc_hour = static_cast<int16_t>(g.integer(0, 23));
  d.Calc_hour_text = std::to_string(d.Calc_hour);
  d.Calc_minute = static_cast<int16_t>(g.integer(0, 59));
  d.Calc_minute_text = std::to_string(d.Calc_minute);

  // Still air now and then, light winds most often.
  const double u = g.unit();
  put(d.Wind_speed, d.Wind_speed_text, g.chance(0.12) ? 0.0 : Draw::round_to(0.1 + 9.9 * u * u, 2));
  put(d.Wind_azimuth, d.Wind_azimuth_text, g.integer(0, 359));
  put(d.Wind_angle_south, d.Wind_angle_south_text, d.Wind_azimuth - 180.0);
  d.Wind_conductor_angle = checks::fold_wind_conductor_angle(d.Wind_azimuth, d.Conductor_azimuth);
  d.Wind_conductor_angle_text = text_of(d.Wind_conductor_angle);

  put(d.Ambient_temperature, d.Ambient_temperature_text, g.typed(-20.0, 45.0, 1));
  put(d.Ground_temperature, d.Ground_temperature_text,
      Draw::round_to(d.Ambient_temperature + g.typed(-5.0, 10.0, 1), 1));
  put(d.Albedo, d.Albedo_text, g.typed(0.05, 0.4, 2));
  put(d.Global_radiation, d.Global_radiation_text, g.chance(0.3) ? 0.0 : g.typed(50, 1100, 0));
  put(d.Clearness_ratio, d.Clearness_ratio_text, g.typed(0.5, 1.0, 2));
  put(d.Span_length, d.Span_length_text, 10.0 * g.integer(10, 50));
  put(d.Height_difference, d.Height_difference_text, g.integer(0, 60));

  const double f = g.unit();
  const double frequency = f < 0.7 ? 50.0 : f < 0.85 || no_direct_current ? 60.0 : 0.0;
  put(d.Frequency, d.Frequency_text, frequency);
  put(d.Emissivity, d.Emissivity_text, g.typed(0.2, 0.95, 2));
  put(d.Absorptivity, d.Absorptivity_text, g.typed(0.2, 0.95, 2));
}

// Resistance at a temperature from the 20 °C value and the coefficients.
double resistance_at(double r20, const Material& m, double t) {
  const double dt = t - 20.0;
  return r20 * (1.0 + m.alpha * 1e-3 * dt + m.beta * 1e-7 * dt * dt);
}

// A stranded overhead conductor: homogeneous (1), steel-cored (2) or with a
// non-ferrous core (4), round or trapezoid wires. Returns the current-
// carrying cross-section, mm².
double draw_overhead_conductor(Draw& g, model::InputData& d, CaseKind kind) {
  const double t = g.unit();
  const int16_t type = t < 0.6 ? 2 : t < 0.85 ? 1 : 4;
  d.Conductor_type = type;
  d.Conductor_shape = g.chance(0.85) ? 1 : 2;
  d.Conductor_type_text = std::to_string(type);
  d.Conductor_shape_text = std::to_string(d.Conductor_shape);

  const double m = g.unit();
  const Material mat = m < 0.7 ? kAl1 : m < 0.9 ? kAlMgSi : kAl3;

  const double wire = g.typed(2.0, 4.8, 2);
  const int layers = type == 1 ? g.integer(1, 4) : g.integer(2, 4);
  double core_diameter = 0.0;
  if (type != 1) {
    const int c = g.integer(0, 9);
    const int core_wires = c < 3 ? 1 : c < 8 ? 7 : 19;
    const double core_wire = g.typed(1.5, 3.8, 2);
    const int across = core_wires == 1 ? 1 : core_wires == 7 ? 3 : 5;
    core_diameter = Draw::round_to(across * core_wire, 2);
    d.Core_wire_count = static_cast<int16_t>(core_wires);
    d.Core_wire_diameter = core_wire;
    d.Core_diameter = core_diameter;
    d.Core_cross_section =
        Draw::round_to(core_wires * std::numbers::pi / 4 * core_wire * core_wire, 1);
    d.Core_density = type == 2 ? 7780.0 : 2703.0;
    d.Core_heat_capacity = type == 2 ? 481.0 : 897.0;
    d.Core_heat_capacity_tc = type == 2 ? 1.0 : 3.8;
    d.Core_dc_resistivity_20C = type == 2 ? 191.6 : 28.264;
    d.Core_resistivity_alpha = type == 2 ? 4.4 : 4.03;
    d.Core_wire_count_text = std::to_string(core_wires);
    d.Core_wire_diameter_text = text_of(core_wire);
    d.Core_diameter_text = text_of(core_diameter);
  }
  // Homogeneous conductors have a centre wire of their own material.
  const double inner = type == 1 ? wire : core_diameter;
  const double diameter = Draw::round_to(inner + 2.0 * layers * wire, 2);
  int wires = type == 1 ? 1 : 0;
  for (int k = 1; k <= layers; ++k) {
    wires += static_cast<int>(std::floor(std::numbers::pi * (inner + (2 * k - 1) * wire) / wire));
  }
  const double wire_area = std::numbers::pi / 4 * wire * wire;
  const double annulus =
      std::numbers::pi / 4 * (diameter * diameter - core_diameter * core_diameter);
  // Trapezoid wires fill the layers better than round ones.
  const double area = Draw::round_to(d.Conductor_shape == 2 ? 0.9 * annulus : wires * wire_area, 1);

  d.Conductor_diameter = diameter;
  d.Conductor_diameter_text = text_of(diameter);
  d.Cond_cross_section = Draw::round_to(area + d.Core_cross_section, 1);
  d.Layer_wire_count = static_cast<int16_t>(wires);
  d.Layer_wire_count_text = std::to_string(wires);
  d.Layer_wire_diameter = wire;
  d.Layer_wire_diameter_text = text_of(wire);
  d.Layer_count = static_cast<int16_t>(layers);
  d.Layer_count_text = std::to_string(layers);
  d.Layer_cross_section = area;
  d.Layer_cross_section_text = text_of(area);
  d.Layer_density = 2703.0;
  d.Layer_heat_capacity = 897.0;
  d.Layer_heat_capacity_tc = 3.8;
  d.Layer_dc_resistivity_20C = mat.resistivity;
  d.Layer_dc_resistivity_20C_text = text_of(mat.resistivity);
  d.Layer_resistivity_alpha = mat.alpha;
  d.Layer_resistivity_alpha_text = text_of(mat.alpha);
  d.Layer_resistivity_beta = mat.beta;
  d.Layer_resistivity_beta_text = text_of(mat.beta);

  // The lay of the strands makes them a little longer than the conductor.
  const double r20 = Draw::round_to(mat.resistivity / area * g.typed(1.01, 1.03, 3), 5);
  d.DC_resistance_20C = r20;
  d.DC_resistance_20C_text = text_of(r20);
  d.Resistance_mode = 1;
  if (kind == CaseKind::kTB601 && d.Frequency > 0.0 && g.chance(0.2)) {
    // Measured AC resistances: the DC course with a skin effect of a few
    // per cent, at three to six ascending temperatures.
    d.Resistance_mode = 2;
    d.AC_resistance_frequency = static_cast<float>(d.Frequency);
    d.AC_resistance_frequency_text = text_of(d.Frequency);
    const double skin = g.typed(1.005, 1.04, 3);
    constexpr double kTemps[6] = {20.0, 50.0, 80.0, 120.0, 160.0, 200.0};
    const int pairs = g.integer(3, 6);
    for (int k = 1; k <= pairs; ++k) {
      const double t_k = kTemps[k - 1];
      const double r_k = Draw::round_to(resistance_at(r20, mat, t_k) * skin, 5);
      auto& re = d.AC_RT_pairs[static_cast<size_t>(2 * k - 1)];
      auto& te = d.AC_RT_pairs[static_cast<size_t>(2 * k)];
      put(re.value, re.text, r_k);
      put(te.value, te.text, t_k);
    }
  }
  d.Resistance_mode_text = std::to_string(d.Resistance_mode);

  if (kind == CaseKind::kTB601 && g.chance(0.15)) {
    d.GMR_entered = 1;
    put(d.GMR, d.GMR_text, g.typed(0.75, 0.82, 3) * diameter / 2.0);
    d.GMR_value_text = d.GMR_text;
  }
  d.GMR_entered_text = std::to_string(d.GMR_entered);

  // Radial conduction: either conductivity may be the larger one.
  put(d.Knee_point_temperature, d.Knee_point_temperature_text, g.typed(40.0, 160.0, 0));
  put(d.Radial_conductivity_low, d.Radial_conductivity_low_text, g.typed(0.5, 3.0, 1));
  put(d.Radial_conductivity_high, d.Radial_conductivity_high_text, g.typed(0.5, 3.0, 1));
  return area;
}

// A tube of aluminium alloy or copper. Returns its cross-section, mm².
double draw_busbar(Draw& g, model::InputData& d) {
  d.Conductor_type = 3;
  d.Conductor_shape = 2;
  d.Conductor_type_text = "3";
  d.Conductor_shape_text = "2";
  const double diameter = g.typed(40.0, 250.0, 0);
  const double wall = g.typed(3.0, std::min(16.0, diameter / 2.0 - 8.0), 1);
  const double m = g.unit();
  const Material mat = m < 0.5 ? kAlMgSi : m < 0.8 ? Material{28.6, 4.0, 8.0} : kCopper;
  d.Conductor_diameter = diameter;
  d.Conductor_diameter_text = text_of(diameter);
  d.Layer_wire_diameter = wall;
  d.Layer_wire_diameter_text = text_of(wall);
  d.Layer_dc_resistivity_20C = mat.resistivity;
  d.Layer_dc_resistivity_20C_text = text_of(mat.resistivity);
  d.Layer_resistivity_alpha = mat.alpha;
  d.Layer_resistivity_alpha_text = text_of(mat.alpha);
  d.Layer_density = mat.resistivity < 20.0 ? 8900.0 : 2700.0;
  d.Layer_heat_capacity = mat.resistivity < 20.0 ? 385.0 : 897.0;
  d.Layer_heat_capacity_tc = 3.8;
  const double inner = diameter - 2.0 * wall;
  const double area = std::numbers::pi / 4 * (diameter * diameter - inner * inner);
  d.Cond_cross_section = Draw::round_to(area, 1);
  return area;
}

}  // namespace

uint64_t seed_of(const CaseKey& key) {
  // Each kind and direction has its own stream of cases, so adding kinds or
  // directions leaves the cases of the others as they are.
  return (static_cast<uint64_t>(key.kind) + 1) * 0x100000000000ULL +
         (static_cast<uint64_t>(key.direction) + 1) * 0x1000000000ULL + key.index;
}

std::string_view kind_name(CaseKind kind) {
  switch (kind) {
    case CaseKind::kTB601:
      return "TB601";
    case CaseKind::kTB207:
      return "TB207";
    case CaseKind::kBusbar:
      return "Busbar";
    case CaseKind::kWebs:
      return "Webs";
    case CaseKind::kKirn:
      return "Kirn";
  }
  return "?";
}

std::optional<CaseKind> kind_of_name(std::string_view name) {
  for (CaseKind k : kAllKinds)
    if (kind_name(k) == name) return k;
  return std::nullopt;
}

steady::Method method_of(CaseKind kind) {
  switch (kind) {
    case CaseKind::kTB601:
      return steady::Method::kTB601;
    case CaseKind::kTB207:
    case CaseKind::kBusbar:
      return steady::Method::kTB207;
    case CaseKind::kWebs:
      return steady::Method::kWebs;
    case CaseKind::kKirn:
      return steady::Method::kKirn;
  }
  return steady::Method::kTB601;
}

std::string_view direction_name(steady::Direction d) {
  return d == steady::Direction::kCurrent ? "current" : "temperature";
}

std::optional<steady::Direction> direction_of_name(std::string_view name) {
  if (name == "current") return steady::Direction::kCurrent;
  if (name == "temperature") return steady::Direction::kTemperature;
  return std::nullopt;
}

model::InputData draw_case(const CaseKey& key) {
  Draw g(seed_of(key));
  model::InputData d;
  switch (key.kind) {
    case CaseKind::kTB601:
      d.Method_TB601 = 1;
      break;
    case CaseKind::kTB207:
      d.Method_TB207 = 1;
      break;
    case CaseKind::kBusbar:
      d.Method_Puffer = 1;
      break;
    case CaseKind::kWebs:
      d.Method_Webs = 1;
      break;
    case CaseKind::kKirn:
      d.Method_Kirn = 1;
      break;
  }
  // TB 207 and Kirn are for alternating current only.
  const bool ac_only = key.kind == CaseKind::kTB207 || key.kind == CaseKind::kKirn;
  draw_site_and_weather(g, d, ac_only);
  const double area =
      key.kind == CaseKind::kBusbar ? draw_busbar(g, d) : draw_overhead_conductor(g, d, key.kind);

  d.Bundle_count = 1;
  d.Bundle_count_text = "1";
  if (key.direction == steady::Direction::kCurrent) {
    d.Mode_current_from_temperature = -1;
    const double lowest = d.Ambient_temperature + 1.0;
    put(d.Conductor_temperature, d.Conductor_temperature_text,
        Draw::round_to(lowest + (200.0 - lowest) * g.unit(), 1));
    d.Current_per_subconductor_text = "0";
    d.Bundle_current_text = "0";
  } else {
    d.Mode_temperature_from_current = -1;
    const double density =
        key.kind == CaseKind::kBusbar ? g.typed(0.05, 3.0, 3) : g.typed(0.05, 4.0, 3);
    const std::string current = text_of(Draw::round_to(density * area, 1));
    d.Current_text = current;
    d.Current_per_subconductor_text = current;
    d.Bundle_current_text = current;
  }
  return d;
}

void Digest::add(std::string_view s) {
  for (unsigned char c : s) {
    value ^= c;
    value *= 0x100000001B3ULL;
  }
}

int QuietHost::message_box(std::string_view text, int style, std::string_view title) {
  messages.add(text);
  messages.add("\x1f" + std::to_string(style) + "\x1f");
  messages.add(title);
  messages.add("\x1e");
  const int buttons = style & 7;
  if (buttons == mb::kYesNo || buttons == mb::kYesNoCancel)
    return answer_yes ? mb::kAnswerYes : mb::kAnswerNo;
  if (buttons == mb::kRetryCancel) return mb::kAnswerCancel;
  return mb::kAnswerOk;
}

void QuietHost::end_program() {
  throw EndProgram();
}

model::CalcContext case_context(const model::InputData& input) {
  model::CalcContext ctx;
  ctx.input = input;
  ctx.session.Calc_caller_mode = 1;
  ctx.session.Decimal_separator_mode = 2;
  ctx.session.Gravity = 9.80665;
  ctx.session.Show_heat_balance = -1;
  ctx.language.UI_language = 2;
  return ctx;
}

steady::MethodOutcome run_input(CaseKind kind, const model::InputData& input,
                                uint64_t* message_digest) {
  model::CalcContext ctx = case_context(input);
  model::ContextGuard context(ctx);
  QuietHost quiet;
  HostGuard host(quiet);
  steady::MethodOutcome out;
  try {
    out = steady::run_method(method_of(kind));
  } catch (const EndProgram&) {
    out = {};
    out.error_text = std::string(kProgramEnded);
  }
  if (message_digest != nullptr) *message_digest = quiet.messages.value;
  return out;
}

steady::MethodOutcome run_case(const CaseKey& key, uint64_t* message_digest) {
  return run_input(key.kind, draw_case(key), message_digest);
}

}  // namespace kelo::corpus
