/*
 * Implements the SQLite layer that database.h declares. A Database owns one sqlite3 connection,
 * and each of its methods builds a Statement that is prepared, bound, stepped and finalised within
 * the call, so nothing stays open between calls. Every failed SQLite call goes through fail, which
 * turns the primary result code into a RuntimeError. open_existing checks the file's kind and
 * header before SQLite sees it, and create_new makes the file with O_EXCL before opening it.
 * RecordBuffer converts each value to its column's type when it is set, so insert only has to bind
 * what it is given.
 */
#include "platform/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/convert.h"
#include "common/runtime_error.h"

namespace kelo::platform {

namespace {

namespace fs = std::filesystem;

// Shared by all connections but read only in open_connection, so a new timeout reaches only
// connections opened after it is set.
std::atomic<int> g_busy_timeout_ms{2000};

// Marks the files this program creates (the letters "KELO").
constexpr int kApplicationId = 0x4B454C4F;

// The error of a failed SQLite call, by the numbers the error handler knows.
[[noreturn]] void fail(sqlite3* db, int rc, const std::string& path) {
  // Masking with 0xFF reduces an extended result code to its primary code, so every variant of
  // SQLITE_BUSY or SQLITE_CORRUPT falls into the same case.
  switch (rc & 0xFF) {
    case SQLITE_BUSY:
      throw RuntimeError(err::kDatabaseLocked);
    case SQLITE_LOCKED:
      throw RuntimeError(err::kTableLocked);
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      throw RuntimeError(err::kNotADatabase, path);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
      throw RuntimeError(err::kCannotOpenFile, path);
    case SQLITE_FULL:
      throw RuntimeError(61);  // disk full
    default:
      // Open failures pass no connection, so the message then comes from the result code alone.
      throw RuntimeError(err::kDatabaseFailed,
                         db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  }
}

// A prepared statement, finalised however its user leaves.
class Statement {
 public:
  // path is kept by reference, so the string must outlive the Statement; every caller passes
  // either the Database's own path_ or its own argument.
  Statement(sqlite3* db, std::string_view sql, const std::string& path) : db_(db), path_(path) {
    const int rc =
        sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
      // A throwing constructor runs no destructor, so a half-prepared statement is finalised here;
      // finalising a null statement does nothing.
      sqlite3_finalize(stmt_);
      fail(db, rc, path);
    }
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True with a row to read, false when done.
  bool step() {
    // Any result other than a row or done ends in fail, which never returns, so no value is
    // missing after it.
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, rc, path_);
  }
  void bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string_view may end as soon as bind
    // returns.
    check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT));
  }
  void bind(int index, int64_t value) { check(sqlite3_bind_int64(stmt_, index, value)); }
  // Null and text are bound as they are; a number goes to an integer column as an int64 rounded by
  // llround (2.5 becomes 3) and to any other column as a double.
  void bind_value(int index, const FieldValue& value, const Column& column) {
    if (value.is_null()) {
      check(sqlite3_bind_null(stmt_, index));
    } else if (value.is_text()) {
      bind(index, value.as_text());
    } else if (column.type.kind == FieldKind::kInteger) {
      check(sqlite3_bind_int64(stmt_, index, std::llround(value.as_number())));
    } else {
      check(sqlite3_bind_double(stmt_, index, value.as_number()));
    }
  }
  std::string text(int column) const {
    // The text is read before its byte count, and the string is built from both, so embedded zero
    // bytes survive; a NULL column gives an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    const int n = sqlite3_column_bytes(stmt_, column);
    return p != nullptr ? std::string(p, static_cast<std::size_t>(n)) : std::string();
  }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  int columns() const { return sqlite3_column_count(stmt_); }
  // Integers are widened to double, and every type not listed, including blobs, is read as text.
  FieldValue value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
      case SQLITE_NULL:
        return {};
      case SQLITE_INTEGER:
        return FieldValue::number(static_cast<double>(sqlite3_column_int64(stmt_, column)));
      case SQLITE_FLOAT:
        return FieldValue::number(sqlite3_column_double(stmt_, column));
      default:
        return FieldValue::text(text(column));
    }
  }

 private:
  void check(int rc) {
    if (rc != SQLITE_OK) fail(db_, rc, path_);
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
  const std::string& path_;
};

