#pragma once
// The explanatory texts of the help-text dialog of the input form.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo::form {

// The text of a topic in a language (1 German, 2 English), line by line;
// each line ends with a line feed and a carriage return, a paragraph with two.
// Empty for any other topic or language.
std::string additional_info_text(std::string_view topic, int16_t language);

}  // namespace kelo::form
