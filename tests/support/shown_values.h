#pragma once
// Collects what the methods hand back for display while a test runs.

#include <string>
#include <string_view>

#include "common/display_values.h"

namespace kelo::test {

class ShownValues {
 public:
  // The text last shown for a control, or "" when none was.
  std::string operator()(std::string_view control) const {
    const std::string* t = find_display(collector_.values(), control);
    return t != nullptr ? *t : std::string();
  }
  const DisplayValues& all() const { return collector_.values(); }
  bool empty() const { return collector_.values().empty(); }
  std::size_t size() const { return collector_.values().size(); }

 private:
  DisplayCollector collector_;
};

}  // namespace kelo::test