sqlite3* open_connection(const std::string& path, bool read_only = false) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE: a name that is not there is never created.
  const int rc = sqlite3_open_v2(path.c_str(), &db,
                                 read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr);
  // A handle may exist even after a failed open, so it is closed before the error is thrown.
  if (rc != SQLITE_OK) {
    sqlite3_close(db);
    fail(nullptr, rc, path);
  }
  sqlite3_busy_timeout(db, g_busy_timeout_ms.load());
  return db;
}

// Every SQLite database begins with these 16 bytes.
bool has_sqlite_header(const std::string& path) {
  // Fifteen letters and the terminating zero make the 16 bytes compared; a file shorter than that
  // reads fewer bytes and fails the gcount test.
  static constexpr char kHeader[] = "SQLite format 3";  // with its terminating zero
  std::array<char, sizeof(kHeader)> head{};
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be read is reported as not openable, not as something other than a
  // database.
  if (!in) throw RuntimeError(err::kCannotOpenFile, path);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return in.gcount() == static_cast<std::streamsize>(head.size()) &&
         std::memcmp(head.data(), kHeader, head.size()) == 0;
}

// The name as a message can show it: control characters as '?'.
std::string printable(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F) {
      out += '?';
    } else if (c == 0xC2 && i + 1 < name.size() &&
               static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(name[i + 1]) <= 0x9F) {
      out += '?';
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Only ASCII letters are folded; "Ä" and "ä" still differ.
char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

// ---- Database ----

Database::~Database() {
  close();
}

// The moved-from object is left holding no connection, so its destructor closes nothing.
Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}

Database& Database::operator=(Database&& other) noexcept {
  // Without this check a self-move would close the connection and then take the closed handle
  // back.
  if (this != &other) {
    close();
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

void Database::close() {
  // Setting db_ to null afterwards makes a second close do nothing and makes is_open false.
  if (db_ == nullptr) return;
  // Every statement of this layer is finalised before its call returns.
  sqlite3_close(db_);
  db_ = nullptr;
}

void Database::set_busy_timeout(std::chrono::milliseconds timeout) {
  g_busy_timeout_ms = static_cast<int>(timeout.count());
}

std::chrono::milliseconds Database::busy_timeout() {
  return std::chrono::milliseconds(g_busy_timeout_ms.load());
}

Database Database::open_existing(const std::string& path) {
  std::error_code ec;
  // fs::status follows links; with ec, a missing path yields a status that is not a regular file,
  // so a missing file, a directory or an empty path all give kDatabaseNotFound.
  const fs::file_status status = fs::status(path, ec);
  if (path.empty() || !fs::is_regular_file(status)) {
    throw RuntimeError(err::kDatabaseNotFound, path);
  }
  // Checked before SQLite opens it: a file of another kind is never touched.
  if (!has_sqlite_header(path)) throw RuntimeError(err::kNotADatabase, path);
  // A file without a write bit is read-only for root too, as every other
  // file of the user: SQLite would write it for root, so it is opened for
  // reading only, and every write fails as it does for another user.
  const bool read_only = (status.permissions() & (fs::perms::owner_write | fs::perms::group_write |
                                                  fs::perms::others_write)) == fs::perms::none;
  Database db(open_connection(path, read_only), path);
  // SQLite reads the file only now; a damaged one fails here.
  db.execute("SELECT count(*) FROM sqlite_master");
  return db;
}

Database Database::create_new(const std::string& path) {
  if (path.empty()) throw RuntimeError(err::kCannotOpenFile, path);
  // O_EXCL: the file is ours, or nothing is created (also not through a link).
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) throw RuntimeError(err::kDatabaseExists, path);
    throw RuntimeError(err::kCannotOpenFile, path);
  }
  ::close(fd);
  try {
    Database db(open_connection(path), path);
    // Pages of 16 KiB hold several case records each: a table of many cases
    // is read in a fraction of the reads that SQLite's default would need.
    db.execute("PRAGMA page_size = 16384");
    // Writes the header, so the new file is a database even while it has no table.
    db.execute("PRAGMA application_id = " + std::to_string(kApplicationId));
    return db;
  } catch (...) {
    ::unlink(path.c_str());
    throw;
  }
}

