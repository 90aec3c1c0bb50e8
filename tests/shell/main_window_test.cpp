/*
 * Drives the main window through its menu actions and labels and checks what each changes:
 * captions per interface language, keys read back with ini() and user(), values in the shared
 * model, and which window a calculation item asks for. SetUp puts the interface into German and
 * builds the title strings before each test, so the window starts with German captions. Window
 * openings go through the replaceable window_hooks and modal dialogs through set_modal_runner, so
 * tests can record them. The window-state tests show, move, resize and maximise the real window,
 * running the event queue before they measure.
 */
#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "platform/env_var.h"
#include "shell/form_main.h"
#include "shell/frm_info_kelo.h"
#include "shell/qt_host.h"
#include "shell/twips.h"
#include "shell_fixture.h"

namespace kelo::test {
namespace {

class MainWindowTest : public ShellTest {
 protected:
  // fill_title_strings builds the caption texts and set_current_titles applies those of the
  // language just set, German here.
  void SetUp() override {
    model::language().UI_language = 1;
    shell::fill_title_strings();
    shell::set_current_titles();
  }
  shell::FormMain& f() { return shell::form_main(); }
  static std::string text(const QAction* a) { return a->text().toStdString(); }
};

TEST_F(MainWindowTest, LanguageItemsSwitchCaptionsAndStoreTheChoice) {
  EXPECT_EQ(f().Label2->text().toStdString(), "Tumi V.8.1");
  EXPECT_EQ(f().Label7->text().toStdString(), "Ferb V.3.0");
  EXPECT_EQ(text(f().mbeenden), "Beenden");
  EXPECT_TRUE(f().m_userinterface_german->isChecked());

  // Triggering English stores 2 in the model and under the user key LangId, checks only that item
  // and rewrites every caption.
  f().m_userinterface_english->trigger();
  EXPECT_EQ(model::language().UI_language, 2);
  EXPECT_EQ(user("LangId"), "2");
  EXPECT_TRUE(f().m_userinterface_english->isChecked());
  EXPECT_FALSE(f().m_userinterface_german->isChecked());
  EXPECT_EQ(f().Label2->text().toStdString(), "Kelo V.8.1");
  EXPECT_EQ(f().Label5->text().toStdString(),
            "Current and temperature calculations of overhead conductors and busbars");
  EXPECT_EQ(f().Label10->text().toStdString(), "Hask V.2.0");
  EXPECT_EQ(f().Label6[1]->text().toStdString(),
            "Short-circuit current - Thermal effect on bare conductors and equipment");
  // In a menu text, && shows a single ampersand.
  EXPECT_EQ(text(f().mDauerstrom->menuAction()), "Current && Temperature Calculations");
  EXPECT_EQ(text(f().mkurzschlussfestigkeit),
            "Thermal short circuit proof  in accordance to IEC 865-1");
  EXPECT_EQ(text(f().mDruckvorschau_ein), "On");
  EXPECT_EQ(text(f().MVollbildaus), "Off");
  EXPECT_EQ(text(f().mbeenden), "Exit");
  // This item keeps its German caption in both languages.
  EXPECT_EQ(text(f().m_transient_Temp_Excel),
            "Transiente (TATL-) Berechnung mit Excel-Arbeitsmappe");

  // Switching back writes 1 and restores the German window title and labels.
  f().m_userinterface_german->trigger();
  EXPECT_EQ(user("LangId"), "1");
  EXPECT_EQ(f().windowTitle().toStdString(),
            "Stromstärke- /Temperaturberechnung von Seilen und Stromschienen");
  EXPECT_EQ(f().Label4->text().toStdString(),
            "Stromstärke- / Temperaturberechnung von Seilen und Stromschienen");
  EXPECT_EQ(f().Label7->text().toStdString(), "Ferb V.2.0");
  EXPECT_EQ(text(f().MVollbildein), "ein");
  EXPECT_EQ(text(f().m_St_Temp_Excel), "Statische Berechnung mit Excel-Arbeitsmappe");
}

TEST_F(MainWindowTest, UnknownLanguageKeepsThePreviousTexts) {
  // Builds the window with German captions before the language changes.
  f();
  model::language().UI_language = 3;
  // Language 3 matches neither caption set, so Set_captions_by_language leaves each text as it
  // was.
  f().Set_captions_by_language();
  EXPECT_EQ(text(f().mbeenden), "Beenden");
  EXPECT_EQ(f().Label2->text().toStdString(), "Tumi V.8.1");
}

TEST_F(MainWindowTest, ObjectNamesFollowTheItemNames) {
  // Object names keep the item names as written, ß included, so they are looked up from UTF-8. An
  // element of the Label6 array is named with its index after an underscore.
  for (const char* name : {"mkurzschlußfestigkeit", "mMeßwertaufnahme", "mbeenden", "mtrenn42",
                           "m_sprachwahlprogrammstart"})
    EXPECT_NE(f().findChild<QAction*>(QString::fromUtf8(name)), nullptr) << name;
  EXPECT_NE(f().findChild<QLabel*>(QStringLiteral("Label6_1")), nullptr);
  // The item of the start menu is not shown.
  EXPECT_FALSE(f().mProgrammstart->menuAction()->isVisible());
}

TEST_F(MainWindowTest, SettingItemsWriteTheirKeys) {
  // Each settings item writes its value as text into the Tumi section and mirrors it in the model.
  // Preview off writes 2 and sets Print_output to 1.
  f().mDruckvorschau_aus->trigger();
  EXPECT_EQ(ini("Tumi", "Druckvorschau"), "2");
  EXPECT_EQ(model::print_control().Print_output, 1);
  EXPECT_TRUE(f().mDruckvorschau_aus->isChecked());
  EXPECT_FALSE(f().mDruckvorschau_ein->isChecked());
  model::print_control().Print_output = 2;
  f().mDruckvorschau_ein->trigger();
  EXPECT_EQ(ini("Tumi", "Druckvorschau"), "1");
  EXPECT_EQ(model::print_control().Print_output, 2);  // switching the preview on leaves it

  // The start-window item for measurement writes 2 under startfenster.
  f().mstartMesswertaufnahme->trigger();
  EXPECT_EQ(ini("Tumi", "startfenster"), "2");
  EXPECT_EQ(model::settings().startfenster, 2);

  // The printer language goes to the user key LangId_print and the model's Print_language, with
  // the two printer items checked exclusively.
  f().m_printer_English->trigger();
  EXPECT_EQ(user("LangId_print"), "2");
  EXPECT_EQ(model::language().Print_language, 2);
  EXPECT_TRUE(f().m_printer_English->isChecked());
  EXPECT_FALSE(f().m_printer_german->isChecked());
}

TEST_F(MainWindowTest, LanguageDialogItemTogglesTheStoredSwitch) {
  model::language().Show_language_dialog = 5;  // neither value: the item stays marked
  EXPECT_TRUE(f().m_sprachwahlprogrammstart->isChecked());
  // The item toggles between 0, written when it was checked, and -1, written when it was not. Each
  // value is stored under ShowDialog.
  f().m_sprachwahlprogrammstart->trigger();
  EXPECT_EQ(user("ShowDialog"), "0");
  EXPECT_EQ(model::language().Show_language_dialog, 0);
  EXPECT_FALSE(f().m_sprachwahlprogrammstart->isChecked());
  f().m_sprachwahlprogrammstart->trigger();
  EXPECT_EQ(user("ShowDialog"), "-1");
  EXPECT_TRUE(f().m_sprachwahlprogrammstart->isChecked());
}

TEST_F(MainWindowTest, ClosingAndAnsweringNoKeepsTheWindowOpen) {
  // Closing asks the quit question. No cancels the close, so close() returns false and the window
  // stays shown.
  f().show();
  host_->answer(mb::kAnswerNo);
  EXPECT_FALSE(f().close());
  EXPECT_TRUE(f().isVisible());
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->program_ends, 0);

