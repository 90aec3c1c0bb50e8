// The database layer over SQLite: opening and creating files, names, typed
// fields, transactions and a database another connection holds. The files
// are checked with the sqlite3 tool where another program's view helps.

#include "platform/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "common/runtime_error.h"
#include "support/file_faults.h"
#include "support/locale_switch.h"
#include "support/oracle_programs.h"
#include "support/temp_env.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// The error number a call fails with; 0 when it does not fail.
template <class F>
int error_of(F&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.number();
  }
  return 0;
}

// What the sqlite3 tool prints for sql on the file. Nothing where the tool
// is missing, and the test, whatever else it checks, ends skipped; nothing
// where it fails, and the test fails, showing what it said.
std::optional<std::string> sqlite3_tool(const fs::path& db, const std::string& sql) {
  if (const auto missing = test::missing_program("sqlite3", "sqlite3")) {
    test::skip_and_go_on(*missing);
    return std::nullopt;
  }
  auto quote = [](const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  };
  const test::Ran ran = test::run_shell("sqlite3 -batch " + quote(db.string()) + " " + quote(sql));
  if (ran.status != 0) {
    ADD_FAILURE() << test::ran_well(ran).message();
    return std::nullopt;
  }
  return ran.out;
}

class DatabaseTest : public ::testing::Test {
 protected:
  DatabaseTest() { Database::set_busy_timeout(std::chrono::milliseconds(50)); }
  ~DatabaseTest() override { Database::set_busy_timeout(std::chrono::milliseconds(2000)); }
  fs::path file(const char* name) const { return env_.root() / name; }
  test::TempEnv env_;
};

TEST_F(DatabaseTest, OpeningNeverCreatesAndCreatingNeverReplaces) {
  const fs::path missing = file("missing.db");
  EXPECT_EQ(error_of([&] { Database::open_existing(missing.string()); }), err::kDatabaseNotFound);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(error_of([&] { Database::open_existing(env_.root().string()); }),
            err::kDatabaseNotFound);  // a folder
  EXPECT_EQ(error_of([&] { Database::open_existing(""); }), err::kDatabaseNotFound);

  const fs::path created = file("new.db");
  {
    Database db = Database::create_new(created.string());
    EXPECT_TRUE(db.is_open());
  }
  if (auto out = sqlite3_tool(created, "PRAGMA page_size")) {
    EXPECT_EQ(*out, "16384\n");
  }
  // Even without a table the file is a database of its own.
  Database reopened = Database::open_existing(created.string());
  EXPECT_TRUE(reopened.table_names().empty());
  reopened.close();
  EXPECT_FALSE(reopened.is_open());

  const std::string before = contents(created);
  EXPECT_EQ(error_of([&] { Database::create_new(created.string()); }), err::kDatabaseExists);
  EXPECT_EQ(contents(created), before);
  EXPECT_EQ(error_of([&] { Database::create_new(file("no/such/folder/x.db").string()); }),
            err::kCannotOpenFile);
}

TEST_F(DatabaseTest, FilesOfOtherKindsAreRefusedAndLeftAsTheyAre) {
  std::string access(4096, '\0');
  access.replace(0, 4, std::string("\0\x01\0\0", 4));  // another engine's header
  std::string random;
  for (int i = 0; i < 3000; ++i) random += static_cast<char>((i * 7919 + 13) % 256);
  const std::pair<const char*, std::string> files[] = {
      {"access.mdb", access},
      {"random.db", random},
      {"empty.db", ""},
      {"short.db", "SQLite format"},
      {"damaged.db", std::string("SQLite format 3\0", 16) + random}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const fs::path p = file(name);
    write(p, bytes);
    EXPECT_EQ(error_of([&] { Database::open_existing(p.string()); }), err::kNotADatabase);
    EXPECT_EQ(contents(p), bytes);
    EXPECT_FALSE(fs::exists(p.string() + "-journal"));
  }
}

