#include "short_circuit/proof.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace kelo::short_circuit {
namespace {

constexpr std::string_view kGreater = "Geben Sie bitte einen größeren Wert ein";
constexpr std::string_view kSmaller = "Geben Sie bitte einen geringeren Wert ein";
constexpr std::string_view kCorrect = "Geben Sie bitte einen korrekten Wert ein.";

std::string lines(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) {
    if (!s.empty()) s += "\r\n";
    s += p;
  }
  return s;
}

Refusal refuse(ProofInput input, std::initializer_list<std::string_view> parts) {
  return Refusal{input, lines(parts)};
}

// True for a finite number above 0; NaN never passes.
bool positive(double v) {
  return std::isfinite(v) && v > 0.0;
}

bool all_finite(const model::ShortCircuitResults& r) {
  auto finite = [](const auto& values) {
    for (double v : values) {
      if (!std::isfinite(v)) return false;
    }
    return true;
  };
  return finite(r.Ks_ith_tk) && finite(r.Ks_ith_per_flow) && finite(r.Ks_m_n_factors) &&
         finite(r.Ks_sthr);
}

std::optional<Refusal> check_computed_ith(const model::ShortCircuitInputs& in) {
  if (!positive(in.Ks_frequency)) {
    return refuse(ProofInput::kFrequency,
                  {"Die Frequenz des Stromkreises muß größer als 0 Hz sein !", kGreater});
  }
  if (!positive(in.Ks_ik[0])) {
    return refuse(ProofInput::kIk2,
                  {"Der Anfangskurzschlußwechselstrom Ik'' muß größer als 0 kA sein !", kGreater});
  }
  if (in.Ks_generator_far == 1) {
    if (!positive(in.Ks_ik[1])) {
      return refuse(ProofInput::kIk,
                    {"Der Dauerkurzschlußwechselstrom Ik muß größer als 0 kA sein !", kGreater});
    }
    if (in.Ks_ik[1] > in.Ks_ik[0]) {
      return refuse(ProofInput::kIk, {"Beim generatornahen Kurzschluß darf der",
                                      "Dauerkurzschlußwechselstrom Ik nicht größer als der",
                                      "Anfangskurzschlußwechselstrom Ik'' sein !", kCorrect});
    }
  }
  if (!(std::isfinite(in.Ks_kappa) && in.Ks_kappa > 1.0)) {
    return refuse(ProofInput::kKappa, {"Der Faktor kappa muß größer als 1 sein !", kGreater});
  }
  if (in.Ks_kappa > 2.0) {
    return refuse(ProofInput::kKappa, {"Maximalwert beträgt 2 !", kSmaller});
  }
  if (in.Ks_flow_count < 1 || in.Ks_flow_count > 3) {
    return refuse(ProofInput::kFlowCount,
                  {"Die Anzahl der Kurzschlußstromflüsse muß 1, 2 oder 3 sein !", kCorrect});
  }
  constexpr ProofInput kFlows[] = {ProofInput::kTk1, ProofInput::kTk2, ProofInput::kTk3};
  constexpr std::string_view kFlowTexts[] = {
      "Die Dauer des 1. Stromflusses T_k1 muß größer als 0 s sein !",
      "Die Dauer des 2. Stromflusses T_k2 muß größer als 0 s sein !",
      "Die Dauer des 3. Stromflusses T_k3 muß größer als 0 s sein !"};
  for (int i = 0; i < in.Ks_flow_count; ++i) {
    if (!positive(in.Ks_tk[static_cast<std::size_t>(i)]))
      return refuse(kFlows[i], {kFlowTexts[i], kGreater});
  }
  // T_k sums all three cells; a flow not in use must not shorten it.
  for (int i = in.Ks_flow_count; i < 3; ++i) {
    const double t = in.Ks_tk[static_cast<std::size_t>(i)];
    if (!std::isfinite(t) || t < 0.0) return refuse(kFlows[i], {kFlowTexts[i], kGreater});
  }
  return std::nullopt;
}

