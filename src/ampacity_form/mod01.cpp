#include "ampacity_form/mod01.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ampacity_form/colours.h"
#include "ampacity_form/form1.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"

namespace kelo {

namespace {

constexpr int kTwipsPerPixel = 15;  // at 96 dots per inch

int twips(int pixels) {
  return pixels * kTwipsPerPixel;
}
int pixels(int twips) {
  return twips / kTwipsPerPixel;
}

void untick_methods(Form1& f) {
  model::InputData& d = model::input();
  f.Check5->setChecked(false);
  d.Method_TB601 = 0;
  f.Check2->setChecked(false);
  d.Method_TB207 = 0;
  f.Check3->setChecked(false);
  d.Method_Webs = 0;
  f.Check4->setChecked(false);
  d.Method_Kirn = 0;
  f.Check6->setChecked(false);
  d.Method_Puffer = 0;
}

// Places the tab control inside the window: left and top offsets in twips.
void place_tab_control(Form1& f, int top_twips) {
  if (auto* outer = qobject_cast<QVBoxLayout*>(f.layout())) {
    QMargins m = outer->contentsMargins();
    m.setTop(pixels(top_twips));
    outer->setContentsMargins(m);
  }
}

QWidget* main_window() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("form_main")) return w;
  }
  return nullptr;
}

void apply_window_layout(Form1& f) {
  const int16_t mode = model::settings().Vollbildmodus;
  const int tab_height = twips(f.SSTab1->sizeHint().height());
  if (mode == 1) {
    f.setWindowState(f.windowState() | Qt::WindowMaximized);
    const QScreen* screen = QApplication::primaryScreen();
    const int screen_height = screen != nullptr ? twips(screen->availableGeometry().height()) : 0;
    int top = (screen_height - tab_height) / 3 - 100;
    if (top < 100) top = 100;
    place_tab_control(f, top);
  } else if (mode == 2) {
    f.setWindowState(f.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    place_tab_control(f, 75);
    if (QWidget* main = main_window()) {
      // The main window's place and size, grown to what the pages need as far
      // as the screen allows (the pages scroll beyond that).
      QRect r = main->geometry();
      r.setSize(r.size().expandedTo(f.natural_size()));
      if (const QScreen* screen = main->screen()) {
        const QRect avail = screen->availableGeometry();
        r.setSize(r.size().boundedTo(avail.size()));
        r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() - r.width() + 1));
        r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() - r.height() + 1));
      }
      f.setGeometry(r);
    }
  }
}

void fill_bundle_list(Form1& f) {
  const int16_t ui = model::language().UI_language;
  if (ui != 1 && ui != 2) return;
  static const char* const kGerman[] = {" Einzel-Leiter ", " Doppel-Leiter ", " 3 Leiter ",
                                        " 4 Leiter ",      " 5 Leiter ",      " 6 Leiter ",
                                        " 7 Leiter ",      " 8 Leiter "};
  static const char* const kEnglish[] = {" single conductor ", " 2 conductors ", " 3 conductors ",
                                         " 4 conductors ",     " 5 conductors ", " 6 conductors ",
                                         " 7 conductors ",     " 8 conductors "};
  // Filling the list is no choice of the user: the handler runs only for the selection below.
  const QSignalBlocker block(f.Combo3);
  f.Combo3->clear();
  for (const char* entry : ui == 2 ? kEnglish : kGerman)
    f.Combo3->addItem(QString::fromUtf8(entry));
  f.Combo3->setCurrentIndex(-1);
}

ControlArray<QLineEdit>* const* transient_rows(Form1& f) {
  static ControlArray<QLineEdit>* rows[6];
  rows[0] = &f.Text32;
  rows[1] = &f.Text33;
  rows[2] = &f.Text34;
  rows[3] = &f.Text35;
  rows[4] = &f.Text48;
  rows[5] = &f.Text49;
  return rows;
}

void set_caption(QLabel* label, const QString& text) {
  label->setText(text);
}

}  // namespace

