/*
 * Puts values into the "{name}" slots of a message text in one left-to-right scan; values put in
 * are not scanned again.
 */
#include "excel/sentences.h"

#include <algorithm>

namespace kelo::excel {

std::string fill(std::string_view text, const Slots& slots) {
  std::string m;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('{', at);
    const std::size_t close = text.find('}', open);
    // With no "{" left, or no "}" after it, the rest is copied as it stands, so "ab{c" stays
    // "ab{c".
    if (open == std::string_view::npos || close == std::string_view::npos) {
      m.append(text.substr(at));
      break;
    }
    m.append(text.substr(at, open - at));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto slot =
        std::find_if(slots.begin(), slots.end(), [&](const auto& s) { return s.first == name; });
    m += slot != slots.end() ? slot->second : std::string(text.substr(open, close - open + 1));
    at = close + 1;
  }
  return m;
}

}  // namespace kelo::excel
