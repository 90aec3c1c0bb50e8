/*
 * Creates, lists and fills short-circuit case tables by handing the generic case-database helpers
 * the column list, the table test and the record writer of ks_case_table.
 */
#include "short_circuit/ks_case_database.h"

#include "cases/case_database.h"
#include "platform/shipped_data.h"
#include "short_circuit/ks_case_table.h"

namespace kelo::short_circuit {

void create_short_circuit_case_table(platform::Database& db, std::string_view table) {
  db.create_table(table, ks_case_table_columns());
}

std::vector<std::string> short_circuit_case_table_names(platform::Database& db) {
  return platform::tables_where(db, is_ks_case_table);
}

bool add_short_circuit_case_record(platform::Database& db, std::string_view table,
                                   const KsFormMembers& members) {
  // The fields are written through KS82_Tabellendaten_speichern, which reports a failed field
  // itself and then returns false.
  return cases::insert_written_record(db, table, [&](cases::FieldSink& record) {
    return KS82_Tabellendaten_speichern(record, members);
  });
}

bool ensure_standard_case_database(const std::string& path) {
  return platform::create_missing_database(path, [](platform::Database& db) {
    // The callback creates the empty standard table in the database create_missing_database makes.
    create_short_circuit_case_table(db, kStandardCaseTable);
  });
}

}  // namespace kelo::short_circuit