void Database::execute(std::string_view sql) {
  // Steps until done and discards the rows, so this serves statements that return rows as well as
  // those that do not.
  Statement s(db_, sql, path_);
  while (s.step()) {
  }
}

std::vector<std::string> Database::table_names() {
  // The escaped underscore is literal, so only names starting with "sqlite_" are left out; names
  // sort without regard to case, and ties go by exact bytes, so "ABC" comes before "abc".
  Statement s(db_,
              "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
              "ESCAPE '\\' ORDER BY name COLLATE NOCASE, name",
              path_);
  std::vector<std::string> names;
  while (s.step()) names.push_back(s.text(0));
  return names;
}

std::optional<std::string> Database::find_table(std::string_view name) {
  Statement s(db_,
              "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
              path_);
  s.bind(1, name);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

std::vector<Column> Database::columns(std::string_view table) {
  Statement s(db_, "SELECT name, type FROM pragma_table_info(?1)", path_);
  s.bind(1, table);
  std::vector<Column> out;
  while (s.step()) {
    Column c{s.text(0), s.text(1), {}};
    c.type = column_type_of(c.declared_type);
    out.push_back(std::move(c));
  }
  if (out.empty()) throw RuntimeError(err::kTableNotFound, printable(table));
  return out;
}

void Database::create_table(std::string_view table,
                            const std::vector<std::pair<std::string, std::string>>& columns) {
  check_table_name(table);
  if (find_table(table)) throw RuntimeError(err::kTableExists, std::string(table));
  // Fields ("Nr", "INTEGER") and ("Note", "") give CREATE TABLE "T" ("Nr" INTEGER, "Note"); an
  // empty declared type leaves the field untyped.
  std::string sql = "CREATE TABLE " + quote_identifier(table) + " (";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += quote_identifier(columns[i].first);
    if (!columns[i].second.empty()) sql += " " + columns[i].second;
  }
  sql += ")";
  execute(sql);
}

void Database::drop_table(std::string_view table) {
  if (!find_table(table)) throw RuntimeError(err::kTableNotFound, printable(table));
  execute("DROP TABLE " + quote_identifier(table));
}

int64_t Database::insert(std::string_view table, const std::vector<Column>& columns,
                         const std::vector<FieldValue>& values) {
  std::string sql = "INSERT INTO " + quote_identifier(table) + " (";
  std::string params;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) {
      sql += ", ";
      params += ", ";
    }
    sql += quote_identifier(columns[i].name);
    // Three columns give ("a", "b", "c") VALUES (?1, ?2, ?3); columns without a value are bound as
    // Null, and values beyond the columns are ignored.
    params += "?" + std::to_string(i + 1);
  }
  sql += ") VALUES (" + params + ")";
  Statement s(db_, sql, path_);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    s.bind_value(static_cast<int>(i + 1), i < values.size() ? values[i] : FieldValue{}, columns[i]);
  }
  s.step();
  // Reads the row id of the last insert on this connection, which is the one step just made.
  return sqlite3_last_insert_rowid(db_);
}

std::vector<int64_t> Database::row_ids(std::string_view table) {
  Statement s(db_, "SELECT rowid FROM " + quote_identifier(table) + " ORDER BY rowid", path_);
  std::vector<int64_t> ids;
  while (s.step()) ids.push_back(s.integer(0));
  return ids;
}

std::optional<std::vector<FieldValue>> Database::read_row(std::string_view table, int64_t row_id) {
  Statement s(db_, "SELECT * FROM " + quote_identifier(table) + " WHERE rowid = ?1", path_);
  s.bind(1, row_id);
  if (!s.step()) return std::nullopt;
  std::vector<FieldValue> values;
  values.reserve(static_cast<std::size_t>(s.columns()));
  for (int i = 0; i < s.columns(); ++i) values.push_back(s.value(i));
  return values;
}

bool Database::delete_row(std::string_view table, int64_t row_id) {
  Statement s(db_, "DELETE FROM " + quote_identifier(table) + " WHERE rowid = ?1", path_);
  s.bind(1, row_id);
  s.step();
  // Counts the rows changed by the last statement; 0 means no row had that id.
  return sqlite3_changes(db_) > 0;
}

