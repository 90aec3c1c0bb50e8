// The short-circuit case databases driven through the form and its dialogs:
// saving into the standard-case table, into an existing and into a new
// database, browsing, deleting and taking a case over.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cases/case_database.h"
#include "model/case_db.h"
#include "model/checks.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/short_circuit.h"
#include "platform/database.h"
#include "shell/hooks.h"
#include "short_circuit/ks_case_database.h"
#include "short_circuit/ks_case_table.h"
#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_form3.h"
#include "short_circuit/ks_form4.h"
#include "short_circuit/ks_form8.h"
#include "short_circuit/ks_look.h"
#include "support/file_faults.h"
#include "support/locale_switch.h"
#include "support/qt_runtime.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo::short_circuit {
namespace {

namespace fs = std::filesystem;

// Drives the short-circuit form and its three case-database dialogs (the browser Ks_Form4, the
// save-into-existing Ks_Form3 and the save-into-new Ks_Form8) against database files in a
// temporary folder, then opens those files directly to check what was written. The KsCases fixture
// creates one Qt application per process, clears the model's global cells before and after each
// test, and points the settings at a fresh standard-case database. Message boxes go to a recording
// host that logs them and returns preset answers. A modal runner hook stands in for the user on
// dialogs that commands open, and a file-chooser hook supplies paths. Each test enters a case by
// typing into the form with the comma decimal separator in force, and often calculates it before
// saving.
void application() {
  // Qt allows only one QApplication per process, so later fixtures reuse the first one.
  if (QApplication::instance() != nullptr) return;
  test::own_runtime_folder();
  // QApplication keeps references to argc and argv, so they are static and stay valid for as long
  // as the application lives.
  static int argc = 1;
  static char name[] = "test_short_circuit_cases";
  static char* argv[] = {name, nullptr};
  // The instance is never deleted; instance() finds it on every later call.
  new QApplication(argc, argv);
}

void unload_now() {
  unload_ks_form1();
  // Delivers queued DeferredDelete events at once, so objects queued with deleteLater are
  // destroyed here rather than whenever events are next processed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// toStdString encodes as UTF-8, so comparisons with literals such as "Öffnen" rely on UTF-8 source
// text.
std::string s(const QString& q) {
  return q.toStdString();
}

class KsCases : public ::testing::Test {
 protected:
  // Order matters: the application must exist before any widget, leftover forms are unloaded
  // before the cells are cleared, and the settings must name the temporary standard-case file
  // before that file is created.
  KsCases() {
    application();
    unload_now();
    reset_cells();
    model::settings().Standard_case_db_file = stcas();
    model::settings().Calc_data_dir = env_.root().string();
    model::settings().Vollbildmodus = 2;
    short_circuit::ensure_standard_case_database(stcas());
    // A 50 ms busy timeout makes a locked database fail fast instead of stalling a test; the
    // destructor restores 2000 ms.
    platform::Database::set_busy_timeout(std::chrono::milliseconds(50));
  }
  // The hooks are cleared because the lambdas installed by tests capture this, which dangles once
  // the fixture is gone.
  ~KsCases() override {
    unload_now();
    shell::set_modal_runner(nullptr);
    shell::set_file_chooser(nullptr);
    platform::Database::set_busy_timeout(std::chrono::milliseconds(2000));
    reset_cells();
  }
  // Assigns default-constructed values to each global cell, then sets the two fields whose
  // defaults the tests do not use; Input_ok 0 lets calculate tell a passed check (-1) from no
  // check at all.
  static void reset_cells() {
    model::short_circuit() = {};
    model::language() = {};
    model::language().UI_language = 1;
    model::settings() = {};
    model::messages() = {};
    model::case_db() = {};
    model::checks().Input_ok = 0;
  }

  std::string stcas() const { return (env_.root() / "stcas.db").string(); }
  std::string path(const char* name) const { return (env_.root() / name).string(); }
  KS_Form1& form() { return ks_form1(); }
  // Each message box the code under test raises appends one call here, in order, so tests index
  // messages by when they were raised.
  std::vector<test::MessageCall>& messages() { return host_->messages; }

  // keyClicks sends one key event per character, so the field's key filter applies, unlike
  // setText.
  void type(QLineEdit* box, const char* text) { QTest::keyClicks(box, QString::fromUtf8(text)); }

  void enter_project(const char* project) {
    KS_Form1& f = form();
    type(f.Text4, project);
    type(f.Text21, "12.03.2024");
    type(f.Text20, "M. Muster");
    type(f.Text22, "Netzplanung");
    type(f.Text3, "50");
  }

  // Copper, 95 mm², far from the generator with two flows; a conductor
  // taken over as the take-over leaves it.
  void enter_bare_conductor(const char* project = "Leitung 3") {
    KS_Form1& f = form();
    enter_project(project);
    f.Combo1->setCurrentIndex(1);
    f.Combo2->setCurrentIndex(2);
    type(f.Text26, "1,8");
    type(f.Text25, "20");
    f.Combo3->setCurrentIndex(2);
    type(f.Text27, "1");
    type(f.Text1, "0,5");
    f.Combo5->setCurrentIndex(1);
    type(f.Text6, "1");
    type(f.Text11, "65");
    type(f.Text14, "250");
    type(f.Text5, "150");
    f.Combo4->setCurrentIndex(1);
    // The members are written directly to the state a conductor take-over leaves, without opening
    // a conductor dialog.
    KsFormMembers& m = f.members;
    // After a save and reload Label12 shows this as "Cu 150", without the trailing spaces.
    m.Label12_text = "Cu 150  ";
    m.Label13_text = "150";
    m.Bezeichnung54_text = "DIN 48201";
    m.Label15_value = 1981;
    m.Bezeichnung4_value = 7;
    m.Bezeichnung5_value = 147.1;
    // A zero here is shown on the reloaded form as " - ".
    m.Bezeichnung14_value = 0.0;
  }

  // Equipment with the current given by current-limiting devices.
  void enter_equipment(const char* project = "Schalter 7") {
    KS_Form1& f = form();
    enter_project(project);
    f.Combo1->setCurrentIndex(2);
    type(f.Text15, "31,5");
    type(f.Text16, "0,5");
    f.Combo5->setCurrentIndex(2);
    type(f.Text6, "1");
    type(f.Text7, "40");
  }

  // Switching to the third tab runs the calculation; no message and Input_ok of -1 mark input that
  // passed the checks.
  void calculate() {
    form().SSTab1->setCurrentIndex(2);
    // The streamed text is evaluated only when the assertion fails, so messages() is not empty
    // when it is indexed.
    ASSERT_TRUE(messages().empty()) << messages()[0].text;
    ASSERT_EQ(model::checks().Input_ok, -1);
  }

  // Adds the case on the form to table of the database at file.
  void store(const std::string& file, const std::string& table) {
    // The add runs inside a transaction; commit is reached only after the add reports success.
    platform::Database db = platform::Database::open_existing(file);
    platform::Transaction t(db);
    ASSERT_TRUE(short_circuit::add_short_circuit_case_record(db, table, form().members));
    t.commit();
  }

  static std::size_t records(const std::string& file, const std::string& table) {
    platform::Database db = platform::Database::open_existing(file);
    // The count is the number of row ids in the table, so an empty table gives 0.
    return db.row_ids(table).size();
  }

  static bool has_table(const std::string& file, const std::string& table) {
    platform::Database db = platform::Database::open_existing(file);
    return db.find_table(table).has_value();
  }

  // Saves the case through the standard-case button and loads a fresh
  // form; the members as they were saved.
  KsFormMembers save_and_reload(KS_Form1*& f) {
    // Command2 is the standard-case save; the members are copied before the unload destroys the
    // form.
    f->Command2->click();
    const KsFormMembers saved = f->members;
    unload_now();
    // The pointer is passed by reference because the old form is gone after the unload and the
    // caller must use the new one.
    f = &ks_form1();
    // Clearing drops the save confirmation, so the test sees only messages raised after the
    // reload.
    messages().clear();
    return saved;
  }

  // Runs the dialog the next command shows with act instead of waiting for
  // the user; names the dialogs shown.
  std::vector<std::string> shown_;
  // Every modal dialog is logged by object name; act runs only when qobject_cast matches the type.
  // The runner returns d.result(), for instance Accepted once act clicked a button that accepts.
  // It stays installed until replaced or the destructor clears it.
  template <class Dialog>
  void when_shown(std::function<void(Dialog&)> act) {
    shell::set_modal_runner([this, act](QDialog& d) {
      shown_.push_back(s(d.objectName()));
      if (auto* dialog = qobject_cast<Dialog*>(&d)) act(*dialog);
      return d.result();
    });
  }

  // Declared first, so it is constructed before the fixture body runs and env_.root() is already
  // usable there.
  test::TempEnv env_;
  test::ScopedRecordingHost host_;
  // The comma separator matches inputs such as "1,8" and displays such as "0,0039".
  test::ScopedSeparator sep_{test::kComma};
};

TEST_F(KsCases, TheStandardCaseSaveStoresOneRecordAndConfirmsOnlyThat) {
  KS_Form1& f = form();
  enter_bare_conductor();
  calculate();
  f.Command2->click();
  // A single message shows that the save raised nothing besides its confirmation.
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_EQ(messages()[0].text,
            "Datensatz wurde in Standardfall-Datenbank\r\nin Tabelle:  st_cases  abgelegt!\r\n");
  EXPECT_EQ(messages()[0].style, mb::kInformation);
  EXPECT_EQ(messages()[0].title, "Speichern des Datensatzes");
  EXPECT_EQ(records(stcas(), "st_cases"), 1U);
  EXPECT_EQ(model::case_db().Standard_case_db_path, stcas());

  // A project longer than its field: the writer says so, nothing is stored
  // and nothing confirmed.
  f.Text4->setText(QString(101, QLatin1Char('x')));
  // Text of 101 characters is set directly, so no key filter shortens it before the writer sees
  // it.
  f.Command2->click();
  ASSERT_EQ(messages().size(), 2U);
  EXPECT_NE(messages()[1].text.find("Projekt_ks"), std::string::npos);
  EXPECT_EQ(records(stcas(), "st_cases"), 1U);

  // A standard-case database that is not there.
  model::settings().Standard_case_db_file = path("gone.db");
  f.Text4->setText(QStringLiteral("Leitung 3"));
  f.Command2->click();
  ASSERT_EQ(messages().size(), 3U);
  // rfind with position 0 matches only at the start, so this checks that the text begins with the
  // given error line.
  EXPECT_EQ(messages()[2].text.rfind("Fehler 3024 bei Zeile 0 aufgetreten.", 0), 0U);
  EXPECT_NE(messages()[2].text.find(path("gone.db")), std::string::npos);
  // The failed save leaves no file behind at the missing path.
  EXPECT_FALSE(fs::exists(path("gone.db")));
}

TEST_F(KsCases, ABareConductorCaseComesBackAsItWasSaved) {
  KS_Form1* f = &form();
  enter_bare_conductor();
  calculate();
  // The verdict is kept so that recalculating the reloaded case at the end can be compared with
  // it.
  const std::string verdict = s(f->Label72->text());
  const KsFormMembers saved = save_and_reload(f);

  when_shown<Ks_Form4>([](Ks_Form4& d) {
    EXPECT_EQ(s(d.Label9->text()), "Datensatz 1 von 1");
    d.Command1->click();
  });
  // Befehl5 opens the standard-case browser; the runner takes the only record over with Command1.
  f->Befehl5->click();
  EXPECT_EQ(shown_, std::vector<std::string>{"Ks_Form4"});
  EXPECT_TRUE(messages().empty()) << messages()[0].text;
  EXPECT_EQ(f->members, saved);
  EXPECT_EQ(f->Combo1->currentIndex(), 1);
  EXPECT_EQ(f->Combo2->currentIndex(), 2);
  EXPECT_EQ(f->Combo3->currentIndex(), 2);
  EXPECT_EQ(f->Combo4->currentIndex(), 1);
  EXPECT_FALSE(f->Text24->isEnabled());
  EXPECT_FALSE(f->Text2->isEnabled());
  EXPECT_EQ(s(f->Text4->text()), "Leitung 3");
  EXPECT_EQ(s(f->Text1->text()), "0,5");
  EXPECT_EQ(s(f->Text10->text()), "0,0039");
  EXPECT_EQ(s(f->Label12->text()), "Cu 150");
  EXPECT_EQ(s(f->Bezeichnung4->text()), "7");
  EXPECT_EQ(s(f->Bezeichnung14->text()), " - ");
  // Taking a case over leaves the form on the first tab and out of standard-case mode.
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
  EXPECT_EQ(model::short_circuit().Standard_case_mode, 0);
  // Recalculating the loaded case must raise no message and give the same verdict as before the
  // save.
  f->SSTab1->setCurrentIndex(2);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(s(f->Label72->text()), verdict);
}

TEST_F(KsCases, AnEquipmentCaseComesBackAsItWasSaved) {
  KS_Form1* f = &form();
  enter_equipment();
  calculate();
  const KsFormMembers saved = save_and_reload(f);
  when_shown<Ks_Form4>([](Ks_Form4& d) {
    // An equipment case hides the conductor frame, and row 18 of the labels names the kind of
    // case.
    EXPECT_TRUE(d.Frame2->isHidden());
    EXPECT_EQ(s(d.Label14[18]->text()), "elektrisches Betriebsmittel");
    d.Command1->click();
  });
  f->Befehl5->click();
  EXPECT_TRUE(messages().empty()) << messages()[0].text;
  EXPECT_EQ(f->members, saved);
  EXPECT_EQ(f->Combo1->currentIndex(), 2);
  EXPECT_EQ(f->Combo5->currentIndex(), 2);
  // The second tab is disabled for equipment cases.
  EXPECT_FALSE(f->SSTab1->isTabEnabled(1));
  EXPECT_EQ(s(f->Text7->text()), "40");
}

TEST_F(KsCases, TheStandardCaseBrowserOpensItsTableAndKeepsIt) {
  enter_equipment("Schalter 1");
  store(stcas(), "st_cases");
  form().Text4->setText(QStringLiteral("Schalter 2"));
  store(stcas(), "st_cases");
  bool seen = false;
  when_shown<Ks_Form4>([&](Ks_Form4& d) {
    seen = true;
    // ASSERT inside the lambda leaves only the lambda, so the remaining checks are skipped when
    // loading failed.
    ASSERT_TRUE(d.loaded());
    EXPECT_EQ(model::short_circuit().Standard_case_mode, 0);
    EXPECT_EQ(s(d.windowTitle()), "Öffnen der Datenbank " + stcas() + " ->Tabelle: st_cases");
    EXPECT_EQ(s(d.Combo1->currentText()), "st_cases");
    EXPECT_FALSE(d.Combo1->isEnabled());
    EXPECT_FALSE(d.Command3->isEnabled());  // the standard table is never dropped
    // click() does nothing on a disabled button; the record count below shows the table is still
    // there.
    d.Command3->click();
    EXPECT_EQ(s(d.Label9->text()), "Datensatz 1 von 2");
    EXPECT_EQ(s(d.Label14[0]->text()), "Schalter 1");
    // The scrollbar is zero-based, so value 1 shows the second record.
    d.HScroll1->setValue(1);
    EXPECT_EQ(s(d.Label14[0]->text()), "Schalter 2");
    // Going back closes the browser's database handle.
    d.mBack->trigger();
    EXPECT_FALSE(d.Db_open());
  });
  form().Befehl5->click();
  EXPECT_TRUE(seen);
  EXPECT_EQ(model::short_circuit().Standard_case_mode, 0);
  EXPECT_TRUE(has_table(stcas(), "st_cases"));
  EXPECT_TRUE(messages().empty());

  // Without its table the standard-case database is said to lack it.
  {
    // The handle is scoped so the file is closed before the form opens it again.
    platform::Database db = platform::Database::open_existing(stcas());
    db.drop_table("st_cases");
  }
  seen = false;
  form().Befehl5->click();
  // Without the table no browser is shown, only a message naming it.
  EXPECT_FALSE(seen);
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_NE(messages()[0].text.find("st_cases"), std::string::npos);
  EXPECT_EQ(model::short_circuit().Standard_case_mode, 0);
}

TEST_F(KsCases, BrowsingChangesNothingOnTheForm) {
  {
    platform::Database db = platform::Database::create_new(path("cases.db"));
    short_circuit::create_short_circuit_case_table(db, "Schalter");
  }
  enter_equipment();
  store(path("cases.db"), "Schalter");
  unload_now();
  KS_Form1& f = form();
  enter_bare_conductor();
  const KsFormMembers before = f.members;
  const std::string project = s(f.Text4->text());

  // Constructed directly instead of through a command, so no modal runner is involved.
  Ks_Form4 d(f, BrowserMode::kFile, path("cases.db"));
  ASSERT_TRUE(d.loaded());
  d.Combo1->setCurrentIndex(0);
  // Row 5 shows "ja" for the equipment case stored earlier, while the form holds a conductor case.
  EXPECT_EQ(s(d.Label14[5]->text()), "ja");
  d.mBack->trigger();
  EXPECT_FALSE(d.Db_open());
  // Browsing and going back leave the form's members and controls untouched.
  EXPECT_EQ(f.members, before);
  EXPECT_EQ(f.Combo1->currentIndex(), 1);
  EXPECT_EQ(f.Combo5->currentIndex(), 1);
  EXPECT_EQ(s(f.Text4->text()), project);
  EXPECT_TRUE(messages().empty());
}

TEST_F(KsCases, ARecordTheFormCannotTakeIsRefusedWholeAndTheFormStays) {
  enter_bare_conductor("Gespeichert");
  store(stcas(), "st_cases");
  {
    platform::Database db = platform::Database::open_existing(stcas());
    // A NULL density makes the stored record one that the form cannot take over.
    db.execute("UPDATE st_cases SET Dichte_rho = NULL");
  }
  unload_now();
  KS_Form1& f = form();
  enter_equipment("Auf dem Formular");
  const KsFormMembers before = f.members;
  Ks_Form4 d(f, BrowserMode::kStandardCase, stcas());
  ASSERT_TRUE(d.loaded());
  EXPECT_EQ(s(d.Label14[0]->text()), "Gespeichert");
  // The take-over is refused with a message naming the column, and no field on the form changes.
  d.Command1->click();
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_NE(messages()[0].text.find("Dichte_rho"), std::string::npos);
  EXPECT_EQ(f.members, before);
  EXPECT_EQ(s(f.Text4->text()), "Auf dem Formular");
  EXPECT_EQ(f.Combo5->currentIndex(), 2);
  EXPECT_TRUE(d.Db_open());  // the browser stays for another record
  // A result of 0 is QDialog::Rejected: the refused take-over does not accept the dialog.
  EXPECT_EQ(d.result(), 0);
}

class KsBrowserFile : public KsCases {
 protected:
  // The file holds two short-circuit tables, one of them empty, and a table of another kind that
  // the browser is expected not to list.
  KsBrowserFile() {
    platform::Database db = platform::Database::create_new(path("cases.db"));
    short_circuit::create_short_circuit_case_table(db, "Leitungen");
    short_circuit::create_short_circuit_case_table(db, "leer");
    cases::create_case_table(db, "ampacity");
  }
  void fill(int n) {
    // Records are named "Fall 1" to "Fall n", so the shown record can be told by its project
    // label.
    for (int i = 1; i <= n; ++i) {
      form().Text4->setText(QStringLiteral("Fall %1").arg(i));
      store(path("cases.db"), "Leitungen");
    }
  }
  static void choose(Ks_Form4& d, const char* table) {
    // findText gives -1 for a missing name, and setting index -1 clears the selection.
    d.Combo1->setCurrentIndex(d.Combo1->findText(QString::fromLatin1(table)));
  }
};

TEST_F(KsBrowserFile, ListsTheShortCircuitTablesAndBrowsesTheChosenOne) {
  enter_equipment();
  fill(3);
  Ks_Form4 d(form(), BrowserMode::kFile, path("cases.db"));
  ASSERT_TRUE(d.loaded());
  EXPECT_EQ(s(d.windowTitle()), "Öffnen der Datenbank " + path("cases.db"));
  // Only the two short-circuit tables are listed; "ampacity" is left out.
  EXPECT_EQ(d.Combo1->count(), 2);
  EXPECT_EQ(d.Combo1->currentIndex(), -1);
  EXPECT_TRUE(d.Picture4->isHidden());
  EXPECT_TRUE(d.Command1->isHidden());
  EXPECT_FALSE(d.Command3->isEnabled());  // no table chosen yet
  d.Command3->click();
  EXPECT_TRUE(messages().empty());

  choose(d, "Leitungen");
  // Three records give a scrollbar range of 0 to 2, one position per record.
  EXPECT_EQ(d.Record_count, 3);
  EXPECT_EQ(d.HScroll1->maximum(), 2);
  EXPECT_EQ(s(d.Label9->text()), "Datensatz 1 von 3");
  EXPECT_TRUE(d.Command3->isEnabled());
  d.HScroll1->setValue(2);
  EXPECT_EQ(s(d.Label9->text()), "Datensatz 3 von 3");
  EXPECT_EQ(s(d.Label14[0]->text()), "Fall 3");

  // Deleting a record asks, then shows the first of the rest.
  host_->answer(mb::kAnswerNo);
  // The host answers No, so the record stays; the next click is answered Yes and deletes it.
  d.Command2->click();
  EXPECT_EQ(records(path("cases.db"), "Leitungen"), 3U);
  host_->answer(mb::kAnswerYes);
  d.Command2->click();
  EXPECT_EQ(records(path("cases.db"), "Leitungen"), 2U);
  EXPECT_EQ(s(d.Label9->text()), "Datensatz 1 von 2");
  // messages()[0] is the first of the two identical questions.
  EXPECT_EQ(messages()[0].text, "Wollen Sie den aktuellen Datensatz wirklich löschen?");
  EXPECT_EQ(messages()[0].style, mb::kCritical + mb::kYesNo);

  // An empty table is said to be empty and offers nothing to take over.
  choose(d, "leer");
  // Two delete questions plus the empty-table error make three messages.
  ASSERT_EQ(messages().size(), 3U);
  EXPECT_EQ(messages()[2].text.rfind("Fehler in Funktion KS_Form4_combo1_click\r\n"
                                     "Datenbankfehlermeldung: Kein aktueller Datensatz !",
                                     0),
            0U);
  EXPECT_EQ(s(d.Label9->text()), "Datensatz 0 von 0");
  EXPECT_FALSE(d.Command1->isEnabled());
  EXPECT_TRUE(d.Picture4->isHidden());
  // Showing and then closing runs the close handler as the window's close box would, and it closes
  // the database.
  d.show();
  d.close();  // the close box
  EXPECT_FALSE(d.Db_open());
}

TEST_F(KsBrowserFile, DeleteTableDropsExactlyTheShownTable) {
  enter_equipment();
  fill(1);
  Ks_Form4 d(form(), BrowserMode::kFile, path("cases.db"));
  // Choosing "leer" first and then "Leitungen" checks that the table dropped is the one shown
  // last, not the first one chosen.
  choose(d, "leer");
  choose(d, "Leitungen");
  host_->answer(mb::kAnswerNo);
  d.Command3->click();
  EXPECT_TRUE(has_table(path("cases.db"), "Leitungen"));
  host_->answer(mb::kAnswerYes);
  d.Command3->click();
  EXPECT_FALSE(has_table(path("cases.db"), "Leitungen"));
  EXPECT_TRUE(has_table(path("cases.db"), "leer"));
  EXPECT_TRUE(has_table(path("cases.db"), "ampacity"));
  // After the drop only "leer" is listed and nothing is chosen, so the delete command is disabled
  // again.
  EXPECT_EQ(d.Combo1->count(), 1);
  EXPECT_EQ(s(d.Combo1->itemText(0)), "leer");
  EXPECT_EQ(d.Combo1->currentIndex(), -1);
  EXPECT_TRUE(d.Picture4->isHidden());
  EXPECT_TRUE(d.Command1->isHidden());
  EXPECT_FALSE(d.Command3->isEnabled());
  const std::size_t asked = messages().size();
  d.Command3->click();  // nothing chosen: nothing asked, nothing dropped
  EXPECT_EQ(messages().size(), asked);
  EXPECT_TRUE(has_table(path("cases.db"), "leer"));
}

TEST_F(KsBrowserFile, TheOpenCommandShowsTheBrowserOnTheChosenFile) {
  // The chooser must ask for an existing file with the db suffix; it returns the prepared file.
  shell::set_file_chooser([this](const shell::FileChoice& c) -> std::optional<std::string> {
    EXPECT_TRUE(c.must_exist);
    EXPECT_EQ(c.default_suffix, "db");
    return path("cases.db");
  });
  when_shown<Ks_Form4>([](Ks_Form4& d) { EXPECT_EQ(d.Combo1->count(), 2); });
  form().mOeffnendatenbank->trigger();
  EXPECT_EQ(shown_, std::vector<std::string>{"Ks_Form4"});
  // The opened path is recorded in the case_db cell.
  EXPECT_EQ(model::case_db().Db_path_open, path("cases.db"));

  // A file that is no database: the handler explains; no browser.
  shown_.clear();
  // A text file with a db name stands for a file that is not a database.
  std::ofstream(path("text.db")) << "kein SQLite";
  shell::set_file_chooser(
      [this](const shell::FileChoice&) -> std::optional<std::string> { return path("text.db"); });
  form().mOeffnendatenbank->trigger();
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_NE(messages()[0].text.find("keine Datenbank"), std::string::npos);
}

TEST_F(KsCases, SaveIntoAnExistingDatabaseWaitsForAValidTable) {
  {
    platform::Database db = platform::Database::create_new(path("cases.db"));
    short_circuit::create_short_circuit_case_table(db, "Leitungen");
    short_circuit::create_short_circuit_case_table(db, "leer");
  }
  KS_Form1& f = form();
  enter_equipment();
  store(path("cases.db"), "Leitungen");
  // Constructed directly; it opens the file, starting in new-table mode with the save button
  // hidden.
  Ks_Form3 d(f, path("cases.db"));
  ASSERT_TRUE(d.Db_open());
  EXPECT_EQ(s(d.windowTitle()), "Speichern in: " + path("cases.db"));
  EXPECT_TRUE(d.Option2->isChecked());
  EXPECT_TRUE(d.Command1->isHidden());

  d.Option1->setChecked(true);
  EXPECT_TRUE(d.Command1->isHidden());  // no table chosen
  d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("leer")));
  // Choosing the empty table raises one message about it, and the save button stays hidden.
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_NE(messages()[0].text.find("enthält keine Daten"), std::string::npos);
  EXPECT_TRUE(d.Command1->isHidden());
  // Even a direct click while the button is hidden adds nothing to the empty table.
  d.Command1->click();
  EXPECT_EQ(records(path("cases.db"), "leer"), 0U);

