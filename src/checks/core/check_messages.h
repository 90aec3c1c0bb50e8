#pragma once
// Message texts of the checks in both interface languages, and how a check
// shows one.

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/host.h"

namespace kelo::checks {

struct CheckMessage {
  std::string de;
  std::string de_title;
  std::string en;
  std::string en_title;
  int de_style = mb::kCritical;
  int en_style = mb::kCritical;
};

// Joins lines with "\r\n"; with end_break the last line gets one too.
std::string join_lines(std::initializer_list<std::string_view> lines, bool end_break = false);

// Shows the message in the interface language (1 German, 2 English); with
// any other language nothing is shown.
void show(const CheckMessage& message);

// The input boxes' own message for a text that is no number.
CheckMessage not_a_number_message();

}  // namespace kelo::checks