std::optional<Refusal> check_given_ith(const model::ShortCircuitInputs& in) {
  if (!positive(in.Ks_ith_tk_given[0])) {
    return refuse(
        ProofInput::kIthGiven,
        {"Der thermisch gleichwertige Kurzzeitstrom I_th muß größer als 0 kA sein !", kGreater});
  }
  if (!positive(in.Ks_ith_tk_given[1])) {
    return refuse(ProofInput::kTkGiven,
                  {"Die Dauer des Kurzschlußstromes T_k muß größer als 0 s sein !", kGreater});
  }
  return std::nullopt;
}

std::optional<Refusal> check_object(const model::ShortCircuitInputs& in) {
  if (in.Ks_object_kind != 1 && in.Ks_object_kind != 2) return std::nullopt;
  if (!positive(in.Ks_tkr_ithr[0])) {
    return refuse(ProofInput::kTkr,
                  {"Die Bemessungs-Kurzzeit T_kr muß größer als 0 s sein !", kGreater});
  }
  if (in.Ks_object_kind == 2) {
    if (!std::isfinite(in.Ks_tkr_ithr[1])) {
      return refuse(ProofInput::kNone, {"Der Bemessungs-Kurzzeitstrom I_thr ist keine Zahl !"});
    }
    return std::nullopt;
  }
  // Bare conductor: page 0 first, then the conductor data of page 1.
  const double theta_b = in.Ks_theta[0];
  const double theta_e = in.Ks_theta[1];
  if (!std::isfinite(theta_b)) {
    return refuse(ProofInput::kThetaB, {"Die Temperatur bei Kurzschlußbeginn ist keine Zahl !"});
  }
  if (!std::isfinite(theta_e) || theta_e < theta_b) {
    return refuse(ProofInput::kThetaE,
                  {"Die Temperatur bei Kurzschlußende theta_e darf nicht kleiner",
                   "als die Temperatur bei Kurzschlußbeginn theta_b sein !", kCorrect});
  }
  if (!positive(in.Ks_cross_sections[2])) {
    return refuse(ProofInput::kCrossSection,
                  {"Der Leitermaterialquerschnitt muß größer als 0 qmm sein !", kGreater});
  }
  if (!positive(in.Ks_heat_capacity)) {
    return refuse(ProofInput::kHeatCapacity,
                  {"Die spez. Wärmekapazität muß größer als 0 J/kg*k sein !", kGreater});
  }
  if (!positive(in.Ks_conductivity20)) {
    return refuse(
        ProofInput::kConductivity,
        {"Die spezifische Leitfähigkeit muß größer als 0 m / (Ohm *qmm) sein !", kGreater});
  }
  if (!positive(in.Ks_alpha20)) {
    return refuse(ProofInput::kAlpha20,
                  {"Der Temperaturkoeffizient muß größer als 0 / k sein !", kGreater});
  }
  // The resistance at the start of the short circuit must stay positive.
  if (!((theta_b - 20.0) * in.Ks_alpha20 + 1.0 > 0.0)) {
    return refuse(ProofInput::kAlpha20,
                  {"Mit diesem Temperaturkoeffizienten wird der Widerstand bei der",
                   "Temperatur bei Kurzschlußbeginn nicht größer als 0:",
                   "1 + alpha20 * (theta_b - 20 °C) muß größer als 0 sein !", kCorrect});
  }
  if (!positive(in.Ks_density)) {
    return refuse(ProofInput::kDensity,
                  {"Die Dichte des Leiterwerkstoffes muß größer als 0 kg *m^3 sein !", kGreater});
  }
  return std::nullopt;
}

}  // namespace

double Factor_m(double f, double kappa, double t) {
  // ln(kappa - 1) is exact near kappa = 2: kappa - 1 has no rounding error there.
  const double x = std::log(kappa - 1.0);
  if (x == 0.0) return 2.0;
  const double a = 2.0 * f * t * x;
  return std::expm1(2.0 * a) / a;
}