  host_->answer(mb::kAnswerYes);
  EXPECT_THROW(f().mbeenden_Click(), ProgramEnded);
}

TEST_F(MainWindowTest, EndingTheProgramWithItsWindowsLoadedExitsCleanly) {
  // The threadsafe style runs the child as a fresh run of the test binary up to this statement,
  // instead of forking the process with Qt's state as it stands.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child ends past its fixture's clean-up: what it makes in the
  // temporary folder goes inside this test's folder, removed at its end.
  const ScopedEnvVar child_temp("TMPDIR", env_.root().c_str());
  f().show();
  // end_program must leave the process with exit code 0 while the main window is shown; any output
  // is accepted.
  EXPECT_EXIT(shell::qt_host().end_program(), ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, CalculationItemsSetTheCallerModeAndOpenTheirWindows) {
  std::vector<std::string> opened;
  // The hooks are replaced by recorders, so each item only notes which window it would open.
  shell::window_hooks().open_input_form = [&] { opened.push_back("input"); };
  shell::window_hooks().open_excel_dialog = [&](int mode) {
    opened.push_back("excel " + std::to_string(mode));
  };
  shell::window_hooks().open_short_circuit_form = [&] { opened.push_back("short-circuit"); };
  // The static and transient item sets Calc_caller_mode to 1. The transient Excel item sets it to
  // 2 and passes 2 to the Excel dialog too.
  f().m_Strom_Temp_stat_u_transient->trigger();
  EXPECT_EQ(model::session().Calc_caller_mode, 1);
  f().m_transient_Temp_Excel->trigger();
  EXPECT_EQ(model::session().Calc_caller_mode, 2);
  EXPECT_EQ(model::excel().Excel_calc_mode, 2);
  // Emitting this label's clicked signal directly opens the short-circuit form; giving another
  // label focus opens nothing.
  f().Label6[0]->clicked();
  f().Label2->setFocus();  // other labels do not react
  EXPECT_EQ(opened, (std::vector<std::string>{"input", "excel 2", "short-circuit"}));
}

TEST_F(MainWindowTest, EachItemOpensOnlyItsOwnWindow) {
  std::vector<std::string> opened;
  auto& hooks = shell::window_hooks();
  hooks.open_input_form = [&] { opened.push_back("input"); };
  hooks.open_excel_dialog = [&](int mode) { opened.push_back("excel " + std::to_string(mode)); };
  hooks.open_short_circuit_form = [&] { opened.push_back("short-circuit"); };
  hooks.open_measurement_window = [&] { opened.push_back("measurement"); };
  model::settings().Measurement_menu_switch = 2;  // as start-up sets it
  shell::FormMain& w = f();
  const std::pair<QAction*, const char*> cases[] = {
      {w.m_Strom_Temp_stat_u_transient, "input"},
      {w.m_St_Temp_Excel, "excel 1"},
      {w.m_transient_Temp_Excel, "excel 2"},
      {w.mkurzschlussfestigkeit, "short-circuit"},
      {w.mMesswertaufnahme, "measurement"},
      // Settings items open nothing.
      {w.mDruckvorschau_ein, ""},
      {w.mDruckvorschau_aus, ""},
      {w.mstart_startfenster, ""},
      {w.mstartMesswertaufnahme, ""},
      {w.m_printer_german, ""},
  };
  for (const auto& [item, window] : cases) {
    opened.clear();
    item->trigger();
    // An empty name in the table stands for no window, so the expected list is then empty.
    const std::vector<std::string> expected =
        *window ? std::vector<std::string>{window} : std::vector<std::string>{};
    EXPECT_EQ(opened, expected) << item->objectName().toStdString();
  }
  // Measurement_menu_switch was 2 before the window was first fetched, and with it the measurement
  // item shows.
  EXPECT_TRUE(w.mMesswertaufnahme->isVisible());
}

TEST_F(MainWindowTest, FullScreenItemsStoreTheModeAndSizeTheWindow) {
  f().show();
  // Off writes 2 under Vollbildmodus and leaves the window unmaximised. On writes 1 and maximises
  // it, and the checked item follows each time.
  f().MVollbildaus->trigger();
  EXPECT_EQ(ini("Tumi", "Vollbildmodus"), "2");
  EXPECT_FALSE(f().isMaximized());
  EXPECT_TRUE(f().MVollbildaus->isChecked());
  f().MVollbildein->trigger();
  EXPECT_EQ(ini("Tumi", "Vollbildmodus"), "1");
  EXPECT_TRUE(f().isMaximized());
  EXPECT_TRUE(f().MVollbildein->isChecked());
}

TEST_F(MainWindowTest, WindowModeAfterFullScreenPutsTheWindowTopLeft) {
  // Starting in window mode makes the later Off a real change from maximised back to normal.
  model::settings().Vollbildmodus = 2;
  f().show();
  f().move(120, 80);
  f().MVollbildein->trigger();
  ASSERT_TRUE(f().isMaximized());
  f().MVollbildaus->trigger();
  EXPECT_FALSE(f().isMaximized());
  // The new geometry takes effect only once the queued events have run.
  QCoreApplication::processEvents();
  // Window mode always puts the window at the top left in its design size,
  // not back where it stood before it was maximised.
  EXPECT_EQ(f().frameGeometry().topLeft(), QPoint(0, 0));
  // The design size of 20490 by 11520 twips is converted to pixels for this window.
  EXPECT_EQ(f().size(), QSize(shell::twips_to_px(20490, f()), shell::twips_to_px(11520, f())));
}

// Without a window manager a maximised window keeps the size it has: the start
// picture is centred in the window as it is, not on the screen, and again
// whenever the window's size changes, also before the window is first shown.
TEST_F(MainWindowTest, StartPictureIsCentredInTheWindowAsItIs) {
  const QWidget* picture = f().Picture4;
  auto expect_centred = [&](const char* when) {
    const QSize w = f().frameGeometry().size();
    // Horizontally the picture sits at half the free width, allowing a pixel for rounding;
    // vertically it sits 100 twips above the centre.
    EXPECT_NEAR(picture->x(), (w.width() - picture->width()) / 2.0, 1) << when;
    EXPECT_NEAR(picture->y(), (w.height() - picture->height()) / 2.0 - shell::twips_to_px(100, f()),
                1)
        << when;
    // The whole picture lies inside the window.
    const QRect in_window(picture->mapTo(&f(), QPoint(0, 0)), picture->size());
    EXPECT_TRUE(f().rect().contains(in_window)) << when;
  };
  // Shown without a native window, as no window manager maximises it.
  f().setAttribute(Qt::WA_DontShowOnScreen);
  model::settings().Vollbildmodus = 1;
  // Vollbildmodus 1 makes Apply_main_window_mode maximise. Without a window manager the frame
  // keeps its size, which the next assertions confirm is not the screen's.
  shell::Apply_main_window_mode();
  f().show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(f().isMaximized());
  ASSERT_NE(f().frameGeometry().size(), f().screen()->geometry().size());
  expect_centred("shown");
  // Growing the window by 300 by 200 pixels and then shrinking it to its minimum size must each
  // re-centre the picture.
  for (const QSize size : {f().size() + QSize(300, 200), f().minimumSize()}) {
    f().resize(size);
    QCoreApplication::processEvents();
    expect_centred("resized");
  }
}

// The titles wrap within their width; no copy of a title may cut off its last line.
TEST_F(MainWindowTest, StartScreenTitlesShowEveryLineInBothLanguages) {
  for (QAction* language : {f().m_userinterface_english, f().m_userinterface_german}) {
    // Each language is set through its menu item, which lays the titles out anew. A label lower
    // than heightForWidth at its width would clip its last line.
    language->trigger();
    for (QLabel* l : f().Picture4->findChildren<QLabel*>())
      EXPECT_GE(l->height(), l->heightForWidth(l->width()))
          << l->objectName().toStdString() << " " << l->text().toStdString();
  }
}

TEST_F(MainWindowTest, ChangingTheWindowStateRecordsTheMode) {
  model::settings().Vollbildmodus = 1;
  f().showMaximized();
  // With the mode already 1, maximising changes nothing, so no key is written.
  EXPECT_EQ(ini("Tumi", "Vollbildmodus"), "<missing>");  // the state it already had
  // A change to normal writes 2 into the model and the file and checks the Off item.
  f().showNormal();
  EXPECT_EQ(model::settings().Vollbildmodus, 2);
  EXPECT_EQ(ini("Tumi", "Vollbildmodus"), "2");
  EXPECT_TRUE(f().MVollbildaus->isChecked());
  // Planting x shows that minimising leaves the stored mode untouched.
  set_ini("Tumi", "Vollbildmodus", "x");
  f().showMinimized();
  EXPECT_EQ(ini("Tumi", "Vollbildmodus"), "x");  // minimising writes nothing
  f().showMaximized();
  EXPECT_EQ(ini("Tumi", "Vollbildmodus"), "1");
  EXPECT_TRUE(f().MVollbildein->isChecked());
}

TEST_F(MainWindowTest, InfoBoxShowsTheTitlesOfTheCurrentLanguage) {
  QString seen;
  // The runner receives the dialog in place of running it, reads its labels and returns 0 as the
  // dialog's result.
  shell::set_modal_runner([&](QDialog& d) {
    auto& info = dynamic_cast<shell::FrmInfoKelo&>(d);
    seen = info.Label12->text() + "|" + info.Label4->text() + "|" + info.Befehl1->text();
    EXPECT_TRUE(info.Label7->text().startsWith(QStringLiteral("Date of compilation: ")));
    return 0;
  });
  // English is chosen first, so the info box must carry the English titles and the English button
  // text.
  f().m_userinterface_english->trigger();
  f().mInfo->trigger();
  EXPECT_EQ(seen.toStdString(),
            "Kelo V.8.1|Current and temperature calculations of overhead conductors and "
            "busbars|Back");
  EXPECT_EQ(shell::Build_date().size(), 10u);
}

}  // namespace
}  // namespace kelo::test
