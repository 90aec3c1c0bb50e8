// Opening a case database: the table list, browsing, the record summary,
// taking a record over, deleting records and tables.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>

#include "cases/frm_db_open.h"
#include "cases_fixture.h"

namespace kelo::test {
namespace {

class OpenDialog : public CasesTest {
 protected:
  void SetUp() override {
    CasesTest::SetUp();
    platform::Database db = platform::Database::create_new(path("cases.db"));
    cases::create_case_table(db, "lines");
    add_cases(db, "lines", 10);
    cases::create_case_table(db, "empty");
    db.create_table("other", {{"Name", "TEXT"}});
  }
  static std::string text(const cases::FrmDbOpen& d, const char* label) {
    return d.findChild<QLabel*>(QString::fromLatin1(label))->text().toStdString();
  }
  static void choose(cases::FrmDbOpen& d, const char* table) {
    d.Combo1->setCurrentIndex(d.Combo1->findText(QString::fromLatin1(table)));
  }
};

TEST_F(OpenDialog, FileModeWaitsForATableThenBrowsesItsRecords) {
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  ASSERT_TRUE(d.loaded());
  EXPECT_EQ(d.windowTitle().toStdString(), "Open database " + path("cases.db"));
  EXPECT_EQ(d.Combo1->count(), 2);
  EXPECT_EQ(d.Combo1->currentIndex(), -1);
  EXPECT_TRUE(d.Combo1->isEnabled());
  EXPECT_TRUE(d.Picture1->isHidden());
  EXPECT_TRUE(d.Picture4->isHidden());
  EXPECT_TRUE(d.Command1->isHidden());
  EXPECT_FALSE(d.Command3->isEnabled());  // no table to delete yet

  choose(d, "lines");
  EXPECT_EQ(d.Table_name, "lines");
  EXPECT_EQ(d.Record_count, 10);
  EXPECT_EQ(text(d, "Label9"), "Data record 1 of 10");
  EXPECT_EQ(text(d, "Label14_0"), "Case 1");
  EXPECT_FALSE(d.Picture4->isHidden());
  EXPECT_TRUE(d.Command1->isEnabled());
  EXPECT_TRUE(d.Command3->isEnabled());
  EXPECT_EQ(d.HScroll1->maximum(), 9);

  d.HScroll1->setValue(4);
  EXPECT_EQ(text(d, "Label9"), "Data record 5 of 10");
  EXPECT_EQ(text(d, "Label14_0"), "Case 5");
  EXPECT_FALSE(d.MoveToRecord(10));
  EXPECT_FALSE(d.MoveToRecord(-1));
  EXPECT_TRUE(d.MoveToRecord(9));
  EXPECT_EQ(text(d, "Label14_0"), "Case 10");

  model::language().UI_language = 1;
  d.HScroll1->setValue(0);
  EXPECT_EQ(text(d, "Label9"), "Datensatz 1 von 10");
  // The summary of the stored TB 207 case at 80 °C.
  EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("Label6"))->isHidden());
  EXPECT_TRUE(d.findChild<QLabel*>(QStringLiteral("Label11"))->isHidden());
  EXPECT_EQ(text(d, "Label14_30"), "80");
  EXPECT_EQ(text(d, "Label14_5"), "Einzel-Leiter");
  EXPECT_EQ(text(d, "Label27_2"), "180");  // stored from south
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(OpenDialog, AnEmptyTableOffersNothingToTakeOverOrDelete) {
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  choose(d, "lines");
  choose(d, "empty");
  EXPECT_EQ(d.Record_count, 0);
  EXPECT_EQ(text(d, "Label9"), "Data record 0 of 0");
  EXPECT_TRUE(d.Picture4->isHidden());
  EXPECT_FALSE(d.Command1->isEnabled());
  EXPECT_FALSE(d.Command2->isEnabled());
  d.Command1->click();
  d.Command2->click();
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(d.result(), 0);
}

// The record's values sit in sunken frames: in both languages each frame
// leaves room beyond the font's line, so descenders stay clear of its edge.
TEST_F(OpenDialog, ValueFramesLeaveRoomForDescenders) {
  for (int16_t language : {int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(language);
    model::language().UI_language = language;
    cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
    choose(d, "lines");
    d.show();
    QCoreApplication::processEvents();
    int frames = 0;
    for (const QLabel* l : d.findChildren<QLabel*>()) {
      if (l->frameShape() != QFrame::Panel || !l->isVisible()) continue;
      ++frames;
      EXPECT_GE(l->contentsRect().height(), l->fontMetrics().height() + 2)
          << l->objectName().toStdString();
    }
    EXPECT_GE(frames, 15);
    d.hide();
  }
}

TEST_F(OpenDialog, DeletingARecordAsksThenShowsTheFirstOfTheRest) {
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  choose(d, "lines");
  d.HScroll1->setValue(6);
  host_->answer(mb::kAnswerNo);
  d.Command2->click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Do you really want to delete this data record?");
  EXPECT_EQ(host_->messages[0].style, 20);
  EXPECT_EQ(text(d, "Label9"), "Data record 7 of 10");
  EXPECT_EQ(records(path("cases.db"), "lines"), 10u);

  host_->answer(mb::kAnswerYes);
  d.Command2->click();
  EXPECT_EQ(text(d, "Label9"), "Data record 1 of 9");
  EXPECT_EQ(text(d, "Label14_0"), "Case 1");
  d.HScroll1->setValue(6);
  EXPECT_EQ(text(d, "Label14_0"), "Case 8");  // case 7 is gone
  EXPECT_EQ(records(path("cases.db"), "lines"), 9u);
}

TEST_F(OpenDialog, DeletingATableAsksThenTakesItOutOfTheList) {
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  choose(d, "lines");
  host_->answer(mb::kAnswerNo);
  d.Command3->click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "Do you really want to delete this table ?\r\nAll data records in this table will be "
            "deleted !");
  EXPECT_EQ(d.Combo1->count(), 2);

  host_->answer(mb::kAnswerYes);
  d.Command3->click();
  EXPECT_EQ(d.Combo1->count(), 1);
  EXPECT_EQ(d.Combo1->itemText(0).toStdString(), "empty");
  EXPECT_EQ(d.Combo1->currentIndex(), -1);
  EXPECT_TRUE(d.Picture4->isHidden());
  EXPECT_TRUE(d.Command1->isHidden());
  EXPECT_FALSE(d.Command3->isEnabled());
  platform::Database db = platform::Database::open_existing(path("cases.db"));
  EXPECT_FALSE(db.find_table("lines"));
  EXPECT_TRUE(db.find_table("other"));
}

TEST_F(OpenDialog, QuickAccessModeShowsWorstCasesAtOnceAndLocksTheTable) {
  {
    ASSERT_TRUE(cases::ensure_quick_access_database(quick_path()));
    platform::Database db = platform::Database::open_existing(quick_path());
    cases::create_case_table(db, "another");
    add_cases(db, "worst_cases", 3);
  }
  cases::FrmDbOpen d(cases::OpenMode::kQuickAccess, quick_path());
  ASSERT_TRUE(d.loaded());
  EXPECT_EQ(d.windowTitle().toStdString(),
            "Open database " + quick_path() + " ->Table: worst_cases");
  EXPECT_EQ(d.Combo1->currentText().toStdString(), "worst_cases");
  EXPECT_FALSE(d.Combo1->isEnabled());
  EXPECT_FALSE(d.Command3->isEnabled());
  EXPECT_EQ(d.Db_open_filling, 0);
  EXPECT_EQ(text(d, "Label9"), "Data record 1 of 3");
  EXPECT_EQ(text(d, "Label14_0"), "Case 1");
}

TEST_F(OpenDialog, TakeOverEndsTheDialogOnTheFirstPageWithTheDatabaseClosed) {
  f->SSTab1->setCurrentIndex(2);
  f->SSTab1->setVisible(false);
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  d.open();
  choose(d, "lines");
  d.Command1->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.Db_open());
  EXPECT_TRUE(f->SSTab1->isVisible());
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
}

