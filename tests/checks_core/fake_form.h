#pragma once
// A stand-in for the input form: records what the checks do to it, in order,
// and runs the real input-box handlers when a box's text changes.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "checks/core/check_form.h"
#include "support/recording_host.h"

namespace kelo::test {

class FakeCheckForm : public checks::CheckForm {
 public:
  explicit FakeCheckForm(const RecordingHost* host = nullptr) : host_(host) {}

  void select_page(int p) override {
    page = p;
    record("page " + std::to_string(p));
  }
  // As the form does, runs the box's change handler when the text differs.
  void set_text(std::string_view control, std::string_view text) override;
  std::string text(std::string_view control) const override {
    auto it = texts.find(control);
    return it == texts.end() ? std::string() : it->second;
  }
  bool can_focus(std::string_view control) const override {
    return !unfocusable.contains(std::string(control));
  }
  void focus(std::string_view control) override {
    focused = std::string(control);
    record("focus " + focused);
  }

  int page = -1;
  std::string focused;
  std::map<std::string, std::string, std::less<>> texts;
  std::set<std::string> unfocusable;
  // Each event with the number of message boxes shown before it and the
  // value of Input_ok at that moment: "page 0 [0, -1]".
  std::vector<std::string> events;

 private:
  void record(std::string event);
  const RecordingHost* host_;
};

}  // namespace kelo::test