  d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("Leitungen")));
  EXPECT_FALSE(d.Command1->isHidden());
  d.Option2->setChecked(true);
  // Switching modes hides the button again until the mode's own condition is met.
  EXPECT_TRUE(d.Command1->isHidden());  // the new-table mode needs a name
  d.Option1->setChecked(true);
  d.Command1->click();
  // The one record stored earlier plus this save make two.
  EXPECT_EQ(records(path("cases.db"), "Leitungen"), 2U);
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_FALSE(d.Db_open());
  // The successful save adds no confirmation; the only message is the empty-table one.
  EXPECT_EQ(messages().size(), 1U);
}

TEST_F(KsCases, SaveIntoANewTableReportsEveryRefusal) {
  {
    platform::Database db = platform::Database::create_new(path("cases.db"));
    short_circuit::create_short_circuit_case_table(db, "Leitungen");
  }
  KS_Form1& f = form();
  enter_equipment();
  Ks_Form3 d(f, path("cases.db"));
  // Typed through the key filter, which drops '.' and '-' from the name.
  type(d.Text1, "neu.e Tabelle-k");  // '.' and '-' are dropped, 'k' is taken
  EXPECT_EQ(s(d.Text1->text()), "neue Tabellek");

  // setText bypasses the filter; the name differs from "Leitungen" only in case and is still
  // refused as existing.
  d.Text1->setText(QStringLiteral("leitungen"));
  d.Command1->click();
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_EQ(messages()[0].text,
            "Fehler in Funktion KS_Form3_Command1_click\r\n"
            " Eine Tabelle mit diesem Namen ist bereits in der Datenbank  \r\n"
            " vorhanden. Bitte geben Sie einen anderen Tabellennamen ein\r\n"
            " oder wählen Sie 'Speichern in ...bestehender Tabelle'  \r\n");
  // A refusal keeps the dialog and its database open for another try.
  EXPECT_TRUE(d.Db_open());

  // A pasted name the key filter never saw is checked before it is used.
  d.Text1->setText(QStringLiteral("a].b"));
  d.Command1->click();
  ASSERT_EQ(messages().size(), 2U);
  EXPECT_NE(messages()[1].text.find("a].b"), std::string::npos);
  EXPECT_TRUE(d.Db_open());

  // A name with a space and digits is accepted; the case goes only into the new table.
  d.Text1->setText(QStringLiteral("Neu 2024"));
  d.Command1->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(records(path("cases.db"), "Neu 2024"), 1U);
  EXPECT_EQ(records(path("cases.db"), "Leitungen"), 0U);
}

