#include "ampacity_form/core/additional_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kelo::form {
namespace {

// Splits a text at its line ends ("\n\r") and counts the breaks after each line.
struct Shape {
  std::vector<std::string> lines;
  std::vector<int> breaks;
};

Shape shape(const std::string& text) {
  Shape s;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\n\r", pos);
    if (end == std::string::npos) end = text.size();
    s.lines.push_back(text.substr(pos, end - pos));
    int n = 0;
    while (text.compare(end, 2, "\n\r") == 0) {
      ++n;
      end += 2;
    }
    s.breaks.push_back(n);
    pos = end;
  }
  return s;
}

TEST(AdditionalInfo, TextsHaveTheirLinesAndParagraphs) {
  struct Row {
    const char* topic;
    int16_t language;
    const char* first_line;
    std::vector<int> paragraph_ends;  // 1-based lines followed by two breaks
    int last_breaks;
  };
  const Row rows[] = {
      {"GMR",
       1,
       "Der geometrische Ersatzradius (GMR) des Leiterseiles ",
       {7, 10, 13, 15, 16, 17, 20},
       2},
      {"GMR",
       2,
       "The geometric mean radius (GMR) of the conductor",
       {2, 4, 6, 8, 11, 13, 14, 15},
       2},
      {"KPT", 1, "Bei homogenen, monometallischen Leiterseilen bleibt die ", {7, 10}, 1},
      {"KPT", 2, "With homogeneous, monometallic conductors,", {2, 4, 6, 8, 11}, 0},
  };
  const size_t line_counts[] = {20, 15, 12, 13};
  int i = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.topic) + " " + std::to_string(row.language));
    const Shape s = shape(additional_info_text(row.topic, row.language));
    ASSERT_EQ(s.lines.size(), line_counts[i++]);
    EXPECT_EQ(s.lines.front(), row.first_line);
    for (size_t n = 1; n < s.lines.size(); ++n) {
      const bool end = std::find(row.paragraph_ends.begin(), row.paragraph_ends.end(),
                                 static_cast<int>(n)) != row.paragraph_ends.end();
      EXPECT_EQ(s.breaks[n - 1], end ? 2 : 1) << "after line " << n;
    }
    EXPECT_EQ(s.breaks.back(), row.last_breaks);
  }
}

TEST(AdditionalInfo, QuotedRulesAppearWordForWord) {
  const std::string gmr_de = additional_info_text("GMR", 1);
  const std::string gmr_en = additional_info_text("GMR", 2);
  const std::string kpt_de = additional_info_text("KPT", 1);
  const std::string kpt_en = additional_info_text("KPT", 2);
  for (const char* part : {"GMR = Leiterradius * e ^-0.25 = Leiterradius * 0.7788\n\r",
                           "mittels des GMR-Faktors 0.7788", "(16,6 Hz / 50 Hz / 60 Hz)",
                           "wird der GMR nicht benötigt."}) {
    EXPECT_NE(gmr_de.find(part), std::string::npos) << part;
  }
  for (const char* part :
       {"GMR = conductor radius * e ^ -0.25 = conductor radius * 0.7788\n\r",
        "(16.6 Hz / 50 Hz / 60 Hz)", "the GMR is not required.", "the GMR of a solid tube:"}) {
    EXPECT_NE(gmr_en.find(part), std::string::npos) << part;
  }
  for (const char* part :
       {"Diese wird in der Cigre TB 207; Kapitel 2.1.4 mit lambda = 2 W/m*K angegeben.",
        "In Cigre TB 601, Kapitel 3.4 wird diese mit lambda = 1,5 W/m*K angegeben,",
        "40 N pro Seillage", "oft im Bereich von 110 - 130 °C", "0,7 W/ m* K"}) {
    EXPECT_NE(kpt_de.find(part), std::string::npos) << part;
  }
  for (const char* part :
       {"In Cigre Technical Brochure 207; Chapter 2.1.4 it is given with lambda = 2 W/m*K.",
        "In Cigre TB 601, Chapter 3.4, it is specified with lambda = 1.5 W/m*K  \n\r",
        "assuming a tensile stress of at least 40 N per strand.",
        "often in the range of 110 - 130 ° C", "0.7 W / m * K"}) {
    EXPECT_NE(kpt_en.find(part), std::string::npos) << part;
  }
}

TEST(AdditionalInfo, OtherTopicsAndLanguagesHaveNoText) {
  EXPECT_EQ(additional_info_text("gmr", 1), "");
  EXPECT_EQ(additional_info_text("", 2), "");
  EXPECT_EQ(additional_info_text("KPT", 3), "");
}

}  // namespace
}  // namespace kelo::form