TEST_F(DatabaseTest, TablesKeepTheirDeclaredTypesAndNamesAreQuoted) {
  Database db = Database::create_new(file("t.db").string());
  const std::vector<std::pair<std::string, std::string>> fields = {
      {"Name", "VARCHAR(10)"}, {"Width", "FLOAT"}, {"Mass", "DOUBLE"}, {"Count", "SMALLINT"}};
  const std::string names[] = {"plain", "with \"quotes\"", "O'Neil",
                               "Ä ö ü", "x;DROP TABLE y",  std::string(64, 'n')};
  for (const std::string& name : names) db.create_table(name, fields);
  // Listed by name, without regard to case.
  EXPECT_EQ(db.table_names(),
            (std::vector<std::string>{std::string(64, 'n'), "O'Neil", "plain", "with \"quotes\"",
                                      "x;DROP TABLE y", "Ä ö ü"}));
  EXPECT_EQ(db.find_table("PLAIN"), "plain");
  EXPECT_EQ(db.find_table("plainer"), std::nullopt);
  const std::vector<Column> columns = db.columns("with \"quotes\"");
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_EQ(columns[0].declared_type, "VARCHAR(10)");
  EXPECT_EQ(columns[1].type, (ColumnType{FieldKind::kSingle, 0}));
  EXPECT_EQ(columns[3].type.kind, FieldKind::kInteger);
  EXPECT_EQ(error_of([&] { db.columns("gone"); }), err::kTableNotFound);

  EXPECT_EQ(error_of([&] { db.create_table("PLAIN", fields); }), err::kTableExists);
  db.drop_table("O'Neil");
  EXPECT_EQ(db.find_table("O'Neil"), std::nullopt);
  EXPECT_EQ(error_of([&] { db.drop_table("O'Neil"); }), err::kTableNotFound);
  db.close();

  if (auto out = sqlite3_tool(file("t.db"),
                              "SELECT name, type FROM pragma_table_info('with \"quotes\"')")) {
    EXPECT_EQ(*out, "Name|VARCHAR(10)\nWidth|FLOAT\nMass|DOUBLE\nCount|SMALLINT\n");
  }
}

TEST_F(DatabaseTest, NamesANewTableMayNotHave) {
  const std::string refused[] = {"",
                                 " leading",
                                 "trailing ",
                                 "a.b",
                                 "wow!",
                                 "back`tick",
                                 "[bracket",
                                 "bracket]",
                                 "tab\there",
                                 "line\nend",
                                 std::string("nul\0in", 6),
                                 "del\x7F",
                                 "c1\xC2\x85",
                                 "sqlite_stat",
                                 "SQLITE_x",
                                 std::string(65, 'n')};
  Database db = Database::create_new(file("n.db").string());
  for (const std::string& name : refused) {
    EXPECT_EQ(error_of([&] {
                db.create_table(name, {{"a", "FLOAT"}});
              }),
              err::kInvalidName)
        << name;
  }
  EXPECT_TRUE(db.table_names().empty());
  try {
    check_table_name("pasted\r\nname");
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.description(), "pasted??name");  // the message can show it
  }
  EXPECT_EQ(quote_identifier("a\"b"), "\"a\"\"b\"");
}

