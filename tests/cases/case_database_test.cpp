// Case tables in a database file: created, recognised, written through the
// record writer and read back field by field; the quick-access database a
// first start creates.

#include "cases/case_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cases/core/case_layout.h"
#include "common/convert.h"
#include "common/runtime_error.h"
#include "model/model.h"
#include "support/file_faults.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/standard_case.h"
#include "support/temp_env.h"

namespace kelo::cases {
namespace {

using platform::Database;
using platform::Transaction;

namespace fs = std::filesystem;

// A table with the first n fields of a case table.
void create_partial_table(Database& db, const std::string& name, std::size_t n,
                          const char* first_name = "Projekt_db") {
  // Cutting the full column list to n keeps the first n fields in layout order, so 178 or 177
  // columns stand for a shorter table; renaming the first column lets a differently cased name be
  // tested.
  auto columns = cases::case_table_columns();
  columns.resize(n);
  columns[0].first = first_name;
  db.create_table(name, columns);
}

class CaseDatabase : public ::testing::Test {
 protected:
  CaseDatabase() {
    // Each test starts with interface language 2 and no pending messages; the destructor resets
    // the language settings to their defaults so no later test inherits them.
    model::language().UI_language = 2;
    model::messages() = {};
  }
  ~CaseDatabase() override { model::language() = {}; }

  // A TB 601 case with every change of state in use.
  static model::InputData full_case() {
    model::InputData d = test::valid_case(test::Method::kTB601);
    // Turning on TB 207 beside TB 601 and filling all six state-change rows makes the writer emit
    // every method flag and every row field.
    d.Method_TB207 = 1;
    d.Project_text = " Line 4711 ";
    d.Cond_designation_1 = "264-AL1/34-ST1A";
    // An empty remark is expected back as a single blank, not as an empty field.
    d.Cond_remark = "";
    d.Cond_max_temperature = 80;
    d.Current_per_subconductor_text = "612,5";
    d.Table_temperature_range.step.value = 5;
    for (std::size_t k = 0; k < 6; ++k) {
      model::StateChangeRow& row = d.State_change_table[k];
      // Kinds cycle 1, 2, 3: k = 0 gives 1, k = 4 gives 1 + 4 % 3 = 2; the read-back loop below
      // checks the same formula.
      row.Kind = static_cast<int16_t>(1 + k % 3);
      // Currents run 700.25 to 705.25; they are compared through float below because the field
      // keeps single precision.
      row.New_current = 700.25 + static_cast<double>(k);
      row.New_temperature = 95.5;
      row.Duration_minutes = 15;
      row.Duration_seconds = 30;
    }
    return d;
  }
  static cases::CaseRecordSource source(const model::InputData& d) {
    cases::CaseRecordSource s;
    s.data = &d;
    // Only the first two wind boxes hold text, so Wind1_db reads back "0,6" and Wind3_db reads
    // back empty.
    s.wind_box_texts = {"0,6", "1", "", "", "", ""};
    return s;
  }
  // The single record of a table.
  static cases::CaseRecord only_record(Database& db, const std::string& table) {
    const std::vector<int64_t> ids = db.row_ids(table);
    // EXPECT_EQ lets the test go on after a wrong count; ids.at(0) then throws on an empty table
    // instead of reading out of range.
    EXPECT_EQ(ids.size(), 1u);
    return *read_case_record(db, table, db.columns(table), ids.at(0));
  }

