#include "rating/steady/webs_kirn/webs.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/checked_math.h"
#include "common/convert.h"
#include "common/error_handler.h"
#include "common/host.h"
#include "common/math_helpers.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/webs_kirn.h"
#include "rating/steady/webs_kirn/error_trap.h"
#include "rating/steady/webs_kirn/temperature_solver.h"
#include "rating/steady/webs_kirn/wind_display.h"

namespace kelo {

namespace webs {

double air_viscosity(double t) {
  return 1e-6 * (1.75 + 5.13375e-3 * t - 4.081667e-6 * t * t - 1.2558e-8 * t * t * t);
}

double air_viscosity_forced(double t) {
  return t >= 0.0 ? air_viscosity(t) : 1.75e-6 + 4.7e-9 * t;
}

double air_conductivity(double t) {
  return 1e-2 * (2.0864 + 0.00636363 * t);
}

double air_pressure(double gravity, double altitude_m) {
  constexpr double p0 = 101325.0;
  return p0 * std::pow(2.7182818, -1.2929 * gravity * altitude_m / p0);
}

double air_density(double t, double pressure_pa) {
  constexpr double p0 = 101325.0;
  return checked_div(273.15 * pressure_pa, (t + 273.15) * p0) * 1.2929;
}

double air_expansion(double t) {
  return 1e-3 * (3.67 - 1.282e-2 * t + 2.5e-5 * t * t + 4.1677e-8 * t * t * t);
}

double natural_nusselt(double gr) {
  if (gr < 1.0) return 0.436;
  if (gr < 1e4) return 0.436 + 0.55 * std::pow(gr, 0.217);
  return 0.55 * std::pow(gr, 0.228);
}

double forced_nusselt(double re) {
  if (re <= 950.0) return 0.32 + 0.43 * std::pow(re, 0.52);
  // Straight line joining the two laws between 950 and 1050.
  if (re < 1050.0) return 0.0007139 * re + 14.843235;
  return 0.24 * std::pow(re, 0.6);
}

double ac_factor(int16_t formula, double f, double d_mm, double sigma, double rho) {
  constexpr double mu0 = 1e-6 * 1.25664;
  constexpr double mu_r = 1.0;
  if (formula == 1) {
    const double pi4 = kPi * kPi * kPi * kPi;
    return finite_or_overflow((pi4 / 48.0) * f * f * std::pow(d_mm, 4) / (1e14 * rho) + 1.0);
  }
  if (formula == 2) {
    const double x = (0.5 * d_mm / 2.0) * checked_sqrt(kPi * f * sigma * mu0 * mu_r);
    if (x <= 1.0) return std::pow(x, 4) / 3.0 + 1.0;
    return 0.25 + x + (3.0 / 64.0) * x;
  }
  return 0.0;
}

double altitude_factor(double h) {
  return 1.0 + 1.26667e-4 * h - 2e-8 * h * h + 1.4815e-12 * h * h * h;
}

int32_t day_of_year(int32_t day, int16_t month) {
  static constexpr int32_t kBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (month < 1 || month > 12) return 0;
  return day + kBefore[month - 1];
}

}  // namespace webs

namespace {

using webs::kPi;
using webs::kRad;

constexpr std::string_view kModule = "MODUL01";
constexpr std::string_view kProcedure = "Modul_Webs.S1_Rechnung_strom_webs";
// Last line of the division-by-zero note.
constexpr std::string_view kDeveloperContactLine = "in Verbindung.";

bool german() {
  return model::language().UI_language == 1;
}

// Replaces Msg_text by the lines, each ended by CR LF.
void set_message(std::initializer_list<std::string> lines) {
  auto& msg = model::messages().Msg_text;
  msg.clear();
  for (const auto& line : lines) msg += line + "\r\n";
}

// Unwinds to the interface thread, which saves the open workbook and ends.
[[noreturn]] void end_program() {
  throw EndProgram();
}

// Asks whether to go on although Gr > 10^7; a No ends the program.
void ask_grashof_question() {
  const auto& in = model::input();
  const std::string w = format_number(in.Wind_speed, "##0.0#");
  const std::string a = format_number(in.Ambient_temperature, "###0.0");
  const std::string c = number_text(in.Conductor_temperature);
  if (german()) {
    set_message({"Grashofzahl größer als 10000000 ", "Die Genauigkeit der Berechnung ",
                 "ist bei den Eingabewerten für :", "Windgeschwindigkeit: " + w + " m/s",
                 "Umgebungstemperatur: " + a + " °C", "Leitertemperatur: " + c + " °C",
                 "nicht mehr gewährleistet.",
                 "Wollen Sie die Berechnung trotzdem weiterführen ? "});
  } else {
    set_message({"Grashof number greater than 10000000 ", "The usability of the calculation ",
                 "with inpunt data :", "Wind speed: " + w + " m/s",
                 "Ambient temperature: " + a + " °C", "conductor temperature: " + c + " °C",
                 "can't be granted.", "Do you want to continue the calculation ? "});
  }
  auto& msgs = model::messages();
  msgs.Msg_answer = static_cast<int16_t>(message_box(msgs.Msg_text, mb::kYesNo | mb::kExclamation));
  if (msgs.Msg_answer == mb::kAnswerYes) return;
  if (german()) {
    set_message(
        {"Das Programm muß zur Erlangung eines", "definierten Zustandes leider beendet werden!"});
  } else {
    set_message(
        {"For coming into a defined state, the application ", "must be closed and restarted !"});
  }
  message_box(msgs.Msg_text, mb::kOk);
  end_program();
}

// Asks once per run whether a perpendicular wind below 0.2 m/s may be raised.
void ask_low_wind_question(double v_perpendicular) {
  const auto& in = model::input();
  const std::string w = format_number(in.Wind_speed, "##0.0#");
  const std::string b = format_number(in.Wind_conductor_angle, "0#0.0");
  const std::string v = format_number(v_perpendicular, "##0.0#");
  if (german()) {
    set_message({"Der Betrag der im 90°-Winkel zum Leiterseil ",
                 "angreifenden Luftgeschwindigkeit ist bei", "Windgeschwindigkeit: " + w + " m/s",
                 "und Winkel Wind/Seil : " + b + " °", "kleiner 0,2 m/s!", "(Wind90 = " + v + " )",
                 "", "Dieser Wert für die Luftgeschwindigkeit tritt in der Praxis ",
                 "aufgrund von Bodenthermik u. freier Konvektion nicht auf! ",
                 "Wollen Sie daher mit der praxisnäheren Mindestluftgeschwindigkeit 0,2 m/s",
                 "weiterrechnen ?"});
  } else {
    set_message({"The 90°angle amount of the wind direction ", "relative to conductor direction ",
                 "is at windspeed: " + w + " m/s", "and angle wind/condutor : " + b + " °",
                 "less than 0,2 m/s!", "(Wind90 = " + v + " )", "",
                 "This value for the wind speed / air speed is because of ",
                 "ground thermic influences and convection practically never appearing! ",
                 "Would you prefer to go on calculating ",
                 "with the more practically minimum wind speed of 0,2 m/s ?"});
  }
  auto& msgs = model::messages();
  msgs.Msg_answer = static_cast<int16_t>(message_box(msgs.Msg_text, mb::kYesNo | mb::kExclamation));
  model::webs_kirn().Webs_min_wind_answer = msgs.Msg_answer == mb::kAnswerYes ? 2 : 1;
}

[[noreturn]] void reynolds_too_small() {
  if (german()) {
    set_message({"Error in: Modul_Webs.S1_Rechnung_strom_webs", "Reynoldszahl kleiner als 0.1 !",
                 "Bitte überprüfe Sie ihre Eigabedaten.", "Das Programm muß zur Erlangung eines",
                 "definierten Zustandes leider beendet werden!"});
  } else {
    set_message({"Error in: Modul_Webs.S1_Rechnung_strom_webs", "Reynoldszahl less than 0.1 !",
                 "Please check and correct the input data.",
                 "To get an defined state, the application will be closed now !"});
  }
  message_box(model::messages().Msg_text, mb::kOk);
  end_program();
}

// The heat balance at Conductor_temperature; `line` follows the steps so the
// error handler can say where a failure happened.
double webs_current(int16_t& line, steady_solver::SearchMemo& memo) {
  const auto& in = model::input();
  auto& cells = model::webs_kirn();
  const auto& set = model::session();

  line = 1;
  const double d = in.Conductor_diameter * 0.001;
  const double d_mm = in.Conductor_diameter;
  const double theta = in.Conductor_temperature;
  const double theta_a = in.Ambient_temperature;
  const double t = theta + 273.15;
  const double t_a = theta_a + 273.15;
  constexpr double t_sky = 217.0;
  const double psi = std::fabs(in.Conductor_angle_south) * kRad;
  const double g = model::session().Gravity;
  const double eps = in.Emissivity;
  const double f = in.Frequency;

  line = 2;
  const float rho20 = to_single(in.Layer_dc_resistivity_20C);
  const double sigma = rho20 != 0.0F ? 1000.0 / static_cast<double>(rho20) : 0.0;
  const float alpha_milli = to_single(in.Layer_resistivity_alpha);
  const double alpha = alpha_milli != 0.0F ? static_cast<double>(alpha_milli) / 1000.0 : 0.0;
  const double r_dc = ((t - 293.15) * alpha + 1.0) * in.DC_resistance_20C;
  const double rho = checked_div(1.0, sigma);

  line = 3;
  const double k = webs::ac_factor(set.Formel_merker, f, d_mm, sigma, rho);
  const double r = f > 0.0 ? r_dc * k : r_dc;

  line = 4;
  if (!memo.webs_solar) {
    const double h = Compute_sun_position();
    const double eta = h == 0.0 ? 0.0 : Arccos(std::cos(h) * std::cos(kPi - psi));

    line = 5;
    memo.webs_solar =
        d * eps * (webs::altitude_factor(in.Altitude) * in.Global_radiation) * std::sin(eta);
  }
  const double p_s = *memo.webs_solar;

  line = 6;
  const double t4 = std::pow(t / 100.0, 4);
  const double p_r =
      kPi * d * eps * 5.7 *
      (0.75 * (t4 - std::pow(t_a / 100.0, 4)) + 0.25 * (t4 - std::pow(t_sky / 100.0, 4)));

  line = 7;
  if (!memo.air_pressure) memo.air_pressure = webs::air_pressure(g, in.Altitude);
  const double pressure = *memo.air_pressure;
  double p_c = 0.0;
  const bool natural = in.Wind_speed < 0.1;
  if (natural) {
    const double film = theta;
    const double dt = t - t_a;
    const double mu = webs::air_viscosity(film);
    const double rho_a = webs::air_density(film, pressure);
    const double gr =
        checked_div(rho_a * rho_a * d * d * d * webs::air_expansion(film) * dt, mu * mu * g);
    if (gr > 1e7) ask_grashof_question();
    p_c = 1.163 * kPi * webs::air_conductivity(film) * dt * webs::natural_nusselt(gr);
  } else {
    Show_perpendicular_wind_speed(&memo.wind);
    double v = cells.Wind_speed_perpendicular;
    if (v < 0.2 && cells.Webs_min_wind_answer == 0 && set.wi_v_wi_merker == -1)
      ask_low_wind_question(v);
    const bool raise = (cells.Webs_min_wind_answer == 2) ||
                       (cells.Webs_min_wind_answer == 0 && set.wi_v_wi_merker == 0);
    if (v < 0.2 && raise) {
      v = 0.2;
      cells.Wind_speed_perpendicular = v;
    }
    const double film = (theta + theta_a) / 2.0;
    const double mu = webs::air_viscosity_forced(film);
    const double rho_a = webs::air_density(film, pressure);
    const double re = checked_div(v * d * rho_a, g * mu);
    if (re < 0.1) reynolds_too_small();
    p_c = 1.163 * kPi * webs::air_conductivity(film) * (t - t_a) * webs::forced_nusselt(re);
  }

  line = 8;
  const double q = p_r + p_c - p_s;
  double i2 = checked_div(q, r) * 1000.0;
  if (!natural && q < 0.0 && r < 0.0) i2 = -std::fabs(i2);
  i2 = finite_or_overflow(i2);

  line = 9;
  return i2 > 0.0 ? std::sqrt(i2) : -std::sqrt(std::fabs(i2));
}

// The error trap of the current routine. Returns false: the routine leaves
// without a current.
bool trap_error(const RuntimeError& e, int16_t line) {
  auto& msgs = model::messages();
  if (e.number() == err::kDivisionByZero) {
    // Appended to what the buffer holds; German in both languages.
    for (std::string_view l :
         {std::string_view("Funktionsaufruf unzulässig "),
          std::string_view("Evtl. liegt ein Eingabe-Zahlenwert ausserhalb des Zahlenbereiches"),
          std::string_view(" für welchen die Berechnung durchgeführt werden kann."),
          std::string_view("Bitte überprüfen u. korrigieren Sie ihre Eingabedaten"),
          std::string_view("oder starten Sie das Programm bitte neu !"),
          std::string_view("Tritt dieser Fehler häufig auf"),
          std::string_view("setzen Sie sich bitte mit dem Entwickler"), kDeveloperContactLine}) {
      msgs.Msg_text += l;
      msgs.Msg_text += "\r\n";
    }
    message_box(msgs.Msg_text, mb::kOk);
  }
  auto& cells = model::webs_kirn();
  return steady_solver::trap_current_error(e, line, kModule, kProcedure, cells.Webs_current,
                                           cells.Webs_failed);
}

}  // namespace

double Compute_sun_position() {
  const auto& in = model::input();
  const auto& set = model::session();
  auto& cells = model::webs_kirn();

  const int32_t n = webs::day_of_year(in.Calc_day, in.Calc_month);
  const double clock = in.Calc_hour + in.Calc_minute / 60.0;
  double t = clock;
  if (n > 84 && n < 266) {
    if (set.wzsz_merker == 1)
      t = clock - 1.0;  // summer time back to standard time
    else if (set.wzsz_merker != 2)
      t = 0.0;
  }
  const double t_s = t + (in.Time_zone_longitude - in.Longitude) * 4.0 / 60.0;
  const double omega = (t_s - 12.0) * (360.0 / 24.0) * kRad;
  const double delta = 23.45 * std::sin((n + 284) * (360.0 / 365.0) * kRad) * kRad;
  const double phi = in.Latitude * kRad;
  const double s =
      std::sin(phi) * std::sin(delta) + std::cos(phi) * std::cos(delta) * std::cos(omega);
  double h = std::atan(checked_div(s, checked_sqrt(1.0 - s * s)));
  if (h < 0.0) h = 0.0;
  cells.Sun_altitude_deg = (1.0 / kRad) * h;
  // Just below the zenith, so the sun's angle to the conductor stays defined.
  if (std::cos(h) < 0.001) h = 1.5697;
  return h;
}

bool S1_Rechnung_strom_webs() {
  steady_solver::SearchMemo memo;
  return S1_Rechnung_strom_webs(memo);
}

bool S1_Rechnung_strom_webs(steady_solver::SearchMemo& memo) {
  auto& cells = model::webs_kirn();
  cells.Webs_failed = 0;
  int16_t line = 0;
  try {
    cells.Webs_current = webs_current(line, memo);
    return true;
  } catch (const RuntimeError& e) {
    return trap_error(e, line);
  }
}

bool Solve_temperature_webs() {
  auto& cells = model::webs_kirn();
  return steady_solver::solve_temperature(
      {[](steady_solver::SearchMemo& memo) { return S1_Rechnung_strom_webs(memo); },
       &cells.Webs_current, &cells.Webs_result, &cells.Webs_failed});
}

}  // namespace kelo
