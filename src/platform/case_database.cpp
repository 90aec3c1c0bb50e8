#include "platform/case_database.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "cases/core/case_layout.h"
#include "common/runtime_error.h"
#include "short_circuit/ks_case_table.h"

namespace kelo::platform {

namespace {

namespace fs = std::filesystem;

// Renames from to to unless something is at to, in one step.
bool move_without_replacing(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
  // A file system without that rename: a new hard link fails as well when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// The tables whose field names (in table order) pass the test.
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

// When nothing is at path, builds a database beside it with the table that
// make_table creates and moves it into place whole: a failure leaves no part
// of a database that would later pass for the user's.
bool ensure_shipped_database(const std::string& path, void (*make_table)(Database&)) {
  if (path.empty()) return false;
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) return false;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  std::random_device rd;
  const std::string part = path + ".part-" + std::to_string(rd());
  bool created = false;
  try {
    {
      Database db = Database::create_new(part);
      created = true;
      make_table(db);
    }
    if (move_without_replacing(part, path)) return true;
  } catch (const RuntimeError&) {
  }
  if (created) ::unlink(part.c_str());
  return false;
}

}  // namespace

void create_case_table(Database& db, std::string_view table) {
  db.create_table(table, cases::case_table_columns());
}

std::vector<std::string> case_table_names(Database& db) {
  return tables_where(db, cases::is_case_table);
}

bool add_case_record(Database& db, std::string_view table, const cases::CaseRecordSource& source) {
  CaseRecordBuffer record(db.columns(table));
  if (!cases::S30_Access_Daten_speichern(record, source)) return false;
  db.insert(table, record.buffer().columns(), record.buffer().values());
  return true;
}

std::optional<cases::CaseRecord> read_case_record(Database& db, std::string_view table,
                                                  const std::vector<Column>& columns,
                                                  int64_t row_id) {
  std::optional<std::vector<FieldValue>> values = db.read_row(table, row_id);
  if (!values) return std::nullopt;
  cases::CaseRecord record;
  for (const Column& c : columns) {
    record.names.push_back(c.name);
    record.types.push_back(c.type);
  }
  record.values = std::move(*values);
  record.values.resize(record.names.size());
  return record;
}

bool ensure_quick_access_database(const std::string& path) {
  return ensure_shipped_database(
      path, [](Database& db) { create_case_table(db, cases::kQuickAccessTable); });
}

void create_short_circuit_case_table(Database& db, std::string_view table) {
  db.create_table(table, short_circuit::ks_case_table_columns());
}

std::vector<std::string> short_circuit_case_table_names(Database& db) {
  return tables_where(db, short_circuit::is_ks_case_table);
}

bool add_short_circuit_case_record(Database& db, std::string_view table,
                                   const short_circuit::KsFormMembers& members) {
  CaseRecordBuffer record(db.columns(table));
  if (!short_circuit::KS82_Tabellendaten_speichern(record, members)) return false;
  db.insert(table, record.buffer().columns(), record.buffer().values());
  return true;
}

bool ensure_standard_case_database(const std::string& path) {
  return ensure_shipped_database(path, [](Database& db) {
    create_short_circuit_case_table(db, short_circuit::kStandardCaseTable);
  });
}

}  // namespace kelo::platform
