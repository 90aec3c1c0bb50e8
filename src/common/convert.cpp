#include "common/convert.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "common/runtime_error.h"

namespace kelo {

namespace {

// Set once before main by the calculation context; read from every thread.
std::atomic<DecimalModeSource> decimal_mode_source{nullptr};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A number text split into its parts, checked against the grammar in convert.h.
struct ScannedNumber {
  bool valid = false;
  std::string normal;  // "-12.5e3": point separator, no '+', for from_chars
  int magnitude = 0;   // decimal exponent of the leading non-zero digit (clamped)
  bool all_zero = true;
};

ScannedNumber scan_number(std::string_view text) {
  ScannedNumber out;
  const char sep = decimal_separator();
  const char other = sep == ',' ? '.' : ',';
  size_t i = 0, n = text.size();
  while (i < n && text[i] == ' ') ++i;
  while (n > i && text[n - 1] == ' ') --n;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out.normal += '-';
    ++i;
  }
  int int_digits = 0, leading_frac_zeros = 0, digits = 0;
  bool seen_nonzero = false;
  for (; i < n && is_digit(text[i]); ++i, ++digits) {
    out.normal += text[i];
    if (text[i] != '0') seen_nonzero = true;
    if (seen_nonzero) ++int_digits;
  }
  if (i < n && text[i] == sep) {
    out.normal += '.';
    for (++i; i < n && is_digit(text[i]); ++i, ++digits) {
      out.normal += text[i];
      if (text[i] != '0') seen_nonzero = true;
      if (!seen_nonzero) ++leading_frac_zeros;
    }
  }
  if (digits == 0) return out;
  long long exponent = 0;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    out.normal += 'e';
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      negative = text[i] == '-';
      if (negative) out.normal += '-';
      ++i;
    }
    const size_t first = i;
    for (; i < n && is_digit(text[i]); ++i) {
      out.normal += text[i];
      exponent = std::min(exponent * 10 + (text[i] - '0'), 1'000'000'000LL);
    }
    if (i == first) return out;
    if (negative) exponent = -exponent;
  }
  if (i != n || text.find(other) != std::string_view::npos) return out;
  out.valid = true;
  out.all_zero = !seen_nonzero;
  const long long magnitude =
      (int_digits > 0 ? int_digits - 1 : -(leading_frac_zeros + 1)) + exponent;
  out.magnitude = static_cast<int>(std::clamp(magnitude, -2'000'000'000LL, 2'000'000'000LL));
  return out;
}

template <typename T>
bool parse_scanned(const ScannedNumber& s, T& value) {
  const char* first = s.normal.data();
  const char* last = first + s.normal.size();
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec == std::errc::result_out_of_range) {
    if (s.magnitude > 0) return false;  // overflow
    value = (s.normal[0] == '-') ? -T(0) : T(0);
    return true;
  }
  return ec == std::errc() && ptr == last;
}

template <typename T>
T parse_number(std::string_view text) {
  const ScannedNumber s = scan_number(text);
  if (!s.valid) throw RuntimeError(err::kTypeMismatch);
  T value{};
  if (!parse_scanned(s, value)) throw RuntimeError(err::kOverflow);
  return value;
}

// Nearest whole number, halves to the even one, without relying on the
// floating-point rounding mode.
double round_half_even(double v) {
  const double lower = std::floor(v);
  const double diff = v - lower;
  if (diff < 0.5) return lower;
  if (diff > 0.5) return lower + 1.0;
  return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

template <typename Int>
Int to_whole(double value) {
  if (std::isnan(value)) throw RuntimeError(err::kOverflow);
  const double r = round_half_even(value);
  if (r < static_cast<double>(std::numeric_limits<Int>::min()) ||
      r > static_cast<double>(std::numeric_limits<Int>::max())) {
    throw RuntimeError(err::kOverflow);
  }
  return static_cast<Int>(r);
}

// A finite, non-zero magnitude as its significant decimal digits (trailing
// zeros dropped) and the decimal exponent of the first digit:
// 0.0125 -> "125", -2.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

template <typename T>
Decimal decimal_of(T magnitude, int significant) {
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude,
                           std::chars_format::scientific, significant - 1);
  const std::string_view text(buf.data(), static_cast<size_t>(res.ptr - buf.data()));
  const size_t e = text.find('e');
  Decimal d;
  for (size_t i = 0; i < e; ++i) {
    if (is_digit(text[i])) d.digits += text[i];
  }
  std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                  d.exponent);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

