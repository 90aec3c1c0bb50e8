#pragma once
// The short-circuit case tables in a case database: creating one, listing
// those a database holds and adding the case of the form as a record; and
// the standard-case database the program ships. Records are read back as
// ampacity records are (cases::read_case_record).

#include <string>
#include <string_view>
#include <vector>

#include "cases/case_database.h"
#include "platform/database.h"
#include "short_circuit/form_rules.h"

namespace kelo::short_circuit {

// Creates a short-circuit case table of the 150 fields (3125 for a name not
// allowed, 3010 for one the database holds).
void create_short_circuit_case_table(platform::Database& db, std::string_view table);

// The tables of db that hold short-circuit cases (is_ks_case_table), in the
// database's order.
std::vector<std::string> short_circuit_case_table_names(platform::Database& db);

// Writes the case the members hold as a new record of table, inside the
// caller's transaction. False when the writer stopped (it has shown why):
// nothing was added, and the caller rolls back. Errors of the database
// itself are thrown.
bool add_short_circuit_case_record(platform::Database& db, std::string_view table,
                                   const KsFormMembers& members);

// The writer of the form's case, as a case dialog stores it.
inline auto record_of(const KsFormMembers& members) {
  return [&members](platform::Database& db, std::string_view table) {
    return add_short_circuit_case_record(db, table, members);
  };
}

inline constexpr cases::CaseTables kShortCircuitTables{short_circuit_case_table_names,
                                                       create_short_circuit_case_table};

// At start: when nothing is at path, creates the standard-case database
// there with its empty table st_cases (and the folder). Whatever is at path
// is never touched, even when it appears meanwhile. True when it created it.
bool ensure_standard_case_database(const std::string& path);

}  // namespace kelo::short_circuit
