/*
 * Builds and runs the main window: a grey start screen of layered title labels, and a menu bar
 * whose items open other windows through hooks or modal dialogs, or change stored settings. The
 * constructor builds the start screen, then the menus, sets the size, and then runs Form_Load,
 * which sets the captions from the language model and shows or hides items. Language,
 * print-preview, start-window and full-screen choices are written to the model records and stored,
 * and the two items of each choice are ticked in pairs through set_pair. Resize and window-state
 * events store whether the window is maximised and centre the start picture again. form_main()
 * creates one instance on its first call and keeps it until unload_form_main.
 */
#include "shell/form_main.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>

#include "model/model.h"
#include "model/settings.h"
#include "shell/frm_info_kelo.h"
#include "shell/frm_prog_config.h"
#include "shell/frm_select_path.h"
#include "shell/help_documents.h"
#include "shell/helpers.h"
#include "shell/hooks.h"
#include "shell/qt_translations.h"
#include "shell/settings_store.h"
#include "shell/twips.h"

namespace kelo::shell {

namespace {

// Converts using the view's explicit length, so the text needs no terminating NUL.
QString q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The window and the pictures use kBackground; each start title is drawn twice, once in kGrey and
// once in kWhite.
const QColor kBackground(192, 192, 192);
const QColor kGrey(128, 128, 128);
const QColor kWhite(255, 255, 255);

// A function-local static owns the single window; form_main creates it on first use and
// unload_form_main resets it.
std::unique_ptr<FormMain>& main_instance() {
  static std::unique_ptr<FormMain> instance;
  return instance;
}

// Ticks one item of a two-way choice and unticks the other; passing false reverses them, so both
// are never ticked together.
void set_pair(QAction* on, QAction* off, bool first) {
  on->setChecked(first);
  off->setChecked(!first);
}

}  // namespace

// The base handling runs first, then clicked is emitted on release; the two Label6 copies connect
// this signal to the short-circuit form.
void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  emit clicked();
}