// ---- Transaction ----

Transaction::Transaction(Database& db) : db_(db) {
  // IMMEDIATE takes the write lock at once, so a competing writer fails here with kDatabaseLocked
  // instead of at its first write.
  db_.execute("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  // After a commit, or once the connection is closed, there is nothing to roll back.
  if (done_ || !db_.is_open()) return;
  try {
    db_.execute("ROLLBACK");
  } catch (const RuntimeError&) {
    // Nothing more to undo: SQLite rolls back what is left when the connection closes.
  }
}

void Transaction::commit() {
  db_.execute("COMMIT");
  // done_ is set only after COMMIT succeeds, so a failed COMMIT still leaves the rollback to the
  // destructor.
  done_ = true;
}

// ---- RecordBuffer ----

RecordBuffer::RecordBuffer(std::vector<Column> columns)
    : columns_(std::move(columns)), values_(columns_.size()) {}

void RecordBuffer::set(std::string_view field, const FieldValue& value) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // The first field whose name matches without regard to case is set; values are converted here,
    // so a conversion error comes from set and names the field.
    if (same_name(columns_[i].name, field)) {
      values_[i] = coerce_to_column(value, columns_[i]);
      return;
    }
  }
  throw RuntimeError(err::kItemNotFound, std::string(field));
}

// ---- typed values and names ----

FieldValue coerce_to_column(const FieldValue& value, const Column& column) {
  if (value.is_null()) return value;
  const ColumnType type = column.type;
  if (type.kind == FieldKind::kText) {
    std::string text = value.is_text() ? value.as_text() : number_text(value.as_number());
    // The length counts UTF-16 units, and a length of 0 means no limit: in a field of length 5,
    // "Straße" is 6 units and is refused.
    if (type.length > 0 && utf16_length(text) > static_cast<std::size_t>(type.length)) {
      throw RuntimeError(err::kFieldTooSmall, column.name);
    }
    return FieldValue::text(std::move(text));
  }
  if (type.kind == FieldKind::kOther) return value;
  // Text that is not a number is refused before the switch, so the conversions below see only
  // numeric text.
  if (value.is_text() && !is_numeric(value.as_text())) {
    throw RuntimeError(err::kConversionError, column.name);
  }
  switch (type.kind) {
    case FieldKind::kSingle:
      return FieldValue::number(value.is_text() ? to_single(value.as_text())
                                                : to_single(value.as_number()));
    case FieldKind::kInteger:
      return FieldValue::number(
          to_int16(value.is_text() ? to_double(value.as_text()) : value.as_number()));
    default:
      return FieldValue::number(value.is_text() ? to_double(value.as_text()) : value.as_number());
  }
}

// a"b becomes "a""b", so any name is a single identifier in SQL.
std::string quote_identifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

void check_table_name(std::string_view name) {
  // The length counts UTF-16 units, so a name of 64 characters passes whatever its UTF-8 byte
  // count.
  bool ok = !name.empty() && utf16_length(name) <= 64 && name.front() != ' ' && name.back() != ' ';
  for (std::size_t i = 0; ok && i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    const bool c1_control = c == 0xC2 && i + 1 < name.size() &&
                            static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                            static_cast<unsigned char>(name[i + 1]) <= 0x9F;
    if (c < 0x20 || c == 0x7F || c1_control || c == '.' || c == '!' || c == '`' || c == '[' ||
        c == ']') {
      ok = false;
    }
  }
  // The prefix test ignores case, so both "sqlite_x" and "SQLITE_X" are refused.
  if (ok && name.size() >= 7 && same_name(name.substr(0, 7), "sqlite_")) ok = false;
  if (!ok) throw RuntimeError(err::kInvalidName, printable(name));
}

// Reads the columns of each table in turn, one schema query per table.
std::vector<std::string> tables_where(Database& db,
                                      bool (*holds_cases)(const std::vector<std::string>&)) {
  std::vector<std::string> names;
  for (const std::string& table : db.table_names()) {
    std::vector<std::string> fields;
    for (const Column& c : db.columns(table)) fields.push_back(c.name);
    if (holds_cases(fields)) names.push_back(table);
  }
  return names;
}

}  // namespace kelo::platform
