// The input form itself: its controls, the method and direction logic, the
// resistance model, its preparation, reset and unloading.

#include "ampacity_form/form1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <string>
#include <vector>

#include "ampacity_form/colours.h"
#include "ampacity_form/mod01.h"
#include "boxes_qt_app.h"
#include "form1_fixture.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/ini_file.h"
#include "support/file_faults.h"
#include "support/recording_host.h"
#include "support/settings_faults.h"
#include "support/temp_env.h"

namespace kelo {
namespace {

bool shown(const QWidget* w) {
  return !w->isHidden();
}

// A fresh form for each test, loaded as start-up leaves it enabled.
class Form1Test : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_from_unloaded_form1();
    model::print_control() = {};
    model::titles().Title_strings_current = {"Untertitel", "Untertitel Fenster", "Kelo V.8.1",
                                             "Version 8.1"};
    f = &form1();
  }
  void TearDown() override { test::unload_form1_now(); }

  test::TempEnv env;
  test::ScopedRecordingHost host;
  Form1* f = nullptr;
};

// ---- inventory ----

struct ArraySpec {
  const char* name;
  std::vector<int> elements;
};

std::vector<int> range(int from, int to, std::vector<int> skip = {}) {
  std::vector<int> r;
  for (int i = from; i <= to; ++i) {
    bool skipped = false;
    for (int s : skip) skipped = skipped || s == i;
    if (!skipped) r.push_back(i);
  }
  return r;
}

TEST_F(Form1Test, EveryControlExistsWithItsName) {
  const char* singles[] = {
      "SSTab1", "Frame1", "Frame2", "Frame3", "Frame4", "Frame6", "Frame7", "Frame8", "Frame9",
      "Frame10", "Frame11", "Frame13", "Rahmen1", "Rahmen2", "Rahmen3", "Rahmen4", "Check1",
      "Check2", "Check3", "Check4", "Check5", "Check6", "Check7", "Check8", "Option1", "Option2",
      "Option9", "Option10", "Option11", "Combo1", "Combo3", "Command1", "Command3", "Command4",
      "Command5", "Command6", "Command8", "Command9", "Command10", "Command11", "Command12",
      "Command14", "Command15", "Command16", "Befehl5", "Befehl6", "Picture2", "Bild1", "Grid1",
      "Bezeichnung4", "Bezeichnung5", "Bezeichnung6", "Bezeichnung14", "Bezeichnung15",
      "Bezeichnung17", "Bezeichnung54",
      // text boxes
      "Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8", "Text9", "Text10",
      "Text11", "Text12", "Text13", "Text14", "Text15", "Text16", "Text17", "Text18", "Text19",
      "Text20", "Text21", "Text22", "Text23", "Text24", "Text25", "Text26", "Text27", "Text28",
      "Text29", "Text30", "Text31", "Text36", "Text37", "Text38", "Text39", "Text40", "Text41",
      "Text43", "Text44", "Text45", "Text46", "Text47",
      // labels
      "Label3", "Label5", "Label6", "Label7", "Label8", "Label9", "Label10", "Label11", "Label12",
      "Label13", "Label14", "Label15", "Label16", "Label17", "Label19", "Label20", "Label21",
      "Label22", "Label23", "Label24", "Label25", "Label26", "Label27", "Label28", "Label29",
      "Label30", "Label31", "Label32", "Label34", "Label35", "Label38", "Label39", "Label40",
      "Label41", "Label42", "Label43", "Label44", "Label45", "Label46", "Label47", "Label71",
      "Label73", "Label74", "Label86", "Label88", "Label90", "Label92", "Label93", "Label94",
      "Label95", "Label96", "Label98",
      // menus
      "mDatei", "mneu", "mtrenn11", "mOeffnendatenbank", "mSpeicherndatenbank",
      "mbestehendeDatenbank", "mneueDatenbank", "mtrenn12", "mZurueck", "mMeßwertaufnahme",
      "mEinstellungen", "mVerzeichnispfad", "mVerzeichnispfad_berech",
      "mVerzeichnispfad_worstc_194", "mtrenn32", "mBerechnungs_e", "mtrenn121", "mDruckvorschau",
      "mDruckvorschau_ein", "mDruckvorschau_aus", "mtrenn52", "mProgrammstart",
      "mstart_startfenster", "mstartMesswertaufnahme", "mlanguage", "mlanguageUserinterface",
      "m_userinterface_english", "m_userinterface_german", "mlanguage_print", "m_printer_english",
      "m_printer_german", "m_sprachwahlprogrammstart", "Mhilfe", "muserbook", "mquicktutorial",
      "mshortdescription", "mtrenn43", "mInfo1", "mBeenden"};
  for (const char* name : singles) {
    const auto matches = f->findChildren<QObject*>(QString::fromUtf8(name));
    EXPECT_EQ(matches.size(), 1) << name;
  }

  const ArraySpec arrays[] = {
      {"Label1", range(0, 68, {56, 62, 63, 65})},
      {"Label2", range(0, 83, {63})},
      {"Label4", {0, 1}},
      {"Label18", range(1, 6)},
      {"Label36", range(0, 5)},
      {"Label37", {49}},
      {"Label62", {1, 2, 3, 4, 5, 24}},
      {"Label63", {0}},
      {"Label64", {2}},
      {"Label65", {3}},
      {"Label66", {0, 1}},
      {"Label68", range(0, 11)},
      {"Bezeichnung21", {13}},
      {"Line4", {8, 9}},
      {"Frame12", {0, 1}},
      {"Command2", {0, 1}},
      {"Command13", range(1, 6)},
      {"Picture6", range(0, 6)},
      {"Option3", range(1, 3)},
      {"Option4", range(1, 3)},
      {"Option5", range(1, 3)},
      {"Option6", range(1, 3)},
      {"Option7", range(1, 3)},
      {"Option8", range(1, 3)},
      {"Text32", range(0, 3)},
      {"Text33", range(0, 3)},
      {"Text34", range(0, 3)},
      {"Text35", range(0, 3)},
      {"Text48", range(0, 3)},
      {"Text49", range(0, 3)},
  };
  for (const ArraySpec& a : arrays) {
    for (int i : a.elements) {
      const QString name = QStringLiteral("%1_%2").arg(QLatin1String(a.name)).arg(i);
      EXPECT_EQ(f->findChildren<QObject*>(name).size(), 1) << name.toStdString();
    }
  }
  // The members are the named controls.
  EXPECT_EQ(f->Label1[55]->objectName(), QStringLiteral("Label1_55"));
  EXPECT_EQ(f->Text49[3]->objectName(), QStringLiteral("Text49_3"));
  EXPECT_EQ(f->SSTab1->count(), 4);
  try {
    (void)f->Label1[56];
    ADD_FAILURE() << "missing element must be refused";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 340);
  }
}

