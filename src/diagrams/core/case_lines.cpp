#include "diagrams/core/case_lines.h"

#include "common/convert.h"
#include "model/input_data.h"

namespace kelo::diagrams {

std::string bundle_text(int16_t bundle_count, int16_t language) {
  if (bundle_count < 1 || bundle_count > 8) return {};
  static constexpr const char* kGerman[8] = {"Einzel-Leiter", "Doppel-Leiter", "3er-Leiter",
                                             "4er-Leiter",    "5er-Leiter",    "6er-Leiter",
                                             "7er-Leiter",    "8er-Leiter"};
  if (language == 1) return kGerman[bundle_count - 1];
  if (language == 2)
    return bundle_count == 1 ? "single conductor"
                             : std::to_string(bundle_count) + "-conductor-bundle";
  return {};
}

std::string conductor_line(int16_t language) {
  const model::InputData& in = model::input();
  return trim(in.Cond_designation_1) + "   " + trim(in.Cond_designation_2) + "   " +
         trim(in.Cond_standard) + "   " + bundle_text(in.Bundle_count, language);
}

}  // namespace kelo::diagrams
