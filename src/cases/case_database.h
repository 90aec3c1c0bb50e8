#pragma once
// The ampacity case tables in a case database: creating one, listing those a
// database holds, adding the case in work as a record and reading a record
// back (short-circuit records too); and the quick-access database the
// program ships.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cases/core/field_reader.h"
#include "cases/core/record_writer.h"
#include "platform/database.h"

namespace kelo::cases {

// Creates a case table of the 180 fields (3125 for a name not allowed, 3010
// for one the database holds).
void create_case_table(platform::Database& db, std::string_view table);

// The tables of db that hold ampacity cases (is_case_table), in the
// database's order.
std::vector<std::string> case_table_names(platform::Database& db);

// The new record the writer fills.
class CaseRecordBuffer final : public FieldSink {
 public:
  explicit CaseRecordBuffer(std::vector<platform::Column> columns) : buffer_(std::move(columns)) {}
  void set(std::string_view field, const FieldValue& value) override { buffer_.set(field, value); }
  const platform::RecordBuffer& buffer() const { return buffer_; }

 private:
  platform::RecordBuffer buffer_;
};

// Lets write fill a new record of table and adds it, inside the caller's
// transaction. False when the writer stopped: nothing was added.
bool insert_written_record(platform::Database& db, std::string_view table,
                           const std::function<bool(FieldSink&)>& write);

// Writes the case as a new record of table, inside the caller's transaction.
// False when the writer stopped (it has shown why): nothing was added, and
// the caller rolls back. Errors of the database itself are thrown.
bool add_case_record(platform::Database& db, std::string_view table,
                     const CaseRecordSource& source);

// The record with that row id with the table's fields (columns as
// Database::columns gave them); nothing when it is gone.
std::optional<CaseRecord> read_case_record(platform::Database& db, std::string_view table,
                                           const std::vector<platform::Column>& columns,
                                           int64_t row_id);

// The tables of one kind of case.
struct CaseTables {
  // Those of a database that hold the kind, in the database's order.
  std::vector<std::string> (*names)(platform::Database& db);
  // Creates an empty table of the kind's layout.
  void (*create)(platform::Database& db, std::string_view table);
};
inline constexpr CaseTables kCaseTables{case_table_names, create_case_table};

// At start: when nothing is at path, creates the quick-access database there
// with its empty table worst_cases (and the folder). Whatever is at path is
// never touched, even when it appears meanwhile. True when it created it.
bool ensure_quick_access_database(const std::string& path);

}  // namespace kelo::cases
