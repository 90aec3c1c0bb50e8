#pragma once
// The short-circuit form: three pages (calculation data, conductor data,
// result) on which the user enters one short-circuit case and reads the
// verdict of the thermal short-circuit proof, and its own menu bar. One
// instance, created and loaded on first use, unloaded by "Zurück".
//
// Every control carries its program name as member and object name; an
// element of a control array is `Label30[1]` in code and "Label30_1" as
// object name. The form's captions are German whatever the interface
// language.

#include <QDialog>
#include <map>
#include <string_view>

#include "short_circuit/form_rules.h"

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QWidget;

namespace kelo::short_circuit {

struct KsStoredCase;

// A control array: its elements by index; a missing element is a programming
// error the form never makes.
template <class T>
class ControlArray {
 public:
  T* operator[](int index) const { return items_.at(index); }
  bool contains(int index) const { return items_.count(index) != 0; }
  const std::map<int, T*>& items() const { return items_; }
  void add(int index, T* item) { items_[index] = item; }

 private:
  std::map<int, T*> items_;
};

class KS_Form1 : public QDialog {
  Q_OBJECT

 public:
  explicit KS_Form1(QWidget* parent = nullptr);
  ~KS_Form1() override;

  QTabWidget* SSTab1 = nullptr;

  // ---- page 0 "Eingabedaten" ----
  QGroupBox* Frame1 = nullptr;  // general data
  QLabel* Label2 = nullptr;
  QLineEdit* Text4 = nullptr;  // identification
  QLabel* Label3 = nullptr;
  QLineEdit* Text21 = nullptr;  // date
  QLabel* Label1 = nullptr;
  QLineEdit* Text20 = nullptr;  // operator
  QLabel* Label4 = nullptr;
  QLineEdit* Text22 = nullptr;  // company or department

  QGroupBox* Rahmen4 = nullptr;  // calculation data
  QLabel* Bezeichnung2 = nullptr;
  QLineEdit* Text3 = nullptr;  // frequency
  QLabel* Bezeichnung8 = nullptr;
  QLabel* Bezeichnung18 = nullptr;
  QComboBox* Combo1 = nullptr;  // current-limiting devices
  QLabel* Label26 = nullptr;
  QLineEdit* Text15 = nullptr;  // I_th given
  QLabel* Label27 = nullptr;
  QLabel* Label28 = nullptr;
  QLineEdit* Text16 = nullptr;  // T_k given
  QLabel* Label29 = nullptr;
  QLabel* Bezeichnung40 = nullptr;
  QComboBox* Combo2 = nullptr;  // near to / far from the generator
  QLabel* Label8 = nullptr;
  QLineEdit* Text26 = nullptr;  // kappa
  QLabel* Bezeichnung41 = nullptr;
  QLineEdit* Text25 = nullptr;  // Ik''
  QLabel* Bezeichnung9 = nullptr;
  QLabel* Label5 = nullptr;
  QLineEdit* Text24 = nullptr;   // Ik
  ControlArray<QLabel> Label7;   // 0, 1 "kA"
  ControlArray<QLabel> Label30;  // 0 flows caption, 1 object caption
  QComboBox* Combo3 = nullptr;   // number of current flows
  QLabel* Label9 = nullptr;
  QLineEdit* Text27 = nullptr;  // T_k1
  QLabel* Label19 = nullptr;
  QLabel* Label21 = nullptr;
  QLineEdit* Text1 = nullptr;    // T_k2
  ControlArray<QLabel> Label20;  // 0, 1 "s"
  QLabel* Label22 = nullptr;
  QLineEdit* Text2 = nullptr;  // T_k3
  QLabel* Label18 = nullptr;
  QComboBox* Combo5 = nullptr;  // bare conductor / equipment
  ControlArray<QLabel> Label6;  // 0 theta_b, 1 T_kr, 2 I_thr captions
  QLineEdit* Text6 = nullptr;   // T_kr
  QLineEdit* Text7 = nullptr;   // I_thr
  QLineEdit* Text11 = nullptr;  // theta_b
  QLabel* Label25 = nullptr;
  QLabel* Label23 = nullptr;
  QLineEdit* Text14 = nullptr;  // theta_e
  QLabel* Label24 = nullptr;
  QPushButton* Befehl5 = nullptr;  // standard-case table