void Prepare_form1_on_open() {
  Form1& f = form1();
  f.setWindowTitle(QString::fromStdString(model::titles().Title_strings_current[1]));
  if (model::input_switches().Form1_init_enabled != -1) return;

  f.SSTab1->setCurrentIndex(0);
  f.set_transient_tab_enabled(false);

  const model::Language& lang = model::language();
  if (lang.UI_language == 1 || lang.UI_language == 2) {
    f.m_userinterface_german->setChecked(lang.UI_language == 1);
    f.m_userinterface_english->setChecked(lang.UI_language == 2);
  }
  f.m_sprachwahlprogrammstart->setChecked(lang.Show_language_dialog == -1);
  if (lang.Print_language == 1 || lang.Print_language == 2) {
    f.m_printer_german->setChecked(lang.Print_language == 1);
    f.m_printer_english->setChecked(lang.Print_language == 2);
  }

  f.Label1[59]->setVisible(model::session().cigre_TKW_merker == 2);
  apply_window_layout(f);

  untick_methods(f);
  f.set_transient_tab_enabled(false);

  model::InputData& d = model::input();
  fill_bundle_list(f);
  if (d.Bundle_count >= 1 && d.Bundle_count <= 8) {
    f.Combo3->setCurrentIndex(d.Bundle_count - 1);
  } else {
    d.Bundle_count = 1;
    f.Combo3->setCurrentIndex(0);
  }

  for (model::TableEntry& wind : d.Table_wind_speeds) wind.text.clear();

  f.Grid1->setColumnCount(7);
  f.Grid1->setColumnWidth(0, pixels(1020));
  for (int c = 1; c <= 6; ++c) f.Grid1->setColumnWidth(c, pixels(2500));
  // Alignment code 2: centred.
  f.Grid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

  for (ControlArray<QLineEdit>* const* row = transient_rows(f); row != transient_rows(f) + 6;
       ++row) {
    for (int e = 0; e <= 3; ++e) (**row)[e]->setEnabled(false);
  }
  for (ControlArray<QLineEdit>* const* row = transient_rows(f); row != transient_rows(f) + 6;
       ++row) {
    for (int e = 0; e <= 3; ++e) colours::set_back_colour((**row)[e], colours::kLightGrey);
  }
}

void Reset_all_inputs() {
  if (model::input_switches().Reset_inputs_enabled != -1) return;
  // The first access loads the form; its load runs a complete reset of its own first.
  Form1& f = form1();
  model::InputData& d = model::input();
  // Unticking the methods closes the change-of-state page; when it is the
  // current page Qt moves to the result page, whose page change would check
  // the inputs being emptied here and refuse them with a message.
  const QSignalBlocker no_page_change(f.SSTab1);

  // 1, 2: methods and the transient page.
  untick_methods(f);
  f.set_transient_tab_enabled(false);

  // 3, 4: project, site, weather, line.
  for (QLineEdit* box :
       {f.Text4,  f.Text21, f.Text20, f.Text22, f.Text3,  f.Text27, f.Text25, f.Text24, f.Text26,
        f.Text11, f.Text1,  f.Text19, f.Text36, f.Text37, f.Text14, f.Text43, f.Text30, f.Text29,
        f.Text28, f.Text15, f.Text44, f.Text45, f.Text17, f.Text2,  f.Text31}) {
    box->clear();
  }

  // 5: operating point; the flags before their options.
  f.Text16->clear();
  d.Mode_current_from_temperature = 0;
  Form1::set_option(f.Option1, false);
  f.Text18->clear();
  d.Mode_temperature_from_current = 0;
  Form1::set_option(f.Option2, false);
  f.Text39->clear();
  d.Current_is_bundle_total = 0;
  Form1::set_option(f.Option9, false);

  // 6, 7: conductor identity and the type and shape hints.
  for (QLabel* l : {f.Label12, f.Label13, f.Bezeichnung54, f.Label15, f.Bezeichnung4,
                    f.Bezeichnung5, f.Bezeichnung6}) {
    l->clear();
  }
  const model::Language& lang = model::language();
  if (lang.UI_language == 2) {
    set_caption(f.Label3, QStringLiteral("conductor type is not defined"));
  } else if (lang.UI_language == 1) {
    set_caption(f.Label3, QStringLiteral("Leiterart ist nicht definiert"));
  }
  // The shape hint follows the printout language, as where a conductor is taken over.
  if (lang.Print_language == 1) {
    set_caption(f.Label45, QString::fromUtf8("Art der Leiteroberfläche nicht definiert"));
  } else if (lang.Print_language == 2) {
    set_caption(f.Label45, QStringLiteral("Conductor shape is not defined"));
  }

  // 8: GMR.
  f.Check7->setChecked(false);
  d.GMR_entered = 0;
  d.GMR_text.clear();
  d.GMR = 0.0F;
  f.Text41->clear();

  // 9, 10: resistance data, layers, core, rated values.
  for (QLabel* l : {f.Bezeichnung14, f.Label46, f.Label29,       f.Label31, f.Label34,
                    f.Label35,       f.Label38, f.Label30,       f.Label40, f.Label41,
                    f.Label42,       f.Label43, f.Label44,       f.Label47, f.Label10,
                    f.Label11,       f.Label25, f.Label27,       f.Label14, f.Label19,
                    f.Label28,       f.Label32, f.Bezeichnung15, f.Label17, f.Bezeichnung17}) {
    l->clear();
  }
  for (int i = 0; i <= 11; ++i) f.Label68[i]->clear();

  // 11: radial heat conduction.
  f.Text23->clear();
  f.Text7->clear();
  f.Text40->clear();

  // 12: result labels.
  for (QLabel* l : {f.Label5, f.Label7, f.Label22, f.Label23, f.Label24, f.Label9, f.Label16,
                    f.Label20, f.Label26, f.Label21, f.Label8, f.Label6}) {
    l->clear();
  }

  // 13: result table. The wind-speed boxes are emptied as well, so that they
  // show the emptied wind speeds rather than values no longer in the table.
  f.Text5->clear();
  f.Text6->clear();
  f.Combo1->setCurrentIndex(-1);
  for (QLineEdit* box : {f.Text8, f.Text9, f.Text10, f.Text12, f.Text13, f.Text38}) box->clear();

  // 14, 16: transient rows and step times.
  for (ControlArray<QRadioButton>* options :
       {&f.Option3, &f.Option4, &f.Option5, &f.Option6, &f.Option7, &f.Option8}) {
    for (int e = 1; e <= 3; ++e) Form1::set_option((*options)[e], false);
  }
  for (ControlArray<QLineEdit>* const* row = transient_rows(f); row != transient_rows(f) + 6;
       ++row) {
    for (int e = 0; e <= 3; ++e) (**row)[e]->clear();
  }
  for (int k = 1; k <= 6; ++k) f.Label18[k]->clear();

  // 17: no bundle size.
  d.Bundle_count = 0;
  f.Combo3->setCurrentIndex(-1);

  // Whatever the handlers stored while the boxes were emptied, the case ends
  // with its reset values (3 to 17 on the data side).
  model::reset_case_inputs(d);
}

