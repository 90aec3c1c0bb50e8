#pragma once
// Texts of files written by Windows programs in the Western code page.

#include <string>
#include <string_view>

namespace kelo::conductor {

// Windows-1252 bytes as UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same
// number, as Windows converts them.
std::string windows1252_to_utf8(std::string_view bytes);

}  // namespace kelo::conductor
