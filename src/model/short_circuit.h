#pragma once
// The cells of the thermal short-circuit proof: the inputs the calculation
// page copies from the short-circuit form before each run, the results of the
// last run, which the result page and the short-circuit report read, and the
// switch that opens the standard-case browser on its table. Cells of the
// interface thread; never reset as a whole.
//
// Array cells are indexed from 0 as the program has always used them.

#include <array>
#include <cstdint>
#include <string>

namespace model {

struct ShortCircuitInputs {
  // 0 identification, 1 operator, 2 date, 3 company or department
  std::array<std::string, 4> Ks_header_texts;
  double Ks_frequency = 0.0;  // Hz
  // 1 I_th computed from the currents (no current-limiting devices),
  // 2 I_th and T_k given, 0 no choice
  int16_t Ks_ith_mode = 0;
  std::array<double, 2> Ks_ith_tk_given{};  // kA, s
  int16_t Ks_generator_far = 0;             // 1 near to, 2 far from the generator
  std::array<double, 2> Ks_ik{};            // Ik'', Ik (kA)
  double Ks_kappa = 0.0;
  int16_t Ks_flow_count = 0;            // 0 to 3
  std::array<double, 3> Ks_tk{};        // T_k1 .. T_k3 (s); 0 for flows not in use
  std::array<double, 2> Ks_tkr_ithr{};  // T_kr (s), I_thr (kA)
  int16_t Ks_object_kind = 0;           // 1 bare conductor, 2 electrical equipment
  std::array<double, 2> Ks_theta{};     // theta_b, theta_e (°C)
  // 0 material name, 1 nominal cross-section text, 2 standard
  std::array<std::string, 3> Ks_conductor_ident;
  std::array<int16_t, 2> Ks_valid_since{};  // year, month
  // 0 total, 1 covering, 2 conductor-material cross-section A (mm²)
  std::array<double, 3> Ks_cross_sections{};
  int16_t Ks_material_kind = 0;    // material list index 0 to 7
  double Ks_alpha20 = 0.0;         // 1/K
  double Ks_density = 0.0;         // kg/m³
  double Ks_heat_capacity = 0.0;   // J/(kg K)
  double Ks_conductivity20 = 0.0;  // S/m
};

struct ShortCircuitResults {
  std::array<double, 2> Ks_ith_tk{};        // I_th (kA), T_k (s)
  std::array<double, 3> Ks_ith_per_flow{};  // I_th1 .. I_th3 (kA)
  std::array<double, 6> Ks_m_n_factors{};   // m1, n1, m2, n2, m3, n3
  // 0 factor K (A s^0.5/mm²), 1 S_thr, 2 S_th, 3 S_thr * sqrt(T_kr / T_k) (A/mm²)
  std::array<double, 4> Ks_sthr{};
  // 0 equipment, 1 bare conductor: 0 not proved, 1 proof, 2 not proof
  std::array<int16_t, 2> Ks_result_flags{};
};

struct ShortCircuitCells {
  ShortCircuitInputs inputs;
  ShortCircuitResults results;
  // -1 asks the standard-case browser to open its table at once; the form's
  // loading sets 0, its standard-case button -1, the browser 0 again.
  int16_t Standard_case_mode = 0;
};

ShortCircuitCells& short_circuit();

}  // namespace model