NearGeneratorFactor near_generator_factor(double ik2, double ik, double t) {
  NearGeneratorFactor g;
  g.r = ik2 / ik;
  if (g.r == 1.0) {
    g.n = 1.0;
    return g;
  }
  const double r = g.r;
  g.q = r / (0.88 + 0.17 * r);
  g.td = 3.1 / g.q;
  const double q = g.q;
  const double td = g.td;
  const double t1 = (r - q) * (r - q) * td / (20.0 * t) * (1.0 - std::exp(-20.0 * t / td));
  const double t2 = (q - 1.0) * (q - 1.0) * td / (2.0 * t) * (1.0 - std::exp(-2.0 * t / td));
  const double t3 = (r - q) * td / (5.0 * t) * (1.0 - std::exp(-10.0 * t / td));
  const double t4 = (q - 1.0) * 2.0 * td / t * (1.0 - std::exp(-t / td));
  const double t5 = (r - q) * (q - 1.0) * td / (5.051 * t) * (1.0 - std::exp(-10.1 * t / td));
  g.n = (t1 + 1.0 + t2 + t3 + t4 + t5) * (1.0 / (r * r));
  return g;
}

double Factor_n(int16_t generator_far, double ik2, double ik, double t) {
  if (generator_far == 2) return 1.0;
  if (generator_far == 1) return near_generator_factor(ik2, ik, t).n;
  return 0.0;
}

ThermalEquivalent Thermal_equivalent_current(const model::ShortCircuitInputs& in, double tk) {
  ThermalEquivalent e;
  for (int i = 0; i < 3; ++i) {
    if (in.Ks_flow_count < i + 1) continue;
    const auto k = static_cast<std::size_t>(i);
    const double t = in.Ks_tk[k];
    const double m = Factor_m(in.Ks_frequency, in.Ks_kappa, t);
    const double n = Factor_n(in.Ks_generator_far, in.Ks_ik[0], in.Ks_ik[1], t);
    e.m_n_factors[2 * k] = m;
    e.m_n_factors[2 * k + 1] = n;
    e.per_flow[k] = in.Ks_ik[0] * std::sqrt(m + n);
  }
  const auto& i = e.per_flow;
  e.ith = std::sqrt((1.0 / tk) * (i[1] * i[1] * in.Ks_tk[1] + i[0] * i[0] * in.Ks_tk[0] +
                                  i[2] * i[2] * in.Ks_tk[2]));
  return e;
}

RatedDensity Rated_current_density(const model::ShortCircuitInputs& in) {
  const double f = in.Ks_heat_capacity * in.Ks_conductivity20 * in.Ks_density / in.Ks_alpha20;
  const double b = (in.Ks_theta[1] - 20.0) * in.Ks_alpha20 + 1.0;
  const double c = (in.Ks_theta[0] - 20.0) * in.Ks_alpha20 + 1.0;
  RatedDensity d;
  d.k = std::sqrt(std::log(b / c) * f) / 1.0e6;  // A s^0.5/m² to A s^0.5/mm²
  d.sthr = d.k / std::sqrt(in.Ks_tkr_ithr[0]);
  return d;
}

std::optional<Refusal> check_domain(const model::ShortCircuitInputs& in) {
  std::optional<Refusal> r;
  if (in.Ks_ith_mode == 1) r = check_computed_ith(in);
  if (!r && in.Ks_ith_mode == 2) r = check_given_ith(in);
  if (!r && in.Ks_ith_mode != 1 && in.Ks_ith_mode != 2 &&
      (in.Ks_object_kind == 1 || in.Ks_object_kind == 2)) {
    // Without I_th and T_k there is nothing to prove.
    r = refuse(ProofInput::kNone, {"Es wurde keine Auswahl getroffen",
                                   "ob strombegrenzende Schaltgeräte", "vorhanden sind !"});
  }
  if (!r) r = check_object(in);
  return r;
}

