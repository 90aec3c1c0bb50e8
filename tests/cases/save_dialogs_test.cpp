// Saving into an existing database and into a new one.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "cases/frm_db_new.h"
#include "cases/frm_db_save.h"
#include "cases_fixture.h"

namespace kelo::test {
namespace {

class SaveDialogs : public CasesTest {
 protected:
  void SetUp() override {
    CasesTest::SetUp();
    enter_case("Saved case");
    // A database with a case table of two records, one of the earlier
    // layout and one of another kind.
    platform::Database db = platform::Database::create_new(path("cases.db"));
    cases::create_case_table(db, "lines");
    add_cases(db, "lines", 2);
    auto older = cases::case_table_columns();
    older.resize(177);
    db.create_table("older", older);
    db.create_table("other", {{"Name", "TEXT"}});
  }
  static std::vector<std::string> entries(const QComboBox* c) {
    std::vector<std::string> out;
    for (int i = 0; i < c->count(); ++i) out.push_back(c->itemText(i).toStdString());
    return out;
  }
};

TEST_F(SaveDialogs, ExistingDatabaseOffersItsCaseTablesAndSavesIntoTheChosenOne) {
  cases::FrmDbSave d(path("cases.db"));
  ASSERT_TRUE(d.Db_open());
  EXPECT_EQ(d.windowTitle().toStdString(), "Save in: " + path("cases.db"));
  EXPECT_EQ(entries(d.Combo1), std::vector<std::string>{"lines"});
  // New-table mode: the name box, no save button yet.
  EXPECT_TRUE(d.Option2->isChecked());
  EXPECT_FALSE(d.Text1->isHidden());
  EXPECT_TRUE(d.Combo1->isHidden());
  EXPECT_TRUE(d.Command1->isHidden());
  d.Text1->setText(QStringLiteral("x"));
  EXPECT_FALSE(d.Command1->isHidden());
  d.Text1->clear();
  EXPECT_TRUE(d.Command1->isHidden());

  // A name typed, then the existing-table mode: no table chosen, no save.
  d.Text1->setText(QStringLiteral("typed"));
  d.Option1->setChecked(true);
  EXPECT_TRUE(d.Command1->isHidden());
  d.Combo1->setCurrentIndex(0);
  EXPECT_EQ(d.Table_name, "lines");
  EXPECT_FALSE(d.Command1->isHidden());
  d.open();
  d.Command1->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.Db_open());
  EXPECT_TRUE(f->SSTab1->isVisible());
  EXPECT_EQ(records(path("cases.db"), "lines"), 3u);
  platform::Database db = platform::Database::open_existing(path("cases.db"));
  EXPECT_FALSE(db.find_table("typed"));
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(SaveDialogs, ANewTableGetsTheCaseAsItsFirstRecordOrNothingAtAll) {
  cases::FrmDbSave d(path("cases.db"));
  d.open();
  // Taken: the name of a table there, in any case.
  d.Text1->setText(QStringLiteral("LINES"));
  d.Command1->click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("A table with this name already exists"),
            std::string::npos);
  EXPECT_TRUE(d.isVisible());
  EXPECT_TRUE(d.Db_open());

  // Pasted past the key filter: refused by the database layer.
  d.Text1->setText(QStringLiteral("a [b]"));
  d.Command1->click();
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_NE(host_->messages[1].text.find("The table name\r\n   a [b]\r\nis not allowed."),
            std::string::npos);

  // A case that fails half-way leaves no table behind.
  model::input().Cond_remark = std::string(300, 'r');
  d.Text1->setText(QStringLiteral("new \"one\""));
  d.Command1->click();
  ASSERT_EQ(host_->messages.size(), 3u);
  EXPECT_TRUE(d.isVisible());
  {
    platform::Database db = platform::Database::open_existing(path("cases.db"));
    EXPECT_FALSE(db.find_table("new \"one\""));
  }

