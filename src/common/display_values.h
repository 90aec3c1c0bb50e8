#pragma once
// Texts a calculation produces for display (the heat-balance line, the wind
// display, the factors of a method) without writing them anywhere itself.
// A method entry collects them while it runs and hands them back in its
// outcome; the caller writes them into the labels named.

#include <string>
#include <string_view>
#include <vector>

namespace kelo {

struct DisplayValue {
  std::string control;  // object name of the label, e.g. "Label6"
  std::string text;
};

using DisplayValues = std::vector<DisplayValue>;

// Collects the display values of the calling thread while alive; a value
// written again for the same control replaces the earlier one. Collectors
// nest: the inner one hands its values on to the outer one when it ends.
class DisplayCollector {
 public:
  DisplayCollector() : outer_(active_) { active_ = this; }
  ~DisplayCollector() {
    active_ = outer_;
    if (outer_ != nullptr)
      for (auto& v : values_) outer_->put(v.control, v.text);
  }
  DisplayCollector(const DisplayCollector&) = delete;
  DisplayCollector& operator=(const DisplayCollector&) = delete;

  const DisplayValues& values() const { return values_; }
  DisplayValues take() { return std::move(values_); }

  // Records a value in the collector active on this thread; without one
  // the value goes nowhere.
  static void show(std::string_view control, std::string text) {
    if (active_ != nullptr) active_->put(control, std::move(text));
  }

 private:
  void put(std::string_view control, std::string text) {
    for (auto& v : values_) {
      if (v.control == control) {
        v.text = std::move(text);
        return;
      }
    }
    values_.push_back({std::string(control), std::move(text)});
  }

  DisplayCollector* outer_;
  DisplayValues values_;
  static inline thread_local DisplayCollector* active_ = nullptr;
};

// The value last shown for a control, or nullptr.
inline const std::string* find_display(const DisplayValues& values, std::string_view control) {
  for (const auto& v : values)
    if (v.control == control) return &v.text;
  return nullptr;
}

}  // namespace kelo