void Show_conductor_fields_for_methods() {
  Form1& f = form1();
  model::InputData& d = model::input();
  const bool tb601 = d.Method_TB601 == 1;
  const bool tb207 = d.Method_TB207 == 1;
  const bool overhead = tb601 || tb207 || d.Method_Webs == 1 || d.Method_Kirn == 1;

  // 1. DC resistance.
  f.Bezeichnung14->setVisible(overhead);
  f.Label2[10]->setVisible(overhead);

  // 2. Layers and core.
  const bool layers = tb207 || tb601;
  for (QWidget* w : std::initializer_list<QWidget*>{
           f.Label10, f.Label11, f.Label25, f.Label27, f.Label68[0], f.Label68[1], f.Label68[2],
           f.Label14, f.Label19, f.Label28, f.Label32, f.Label68[3], f.Label68[4], f.Label68[5],
           f.Label68[9], f.Label68[10], f.Line4[8], f.Line4[9]}) {
    w->setVisible(layers);
  }
  for (int i : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 30, 31, 32, 33,
                34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49}) {
    f.Label2[i]->setVisible(layers);
  }

  // 3. Tubular busbar: wall thickness, density, heat capacity and its coefficient.
  if (d.Method_Puffer == 1) {
    for (QWidget* w : std::initializer_list<QWidget*>{
             f.Label11, f.Label2[13], f.Label2[14], f.Label68[0], f.Label2[18], f.Label2[19],
             f.Label68[1], f.Label2[20], f.Label2[21], f.Label68[2], f.Label2[22], f.Label2[23]}) {
      w->setVisible(true);
    }
  }

  // 4. Geometric mean radius.
  QWidget* gmr[] = {f.Check7, f.Text41, f.Label2[61], f.Command1};
  if (tb601) {
    for (QWidget* w : gmr) w->setVisible(true);
  } else {
    f.Check7->setChecked(false);
    d.GMR_entered = 0;
    d.GMR_text.clear();
    d.GMR = 0.0F;
    for (QWidget* w : gmr) w->setVisible(false);
  }

  // 5. Quadratic resistivity coefficients.
  for (QWidget* w : std::initializer_list<QWidget*>{f.Label2[9], f.Label68[6], f.Label2[77],
                                                    f.Label2[76], f.Label68[11], f.Label2[78]}) {
    w->setVisible(tb601);
  }

  // 6. Radial heat conduction.
  for (QWidget* w : std::initializer_list<QWidget*>{f.Frame8, f.Text23, f.Label2[55], f.Label1[49],
                                                    f.Text7, f.Label2[54], f.Label1[40], f.Text40,
                                                    f.Label2[56], f.Label1[50]}) {
    w->setVisible(tb601);
  }
  if (tb601 && d.Conductor_type == 1) {
    for (QWidget* w : std::initializer_list<QWidget*>{f.Text7, f.Label2[54], f.Label1[40], f.Text40,
                                                      f.Label2[56], f.Label1[50]}) {
      w->setVisible(false);
    }
  }

  f.update();
}

}  // namespace kelo
