#pragma once
// The ampacity input form: four pages (inputs, conductor data, steady
// results with the result table, transient changes of state) and its own
// menu bar. One instance, created and loaded hidden on first use.
//
// Every control carries its program name as member and object name; an
// element of a control array is `Label1[55]` in code and "Label1_55" as
// object name.

#include <QDialog>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/runtime_error.h"
#include "model/input_data.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QWidget;

namespace kelo {

// A control array: elements by their index; a missing element is error 340.
template <class T>
class ControlArray {
 public:
  T* operator[](int index) const {
    auto it = items_.find(index);
    if (it == items_.end()) {
      throw RuntimeError{340, "Control array element does not exist"};
    }
    return it->second;
  }
  bool contains(int index) const { return items_.count(index) != 0; }
  const std::map<int, T*>& items() const { return items_; }
  void add(int index, T* item) { items_[index] = item; }

 private:
  std::map<int, T*> items_;
};

class Form1 : public QDialog {
  Q_OBJECT

 public:
  explicit Form1(QWidget* parent = nullptr);
  ~Form1() override;

  // ---- frame and pages ----
  QTabWidget* SSTab1 = nullptr;

  // ---- page 0: methods, project, site, weather, line ----
  QGroupBox* Frame7 = nullptr;  // method check boxes
  QCheckBox* Check2 = nullptr;  // CIGRE TB 207
  QCheckBox* Check3 = nullptr;  // Webs
  QCheckBox* Check4 = nullptr;  // Kirn
  QCheckBox* Check5 = nullptr;  // CIGRE TB 601
  QCheckBox* Check6 = nullptr;  // tubular busbar

  QGroupBox* Frame1 = nullptr;  // project
  QLineEdit* Text4 = nullptr;   // project
  QLineEdit* Text20 = nullptr;  // person in charge
  QLineEdit* Text21 = nullptr;  // date
  QLineEdit* Text22 = nullptr;  // company / department

  QGroupBox* Rahmen4 = nullptr;  // geography
  QLineEdit* Text3 = nullptr;    // altitude
  QLineEdit* Text27 = nullptr;   // conductor azimuth
  QLineEdit* Text25 = nullptr;   // latitude
  QLineEdit* Text24 = nullptr;   // longitude
  QLineEdit* Text26 = nullptr;   // longitude of local standard time

  QGroupBox* Rahmen2 = nullptr;  // ambient
  QLineEdit* Text11 = nullptr;   // wind speed
  QLineEdit* Text1 = nullptr;    // wind azimuth
  QCheckBox* Check1 = nullptr;   // ambient-temperature mark
  QLineEdit* Text19 = nullptr;   // ambient temperature
  QLineEdit* Text36 = nullptr;   // ground temperature
  QLineEdit* Text37 = nullptr;   // albedo
  QLineEdit* Text14 = nullptr;   // global radiation
  QLineEdit* Text43 = nullptr;   // clearness ratio
  QCheckBox* Check8 = nullptr;   // caption-less box beside the ambient data

  QGroupBox* Rahmen1 = nullptr;  // date and time
  QLineEdit* Text30 = nullptr;   // day
  QLineEdit* Text29 = nullptr;   // month
  QLineEdit* Text28 = nullptr;   // hour
  QLineEdit* Text15 = nullptr;   // minute

  QGroupBox* Rahmen3 = nullptr;     // line
  QRadioButton* Option1 = nullptr;  // conductor temperature given
  QLineEdit* Text16 = nullptr;
  QRadioButton* Option2 = nullptr;  // current per sub-conductor given
  QLineEdit* Text18 = nullptr;
  QRadioButton* Option9 = nullptr;  // bundle total current given
  QLineEdit* Text39 = nullptr;
  QLineEdit* Text44 = nullptr;      // span length
  QLineEdit* Text45 = nullptr;      // height difference
  QLineEdit* Text17 = nullptr;      // frequency
  QLineEdit* Text2 = nullptr;       // emissivity
  QPushButton* Command8 = nullptr;  // emissivity estimator
  QLineEdit* Text31 = nullptr;      // absorptivity
  QComboBox* Combo3 = nullptr;      // bundle size

  QGroupBox* Frame2 = nullptr;
  QPushButton* Command15 = nullptr;  // input-data document
  QGroupBox* Frame11 = nullptr;
  QPushButton* Befehl5 = nullptr;   // quick-access table
  QPushButton* Command9 = nullptr;  // measured values from table

