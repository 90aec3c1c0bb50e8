#pragma once
// The main window: the start screen with the titles of both program parts and
// the menus that open every working form and the program-wide settings.

#include <QLabel>
#include <QMainWindow>
#include <array>

class QAction;
class QMenu;

namespace kelo::shell {

// A start-screen label that reports clicks (only the short-circuit title uses it).
class ClickLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

class FormMain : public QMainWindow {
  Q_OBJECT
 public:
  FormMain();

  void Set_captions_by_language();
  // Centres the start picture in the given outer size (pixels), 100 twips
  // above the middle.
  void center_start_picture(int width, int height);
  // The same in the window's outer size as it is now.
  void center_start_picture_in_window();

  // Start screen.
  QWidget* Picture1 = nullptr;
  QWidget* Picture4 = nullptr;
  QWidget* Picture5 = nullptr;
  QWidget* Picture6 = nullptr;
  QWidget* Picture7 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  std::array<ClickLabel*, 2> Label6{};

  // Menus. Object names are the item names ("mkurzschlußfestigkeit", "mMeßwertaufnahme").
  QMenu* mDauerstrom = nullptr;
  QAction* m_Strom_Temp_stat_u_transient = nullptr;
  QAction* m_St_Temp_Excel = nullptr;
  QAction* m_transient_Temp_Excel = nullptr;
  QAction* mkurzschlussfestigkeit = nullptr;
  QMenu* mEinstellungen = nullptr;
  QAction* mVerzeichnispfad = nullptr;
  QAction* mVerzeichnispfad_berech = nullptr;
  QAction* mVerzeichnispfad_worstc = nullptr;
  QAction* mBerechnungs_e = nullptr;
  QMenu* mDruckvorschau = nullptr;
  QAction* mDruckvorschau_ein = nullptr;
  QAction* mDruckvorschau_aus = nullptr;
  QMenu* mProgrammstart = nullptr;
  QAction* mstart_startfenster = nullptr;
  QAction* mstartMesswertaufnahme = nullptr;
  QAction* mtrenn42 = nullptr;
  QMenu* MVollbildmodus = nullptr;
  QAction* MVollbildein = nullptr;
  QAction* MVollbildaus = nullptr;
  QMenu* mlanguage = nullptr;
  QMenu* mUserinterface = nullptr;
  QAction* m_userinterface_english = nullptr;
  QAction* m_userinterface_german = nullptr;
  QMenu* mlanguage_print = nullptr;
  QAction* m_printer_English = nullptr;
  QAction* m_printer_german = nullptr;
  QAction* m_sprachwahlprogrammstart = nullptr;
  QAction* mMesswertaufnahme = nullptr;
  QMenu* mhilfe = nullptr;
  QAction* muserbook = nullptr;
  QAction* mquicktutorial = nullptr;
  QAction* mshortdescription = nullptr;
  QAction* mInfo = nullptr;
  QAction* mbeenden = nullptr;

  // Menu commands.
  void m_Strom_Temp_stat_u_transient_Click();
  void m_St_Temp_Excel_Click();
  void m_transient_Temp_Excel_Click();
  void open_short_circuit_form();
  void open_path_dialog(int16_t mode);
  void mBerechnungs_e_Click();
  void mDruckvorschau_ein_Click();
  void mDruckvorschau_aus_Click();
  void mstart_startfenster_Click();
  void mstartMesswertaufnahme_Click();
  void MVollbildein_Click();
  void MVollbildaus_Click();
  void set_ui_language(int16_t language);
  void set_print_language(int16_t language);
  void m_sprachwahlprogrammstart_Click();
  void mMesswertaufnahme_Click();
  void mInfo_Click();
  void mbeenden_Click();

  // Start-up sets the ticks of the stored settings (a value other than 1
  // and 2 leaves both items as they are).
  void tick_start_window(int16_t value);
  void tick_print_preview(int16_t value);
  void tick_full_screen(int16_t value);
  void tick_print_language(int16_t value);
  // A choice of the menu stored, or, when the settings file did not take it,
  // the old one ticked again.
  void set_start_window(int16_t mode);
  void set_full_screen(int16_t mode);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void build_start_screen();
  void build_menus();
  void fit_start_labels();
  void Form_Load();
  void Form_Resize();
};

// The main window, created (hidden, loaded) on first use.
FormMain& form_main();
bool form_main_loaded();
void unload_form_main();

// Full-screen or window mode by Vollbildmodus, and the start picture centred.
void Apply_main_window_mode();

}  // namespace kelo::shell