  test::TempEnv env_;
  test::ScopedRecordingHost host_;
  // Members are built in declaration order. The comma separator stays in force for the whole test,
  // which is why expected numbers read "22,4" and "0,1094".
  test::ScopedSeparator comma_{test::kComma};
};

TEST_F(CaseDatabase, OnlyTablesOfTheCaseLayoutAreListed) {
  Database db = Database::create_new((env_.root() / "list.db").string());
  create_case_table(db, "b full");
  // 178 fields still count as a case table and 177 do not. A first field named in lower case is
  // not accepted either, so only "a 178 fields" and "b full" are listed.
  create_partial_table(db, "a 178 fields", 178);
  create_partial_table(db, "c 177 fields", 177);
  create_partial_table(db, "d lower case", 180, "projekt_db");
  // A single matching first column is not enough for a table to be listed.
  db.create_table("e other", {{"Projekt_db", "TEXT"}});
  EXPECT_EQ(case_table_names(db), (std::vector<std::string>{"a 178 fields", "b full"}));
  EXPECT_EQ(db.columns("b full").size(), 180u);
}

TEST_F(CaseDatabase, AFullCaseIsWrittenAndReadBackFieldByField) {
  Database db = Database::create_new((env_.root() / "full.db").string());
  create_case_table(db, "cases");
  const model::InputData d = full_case();
  {
    Transaction t(db);
    ASSERT_TRUE(add_case_record(db, "cases", source(d)));
    t.commit();
  }
  EXPECT_TRUE(host_->messages.empty());
  const cases::CaseRecord r = only_record(db, "cases");
  auto field = [&r](const char* name) { return cases::GetField(&r, name); };

  EXPECT_EQ(field("Projekt_db"), "Line 4711");
  // The empty remark set in full_case comes back as one blank.
  EXPECT_EQ(field("Anmerkung_db"), " ");
  EXPECT_EQ(field("Bezeichnung1_db"), "264-AL1/34-ST1A");
  EXPECT_EQ(field("rechnung_cigre601_merker_db"), "1");
  EXPECT_EQ(field("rechnung_webs_merker_db"), "0");
  EXPECT_EQ(field("Stromstaerke_db"), "612,5");  // the text, converted by the field
  EXPECT_EQ(field("Leitertemp_Merker_db"), "-1");
  EXPECT_EQ(field("Seildurchmesser_db"), "22,4");
  EXPECT_EQ(field("Dichte_Leiterwerkstoff1_db"), "2703");
  EXPECT_EQ(field("DCR_20_db"), "0,1094");
  EXPECT_EQ(field("ACR2_db"), "0,1349");
  EXPECT_EQ(field("Schrittweite_Temp_db"), "5");
  EXPECT_EQ(field("Wind1_db"), "0,6");
  EXPECT_EQ(field("Wind3_db"), "");
  EXPECT_EQ(field("Messwert_Temperatur_db"), "9999");
  EXPECT_EQ(field("Bodentemp_db"), "");  // Kirn only
  EXPECT_EQ(field("Reserve_179_single"), "");
  for (int k = 1; k <= 6; ++k) {
    const std::string z = "Z" + std::to_string(k);
    EXPECT_EQ(field((z + "_merker_db").c_str()), std::to_string(1 + (k - 1) % 3));
    // number_text of the float value is what the field gives back, e.g. 700.25 for k = 1.
    EXPECT_EQ(field((z + "_Strom_db").c_str()), number_text(static_cast<float>(700.25 + k - 1)));
    EXPECT_EQ(field((z + "_TEMP_db").c_str()), "95,5");
    EXPECT_EQ(field((z + "_min_db").c_str()), "15");
    EXPECT_EQ(field((z + "_sec_db").c_str()), "30");
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(CaseDatabase, ARefusedFieldRollsTheRecordBack) {
  Database db = Database::create_new((env_.root() / "refused.db").string());
  create_case_table(db, "cases");
  model::InputData d = full_case();
  {
    Transaction t(db);
    ASSERT_TRUE(add_case_record(db, "cases", source(d)));
    t.commit();
  }
  struct Case {
    const char* name;
    void (*spoil)(model::InputData&);
    const char* message;
  };
  // Each case breaks one limit. 251 characters is one over the 250 the remark holds. Day 40000 is
  // above the 16-bit maximum of 32767. "1.5" is no number while the comma is the separator.
  const Case cases[] = {
      {"remark too long", [](model::InputData& x) { x.Cond_remark = std::string(251, 'r'); },
       "   Anmerkung_db\r\nis longer than the field can hold."},
      {"day beyond 16 bits", [](model::InputData& x) { x.Calc_day = 40000; },
       "Probably an input data is outside"},
      {"current no number", [](model::InputData& x) { x.Current_per_subconductor_text = "1.5"; },
       "Error 3421"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_->messages.clear();
    model::InputData spoilt = full_case();
    spoilt.Method_Webs = 1;  // the day is written for Webs
    c.spoil(spoilt);
    {
      // The transaction ends without a commit; the row count staying at one shows the refused add
      // left no partial record.
      Transaction t(db);
      EXPECT_FALSE(add_case_record(db, "cases", source(spoilt)));
    }
    EXPECT_EQ(db.row_ids("cases").size(), 1u);
    // Exactly one message per refusal is required, and it must name the cause.
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_NE(host_->messages[0].text.find(c.message), std::string::npos)
        << host_->messages[0].text;
  }
  // A remark of exactly 250 characters fits.
  d.Cond_remark = std::string(250, 'r');
  // The boundary check needs only the return value, so this transaction is never committed.
  Transaction t(db);
  EXPECT_TRUE(add_case_record(db, "cases", source(d)));
}

TEST_F(CaseDatabase, TablesOfTheEarlierLayoutsTakeWhatFits) {
  Database db = Database::create_new((env_.root() / "older.db").string());
  // 179 fields: everything but the conductor's maximum temperature.
  auto columns = cases::case_table_columns();
  // Removing the column at position 87 leaves 179 fields. The writer is expected to skip the
  // missing field silently, and the read gives an empty text for it.
  columns.erase(columns.begin() + 87);
  db.create_table("older", columns);
  {
    Transaction t(db);
    ASSERT_TRUE(add_case_record(db, "older", source(full_case())));
    t.commit();
  }
  EXPECT_TRUE(host_->messages.empty());
  const cases::CaseRecord r = only_record(db, "older");
  EXPECT_EQ(cases::GetField(&r, "Seiltemperatur_max_db"), "");
  EXPECT_EQ(cases::GetField(&r, "Anmerkung_db"), " ");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(CaseDatabase, FirstStartCreatesTheQuickAccessDatabaseAndNeverTouchesItAgain) {
  const fs::path path = env_.root() / "data folder" / "worstcas.db";
  // The "data folder" directory does not exist yet, so this call must create it as well as the
  // file.
  ASSERT_TRUE(ensure_quick_access_database(path.string()));
  {
    Database db = Database::open_existing(path.string());
    // A fresh quick-access database holds exactly one case table, "worst_cases", with no rows.
    EXPECT_EQ(case_table_names(db), std::vector<std::string>{"worst_cases"});
    EXPECT_TRUE(db.row_ids("worst_cases").empty());
    Transaction t(db);
    ASSERT_TRUE(add_case_record(db, "worst_cases", source(full_case())));
    t.commit();
  }
  const std::string stored = test::read_bytes(path);
  // A second call reports that nothing was made, and the stored bytes must match those read before
  // it.
  EXPECT_FALSE(ensure_quick_access_database(path.string()));
  EXPECT_EQ(test::read_bytes(path), stored);
  // Nothing is left beside it.
  EXPECT_EQ(test::folder_names(path.parent_path()), std::vector<std::string>{"worstcas.db"});

  // Whatever is at the path stays as it is, a file of another kind included.
  const fs::path other = env_.root() / "other.db";
  test::write_bytes(other, "not a database");
  // A file that is not a database is neither replaced nor altered; an empty path also yields
  // false.
  EXPECT_FALSE(ensure_quick_access_database(other.string()));
  EXPECT_EQ(test::read_bytes(other), "not a database");
  EXPECT_FALSE(ensure_quick_access_database(""));
}

TEST_F(CaseDatabase, AQuickAccessDatabaseThatCannotBeMadeLeavesNothing) {
  // Another user, so that the folder's mode binds when the tests run as root.
  test::SharedTempDir shared;
  const fs::path folder = shared.path() / "locked";
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0555);
  // The call runs under another user because root would ignore the folder's mode; the lambda turns
  // the result into 1 or 0 so it can be returned.
  const int made = test::run_as_other_user(
      [&] { return ensure_quick_access_database((folder / "worstcas.db").string()) ? 1 : 0; });
  EXPECT_EQ(made, 0);
  // The failed creation must leave no partial file in the folder.
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace kelo::cases