ProofOutcome Check_thermal_strength(const model::ShortCircuitInputs& in) {
  ProofOutcome out;
  out.refusal = check_domain(in);
  if (out.refusal) return out;

  model::ShortCircuitResults& r = out.results;
  double ith = 0.0;
  double tk = 0.0;
  if (in.Ks_ith_mode == 1) {
    tk = in.Ks_tk[1] + in.Ks_tk[0] + in.Ks_tk[2];
    const ThermalEquivalent e = Thermal_equivalent_current(in, tk);
    for (std::size_t i = 0; i < 3; ++i) {
      if (!(e.m_n_factors[2 * i] + e.m_n_factors[2 * i + 1] >= 0.0)) {
        out.refusal =
            refuse(ProofInput::kNone, {"Für diese Kurzschlußströme ergeben die Faktoren m und n",
                                       "keinen thermisch gleichwertigen Kurzzeitstrom !",
                                       "Bitte überprüfen Sie ihre Eingabe !"});
        return out;
      }
    }
    ith = e.ith;
    r.Ks_ith_per_flow = e.per_flow;
    r.Ks_m_n_factors = e.m_n_factors;
    out.ith_computed = true;
  } else if (in.Ks_ith_mode == 2) {
    ith = in.Ks_ith_tk_given[0];
    tk = in.Ks_ith_tk_given[1];
  }
  r.Ks_ith_tk = {ith, tk};

  const double tkr = in.Ks_tkr_ithr[0];
  if (in.Ks_object_kind == 2) {
    const double ithr = in.Ks_tkr_ithr[1];
    if (tk <= tkr) {
      r.Ks_result_flags[0] = ith <= ithr ? 1 : 2;
    } else {
      const double limit = ithr * std::sqrt(tkr / tk);
      r.Ks_result_flags[0] = ith <= limit ? 1 : 2;
    }
  } else if (in.Ks_object_kind == 1) {
    const RatedDensity d = Rated_current_density(in);
    r.Ks_sthr[0] = d.k;
    r.Ks_sthr[1] = d.sthr;
    r.Ks_sthr[3] = d.sthr * std::sqrt(tkr / tk);
    r.Ks_sthr[2] = ith * 1000.0 / in.Ks_cross_sections[2];
    // Passes only on a comparison that holds: a value that is no number fails.
    r.Ks_result_flags[1] = r.Ks_sthr[2] <= r.Ks_sthr[3] ? 1 : 2;
    out.conductor_proved = true;
  }

  if (!all_finite(r)) {
    out.refusal = refuse(ProofInput::kNone,
                         {"Für diese Eingaben ergibt die Berechnung kein gültiges Ergebnis !",
                          "Bitte überprüfen Sie ihre Eingabe !"});
    out.results = {};
    out.ith_computed = false;
    out.conductor_proved = false;
  }
  return out;
}

void store_results(const ProofOutcome& outcome, model::ShortCircuitResults& cells) {
  if (outcome.refusal) return;
  const model::ShortCircuitResults& r = outcome.results;
  cells.Ks_ith_tk = r.Ks_ith_tk;
  cells.Ks_sthr[1] = r.Ks_sthr[1];
  cells.Ks_sthr[2] = r.Ks_sthr[2];
  cells.Ks_sthr[3] = r.Ks_sthr[3];
  cells.Ks_result_flags = r.Ks_result_flags;
  if (outcome.ith_computed) {
    cells.Ks_ith_per_flow = r.Ks_ith_per_flow;
    cells.Ks_m_n_factors = r.Ks_m_n_factors;
  }
  if (outcome.conductor_proved) cells.Ks_sthr[0] = r.Ks_sthr[0];
}

std::optional<Verdict> proof_verdict(const model::ShortCircuitResults& r) {
  if (r.Ks_result_flags[0] == 1)
    return Verdict{"Das Betriebsmittel ist thermisch kurzschlußfest !", true};
  if (r.Ks_result_flags[0] == 2)
    return Verdict{"Das Betriebsmittel ist thermisch nicht kurzschlußfest !", false};
  if (r.Ks_result_flags[1] == 1) return Verdict{"Der Leiter ist thermisch kurzschlußfest !", true};
  if (r.Ks_result_flags[1] == 2)
    return Verdict{"Der Leiter ist thermisch nicht kurzschlußfest !", false};
  return std::nullopt;
}

}  // namespace kelo::short_circuit
