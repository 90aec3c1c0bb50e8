// The layout of a case table and the rule that recognises one.

#include "cases/core/case_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cases/core/table_name.h"

namespace kelo::cases {
namespace {

// Searches case_fields linearly by exact name. An unknown name fails the test and returns a
// default type.
ColumnType type_of(std::string_view name) {
  for (const FieldDef& f : case_fields()) {
    if (f.name == name) return f.type;
  }
  ADD_FAILURE() << "no field " << name;
  return {};
}

TEST(CaseLayout, HundredEightyFieldsOfTheFourKindsInTheirPlaces) {
  // The four kinds add up: 18 + 133 + 12 + 17 = 180.
  ASSERT_EQ(case_fields().size(), 180u);
  std::map<FieldKind, int> kinds;
  for (const FieldDef& f : case_fields()) ++kinds[f.type.kind];
  EXPECT_EQ(kinds[FieldKind::kText], 18);
  EXPECT_EQ(kinds[FieldKind::kSingle], 133);
  EXPECT_EQ(kinds[FieldKind::kDouble], 12);
  EXPECT_EQ(kinds[FieldKind::kInteger], 17);

  // Positions are 1-based as a user counts the fields.
  const std::pair<std::size_t, std::string_view> places[] = {
      {1, "Projekt_db"},          {4, "Abteilung_db"},
      {36, "Stromstaerke_db"},    {88, "Seiltemperatur_max_db"},
      {89, "Anmerkung_db"},       {110, "Z1_merker_db"},
      {139, "Z6_sec_db"},         {140, "Reserve_139_Text"},
      {149, "Reserve_148_Text"},  {150, "Reserve_149_single"},
      {180, "Reserve_179_single"}};
  // A 1-based position p is element p - 1.
  for (const auto& [position, name] : places) EXPECT_EQ(case_fields()[position - 1].name, name);

  // A text type carries its length. The number kinds compare with the default length.
  EXPECT_EQ(type_of("Datum_db"), (ColumnType{FieldKind::kText, 20}));
  EXPECT_EQ(type_of("Anmerkung_db"), (ColumnType{FieldKind::kText, 250}));
  EXPECT_EQ(type_of("Reserve_145_Text"), (ColumnType{FieldKind::kText, 100}));
  EXPECT_EQ(type_of("T_Koeff_DC_Resist_traeger_quadrat_db").kind, FieldKind::kDouble);
  EXPECT_EQ(type_of("Stromstaerke_Merker_db").kind, FieldKind::kInteger);
  EXPECT_EQ(type_of("Stromstaerkebuendel_Merker_db").kind, FieldKind::kSingle);
  EXPECT_EQ(type_of("Schrittweite_Strom_db").kind, FieldKind::kInteger);
}

TEST(CaseLayout, NewTablesDeclareTypesThatReadBackAsTheSameKinds) {
  // Pairs of column name and SQL type, one per field in field order.
  const auto columns = case_table_columns();
  ASSERT_EQ(columns.size(), 180u);
  EXPECT_EQ(columns[0], (std::pair<std::string, std::string>{"Projekt_db", "VARCHAR(100)"}));
  EXPECT_EQ(columns[1].second, "VARCHAR(20)");
  EXPECT_EQ(columns[4].second, "FLOAT");
  EXPECT_EQ(columns[14].second, "SMALLINT");
  EXPECT_EQ(columns[70].second, "DOUBLE");
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Reading each declared type back must give the field's own type, so the tables written and
    // the tables recognised agree.
    EXPECT_EQ(column_type_of(columns[i].second), case_fields()[i].type) << columns[i].first;
  }
}

TEST(CaseLayout, DeclaredTypesOfTablesFromElsewhere) {
  // Keywords match in any case and with spaces around the length. A text without a readable length
  // gets 0, REAL counts as double, and INTEGER and an empty declaration count as other.
  const std::pair<const char*, ColumnType> cases[] = {{"varchar(30)", {FieldKind::kText, 30}},
                                                      {" TEXT ( 12 ) ", {FieldKind::kText, 12}},
                                                      {"TEXT", {FieldKind::kText, 0}},
                                                      {"Float", {FieldKind::kSingle, 0}},
                                                      {"REAL", {FieldKind::kDouble, 0}},
                                                      {"double precision", {FieldKind::kDouble, 0}},
                                                      {"smallint", {FieldKind::kInteger, 0}},
                                                      {"INTEGER", {FieldKind::kOther, 0}},
                                                      {"", {FieldKind::kOther, 0}},
                                                      {"VARCHAR(x)", {FieldKind::kText, 0}}};
  for (const auto& [declared, type] : cases) EXPECT_EQ(column_type_of(declared), type) << declared;
}

// The first count field names, at most all 180.
std::vector<std::string> names(std::size_t count) {
  std::vector<std::string> n;
  for (std::size_t i = 0; i < count && i < case_fields().size(); ++i)
    n.emplace_back(case_fields()[i].name);
  return n;
}

TEST(CaseLayout, RecognisesTablesByFieldCountAndTheFirstFourNamesWithCase) {
  // 177 names fail and 178 pass, so a table needs at least 178 fields; more than 180 are allowed.
  EXPECT_FALSE(is_case_table(names(177)));
  EXPECT_TRUE(is_case_table(names(178)));
  EXPECT_TRUE(is_case_table(names(180)));
  std::vector<std::string> more = names(180);
  more.emplace_back("Extra");
  EXPECT_TRUE(is_case_table(more));

  std::vector<std::string> lower = names(180);
  lower[0] = "projekt_db";
  // The first four names are compared case-sensitively and in their order.
  EXPECT_FALSE(is_case_table(lower));
  std::vector<std::string> swapped = names(180);
  std::swap(swapped[1], swapped[2]);
  EXPECT_FALSE(is_case_table(swapped));
  // Only the first four names count.
  std::vector<std::string> renamed = names(180);
  renamed[4] = "anything";
  EXPECT_TRUE(is_case_table(renamed));
}

TEST(TableNameKeys, DropsTheThirtyOneCharactersAndNothingElse) {
  // Lower-case k and the lower-case umlauts are refused, while K and Ä, Ö, Ü pass, as the second
  // loop checks.
  const std::u32string refused = U"k!$%&/()=?`{[]}\\´*+~'#öäüß,;:.-";
  ASSERT_EQ(refused.size(), 31u);
  for (char32_t c : refused) EXPECT_TRUE(table_name_key_refused(c)) << static_cast<int>(c);
  for (char32_t c : std::u32string(U"K_ 09azAZÄÖÜé\"<>|@"))
    EXPECT_FALSE(table_name_key_refused(c)) << static_cast<int>(c);
}

}  // namespace
}  // namespace kelo::cases