TEST_F(DatabaseTest, FieldsRefuseWhatTheirTypeCannotHold) {
  const Column text{"Projekt_db", "VARCHAR(5)", column_type_of("VARCHAR(5)")};
  const Column single{"Width", "FLOAT", column_type_of("FLOAT")};
  const Column whole{"Count", "SMALLINT", column_type_of("SMALLINT")};
  const Column real{"Mass", "DOUBLE", column_type_of("DOUBLE")};
  const Column other{"Any", "BLOB", column_type_of("BLOB")};
  using V = FieldValue;
  struct Case {
    const Column* column;
    V in;
    V out;  // when stored
    int error;
  };
  test::ScopedSeparator comma(test::kComma);
  const Case cases[] = {
      {&text, V::text("fünf5"), V::text("fünf5"), 0},  // characters, not bytes
      {&text, V::text("sechs6"), {}, err::kFieldTooSmall},
      {&text, V::number(2.5), V::text("2,5"), 0},
      {&text, {}, {}, 0},
      {&single, V::number(0.1), V::number(0.1F), 0},
      {&single, V::text("12,5"), V::number(12.5F), 0},
      {&single, V::text("12.5"), {}, err::kConversionError},
      {&single, V::text(""), {}, err::kConversionError},
      {&single, V::number(1e39), {}, err::kOverflow},
      {&single, V::number(-FLT_MAX), V::number(-FLT_MAX), 0},
      {&whole, V::number(32767), V::number(32767), 0},
      {&whole, V::number(-32768), V::number(-32768), 0},
      {&whole, V::number(32768), {}, err::kOverflow},
      {&whole, V::number(2.5), V::number(2), 0},  // halves to even
      {&whole, V::number(3.5), V::number(4), 0},
      {&whole, V::text("-7"), V::number(-7), 0},
      {&real, V::number(0.1), V::number(0.1), 0},
      {&real, V::text("1E-05"), V::number(1e-5), 0},
      {&other, V::text("as it is"), V::text("as it is"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column->name + " " + (c.in.is_text() ? c.in.as_text() : ""));
    V stored;
    const int error = error_of([&] { stored = coerce_to_column(c.in, *c.column); });
    EXPECT_EQ(error, c.error);
    if (error == 0) {
      EXPECT_EQ(stored, c.out);
    }
  }
  try {
    coerce_to_column(V::text("sechs6"), text);
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.description(), "Projekt_db");  // the message names the field
  }

  RecordBuffer record({text, single});
  record.set("projekt_DB", V::text("ok"));
  EXPECT_EQ(error_of([&] { record.set("Nothing", V::number(1)); }), err::kItemNotFound);
  EXPECT_EQ(record.values(), (std::vector<V>{V::text("ok"), V{}}));
}

TEST_F(DatabaseTest, RecordsInTheOrderTheyWereAddedAndOnlyCommittedOnesStay) {
  Database db = Database::create_new(file("r.db").string());
  db.create_table("t", {{"Name", "VARCHAR(20)"}, {"Width", "FLOAT"}, {"Count", "SMALLINT"}});
  const std::vector<Column> columns = db.columns("t");
  auto add = [&](const char* name, double width, double count) {
    RecordBuffer r(columns);
    r.set("Name", FieldValue::text(name));
    r.set("Width", FieldValue::number(width));
    r.set("Count", FieldValue::number(count));
    return db.insert("t", columns, r.values());
  };
  {
    Transaction t(db);
    add("first", 0.1, 1);
    add("second", 2, 2);
    t.commit();
  }
  {
    Transaction t(db);
    add("rolled back", 3, 3);
  }
  const std::vector<int64_t> ids = db.row_ids("t");
  ASSERT_EQ(ids.size(), 2u);
  const auto first = db.read_row("t", ids[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ((*first)[0], FieldValue::text("first"));
  EXPECT_EQ((*first)[1], FieldValue::number(0.1F));  // single precision, as stored
  EXPECT_EQ((*first)[2], FieldValue::number(1));
  EXPECT_TRUE(db.delete_row("t", ids[0]));
  EXPECT_FALSE(db.delete_row("t", ids[0]));
  EXPECT_FALSE(db.read_row("t", ids[0]));
  EXPECT_EQ(db.row_ids("t"), (std::vector<int64_t>{ids[1]}));
  db.close();

  if (auto out = sqlite3_tool(file("r.db"), "SELECT Name, typeof(Width), Count FROM t")) {
    EXPECT_EQ(*out, "second|real|2\n");
  }
}

TEST_F(DatabaseTest, ADatabaseAnotherConnectionHoldsIsRefusedAndLeftAsItWas) {
  const fs::path path = file("held.db");
  {
    Database db = Database::create_new(path.string());
    db.create_table("t", {{"Name", "VARCHAR(20)"}});
    Transaction t(db);
    db.insert("t", db.columns("t"), {FieldValue::text("kept")});
    t.commit();
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);

  // A writer elsewhere: reading goes on, writing waits and then gives up.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    Database db = Database::open_existing(path.string());
    EXPECT_EQ(db.row_ids("t").size(), 1u);
    EXPECT_EQ(error_of([&] { Transaction t(db); }), err::kDatabaseLocked);
  }
  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);

  // Held exclusively: not even opened.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(error_of([&] { Database::open_existing(path.string()); }), err::kDatabaseLocked);
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);

  Database db = Database::open_existing(path.string());
  EXPECT_EQ(db.row_ids("t").size(), 1u);
}

