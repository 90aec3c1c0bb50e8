// TB 601 heat terms, W/m per sub-conductor: Joule heating with the AC
// resistance from the pairs or the DC resistance with the skin-effect and
// magnetic factors, solar heating, the radial temperature distribution to
// the surface, convective cooling (forced and natural, with their range
// checks) and radiative cooling. Each routine is a function of its inputs and
// gives back its value or its failure; the balance step (tb601.cpp) reports
// failures and writes the records.

#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "common/checked_math.h"
#include "common/math_helpers.h"
#include "common/runtime_error.h"
#include "rating/steady/solar_heat.h"
#include "rating/steady/tb601/complex_math.h"
#include "rating/steady/tb601/tb601.h"

namespace kelo {
namespace {

using model::TB601InputRecord;
using namespace tb601;

// The method was calibrated with these rounded constants.
constexpr double kPi = 3.141592654;
// Exactly two and four times kPi as written, so the radial formulas use the same rounded pi as
// every other formula here.
constexpr double kTwoPi = 6.283185308;
constexpr double kFourPi = 12.566370616;
constexpr double kKelvin = 273.15;
// Used only by radiation_w_m, after both temperatures have been taken to kelvin.
constexpr double kStefanBoltzmann = 5.66697e-8;

// A logarithm that fails as the error traps expect: an argument that is not
// positive is an invalid call.
double checked_log(double x) {
  // The negated comparison also sends NaN to the invalid-call error rather than on to std::log.
  if (!(x > 0.0)) throw RuntimeError(err::kInvalidCall);
  return std::log(x);
}

float checked_single(double x) {
  // This is the largest finite float: a finite double above it, or a NaN or an infinity, raises an
  // overflow error instead of becoming an infinite float.
  const double limit = 3.4028234663852886e38;
  if (!std::isfinite(x) || std::fabs(x) > limit) throw RuntimeError(err::kOverflow);
  return static_cast<float>(x);
}

// Both ends count, so wind angles of exactly 24, 156, 204 and 336 degrees fall in the
// near-parallel bands of the convection.
bool in_closed(double x, double lo, double hi) {
  return x >= lo && x <= hi;
}

}  // namespace

namespace tb601 {

double dc_resistance_ohm_m(double r20_ohm_m, double alpha20_per_k, double beta20_per_k2,
                           double temperature_c) {
  // Quadratic in dt = T − 20: r20 = 1e-4 Ω/m, alpha = 0.004 /K and beta = 0 at 70 °C give 1e-4 ·
  // (1 + 0.2) = 1.2e-4 Ω/m.
  const double dt = temperature_c - 20.0;
  return r20_ohm_m * (1.0 + alpha20_per_k * dt + beta20_per_k2 * dt * dt);
}

double skin_effect_factor(double temperature_c, double frequency_hz, double rho20_ohm_m,
                          double alpha20_per_k, double beta20_per_k2, int16_t conductor_type,
                          int16_t gmr_entered, float gmr_m, double diameter_m,
                          double core_diameter_m) {
  const double t = temperature_c;
  const double dt = t - 20.0;
  const double rho = rho20_ohm_m * (1.0 + alpha20_per_k * dt + beta20_per_k2 * dt * dt);
  // The skin depth in metres, from the resistivity at this temperature (the same quadratic as the
  // DC resistance) and the frequency.
  const double depth = 503.3 * checked_sqrt(checked_quotient(rho, frequency_hz));

  // Effective diameter: twice the entered GMR, or twice 0.7788 of the radius, for types 1, 2 and
  // 4; the outer diameter for type 3; 0 for any other type. It is rounded to single precision.
  float d = 0.0F;
  if (conductor_type == 1 || conductor_type == 2 || conductor_type == 4) {
    const double g = gmr_entered == 1 ? static_cast<double>(gmr_m) : diameter_m * 0.7788 / 2.0;
    d = checked_single(2.0 * g);
  } else if (conductor_type == 3) {
    d = checked_single(diameter_m);
  }
  const double dd = d;

  // With a = d/(2δ), z = a(1 − j)/2; d = 20 mm and δ = 10 mm give a = 1 and z = 0.5 − 0.5j.
  const double a = checked_quotient(dd, 2.0 * depth);
  const Complex z = Complex_div_real(Complex{a, -a}, 2.0);
  const double r = Complex_abs(z);
  const double phi = Complex_arg(z);
  // Every power comes from the one modulus and argument of z. The even powers feed bessel0 and the
  // odd ones bessel1.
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
  // q = bessel0/bessel1, where bessel0 = 1 − z² + z⁴/4 − z⁶/36 and bessel1 = z − z³/2 + z⁵/12 −
  // z⁷/144.
  const Complex q = Complex_div(bessel0, bessel1);

  // The impedance per metre is (w − jw)·q with w = ρ/(π d δ); only its real part, the AC
  // resistance, is kept, rounded to single precision.
  const double w = checked_quotient(rho, kPi * dd * depth);
  const Complex impedance = Complex_mul(Complex{w, -w}, q);
  const float r_ac = checked_single(impedance.re);
  // The factor is R_ac over ρ/(πd²/4), the DC resistance of a solid section of diameter d, and it
  // is also rounded to single precision.
  const float k =
      checked_single(checked_quotient(kPi * dd * dd * static_cast<double>(r_ac), 4.0 * rho));
  const double kd = k;

  // Only the part outside the core is scaled. Types 2 and 4 use the effective diameter, the rest
  // the outer one: kd = 1.02 with core/d = 0.25 gives 1 + 0.75 · 0.02 = 1.015.
  switch (conductor_type) {
    case 1:
      return kd;
    case 2:
    case 4:
      return 1.0 + (1.0 - checked_quotient(core_diameter_m, dd)) * (kd - 1.0);
    default:
      return 1.0 + (1.0 - checked_quotient(core_diameter_m, diameter_m)) * (kd - 1.0);
  }
}

double magnetic_factor(double current_a, double layer_cross_section_mm2) {
  // 700 A over 254.5 mm² gives j ≈ 2.75 and a factor of 1 + 0.05 · 1.25/2.5 = 1.025. At j = 4 both
  // branches give 1.05, so the factor has no step there.
  const double j = checked_quotient(current_a, layer_cross_section_mm2);  // A/mm²
  if (j < 1.5) return 1.0;
  if (j <= 4.0) return 1.0 + 0.05 * (j - 1.5) / 2.5;
  return 1.05;
}

std::array<double, 2> radial_temperatures_c(int16_t conductor_type, double temperature_c,
                                            double p_joule_w_m, double knee_point_c,
                                            double lambda_low_w_mk, double lambda_high_w_mk,
                                            double diameter_m, double core_diameter_m) {
  const double t = temperature_c;
  double delta = 0.0;
  switch (conductor_type) {
    case 1:
      // For a homogeneous conductor the centre-to-surface drop is P/(4πλ), always with the low
      // conductivity.
      delta = checked_quotient(p_joule_w_m, kFourPi * lambda_low_w_mk);
      break;
    case 2:
    case 4: {
      // The knee point itself takes the high conductivity.
      const double lambda = t < knee_point_c ? lambda_low_w_mk : lambda_high_w_mk;
      const double d2 = diameter_m * diameter_m;
      const double dc2 = core_diameter_m * core_diameter_m;
      // This is the shape term of an annulus around a core that carries no heat: 0.5 − dc²/(d² −
      // dc²) · ln(d/dc).
      const double shape = 0.5 - checked_quotient(dc2, d2 - dc2) *
                                     checked_log(checked_quotient(diameter_m, core_diameter_m));
      delta = finite_or_overflow(checked_quotient(p_joule_w_m, kTwoPi * lambda) * shape);
      break;
    }
    default:
      break;
  }
  std::array<double, 2> radial{};
  // The given temperature is the mean of core and surface: t = 80 °C and delta = 4 K give core 82
  // °C and surface 78 °C. Any other type has delta 0, so both equal t.
  radial[1] = t + delta / 2.0;
  double surface = t - delta / 2.0;
  // Only the surface is replaced; the core keeps t + delta/2.
  if (surface < 0.0) surface = t;
  radial[0] = surface;
  return radial;
}

float ac_resistance_ohm_m(const std::array<model::TB601ACPair, 6>& pairs, double temperature_c) {
  const float t = checked_single(temperature_c);
  // Pair k (1-based) continues the table from pair 3 on when its
  // temperature is set and above the one before.
  auto temp = [&](int k) { return pairs[static_cast<std::size_t>(k - 1)].temperature; };
  auto continues = [&](int k) { return temp(k) != 0.0F && temp(k) > temp(k - 1); };
  int a = 1;
  // At or below pair 1, or below pair 2, the segment from pair 1 to pair 2 is used, extrapolated
  // below pair 1.
  if (t <= temp(1) || t < temp(2)) {
    a = 1;
  } else {
    a = 0;
    // With temperatures 20, 50, 80, 0, 0, 0: 60 °C stops at k = 2 (60 < 80) and uses pairs 2–3. 90
    // °C finds pair 4 unset at k = 3 and extrapolates pairs 2–3.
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
  // The segment is chosen with the single-precision copy of the temperature, but the interpolation
  // uses the double value.
  return checked_single(ra + checked_quotient(rb - ra, tb - ta) * (temperature_c - ta));
}

double radiation_w_m(double diameter_m, double emissivity, double surface_temperature_c,
                     double ambient_temperature_c) {
  // D = 0.03 m, ε = 0.5, a surface at 80 °C and air at 20 °C give about 21.8 W/m. A surface colder
  // than the air gives a negative loss.
  const double ts = surface_temperature_c + kKelvin;
  const double ta = ambient_temperature_c + kKelvin;
  return finite_or_overflow(kPi * diameter_m * emissivity * kStefanBoltzmann *
                            (std::pow(ts, 4.0) - std::pow(ta, 4.0)));
}

}  // namespace tb601

namespace {

// A term's formula under its routine's error trap.
template <class Formula>
Term trapped_at(Site site, Formula&& formula) {
  // A RuntimeError thrown by the formula becomes a trapped failure at this site that carries the
  // error's number.
  return steady::guarded<TermFailure>(
      std::forward<Formula>(formula),
      [site](const RuntimeError& e) { return TermFailure::trapped(site, e.number()); });
}

}  // namespace

Term ST_F01_CigreTB601_Resistance(const std::array<model::TB601ACPair, 6>& ac_pairs,
                                  double temperature_c) {
  return trapped_at(Site::kResistance, [&] {
    return static_cast<double>(tb601::ac_resistance_ohm_m(ac_pairs, temperature_c));
  });
}

bool SkinFactorMemo::matches(const TB601InputRecord& in, double t) const {
  // Exact equality on every input that skin_effect_factor reads, plus the temperature, so any
  // change at all recomputes the factor.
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

Term ST_F06_CigreTB601_skin_effect_factor_601(const TB601InputRecord& input, double temperature_c,
                                              SkinFactorMemo* memo) {
  const double t = temperature_c;
  // A hit returns the stored value as a success without evaluating the series.
  if (memo != nullptr && memo->matches(input, t)) return Term::of(memo->value);
  Term k = trapped_at(Site::kSkin, [&] {
    return tb601::skin_effect_factor(t, input.frequency, input.rho20, input.alpha20, input.beta20,
                                     input.conductor_type, input.gmr_entered, input.gmr,
                                     input.diameter, input.core_diameter);
  });
  // Only a successful value is stored, so a failing factor is recomputed and its failure is added
  // again at each evaluation.
  if (memo != nullptr && k.ok()) memo->store(input, t, k.value);
  return k;
}

Term ST_F08_CigreTB601_magnetic_heating_factor_einfach(double current_a,
                                                       double layer_cross_section_mm2) {
  return trapped_at(Site::kMagnetic,
                    [&] { return tb601::magnetic_factor(current_a, layer_cross_section_mm2); });
}

// Frequencies in (0.5, 61] Hz count as alternating current, [0, 0.5] as direct current, and
// anything else, NaN included, fails.
JouleHeat ST_F01_CigreTB601_PJ_steady(const TB601InputRecord& input,
                                      const std::array<model::TB601ACPair, 6>& ac_pairs,
                                      double current_a, double temperature_c,
                                      SkinFactorMemo* skin_memo) {
  JouleHeat heat;
  auto& failures = heat.failures;
  // A failed factor is reported and counts 0; the term goes on with it.
  auto value_of = [&](const Term& term) {
    if (term.failure) failures.push_back(*term.failure);
    return term.value;
  };
  try {
    const double i = current_a;
    const double t = temperature_c;
    const double f = input.frequency;
    // With no current the result is 0 W/m, and no factor or failure is recorded.
    if (i == 0.0) return heat;
    // The input checks admit up to 61 Hz, so 61 Hz itself is alternating current.
    if (f > 0.5 && f <= 61.0) {
      if (input.resistance_mode == 2) {
        const double r = value_of(ST_F01_CigreTB601_Resistance(ac_pairs, t));
        heat.p_joule_w_m = finite_or_overflow(i * i * r);
        return heat;
      }
      if (input.resistance_mode == 1) {
        const double ks = value_of(ST_F06_CigreTB601_skin_effect_factor_601(input, t, skin_memo));
        // Counted after the skin term, so the skin term's own failure is reported before the
        // factor is written.
        heat.skin_factor = JouleHeat::Factor{ks, failures.size()};
        double km = 1.0;
        // Only a steel core (type 2) with three layers gets a magnetic factor from the current
        // density; every other layout except one layer keeps 1.
        if (input.conductor_type == 2 && input.layer_count == 3) {
          km = value_of(
              ST_F08_CigreTB601_magnetic_heating_factor_einfach(i, input.layer_cross_section));
        } else if (input.conductor_type == 2 && input.layer_count == 1) {
          // Returns before the magnetic factor or the heat is set: the term stays 0 W/m, and only
          // the skin factor is recorded.
          failures.push_back(TermFailure::of(Check::kSingleLayer));
          return heat;
        }
        heat.magnetic_factor = JouleHeat::Factor{km, failures.size()};
        heat.p_joule_w_m = finite_or_overflow(
            i * i * ks * km *
            tb601::dc_resistance_ohm_m(input.r20, input.alpha20, input.beta20, t));
        return heat;
      }
      failures.push_back(TermFailure::of(Check::kResistanceModel));
      return heat;
    }
    // Direct current never records a skin or magnetic factor.
    if (f >= 0.0 && f <= 0.5) {
      // With the AC-pair model the pairs are the only resistance data given.
      if (input.resistance_mode == 2) {
        const double r = value_of(ST_F01_CigreTB601_Resistance(ac_pairs, t));
        heat.p_joule_w_m = finite_or_overflow(i * i * r);
        return heat;
      }
      heat.p_joule_w_m = finite_or_overflow(
          i * i * tb601::dc_resistance_ohm_m(input.r20, input.alpha20, input.beta20, t));
      return heat;
    }
    failures.push_back(TermFailure::frequency(f));
    return heat;
  } catch (const RuntimeError& e) {
    // Factors recorded before the error stay in the result; only the heat is reset, and the error
    // joins the failures already gathered.
    heat.p_joule_w_m = 0.0;
    failures.push_back(TermFailure::trapped(Site::kJoule, e.number()));
    return heat;
  }
}

Term ST_F02_CigreTB601_PS_steady(double absorptivity, double global_radiation_w_m2,
                                 double diameter_m) {
  return trapped_at(Site::kSolar, [&] {
    return steady::solar_heat_w_m(absorptivity, global_radiation_w_m2, diameter_m);
  });
}

RadialTemperatures ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution(
    const TB601InputRecord& input, double temperature_c, double p_joule_w_m) {
  try {
    return {tb601::radial_temperatures_c(input.conductor_type, temperature_c, p_joule_w_m,
                                         input.knee_point_temperature, input.lambda_low,
                                         input.lambda_high, input.diameter, input.core_diameter),
            std::nullopt};
  } catch (const RuntimeError& e) {
    // The zero temperatures are not used, because the balance step keeps its earlier temperatures
    // when this fails.
    return {{}, TermFailure::trapped(Site::kRadial, e.number())};
  }
}

Term ST_F03_CigreTB601_PC_steady(double wind_speed_m_s, double wind_angle_deg,
                                 double surface_temperature_c, double ambient_temperature_c,
                                 double altitude_m, double diameter_m, double layer_wire_diameter_m,
                                 double gravity_m_s2, int16_t conductor_type,
                                 int16_t conductor_shape) {
  // Range checks are returned as their own failures rather than thrown, so they are never recorded
  // as trapped at the convection site.
  const auto out_of_range = [](Check check) { return Term::failed(TermFailure::of(check)); };
  try {
    const double ts = surface_temperature_c;
    const double ta = ambient_temperature_c;
    const double v = wind_speed_m_s;
    // The film temperature is the mean of surface and air: 80 and 20 °C give 50 °C, and a
    // conductivity of about 0.0272 W/(m·K).
    const double tf = (ts + ta) * 0.5;

    // Air at the film temperature.
    const double lambda_f = 2.368e-2 + 7.23e-5 * tf - 2.763e-8 * tf * tf;
    const double mu_f = 1e-6 * (17.239 + 4.635e-2 * tf - 2.03e-5 * tf * tf);
    const double density = checked_quotient(
        1.293 - 1.525e-4 * altitude_m + 6.379e-9 * altitude_m * altitude_m, 1.0 + 0.00367 * tf);
    const double nu_f = checked_quotient(mu_f, density);
    // Prandtl number, taken with a fixed specific heat of 1005 J/(kg·K).
    const double prandtl = checked_quotient(1005.0 * mu_f, lambda_f);

    const double reynolds = checked_quotient(diameter_m * v, nu_f);
    double grashof =
        checked_quotient(diameter_m * diameter_m * diameter_m * (ts - ta) * gravity_m_s2,
                         (tf + kKelvin) * nu_f * nu_f);
    // Only the magnitude enters the correlation, so a surface colder than the air still gets a
    // natural-convection number.
    if (grashof < 0.0) grashof = -grashof;

    // A conductor that is neither smooth nor made of round wires of type 1, 2 or 4 gets 0 for
    // forced convection.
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
          return out_of_range(Check::kReynoldsSmooth);
        }
        nu90 = b * checked_pow(reynolds, n);
      } else if (round_wires) {
        // Wire diameter over twice the diameter without one wire layer: D = 0.03 m and ds = 0.003
        // m give 0.0556, above 0.05, so the rough coefficients apply.
        const double roughness =
            checked_quotient(layer_wire_diameter_m, 2.0 * (diameter_m - layer_wire_diameter_m));
        double b, n;
        if (reynolds < 2650.0) {
          b = 0.641, n = 0.471;
        } else if (reynolds <= 50000.0) {
          if (roughness <= 0.05)
            b = 0.178, n = 0.633;
          else
            b = 0.048, n = 0.800;
        } else {
          return out_of_range(roughness <= 0.05 ? Check::kReynoldsRoundWires
                                                : Check::kReynoldsRough);
        }
        nu90 = b * checked_pow(reynolds, n);
      }

      double nu_delta = 0.0;
      const double rad = Degrees_to_radians(wind_angle_deg);
      if (smooth) {
        const double s = std::sin(rad), co = std::cos(rad);
        nu_delta = nu90 * checked_pow(s * s + 0.0169 * co * co, 0.225);
      } else if (round_wires) {
        const double s = std::fabs(std::sin(rad));
        const double d = wind_angle_deg;
        if (in_closed(d, 0, 24) || in_closed(d, 156, 204) || in_closed(d, 336, 360))
          nu_delta = nu90 * (0.42 + 0.68 * checked_pow(s, 1.08));
        else
          nu_delta = nu90 * (0.42 + 0.58 * checked_pow(s, 0.90));
      }
      // At exactly 90 or 270 degrees the angle correction is skipped; for either surface kind it
      // gives 1 there anyway.
      const double nu = (wind_angle_deg == 90.0 || wind_angle_deg == 270.0) ? nu90 : nu_delta;
      forced = finite_or_overflow(kPi * lambda_f * (ts - ta) * nu);
    }

    double natural = 0.0;
    // At up to 1 m/s the natural convection is also evaluated and the larger term is returned.
    // Above 1 m/s only forced convection counts, and at 0 m/s only natural convection.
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
        // This failure is returned even when a forced term has already been computed.
        return out_of_range(Check::kPrandtlGrashof);
      }
      const double nu_natural = a * checked_pow(x, m);
      natural = finite_or_overflow(kPi * lambda_f * (ts - ta) * nu_natural);
    }
    return Term::of(forced >= natural ? forced : natural);
  } catch (const RuntimeError& e) {
    // Errors from the film properties, the correlations and the overflow checks all end here, as
    // failures at the convection site.
    return Term::failed(TermFailure::trapped(Site::kConvection, e.number()));
  }
}

Term ST_F04_CigreTB601_PR_steady(double diameter_m, double emissivity, double surface_temperature_c,
                                 double ambient_temperature_c) {
  return trapped_at(Site::kRadiation, [&] {
    return tb601::radiation_w_m(diameter_m, emissivity, surface_temperature_c,
                                ambient_temperature_c);
  });
}

}  // namespace kelo