template <typename T>
std::string general_text(T value, int significant) {
  if (value == 0) return "0";
  if (std::isnan(value)) return "NaN";
  std::string out = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return out + "Inf";
  const Decimal d = decimal_of(std::fabs(value), significant);
  const char sep = decimal_separator();
  if (d.exponent < -4 || d.exponent >= significant) {
    out += d.digits[0];
    if (d.digits.size() > 1) {
      out += sep;
      out.append(d.digits, 1);
    }
    out += 'E';
    out += d.exponent < 0 ? '-' : '+';
    const int e = std::abs(d.exponent);
    if (e < 10) out += '0';
    out += std::to_string(e);
  } else if (d.exponent < 0) {
    out += '0';
    out += sep;
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    out += d.digits;
  } else {
    const size_t int_len = static_cast<size_t>(d.exponent) + 1;
    if (d.digits.size() <= int_len) {
      out += d.digits;
      out.append(int_len - d.digits.size(), '0');
    } else {
      out.append(d.digits, 0, int_len);
      out += sep;
      out.append(d.digits, int_len);
    }
  }
  return out;
}

bool is_placeholder(char c) {
  return c == '0' || c == '#';
}

std::string format_decimal(bool negative, const Decimal* value, std::string_view pattern) {
  // Split the pattern: literals, integer placeholders, separator, decimals, literals.
  size_t first = 0;
  while (first < pattern.size() && !is_placeholder(pattern[first]) && pattern[first] != '.') {
    ++first;
  }
  size_t last = pattern.size();
  while (last > first && !is_placeholder(pattern[last - 1]) && pattern[last - 1] != '.') --last;
  const std::string_view prefix = pattern.substr(0, first);
  const std::string_view body = pattern.substr(first, last - first);
  const std::string_view suffix = pattern.substr(last);
  const size_t point = body.find('.');
  const bool has_point = point != std::string_view::npos;
  std::string int_pattern, frac_pattern;
  for (size_t i = 0; i < body.size(); ++i) {
    if (!is_placeholder(body[i])) continue;
    (has_point && i > point ? frac_pattern : int_pattern) += body[i];
  }
  const size_t places = frac_pattern.size();
  const size_t zero_at = int_pattern.find('0');
  const size_t min_int = zero_at == std::string::npos ? 0 : int_pattern.size() - zero_at;

  // Integer and decimal digits of the value, then rounding half away from
  // zero at the last place.
  std::string int_digits, frac_digits;
  if (value) {
    const int e = value->exponent;
    if (e >= 0) {
      const size_t int_len = static_cast<size_t>(e) + 1;
      int_digits = value->digits.substr(0, std::min(int_len, value->digits.size()));
      int_digits.append(int_len - int_digits.size(), '0');
      if (value->digits.size() > int_len) frac_digits = value->digits.substr(int_len);
    } else {
      frac_digits.assign(static_cast<size_t>(-e - 1), '0');
      frac_digits += value->digits;
    }
  }
  const bool round_up = frac_digits.size() > places && frac_digits[places] >= '5';
  frac_digits.resize(places, '0');
  if (round_up) {
    std::string all = int_digits + frac_digits;
    size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0) {
      all.insert(all.begin(), '1');
    } else {
      ++all[i - 1];
    }
    int_digits = all.substr(0, all.size() - places);
    frac_digits = all.substr(all.size() - places);
  }
  const size_t nonzero = int_digits.find_first_not_of('0');
  int_digits.erase(0, nonzero == std::string::npos ? int_digits.size() : nonzero);
  const bool is_zero =
      int_digits.empty() && frac_digits.find_first_not_of('0') == std::string::npos;
  if (int_digits.size() < min_int) int_digits.insert(0, min_int - int_digits.size(), '0');
  size_t keep = places;
  while (keep > 0 && frac_pattern[keep - 1] == '#' && frac_digits[keep - 1] == '0') --keep;
  frac_digits.resize(keep);

  std::string out;
  if (negative && !is_zero) out += '-';
  out += prefix;
  out += int_digits;
  if (has_point) out += decimal_separator();
  out += frac_digits;
  out += suffix;
  return out;
}

