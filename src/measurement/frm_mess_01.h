#pragma once
// The measurement window: port and cycle-duration settings, the site inputs,
// and the one-minute measurement cycle with its live and averaged values.
// Its texts are German only.

#include <QDialog>
#include <array>

#include "measurement/core/cycle.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTimer;

namespace kelo::measurement {

class FrmMess01 : public QDialog {
  Q_OBJECT
 public:
  explicit FrmMess01(WeatherSource& source, QWidget* parent = nullptr);
  ~FrmMess01() override;

  void Set_captions_by_language();
  // Reads the stored duration and ports into the options and port items.
  void S60_loadform_Messfenster();
  // Centres the window over the main window.
  void Form_Activate();

  // Handlers, callable from tests as a user's action would call them.
  void MUCOM_Click(int n);  // n = 1 to 4
  void MGCOM_Click(int n);
  void Option_Click(int minutes);
  void Text1_Change();
  void Text2_Change();
  void Combo1_Click();
  void Combo1_Change();
  void Combo1_Finished();  // Enter, or the focus leaves the box
  void Combo2_Click();
  void Combo2_Change();
  void mMesswerttabelle_Click();
  void Command1_Click();  // start a cycle
  void Command2_Click();  // cancel it
  void Command3_Click();  // back
  void Command4_Click();  // extrapolate ("save")
  void Command6_Click();  // acknowledge the end signal
  void Timer1_Timer();
  void Timer2_Timer();
  void Timer3_Timer();

  const MeasurementCycle& cycle() const { return cycle_; }
  bool background_red() const;

  // Site inputs.
  QLabel* Label34 = nullptr;
  QComboBox* Combo1 = nullptr;  // cloud cover
  QLabel* Label35 = nullptr;
  QComboBox* Combo2 = nullptr;  // ground type
  QLabel* Label19 = nullptr;
  QLineEdit* Text2 = nullptr;  // identifier
  QLabel* Label20 = nullptr;
  QLineEdit* Text1 = nullptr;  // height difference
  QLabel* Label21 = nullptr;

  // Live readings: the wind rose and its labels N, O, S, W, 30 ... 330.
  QWidget* wind_rose = nullptr;
  QLabel *Label22 = nullptr, *Label23 = nullptr, *Label24 = nullptr, *Label25 = nullptr,
         *Label26 = nullptr, *Label27 = nullptr, *Label28 = nullptr, *Label29 = nullptr,
         *Label30 = nullptr, *Label31 = nullptr, *Label32 = nullptr, *Label33 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label42 = nullptr;
  QLabel* Label41 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;

  // Averaged values.
  QGroupBox* Frame2 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label13 = nullptr;
  QLabel* Label14 = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label17 = nullptr;
  QLabel* Label18 = nullptr;

  // Cycle duration.
  QGroupBox* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;
  QRadioButton* Option2 = nullptr;
  QRadioButton* Option3 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;

  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command4 = nullptr;
  QPushButton* Command3 = nullptr;

  // End-of-cycle panel.
  QFrame* Picture3 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label10 = nullptr;
  QPushButton* Command6 = nullptr;

  // Menus. MUCOM[n - 1] and MGCOM[n - 1] stand for port item n.
  QMenuBar* menu_bar = nullptr;
  QMenu* mSchnittstellenwahl = nullptr;
  QMenu* mUltraschallanemometer = nullptr;
  QMenu* mGlobalstrahlungsmesser = nullptr;
  std::array<QAction*, 4> MUCOM{};
  std::array<QAction*, 4> MGCOM{};
  QAction* mMesswerttabelle = nullptr;  // object name "mMeßwerttabelle"

  QTimer* Timer1 = nullptr;  // sampling, 550 ms
  QTimer* Timer2 = nullptr;  // minute
  QTimer* Timer3 = nullptr;  // end signal, 2 s

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 public:
  // Every way of closing (Back, the close box) ends a running cycle.
  void done(int result) override;

 private:
  void build();
  void build_menus();
  void Form_Load();
  void select_option(int16_t minutes);
  void set_background(bool red);
  void show_end_panel();
  void place_end_panel();
  void end_of_cycle();
  void assign_port(bool anemometer, int n);
  void refuse_height(bool show_message);
  void refuse_cloud_cover();
  void refuse_cloud_cover_at_most_zero();

  MeasurementCycle cycle_;
  QButtonGroup* options_ = nullptr;
  bool shown_once_ = false;
  bool finishing_ = false;
  bool background_red_ = false;
  QWidget* live_panel_ = nullptr;
};

}  // namespace kelo::measurement
