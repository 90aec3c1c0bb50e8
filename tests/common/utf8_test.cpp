#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

std::string utf8_of(char32_t cp) {
  std::string out = "x";
  append_utf8(out, cp);
  return out.substr(1);
}

TEST(Utf8, CodePointsTakeOneToFourBytes) {
  EXPECT_EQ(utf8_of(U'A'), "A");
  EXPECT_EQ(utf8_of(0x7F), "\x7F");
  EXPECT_EQ(utf8_of(0x80), "\xC2\x80");
  EXPECT_EQ(utf8_of(0xE4), "\xC3\xA4");
  EXPECT_EQ(utf8_of(0x7FF), "\xDF\xBF");
  EXPECT_EQ(utf8_of(0x800), "\xE0\xA0\x80");
  EXPECT_EQ(utf8_of(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(utf8_of(0xFFFF), "\xEF\xBF\xBF");
  EXPECT_EQ(utf8_of(0x10000), "\xF0\x90\x80\x80");
  EXPECT_EQ(utf8_of(0x1F600), "\xF0\x9F\x98\x80");
  EXPECT_EQ(utf8_of(0x10FFFF), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(utf8_of(0), std::string(1, '\0'));
}

}  // namespace
}  // namespace kelo