  // ---- page 1: conductor data ----
  QPushButton* Command3 = nullptr;  // choose conductor in the database
  QPushButton* Command4 = nullptr;  // take the chosen conductor over
  QWidget* Bild1 = nullptr;         // panel of the conductor display
  QLabel* Label12 = nullptr;        // designation 1
  QLabel* Label13 = nullptr;        // designation 2
  QLabel* Bezeichnung54 = nullptr;  // standard
  QLabel* Label15 = nullptr;        // standard year
  QLabel* Bezeichnung4 = nullptr;   // standard month
  QLabel* Label3 = nullptr;         // conductor type text
  QLabel* Label45 = nullptr;        // conductor shape text
  QLabel* Bezeichnung5 = nullptr;   // total cross-section
  QLabel* Bezeichnung6 = nullptr;   // diameter
  QCheckBox* Check7 = nullptr;      // GMR input on/off
  QLineEdit* Text41 = nullptr;      // GMR
  QPushButton* Command1 = nullptr;  // GMR help
  QLabel* Bezeichnung15 = nullptr;  // rated current
  QLabel* Label17 = nullptr;        // max. temperature
  QLabel* Bezeichnung17 = nullptr;  // remark

  QGroupBox* Frame6 = nullptr;       // resistance model
  QRadioButton* Option11 = nullptr;  // DC resistance at 20 °C
  QLabel* Bezeichnung14 = nullptr;   // DC resistance
  QRadioButton* Option10 = nullptr;  // AC resistances at a frequency
  QLabel* Label46 = nullptr;         // AC frequency
  QLabel* Label29 = nullptr;         // R1 .. R6
  QLabel* Label31 = nullptr;
  QLabel* Label34 = nullptr;
  QLabel* Label35 = nullptr;
  QLabel* Label38 = nullptr;
  QLabel* Label30 = nullptr;
  QLabel* Label40 = nullptr;  // T1 .. T6
  QLabel* Label41 = nullptr;
  QLabel* Label42 = nullptr;
  QLabel* Label43 = nullptr;
  QLabel* Label44 = nullptr;
  QLabel* Label47 = nullptr;

  QLabel* Label10 = nullptr;     // layer wire count
  QLabel* Label11 = nullptr;     // layer wire diameter / wall thickness
  QLabel* Label25 = nullptr;     // layer count
  QLabel* Label27 = nullptr;     // layer cross-section
  QLabel* Label14 = nullptr;     // core wire count
  QLabel* Label19 = nullptr;     // core wire diameter
  QLabel* Label28 = nullptr;     // core diameter
  QLabel* Label32 = nullptr;     // core cross-section
  ControlArray<QLabel> Label68;  // 0..11 material values of layer and core
  ControlArray<QFrame> Line4;    // 8, 9 separator lines

  QGroupBox* Frame8 = nullptr;       // radial heat conduction
  QLineEdit* Text23 = nullptr;       // conductivity below the knee point
  QLineEdit* Text7 = nullptr;        // knee-point temperature
  QLineEdit* Text40 = nullptr;       // conductivity above the knee point
  QPushButton* Command10 = nullptr;  // knee-point help

  QGroupBox* Frame13 = nullptr;
  QPushButton* Command16 = nullptr;  // conductor-data document

  // ---- page 2: steady results and result table ----
  QGroupBox* Frame9 = nullptr;  // results
  ControlArray<QLabel> Label4;  // 0, 1 heading around Label5
  QLabel* Label5 = nullptr;
  ControlArray<QLabel> Label36;  // 0..5 method captions
  QLabel* Label7 = nullptr;      // TB 601 result
  QLabel* Label22 = nullptr;     // TB 207 / busbar result
  QLabel* Label23 = nullptr;     // Webs result
  QLabel* Label24 = nullptr;     // Kirn result
  QLabel* Label9 = nullptr;      // TB 601 surface temperature
  QLabel* Label16 = nullptr;     // TB 601 core temperature
  ControlArray<QLabel> Label62;  // 1..5, 24 units
  QLabel* Label20 = nullptr;     // TB 601 skin-effect text
  QLabel* Label26 = nullptr;     // skin-effect factor
  QLabel* Label21 = nullptr;     // magnetic heating factor
  QGroupBox* Frame4 = nullptr;   // heat balance
  QLabel* Label6 = nullptr;
  QLabel* Label8 = nullptr;

