#pragma once

// Messages as whole sentences per language, with named slots ("{path}",
// "{user}", ...) that are filled in last, so that each language keeps its
// own word order.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelo::excel {

using Slots = std::vector<std::pair<std::string_view, std::string>>;

// The text with each "{slot}" filled in; a slot not given stays as written.
std::string fill(std::string_view text, const Slots& slots);

}  // namespace kelo::excel
