#pragma once
// Conversions between numbers and the texts users enter and see.
//
// Every subsystem parses and shows numbers only through these helpers: they
// follow the decimal separator that start-up found in the user's locale
// (Decimal_separator_mode of the calling thread's calculation context: 1 comma,
// 2 point, 0 neither, which reads as a point), never the C library's
// LC_NUMERIC.
//
// The numeric test accepts: optional blanks around the number, an optional
// leading '+' or '-', digits with at most one decimal separator (the locale's
// one; the other separator makes the text non-numeric), at least one digit
// (".5" and "5." are numbers), and an optional exponent ('e' or 'E', optional
// sign, at least one digit). A lone "-", the empty text, thousands separators,
// tabs and a value beyond the double range ("1E+400") are not numbers.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Where the decimal-separator mode comes from. The calculation context lives
// above this layer, so it plugs itself in here; without a source the mode is
// 2 (point).
using DecimalModeSource = int16_t (*)();
void set_decimal_mode_source(DecimalModeSource source);

// The locale's decimal separator: ',' in comma mode, '.' otherwise.
char decimal_separator();

// True when text is a number in the user's notation (see above).
bool is_numeric(std::string_view text);

// Text to number. A text that is not numeric raises error 13 (type mismatch);
// a value too large for the type raises error 6 (overflow); a value too small
// for it reads as 0. to_single rounds the decimal text straight to single
// precision; the integer forms read a double and round it as below
// ("2,5" -> 2 in comma mode).
double to_double(std::string_view text);
float to_single(std::string_view text);
int16_t to_int16(std::string_view text);
int32_t to_int32(std::string_view text);

// Number to whole number, rounding halves to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2); out of range (after rounding: 32767.5 -> error) or
// not a number raises error 6.
int16_t to_int16(double value);
int32_t to_int32(double value);

// Single precision of a double, rounded to the nearest; a finite value beyond
// the float range raises error 6 (infinities and NaN pass through).
float to_single(double value);

// Number to text as the default conversion shows it: the value rounded to 15
// significant digits for a double and 7 for a single, trailing zeros dropped,
// no digit grouping, no leading blank, the locale's separator ("0,1", "-12.5").
// Plain notation while the decimal exponent is from -4 to 14 (double) or 6
// (single): 0.0001 -> "0.0001", 123456789012345 -> "123456789012345",
// 1234567f -> "1234567". Outside, exponent form with at least two exponent
// digits: 0.00001 -> "1E-05", 1e15 -> "1E+15", 1.5e20 -> "1.5E+20",
// 12345678f -> "1.234568E+07". Zero (also -0) is "0". NaN and infinities,
// which the runtime never produced, show as "NaN", "Inf" and "-Inf".
// A single widened to double shows its binary error: number_text(double(16.7f))
// is "16.7000007629395", number_text(16.7f) is "16.7".
std::string number_text(double value);
std::string number_text(float value);
std::string number_text(int value);

// Number formatted by a pattern such as "##0.0#", "0.0####", "####0", "00":
// '0' a digit always shown, '#' a digit shown only when significant, '.' the
// locale's separator. Halves round away from zero on the decimal value
// (0.125 -> "0.13"). A pattern of only '#' shows nothing for 0. A negative
// value that rounds to 0 shows no sign.
//
// Details decided here:
// - the value is first taken as its 15-digit text (number_text's digits), and
//   that text is rounded at the pattern's last digit, so 2.675 -> "2.68" with
//   "0.00" and 1.005 -> "1.01", although both are below the half in binary;
// - the integer part shows at least as many digits as there are placeholders
//   from the leftmost '0' before the separator ("0#0" shows three); it is never
//   cut ("00" of 123 is "123"); with no '0' there a zero integer part shows
//   nothing ("#.##" of 0.5 is ".5");
// - trailing zeros of the decimals are dropped where the pattern has '#';
//   a pattern with a separator always shows it ("0.##" of 5 is "5.");
// - any other character before or after the digits is copied as it is; the
//   sign comes first ("-5 h"). Thousands separators, percent, exponents and
//   sections (';') are not supported.
std::string format_number(double value, std::string_view pattern);

// As format_number, for a single-precision value: rounds on the value's
// 7-digit text, so 2.675f -> "2.68" with "0.00" (as a double it is 2.67499995).
// A separate name because a float overload would make integer arguments ambiguous.
std::string format_single(float value, std::string_view pattern);
// A single passed to format_number would round on its 15-digit binary error
// (2.675f -> "2.67"); make that a compile error.
template <typename T>
requires std::same_as<T, float> std::string format_number(T value, std::string_view pattern)
= delete;

// A date and time split into parts, for the report patterns "dd.mm.yyyy",
// "hh:mm", "nn", "ss".
struct DateTime {
  int year = 1899, month = 12, day = 30;
  int hour = 0, minute = 0, second = 0;
};

// The parts of a date-time value counted in days since 30 December 1899, the
// time of day rounded to the nearest second (-1.25 is 29 December 1899 06:00).
// Beyond 3,000,000 days either way (or not finite) raises error 6.
DateTime date_time_from_days(double days);

// Pattern tokens: d dd (day), m mm (month, or minutes right after an hour
// token), yy yyyy (year), h hh (hour), n nn (minutes), s ss (seconds); a
// doubled letter pads to two digits. '/' is the date separator (the second
// overload; the first keeps '/'), every other character is copied.
std::string format_date_time(const DateTime& dt, std::string_view pattern);
std::string format_date_time(const DateTime& dt, std::string_view pattern, char date_separator);

// A date-time value as a spreadsheet cell shows it: the date alone when the
// value is whole, the time of day alone from 0 to below 1, else both; the
// date in date_pattern, the time as "hh:nn:ss". Beyond the range of
// date_time_from_days raises error 6.
std::string date_value_text(double days, std::string_view date_pattern);

// The day count (as date_time_from_days takes it) of an ISO 8601 date and
// time as workbooks store it: "2024-05-01", "2024-05-01T13:30:00" (seconds
// with or without a fraction, an optional "Z"), or a time of day alone,
// "13:30:00". Nothing for any other text or a date that does not exist.
std::optional<double> days_from_iso_text(std::string_view text);

// Removes leading and trailing blanks (spaces only, not tabs or line ends).
std::string trim(std::string_view text);

// Replaces the locale's separator by '.', for texts that must be stored with
// a point, and back.
std::string to_point_text(std::string_view text);
std::string from_point_text(std::string_view text);

}  // namespace kelo