  QGroupBox* Frame3 = nullptr;   // result table
  ControlArray<QLabel> Label37;  // 49
  QLineEdit* Text5 = nullptr;
  ControlArray<QLabel> Label63;  // 0
  QLineEdit* Text6 = nullptr;
  QLabel* Label39 = nullptr;
  ControlArray<QLabel> Label64;  // 2
  QComboBox* Combo1 = nullptr;
  ControlArray<QLabel> Label65;  // 3
  ControlArray<QLabel> Label66;  // 0, 1
  QLineEdit* Text8 = nullptr;    // wind speeds 1 .. 6
  QLineEdit* Text9 = nullptr;
  QLineEdit* Text10 = nullptr;
  QLineEdit* Text12 = nullptr;
  QLineEdit* Text13 = nullptr;
  QLineEdit* Text38 = nullptr;
  QLabel* Label71 = nullptr;
  QTableWidget* Grid1 = nullptr;
  QPushButton* Command5 = nullptr;

  QLabel* Label90 = nullptr;  // azimuth
  QLabel* Label86 = nullptr;
  QLabel* Label88 = nullptr;  // iteration steps
  QLabel* Label73 = nullptr;
  QLabel* Label94 = nullptr;  // wind / conductor angle
  QLabel* Label95 = nullptr;
  QLabel* Label96 = nullptr;  // perpendicular wind
  QLabel* Label98 = nullptr;
  QLabel* Label74 = nullptr;
  QWidget* Picture2 = nullptr;  // measured values
  QLabel* Label92 = nullptr;
  QLineEdit* Text46 = nullptr;  // measured current
  QLabel* Label93 = nullptr;
  QLineEdit* Text47 = nullptr;  // measured conductor temperature

  ControlArray<QGroupBox> Frame12;     // 0 transient buttons, 1 result buttons
  ControlArray<QPushButton> Command2;  // 0, 1 save in quick-access table
  QPushButton* Command6 = nullptr;     // steady diagram
  QPushButton* Befehl6 = nullptr;      // steady printout

  // ---- page 3: transient changes of state ----
  QGroupBox* Frame10 = nullptr;
  ControlArray<QWidget> Picture6;  // 0 start state, 1..6 change rows
  ControlArray<QRadioButton> Option3, Option4, Option5, Option6, Option7, Option8;  // 1..3
  ControlArray<QLineEdit> Text32, Text33, Text34, Text35, Text48, Text49;           // 0..3
  ControlArray<QPushButton> Command13;  // 1..6 clear a row
  ControlArray<QLabel> Label18;         // 1..6 step times
  // Units behind the value boxes, element 10 * row + box: "A" (Label_unit_10),
  // "°C" (_11), "min" (_12), "sec" (_13) of row 1 up to _63 of row 6.
  ControlArray<QLabel> Label_unit;
  QPushButton* Command12 = nullptr;  // run transient calculation
  QPushButton* Command11 = nullptr;  // transient diagram
  QPushButton* Command14 = nullptr;  // transient printout

  // ---- label arrays spread over the pages ----
  ControlArray<QLabel> Label1;         // captions, units, notices (55 out-of-date, 59 warning)
  ControlArray<QLabel> Label2;         // captions and units of the conductor page
  ControlArray<QLabel> Bezeichnung21;  // 13 remark caption

  // ---- menus ----
  QMenuBar* menu_bar = nullptr;
  QMenu* mDatei = nullptr;
  QAction* mneu = nullptr;
  QAction* mtrenn11 = nullptr;
  QAction* mOeffnendatenbank = nullptr;
  QMenu* mSpeicherndatenbank = nullptr;
  QAction* mbestehendeDatenbank = nullptr;
  QAction* mneueDatenbank = nullptr;
  QAction* mtrenn12 = nullptr;
  QAction* mZurueck = nullptr;
  QAction* mMeßwertaufnahme = nullptr;
  QMenu* mEinstellungen = nullptr;
  QAction* mVerzeichnispfad = nullptr;
  QAction* mVerzeichnispfad_berech = nullptr;
  ControlArray<QAction> mVerzeichnispfad_worstc;  // 194
  QAction* mtrenn32 = nullptr;
  QAction* mBerechnungs_e = nullptr;
  QAction* mtrenn121 = nullptr;
  QMenu* mDruckvorschau = nullptr;
  QAction* mDruckvorschau_ein = nullptr;
  QAction* mDruckvorschau_aus = nullptr;
  QAction* mtrenn52 = nullptr;
  QMenu* mProgrammstart = nullptr;
  QAction* mstart_startfenster = nullptr;
  QAction* mstartMesswertaufnahme = nullptr;
  QMenu* mlanguage = nullptr;
  QMenu* mlanguageUserinterface = nullptr;
  QAction* m_userinterface_english = nullptr;
  QAction* m_userinterface_german = nullptr;
  QMenu* mlanguage_print = nullptr;
  QAction* m_printer_english = nullptr;
  QAction* m_printer_german = nullptr;
  QAction* m_sprachwahlprogrammstart = nullptr;
  QMenu* Mhilfe = nullptr;
  QAction* muserbook = nullptr;
  QAction* mquicktutorial = nullptr;
  QAction* mshortdescription = nullptr;
  QAction* mtrenn43 = nullptr;
  QAction* mInfo1 = nullptr;
  QAction* mBeenden = nullptr;

