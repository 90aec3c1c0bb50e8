/*
 * Checks how the measurement window is reached and what its table menu opens. The fixture installs
 * a modal runner that records each dialog's object name, hands the dialog to the test's on_open
 * callback and returns 0 without running it. Each test replaces the table file chooser as it
 * needs, and the record browser is examined from inside on_open.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <filesystem>

#include "ampacity_form/form1.h"
#include "measurement/frm_mess_open.h"
#include "measurement_fixture.h"
#include "shell/form_main.h"

namespace kelo::test {
namespace {

class OpeningTest : public MeasurementWindowTest {
 protected:
  OpeningTest() {
    // Installs the hooks through which the main window and the input form open the measurement
    // window.
    measurement::install_measurement_hooks();
    shell::set_modal_runner([this](QDialog& d) {
      opened.push_back(d.objectName().toStdString());
      if (on_open) on_open(d);
      return 0;
    });
  }
  // Unloads the main window and input form that form_main() and form1() create, so each test
  // starts without them.
  ~OpeningTest() override {
    unload_form1();
    shell::unload_form_main();
  }
  std::vector<std::string> opened;
  std::function<void(QDialog&)> on_open;
};

TEST_F(OpeningTest, TheMainWindowAndTheInputFormOpenTheWindow) {
  // With switch 2 the measurement menu item is visible, as the first expectation checks.
  model::settings().Measurement_menu_switch = 2;  // as start-up sets it
  shell::FormMain& main_window = shell::form_main();
  EXPECT_TRUE(main_window.mMesswertaufnahme->isVisible());
  main_window.mMesswertaufnahme->trigger();
  EXPECT_EQ(opened, std::vector<std::string>{"frm_mess_01"});

  opened.clear();
  form1().mMeßwertaufnahme->trigger();
  EXPECT_EQ(opened, std::vector<std::string>{"frm_mess_01"});
}

TEST_F(OpeningTest, EachOpeningLoadsAfreshButKeepsTheStoredChoices) {
  // First opening: choose Option1 and enter a height of 12.
  on_open = [](QDialog& d) {
    auto& w = static_cast<measurement::FrmMess01&>(d);
    w.Option1->click();
    w.Text1->setText(QStringLiteral("12"));
  };
  measurement::open_measurement_window();
  // Second opening: Option1 is still chosen, while the height box is empty again.
  on_open = [](QDialog& d) {
    auto& w = static_cast<measurement::FrmMess01&>(d);
    EXPECT_TRUE(w.Option1->isChecked());
    EXPECT_TRUE(w.Text1->text().isEmpty());
  };
  measurement::open_measurement_window();
  EXPECT_EQ(opened.size(), 2u);
  // The entered text is asked for anew; the value stays.
  EXPECT_TRUE(model::measurement().H_differenz_S_Ms.empty());
  EXPECT_EQ(model::measurement().H_differenz_S_M, 12.0f);
}

TEST_F(OpeningTest, CancellingTheTableDialogShowsNothing) {
  open();
  int asked = 0;
  measurement::set_table_file_chooser([&](QWidget*) -> std::optional<std::string> {
    ++asked;
    // Returning nullopt is how the chooser reports a cancelled file dialog.
    return std::nullopt;
  });
  w().mMesswerttabelle->trigger();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_TRUE(model::measurement().Messwerttabelle_Pfad.empty());
}

TEST_F(OpeningTest, TheRecordBrowserShowsItsStripAndItsCommandsDoNothing) {
  open();
  const std::string chosen = (env_.root() / "messungen.db").string();
  // The chooser returns a path under the temporary root where no file exists.
  measurement::set_table_file_chooser([&](QWidget*) { return std::optional<std::string>(chosen); });
  on_open = [](QDialog& d) {
    auto& b = static_cast<measurement::FrmMessOpen&>(d);
    b.show();
    EXPECT_EQ(b.windowTitle().toStdString(), "frm_db_open");
    EXPECT_EQ(b.Label8[0]->text().toStdString(), "Tabellenauswahl:");
    EXPECT_EQ(b.Command3->text().toStdString(), "Angezeigte Tabelle löschen");
    EXPECT_EQ(b.mBack->text().toStdString(), "Zurück");
    EXPECT_EQ(b.Combo1->count(), 0);
    for (QWidget* visible : {static_cast<QWidget*>(b.Label8[0]), static_cast<QWidget*>(b.Combo1),
                             static_cast<QWidget*>(b.Command3)})
      EXPECT_TRUE(visible->isVisible()) << visible->objectName().toStdString();
    for (QWidget* hidden :
         {static_cast<QWidget*>(b.Label8[1]), static_cast<QWidget*>(b.Picture1),
          static_cast<QWidget*>(b.HScroll1), static_cast<QWidget*>(b.Command1),
          static_cast<QWidget*>(b.Command2), static_cast<QWidget*>(b.Picture4),
          static_cast<QWidget*>(b.Bezeichnung11), static_cast<QWidget*>(b.Label80)})
      EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    // The hidden captions and placeholders are set all the same.
    EXPECT_EQ(b.Label14[0]->text().toStdString(), "L14(0)");
    EXPECT_EQ(b.Label14[22]->text().toStdString(), "L14(22)");
    EXPECT_EQ(b.Label27[9]->text().toStdString(), "L27(9)");
    EXPECT_EQ(b.Label53[3]->text().toStdString(), "53.3");

    // Neither the three commands nor the scroll bar change anything visible; the browser stays
    // open.
    for (QPushButton* c : {b.Command1, b.Command2, b.Command3}) c->click();
    b.HScroll1->setValue(3);
    EXPECT_TRUE(b.isVisible());
    // Only the back menu item closes it, and it closes as accepted.
    b.mBack->trigger();
    EXPECT_FALSE(b.isVisible());
    EXPECT_EQ(b.result(), QDialog::Accepted);
  };
  w().mMesswerttabelle->trigger();
  EXPECT_EQ(opened, std::vector<std::string>{"frm_mess_open"});
  // The chosen path is kept in the model even though the file is never created.
  EXPECT_EQ(model::measurement().Messwerttabelle_Pfad, chosen);
  EXPECT_TRUE(host_->messages.empty());
  // The chosen file is neither created nor opened.
  EXPECT_FALSE(std::filesystem::exists(chosen));
}

}  // namespace
}  // namespace kelo::test