template <typename T>
std::string format_value(T value, int significant, std::string_view pattern) {
  if (!std::isfinite(value)) return general_text(value, significant);
  if (value == 0) return format_decimal(false, nullptr, pattern);
  const Decimal d = decimal_of(std::fabs(value), significant);
  return format_decimal(std::signbit(value), &d, pattern);
}

std::string two_digits(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

void set_decimal_mode_source(DecimalModeSource source) {
  decimal_mode_source.store(source);
}

char decimal_separator() {
  const DecimalModeSource source = decimal_mode_source.load();
  const int16_t mode = source != nullptr ? source() : 2;
  return mode == 1 ? ',' : '.';
}

bool is_numeric(std::string_view text) {
  const ScannedNumber s = scan_number(text);
  double value = 0;
  return s.valid && parse_scanned(s, value);
}

double to_double(std::string_view text) {
  return parse_number<double>(text);
}
float to_single(std::string_view text) {
  return parse_number<float>(text);
}
int16_t to_int16(std::string_view text) {
  return to_int16(to_double(text));
}
int32_t to_int32(std::string_view text) {
  return to_int32(to_double(text));
}

int16_t to_int16(double value) {
  return to_whole<int16_t>(value);
}
int32_t to_int32(double value) {
  return to_whole<int32_t>(value);
}

float to_single(double value) {
  // Halfway between FLT_MAX and the next power of two rounds (to even) up to infinity.
  constexpr double kOverflowAt = 0x1.ffffffp+127;
  if (std::isfinite(value) && std::fabs(value) >= kOverflowAt) throw RuntimeError(err::kOverflow);
  return static_cast<float>(value);
}

std::string number_text(double value) {
  return general_text(value, 15);
}
std::string number_text(float value) {
  return general_text(value, 7);
}
std::string number_text(int value) {
  return std::to_string(value);
}

std::string format_number(double value, std::string_view pattern) {
  return format_value(value, 15, pattern);
}

std::string format_single(float value, std::string_view pattern) {
  return format_value(value, 7, pattern);
}

DateTime date_time_from_days(double days) {
  if (!std::isfinite(days) || std::fabs(days) > 3.0e6) throw RuntimeError(err::kOverflow);
  double whole = std::trunc(days);
  long long seconds = std::llround(std::fabs(days - whole) * 86400.0);
  if (seconds >= 86400) {
    seconds -= 86400;
    whole += days < 0 ? -1.0 : 1.0;
  }
  DateTime dt;
  dt.hour = static_cast<int>(seconds / 3600);
  dt.minute = static_cast<int>(seconds / 60 % 60);
  dt.second = static_cast<int>(seconds % 60);
  // Civil date from a day count (days since 1970-01-01; day 0 here is 1899-12-30).
  long long z = static_cast<long long>(whole) - 25569 + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  dt.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  dt.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  dt.year = static_cast<int>(yoe + era * 400 + (dt.month <= 2 ? 1 : 0));
  return dt;
}

std::string format_date_time(const DateTime& dt, std::string_view pattern) {
  return format_date_time(dt, pattern, '/');
}

std::string date_value_text(double days, std::string_view date_pattern) {
  const DateTime dt = date_time_from_days(days);
  if (days == std::floor(days)) return format_date_time(dt, date_pattern);
  if (days >= 0.0 && days < 1.0) return format_date_time(dt, "hh:nn:ss");
  return format_date_time(dt, date_pattern) + " " + format_date_time(dt, "hh:nn:ss");
}

namespace {

// Reads exactly `count` digits at `at`, moving past them.
std::optional<int> fixed_digits(std::string_view s, std::size_t& at, std::size_t count) {
  if (at + count > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!is_digit(s[at + i])) return std::nullopt;
    v = v * 10 + (s[at + i] - '0');
  }
  at += count;
  return v;
}

bool skip(std::string_view s, std::size_t& at, char c) {
  if (at >= s.size() || s[at] != c) return false;
  ++at;
  return true;
}

// "hh:mm:ss[.fff]" at `at` as a share of a day.
std::optional<double> iso_time(std::string_view s, std::size_t& at) {
  const auto h = fixed_digits(s, at, 2);
  if (!h || !skip(s, at, ':')) return std::nullopt;
  const auto m = fixed_digits(s, at, 2);
  if (!m || !skip(s, at, ':')) return std::nullopt;
  const auto sec = fixed_digits(s, at, 2);
  if (!sec || *h > 23 || *m > 59 || *sec > 59) return std::nullopt;
  double seconds = *sec;
  if (skip(s, at, '.')) {
    double scale = 0.1;
    const std::size_t first = at;
    for (; at < s.size() && is_digit(s[at]); ++at, scale /= 10.0) seconds += (s[at] - '0') * scale;
    if (at == first) return std::nullopt;
  }
  return (*h * 3600.0 + *m * 60.0 + seconds) / 86400.0;
}

}  // namespace