// A database whose mode has no write bit is read-only for root too: the
// save dialog still lists its tables, every save fails with the permission
// error and nothing is confirmed; the files stay as they were.
TEST_F(KsCases, ADatabaseWithoutAWriteBitIsReadButNeverWritten) {
  {
    platform::Database db = platform::Database::create_new(path("cases.db"));
    short_circuit::create_short_circuit_case_table(db, "Leitungen");
  }
  KS_Form1& f = form();
  enter_bare_conductor();
  calculate();
  store(path("cases.db"), "Leitungen");
  ::chmod(path("cases.db").c_str(), 0444);
  ::chmod(stcas().c_str(), 0444);
  // Both files were made read-only just above; their bytes are kept to show the failed saves leave
  // them unchanged.
  const std::string before = test::read_bytes(path("cases.db"));
  const std::string standard_before = test::read_bytes(stcas());

  {
    Ks_Form3 d(f, path("cases.db"));
    ASSERT_TRUE(d.Db_open());
    EXPECT_NE(d.Combo1->findText(QStringLiteral("Leitungen")), -1);
    d.Option1->setChecked(true);
    d.Combo1->setCurrentIndex(d.Combo1->findText(QStringLiteral("Leitungen")));
    // The first attempt goes to the existing table, the second to a new table; both must fail.
    d.Command1->click();
    d.Option2->setChecked(true);
    d.Text1->setText(QStringLiteral("Neu"));
    d.Command1->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.Db_open());
  }
  f.Command2->click();  // the standard-case save
  // Two messages from the dialog and one from the standard-case save, each naming the permission
  // problem and none confirming.
  ASSERT_EQ(messages().size(), 3U);
  for (const auto& m : messages()) {
    EXPECT_NE(m.text.find("nicht öffnen, in sie schreiben oder löschen"), std::string::npos)
        << m.text;
    EXPECT_EQ(m.text.find("abgelegt"), std::string::npos) << m.text;
  }
  EXPECT_EQ(test::read_bytes(path("cases.db")), before);
  EXPECT_EQ(test::read_bytes(stcas()), standard_before);
  EXPECT_EQ(records(path("cases.db"), "Leitungen"), 1U);
}

