#pragma once
// The value texts and verdicts of the printed short-circuit report that are
// not plain numbers: the choices of the calculation data, the material
// name, the result sentence and the yes/no answers of the intermediate
// results, decided from the short-circuit cells.

#include <string>

#include "model/short_circuit.h"

namespace kelo::print {

// "nein" without, "ja" with current-limiting devices; "-" before any proof.
std::string ks_limiting_text(int16_t ith_mode);
// "blanker Leiter", "elektrisches Betriebsmittel"; "-" before any proof.
std::string ks_object_text(int16_t object_kind);
// "-nah", "-fern"; "-" for any other value.
std::string ks_generator_text(int16_t generator_far);
// The material list's name of a kind: copper, aluminium, steel; the
// aluminium-clad steel grades by their list names; user values otherwise.
std::string ks_material_text(int16_t material_kind);
// The verdict: the equipment's flag decides when set, else the conductor's;
// a note when no proof has been made.
std::string ks_result_sentence(const std::array<int16_t, 2>& flags);

// The comparisons of the intermediate results, made from the cells.
struct KsAnswers {
  bool density_ok = false;   // S_th <= S_thr * sqrt(T_kr / T_k)
  bool within_tkr = false;   // T_k <= T_kr
  bool current_ok = false;   // I_th <= I_thr (T_k <= T_kr)
  double scaled_ithr = 0.0;  // I_thr * sqrt(T_kr / T_k) (T_k > T_kr)
  bool scaled_ok = false;    // I_th <= that
};
KsAnswers ks_answers(const model::ShortCircuitCells& cells);

inline std::string ja_nein(bool yes) {
  return yes ? "ja" : "nein";
}

}  // namespace kelo::print