TEST_F(Form1Test, EveryPageFitsASmallScreenByScrolling) {
  // The conductor page with every group shown is the tallest; the window
  // must still fit a small screen, the pages scrolling instead.
  model::language().UI_language = 1;
  f->Check5->setChecked(true);
  f->Bezeichnung17->setText(QString(400, QLatin1Char('x')));  // a long remark
  f->Set_captions_by_language();
  const QSize least = f->minimumSizeHint().expandedTo(f->minimumSize());
  EXPECT_LE(least.width(), 1000);
  EXPECT_LE(least.height(), 650);

  // A box below the visible part comes into view when it takes the focus.
  f->show();
  f->resize(900, 600);
  f->activateWindow();
  f->SSTab1->setCurrentIndex(1);
  test::process_events();
  auto* scroll = f->findChild<QScrollArea*>(QStringLiteral("SSTab1_scroll1"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
  f->Text40->setFocus();
  test::process_events();
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0);
  f->hide();
}

TEST_F(Form1Test, UnknownLanguageLeavesTheLaidOutTexts) {
  model::language().UI_language = 3;
  f->Form_Activate();
  EXPECT_EQ(f->Frame1->title(), QStringLiteral("Angaben zum Projekt:"));
  EXPECT_EQ(f->Check2->text(),
            QStringLiteral("Cigre TB 207 - 2002  ( Leiterseil /  statisch && transient )"));
  EXPECT_EQ(f->Label2[9]->text(),
            QStringLiteral("quadratic temperature coefficient  DC-resistiviy:"));
  EXPECT_EQ(f->Option3[2]->text(), QStringLiteral("Temperature (new) :"));

  model::language().UI_language = 1;
  f->Form_Activate();
  EXPECT_EQ(f->Label2[9]->text(), QString::fromUtf8("quadratischer T-Koeff. DC-Resistivität:"));
  EXPECT_EQ(f->Option3[2]->text(), QStringLiteral("Temperatur neu:"));
}

TEST_F(Form1Test, HiddenMenuItemsAreNeverShown) {
  EXPECT_FALSE(f->mMeßwertaufnahme->isVisible());
  EXPECT_FALSE(f->mProgrammstart->menuAction()->isVisible());
  EXPECT_FALSE(f->mstart_startfenster->isVisible());
  EXPECT_FALSE(f->mstart_startfenster->isEnabled());
}

// ---- methods ----

TEST_F(Form1Test, TickingAnOverheadMethodWithoutTb601ChoosesTheDcModel) {
  model::input().Resistance_mode = 2;
  f->set_option(f->Option10, true);
  f->Check2->setChecked(true);
  const model::InputData& d = model::input();
  EXPECT_EQ(d.Method_TB207, 1);
  EXPECT_EQ(d.Resistance_mode, 1);
  EXPECT_TRUE(f->Option11->isChecked());
  EXPECT_FALSE(f->Option10->isChecked());
  EXPECT_FALSE(f->Option10->isEnabled());
  EXPECT_FALSE(f->Check6->isChecked());
  EXPECT_FALSE(f->Check6->isEnabled());
  EXPECT_EQ(colours::fore_colour(f->Bezeichnung14), colours::kBlack);
  EXPECT_EQ(colours::fore_colour(f->Label29), colours::kGrey);

  // TB 601 afterwards makes the AC model available without changing the choice.
  f->Check5->setChecked(true);
  EXPECT_TRUE(f->Option10->isEnabled());
  EXPECT_TRUE(f->Option11->isChecked());
  EXPECT_EQ(d.Method_TB601, 1);
}

TEST_F(Form1Test, BusbarClearsTb207AndTb601WithTheirGroupsAndTheTransientTab) {
  f->Check2->setChecked(true);
  f->Check5->setChecked(true);
  f->Check7->setChecked(true);
  model::input().GMR = 8.5F;
  model::input().GMR_text = "8,5";
  f->set_transient_tab_enabled(true);

  f->Check6->setChecked(true);

  const model::InputData& d = model::input();
  EXPECT_EQ(d.Method_Puffer, 1);
  for (QCheckBox* box : {f->Check2, f->Check3, f->Check4, f->Check5}) {
    EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
  }
  EXPECT_EQ(d.Method_TB207, 0);
  EXPECT_EQ(d.Method_TB601, 0);
  EXPECT_FALSE(f->Check7->isChecked());
  EXPECT_EQ(d.GMR_entered, 0);
  EXPECT_EQ(d.GMR, 0.0F);
  EXPECT_TRUE(d.GMR_text.empty());
  EXPECT_FALSE(shown(f->Frame8));
  EXPECT_FALSE(shown(f->Text41));
  EXPECT_FALSE(shown(f->Label68[6]));
  EXPECT_FALSE(shown(f->Label9));
  EXPECT_FALSE(shown(f->Option11));
  EXPECT_FALSE(shown(f->Label29));
  EXPECT_FALSE(shown(f->Bezeichnung5));
  EXPECT_FALSE(f->transient_tab_enabled());
  EXPECT_TRUE(f->Check6->isEnabled());

  // Leaving the busbar shows the resistance data again although no method is ticked.
  f->Check6->setChecked(false);
  EXPECT_EQ(d.Method_Puffer, 0);
  EXPECT_TRUE(f->Check2->isEnabled());
  EXPECT_TRUE(shown(f->Option11));
  EXPECT_TRUE(shown(f->Label29));
  EXPECT_TRUE(shown(f->Bezeichnung5));
  EXPECT_FALSE(f->transient_tab_enabled());
}

TEST_F(Form1Test, BusbarAfterWebsOnlyKeepsTheTransientTab) {
  f->Check3->setChecked(true);
  f->set_transient_tab_enabled(true);
  f->Check6->setChecked(true);
  EXPECT_EQ(model::input().Method_Webs, 0);
  EXPECT_TRUE(f->transient_tab_enabled());
}

TEST_F(Form1Test, UntickingTheLastOverheadMethodFreesTheBusbarAndHidesTheResistanceData) {
  f->Check3->setChecked(true);
  f->Check4->setChecked(true);
  f->Check3->setChecked(false);
  EXPECT_FALSE(f->Check6->isEnabled()) << "one method is still ticked";
  EXPECT_TRUE(shown(f->Option11));

  f->Check4->setChecked(false);
  EXPECT_TRUE(f->Check6->isEnabled());
  EXPECT_FALSE(shown(f->Option11));
  EXPECT_FALSE(shown(f->Option10));
  EXPECT_FALSE(shown(f->Label29));
  EXPECT_FALSE(shown(f->Label47));
}

TEST_F(Form1Test, TransientTabIsDisabledWhenTheLastTransientMethodGoes) {
  f->Check2->setChecked(true);
  f->Check5->setChecked(true);
  f->set_transient_tab_enabled(true);
  f->Check2->setChecked(false);
  EXPECT_TRUE(f->transient_tab_enabled()) << "TB 601 still ticked";
  f->Check5->setChecked(false);
  EXPECT_FALSE(f->transient_tab_enabled());

  // Ticking never enables it.
  f->Check2->setChecked(true);
  EXPECT_FALSE(f->transient_tab_enabled());
}

TEST_F(Form1Test, Tb601ShowsOnlyTheLowConductivityForHomogeneousConductors) {
  struct Case {
    int16_t type;
    bool knee_rows;
  };
  for (const Case c : {Case{1, false}, Case{2, true}, Case{4, true}, Case{0, true}}) {
    model::input().Conductor_type = c.type;
    f->Check5->setChecked(true);
    EXPECT_TRUE(shown(f->Frame8));
    EXPECT_TRUE(shown(f->Text23));
    EXPECT_EQ(shown(f->Text7), c.knee_rows) << c.type;
    EXPECT_EQ(shown(f->Text40), c.knee_rows) << c.type;
    f->Check5->setChecked(false);
    EXPECT_FALSE(shown(f->Frame8));
  }
}

TEST_F(Form1Test, GmrSwitchAndAmbientMark) {
  f->Check5->setChecked(true);
  f->Check7->setChecked(true);
  EXPECT_EQ(model::input().GMR_entered, 1);
  EXPECT_TRUE(f->Text41->isEnabled());
  f->Text41->setText(QStringLiteral("7"));
  model::input().GMR = 7.0F;
  f->Check7->setChecked(false);
  EXPECT_EQ(model::input().GMR_entered, 0);
  EXPECT_FALSE(f->Text41->isEnabled());
  EXPECT_TRUE(f->Text41->text().isEmpty());
  EXPECT_EQ(model::input().GMR, 0.0F);
  EXPECT_TRUE(shown(f->Label1[55]));

  // With Kirn ticked the ground temperature follows the ambient temperature.
  f->Check4->setChecked(true);
  f->Text19->setText(QStringLiteral("35"));
  f->Check1->setChecked(true);
  EXPECT_EQ(model::input().Ambient_temperature_flag, 1);
  EXPECT_FALSE(f->Text36->isEnabled());
  EXPECT_EQ(f->Text36->text(), QStringLiteral("35"));
  EXPECT_EQ(colours::back_colour(f->Text36), colours::kLightGrey);
  f->Check1->setChecked(false);
  EXPECT_EQ(model::input().Ambient_temperature_flag, 0);
  EXPECT_TRUE(f->Text36->isEnabled());
}

// ---- direction ----

TEST_F(Form1Test, DirectionMachineThroughAllFourStates) {
  model::InputData& d = model::input();
  model::settings().Mess_merker = -1;
  const auto flags = [&d] {
    return std::vector<int>{d.Mode_current_from_temperature, d.Mode_temperature_from_current,
                            d.Current_is_bundle_total};
  };
  EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0}));

  // none -> temperature given
  f->Text16->setText(QStringLiteral("80"));
  f->Option1->setChecked(true);
  EXPECT_EQ(flags(), (std::vector<int>{-1, 0, 0}));
  EXPECT_TRUE(f->Text16->isEnabled());
  EXPECT_EQ(f->Text16->text(), QStringLiteral("80"));
  EXPECT_FALSE(f->Text18->isEnabled());
  EXPECT_FALSE(f->Text39->isEnabled());
  EXPECT_EQ(colours::back_colour(f->Text18), colours::kLightGrey);
  EXPECT_EQ(d.Current_per_subconductor_text, "0");
  EXPECT_EQ(d.Bundle_current_text, "0");
  EXPECT_TRUE(shown(f->Label92));
  EXPECT_FALSE(shown(f->Label93));
  EXPECT_TRUE(shown(f->Label1[55]));

  // temperature -> current per sub-conductor: the temperature range goes.
  d.Table_temperature_range.start = {"20", 20.0};
  d.Table_temperature_range.step = {"5", 5.0};
  f->Text5->setText(QStringLiteral("20"));
  d.Conductor_temperature = 80.0;
  f->Text18->setText(QStringLiteral("stays"));
  f->Option2->setChecked(true);
  EXPECT_EQ(flags(), (std::vector<int>{0, -1, 0}));
  EXPECT_TRUE(d.Table_temperature_range.start.text.empty());
  EXPECT_EQ(d.Table_temperature_range.step.value, 0.0);
  EXPECT_TRUE(f->Text5->text().isEmpty());
  EXPECT_EQ(f->Combo1->currentIndex(), -1);
  EXPECT_FALSE(f->Text16->isEnabled());
  EXPECT_TRUE(f->Text16->text().isEmpty());
  EXPECT_EQ(d.Conductor_temperature, 0.0);
  EXPECT_TRUE(f->Text18->isEnabled());
  EXPECT_EQ(f->Text18->text(), QStringLiteral("stays"));
  EXPECT_EQ(d.Bundle_current_text, "0");
  EXPECT_FALSE(shown(f->Label92));
  EXPECT_TRUE(shown(f->Label93));

  // current -> bundle total: no range is touched.
  d.Table_current_range.start = {"100", 100.0};
  f->Text39->setText(QStringLiteral("1200"));
  f->Option9->setChecked(true);
  EXPECT_EQ(flags(), (std::vector<int>{0, -1, -1}));
  EXPECT_EQ(d.Table_current_range.start.text, "100");
  EXPECT_FALSE(f->Text18->isEnabled());
  EXPECT_TRUE(f->Text18->text().isEmpty());
  EXPECT_EQ(d.Current_per_subconductor_text, "0");
  EXPECT_TRUE(d.Current_text.empty());
  EXPECT_TRUE(f->Text39->isEnabled());
  EXPECT_EQ(f->Text39->text(), QStringLiteral("1200"));

  // bundle total -> temperature: the current range goes.
  f->Option1->setChecked(true);
  EXPECT_EQ(flags(), (std::vector<int>{-1, 0, 0}));
  EXPECT_TRUE(d.Table_current_range.start.text.empty());
  EXPECT_TRUE(f->Text39->text().isEmpty());

  // Back to none: the reset clears all three options.
  Reset_all_inputs();
  EXPECT_EQ(flags(), (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(f->Option1->isChecked());
  EXPECT_FALSE(f->Option2->isChecked());
  EXPECT_FALSE(f->Option9->isChecked());
}

TEST_F(Form1Test, MeasuredFieldsKeepTheirVisibilityOutsideMeasuredMode) {
  f->Label92->setVisible(false);
  f->Label93->setVisible(true);
  f->Option1->setChecked(true);
  EXPECT_FALSE(shown(f->Label92));
  EXPECT_TRUE(shown(f->Label93));
}

// ---- resistance model ----

TEST_F(Form1Test, ResistanceModelRecolours) {
  const std::vector<QWidget*> dc = {f->Option11, f->Bezeichnung14, f->Label2[75]};
  std::vector<QWidget*> ac = {f->Option10, f->Label46};
  for (int i : {57, 69, 60, 70, 66, 71, 67, 73, 68, 72, 59, 83}) ac.push_back(f->Label2[i]);
  for (QLabel* l : {f->Label29, f->Label31, f->Label34, f->Label35, f->Label38, f->Label30,
                    f->Label40, f->Label41, f->Label42, f->Label43, f->Label44, f->Label47}) {
    ac.push_back(l);
  }
  ASSERT_EQ(ac.size(), 26U);
  const auto all = [](const std::vector<QWidget*>& ws, const QColor& c) {
    for (QWidget* w : ws) {
      if (colours::fore_colour(w) != c) return false;
    }
    return true;
  };

  f->Option10->setChecked(true);
  EXPECT_EQ(model::input().Resistance_mode, 2);
  EXPECT_TRUE(all(dc, colours::kGrey));
  EXPECT_TRUE(all(ac, colours::kBlack));

  f->Option11->setChecked(true);
  EXPECT_EQ(model::input().Resistance_mode, 1);
  EXPECT_TRUE(all(dc, colours::kBlack));
  EXPECT_TRUE(all(ac, colours::kGrey));
  // Unit labels keep their colour.
  EXPECT_NE(colours::fore_colour(f->Label2[10]), colours::kGrey);

  Form1::set_option(f->Option11, false);
  f->Option11_Click();
  EXPECT_EQ(model::input().Resistance_mode, 0);
  EXPECT_TRUE(all(dc, colours::kBlack));
  EXPECT_TRUE(all(ac, colours::kBlack));
}

// ---- reset ----

TEST_F(Form1Test, ResetEmptiesTheCaseAndKeepsWhatCarriesOver) {
  model::InputData& d = model::input();
  f->Check1->setChecked(true);
  f->Check2->setChecked(true);
  f->Option10->setChecked(true);  // Resistance_mode 2
  f->Option1->setChecked(true);
  f->Text4->setText(QStringLiteral("Line 7"));
  f->Text19->setText(QStringLiteral("35"));
  f->Label29->setText(QStringLiteral("0,12"));
  f->Label7->setText(QStringLiteral(" 812"));
  f->Text8->setText(QStringLiteral("0,6"));
  f->Text38->setText(QStringLiteral("4"));
  f->Text32[0]->setText(QStringLiteral("900"));
  f->Option3[2]->setChecked(true);
  f->Label18[1]->setText(QStringLiteral("t 0-1 = 5 min"));
  f->Combo3->setCurrentIndex(3);
  d.Ambient_temperature = 35.0;
  d.Table_wind_speeds[0] = {"0,6", 0.6};
  d.Table_wind_speeds[5] = {"4", 4.0};
  d.AC_RT_pairs[1] = {0.12F, "0,12"};
  d.Measured_temperature = 61.0;
  d.Measured_current = 480.0;
  d.Conductor_type = 2;
  d.State_change_table[0].New_current_text = "900";

  Reset_all_inputs();

  // Kept.
  EXPECT_TRUE(f->Check1->isChecked());
  EXPECT_EQ(d.Ambient_temperature_flag, 1);
  EXPECT_TRUE(f->Option10->isChecked());
  EXPECT_EQ(d.Resistance_mode, 2);
  EXPECT_EQ(d.Measured_temperature, 61.0);
  EXPECT_EQ(d.Measured_current, 480.0);
  EXPECT_EQ(d.AC_RT_pairs[1].text, "0,12");
  // Emptied.
  EXPECT_FALSE(f->Check2->isChecked());
  EXPECT_EQ(d.Method_TB207, 0);
  EXPECT_FALSE(f->transient_tab_enabled());
  EXPECT_FALSE(f->Option1->isChecked());
  EXPECT_TRUE(f->Text4->text().isEmpty());
  EXPECT_TRUE(f->Text19->text().isEmpty());
  EXPECT_TRUE(f->Label29->text().isEmpty());
  EXPECT_TRUE(f->Label7->text().isEmpty());
  EXPECT_TRUE(f->Text32[0]->text().isEmpty());
  EXPECT_FALSE(f->Option3[2]->isChecked());
  EXPECT_TRUE(f->Label18[1]->text().isEmpty());
  EXPECT_EQ(f->Combo3->currentIndex(), -1);
  EXPECT_EQ(d.Bundle_count, 0);
  EXPECT_EQ(d.Ambient_temperature, 0.0);
  EXPECT_EQ(d.AC_RT_pairs[1].value, 0.0F);
  EXPECT_EQ(d.Conductor_type, 0);
  EXPECT_TRUE(d.State_change_table[0].New_current_text.empty());
  EXPECT_EQ(d.Current_per_subconductor_text, "0");
  EXPECT_EQ(d.Bundle_current_text, "0");
  EXPECT_EQ(f->Label3->text(), QStringLiteral("Leiterart ist nicht definiert"));
  EXPECT_EQ(f->Label45->text(), QString::fromUtf8("Art der Leiteroberfläche nicht definiert"));
  // The wind-speed boxes show what the table now holds: nothing.
  EXPECT_EQ(d.Table_wind_speeds[0].value, 0.0);
  EXPECT_TRUE(d.Table_wind_speeds[5].text.empty());
  EXPECT_TRUE(f->Text8->text().isEmpty());
  EXPECT_TRUE(f->Text38->text().isEmpty());
}

TEST_F(Form1Test, HintsFollowTheirLanguages) {
  model::language().UI_language = 2;
  model::language().Print_language = 1;
  Reset_all_inputs();
  EXPECT_EQ(f->Label3->text(), QStringLiteral("conductor type is not defined"));
  EXPECT_EQ(f->Label45->text(), QString::fromUtf8("Art der Leiteroberfläche nicht definiert"));
}

TEST_F(Form1Test, ResetDoesNothingWhileDisabled) {
  f->Check3->setChecked(true);
  f->Text4->setText(QStringLiteral("Line 7"));
  model::input().Ambient_temperature = 35.0;
  model::input_switches().Reset_inputs_enabled = 0;
  Reset_all_inputs();
  EXPECT_TRUE(f->Check3->isChecked());
  EXPECT_EQ(model::input().Method_Webs, 1);
  EXPECT_EQ(f->Text4->text(), QStringLiteral("Line 7"));
  EXPECT_EQ(model::input().Ambient_temperature, 35.0);
}

TEST_F(Form1Test, ResetLoadsAnUnloadedForm) {
  unload_form1();
  model::input().Ambient_temperature = 35.0;
  model::input().Measured_current = 480.0;
  Reset_all_inputs();
  ASSERT_TRUE(form1_loaded());
  EXPECT_EQ(model::input().Ambient_temperature, 0.0);
  EXPECT_EQ(model::input().Measured_current, 480.0);
  EXPECT_EQ(model::input().Bundle_count, 0);
}

// ---- preparation ----

TEST_F(Form1Test, PreparationTicksTheMenusByLanguageAndSettings) {
  struct Case {
    int16_t ui, print, dialog;
    bool ui_german, ui_english, print_german, print_english, dialog_mark;
  };
  const Case cases[] = {
      {1, 1, -1, true, false, true, false, true},
      {2, 2, 0, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    model::language().UI_language = c.ui;
    model::language().Print_language = c.print;
    model::language().Show_language_dialog = c.dialog;
    Prepare_form1_on_open();
    EXPECT_EQ(f->m_userinterface_german->isChecked(), c.ui_german);
    EXPECT_EQ(f->m_userinterface_english->isChecked(), c.ui_english);
    EXPECT_EQ(f->m_printer_german->isChecked(), c.print_german);
    EXPECT_EQ(f->m_printer_english->isChecked(), c.print_english);
    EXPECT_EQ(f->m_sprachwahlprogrammstart->isChecked(), c.dialog_mark);
  }
  // The short-circuit printout languages leave both print items as they were.
  model::language().Print_language = 3;
  Prepare_form1_on_open();
  EXPECT_FALSE(f->m_printer_german->isChecked());
  EXPECT_TRUE(f->m_printer_english->isChecked());

  model::session().cigre_TKW_merker = 2;
  Prepare_form1_on_open();
  EXPECT_TRUE(shown(f->Label1[59]));
  model::session().cigre_TKW_merker = 1;
  Prepare_form1_on_open();
  EXPECT_FALSE(shown(f->Label1[59]));
}

TEST_F(Form1Test, PreparationOpensOnTheFirstPageWithNoMethodAndLockedSteps) {
  f->Check5->setChecked(true);
  f->SSTab1->setCurrentIndex(2);
  f->set_transient_tab_enabled(true);
  f->Text33[1]->setEnabled(true);
  model::input().Table_wind_speeds[2] = {"3", 3.0};
  Prepare_form1_on_open();
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
  EXPECT_FALSE(f->transient_tab_enabled());
  EXPECT_FALSE(f->Check5->isChecked());
  EXPECT_EQ(model::input().Method_TB601, 0);
  EXPECT_FALSE(f->Text33[1]->isEnabled());
  EXPECT_EQ(colours::back_colour(f->Text49[3]), colours::kLightGrey);
  EXPECT_TRUE(model::input().Table_wind_speeds[2].text.empty());
  EXPECT_EQ(model::input().Table_wind_speeds[2].value, 3.0);
  EXPECT_EQ(f->Grid1->columnCount(), 7);
}

TEST_F(Form1Test, PreparationSelectsTheBundleSize) {
  struct Case {
    int16_t count;
    int16_t after;
    int entry;
  };
  for (const Case c : {Case{0, 1, 0}, Case{9, 1, 0}, Case{8, 8, 7}, Case{3, 3, 2}}) {
    model::input().Bundle_count = c.count;
    Prepare_form1_on_open();
    EXPECT_EQ(model::input().Bundle_count, c.after) << c.count;
    EXPECT_EQ(f->Combo3->currentIndex(), c.entry) << c.count;
  }
  model::language().UI_language = 2;
  model::input().Bundle_count = 0;
  Prepare_form1_on_open();
  EXPECT_EQ(f->Combo3->currentText(), QStringLiteral(" single conductor "));
}

TEST_F(Form1Test, PreparationOnlySetsTheCaptionWhileDisabled) {
  f->Check3->setChecked(true);
  f->SSTab1->setCurrentIndex(1);
  model::input_switches().Form1_init_enabled = 0;
  model::titles().Title_strings_current[1] = "Current and temperature calculations";
  Prepare_form1_on_open();
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Current and temperature calculations"));
  EXPECT_TRUE(f->Check3->isChecked());
  EXPECT_EQ(f->SSTab1->currentIndex(), 1);
}

// ---- conductor page ----

TEST_F(Form1Test, ConductorFieldsForTheBusbarOnly) {
  f->Check6->setChecked(true);
  Show_conductor_fields_for_methods();
  for (QWidget* w : std::initializer_list<QWidget*>{f->Label11, f->Label68[0], f->Label68[1],
                                                    f->Label68[2], f->Label2[13], f->Label2[23]}) {
    EXPECT_TRUE(shown(w)) << w->objectName().toStdString();
  }
  for (QWidget* w : std::initializer_list<QWidget*>{f->Bezeichnung14, f->Label2[10], f->Label10,
                                                    f->Label25, f->Label14, f->Label68[3],
                                                    f->Label68[9], f->Frame8, f->Check7}) {
    EXPECT_FALSE(shown(w)) << w->objectName().toStdString();
  }
}

TEST_F(Form1Test, ConductorFieldsClearTheGmrWithoutTb601) {
  model::InputData& d = model::input();
  f->Check5->setChecked(true);
  d.Conductor_type = 1;
  Show_conductor_fields_for_methods();
  EXPECT_TRUE(shown(f->Check7));
  EXPECT_TRUE(shown(f->Text23));
  EXPECT_FALSE(shown(f->Text7));
  EXPECT_TRUE(shown(f->Label68[6]));

  f->Check7->setChecked(true);
  d.GMR = 8.5F;
  d.GMR_text = "8,5";
  d.Layer_density = 2703.0;
  f->Check5->setChecked(false);
  f->Check2->setChecked(true);
  Show_conductor_fields_for_methods();
  EXPECT_FALSE(f->Check7->isChecked());
  EXPECT_EQ(d.GMR_entered, 0);
  EXPECT_EQ(d.GMR, 0.0F);
  EXPECT_TRUE(d.GMR_text.empty());
  EXPECT_FALSE(shown(f->Check7));
  EXPECT_TRUE(shown(f->Label10));
  EXPECT_FALSE(shown(f->Label68[6]));
  EXPECT_EQ(d.Layer_density, 2703.0) << "hiding clears nothing but the GMR";
}

// ---- frame ----

TEST_F(Form1Test, UnloadClearsTheTextsAndTheDirection) {
  model::InputData& d = model::input();
  f->Option9->setChecked(true);
  d.Ambient_temperature = 35.0;
  d.Ambient_temperature_text = "35";
  d.Conductor_diameter = 21.8;
  unload_form1();
  EXPECT_FALSE(form1_loaded());
  EXPECT_EQ(d.Mode_temperature_from_current, 0);
  EXPECT_EQ(d.Current_is_bundle_total, -1) << "kept";
  EXPECT_TRUE(d.Ambient_temperature_text.empty());
  EXPECT_EQ(d.Ambient_temperature, 35.0) << "kept";
  EXPECT_EQ(d.Conductor_diameter, 0.0);
}

TEST_F(Form1Test, NewCalculationAsksFirst) {
  f->Text4->setText(QStringLiteral("Line 7"));
  f->Check3->setChecked(true);  // the conductor page opens only with a method
  f->SSTab1->setCurrentIndex(1);
  host->answer(7);
  f->mneu_Click();
  ASSERT_EQ(host->messages.size(), 1U);
  EXPECT_EQ(host->messages[0].style, 52);
  EXPECT_EQ(host->messages[0].title, "Kelo V.8.1");
  EXPECT_EQ(f->Text4->text(), QStringLiteral("Line 7"));
  EXPECT_EQ(f->SSTab1->currentIndex(), 1);

  host->answer(6);
  f->mneu_Click();
  EXPECT_TRUE(f->Text4->text().isEmpty());
  EXPECT_EQ(f->SSTab1->currentIndex(), 0);
}

TEST_F(Form1Test, EnterAndEscapeNeitherPressAButtonNorCloseTheForm) {
  // Count every button press instead of running the commands.
  int pressed = 0;
  for (QPushButton* button : f->findChildren<QPushButton*>()) {
    QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
    QObject::connect(button, &QPushButton::clicked, [&pressed] { ++pressed; });
  }
  f->show();
  test::process_events();
  f->Check2->setFocus();
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(f->Check2, &press);
    test::process_events();
  }
  EXPECT_EQ(pressed, 0);
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(form1_loaded());
  EXPECT_EQ(f->Check2->isChecked(), false);
  f->hide();
}

TEST_F(Form1Test, BackResetsAndUnloads) {
  model::input().Ambient_temperature = 35.0;
  f->mZurueck_Click();
  EXPECT_FALSE(form1_loaded());
  EXPECT_EQ(model::input().Ambient_temperature, 0.0);
}

TEST_F(Form1Test, ActivationTicksByLanguageAndSettings) {
  model::language().UI_language = 2;
  model::language().Print_language = 4;
  model::settings().startfenster = 2;
  model::print_control().Druckvorschau = 2;
  f->m_userinterface_german->setChecked(true);
  f->m_userinterface_english->setChecked(false);
  f->m_printer_german->setChecked(true);
  f->Form_Activate();
  EXPECT_FALSE(f->m_userinterface_german->isChecked());
  EXPECT_FALSE(f->m_userinterface_english->isChecked()) << "not touched on activation";
  EXPECT_TRUE(f->m_printer_german->isChecked()) << "print language 4 changes nothing";
  EXPECT_TRUE(f->mstartMesswertaufnahme->isChecked());
  EXPECT_FALSE(f->mstart_startfenster->isChecked());
  EXPECT_TRUE(f->mDruckvorschau_aus->isChecked());
  EXPECT_TRUE(shown(f->Picture2));
}

// The print-preview and start-window items: a value the settings file cannot
// take (its lock held by another program, or the file read-only) keeps the
// old mark and value and says so once.
TEST_F(Form1Test, ASettingTheFileCannotTakeKeepsItsMarkAndValue) {
  model::language().UI_language = 1;
  auto& s = model::settings();
  s.Ini_file_path = (env.appdata() / "ozm_8160.ini").string();
  struct Item {
    const char* key;
    QAction* Form1::*on;
    QAction* Form1::*off;
    int16_t* value;
  };
  const Item items[] = {
      {"Druckvorschau", &Form1::mDruckvorschau_ein, &Form1::mDruckvorschau_aus,
       &model::print_control().Druckvorschau},
      {"startfenster", &Form1::mstart_startfenster, &Form1::mstartMesswertaufnahme,
       &s.startfenster},
  };
  for (test::SettingsFault fault :
       {test::SettingsFault::kLockHeld, test::SettingsFault::kReadOnly}) {
    for (const Item& item : items) {
      const std::string what = std::string(test::name_of(fault)) + ", " + item.key;
      ASSERT_TRUE(platform::ini_write(s.Ini_file_path, "Tumi", item.key, "1"));
      *item.value = 1;
      model::print_control().Print_output = 2;
      (f->*item.on)->setChecked(true);
      (f->*item.off)->setChecked(false);
      const std::string before = test::read_bytes(s.Ini_file_path);
      host->messages.clear();
      {
        const test::FailingSettings failing(s.Ini_file_path, fault);
        ASSERT_TRUE(failing.in_place()) << what;
        (f->*item.off)->trigger();
        EXPECT_EQ(test::read_bytes(s.Ini_file_path), before) << what;
        EXPECT_EQ(*item.value, 1) << what;
        EXPECT_EQ(model::print_control().Print_output, 2) << what;
        EXPECT_TRUE((f->*item.on)->isChecked()) << what;
        EXPECT_FALSE((f->*item.off)->isChecked()) << what;
        ASSERT_EQ(host->messages.size(), 1U) << what;
        EXPECT_NE(host->messages[0].text.find(s.Ini_file_path), std::string::npos) << what;
        EXPECT_NE(host->messages[0].text.find(test::german_reason_of(fault)), std::string::npos)
            << what;
      }
      (f->*item.off)->trigger();
      EXPECT_EQ(platform::ini_read(s.Ini_file_path, "Tumi", item.key, ""), "2") << what;
      EXPECT_EQ(*item.value, 2) << what;
      EXPECT_TRUE((f->*item.off)->isChecked()) << what;
      EXPECT_EQ(host->messages.size(), 1U) << what;
    }
  }
}

TEST_F(Form1Test, LanguageItemRecaptionsThisForm) {
  f->m_userinterface_english->trigger();
  EXPECT_EQ(model::language().UI_language, 2);
  EXPECT_TRUE(f->m_userinterface_english->isChecked());
  EXPECT_FALSE(f->m_userinterface_german->isChecked());
  EXPECT_EQ(model::titles().Title_strings_current[1],
            "Current and temperature calculations of overhead conductors and busbars");
  EXPECT_EQ(f->Mhilfe->title(), QStringLiteral("Help"));

  f->m_printer_english->trigger();
  EXPECT_EQ(model::language().Print_language, 2);
  EXPECT_TRUE(f->m_printer_english->isChecked());
  EXPECT_FALSE(f->m_printer_german->isChecked());
}

TEST_F(Form1Test, BundleChoiceSetsTheCountAndMarksTransientResultsStale) {
  model::language().UI_language = 1;
  f->Set_captions_by_language();
  f->Label1[55]->hide();
  f->Combo3->setCurrentIndex(3);
  EXPECT_EQ(model::input().Bundle_count, 4);
  EXPECT_TRUE(shown(f->Label1[55]));
  f->Combo3->setCurrentIndex(-1);
  EXPECT_EQ(model::input().Bundle_count, 4) << "no entry keeps the count";
}

}  // namespace
}  // namespace kelo