TEST_F(KsCases, ADatabaseThatIsNotThereIsSaidAndNoSaveDialogShown) {
  shell::set_file_chooser(
      [this](const shell::FileChoice&) -> std::optional<std::string> { return path("gone.db"); });
  // Saving into it and browsing it say the same.
  for (QAction* command : {form().mbestehendeDatenbank, form().mOeffnendatenbank}) {
    SCOPED_TRACE(s(command->objectName()));
    shown_.clear();
    messages().clear();
    // This runner only logs dialogs, so any dialog shown would appear in shown_.
    shell::set_modal_runner([this](QDialog& d) {
      shown_.push_back(s(d.objectName()));
      return d.result();
    });
    command->trigger();
    EXPECT_TRUE(shown_.empty());
    ASSERT_EQ(messages().size(), 1U);
    // Both commands report the missing file with the same opening line and create nothing.
    EXPECT_EQ(messages()[0].text.rfind("Die ausgewählte Datenbank existiert\r\n", 0), 0U);
    EXPECT_FALSE(fs::exists(path("gone.db")));
  }
}

TEST_F(KsCases, ANewDatabaseHoldsTheCaseOrIsGoneAgain) {
  KS_Form1& f = form();
  enter_equipment();
  {
    // The dialog creates the file when it opens, before any case is written.
    Ks_Form8 d(f, path("neu.db"));
    ASSERT_TRUE(d.Db_open());
    EXPECT_EQ(s(d.windowTitle()), "Speichern in : " + path("neu.db"));
    EXPECT_EQ(s(d.Label8[2]->text()), path("neu.db"));
    EXPECT_TRUE(fs::exists(path("neu.db")));
    EXPECT_TRUE(d.Command1->isHidden());
    d.mBack->trigger();
  }
  // Going back removes the file that was created but never written.
  EXPECT_FALSE(fs::exists(path("neu.db")));  // created, never written, removed
  {
    Ks_Form8 d(f, path("neu.db"));
    d.Text1->setText(QStringLiteral("Schalter"));
    d.show();
    // Closing through the close box also removes the unwritten file, even with a table name
    // already entered.
    d.close();  // the close box
    EXPECT_FALSE(d.Db_open());
    EXPECT_FALSE(fs::exists(path("neu.db")));
  }
  EXPECT_FALSE(fs::exists(path("neu.db")));

  shell::set_file_chooser(
      [this](const shell::FileChoice&) -> std::optional<std::string> { return path("neu.db"); });
  // Entering a name shows the save button; the click writes the case into a new table of that
  // name.
  when_shown<Ks_Form8>([](Ks_Form8& d) {
    d.Text1->setText(QStringLiteral("Schalter"));
    EXPECT_FALSE(d.Command1->isHidden());
    d.Command1->click();
  });
  f.mneueDatenbank->trigger();
  EXPECT_EQ(shown_, std::vector<std::string>{"Ks_Form8"});
  EXPECT_EQ(model::case_db().Db_path_new, path("neu.db"));
  EXPECT_EQ(records(path("neu.db"), "Schalter"), 1U);
  {
    platform::Database db = platform::Database::open_existing(path("neu.db"));
    // The new file holds exactly one short-circuit table, the one just named.
    EXPECT_EQ(short_circuit::short_circuit_case_table_names(db),
              std::vector<std::string>{"Schalter"});
  }

  // An existing file is refused and stays as it is.
  shown_.clear();
  // The chooser returns the same path again; an existing file is refused before any dialog is
  // shown.
  f.mneueDatenbank->trigger();
  EXPECT_TRUE(shown_.empty());
  ASSERT_EQ(messages().size(), 1U);
  EXPECT_EQ(messages()[0].text.rfind("Eine Datenbank diesen Namens ist in\r\n", 0), 0U);
  EXPECT_EQ(records(path("neu.db"), "Schalter"), 1U);
}

