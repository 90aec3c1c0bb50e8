/*
 * Builds the case-table operations on platform::Database. Tables are created with
 * case_table_columns and recognised with is_case_table. A record is added by letting a writer fill
 * a buffer laid out from the table's actual columns, and it is inserted only when the writer
 * finishes. Reading maps a row back to parallel names, types and values.
 */
#include "cases/case_database.h"

#include "cases/core/case_layout.h"
#include "platform/shipped_data.h"

namespace kelo::cases {

void create_case_table(platform::Database& db, std::string_view table) {
  db.create_table(table, case_table_columns());
}

std::vector<std::string> case_table_names(platform::Database& db) {
  return platform::tables_where(db, is_case_table);
}

bool insert_written_record(platform::Database& db, std::string_view table,
                           const std::function<bool(FieldSink&)>& write) {
  // The buffer takes the columns the table has now, so the record is shaped like this table rather
  // than like a fixed layout.
  CaseRecordBuffer record(db.columns(table));
  // A writer that stops returns before the insert, so no partial record reaches the table.
  if (!write(record)) return false;
  db.insert(table, record.buffer().columns(), record.buffer().values());
  return true;
}

bool add_case_record(platform::Database& db, std::string_view table,
                     const CaseRecordSource& source) {
  return insert_written_record(
      db, table, [&](FieldSink& record) { return S30_Access_Daten_speichern(record, source); });
}

std::optional<CaseRecord> read_case_record(platform::Database& db, std::string_view table,
                                           const std::vector<platform::Column>& columns,
                                           int64_t row_id) {
  std::optional<std::vector<FieldValue>> values = db.read_row(table, row_id);
  if (!values) return std::nullopt;
  CaseRecord record;
  for (const platform::Column& c : columns) {
    record.names.push_back(c.name);
    record.types.push_back(c.type);
  }
  record.values = std::move(*values);
  // The values are padded or cut to the number of columns. For example, a row of 178 values read
  // with 180 columns gains two default values at the end.
  record.values.resize(record.names.size());
  return record;
}

bool ensure_quick_access_database(const std::string& path) {
  return platform::create_missing_database(
      path, [](platform::Database& db) { create_case_table(db, kQuickAccessTable); });
}

}  // namespace kelo::cases
