#include "common/convert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "common/runtime_error.h"
#include "support/locale_switch.h"

namespace kelo {
namespace {

using test::kComma;
using test::kPoint;
using test::ScopedSeparator;

// Expected texts are written with a point; in comma mode the point becomes a comma.
std::string in_mode(std::string text, int mode) {
  if (mode == kComma) std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

template <typename F>
int error_of(F f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

class BothSeparators : public ::testing::TestWithParam<int> {
 protected:
  int mode() const { return GetParam(); }
  std::string t(std::string text) const { return in_mode(std::move(text), mode()); }
  ScopedSeparator separator_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Convert, BothSeparators, ::testing::Values(kComma, kPoint),
                         [](const auto& info) { return info.param == kComma ? "Comma" : "Point"; });

TEST(Convert, DecimalSeparatorFollowsTheMode) {
  struct Case {
    int mode;
    char separator;
  } cases[] = {{1, ','}, {2, '.'}, {0, '.'}, {7, '.'}};
  for (const auto& c : cases) {
    ScopedSeparator s(c.mode);
    EXPECT_EQ(decimal_separator(), c.separator) << "mode " << c.mode;
  }
}

TEST_P(BothSeparators, NumericTest) {
  struct Case {
    const char* text;  // '.' stands for the locale's separator
    bool numeric;
  } cases[] = {
      {"5", true},
      {"-5", true},
      {"+5", true},
      {"1.5", true},
      {".5", true},
      {"5.", true},
      {"-0.25", true},
      {"  12.5  ", true},
      {"007", true},
      {"1e5", true},
      {"1E-05", true},
      {"1.5E+3", true},
      {"-2.5e-3", true},
      {"1e-400", true},
      {"", false},
      {" ", false},
      {"-", false},
      {"+", false},
      {".", false},
      {"-.", false},
      {"1.2.3", false},
      {"abc", false},
      {"12a", false},
      {"1e", false},
      {"1e+", false},
      {"e5", false},
      {"\t5", false},
      {"5\n", false},
      {"1E+400", false},
      {"-1e400", false},
      {"- 5", false},
      {"--5", false},
      {"5-", false},
      {"(5)", false},
      {"&H10", false},
      {"1 000", false},
      {"0x10", false},
      {"\xD9\xA1\xD9\xA2", false},  // Arabic-Indic digits
      {"0000000000000000000000000000000000000001.5", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_numeric(t(c.text)), c.numeric) << '"' << t(c.text) << '"';
  }
}

TEST(Convert, OtherSeparatorIsNotANumber) {
  struct Case {
    int mode;
    const char* text;
    bool numeric;
  } cases[] = {
      {kComma, "1,5", true}, {kComma, "1.5", false}, {kComma, "1.000,5", false},
      {kPoint, "1.5", true}, {kPoint, "1,5", false}, {kPoint, "1,000.5", false},
      {0, "1.5", true},      {0, "1,5", false},
  };
  for (const auto& c : cases) {
    ScopedSeparator s(c.mode);
    EXPECT_EQ(is_numeric(c.text), c.numeric) << c.text << " in mode " << c.mode;
  }
}

TEST_P(BothSeparators, TextToDouble) {
  struct Case {
    const char* text;
    double value;
    int error;
  } cases[] = {
      {"1.5", 1.5, 0},    {" -12.25 ", -12.25, 0},
      {"+3", 3.0, 0},     {"1e3", 1000.0, 0},
      {"0.1", 0.1, 0},    {"1.7976931348623157e308", DBL_MAX, 0},
      {"1e-400", 0.0, 0}, {"-0.5", -0.5, 0},
      {"", 0, 13},        {"abc", 0, 13},
      {"-", 0, 13},       {"1e400", 0, 6},
      {"-1e400", 0, 6},   {"0.0001e400", 0, 6},
  };
  for (const auto& c : cases) {
    const std::string text = t(c.text);
    EXPECT_EQ(error_of([&] { to_double(text); }), c.error) << text;
    if (c.error == 0) {
      EXPECT_EQ(to_double(text), c.value) << text;
    }
  }
}

TEST_P(BothSeparators, TextToSingle) {
  struct Case {
    const char* text;
    float value;
    int error;
  } cases[] = {
      {"0.1", 0.1f, 0},       {"16.7", 16.7f, 0}, {"-12.5", -12.5f, 0},
      {"3.4e38", 3.4e38f, 0}, {"1e-50", 0.f, 0},  {"3.5e38", 0, 6},
      {"1e39", 0, 6},         {"", 0, 13},        {"x", 0, 13},
  };
  for (const auto& c : cases) {
    const std::string text = t(c.text);
    EXPECT_EQ(error_of([&] { to_single(text); }), c.error) << text;
    if (c.error == 0) {
      EXPECT_EQ(to_single(text), c.value) << text;
    }
  }
}

TEST_P(BothSeparators, TextToWholeNumbersRoundsHalvesToEven) {
  struct Case {
    const char* text;
    int32_t value;
    int error16;
    int error32;
  } cases[] = {
      {"2.5", 2, 0, 0},
      {"3.5", 4, 0, 0},
      {"-2.5", -2, 0, 0},
      {"0.5", 0, 0, 0},
      {"2.51", 3, 0, 0},
      {" 17 ", 17, 0, 0},
      {"32767", 32767, 0, 0},
      {"32767.5", 32768, 6, 0},
      {"-32768.5", -32768, 0, 0},
      {"32768", 32768, 6, 0},
      {"-32769", -32769, 6, 0},
      {"1e5", 100000, 6, 0},
      {"2147483647.4", 2147483647, 6, 0},
      {"2147483647.5", 0, 6, 6},
      {"", 0, 13, 13},
      {"x", 0, 13, 13},
      {"1e400", 0, 6, 6},
  };
  for (const auto& c : cases) {
    const std::string text = t(c.text);
    EXPECT_EQ(error_of([&] { to_int16(text); }), c.error16) << text;
    EXPECT_EQ(error_of([&] { to_int32(text); }), c.error32) << text;
    if (c.error16 == 0) {
      EXPECT_EQ(to_int16(text), c.value) << text;
    }
    if (c.error32 == 0) {
      EXPECT_EQ(to_int32(text), c.value) << text;
    }
  }
}

TEST(Convert, NumberToWholeNumberRoundsHalvesToEven) {
  struct Case {
    double value;
    int32_t expected;
    int error16;
    int error32;
  } cases[] = {
      {0.5, 0, 0, 0},
      {1.5, 2, 0, 0},
      {2.5, 2, 0, 0},
      {3.5, 4, 0, 0},
      {-0.5, 0, 0, 0},
      {-1.5, -2, 0, 0},
      {-2.5, -2, 0, 0},
      {2.4999999, 2, 0, 0},
      {2.5000001, 3, 0, 0},
      {1000.5, 1000, 0, 0},
      {1001.5, 1002, 0, 0},
      {-32768.0, -32768, 0, 0},
      {-32768.5, -32768, 0, 0},
      {-32768.6, -32769, 6, 0},
      {32767.49, 32767, 0, 0},
      {32767.5, 32768, 6, 0},
      {2147483646.5, 2147483646, 6, 0},
      {2147483647.5, 0, 6, 6},
      {-2147483648.5, -2147483648, 6, 0},
      {1e10, 0, 6, 6},
      {-1e300, 0, 6, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(error_of([&] { to_int16(c.value); }), c.error16) << c.value;
    EXPECT_EQ(error_of([&] { to_int32(c.value); }), c.error32) << c.value;
    if (c.error16 == 0) {
      EXPECT_EQ(to_int16(c.value), c.expected) << c.value;
    }
    if (c.error32 == 0) {
      EXPECT_EQ(to_int32(c.value), c.expected) << c.value;
    }
  }
  EXPECT_EQ(error_of([] { to_int16(std::nan("")); }), err::kOverflow);
  EXPECT_EQ(error_of([] { to_int32(HUGE_VAL); }), err::kOverflow);
}

TEST(Convert, SinglePrecisionOfADouble) {
  EXPECT_EQ(to_single(0.1), 0.1f);
  EXPECT_EQ(to_single(-16.7), -16.7f);
  EXPECT_EQ(to_single(double(FLT_MAX)), FLT_MAX);
  EXPECT_EQ(to_single(1e-50), 0.0f);
  EXPECT_TRUE(std::isinf(to_single(HUGE_VAL)));
  EXPECT_EQ(error_of([] { to_single(1e39); }), err::kOverflow);
  EXPECT_EQ(error_of([] { to_single(-1e39); }), err::kOverflow);
  EXPECT_EQ(error_of([] { to_single(3.5e38); }), err::kOverflow);
}

TEST_P(BothSeparators, DoubleToText) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.5, "1.5"},
      {-12.5, "-12.5"},
      {40.0, "40"},
      {42.5, "42.5"},
      {1600.0, "1600"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {-2.0 / 3.0, "-0.666666666666667"},
      {double(16.7f), "16.7000007629395"},
      {123456789012345.0, "123456789012345"},
      {99999999999999.9, "99999999999999.9"},
      {99999999999999.95, "100000000000000"},  // the carry stays plain
      {999999999999999.4, "999999999999999"},
      {999999999999999.9, "1E+15"},
      {1e15, "1E+15"},
      {1234567890123456.0, "1.23456789012346E+15"},
      {1e20, "1E+20"},
      {-1.5e20, "-1.5E+20"},
      {1e100, "1E+100"},
      {0.0001, "0.0001"},
      {0.00012345, "0.00012345"},
      {0.00001, "1E-05"},
      {1e-7, "1E-07"},
      {-1.25e-7, "-1.25E-07"},
      {1e-300, "1E-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value), t(c.text)) << c.text;
}

TEST_P(BothSeparators, SingleToText) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {0.1f, "0.1"},
      {16.7f, "16.7"},
      {-12.5f, "-12.5"},
      {1.0f / 3.0f, "0.3333333"},
      {2.0f / 3.0f, "0.6666667"},
      {1234567.0f, "1234567"},
      {12345678.0f, "1.234568E+07"},
      {1e7f, "1E+07"},
      {0.0001f, "0.0001"},
      {1e-5f, "1E-05"},
      {3.4028235e38f, "3.402823E+38"},
  };
  for (const auto& c : cases) EXPECT_EQ(number_text(c.value), t(c.text)) << c.text;
}

TEST(Convert, WholeNumberToText) {
  EXPECT_EQ(number_text(0), "0");
  EXPECT_EQ(number_text(-5), "-5");
  EXPECT_EQ(number_text(32767), "32767");
  EXPECT_EQ(number_text(-2147483647 - 1), "-2147483648");
}

TEST_P(BothSeparators, NumberPatterns) {
  struct Case {
    double value;
    const char* pattern;
    const char* text;
  } cases[] = {
      // halves round away from zero on the decimal value
      {0.125, "##0.00", "0.13"},
      {0.125, "##0.0#", "0.13"},
      {-0.125, "##0.0#", "-0.13"},
      {2.675, "0.00", "2.68"},
      {1.005, "##0.00", "1.01"},
      {12.345, "##0.0#", "12.35"},
      {2.5, "####0", "3"},
      {-2.5, "####0", "-3"},
      {0.5, "#####", "1"},
      {0.995, "###0.0", "1.0"},
      {99.999, "####0.00", "100.00"},
      {9.995, "##0.00", "10.00"},
      {999999.5, "####0", "1000000"},
      {-0.005, "##0.00", "-0.01"},
      {9.96, "###0.0", "10.0"},
      // '#' decimals only when significant, '0' always
      {12.0, "##0.0#", "12.0"},
      {12.3, "##0.0#", "12.3"},
      {0.0, "##0.0#", "0.0"},
      {-0.0, "##0.0#", "0.0"},
      {1234.5, "##0.0#", "1234.5"},
      {-1234.5678, "##0.0#", "-1234.57"},
      {0.05, "#0.0##", "0.05"},
      {3.14159, "#0.0##", "3.142"},
      {0.0, "#####0.0#", "0.0"},
      {123456789.125, "#####0.0#", "123456789.13"},
      {0.1234567, "0.0####", "0.12346"},
      {5.0, "0.0####", "5.0"},
      {0.0000001, "0.0####", "0.0"},
      {0.000005, "0.0####", "0.00001"},
      {-1.5, "##0.00", "-1.50"},
      {15.25, "####0.00", "15.25"},
      {42.04, "###0.0", "42.0"},
      // whole numbers and padding
      {1234.4, "####0", "1234"},
      {0.0, "####0", "0"},
      {5.0, "####00", "05"},
      {123.0, "####00", "123"},
      {5.0, "00", "05"},
      {12345.0, "00", "12345"},
      {7.0, "0000", "0007"},
      {2025.0, "0000", "2025"},
      {1e20, "####0", "100000000000000000000"},
      {-7.0, "00", "-07"},
      // a pattern of only '#' shows nothing for 0
      {0.0, "#####", ""},
      {0.4, "#####", ""},
      {-0.4, "#####", ""},
      {42.0, "#####", "42"},
      // a negative value that rounds to 0 shows no sign
      {-0.001, "0.00", "0.00"},
      {-0.004, "##0.0#", "0.0"},
      // separator kept, placeholders between zeros, literals
      {5.0, "0.##", "5."},
      {0.5, "#.##", ".5"},
      {5.0, "0#0.0", "005.0"},
      {25.25, "0#0.0", "025.3"},
      {1e-20, "0.00", "0.00"},
      {5.5, "0.0 h", "5.5 h"},
      {-5.5, "0.0 h", "-5.5 h"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_number(c.value, c.pattern), t(c.text)) << c.value << " with " << c.pattern;
  }
}

// A single must go through format_single; whole numbers and doubles through format_number.
template <typename T>
concept FormatsAsDouble = requires(T v) {
  format_number(v, "0");
};
static_assert(!FormatsAsDouble<float>);
static_assert(FormatsAsDouble<double> && FormatsAsDouble<int> && FormatsAsDouble<int16_t>);

TEST_P(BothSeparators, SinglePatternsRoundOnSevenDigits) {
  EXPECT_EQ(format_single(2.675f, "0.00"), t("2.68"));
  EXPECT_EQ(format_number(double(2.675f), "0.00"), t("2.67"));  // 2.67499995231628
  EXPECT_EQ(format_single(16.7f, "##0.0#"), t("16.7"));
  EXPECT_EQ(format_single(0.0f, "#####"), "");
  EXPECT_EQ(format_single(-0.125f, "##0.00"), t("-0.13"));
}

TEST(Convert, DateTimeFromDays) {
  struct Case {
    double days;
    DateTime expected;
  } cases[] = {
      {0.0, {1899, 12, 30, 0, 0, 0}},
      {2.0, {1900, 1, 1, 0, 0, 0}},
      {45000.5, {2023, 3, 15, 12, 0, 0}},
      {45716.0, {2025, 2, 28, 0, 0, 0}},
      {45717.0, {2025, 3, 1, 0, 0, 0}},
      {45352.0, {2024, 3, 1, 0, 0, 0}},
      {45351.0, {2024, 2, 29, 0, 0, 0}},
      {-1.25, {1899, 12, 29, 6, 0, 0}},
      {(3600.0 + 300.0 + 7.0) / 86400.0, {1899, 12, 30, 1, 5, 7}},
      {0.99999999, {1899, 12, 31, 0, 0, 0}},  // rounds to the next midnight
  };
  for (const auto& c : cases) {
    const DateTime d = date_time_from_days(c.days);
    EXPECT_EQ(d.year, c.expected.year) << c.days;
    EXPECT_EQ(d.month, c.expected.month) << c.days;
    EXPECT_EQ(d.day, c.expected.day) << c.days;
    EXPECT_EQ(d.hour, c.expected.hour) << c.days;
    EXPECT_EQ(d.minute, c.expected.minute) << c.days;
    EXPECT_EQ(d.second, c.expected.second) << c.days;
  }
}

TEST(Convert, DateTimePatterns) {
  const DateTime dt{2025, 3, 12, 9, 5, 7};
  struct Case {
    const char* pattern;
    const char* text;
  } cases[] = {
      {"dd.mm.yyyy", "12.03.2025"},
      {"hh:mm", "09:05"},
      {"nn", "05"},
      {"ss", "07"},
      {"dd/mm/yyyy", "12/03/2025"},
      {"d.m.yy", "12.3.25"},
      {"h:nn:ss", "9:05:07"},
      {"HH:MM", "09:05"},
      {"yyyy-mm-dd hh:nn", "2025-03-12 09:05"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_date_time(dt, c.pattern), c.text) << c.pattern;
  EXPECT_EQ(format_date_time(dt, "dd/mm/yyyy", '.'), "12.03.2025");
  EXPECT_EQ(format_date_time(dt, "dd/mm/yyyy", '/'), "12/03/2025");
  EXPECT_EQ(format_date_time(DateTime{}, "dd.mm.yyyy hh:mm"), "30.12.1899 00:00");
}

TEST(Convert, DateValuesAsCellsShowThem) {
  EXPECT_EQ(date_value_text(45413.0, "dd.mm.yyyy"), "01.05.2024");
  EXPECT_EQ(date_value_text(45413.0, "yyyy-mm-dd"), "2024-05-01");
  EXPECT_EQ(date_value_text(45413.25, "dd.mm.yyyy"), "01.05.2024 06:00:00");
  EXPECT_EQ(date_value_text(0.75, "dd.mm.yyyy"), "18:00:00");  // a time of day alone
  EXPECT_EQ(date_value_text(0.0, "dd.mm.yyyy"), "30.12.1899");
  EXPECT_THROW(date_value_text(1e9, "dd.mm.yyyy"), RuntimeError);
}

TEST(Convert, IsoDatesAsWorkbooksStoreThem) {
  struct Case {
    const char* text;
    std::optional<double> days;
  } cases[] = {
      {"2024-05-01", 45413.0},
      {"2024-05-01T18:00:00", 45413.75},
      {"2024-05-01T06:00:00.5Z", 45413.25 + 0.5 / 86400.0},
      {"2024-02-29", 45351.0},
      {"1899-12-30", 0.0},
      {"1899-12-29T06:00:00", -1.25},  // as date_time_from_days reads it
      {"12:00:00", 0.5},
      {"2023-02-29", std::nullopt},  // no such day
      {"2024-13-01", std::nullopt},
      {"2024-05-01T25:00:00", std::nullopt},
      {"2024-05-01 18:00:00", std::nullopt},
      {"2024-5-1", std::nullopt},
      {"", std::nullopt},
      {"#DATE", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> days = days_from_iso_text(c.text);
    ASSERT_EQ(days.has_value(), c.days.has_value());
    if (days) {
      EXPECT_DOUBLE_EQ(*days, *c.days);
    }
  }
}

TEST(Convert, TrimRemovesBlanksOnly) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"  a b  ", "a b"}, {"abc", "abc"},  {"", ""},          {"   ", ""},
      {"\ta\t", "\ta\t"}, {" x\n", "x\n"}, {"\r\n ", "\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.text), c.trimmed) << '"' << c.text << '"';
}

TEST(Convert, PointTextBothWays) {
  {
    ScopedSeparator s(kComma);
    EXPECT_EQ(to_point_text("1,5"), "1.5");
    EXPECT_EQ(to_point_text("-0,25"), "-0.25");
    EXPECT_EQ(from_point_text("1.5"), "1,5");
    EXPECT_EQ(to_point_text(""), "");
  }
  {
    ScopedSeparator s(kPoint);
    EXPECT_EQ(to_point_text("1.5"), "1.5");
    EXPECT_EQ(to_point_text("1,5"), "1,5");
    EXPECT_EQ(from_point_text("1.5"), "1.5");
  }
}

TEST_P(BothSeparators, ShownTextReadsBack) {
  const double values[] = {0.1, -12.5, 1.0 / 3.0, 1e-7, 1.5e20, 123456789012345.0};
  for (double v : values) {
    const std::string text = number_text(v);
    ASSERT_TRUE(is_numeric(text)) << text;
    EXPECT_EQ(number_text(to_double(text)), text);
  }
  const float singles[] = {0.1f, 16.7f, 1.5e10f, 1e-5f};
  for (float v : singles) EXPECT_EQ(to_single(number_text(v)), v) << number_text(v);
}

}  // namespace
}  // namespace kelo