  // ---- handlers ----
  void Form_Load();
  void Form_Activate();
  void Form_Unload();
  void mneu_Click();
  void mZurueck_Click();
  void Check1_Click();
  void Check2_Click();
  void Check3_Click();
  void Check4_Click();
  void Check5_Click();
  void Check6_Click();
  void Check7_Click();
  void Option1_Click();
  void Option2_Click();
  void Option9_Click();
  void Option10_Click();
  void Option11_Click();
  void Combo3_Click();
  void Command1_Click();
  void Command10_Click();
  void Command8_Click();
  void Command15_Click();
  void Command16_Click();
  void Rahmen3_MouseMove();
  void Set_captions_by_language();
  // Page change of SSTab1: tidies the result side on the input pages, guards
  // the conductor page and runs the steady calculation on the result page.
  void SSTab1_Click();

  // Transient page tab (index 3).
  void set_transient_tab_enabled(bool enabled);
  bool transient_tab_enabled() const;

  // The change-of-state page. Rows 1 to 6 have their kind options Option3 ..
  // Option8 (Index 1 to 3) and value boxes Text32, Text33, Text34, Text35,
  // Text48, Text49 (Index 0 current, 1 temperature, 2 minutes, 3 seconds).
  ControlArray<QRadioButton>& state_options(int row);
  ControlArray<QLineEdit>& state_boxes(int row);
  void State_kind_Click(int row, int16_t Index);
  void State_box_Change(int row, int16_t Index);
  void Command13_Click(int16_t Index);  // clears row Index
  void Command12_Click();               // calculate
  void Command11_Click();               // diagram
  void Command14_Click();               // state sheet

  // The inputs of the last successful steady run, while the form has one:
  // the change-of-state page runs the steady calculation again when the case
  // on the form differs, so that its start point belongs to that case.
  std::optional<model::InputData> steady_run_inputs;

  // What the last steady run wrote on the result page, while the page shows
  // it: a language switch writes its texts again in the new language and puts
  // back the display values the caption routine empties, running nothing.
  struct ResultPageShown {
    bool current_given_temperature = true;
    std::vector<std::pair<QLabel*, QString>> display_values;
  };
  std::optional<ResultPageShown> result_page_shown;

  // Sets an option button on or off from code; "off" leaves the group with
  // no button selected.
  static void set_option(QRadioButton* option, bool on);

  // The window size at which no page needs to scroll, within the screen.
  QSize natural_size();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build_page0(QWidget* page);
  void build_page1(QWidget* page);
  void build_page2(QWidget* page);
  void build_page3(QWidget* page);
  void build_menus();
  void connect_handlers();
  void connect_change_of_state_page();
  void connect_case_commands();
  void overhead_method_click(QCheckBox* box, int16_t& flag, bool is_tb207);
  void no_overhead_method_step();
  void show_resistance_group(bool visible);
  void show_ac_table(bool visible);
  void show_gmr_group(bool visible);
  void show_knee_point_group(bool visible);
  void open_input_document(int button);
  void set_ui_language(int16_t language);
  void set_print_language(int16_t language);
  void set_print_preview(int16_t mode);
  void set_start_window(int16_t mode);
  void toggle_language_dialog();

  bool activated_once_ = false;
  bool unloaded_ = false;
  friend void unload_form1();
};

Form1& form1();
void unload_form1();

// The one instance: created and loaded (hidden) on first use.
Form1& form1();
// True while the instance exists.
bool form1_loaded();
// Unloads and destroys the instance; the next form1() loads a fresh one.
void unload_form1();

// Opens the form from the main window's input-form item: caller mode 1,
// preparation, reset, then the form modally. Returns when it closes.
void open_input_form(QWidget* owner);

// Lets the main window and start-up load, show and open this form.
void install_input_form_hooks();

// What the additional-info dialog shows: "GMR" or "KPT".
std::string& Additional_info_topic();

}  // namespace kelo