TEST_F(OpenDialog, BrowsingAndGoingBackLeaveTheCaseInWorkAlone) {
  model::input().Conductor_type = 3;
  model::input().Conductor_shape = 2;
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  d.open();
  choose(d, "lines");
  EXPECT_EQ(d.view().Conductor_type, 2);
  d.mBack->trigger();
  EXPECT_EQ(d.result(), QDialog::Rejected);
  EXPECT_FALSE(d.Db_open());
  d.mBack->trigger();  // a second back finds nothing to close and ends nothing
  EXPECT_EQ(model::input().Conductor_type, 3);
  EXPECT_EQ(model::input().Conductor_shape, 2);
  EXPECT_EQ(host_->program_ends, 0);

  // The close box closes the database as well.
  cases::FrmDbOpen closed(cases::OpenMode::kFile, path("cases.db"));
  closed.open();
  closed.close();
  EXPECT_FALSE(closed.Db_open());
}

TEST_F(OpenDialog, TablesBeyondSixteenBitPositionsBrowseToTheirLastRecord) {
  {
    platform::Database db = platform::Database::open_existing(path("cases.db"));
    // 10 records doubled 12 times: 40 960.
    for (int i = 0; i < 12; ++i) db.execute("INSERT INTO lines SELECT * FROM lines");
  }
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  choose(d, "lines");
  EXPECT_EQ(d.Record_count, 40960);
  EXPECT_EQ(d.HScroll1->maximum(), 40959);
  d.HScroll1->setValue(40959);
  EXPECT_EQ(text(d, "Label9"), "Data record 40960 of 40960");
  EXPECT_EQ(text(d, "Label14_0"), "Case 10");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(OpenDialog, ARecordThatIsNoCaseStopsItsSummaryWithAMessage) {
  {
    platform::Database db = platform::Database::open_existing(path("cases.db"));
    db.execute("UPDATE lines SET Anzahl_Teilleiter_db = NULL WHERE rowid = 2");
  }
  cases::FrmDbOpen d(cases::OpenMode::kFile, path("cases.db"));
  choose(d, "lines");
  d.HScroll1->setValue(1);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("Error 13 in frm_db_open.HScroll1_Change"),
            std::string::npos);
  EXPECT_EQ(text(d, "Label14_0"), "Case 2");  // written before the field that failed
  EXPECT_EQ(host_->program_ends, 0);
  d.HScroll1->setValue(2);
  EXPECT_EQ(text(d, "Label14_0"), "Case 3");
}

}  // namespace
}  // namespace kelo::test