  // ---- page 1 "Leiterdaten " ----
  QGroupBox* Frame5 = nullptr;
  ControlArray<QWidget> Picture3;   // 1
  QPushButton* Command3 = nullptr;  // start the conductor database
  QPushButton* Command4 = nullptr;  // take its conductor over
  QGroupBox* Frame6 = nullptr;
  QWidget* Bild1 = nullptr;
  QLabel* Label12 = nullptr;        // material name
  QLabel* Bezeichnung54 = nullptr;  // standard
  QLabel* Label13 = nullptr;        // nominal cross-section
  QLabel* Label15 = nullptr;        // valid since: year
  QLabel* Bezeichnung4 = nullptr;   // valid since: month
  QLabel* Bezeichnung5 = nullptr;   // total cross-section
  QLabel* Bezeichnung14 = nullptr;  // covering cross-section
  ControlArray<QLabel> Bezeichnung21;
  QLineEdit* Text5 = nullptr;    // conductor-material cross-section
  ControlArray<QLabel> Label31;  // 0
  QComboBox* Combo4 = nullptr;   // conductor material
  QLineEdit* Text8 = nullptr;    // heat capacity
  QLineEdit* Text10 = nullptr;   // temperature coefficient
  QLineEdit* Text9 = nullptr;    // conductivity
  QLineEdit* Text12 = nullptr;   // density
  ControlArray<QLabel> Label51;  // 0 .. 3
  ControlArray<QLabel> Label53;  // 1
  ControlArray<QLabel> Label16;  // 0 .. 3 units

  // ---- page 2 "Ergebnis" ----
  QGroupBox* Frame3 = nullptr;  // result sentence
  QLabel* Label72 = nullptr;
  QGroupBox* Frame8 = nullptr;         // equipment, T_k > T_kr
  QGroupBox* Frame7 = nullptr;         // equipment, T_k <= T_kr
  QGroupBox* Frame2 = nullptr;         // m, n and I_th
  QGroupBox* Frame4 = nullptr;         // bare conductor
  ControlArray<QLabel> Label_results;  // 0 .. 14, 16, 25 .. 29
  ControlArray<QLabel> Label46;        // 0 .. 9 row captions
  ControlArray<QLabel> Label54;        // 0
  ControlArray<QLabel> Label55;        // 0
  ControlArray<QLabel> Label59;        // 0
  ControlArray<QLabel> Label60;        // 0 .. 7
  ControlArray<QLabel> Label62;        // 0 .. 4, 6, 7, 9 .. 11 units
  QPushButton* Command2 = nullptr;     // save in the standard-case table
  QPushButton* Befehl6 = nullptr;      // print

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
  QAction* mBeenden = nullptr;
  QAction* mZurueck = nullptr;
  QMenu* mEinstellungen = nullptr;
  QAction* mVerzeichnispfad = nullptr;
  QAction* mVerzeichnispfad_berech = nullptr;
  QAction* mVerzeichnispfad_worstc = nullptr;
  QAction* mtrenn32 = nullptr;
  QAction* mBerechnungs_e = nullptr;
  QMenu* mDruckvorschau = nullptr;
  QAction* mDruckvorschau_ein = nullptr;
  QAction* mDruckvorschau_aus = nullptr;
  QAction* mtrenn52 = nullptr;
  QMenu* mlanguage = nullptr;
  QMenu* mlanguageUserinterface = nullptr;
  QAction* m_userinterface_german = nullptr;
  QAction* m_userinterface_english = nullptr;
  QMenu* mlanguage_print = nullptr;
  QAction* m_printer_german = nullptr;
  QAction* m_printer_english = nullptr;
  QAction* m_printer_french = nullptr;
  QAction* m_printer_spanish = nullptr;
  QMenu* Mhilfe = nullptr;
  QAction* m_userbook_ferb = nullptr;
  QAction* m_shortdescription_ferb = nullptr;
  QAction* mInhalt = nullptr;
  QAction* mSuchen = nullptr;
  QAction* mtrenn41 = nullptr;
  QAction* mInfo1 = nullptr;

