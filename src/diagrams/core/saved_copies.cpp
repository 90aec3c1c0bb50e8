#include "diagrams/core/saved_copies.h"

#include "common/convert.h"
#include "model/diagrams.h"
#include "model/input_data.h"
#include "model/webs_kirn.h"

namespace kelo::diagrams {

void store_saved_copies() {
  model::DiagramSavedCopies& s = model::diagrams().saved;
  const model::InputData& in = model::input();
  const model::WebsKirnCells& wk = model::webs_kirn();
  s.Kirn_result_saved = wk.Kirn_result;
  s.Webs_result_saved = wk.Webs_result;
  s.Conductor_temperature_saved = in.Conductor_temperature;
  s.Wind_speed_saved = in.Wind_speed;
  s.Webs_current_saved = wk.Webs_current;
  s.Kirn_current_saved = wk.Kirn_current;
  s.current_text_was_number = is_numeric(in.Current_per_subconductor_text);
  s.Current_saved = s.current_text_was_number ? to_double(in.Current_per_subconductor_text) : 0.0;
  s.current_text = in.Current_per_subconductor_text;
}

void restore_saved_copies() {
  const model::DiagramSavedCopies& s = model::diagrams().saved;
  model::InputData& in = model::input();
  model::WebsKirnCells& wk = model::webs_kirn();
  wk.Kirn_result = s.Kirn_result_saved;
  wk.Webs_result = s.Webs_result_saved;
  in.Conductor_temperature = s.Conductor_temperature_saved;
  in.Wind_speed = s.Wind_speed_saved;
  wk.Webs_current = s.Webs_current_saved;
  wk.Kirn_current = s.Kirn_current_saved;
  in.Current_per_subconductor_text =
      s.current_text_was_number ? number_text(s.Current_saved) : s.current_text;
}

}  // namespace kelo::diagrams