  model::input().Cond_remark = "fine";
  d.Command1->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(host_->messages.size(), 3u);
  platform::Database db = platform::Database::open_existing(path("cases.db"));
  EXPECT_EQ(db.columns("new \"one\"").size(), 180u);
  EXPECT_EQ(db.row_ids("new \"one\"").size(), 1u);
  EXPECT_EQ(cases::case_table_names(db), (std::vector<std::string>{"lines", "new \"one\""}));
}

// A database whose mode has no write bit is read-only for root too: it is
// read as before, every save fails with the permission error and nothing is
// confirmed, and the file stays as it was.
TEST_F(SaveDialogs, ADatabaseWithoutAWriteBitIsReadButNeverWritten) {
  ASSERT_TRUE(cases::ensure_quick_access_database(quick_path()));
  ::chmod(path("cases.db").c_str(), 0444);
  ::chmod(quick_path().c_str(), 0444);
  const std::string before = file_bytes(path("cases.db"));
  const std::string quick_before = file_bytes(quick_path());

  cases::FrmDbSave d(path("cases.db"));
  ASSERT_TRUE(d.Db_open());
  EXPECT_EQ(entries(d.Combo1), std::vector<std::string>{"lines"});
  d.open();
  d.Option1->setChecked(true);
  d.Combo1->setCurrentIndex(0);
  d.Command1->click();
  d.Option2->setChecked(true);
  d.Text1->setText(QStringLiteral("new"));
  d.Command1->click();
  EXPECT_NE(d.result(), QDialog::Accepted);
  EXPECT_TRUE(d.isVisible());
  d.close();

  f->Command2[0]->click();  // the quick-access save
  ASSERT_EQ(host_->messages.size(), 3u);
  for (const auto& m : host_->messages) {
    EXPECT_NE(m.text.find("cannot be opened, written or deleted"), std::string::npos) << m.text;
    EXPECT_EQ(m.text.find("Data were save"), std::string::npos) << m.text;
  }
  EXPECT_EQ(file_bytes(path("cases.db")), before);
  EXPECT_EQ(file_bytes(quick_path()), quick_before);
  EXPECT_EQ(records(path("cases.db"), "lines"), 2u);
}

TEST_F(SaveDialogs, BackSavesNothingAndAFileOfAnotherKindIsNeverShown) {
  {
    cases::FrmDbSave d(path("cases.db"));
    d.open();
    d.Text1->setText(QStringLiteral("never"));
    d.mBack->trigger();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.Db_open());
  }
  platform::Database db = platform::Database::open_existing(path("cases.db"));
  EXPECT_FALSE(db.find_table("never"));
  db.close();

  std::ofstream(path("text.db")) << "just text";
  cases::FrmDbSave d(path("text.db"));
  EXPECT_FALSE(d.Db_open());
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("Error 3343 in frm_db_save.Load"), std::string::npos);
  EXPECT_EQ(file_bytes(path("text.db")), "just text");

  cases::FrmDbSave missing(path("missing.db"));
  EXPECT_FALSE(missing.Db_open());
  EXPECT_FALSE(std::filesystem::exists(path("missing.db")));
  EXPECT_NE(host_->messages.back().text.find("Select  'Save in new database'"), std::string::npos);
}

TEST_F(SaveDialogs, NewDatabaseIsCreatedAtOnceAndGetsItsFirstTableOnSave) {
  {
    cases::FrmDbNew d(path("empty.db"));
    ASSERT_TRUE(d.Db_open());
    EXPECT_EQ(d.windowTitle().toStdString(), "Save in : " + path("empty.db"));
    EXPECT_EQ(d.Label8[2]->text().toStdString(), path("empty.db"));
    EXPECT_EQ(d.Command1->text().toStdString(), "Save data record speichern...");
    d.open();
    d.mBack->trigger();
    EXPECT_FALSE(d.Db_open());
  }
  // Back leaves an empty database behind.
  EXPECT_TRUE(platform::Database::open_existing(path("empty.db")).table_names().empty());

  cases::FrmDbNew d(path("new.db"));
  d.open();
  EXPECT_TRUE(d.Command1->isHidden());
  d.Text1->setFocus();
  QTest::keyClicks(d.Text1, "kKa.b-c ÄÖ_9");
  EXPECT_EQ(d.Text1->text().toStdString(), "Kabc ÄÖ_9");  // dropped: k . -
  EXPECT_FALSE(d.Command1->isHidden());
  d.Text1->setText(QString(31, QLatin1Char('n')));
  EXPECT_EQ(d.Text1->text().size(), 30);
  d.Text1->setText(QStringLiteral("first"));
  d.Command1->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.Db_open());
  EXPECT_TRUE(host_->messages.empty());
  platform::Database db = platform::Database::open_existing(path("new.db"));
  EXPECT_EQ(cases::case_table_names(db), std::vector<std::string>{"first"});
  EXPECT_EQ(db.row_ids("first").size(), 1u);
}

TEST_F(SaveDialogs, AnExistingFileIsNeverMadeANewDatabase) {
  const std::string before = file_bytes(path("cases.db"));
  model::language().UI_language = 1;
  cases::FrmDbNew d(path("cases.db"));
  EXPECT_FALSE(d.Db_open());
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("Error 3204 in errhandler_frm_db_new.Load"),
            std::string::npos);
  EXPECT_NE(host_->messages[0].text.find("Eine Datenbank diesen Namens ist in"), std::string::npos);
  EXPECT_EQ(file_bytes(path("cases.db")), before);
  EXPECT_EQ(d.windowTitle().toStdString(), "Speichern in : " + path("cases.db"));
  d.Text1->setText(QStringLiteral("x"));
  EXPECT_TRUE(d.Command1->isHidden());
}

}  // namespace
}  // namespace kelo::test
