#pragma once
// Writing texts in UTF-8.

#include <string>

namespace kelo {

// Appends the UTF-8 form of a code point: one byte below 0x80, two below
// 0x800, three below 0x10000, else four. The code point is not checked (a
// surrogate takes three bytes like any other).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace kelo
