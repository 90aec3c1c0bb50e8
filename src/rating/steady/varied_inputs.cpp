#include "rating/steady/varied_inputs.h"

#include "common/convert.h"

namespace kelo {

VariedInputsGuard::VariedInputsGuard(CurrentText current)
    : ctx_(model::context()),
      Conductor_temperature_saved_(ctx_.input.Conductor_temperature),
      Ambient_temperature_saved_(ctx_.input.Ambient_temperature),
      Ground_temperature_saved_(ctx_.input.Ground_temperature),
      Wind_speed_saved_(ctx_.input.Wind_speed),
      current_form_(current),
      current_is_number_(is_numeric(ctx_.input.Current_per_subconductor_text)),
      current_text_(ctx_.input.Current_per_subconductor_text),
      mode_current_from_temperature_(ctx_.input.Mode_current_from_temperature),
      mode_temperature_from_current_(ctx_.input.Mode_temperature_from_current),
      current_is_bundle_total_(ctx_.input.Current_is_bundle_total),
      tb207_(ctx_.tb207),
      tb601_(ctx_.tb601),
      webs_kirn_(ctx_.webs_kirn),
      table_run_active_(ctx_.session.Table_run_active) {
  if (current_is_number_) Current_saved_ = to_double(current_text_);
}

VariedInputsGuard::~VariedInputsGuard() {
  model::InputData& in = ctx_.input;
  in.Conductor_temperature = Conductor_temperature_saved_;
  in.Ambient_temperature = Ambient_temperature_saved_;
  in.Ground_temperature = Ground_temperature_saved_;
  in.Wind_speed = Wind_speed_saved_;
  // A text that was no number (an empty box) comes back as it was.
  in.Current_per_subconductor_text = current_is_number_ && current_form_ == CurrentText::kNumberForm
                                         ? number_text(Current_saved_)
                                         : current_text_;
  in.Mode_current_from_temperature = mode_current_from_temperature_;
  in.Mode_temperature_from_current = mode_temperature_from_current_;
  in.Current_is_bundle_total = current_is_bundle_total_;
  ctx_.tb207 = tb207_;
  ctx_.tb601 = tb601_;
  // The answer to the low-wind question holds for the rest of the session's
  // run; everything else of the Webs and Kirn cells comes back.
  const int16_t answer = ctx_.webs_kirn.Webs_min_wind_answer;
  ctx_.webs_kirn = webs_kirn_;
  ctx_.webs_kirn.Webs_min_wind_answer = answer;
  ctx_.session.Table_run_active = table_run_active_;
}

}  // namespace kelo