TEST_F(KsCases, TheHintLineFollowsTheMouse) {
  { platform::Database db = platform::Database::create_new(path("cases.db")); }
  Ks_Form3 d(form(), path("cases.db"));
  d.show();
  // No ceiling of our own (Qt's is 5 s): ctest's guards against a hang.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, std::numeric_limits<int>::max()));
  // Each mouse move sets the hint line from the widget under the cursor.
  QTest::mouseMove(d.Label8[1]);
  EXPECT_EQ(s(d.Label10->text()), "Geben Sie den Namen der neuen Tabelle ein.");
  QTest::mouseMove(d.Text1);  // no hint of its own: the line stays
  EXPECT_EQ(s(d.Label10->text()), "Geben Sie den Namen der neuen Tabelle ein.");
  // A point just inside the lower-right corner of Frame1 clears the hint line.
  QTest::mouseMove(d.Frame1, QPoint(d.Frame1->width() - 3, d.Frame1->height() - 3));
  EXPECT_EQ(s(d.Label10->text()), "");
  QTest::mouseMove(d.Option2);
  EXPECT_EQ(s(d.Label10->text()).rfind("Der Datensatz wird in einer neuen Tabelle", 0), 0U);
  d.mBack->trigger();
}

}  // namespace
}  // namespace kelo::short_circuit
