#include "rating/steady/tb601/tb601.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "common/checked_math.h"
#include "common/convert.h"
#include "common/display_values.h"
#include "common/host.h"
#include "common/math_helpers.h"
#include "common/runtime_error.h"
#include "model/input_data.h"
#include "model/model.h"
#include "rating/steady/bisection.h"
#include "rating/steady/jump_acceptance.h"
#include "rating/steady/method_error.h"
#include "rating/steady/solar_heat.h"
#include "rating/steady/tb601/complex_math.h"

namespace kelo {
namespace {

using model::TB601InputRecord;
using model::TB601StateRecord;

// The method was calibrated with these rounded constants.
constexpr double kPi = 3.141592654;
constexpr double kTwoPi = 6.283185308;
constexpr double kFourPi = 12.566370616;
constexpr double kKelvin = 273.15;
constexpr double kStefanBoltzmann = 5.66697e-8;

constexpr std::string_view kEntryName = "ST_00_CigreTB601_temp_strom_steady_state";
constexpr std::string_view kJouleName = "ErrHandler_ST_F01_CigreTB601_PJ_steady";
constexpr std::string_view kJouleTitle = "Function ST_F01_CigreTB601_PJ_steady";
constexpr std::string_view kConvectionName = "ST_F03_CigreTB601_PC_steady";

model::TB601Cells& cells() {
  return model::tb601();
}

// Lines joined by CR LF; the last one too when break_after_last.
std::string lines_text(std::initializer_list<std::string_view> lines, bool break_after_last) {
  std::string text;
  std::size_t i = 0;
  for (std::string_view line : lines) {
    text += line;
    if (break_after_last || ++i < lines.size()) text += "\r\n";
  }
  return text;
}

void set_error_text(std::string_view text) {
  cells().TB601_error_text = std::string(text);
}

// Unwinds to the interface thread, which saves the workbook and ends there.
[[noreturn]] void close_workbook_and_end() {
  throw EndProgram();
}

int16_t caller_mode() {
  return model::session().Calc_caller_mode;
}
int16_t ui_language() {
  return model::language().UI_language;
}

// A method error with its own message: mode 1 shows it and records the text,
// mode 2 records it only, any other mode closes the workbook and ends.
void method_error(std::string_view german_text, std::string_view english_text,
                  std::string_view title, std::string_view error_text) {
  steady::method_error(
      cells().TB601_error_text,
      [&] {
        auto& msg = model::messages().Msg_text;
        msg = ui_language() == 1   ? std::string(german_text)
              : ui_language() == 2 ? std::string(english_text)
                                   : std::string();
        host().message_box(msg, mb::kCritical | mb::kOk, title);
      },
      error_text, error_text);
}

// How a routine reports a trapped run-time error: plain (the error number in
// a box) or classified (division by zero, invalid argument and overflow as
// the no-result message).
enum class Trap { kPlain, kClassified };

struct TrapSite {
  std::string_view name;   // goes into the error text
  std::string_view title;  // of the plain box
  Trap pattern;
  std::string_view row_word = " at row ";
};

void trapped(const RuntimeError& error, const TrapSite& site) {
  steady::method_error(
      cells().TB601_error_text,
      [&] {
        const int number = error.number();
        const bool classified = number == err::kDivisionByZero || number == err::kInvalidCall ||
                                number == err::kOverflow;
        if (site.pattern == Trap::kClassified && classified) {
          Show_TB601_no_result_message(site.name);
        } else {
          // No line numbers are kept in this code, so the row is always 0.
          auto& msg = model::messages().Msg_text;
          msg = "Error " + std::to_string(number) + std::string(site.row_word) + "0 occured.";
          host().message_box(msg, mb::kCritical | mb::kOk, site.title);
        }
      },
      site.name, site.name);
}

const TrapSite kJouleSite{kJouleName, kJouleName, Trap::kClassified};
const TrapSite kResistanceSite{"ST_F01_CigreTB601_Resistance", "ST_F01_CigreTB601_Resistance",
                               Trap::kPlain};
const TrapSite kSkinSite{"ST_F06_CigreTB601_skin_effect_factor_601",
                         "ST_F06_CigreTB601_skin_effect_factor_601", Trap::kClassified};
const TrapSite kMagneticSite{"ST_F08_CigreTB601_magnetic_heating_factor_einfach",
                             "ST_F08_CigreTB601_magnetic_heating_factor_einfach",
                             Trap::kClassified};
const TrapSite kSolarSite{"ST_F02_CigreTB601_PS_steady", "ST_F02_CigreTB601_PS_steady",
                          Trap::kPlain};
const TrapSite kRadialSite{"ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution",
                           "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution",
                           Trap::kClassified};
const TrapSite kConvectionSite{kConvectionName, " ST_F03_CigreTB601_PC_steady", Trap::kPlain,
                               " in row "};
const TrapSite kRadiationSite{"ST_F04_CigreTB601_PR_steady", " ST_F04_CigreTB601_PR_steady",
                              Trap::kPlain};

// x^y as the rating code expects it to fail: a negative base with a
// fractional exponent is an invalid call, a result out of range an overflow.
double checked_log(double x) {
  if (!(x > 0.0)) throw RuntimeError(err::kInvalidCall);
  return std::log(x);
}

float checked_single(double x) {
  const double limit = 3.4028234663852886e38;
  if (!std::isfinite(x) || std::fabs(x) > limit) throw RuntimeError(err::kOverflow);
  return static_cast<float>(x);
}

double dc_resistance(const TB601InputRecord& in, double temperature) {
  const double dt = temperature - 20.0;
  return in.r20 * (1.0 + in.alpha20 * dt + in.beta20 * dt * dt);
}

// --- Joule heating failures that end the term with 0 ---------------------

void single_layer_failure() {
  method_error(
      lines_text({"Die Berechnung nach Cigre TB 601 kann mit vorliegendem Programm nicht für hohe "
                  "Stromstärke ",
                  "und Seilen mit Stahlkern und nur einer Lage Leiterdraht durchgeführt werden, ",
                  "die gemachten Vereinfachung gelten nicht für diese Seilkonfiguration",
                  "Diese werden in der Praxis zudem nicht für hohe Ströme verwendet !",
                  "Die Berechnung wird an dieser Stelle abgebrochen !"},
                 false),
      lines_text({"The calculation by Cigre TB601 cannot succeed within this application for high "
                  "current densities",
                  "and steel-reinforced conductors with only one conductor layer!",
                  "These kind of conductors are not used in reality for overhead lines with high "
                  "currents",
                  "For this reason the calculation is interrupted !"},
                 false),
      kJouleTitle,
      "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_conductor_type2_und_Anzahl_Alu_layer_1");
}

// Frequencies outside both bands used to give no Joule heat at all and a
// plausible-looking rating; they stop the calculation instead.
void frequency_failure(double frequency) {
  const std::string f = number_text(frequency);
  const std::string de1 =
      "Die Berechnung nach Cigre TB 601 ist für die Netzfrequenz " + f + " Hz nicht definiert.";
  const std::string en1 =
      "The calculation by Cigre TB601 is not defined for the network frequency " + f + " Hz.";
  method_error(lines_text({de1,
                           "Zulässig sind 0 bis 0,5 Hz (Gleichstrom) und über 0,5 bis 61 Hz "
                           "(Wechselstrom).",
                           "Bitte überprüfen Sie ihre Eingabedaten !",
                           "Die Berechnung wird an dieser Stelle abgebrochen !"},
                          false),
               lines_text({en1,
                           "Admissible are 0 to 0.5 Hz (direct current) and above 0.5 up to 61 Hz "
                           "(alternating current).",
                           "Please check your input data !",
                           "For this reason the calculation is interrupted !"},
                          false),
               kJouleTitle, "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_frequency_out_of_range");
}

// Alternating current with no resistance model chosen used to give no Joule
// heat at all; it stops the calculation instead.
void resistance_model_failure() {
  method_error(
      lines_text(
          {"Für die Berechnung nach Cigre TB 601 ist kein Widerstandsmodell gewählt.",
           "Bitte wählen Sie DC-Widerstand und Temperaturkoeffizient",
           "oder Wertepaare AC-Widerstände / Temperaturen", "und starten die Berechnung neu !",
           "Die Berechnung wird an dieser Stelle abgebrochen !"},
          false),
      lines_text({"No resistance model is chosen for the calculation by Cigre TB601.",
                  "Please choose DC resistance and temperature coefficients",
                  "or pairs of AC resistances / temperatures", "and start the calculation again !",
                  "For this reason the calculation is interrupted !"},
                 false),
      kJouleTitle, "ErrHandler_ST_F01_CigreTB601_PJ_steady  Error_resistance_model_undefined");
}

// --- radial temperature distribution -------------------------------------

void radial_distribution(double p_joule) {
  auto& c = cells();
  try {
    const TB601InputRecord& in = c.TB601_input;
    const double t = c.TB601_state.temperature;
    double delta = 0.0;
    switch (in.conductor_type) {
      case 1:
        delta = checked_quotient(p_joule, kFourPi * in.lambda_low);
        break;
      case 2:
      case 4: {
        const double lambda = t < in.knee_point_temperature ? in.lambda_low : in.lambda_high;
        const double d2 = in.diameter * in.diameter;
        const double dc2 = in.core_diameter * in.core_diameter;
        const double shape = 0.5 - checked_quotient(dc2, d2 - dc2) *
                                       checked_log(checked_quotient(in.diameter, in.core_diameter));
        delta = finite_or_overflow(checked_quotient(p_joule, kTwoPi * lambda) * shape);
        break;
      }
      default:
        break;
    }
    c.TB601_radial_temperatures[1] = t + delta / 2.0;
    double surface = t - delta / 2.0;
    if (surface < 0.0) surface = t;
    c.TB601_radial_temperatures[0] = surface;
  } catch (const RuntimeError& e) {
    trapped(e, kRadialSite);
  }
}

// --- the skin-effect factor ---------------------------------------------

double skin_effect_factor(const TB601InputRecord& in, double t) {
  const double dt = t - 20.0;
  const double rho = in.rho20 * (1.0 + in.alpha20 * dt + in.beta20 * dt * dt);
  const double depth = 503.3 * checked_sqrt(checked_quotient(rho, in.frequency));

  float d = 0.0F;
  if (in.conductor_type == 1 || in.conductor_type == 2 || in.conductor_type == 4) {
    const double g = in.gmr_entered == 1 ? static_cast<double>(in.gmr) : in.diameter * 0.7788 / 2.0;
    d = checked_single(2.0 * g);
  } else if (in.conductor_type == 3) {
    d = checked_single(in.diameter);
  }
  const double dd = d;

  const double a = checked_quotient(dd, 2.0 * depth);
  const Complex z = Complex_div_real(Complex{a, -a}, 2.0);
  const double r = Complex_abs(z);
  const double phi = Complex_arg(z);
  const Complex z2 = Complex_pow_polar(r, phi, 2);
  const Complex z4 = Complex_pow_polar(r, phi, 4);
  const Complex z6 = Complex_pow_polar(r, phi, 6);
  const Complex z3 = Complex_pow_polar(r, phi, 3);
  const Complex z5 = Complex_pow_polar(r, phi, 5);
  const Complex z7 = Complex_pow_polar(r, phi, 7);

  // Four terms of the series of J0 and J1.
  const Complex bessel0 =
      Complex_sub(Complex_add(Real_minus_complex(1.0, z2), Complex_div_real(z4, 4.0)),
                  Complex_div_real(z6, 36.0));
  const Complex bessel1 = Complex_sub(
      Complex_add(Complex_sub(z, Complex_div_real(z3, 2.0)), Complex_div_real(z5, 12.0)),
      Complex_div_real(z7, 144.0));
  const Complex q = Complex_div(bessel0, bessel1);

  const double w = checked_quotient(rho, kPi * dd * depth);
  const Complex impedance = Complex_mul(Complex{w, -w}, q);
  const float r_ac = checked_single(impedance.re);
  const float k =
      checked_single(checked_quotient(kPi * dd * dd * static_cast<double>(r_ac), 4.0 * rho));
  const double kd = k;

  switch (in.conductor_type) {
    case 1:
      return kd;
    case 2:
    case 4:
      return 1.0 + (1.0 - checked_quotient(in.core_diameter, dd)) * (kd - 1.0);
    default:
      return 1.0 + (1.0 - checked_quotient(in.core_diameter, in.diameter)) * (kd - 1.0);
  }
}

// --- convective cooling --------------------------------------------------

// A correlation's range is left: mode 1 asks whether to end the program,
// mode 2 records the error, any other mode ends. Returns the empty result.
std::optional<double> range_check(std::initializer_list<std::string_view> german,
                                  std::initializer_list<std::string_view> english) {
  const int16_t mode = caller_mode();
  if (mode == 1) {
    set_error_text("ST_F03_CigreTB601_PC_steady ");
    auto& messages = model::messages();
    messages.Msg_text = ui_language() == 1   ? lines_text(german, true)
                        : ui_language() == 2 ? lines_text(english, true)
                                             : std::string();
    const int answer = host().message_box(messages.Msg_text, mb::kExclamation | mb::kYesNo,
                                          "Funktion: ST_F03_CigreTB601_PC_steady");
    messages.Msg_answer = static_cast<int16_t>(answer);
    // Ending from here must not lose what a batch wrote into the workbook.
    if (answer == mb::kAnswerYes) close_workbook_and_end();
    return std::nullopt;
  }
  if (mode == 2) {
    set_error_text(kConvectionName);
    return std::nullopt;
  }
  close_workbook_and_end();
}

constexpr std::string_view kOutOfRangeDe =
    "Dieser Wert befindet sich außerhalb des in Cigre TB 601 definierten Bereiches.";
constexpr std::string_view kCheckDe = "Bitte überprüfen Sie ihre Eingabedaten auf Realitätsnähe";
constexpr std::string_view kRestartDe = "und starten die Berechnung mit korrigierten Werten neu !";
constexpr std::string_view kQuitDe = "Wollen Sie das Programm abbrechen bzw. beenden? ";
constexpr std::string_view kOutOfRangeEn =
    "This value is beyond the defined range of Cigre TB 601.";
constexpr std::string_view kCheckEn = "Please check your input data ";
constexpr std::string_view kRestartEn = "and start a new caculation with adjusted values !";
constexpr std::string_view kQuitEn = "Do you want to close the application ?";

std::optional<double> range_r1() {
  return range_check(
      {"Reynoldszahl ist größer als 200000.", kOutOfRangeDe, kCheckDe, kRestartDe, " ", kQuitDe},
      {"Reynolds Number is bigger than 200000.", kOutOfRangeEn, kCheckEn, kRestartEn, kQuitEn});
}

std::optional<double> range_r2() {
  return range_check(
      {"Reynoldszahl ist größer als 50000.", kOutOfRangeDe, kCheckDe, kRestartDe, " ", kQuitDe},
      {"Reynolds number is bigger than 50000 .", kOutOfRangeEn, kCheckEn, kRestartEn, kQuitEn});
}

std::optional<double> range_r3() {
  return range_check(
      {"Reynoldszahl ist größer als 50000.",
       "Dieser Wert befindet sich außerhalb des in Cigre TB 601 definierten Bereiches für "
       "laminare Strömungen.",
       "Bitte verringern sie den  zugrundeliegende Wert der Windgeschwindigkeit.", kRestartDe,
       "oder führen sie alternativ die Berechnung mit Webs oder Cigre TB 207 durch !", " ",
       kQuitDe},
      {"Reynolds number is bigger than 50000 .", kOutOfRangeEn,
       "for perpenticular flow / high windspeeds.", "Please reduce windspeed in your input data ",
       kRestartEn, "or use Webs or Cigre TB 207 for this calcukation !", kQuitEn});
}

std::optional<double> range_r4() {
  return range_check({"Produkt aus Prandtl- u. Grashofzahl ist größer als 10^12 .", kOutOfRangeDe,
                      kCheckDe, kRestartDe, " ", kQuitDe},
                     {"The product from Prandtl & Grashof numbers is bigger than 10^12 .",
                      kOutOfRangeEn, kCheckEn, kRestartEn, kQuitEn});
}

bool in_closed(double x, double lo, double hi) {
  return x >= lo && x <= hi;
}

// --- the solver ----------------------------------------------------------

// What one evaluation leaves behind, so that an accepted point needs no
// second evaluation.
struct PointRecords {
  TB601StateRecord state;
  std::array<double, 2> radial{};
  double skin_factor = 0.0;
  bool magnetic_written = false;
  double magnetic_factor = 0.0;
};
using Point = steady::Sample<PointRecords>;

Point point_at(double x) {
  Point p;
  p.x = x;
  return p;
}

// Evaluates the balance at x; false when a term failed (its error text
// stands).
bool evaluate_at(double x, double& residual, PointRecords& p, bool current_direction,
                 TB601Search& search) {
  auto& c = cells();
  (current_direction ? c.TB601_state.current : c.TB601_state.temperature) = x;
  search.magnetic_factor_written = false;
  Compute_TB601_heat_balance(c.TB601_state, c.TB601_input, &search);
  if (!c.TB601_error_text.empty()) return false;
  const TB601StateRecord& s = c.TB601_state;
  residual = (s.p_solar + s.p_joule) - (s.p_radiation + s.p_convection);
  p.state = s;
  p.radial = c.TB601_radial_temperatures;
  p.skin_factor = c.TB601_skin_factor;
  p.magnetic_written = search.magnetic_factor_written;
  p.magnetic_factor = c.TB601_magnetic_factor;
  return true;
}

// Leaves the records as an evaluation at p would leave them now.
bool settle_at(Point& p, bool current_direction, TB601Search& search) {
  if (!p.known) {
    if (!evaluate_at(p.x, p.residual, p.payload, current_direction, search)) return false;
    p.known = true;
    return true;
  }
  auto& c = cells();
  c.TB601_state = p.payload.state;
  c.TB601_radial_temperatures = p.payload.radial;
  c.TB601_skin_factor = p.payload.skin_factor;
  if (p.payload.magnetic_written) c.TB601_magnetic_factor = p.payload.magnetic_factor;
  c.TB601_error_text.clear();
  return true;
}

void solver_failure(std::string_view number, std::string_view text_mode1,
                    std::string_view text_mode2) {
  steady::method_error(
      cells().TB601_error_text,
      [&] { Show_TB601_no_result_message(std::string(kEntryName) + " - " + std::string(number)); },
      text_mode1, text_mode2);
}

[[noreturn]] void undefined_direction() {
  auto& msg = model::messages().Msg_text;
  const int16_t lang = ui_language();
  msg.clear();
  if (lang == 1) {
    msg = lines_text(
        {"Berechnungsabbruch 01 -  Berechnungsart undefiniert.",
         "Bitte melden Sie diesen Fehler dem Entwickler der Software",
         "mit den Eingabedaten, die zu ihm geführt haben.", "",
         "Das Programm muß zur Erlangung eines", "definierten Zustandes leider beendet werden!"},
        true);
  } else if (lang == 2) {
    msg = lines_text({"Berechnungsabbruch 01 -  Berechnungsart undefiniert.",
                      "Please report this error to the developer of the software",
                      "together with the input data that led to it.", "",
                      "The application must be cancelled for", "having a defined state!"},
                     true);
  }
  host().message_box(msg, mb::kCritical | mb::kOk,
                     "Function: ST_00_CigreTB601_temp_strom_steady_state");
  set_error_text("ST_00_CigreTB601_temp_strom_steady_state: err01 ");
  close_workbook_and_end();
}

void show_results() {
  const auto& c = cells();
  const TB601StateRecord& s = c.TB601_state;
  if (model::session().Show_heat_balance == -1) {
    auto term = [](std::string_view name, double value) {
      return std::string(name) + format_number(value, "#####0.0#") + " W/m";
    };
    DisplayCollector::show("Label8", "TB 601:  " + term("P Joule ", s.p_joule) + "  +  " +
                                         term("P Solar ", s.p_solar) + "   =   " +
                                         term("P Radiation ", s.p_radiation) + "  +  " +
                                         term("P Convection ", s.p_convection));
  }
  // This method has no factor by the other formula; it shows zero there.
  DisplayCollector::show("Label20",
                         " skin effect factor Brasch:  " + format_number(0.0, "##0.0####"));
  DisplayCollector::show(
      "Label26", " skin effect factor:  " + format_number(c.TB601_skin_factor, "##0.0####"));
  DisplayCollector::show("Label21", " magentic heating factor:  " +
                                        format_number(c.TB601_magnetic_factor, "##0.0###"));
}

void solve(bool current_direction) {
  constexpr double kTolerance = 0.01;  // W/m
  const auto& in = cells().TB601_input;
  auto b = current_direction
               ? steady::bisection_from<PointRecords>(0.0, 2000.0, 99999.0)
               : steady::bisection_from<PointRecords>(in.ambient_temperature, 200.0, 500.0);
  TB601Search search;
  steady::bisect(b, {kTolerance, 50}, [&](double x, double& r, PointRecords& p) {
    return evaluate_at(x, r, p, current_direction, search);
  });
  switch (b.end) {
    case steady::BisectionEnd::kStopped:
      return;
    case steady::BisectionEnd::kNoBracketPositive:
      if (current_direction)
        solver_failure("001", "ST_00_CigreTB601_temp_strom_steady_state: err02 ",
                       "ST_00_CigreTB601_temp_strom_steady_state: err02 ");
      else
        solver_failure("004", kEntryName, kEntryName);
      return;
    case steady::BisectionEnd::kNoBracketNegative:
      if (current_direction)
        solver_failure(
            "002", "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 01",
            "ST_00_CigreTB601_temp_strom_steady_state:: Iteration does not converge 01\"");
      else
        solver_failure("005",
                       "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 02",
                       kEntryName);
      return;
    case steady::BisectionEnd::kSettled:
      break;
  }

  // Leave the records as a pass that evaluates all three points would, so a
  // failed solve and the factors kept for later display do not depend on
  // which points were taken over from the pass before.
  settle_at(b.last_hi, current_direction, search);

  if (std::fabs(b.r) <= kTolerance) {
    if (!settle_at(b.balanced, current_direction, search)) return;
  } else if (current_direction) {
    const bool narrow = std::fabs(b.lo.x - b.mid.x) < 1.0 && std::fabs(b.lo.x - b.hi.x) < 1.0 &&
                        std::fabs(b.mid.x - b.hi.x) < 1.0;
    if (!narrow) {
      solver_failure("003", kEntryName, "ST_00_CigreTB601_temp_strom_steady_state ");
      return;
    }
    auto between = [](double x, double p, double q) {
      return (x >= p && x <= q) || (x >= q && x <= p);
    };
    Point& median = between(b.lo.x, b.mid.x, b.hi.x)   ? b.lo
                    : between(b.mid.x, b.lo.x, b.hi.x) ? b.mid
                                                       : b.hi;
    if (!settle_at(median, current_direction, search)) return;
  } else {
    if (std::fabs(b.r) < 0.1) {
      Point accepted = b.best == b.mid.x ? b.mid : point_at(b.best);
      if (!settle_at(accepted, current_direction, search)) return;
    } else if (steady::temperature_at_jump(
                   {b.bracketed, b.lo.x, b.hi.x, b.lo.residual, b.hi.residual})) {
      // The balance jumps inside the final bracket: its upper end.
      if (!settle_at(b.hi, current_direction, search)) return;
    } else {
      solver_failure("006",
                     "ST_00_CigreTB601_temp_strom_steady_state: Iteration does not converge 03",
                     kEntryName);
      return;
    }
  }
  show_results();
}

}  // namespace

// --- public routines -----------------------------------------------------

void Show_TB601_no_result_message(std::string_view title) {
  auto& msg = model::messages().Msg_text;
  msg.clear();
  if (ui_language() == 1) {
    msg = lines_text(
        {"Die Berechnungsiteration nach Cigre TB601", "ergab kein brauchbares Ergebnis!",
         "Bitte überprüfen Sie ihre Eingabedaten auf Plausibilität !", "und Realitätsnähe !"},
        true);
  } else if (ui_language() == 2) {
    msg = lines_text({"The calculation by Cigre TB601", "did not lead to a usable result!",
                      "Please check your input values for plausibility !"},
                     true);
  }
  host().message_box(msg, mb::kCritical | mb::kOk, title);
}

float ST_F01_CigreTB601_Resistance(double temperature) {
  try {
    const auto& pairs = cells().TB601_AC_pairs;
    const float t = checked_single(temperature);
    // Pair k (1-based) continues the table from pair 3 on when its
    // temperature is set and above the one before.
    auto temp = [&](int k) { return pairs[static_cast<std::size_t>(k - 1)].temperature; };
    auto continues = [&](int k) { return temp(k) != 0.0F && temp(k) > temp(k - 1); };
    int a = 1;
    if (t <= temp(1) || t < temp(2)) {
      a = 1;
    } else {
      a = 0;
      for (int k = 2; k <= 5; ++k) {
        if (!continues(k + 1)) {
          a = k - 1;
          break;
        }
        if (t < temp(k + 1)) {
          a = k;
          break;
        }
      }
      if (a == 0) a = 5;  // above the sixth pair
    }
    const auto& pa = pairs[static_cast<std::size_t>(a - 1)];
    const auto& pb = pairs[static_cast<std::size_t>(a)];
    const double ra = pa.resistance, rb = pb.resistance;
    const double ta = pa.temperature, tb = pb.temperature;
    return checked_single(ra + checked_quotient(rb - ra, tb - ta) * (temperature - ta));
  } catch (const RuntimeError& e) {
    trapped(e, kResistanceSite);
    return 0.0F;
  }
}

bool SkinFactorMemo::matches(const TB601InputRecord& in, double t) const {
  return valid && rho20 == in.rho20 && alpha20 == in.alpha20 && beta20 == in.beta20 &&
         temperature == t && frequency == in.frequency && diameter == in.diameter &&
         core_diameter == in.core_diameter && gmr == in.gmr && gmr_entered == in.gmr_entered &&
         conductor_type == in.conductor_type;
}

void SkinFactorMemo::store(const TB601InputRecord& in, double t, double v) {
  *this = {true,   in.rho20,       in.alpha20,        in.beta20,
           t,      in.frequency,   in.diameter,       in.core_diameter,
           in.gmr, in.gmr_entered, in.conductor_type, v};
}

double ST_F06_CigreTB601_skin_effect_factor_601(const TB601InputRecord& input,
                                                const TB601StateRecord& state,
                                                SkinFactorMemo* memo) {
  const double t = state.temperature;
  if (memo != nullptr && memo->matches(input, t)) return memo->value;
  try {
    const double k = skin_effect_factor(input, t);
    if (memo != nullptr) memo->store(input, t, k);
    return k;
  } catch (const RuntimeError& e) {
    trapped(e, kSkinSite);
    return 0.0;
  }
}

double ST_F08_CigreTB601_magnetic_heating_factor_einfach(const TB601InputRecord& input,
                                                         const TB601StateRecord& state) {
  try {
    const double j = checked_quotient(state.current, input.layer_cross_section);  // A/mm²
    if (j < 1.5) return 1.0;
    if (j <= 4.0) return 1.0 + 0.05 * (j - 1.5) / 2.5;
    return 1.05;
  } catch (const RuntimeError& e) {
    trapped(e, kMagneticSite);
    return 0.0;
  }
}

double ST_F01_CigreTB601_PJ_steady(const TB601InputRecord& input, const TB601StateRecord& state,
                                   TB601Search* search) {
  auto& c = cells();
  c.TB601_skin_factor = 0.0;
  try {
    const double i = state.current;
    const double t = state.temperature;
    const double f = input.frequency;
    if (i == 0.0) return 0.0;
    // The input checks admit up to 61 Hz, so 61 Hz itself is alternating current.
    if (f > 0.5 && f <= 61.0) {
      if (input.resistance_mode == 2) {
        return finite_or_overflow(i * i * static_cast<double>(ST_F01_CigreTB601_Resistance(t)));
      }
      if (input.resistance_mode == 1) {
        const double ks = ST_F06_CigreTB601_skin_effect_factor_601(
            input, state, search != nullptr ? &search->skin : nullptr);
        c.TB601_skin_factor = ks;
        double km = 1.0;
        if (input.conductor_type == 2 && input.layer_count == 3) {
          km = ST_F08_CigreTB601_magnetic_heating_factor_einfach(input, state);
        } else if (input.conductor_type == 2 && input.layer_count == 1) {
          single_layer_failure();
          return 0.0;
        }
        c.TB601_magnetic_factor = km;
        if (search != nullptr) search->magnetic_factor_written = true;
        return finite_or_overflow(i * i * ks * km * dc_resistance(input, t));
      }
      resistance_model_failure();
      return 0.0;
    }
    if (f >= 0.0 && f <= 0.5) {
      // With the AC-pair model the pairs are the only resistance data given.
      if (input.resistance_mode == 2) {
        return finite_or_overflow(i * i * static_cast<double>(ST_F01_CigreTB601_Resistance(t)));
      }
      return finite_or_overflow(i * i * dc_resistance(input, t));
    }
    frequency_failure(f);
    return 0.0;
  } catch (const RuntimeError& e) {
    trapped(e, kJouleSite);
    return 0.0;
  }
}

double ST_F02_CigreTB601_PS_steady(const TB601InputRecord& input) {
  try {
    return steady::solar_heat_w_m(input.absorptivity, input.global_radiation, input.diameter);
  } catch (const RuntimeError& e) {
    trapped(e, kSolarSite);
    return 0.0;
  }
}

void ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution() {
  auto& c = cells();
  radial_distribution(ST_F01_CigreTB601_PJ_steady(c.TB601_input, c.TB601_state));
}

std::optional<double> ST_F03_CigreTB601_PC_steady(double wind_speed, double wind_angle,
                                                  const std::array<double, 2>& radial_temperatures,
                                                  double ambient_temperature, double altitude,
                                                  double diameter, double layer_wire_diameter,
                                                  double gravity, int16_t conductor_type,
                                                  int16_t conductor_shape) {
  try {
    const double ts = radial_temperatures[0];
    const double ta = ambient_temperature;
    const double v = wind_speed;
    const double tf = (ts + ta) * 0.5;

    // Air at the film temperature.
    const double lambda_f = 2.368e-2 + 7.23e-5 * tf - 2.763e-8 * tf * tf;
    const double mu_f = 1e-6 * (17.239 + 4.635e-2 * tf - 2.03e-5 * tf * tf);
    const double density = checked_quotient(
        1.293 - 1.525e-4 * altitude + 6.379e-9 * altitude * altitude, 1.0 + 0.00367 * tf);
    const double nu_f = checked_quotient(mu_f, density);
    const double prandtl = checked_quotient(1005.0 * mu_f, lambda_f);

    const double reynolds = checked_quotient(diameter * v, nu_f);
    double grashof = checked_quotient(diameter * diameter * diameter * (ts - ta) * gravity,
                                      (tf + kKelvin) * nu_f * nu_f);
    if (grashof < 0.0) grashof = -grashof;

    const bool smooth = conductor_shape == 2 || conductor_type == 3;
    const bool round_wires = !smooth && conductor_shape == 1 &&
                             (conductor_type == 1 || conductor_type == 2 || conductor_type == 4);

    double forced = 0.0;
    if (v > 0.0) {
      double nu90 = 0.0;
      if (smooth) {
        double b, n;
        if (reynolds < 5000.0) {
          b = 0.583, n = 0.471;
        } else if (reynolds < 50000.0) {
          b = 0.148, n = 0.633;
        } else if (reynolds <= 200000.0) {
          b = 0.0208, n = 0.814;
        } else {
          return range_r1();
        }
        nu90 = b * checked_pow(reynolds, n);
      } else if (round_wires) {
        const double roughness =
            checked_quotient(layer_wire_diameter, 2.0 * (diameter - layer_wire_diameter));
        double b, n;
        if (reynolds < 2650.0) {
          b = 0.641, n = 0.471;
        } else if (reynolds <= 50000.0) {
          if (roughness <= 0.05)
            b = 0.178, n = 0.633;
          else
            b = 0.048, n = 0.800;
        } else {
          return roughness <= 0.05 ? range_r2() : range_r3();
        }
        nu90 = b * checked_pow(reynolds, n);
      }

      double nu_delta = 0.0;
      const double rad = Degrees_to_radians(wind_angle);
      if (smooth) {
        const double s = std::sin(rad), co = std::cos(rad);
        nu_delta = nu90 * checked_pow(s * s + 0.0169 * co * co, 0.225);
      } else if (round_wires) {
        const double s = std::fabs(std::sin(rad));
        const double d = wind_angle;
        if (in_closed(d, 0, 24) || in_closed(d, 156, 204) || in_closed(d, 336, 360))
          nu_delta = nu90 * (0.42 + 0.68 * checked_pow(s, 1.08));
        else
          nu_delta = nu90 * (0.42 + 0.58 * checked_pow(s, 0.90));
      }
      const double nu = (wind_angle == 90.0 || wind_angle == 270.0) ? nu90 : nu_delta;
      forced = finite_or_overflow(kPi * lambda_f * (ts - ta) * nu);
    }

    double natural = 0.0;
    if (v <= 1.0) {
      const double x = finite_or_overflow(grashof * prandtl);
      double a, m;
      if (x < 100.0) {
        a = 1.02, m = 0.148;
      } else if (x < 1e4) {
        a = 0.850, m = 0.188;
      } else if (x <= 1e7) {
        a = 0.480, m = 0.250;
      } else if (x <= 1e12) {
        a = 0.125, m = 0.333;
      } else {
        return range_r4();
      }
      const double nu_natural = a * checked_pow(x, m);
      natural = finite_or_overflow(kPi * lambda_f * (ts - ta) * nu_natural);
    }
    return forced >= natural ? forced : natural;
  } catch (const RuntimeError& e) {
    trapped(e, kConvectionSite);
    return std::nullopt;
  }
}

double ST_F04_CigreTB601_PR_steady(const TB601InputRecord& input, const TB601StateRecord&) {
  try {
    const double ts = cells().TB601_radial_temperatures[0] + kKelvin;
    const double ta = input.ambient_temperature + kKelvin;
    return finite_or_overflow(kPi * input.diameter * input.emissivity * kStefanBoltzmann *
                              (std::pow(ts, 4.0) - std::pow(ta, 4.0)));
  } catch (const RuntimeError& e) {
    trapped(e, kRadiationSite);
    return 0.0;
  }
}

void Compute_TB601_heat_balance(model::TB601StateRecord& state, model::TB601InputRecord& input,
                                TB601Search* search) {
  auto& c = cells();
  c.TB601_error_text.clear();
  state.p_joule = ST_F01_CigreTB601_PJ_steady(input, state, search);
  if (!c.TB601_error_text.empty()) return;
  state.p_solar = ST_F02_CigreTB601_PS_steady(input);
  if (!c.TB601_error_text.empty()) return;
  // The distribution works on the shared records and needs the Joule heat
  // of this very point: when those are the records here, it was just
  // computed without an error and is the same number.
  if (&state == &c.TB601_state && &input == &c.TB601_input)
    radial_distribution(state.p_joule);
  else
    ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution();
  state.p_convection =
      ST_F03_CigreTB601_PC_steady(input.wind_speed, input.wind_angle, c.TB601_radial_temperatures,
                                  input.ambient_temperature, input.altitude, input.diameter,
                                  input.layer_wire_diameter, input.gravity, input.conductor_type,
                                  input.conductor_shape)
          .value_or(0.0);
  if (!c.TB601_error_text.empty()) return;
  state.p_radiation = ST_F04_CigreTB601_PR_steady(input, state);
}

void Fill_TB601_input() {
  const model::InputData& d = model::input();
  auto& c = cells();
  auto& in = c.TB601_input;
  in.ambient_temperature = d.Ambient_temperature;
  in.wind_speed = d.Wind_speed;
  in.wind_angle = d.Wind_conductor_angle;
  in.altitude = d.Altitude;
  in.global_radiation = d.Global_radiation;
  in.gravity = model::session().Gravity;
  in.emissivity = d.Emissivity;
  in.absorptivity = d.Absorptivity;
  in.frequency = d.Frequency;
  in.conductor_type = d.Conductor_type;
  in.conductor_shape = d.Conductor_shape;
  in.gmr = d.GMR / 1000.0F;
  in.gmr_entered = d.GMR_entered;
  in.layer_count = d.Layer_count;
  in.layer_cross_section = d.Layer_cross_section;
  in.diameter = d.Conductor_diameter / 1000.0;
  in.core_diameter = d.Core_diameter / 1000.0;
  in.layer_wire_diameter = d.Layer_wire_diameter / 1000.0;
  in.resistance_mode = d.Resistance_mode;
  if (in.resistance_mode == 1) {
    in.r20 = d.DC_resistance_20C / 1000.0;
    in.rho20 = d.Layer_dc_resistivity_20C * 1e-9;
    // The coefficient is kept in single precision, as it is entered.
    in.alpha20 = static_cast<double>(static_cast<float>(d.Layer_resistivity_alpha)) / 1000.0;
    in.beta20 = d.Layer_resistivity_beta * 1e-7;
  }
  in.knee_point_temperature = d.Knee_point_temperature;
  in.lambda_low = d.Radial_conductivity_low;
  in.lambda_high = d.Radial_conductivity_high;
  if (in.resistance_mode == 2) {
    for (std::size_t k = 1; k <= 6; ++k) {
      c.TB601_AC_pairs[k - 1].resistance = d.AC_RT_pairs[2 * k - 1].value / 1000.0F;
      c.TB601_AC_pairs[k - 1].temperature = d.AC_RT_pairs[2 * k].value;
    }
  }
}

void ST_00_CigreTB601_temp_strom_steady_state() {
  const model::InputData& d = model::input();
  auto& state = cells().TB601_state;
  bool current_direction;
  if (d.Mode_current_from_temperature == -1 && d.Mode_temperature_from_current == 0) {
    current_direction = true;
    state.temperature = d.Conductor_temperature;
    state.current = 0.0;
  } else if (d.Mode_current_from_temperature == 0 && d.Mode_temperature_from_current == -1) {
    current_direction = false;
    state.current = to_double(d.Current_per_subconductor_text);
    state.temperature = 0.0;
  } else {
    undefined_direction();
  }
  Fill_TB601_input();
  solve(current_direction);
}

}  // namespace kelo
