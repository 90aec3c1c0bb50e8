/*
 * Turns the short-circuit model's codes and cells into the German words and yes/no verdicts of the
 * printed report. The text functions map small integer codes to fixed strings, falling back to "-"
 * or a user-values phrase. ks_answers reads the input and result cells and compares them.
 */
#include "print/core/short_circuit_texts.h"

#include <cmath>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "short_circuit/form_rules.h"

namespace kelo::print {

std::string ks_limiting_text(int16_t ith_mode) {
  if (ith_mode == 1) return "nein";
  if (ith_mode == 2) return "ja";
  return "-";
}

std::string ks_object_text(int16_t object_kind) {
  if (object_kind == 1) return "blanker Leiter";
  if (object_kind == 2) return "elektrisches Betriebsmittel";
  return "-";
}

std::string ks_generator_text(int16_t generator_far) {
  if (generator_far == 1) return "-nah";
  if (generator_far == 2) return "-fern";
  return "-";
}

std::string ks_material_text(int16_t material_kind) {
  switch (material_kind) {
    case 1:
      return "Kupfer";
    case 2:
      return "Aluminium, Aluminiumlegierung (AlMgSi), Aluminium/Stahl";
    case 3:
      return "Stahl";
    case 4:
    case 5:
    case 6:
    case 7:
      // Kinds 4 to 7 index the conductor materials list by the kind itself, and the entry is
      // trimmed.
      return trim(short_circuit::materials()[static_cast<std::size_t>(material_kind)].entry);
    default:
      // Constants typed in or taken over from the conductor database.
      return "benutzerdefinierte Werte";
  }
}

std::string ks_result_sentence(const std::array<int16_t, 2>& flags) {
  std::string text = "Es liegt kein Berechnungsergebnis vor !";
  if (flags[1] == 1) text = "Der Leiter ist thermisch kurzschlu\u00dffest !";
  if (flags[1] == 2) text = "Der Leiter ist thermisch nicht kurzschlu\u00dffest !";
  // The equipment checks run after the conductor checks, so a set equipment flag overrides; for
  // example, flags {2, 1} print the equipment's negative verdict.
  if (flags[0] == 1) text = "Das Betriebsmittel ist thermisch kurzschlu\u00dffest !";
  if (flags[0] == 2) text = "Das Betriebsmittel ist thermisch nicht kurzschlu\u00dffest !";
  return text;
}

KsAnswers ks_answers(const model::ShortCircuitCells& cells) {
  const model::ShortCircuitResults& r = cells.results;
  const double tkr = cells.inputs.Ks_tkr_ithr[0];
  const double ithr = cells.inputs.Ks_tkr_ithr[1];
  const double ith = r.Ks_ith_tk[0];
  const double tk = r.Ks_ith_tk[1];
  KsAnswers a;
  a.density_ok = r.Ks_sthr[2] <= r.Ks_sthr[3];
  a.within_tkr = tk <= tkr;
  if (a.within_tkr) {
    a.current_ok = ith <= ithr;
  } else {
    // tk > tkr here; a T_k at or below 0 with T_kr below it has no root.
    const double ratio = checked_div(tkr, tk);
    // A negative or NaN ratio fails this test and throws before the square root is taken.
    if (!(ratio >= 0.0)) throw RuntimeError(err::kInvalidCall);
    // For example, T_kr 1, T_k 4 and I_thr 10 give ratio 0.25 and scaled_ithr 5, so an I_th of 4
    // passes.
    a.scaled_ithr = ithr * std::sqrt(ratio);
    a.scaled_ok = a.scaled_ithr >= ith;
  }
  return a;
}

}  // namespace kelo::print