TEST_F(DatabaseTest, AFileWithoutWritePermissionOpensButRefusesWriting) {
  // Another user, so that the mode binds when the tests run as root.
  test::SharedTempDir shared;
  const fs::path path = shared.path() / "readonly.db";
  {
    Database db = Database::create_new(path.string());
    db.create_table("t", {{"Name", "VARCHAR(20)"}});
  }
  ::chmod(path.c_str(), 0444);
  const int code = test::run_as_other_user([&] {
    try {
      Database db = Database::open_existing(path.string());
      if (db.table_names() != std::vector<std::string>{"t"}) return 1;
      const int error = error_of([&] {
        Transaction t(db);
        db.insert("t", db.columns("t"), {FieldValue::text("x")});
        t.commit();
      });
      return error == err::kCannotOpenFile ? 0 : 2;
    } catch (const RuntimeError&) {
      return 3;  // it did not open
    }
  });
  EXPECT_EQ(code, 0);
}

// The mode rule binds root as well: a file without a write bit is read, never
// written, whoever runs the program (the tests run as root here).
TEST_F(DatabaseTest, AFileWithoutAWriteBitRefusesEveryWriteAlsoForItsOwner) {
  for (const mode_t mode : {0444, 0400, 0555}) {
    SCOPED_TRACE(mode);
    const fs::path path = file("readonly.db");
    {
      Database db = Database::create_new(path.string());
      db.create_table("t", {{"Name", "VARCHAR(20)"}});
      db.insert("t", db.columns("t"), {FieldValue::text("kept")});
    }
    ::chmod(path.c_str(), mode);
    const std::string before = contents(path);

    Database db = Database::open_existing(path.string());
    EXPECT_EQ(db.table_names(), std::vector<std::string>{"t"});
    ASSERT_EQ(db.row_ids("t").size(), 1u);
    const int64_t row = db.row_ids("t")[0];
    EXPECT_EQ(db.read_row("t", row)->at(0).as_text(), "kept");
    EXPECT_EQ(error_of([&] {
                Transaction t(db);
                db.insert("t", db.columns("t"), {FieldValue::text("x")});
                t.commit();
              }),
              err::kCannotOpenFile);
    EXPECT_EQ(error_of([&] { db.insert("t", db.columns("t"), {FieldValue::text("x")}); }),
              err::kCannotOpenFile);
    EXPECT_EQ(error_of([&] { db.delete_row("t", row); }), err::kCannotOpenFile);
    EXPECT_EQ(error_of([&] { db.create_table("u", {{"Name", "TEXT"}}); }), err::kCannotOpenFile);
    EXPECT_EQ(error_of([&] { db.drop_table("t"); }), err::kCannotOpenFile);
    // Still readable after the refusals, and not a byte changed.
    EXPECT_EQ(db.row_ids("t").size(), 1u);
    db.close();
    EXPECT_EQ(contents(path), before);
    EXPECT_EQ(test::folder_names(env_.root()),
              (std::vector<std::string>{"appdata", "config", "readonly.db"}));
    fs::remove(path);
  }
}

}  // namespace
}  // namespace kelo::platform
