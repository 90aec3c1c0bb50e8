#include "fake_form.h"

#include "ampacity_form/core/input_boxes.h"
#include "model/checks.h"

namespace kelo::test {

void FakeCheckForm::set_text(std::string_view control, std::string_view text) {
  std::string& shown = texts[std::string(control)];
  record("text " + std::string(control) + "=" + std::string(text));
  if (shown == text) return;
  shown = std::string(text);
  const form::BoxChange change = form::on_input_box_changed(control, text);
  if (change.empty_box) set_text(control, "");
}

void FakeCheckForm::record(std::string event) {
  const size_t shown = host_ != nullptr ? host_->messages.size() : 0;
  events.push_back(event + " [" + std::to_string(shown) + ", " +
                   std::to_string(model::checks().Input_ok) + "]");
}

}  // namespace kelo::test
