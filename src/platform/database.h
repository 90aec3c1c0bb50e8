#pragma once
// The case databases: SQLite 3 files, reached through this one small layer.
//
// - Opening never creates a file; creating refuses a file that is there. A
//   file that is not an SQLite database (an Access file, say) is refused
//   before SQLite touches it and stays as it is.
// - Failures are RuntimeErrors with the numbers the central error handler
//   knows (runtime_error.h, err::k...): a database another connection holds
//   is 3356 (3008 for a table in use by this connection), a missing file
//   3024, an existing one 3204, no permission 3051, not a database 3343.
// - Table and field names are quoted identifiers everywhere; a new table's
//   name is checked first.
// - SQLite does not enforce declared types; the layer does, as the first
//   versions' engine did: a text longer than its field, a number beyond a
//   16-bit field and a text that is no number for a number field are
//   refused, and single fields hold single precision.
// - Every connection closes itself.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/field_value.h"

struct sqlite3;

namespace kelo::platform {

struct Column {
  std::string name;
  std::string declared_type;
  ColumnType type;
};

class Database {
 public:
  Database() = default;
  ~Database();
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens the SQLite database at path for reading and writing; a file whose
  // mode has no write bit for reading only (also for root), so that every
  // write fails with 3051.
  static Database open_existing(const std::string& path);
  // Creates a new, empty SQLite database at path; refuses (3204) when
  // anything is there already.
  static Database create_new(const std::string& path);

  bool is_open() const { return db_ != nullptr; }
  void close();
  const std::string& path() const { return path_; }

  // The tables of the database (not SQLite's own), in the order of their names.
  std::vector<std::string> table_names();
  // The table's name as stored, found without regard to case.
  std::optional<std::string> find_table(std::string_view name);
  // The table's fields in order with their declared types; 3078 when there
  // is no such table.
  std::vector<Column> columns(std::string_view table);

  // Creates a table with these (name, declared type) fields: 3125 for a name
  // that is not allowed, 3010 when a table of that name exists.
  void create_table(std::string_view table,
                    const std::vector<std::pair<std::string, std::string>>& columns);
  void drop_table(std::string_view table);

  // Adds a record; values are by field, in the order of columns (as
  // RecordBuffer prepared them). Returns its row id.
  int64_t insert(std::string_view table, const std::vector<Column>& columns,
                 const std::vector<FieldValue>& values);
  // The row ids of the table's records in the order they were added.
  std::vector<int64_t> row_ids(std::string_view table);
  // The record with that row id, by field in table order; nothing when it is gone.
  std::optional<std::vector<FieldValue>> read_row(std::string_view table, int64_t row_id);
  // Deletes the record; false when it was gone already.
  bool delete_row(std::string_view table, int64_t row_id);

  void execute(std::string_view sql);
  sqlite3* handle() const { return db_; }

  // How long an operation waits for another connection to let go of the
  // database before it gives up with 3356 (tests shorten it).
  static void set_busy_timeout(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds busy_timeout();

 private:
  Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  sqlite3* db_ = nullptr;
  std::string path_;
};

// One write transaction: taken at once (another writer gives 3356), rolled
// back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& db_;
  bool done_ = false;
};

// A new record of a table, filled field by field before it is inserted.
class RecordBuffer {
 public:
  explicit RecordBuffer(std::vector<Column> columns);
  // Assigns a field found by name without regard to case (3265 when the
  // table has none), converted to the field's type (coerce_to_column).
  void set(std::string_view field, const FieldValue& value);
  const std::vector<Column>& columns() const { return columns_; }
  const std::vector<FieldValue>& values() const { return values_; }

 private:
  std::vector<Column> columns_;
  std::vector<FieldValue> values_;
};

// A value as the field's type stores it:
// - text fields take a text of at most their length in characters (else
//   3163, naming the field) and a number as its text;
// - single fields take the number at single precision (beyond the single
//   range: 6), double fields the number; integer fields the number rounded
//   to a whole one, halves to even (beyond -32768..32767: 6);
// - a number field takes a text that is a number in the user's notation
//   (else 3421);
// - Null stays Null; fields of other types take the value as it is.
FieldValue coerce_to_column(const FieldValue& value, const Column& column);

// name in double quotes, inner quotes doubled.
std::string quote_identifier(std::string_view name);

// Throws 3125 (naming it) unless name can be a new table's name: 1 to 64
// characters, no blank at either end, none of . ! ` [ ], no control
// characters, not beginning with SQLite's reserved "sqlite_".
void check_table_name(std::string_view name);

// The tables of db whose field names (in table order) pass the test, in the
// database's order.
std::vector<std::string> tables_where(Database& db,
                                      bool (*holds_cases)(const std::vector<std::string>&));

}  // namespace kelo::platform