std::optional<double> days_from_iso_text(std::string_view text) {
  std::size_t at = 0;
  double days = 0.0;
  if (text.size() >= 10 && text[4] == '-') {
    const auto y = fixed_digits(text, at, 4);
    if (!y || !skip(text, at, '-')) return std::nullopt;
    const auto m = fixed_digits(text, at, 2);
    if (!m || !skip(text, at, '-')) return std::nullopt;
    const auto d = fixed_digits(text, at, 2);
    if (!d || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
    static constexpr int kMonthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (*y % 4 == 0 && *y % 100 != 0) || *y % 400 == 0;
    if (*d > kMonthDays[*m - 1] || (*m == 2 && *d == 29 && !leap)) return std::nullopt;
    // Days since 1970-01-01 of a civil date, then counted from 1899-12-30.
    const long long yy = *y - (*m <= 2 ? 1 : 0);
    const long long era = (yy >= 0 ? yy : yy - 399) / 400;
    const long long yoe = yy - era * 400;
    const long long doy = (153 * (*m > 2 ? *m - 3 : *m + 9) + 2) / 5 + *d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    days = static_cast<double>(era * 146097 + doe - 719468 + 25569);
    if (at == text.size()) return days;
    if (!skip(text, at, 'T')) return std::nullopt;
  }
  const std::optional<double> time = iso_time(text, at);
  if (!time) return std::nullopt;
  skip(text, at, 'Z');
  if (at != text.size()) return std::nullopt;
  // Before day 0 the time of day counts away from zero, as date_time_from_days reads it.
  return days < 0.0 ? days - *time : days + *time;
}

std::string format_date_time(const DateTime& dt, std::string_view pattern, char date_separator) {
  std::string out;
  bool after_hour = false;
  for (size_t i = 0; i < pattern.size();) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
    size_t run = 1;
    while (i + run < pattern.size() &&
           std::tolower(static_cast<unsigned char>(pattern[i + run])) == c) {
      ++run;
    }
    auto put = [&](int v) { out += run >= 2 ? two_digits(v) : std::to_string(v); };
    switch (c) {
      case 'd':
        put(dt.day);
        break;
      case 'm':
        put(after_hour ? dt.minute : dt.month);
        break;
      case 'y':
        out += run >= 3 ? std::to_string(dt.year) : two_digits(dt.year % 100);
        break;
      case 'h':
        put(dt.hour);
        break;
      case 'n':
        put(dt.minute);
        break;
      case 's':
        put(dt.second);
        break;
      case '/':
        out.append(run, date_separator);
        break;
      default:
        out.append(pattern.substr(i, run));
        break;
    }
    if (c == 'h') {
      after_hour = true;
    } else if (c == 'd' || c == 'm' || c == 'y' || c == 'n' || c == 's') {
      after_hour = false;
    }
    i += run;
  }
  return out;
}

std::string trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string to_point_text(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), decimal_separator(), '.');
  return out;
}

std::string from_point_text(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '.', decimal_separator());
  return out;
}

}  // namespace kelo
