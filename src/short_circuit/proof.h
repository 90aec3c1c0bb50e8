#pragma once
// The thermal short-circuit proof by IEC 60865-1 (written "IEC 865-1" on
// screen): the factors m and n and the thermal equivalent short-time current
// I_th (clause 3.2.2), the proof for electrical equipment (3.2.4.1) and the
// proof for bare conductors by the rated short-time current density (3.2.4.2).
//
// Pure functions of their inputs. The proof first checks that every input it
// uses lies in the domain of its formulas and refuses the run otherwise, with
// a message for the user that names the input; a run that passes gives only
// finite results.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/short_circuit.h"

namespace kelo::short_circuit {

// f: frequency (Hz), kappa: peak factor, t: duration of the flow (s).
// m = (exp(4 f t ln(kappa - 1)) - 1) / (2 f t ln(kappa - 1)), evaluated
// without cancellation; kappa = 2 gives its limit 2. Needs f t > 0 and
// 1 < kappa <= 2.
double Factor_m(double f, double kappa, double t);

// The AC part near to the generator, with its intermediate values:
// r = Ik''/Ik, q = r / (0.88 + 0.17 r) (= I'k/Ik), T'd = 3.1 s / q.
struct NearGeneratorFactor {
  double r = 0.0;
  double q = 0.0;
  double td = 0.0;  // s
  double n = 0.0;
};
NearGeneratorFactor near_generator_factor(double ik2, double ik, double t);

// generator_far: 1 near to the generator (n from the currents; r = 1 gives 1),
// 2 far from it (n = 1), any other value n = 0.
double Factor_n(int16_t generator_far, double ik2, double ik, double t);

// I_th of the flows in use and of the whole short circuit of duration tk.
struct ThermalEquivalent {
  double ith = 0.0;                     // kA
  std::array<double, 3> per_flow{};     // I_th1 .. I_th3 (kA), 0 for flows not in use
  std::array<double, 6> m_n_factors{};  // m1, n1, m2, n2, m3, n3
};
ThermalEquivalent Thermal_equivalent_current(const model::ShortCircuitInputs& in, double tk);

// The factor K (A s^0.5/mm², the rated short-time current density for 1 s)
// and S_thr = K / sqrt(T_kr) (A/mm²).
struct RatedDensity {
  double k = 0.0;
  double sthr = 0.0;
};
RatedDensity Rated_current_density(const model::ShortCircuitInputs& in);

// The input a refusal is about.
enum class ProofInput {
  kNone,  // no single input: the result as a whole
  kFrequency,
  kKappa,
  kIk2,
  kIk,
  kFlowCount,
  kTk1,
  kTk2,
  kTk3,
  kIthGiven,
  kTkGiven,
  kTkr,
  kThetaB,
  kThetaE,
  kCrossSection,
  kHeatCapacity,
  kConductivity,
  kAlpha20,
  kDensity,
};

struct Refusal {
  ProofInput input = ProofInput::kNone;
  std::string text;  // lines joined by CR LF, none after the last
};

inline constexpr const char* kRefusalTitle = " Fehlerhafte Eingabe";

// The first input the proof cannot use, in the order of the form's pages;
// nothing when all inputs the run needs lie in the formulas' domain.
std::optional<Refusal> check_domain(const model::ShortCircuitInputs& in);

struct ProofOutcome {
  std::optional<Refusal> refusal;  // set: nothing was computed
  model::ShortCircuitResults results;
  bool ith_computed = false;      // mode 1: the per-flow results are this run's
  bool conductor_proved = false;  // bare conductor: the factor K is this run's
};

// The whole proof: the domain check, I_th and T_k by the mode, and the verdict
// for the object. Equality passes in every comparison.
ProofOutcome Check_thermal_strength(const model::ShortCircuitInputs& in);

// Writes a run's results into the result cells as a run leaves them: the
// per-flow cells only when I_th was computed, the factor K only for a bare
// conductor; the other cells of an earlier run stay. A refusal writes nothing.
void store_results(const ProofOutcome& outcome, model::ShortCircuitResults& cells);

// How the result page shows the intermediate results.
inline constexpr const char* kFactorPattern = "####0.0##";  // m and n
inline constexpr const char* kIthPattern = "####0.0#";      // I_th and T_k of the whole
inline constexpr const char* kDensityPattern = "###0.0#";   // K, S_thr, S_th

// The sentence the result page states a proof's verdict in, and whether it
// is proved; the equipment's verdict where there is one, else the bare
// conductor's, else nothing.
struct Verdict {
  std::string text;
  bool proved = false;
};
std::optional<Verdict> proof_verdict(const model::ShortCircuitResults& r);

}  // namespace kelo::short_circuit