  // The accepted inputs: what the calculation page and a saved case read.
  KsFormMembers members;

  // ---- handlers ----
  void Form_Load();
  void Form_Activate();
  void Set_captions_by_language();
  void Combo1_Click();
  void Combo2_Click();
  void Combo3_Click();
  void Combo4_Click();
  void Combo5_Click();
  void SSTab1_Click();
  void Show_results();
  void Command3_Click();
  void Command4_Click();
  void Befehl5_Click();
  void Befehl6_Click();
  void Command2_Click();
  void mneu_Click();
  void mZurueck_Click();
  void mBeenden_Click();
  void mDruckvorschau_ein_Click();
  void mDruckvorschau_aus_Click();
  // The choice stored, or, when the settings file did not take it, the old
  // one ticked again.
  void set_print_preview(int16_t mode);
  void m_userinterface_german_Click();
  void set_print_language(int16_t language);  // the four print-language items
  void m_userbook_ferb_Click();
  void m_shortdescription_ferb_Click();
  void mInfo1_Click();
  void open_path_dialog(int16_t mode);  // the three path items
  void mBerechnungs_e_Click();

  // Selects a list entry from code; the list's click handling runs also when
  // the entry was selected already.
  void select_entry(QComboBox* list, int index);

  // The change handling of a field, as typing or code runs it.
  void numeric_field_changed(const NumericField& field, QLineEdit* box);
  void free_text_changed(const FreeTextField& field, QLineEdit* box);
  // The Enter key in a control: moves the focus along the chain.
  void enter_pressed(std::string_view control);
  // Material_key_flag for a key typed into a material-constant field.
  void material_key_typed();
  // A material-constant field typed incomplete (below its range, on the way
  // into it) holds no value yet and shows no message. Its full check, with
  // its message, runs when the focus moves on to another control of the form
  // and before a command reads the members: then the field is emptied and
  // takes the focus, and the command stops. False when the check refused.
  bool check_incomplete_field();
  void material_field_left(QLineEdit* box, Qt::FocusReason reason);

  // Takes a stored case over, read and checked whole before
  // (read_stored_case): the inputs of the first page, the lists with what
  // they switch, and for a bare conductor the conductor data. The lists'
  // click handling and the fields' change handling run as for a user's
  // input; the results stay.
  void KS72_Daten_einlesen(const KsStoredCase& stored);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void build_page0(QWidget* page);
  void build_page1(QWidget* page);
  void build_page2(QWidget* page);
  void build_menus();
  void bind_fields();
  void connect_handlers();
  void place_window();
  // The size at which no page needs to scroll, within the screen.
  QSize natural_size();
  void page_change();
  void list_clicked(QComboBox* list);
  void focus_control(std::string_view name);

  // The range message of a typed value: members and field emptied, the
  // focus on the field.
  void refuse_out_of_range(const NumericField& field, QLineEdit* box, const FieldCheck& check);

  bool activated_once_ = false;
  // The material-constant field whose typed text is still incomplete.
  const NumericField* incomplete_field_ = nullptr;
  QLineEdit* incomplete_box_ = nullptr;
};

// The one instance: created and loaded on first use.
KS_Form1& ks_form1();
bool ks_form1_loaded();
// Unloads the instance (hides it at once, deletes it later); the next
// ks_form1() loads a fresh one.
void unload_ks_form1();

// Opens the form modally over the main window; returns when it is closed.
void open_short_circuit_form(QWidget* owner);

}  // namespace kelo::short_circuit

namespace kelo {
// Lets the main window's short-circuit item and start-screen title open the form.
void install_short_circuit_form_hooks();
}  // namespace kelo
