// Short-circuit case tables in a database file: created, recognised, written
// through the record writer and read back field by field; the standard-case
// database a first start creates.

#include "short_circuit/ks_case_database.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cases/case_database.h"
#include "cases/core/case_layout.h"
#include "checks_core/check_case.h"
#include "common/convert.h"
#include "common/runtime_error.h"
#include "model/model.h"
#include "short_circuit/ks_case_table.h"
#include "support/file_faults.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo::short_circuit {
namespace {

namespace fs = std::filesystem;
using cases::case_table_names;
using cases::create_case_table;
using cases::read_case_record;
using platform::Database;
using platform::Transaction;

// Short-circuit case tables in a database file.
class ShortCircuitCaseDatabase : public ::testing::Test {
 protected:
  ShortCircuitCaseDatabase() { model::messages() = {}; }

  fs::path file(const char* name) const { return env_.root() / name; }

  // A table with the first n fields of the layout (extra ones beyond 150).
  static void create_sized_table(Database& db, const std::string& name, std::size_t n,
                                 const char* first_name = "Projekt_ks") {
    auto columns = short_circuit::ks_case_table_columns();
    for (std::size_t i = columns.size(); i < n; ++i)
      columns.emplace_back("Extra_" + std::to_string(i), "FLOAT");
    columns.resize(n);
    columns[0].first = first_name;
    db.create_table(name, columns);
  }

  static cases::CaseRecord only_record(Database& db, const std::string& table) {
    const std::vector<int64_t> ids = db.row_ids(table);
    EXPECT_EQ(ids.size(), 1U);
    return *read_case_record(db, table, db.columns(table), ids.at(0));
  }

  test::TempEnv env_;
  test::ScopedRecordingHost host_;
  test::ScopedSeparator point_{test::kPoint};
};

TEST_F(ShortCircuitCaseDatabase, ListsTheTablesOfTheLayoutOnly) {
  Database db = Database::create_new(file("ks.db").string());
  create_short_circuit_case_table(db, "Leitungen");
  for (std::size_t n : {148U, 149U, 151U, 152U})
    create_sized_table(db, "Felder_" + std::to_string(n), n);
  create_sized_table(db, "klein", 150, "projekt_ks");
  create_case_table(db, "ampacity");
  EXPECT_EQ(db.columns("Leitungen").size(), 150U);
  EXPECT_EQ(db.columns("Leitungen")[54].declared_type, "VARCHAR(100)");
  EXPECT_EQ(short_circuit_case_table_names(db),
            (std::vector<std::string>{"Felder_149", "Felder_151", "Leitungen"}));
  EXPECT_EQ(case_table_names(db), std::vector<std::string>{"ampacity"});
}

TEST_F(ShortCircuitCaseDatabase, ACaseIsStoredAsTheLayoutTypesHoldIt) {
  Database db = Database::create_new(file("ks.db").string());
  create_short_circuit_case_table(db, "st_cases");
  short_circuit::KsFormMembers m;
  m.Text4_text = " Leitung 3 ";
  m.Text15_value = 0.1;
  m.Combo1_index = 2;
  m.Label12_text = "Cu 95  ";
  m.Bezeichnung5_value = 95.123456789;
  {
    Transaction t(db);
    ASSERT_TRUE(add_short_circuit_case_record(db, "st_cases", m));
    t.commit();
  }
  const cases::CaseRecord r = only_record(db, "st_cases");
  auto value = [&r](const char* field) {
    return r.values.at(static_cast<std::size_t>(r.find(field)));
  };
  EXPECT_EQ(value("Projekt_ks"), FieldValue::text("Leitung 3"));
  EXPECT_EQ(value("Datum_ks"), FieldValue::text(" "));
  EXPECT_EQ(value("Werkstoff_ks"), FieldValue::text("Cu 95  "));
  EXPECT_EQ(value("Ith"), FieldValue::number(static_cast<double>(0.1F)));
  EXPECT_EQ(value("Seilquerschnitt_ks"), FieldValue::number(static_cast<double>(95.123456789F)));
  EXPECT_EQ(value("Strombegrenzschalter_ks"), FieldValue::number(2));
  EXPECT_EQ(value("Reserve_31_Text"), FieldValue::text("-"));
  EXPECT_EQ(value("Reserve_41_single"), FieldValue::number(0));
  for (const char* empty :
       {"Reserve_11_double", "Reserve_16_double", "Reserve_17_single", "Reserve_18_single"}) {
    EXPECT_TRUE(value(empty).is_null()) << empty;
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ShortCircuitCaseDatabase, AFieldTheWriterCannotFillRollsTheRecordBack) {
  Database db = Database::create_new(file("ks.db").string());
  // Qualifies with 149 fields, but lacks the last: the writer stops there.
  create_sized_table(db, "kurz", 149);
  create_short_circuit_case_table(db, "lang");
  short_circuit::KsFormMembers m;
  m.Text4_text = std::string(101, 'x');  // longer than Projekt_ks
  {
    Transaction t(db);
    EXPECT_FALSE(add_short_circuit_case_record(db, "lang", m));
  }
  m.Text4_text = "fits";
  {
    Transaction t(db);
    EXPECT_FALSE(add_short_circuit_case_record(db, "kurz", m));
  }
  EXPECT_TRUE(db.row_ids("lang").empty());
  EXPECT_TRUE(db.row_ids("kurz").empty());
  ASSERT_EQ(host_->messages.size(), 2U);
  EXPECT_NE(host_->messages[0].text.find("Projekt_ks"), std::string::npos);
  EXPECT_NE(host_->messages[1].text.find("Fehler 3265 bei Zeile 0"), std::string::npos);
}

TEST_F(ShortCircuitCaseDatabase, FirstStartCreatesTheStandardCaseDatabaseAndNeverTouchesItAgain) {
  const fs::path path = env_.root() / "data folder" / "stcas.db";
  ASSERT_TRUE(ensure_standard_case_database(path.string()));
  {
    Database db = Database::open_existing(path.string());
    EXPECT_EQ(short_circuit_case_table_names(db), std::vector<std::string>{"st_cases"});
    EXPECT_TRUE(db.row_ids("st_cases").empty());
    Transaction t(db);
    ASSERT_TRUE(add_short_circuit_case_record(db, "st_cases", {}));
    t.commit();
  }
  const std::string stored = test::read_bytes(path);
  EXPECT_FALSE(ensure_standard_case_database(path.string()));
  EXPECT_EQ(test::read_bytes(path), stored);
}

}  // namespace
}  // namespace kelo::short_circuit
