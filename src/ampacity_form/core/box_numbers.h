#pragma once
// Reading the number a box holds.

#include <optional>
#include <string_view>

#include "common/convert.h"
#include "common/runtime_error.h"

namespace kelo::form {

// A numeric text (is_numeric) at single precision. Empty for a number beyond
// the single range: no box takes one, so the boxes refuse it like a value
// beyond their own limit.
inline std::optional<float> single_value(std::string_view numeric_text) {
  try {
    return to_single(numeric_text);
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
}

}  // namespace kelo::form
