#pragma once
// Conversions between numbers and the texts users enter and see.
//
// Every subsystem parses and shows numbers only through these helpers: they
// follow the decimal separator that start-up found in the user's locale
// (model::session().Decimal_separator_mode: 1 comma, 2 point, 0 neither, which
// reads as a point), never the C library's LC_NUMERIC.
//
// The numeric test accepts: optional blanks around the number, an optional
// leading '+' or '-', digits with at most one decimal separator (the locale's
// one; the other separator makes the text non-numeric), at least one digit,
// and an optional exponent ('e' or 'E', optional sign, digits). A lone "-",
// the empty text and thousands separators are not numbers.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo {

// The locale's decimal separator: ',' in comma mode, '.' otherwise.
char decimal_separator();

// True when text is a number in the user's notation (see above).
bool is_numeric(std::string_view text);

// Text to number. A text that is not numeric raises error 13 (type mismatch);
// a value too large for the type raises error 6 (overflow).
double to_double(std::string_view text);
float to_single(std::string_view text);
int16_t to_int16(std::string_view text);
int32_t to_int32(std::string_view text);

// Number to whole number, rounding halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2); out of range raises error 6.
int16_t to_int16(double value);
int32_t to_int32(double value);

// Single precision of a double; a finite value beyond the float range raises error 6.
float to_single(double value);

// Number to text as the default conversion shows it: shortest text with at
// most 15 significant digits for a double and 7 for a single, no digit
// grouping, no leading blank, the locale's separator ("0,1", "-12.5", "1E+20").
std::string number_text(double value);
std::string number_text(float value);
std::string number_text(int value);

// Number formatted by a pattern such as "##0.0#", "0.0####", "####0", "00":
// '0' a digit always shown, '#' a digit shown only when significant, '.' the
// locale's separator. Halves round away from zero on the decimal value
// (0.125 -> "0.13"). A pattern of only '#' shows nothing for 0. A negative
// value that rounds to 0 shows no sign.
std::string format_number(double value, std::string_view pattern);

// A date and time split into parts, for the report patterns "dd.mm.yyyy",
// "hh:mm", "nn", "ss".
struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};
std::string format_date_time(const DateTime& dt, std::string_view pattern);

// Removes leading and trailing blanks (spaces only, not tabs or line ends).
std::string trim(std::string_view text);

// Replaces the locale's separator by '.', for texts that must be stored with
// a point, and back.
std::string to_point_text(std::string_view text);

}  // namespace kelo