// Form_Load sets texts on labels and menu actions and dereferences both, so it must run after
// build_start_screen and build_menus. The window is not deleted on close; main_instance owns it.
FormMain::FormMain() {
  setObjectName(QStringLiteral("form_main"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kBackground);
  setPalette(pal);
  setAutoFillBackground(true);
  build_start_screen();
  build_menus();
  resize(twips_to_px(15510, *this), twips_to_px(10635, *this));
  Form_Load();
}

// Picture1 is the central widget with a minimum size, Picture4 holds the title labels, and
// Pictures 5 to 7 are zero-height strips along the bottom edge.
void FormMain::build_start_screen() {
  Picture1 = new QWidget(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setAutoFillBackground(true);
  setCentralWidget(Picture1);
  Picture1->setMinimumSize(twips_to_px(15510, *this), twips_to_px(9080, *this));

  Picture4 = new QWidget(Picture1);
  Picture4->setObjectName(QStringLiteral("Picture4"));
  Picture4->setAutoFillBackground(true);
  Picture4->setGeometry(twips_to_px(1875, *this), twips_to_px(1590, *this),
                        twips_to_px(9000, *this), twips_to_px(7000, *this));
  for (auto [slot, name] : {std::pair{&Picture5, "Picture5"}, std::pair{&Picture6, "Picture6"},
                            std::pair{&Picture7, "Picture7"}}) {
    *slot = new QWidget(Picture1);
    (*slot)->setObjectName(QLatin1String(name));
    (*slot)->setGeometry(0, twips_to_px(9075, *this), twips_to_px(15510, *this), 0);
  }

  // One row of the label table: position and size in twips, font size in points, and white or grey
  // text.
  struct StartLabel {
    QLabel** slot;
    const char* name;
    bool white;
    int left, top, width, height;
    double points;
    bool underline, italic;
  };
  // Rows for the two Label6 copies fill these ClickLabel pointers, while the row itself keeps the
  // plain QLabel slot.
  ClickLabel* l6_0 = nullptr;
  ClickLabel* l6_1 = nullptr;
  QLabel* l6_0_base = nullptr;
  QLabel* l6_1_base = nullptr;
  // In stacking order, bottom first.
  const StartLabel start_labels[] = {
      {&Label4, "Label4", false, 500, 2300, 8000, 1050, 21.75, false, false},
      {&Label8, "Label8", false, 450, 4100, 7740, 500, 24, false, false},
      {&Label7, "Label7", false, 470, 5010, 7790, 800, 27.75, true, false},
      {&l6_0_base, "Label6_0", false, 20, 5880, 8300, 1100, 18, false, true},
      {&Label2, "Label2", false, 203, 1140, 8295, 1400, 44.25, true, false},
      {&Label3, "Label3", true, 220, 1160, 8295, 1665, 44.25, true, false},
      {&Label9, "Label9", true, 465, 4110, 7740, 780, 24, false, false},
      {&Label10, "Label10", true, 500, 5020, 7740, 975, 27.75, true, false},
      {&l6_1_base, "Label6_1", true, 35, 5890, 8300, 690, 18, false, true},
      {&Label5, "Label5", true, 503, 2300, 8000, 1050, 21.75, false, false},
  };
  // Each label is raised as it is made, so later rows stack above earlier ones. A grey copy lies
  // under a white copy offset by a few twips, for example Label2 at (203, 1140) under Label3 at
  // (220, 1160).
  for (const StartLabel& s : start_labels) {
    QLabel* label;
    // The two clickable rows are recognised by the address of their slot.
    if (s.slot == &l6_0_base || s.slot == &l6_1_base) {
      auto* click = new ClickLabel(Picture4);
      (s.slot == &l6_0_base ? l6_0 : l6_1) = click;
      label = click;
    } else {
      label = new QLabel(Picture4);
    }
    *s.slot = label;
    label->setObjectName(QLatin1String(s.name));
    label->setGeometry(twips_to_px(s.left, *this), twips_to_px(s.top, *this),
                       twips_to_px(s.width, *this), twips_to_px(s.height, *this));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    // A translucent background lets the copy underneath show through.
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(s.points);
    font.setWeight(QFont::Normal);
    font.setUnderline(s.underline);
    font.setItalic(s.italic);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, s.white ? kWhite : kGrey);
    label->setPalette(pal);
    label->raise();
  }
  // Index 0 holds the grey clickable copy and index 1 the white one.
  Label6 = {l6_0, l6_1};
  // One ampersand between the two titles.
  Label8->setTextFormat(Qt::PlainText);
  // Plain text shows the lone "&" as typed, so it is not read as rich text.
  Label9->setTextFormat(Qt::PlainText);
  Label8->setText(QStringLiteral("&"));
  Label9->setText(QStringLiteral("&"));
  // Both copies open the short-circuit form, so a click on either layer works.
  for (ClickLabel* l : Label6)
    connect(l, &ClickLabel::clicked, this, [this] { open_short_circuit_form(); });
}

// Every item is created with empty text and gets its caption in Set_captions_by_language, so a new
// item also needs a line there.
void FormMain::build_menus() {
  QMenuBar* bar = menuBar();
  // Exactly one of the two parents is given; the menu and its action get the same object name.
  auto menu = [](QMenu* parent_menu, QMenuBar* parent_bar, const char* name) {
    QMenu* m = parent_menu ? parent_menu->addMenu(QString()) : parent_bar->addMenu(QString());
    m->setObjectName(QString::fromUtf8(name));
    m->menuAction()->setObjectName(QString::fromUtf8(name));
    return m;
  };
  // Qt toggles a checkable item before triggered fires; the choice handlers then re-tick the pair
  // from the stored value.
  auto item = [this](QMenu* parent, const char* name, auto handler, bool checkable = false) {
    QAction* a = parent->addAction(QString());
    a->setObjectName(QString::fromUtf8(name));
    a->setCheckable(checkable);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  auto separator = [](QMenu* parent, const char* name) {
    QAction* a = parent->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
  };

  mDauerstrom = menu(nullptr, bar, "mDauerstrom");
  m_Strom_Temp_stat_u_transient = item(mDauerstrom, "m_Strom_Temp_stat_u_transient",
                                       [this] { m_Strom_Temp_stat_u_transient_Click(); });
  separator(mDauerstrom, "mtrenn40");
  m_St_Temp_Excel = item(mDauerstrom, "m_St_Temp_Excel", [this] { m_St_Temp_Excel_Click(); });
  separator(mDauerstrom, "mtrenn141");
  m_transient_Temp_Excel =
      item(mDauerstrom, "m_transient_Temp_Excel", [this] { m_transient_Temp_Excel_Click(); });
  // Its caption is the same in both languages.
  m_transient_Temp_Excel->setText(q("Transiente (TATL-) Berechnung mit Excel-Arbeitsmappe"));

  // The short-circuit entry is an action on the bar itself, disabled until Form_Load enables it.
  mkurzschlussfestigkeit = bar->addAction(QString());
  mkurzschlussfestigkeit->setObjectName(q("mkurzschlußfestigkeit"));
  mkurzschlussfestigkeit->setEnabled(false);
  connect(mkurzschlussfestigkeit, &QAction::triggered, this, [this] { open_short_circuit_form(); });

  mEinstellungen = menu(nullptr, bar, "mEinstellungen");
  mVerzeichnispfad = item(mEinstellungen, "mVerzeichnispfad", [this] { open_path_dialog(1); });
  mVerzeichnispfad_berech =
      item(mEinstellungen, "mVerzeichnispfad_berech", [this] { open_path_dialog(2); });
  mVerzeichnispfad_worstc =
      item(mEinstellungen, "mVerzeichnispfad_worstc", [this] { open_path_dialog(3); });
  separator(mEinstellungen, "mtrenn301");
  mBerechnungs_e = item(mEinstellungen, "mBerechnungs_e", [this] { mBerechnungs_e_Click(); });
  separator(mEinstellungen, "mtrenn311");
  mDruckvorschau = menu(mEinstellungen, nullptr, "mDruckvorschau");
  mDruckvorschau_ein = item(
      mDruckvorschau, "mDruckvorschau_ein", [this] { mDruckvorschau_ein_Click(); }, true);
  mDruckvorschau_aus = item(
      mDruckvorschau, "mDruckvorschau_aus", [this] { mDruckvorschau_aus_Click(); }, true);
  separator(mEinstellungen, "mtrenn51");
  mProgrammstart = menu(mEinstellungen, nullptr, "mProgrammstart");
  // The program-start submenu is hidden; its items exist but cannot be reached from the bar.
  mProgrammstart->menuAction()->setVisible(false);
  mstart_startfenster = item(
      mProgrammstart, "mstart_startfenster", [this] { mstart_startfenster_Click(); }, true);
  mstartMesswertaufnahme = item(
      mProgrammstart, "mstartMesswertaufnahme", [this] { mstartMesswertaufnahme_Click(); }, true);
  mtrenn42 = separator(mEinstellungen, "mtrenn42");
  mtrenn42->setVisible(false);
  MVollbildmodus = menu(mEinstellungen, nullptr, "MVollbildmodus");
  MVollbildein = item(
      MVollbildmodus, "MVollbildein", [this] { MVollbildein_Click(); }, true);
  MVollbildaus = item(
      MVollbildmodus, "MVollbildaus", [this] { MVollbildaus_Click(); }, true);
  separator(mEinstellungen, "mtrenn43");
  mlanguage = menu(mEinstellungen, nullptr, "mlanguage");
  mUserinterface = menu(mlanguage, nullptr, "mUserinterface");
  m_userinterface_english = item(
      mUserinterface, "m_userinterface_english", [this] { set_ui_language(2); }, true);
  m_userinterface_german = item(
      mUserinterface, "m_userinterface_german", [this] { set_ui_language(1); }, true);
  mlanguage_print = menu(mlanguage, nullptr, "mlanguage_print");
  m_printer_English = item(
      mlanguage_print, "m_printer_English", [this] { set_print_language(2); }, true);
  m_printer_german = item(
      mlanguage_print, "m_printer_german", [this] { set_print_language(1); }, true);
  // The German printer item stays ticked until tick_print_language or set_print_language changes
  // the pair.
  m_printer_german->setChecked(true);
  m_sprachwahlprogrammstart = mlanguage->addAction(QString());
  m_sprachwahlprogrammstart->setObjectName(QStringLiteral("m_sprachwahlprogrammstart"));
  m_sprachwahlprogrammstart->setCheckable(true);
  m_sprachwahlprogrammstart->setChecked(true);
  // The command reads the mark as it stood before the click and sets it itself.
  connect(m_sprachwahlprogrammstart, &QAction::triggered, this, [this](bool checked) {
    m_sprachwahlprogrammstart->setChecked(!checked);
    m_sprachwahlprogrammstart_Click();
  });
  separator(mEinstellungen, "mtrenn44");
  mMesswertaufnahme =
      item(mEinstellungen, "mMeßwertaufnahme", [this] { mMesswertaufnahme_Click(); });
  mMesswertaufnahme->setObjectName(q("mMeßwertaufnahme"));
  // Shown only when Form_Load finds Measurement_menu_switch equal to 2.
  mMesswertaufnahme->setVisible(false);

  mhilfe = menu(nullptr, bar, "mhilfe");
  // Each help item passes its own number and two names from Pdf_file_names three entries apart: 2
  // and 5, 0 and 3, 1 and 4.
  muserbook = item(mhilfe, "muserbook", [this] {
    const auto& t = model::titles();
    Open_help_document(this, 3, t.Pdf_file_names[2], t.Pdf_file_names[5]);
  });
  mquicktutorial = item(mhilfe, "mquicktutorial", [this] {
    const auto& t = model::titles();
    Open_help_document(this, 1, t.Pdf_file_names[0], t.Pdf_file_names[3]);
  });
  mshortdescription = item(mhilfe, "mshortdescription", [this] {
    const auto& t = model::titles();
    Open_help_document(this, 2, t.Pdf_file_names[1], t.Pdf_file_names[4]);
  });
  separator(mhilfe, "mtrenn34");
  mInfo = item(mhilfe, "mInfo", [this] { mInfo_Click(); });

  // Exit goes through Confirm_quit, the same prompt that closing the window uses.
  mbeenden = bar->addAction(QString());
  mbeenden->setObjectName(QStringLiteral("mbeenden"));
  connect(mbeenden, &QAction::triggered, this, [this] { mbeenden_Click(); });
}

// Show_language_dialog -1 ticks the start-up language item and 0 unticks it; any other value
// leaves the tick set in build_menus. A UI_language other than 1 or 2 leaves both screen-language
// items unticked.
void FormMain::Form_Load() {
  Set_captions_by_language();
  const auto& lang = model::language();
  if (lang.Show_language_dialog == -1)
    m_sprachwahlprogrammstart->setChecked(true);
  else if (lang.Show_language_dialog == 0)
    m_sprachwahlprogrammstart->setChecked(false);
  if (lang.UI_language == 1)
    set_pair(m_userinterface_german, m_userinterface_english, true);
  else if (lang.UI_language == 2)
    set_pair(m_userinterface_english, m_userinterface_german, true);
  if (model::settings().Measurement_menu_switch == 2) {
    mMesswertaufnahme->setVisible(true);
    mMesswertaufnahme->setEnabled(true);
  }
  mDauerstrom->menuAction()->setEnabled(true);
  mkurzschlussfestigkeit->setVisible(true);
  mkurzschlussfestigkeit->setEnabled(true);
  // The cast gives the list one element type, because Label6 holds ClickLabel pointers.
  for (QLabel* l : {Label2, Label3, Label4, Label5, Label7, Label8, Label9, Label10,
                    static_cast<QLabel*>(Label6[0]), static_cast<QLabel*>(Label6[1])})
    l->setVisible(true);
  for (QWidget* w : {Picture1, Picture4, Picture5, Picture6, Picture7}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, kBackground);
    w->setPalette(pal);
  }
}

// Any language other than 1 or 2 returns at once and leaves the empty captions from build_menus.
// Each grey and white title copy gets the same text; in action texts "&&" shows one ampersand and
// a single "&" marks the shortcut letter.
void FormMain::Set_captions_by_language() {
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  const bool de = lang == 1;
  const auto& t = model::titles();
  Label2->setText(q(t.Title_strings_current[2]));
  Label3->setText(q(t.Title_strings_current[2]));
  Label4->setText(q(t.Title_strings_current[0]));
  Label5->setText(q(t.Title_strings_current[0]));
  setWindowTitle(q(t.Title_strings_current[1]));
  Label7->setText(q(t.Shortcircuit_title_strings[1]));
  Label10->setText(q(t.Shortcircuit_title_strings[1]));
  Label6[0]->setText(q(t.Shortcircuit_title_strings[0]));
  Label6[1]->setText(q(t.Shortcircuit_title_strings[0]));

  auto set = [de](QAction* a, const char* german, const char* english) {
    a->setText(QString::fromUtf8(de ? german : english));
  };
  set(mDauerstrom->menuAction(), "Stromstärke- / Temperaturberechnung",
      "Current && Temperature Calculations");
  set(m_Strom_Temp_stat_u_transient, "Statische && transiente Berechnung mit Programmoberfläche",
      "Steady-State-/Unsteady-State calculations with user inteface");
  set(m_St_Temp_Excel, "Statische Berechnung mit Excel-Arbeitsmappe",
      "Steady-State-calculations with Excel-Sheet");
  set(mkurzschlussfestigkeit, "Thermische Kurzschlußfestigkeit nach IEC 865 (Ferb)",
      "Thermal short circuit proof  in accordance to IEC 865-1");
  set(mEinstellungen->menuAction(), "Einstellungen", "Settings");
  set(mVerzeichnispfad, "Verzeichnispfad der Seil&datenbank festlegen... ",
      "Specify path for conductor database (Lumbase)... ");
  set(mVerzeichnispfad_berech, "Verzeichnispfad der Berechnungsdaten-Tabellen festlegen... ",
      "Specify path for calculation tables... ");
  set(mVerzeichnispfad_worstc, "Verzeichnispfad der Schnellzugriff-Tabelle festlegen... ",
      "Specify path for quick-access-table... ");
  set(mBerechnungs_e, "Berechnungs- u. Anzeige-Einstellungen festlegen...",
      "Specify calculation- and display-settings...");
  set(mDruckvorschau->menuAction(), "Druckvorschau", "Print preview");
  set(mDruckvorschau_ein, "Ein", "On");
  set(mDruckvorschau_aus, "Aus", "Off");
  set(mProgrammstart->menuAction(), "Programmstart", "Program start");
  set(mstart_startfenster, "Startfenster", "Starting window ");
  set(mstartMesswertaufnahme, "Fenster Meßwertaufnahme", "Measuring window");
  set(MVollbildmodus->menuAction(), "Vollbildmodus", "Full-screen mode");
  set(MVollbildein, "ein", "On");
  set(MVollbildaus, "aus", "Off");
  set(mlanguage->menuAction(), "Sprache", "Language");
  set(mUserinterface->menuAction(), "Benutzeroberfläche", "Screen");
  set(m_userinterface_english, "Englisch", "English");
  set(m_userinterface_german, "Deutsch", "German");
  set(mlanguage_print->menuAction(), "Ausdruck", "Printer");
  set(m_printer_English, "Englisch", "English");
  set(m_printer_german, "Deutsch", "German");
  set(m_sprachwahlprogrammstart, "Sprachaus&wahl bei Programmstart anzeigen",
      "Show dialog for language choice when program starts");
  set(mMesswertaufnahme, "Meßwertaufnahme", "Measuring Interface");
  set(mhilfe->menuAction(), "Hilfe", "Help");
  set(muserbook, "Ben&utzerhandbuch (PDF)", "User &manual (PDF)");
  set(mquicktutorial, "Kurz&anleitung (PDF)", "Quick &tutorial (PDF)");
  set(mshortdescription, "Kurz&beschreibung (PDF)", "Short &description (PDF)");
  set(mInfo, "Info...", "Info...");
  set(mbeenden, "Beenden", "Exit");
  // Runs after the texts are set, so the heights are measured against the new captions.
  fit_start_labels();
}

// The designed heights hold one line in places where the system font wraps to
// two: a title copy grows to show all of its text, so no line is cut off.
void FormMain::fit_start_labels() {
  // Heights only grow, never shrink; heightForWidth relies on the word wrap that
  // build_start_screen turned on.
  for (QLabel* l : Picture4->findChildren<QLabel*>()) {
    const int needed = l->heightForWidth(l->width());
    if (needed > l->height()) l->resize(l->width(), needed);
  }
}

void FormMain::m_Strom_Temp_stat_u_transient_Click() {
  // Caller mode 1 marks the run from the program surface and 2 the Excel routes; with no hook set,
  // nothing opens.
  model::session().Calc_caller_mode = 1;
  if (window_hooks().open_input_form) window_hooks().open_input_form();
}

void FormMain::m_St_Temp_Excel_Click() {
  model::session().Calc_caller_mode = 2;
  // Excel_calc_mode 1 is the steady workbook run here and 2 the transient one below.
  model::excel().Excel_calc_mode = 1;
  if (window_hooks().open_excel_dialog) window_hooks().open_excel_dialog(1);
}

void FormMain::m_transient_Temp_Excel_Click() {
  model::session().Calc_caller_mode = 2;
  model::excel().Excel_calc_mode = 2;
  // The dialog clears its status texts and progress for this mode.
  if (window_hooks().open_excel_dialog) window_hooks().open_excel_dialog(2);
}

void FormMain::open_short_circuit_form() {
  if (window_hooks().open_short_circuit_form) window_hooks().open_short_circuit_form();
}

void FormMain::open_path_dialog(int16_t mode) {
  // The mode (1 conductor database, 2 calculation tables, 3 quick-access table) is set before the
  // dialog is built and run modally.
  model::settings().Path_dialog_mode = mode;
  FrmSelectPath dialog(this);
  exec_modal(dialog);
}

void FormMain::mBerechnungs_e_Click() {
  FrmProgConfig dialog(this);
  exec_modal(dialog);
}

// A setting item stores its value first: when the file cannot take it, the
// setting keeps its value and its mark, and the user is told.
void FormMain::mDruckvorschau_ein_Click() {
  store_print_preview(1);
  // The pair is ticked from the stored Druckvorschau, not from the requested value, so a failed
  // store restores the old marks.
  tick_print_preview(model::print_control().Druckvorschau);
}

void FormMain::mDruckvorschau_aus_Click() {
  store_print_preview(2);
  tick_print_preview(model::print_control().Druckvorschau);
}

void FormMain::mstart_startfenster_Click() {
  set_start_window(1);
}

void FormMain::mstartMesswertaufnahme_Click() {
  set_start_window(2);
}

void FormMain::set_start_window(int16_t mode) {
  auto& s = model::settings();
  // The ticks follow s.startfenster after the store, whatever store_choice returned.
  store_choice("startfenster", mode, s.startfenster, s.Start_window_text);
  tick_start_window(s.startfenster);
}

void FormMain::MVollbildein_Click() {
  set_full_screen(1);
}

void FormMain::MVollbildaus_Click() {
  set_full_screen(2);
}

void FormMain::set_full_screen(int16_t mode) {
  auto& s = model::settings();
  // When the store fails, the ticks go back to the stored mode and the window is left as it is;
  // otherwise it is ticked and then applied.
  if (!store_choice("Vollbildmodus", mode, s.Vollbildmodus, s.Vollbildmodus_text)) {
    tick_full_screen(s.Vollbildmodus);
    return;
  }
  tick_full_screen(mode);
  Apply_main_window_mode();
}

// The model language is set first, then the translations, the stored LangId and the ticks. The
// titles are reordered: current[0] to [3] take set[1], set[2], set[0] and set[3], so Label2 and
// Label3 show set[0]. The short-circuit titles are replaced here, before Set_captions_by_language
// reads them.
void FormMain::set_ui_language(int16_t language) {
  model::language().UI_language = language;
  apply_qt_translations(language);
  save_multilang("LangId", std::to_string(language));
  set_pair(m_userinterface_english, m_userinterface_german, language == 2);
  auto& t = model::titles();
  const auto& set = language == 2 ? t.Title_strings_english : t.Title_strings_german;
  t.Title_strings_current = {set[1], set[2], set[0], set[3]};
  if (language == 1)
    t.Shortcircuit_title_strings = {"Thermische Kurzschlußfestigkeit nach IEC 865-1", "Ferb V.2.0"};
  else
    t.Shortcircuit_title_strings = {
        "Short-circuit current - Thermal effect on bare conductors and equipment", "Hask V.2.0"};
  Set_captions_by_language();
}

// Only the stored value and the ticks change; no caption shows the print language.
void FormMain::set_print_language(int16_t language) {
  model::language().Print_language = language;
  save_multilang("LangId_print", std::to_string(language));
  set_pair(m_printer_English, m_printer_german, language == 2);
}

// The mark is the one from before the click, restored by the connection in build_menus. Ticked
// means the dialog is currently shown, so it is switched off and stored as "0"; unticked stores
// "-1" and ticks it.
void FormMain::m_sprachwahlprogrammstart_Click() {
  auto& lang = model::language();
  if (m_sprachwahlprogrammstart->isChecked()) {
    lang.Show_language_dialog = 0;
    save_multilang("ShowDialog", "0");
    m_sprachwahlprogrammstart->setChecked(false);
  } else {
    lang.Show_language_dialog = -1;
    save_multilang("ShowDialog", "-1");
    m_sprachwahlprogrammstart->setChecked(true);
  }
}

void FormMain::mMesswertaufnahme_Click() {
  if (window_hooks().open_measurement_window) window_hooks().open_measurement_window();
}

void FormMain::mInfo_Click() {
  FrmInfoKelo dialog(this);
  exec_modal(dialog);
}

void FormMain::mbeenden_Click() {
  Confirm_quit();
}

// Values other than 1 or 2 leave the ticks unchanged, and the same holds for the three tick
// helpers below.
void FormMain::tick_start_window(int16_t value) {
  if (value == 1 || value == 2) set_pair(mstart_startfenster, mstartMesswertaufnahme, value == 1);
}
void FormMain::tick_print_preview(int16_t value) {
  if (value == 1 || value == 2) set_pair(mDruckvorschau_ein, mDruckvorschau_aus, value == 1);
}
void FormMain::tick_full_screen(int16_t value) {
  if (value == 1 || value == 2) set_pair(MVollbildein, MVollbildaus, value == 1);
}
void FormMain::tick_print_language(int16_t value) {
  // Value 1 ticks German here, matching set_print_language, which ticks English for 2.
  if (value == 1 || value == 2) set_pair(m_printer_german, m_printer_English, value == 1);
}

void FormMain::closeEvent(QCloseEvent* event) {
  // Answering No keeps the program and this window; Yes ends the program
  // inside the prompt.
  event->ignore();
  Confirm_quit();
}

void FormMain::center_start_picture(int width, int height) {
  // Nothing moves while Picture4 is hidden; otherwise it is centred and lifted by 100 twips.
  if (!Picture4->isVisibleTo(this)) return;
  Picture4->move((width - Picture4->width()) / 2,
                 (height - Picture4->height()) / 2 - twips_to_px(100, *this));
}

// In the window as it is, also when maximised: without a window manager a
// maximised window keeps its own size, and the screen's would push the
// picture out of it.
void FormMain::center_start_picture_in_window() {
  const QSize size = frameGeometry().size();
  center_start_picture(size.width(), size.height());
}

void FormMain::Form_Resize() {
  auto& s = model::settings();
  int16_t mode;
  // A minimised window returns before anything is stored, so minimising keeps the stored mode.
  // Maximised or full screen counts as 1, anything else as 2.
  if (isMinimized()) return;
  if (isMaximized() || isFullScreen())
    mode = 1;
  else
    mode = 2;
  // Only a change of the state is stored; resizing within a state writes nothing.
  if (s.Vollbildmodus != mode) {
    s.Vollbildmodus = mode;
    s.Vollbildmodus_text = std::to_string(mode);
    // The window's state is the program's to store, not a choice made here.
    const SettingsWrites own(SettingsWrites::kProgram);
    write_tumi("Vollbildmodus", s.Vollbildmodus_text);
  }
  tick_full_screen(mode);
  center_start_picture_in_window();
}

void FormMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The first show sends its resize before the window counts as visible.
  if (isVisible())
    Form_Resize();
  else
    center_start_picture_in_window();
}

void FormMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Only state changes of a visible window reach Form_Resize.
  if (event->type() == QEvent::WindowStateChange && isVisible()) Form_Resize();
}

FormMain& form_main() {
  auto& instance = main_instance();
  // The first call builds the window, and its constructor runs Form_Load.
  if (!instance) instance = std::make_unique<FormMain>();
  return *instance;
}

bool form_main_loaded() {
  return main_instance() != nullptr;
}

void unload_form_main() {
  main_instance().reset();
}

void Apply_main_window_mode() {
  // Calls form_main, so the window is created if it does not exist yet. Modes other than 1 or 2 do
  // nothing. The state change then reaches changeEvent, and since Vollbildmodus already holds the
  // mode, Form_Resize writes nothing.
  FormMain& f = form_main();
  const int16_t mode = model::settings().Vollbildmodus;
  if (mode == 1) {
    // Clears the minimised and full-screen flags and adds maximised, keeping any other state
    // flags.
    f.setWindowState((f.windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen)) |
                     Qt::WindowMaximized);
    // Where the window manager maximises it, the resize that follows centres again.
    f.center_start_picture_in_window();
  } else if (mode == 2) {
    f.setWindowState(Qt::WindowNoState);
    // A normal window is set to 20490 by 11520 twips before it is moved to the top left corner.
    f.resize(twips_to_px(20490, f), twips_to_px(11520, f));
    // A window coming out of maximised state still reports the top left
    // corner, so move(0, 0) would be skipped and the window manager would put
    // it back where it was before: always send the position.
    if (QWindow* w = f.windowHandle(); w && f.isVisible())
      w->setFramePosition(QPoint(0, 0));
    else
      f.move(0, 0);
    f.center_start_picture_in_window();
  }
}

}  // namespace kelo::shell
