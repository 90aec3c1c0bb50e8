#include "shell/frm_prog_config.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <memory>
#include <string>
#include <vector>

#include "common/host.h"
#include "model/model.h"
#include "model/setting_codes.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "shell/helpers.h"
#include "shell/settings_store.h"

namespace kelo::shell {

namespace {

QString u(const char* s) {
  return QString::fromUtf8(s);
}

// Cell, text twin and key of one value group.
struct Group {
  int16_t* cell;
  std::string* text;
  const char* key;  // nullptr: nothing is written
};

}  // namespace

FrmProgConfig::FrmProgConfig(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_prog_config"));
  // Calculation settings on the left, display and Excel settings on the right.
  auto* outer = new QVBoxLayout(this);
  auto* columns = new QHBoxLayout;
  outer->addLayout(columns);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left);
  columns->addLayout(right);
  QVBoxLayout* layout = left;
  auto heading = [&](QLabel*& slot, const char* name, const char* text) {
    slot = new QLabel(u(text), this);
    slot->setObjectName(QLatin1String(name));
    QFont f = slot->font();
    f.setBold(true);
    slot->setFont(f);
    layout->addWidget(slot);
  };
  auto frame = [&](int index, const char* text,
                   std::initializer_list<std::pair<int, const char*>> options,
                   QLabel** second_line = nullptr) {
    auto* box = new QGroupBox(u(text), this);
    box->setObjectName(QStringLiteral("Frame%1").arg(index));
    Frame[static_cast<std::size_t>(index)] = box;
    auto* box_layout = new QVBoxLayout(box);
    if (second_line) {
      *second_line = new QLabel(box);
      (*second_line)->setObjectName(QStringLiteral("Label4"));
      box_layout->addWidget(*second_line);
    }
    auto* row = new QHBoxLayout;
    for (auto [opt, caption] : options) {
      auto* b = new QRadioButton(u(caption), box);
      b->setObjectName(QStringLiteral("Option%1").arg(opt));
      Option[static_cast<std::size_t>(opt)] = b;
      row->addWidget(b);
    }
    row->addStretch();
    box_layout->addLayout(row);
    layout->addWidget(box);
  };

  heading(Label1, "Label1", "Berechnungseinstellungen:");
  frame(1,
        " Erdbeschleunigung: ", {{1, " 9,80665 m /s^2"}, {2, " 9,78 m /s^2"}, {3, " 9,83 m /s^2"}});
  frame(2, "Stromstärke-/ Temperatur nach Webs : Berechnung des Wechselstrom-Widerstandes :",
        {{7, "Formel 1 Norden"}, {8, "Formel 2 Brasch - empfohlene Einstellung !"}});
  frame(3, "Unterschreitung der empfohlenen Mindestwerte für Nachvermessung anzeigen: ",
        {{5, "ja"}, {6, "nein"}});
  frame(4, "Berücksichtigung Sommer-/ Winterzeit bei Bestimmung des Sonnen-Einstrahlwinkels:",
        {{9, "ja"}, {4, "nein"}});
  frame(9, "Stromstärke/ Temperatur nach Cigre TB 207 : Berechnung ...",
        {{19, "mit Berücksichtigung T-Koeffizient Wärmekapazität (dringend empfohlen) "},
         {18, "ohne Berücksichtigung T-Koeffizient Wärmekapazität "}});
  left->addStretch();
  layout = right;
  heading(Label2, "Label2", "Anzeigeeinstellungen:");
  frame(7, "Eingabe-/Anzeigefelder für evtl. vorhandene Strom-/Spannungsmesswerte anzeigen :",
        {{15, "ja"}, {14, "nein"}});
  frame(8, "Einstellung Dezimaltrennzeichen bei Zahlen - wird vom Gebietschema ",
        {{17, "Komma ( , ) als Dezimaltrennzeichen = deutsches Zahlenformat"},
         {16, "Punkt ( . ) als Dezimaltrennzeichen = englisches (US) Zahlenformat "}},
        &Label4);
  Label4->setText(u(" vom System vorgegeben u. kann nicht verändert werden:"));
  frame(5,
        "Programmtest: Schaltflächen für Erzeugung/Auswertung Zufallszahlen Excel-Datenblatt "
        "anzeigen :",
        {{10, "ja"}, {11, "nein"}});
  heading(Label3, "Label3", "Einstellungen Performance /Zeitdauer Excel - Berechnung:");
  frame(6, "Berechnung & Datenübertragung Tumi => Excel ...   ",
        {{12, "... Zelle pro Zelle = performanter bei Berechnung bis ca. 10 Zeilen"},
         {13,
          "... als \"Array\" = performanter bei Berechnung von 10 bis  max Zeilenanzahl (2000)"}});
  for (int i : {18, 19, 12, 13}) {
    // Long captions: one per line.
    auto* b = Option[static_cast<std::size_t>(i)];
    auto* row = qobject_cast<QHBoxLayout*>(b->parentWidget()->layout()->itemAt(0)->layout());
    if (row) row->setDirection(QBoxLayout::TopToBottom);
  }
  auto* buttons = new QHBoxLayout;
  Command4 = new QPushButton(u("Stan&dard-Voreinstellungen"), this);
  Command4->setObjectName(QStringLiteral("Command4"));
  Command3 = new QPushButton(u("&Zurück"), this);
  Command3->setObjectName(QStringLiteral("Command3"));
  buttons->addWidget(Command4);
  buttons->addStretch();
  buttons->addWidget(Command3);
  right->addStretch();
  outer->addLayout(buttons);
  setWindowTitle(u("Berechnungs-u. Anzeige-Einstellungen festlegen"));

  Option[16]->setEnabled(false);
  Option[17]->setEnabled(false);
  Option[11]->setChecked(true);

  for (int i = 1; i <= 19; ++i) {
    connect(Option[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) option_clicked(i);
    });
  }
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  Form_Load();
}

void FrmProgConfig::Set_captions_by_language() {
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  const bool de = lang == 1;
  auto set = [de](auto* w, const char* german, const char* english) {
    w->setText(u(de ? german : english));
  };
  auto title = [de](QGroupBox* b, const char* german, const char* english) {
    b->setTitle(u(de ? german : english));
  };
  setWindowTitle(u(de ? "Berechnungs-u. Anzeige-Einstellungen festlegen"
                      : "Specify calculation- and display settings..."));
  set(Label1, "Berechnungseinstellungen:", "Calculation settings:");
  title(Frame[1], " Erdbeschleunigung: ", "constant of gravity: ");
  title(Frame[2], "Stromstärke-/ Temperatur nach Webs : Berechnung des AC-Widerstands :",
        "Current-/ temperature by Webs : Calculation of AC-resistance :");
  set(Option[7], "Formel 1 Norden)", "Formula 1 Norden");
  set(Option[8], "Formel 2 Brasch - empfohlene Einstellung !",
      "Formula 2 Brasch -  recommended setting !");
  title(Frame[3], "Unterschreitung der empfohlenen Mindestwerte für Nachvermessung anzeigen: ",
        "Show falling below recommended minimas for span measuring: ");
  set(Option[5], "ja", "yes");
  set(Option[6], "nein", "no");
  title(Frame[4],
        "Berücksichtigung Sommer-/ Winterzeit bei Bestimmung des Sonnen-Einstrahlwinkels:",
        "Consideration summertime / wintertime for determination of sun radiation angle:");
  set(Option[9], "ja", "yes");
  set(Option[4], "nein", "no");
  title(Frame[9], "Stromstärke/ Temperatur nach Cigre TB 207 : Berechnung ...",
        "Current-/ temperature by Cigre TB 207 : Calculation ...");
  set(Option[19], "mit Berücksichtigung T-Koeffizient Wärmekapazität (dringend empfohlen) ",
      "with consideration Temp.-coefficient heat capacity (strongly recommended) ");
  set(Option[18], "ohne Berücksichtigung T-Koeffizient Wärmekapazität ",
      "without consideration Temp.-coefficient heat capacity ");
  set(Label2, "Anzeigeeinstellungen:", "Screen settings ");
  title(Frame[7], "Eingabe-/Anzeigefelder für evtl. vorhandene Strom-Messwerte anzeigen :",
        "Show input data fields for eventually available measured current values :");
  set(Option[15], "ja", "yes");
  set(Option[14], "nein", "no");
  // The separator comes from the user's locale settings.
  title(Frame[8], "Einstellung Dezimaltrennzeichen bei Zahlen - wird vom Gebietschema ",
        "Decimal separator setting of numbers is given by the system's  ");
  set(Label4, " des Systems vorgegeben:", "country setting:");
  set(Option[17], "Komma ( , ) als Dezimaltrennzeichen = deutsches Zahlenformat",
      "comma ( , ) as decimal separator= german format");
  set(Option[16], "Punkt ( . ) als Dezimaltrennzeichen = englisches (US) Zahlenformat ",
      "dot ( . ) as decimal separator = english format (US) ");
  title(Frame[5],
        "Programmtest: Schaltflächen für Erzeugung/Auswertung Zufallszahlen Excel-Datenblatt "
        "anzeigen :",
        "Programmtest: Show buttons for generating randomized values Excel-Data-Sheet:");
  set(Option[10], "Ja", "Yes");
  set(Option[11], "Nein", "No");
  set(Label3, "Einstellungen Performance /Zeitdauer Excel - Berechnung",
      "Settings Performance /Time duration Excel - Calculation");
  title(Frame[6], "Datenübertragung Tumi => Excel    ", "Datenübertragung Kelo => Excel    ");
  set(Option[12], "... Zeile pro Zeile = performanter bei Berechnung bis ca. 10 Zeilen",
      "- line per line = better performance for calculations up to approx. 10 lines");
  set(Option[13], "... als Array = performanter bei Berechnung von 10 bis max. Zeilenanzahl (2000)",
      "- as an array = better performance when calculating 10 - max. number of lines (2000)");
  set(Command4, "Stan&dard-Voreinstellungen", "Standard settings");
  set(Command3, "Zurück", "Back");
}

void FrmProgConfig::Form_Load() {
  Set_captions_by_language();
  model::excel().Excel_form_height = 10700;
  adjustSize();
  if (model::settings().Vollbildmodus == 2 && form_main_loaded()) {
    center_over(*this, form_main());
  } else {
    Center_form_vertically(*this);
    Center_form_horizontally(*this);
  }
  // Selecting writes some of the values back: the program's own writes.
  const SettingsWrites own(SettingsWrites::kProgram);
  check_stored(false);
}

void FrmProgConfig::check_stored(bool quietly) {
  std::vector<std::unique_ptr<QSignalBlocker>> blockers;
  if (quietly)
    for (QRadioButton* o : Option)
      if (o) blockers.push_back(std::make_unique<QSignalBlocker>(o));
  const auto& s = model::settings();
  auto select = [this](int16_t value, std::initializer_list<std::pair<int16_t, int>> buttons) {
    for (auto [v, opt] : buttons)
      if (v == value) Option[static_cast<std::size_t>(opt)]->setChecked(true);
  };
  select(s.Gravi_merker, {{1, 1}, {2, 2}, {3, 3}});
  select(model::session().Formel_merker, {{1, 7}, {2, 8}});
  select(model::session().wi_v_wi_merker, {{-1, 5}, {0, 6}});
  select(s.Mess_merker, {{-1, 15}, {0, 14}});
  select(model::session().wzsz_merker, {{1, 9}, {2, 4}});
  select(model::session().cigre_TKW_merker, {{1, 19}, {2, 18}});
  select(model::session().Decimal_separator_mode, {{1, 17}, {2, 16}});
  select(s.Excel_Zelle_Array_Schreiben_Merker, {{1, 12}, {2, 13}});
}

void FrmProgConfig::option_clicked(int index) {
  const SettingsWrites action;
  auto& s = model::settings();
  // The value is stored first: when the settings file cannot take it, the
  // setting keeps its value and its button.
  auto apply = [this](Group g, int16_t value) {
    if (!g.key) {
      *g.cell = value;
      *g.text = std::to_string(value);
      return true;
    }
    if (store_choice(g.key, value, *g.cell, *g.text)) return true;
    check_stored(true);
    return false;
  };
  const Group gravity{&s.Gravi_merker, &s.Gravi_merker_text, "Gravi_merker"};
  const Group formula{&model::session().Formel_merker, &s.Formel_merker_text, "Formel_merker"};
  const Group minima{&model::session().wi_v_wi_merker, &s.wi_v_wi_merker_text, "wi_v_wi_merker"};
  const Group summer{&model::session().wzsz_merker, &s.wzsz_merker_text, "wzsz_merker"};
  const Group measured{&s.Mess_merker, &s.Mess_merker_text, "Mess_merker"};
  const Group heat{&model::session().cigre_TKW_merker, &s.cigre_TKW_merker_text,
                   "cigre_TKW_merker"};
  const Group separator{&model::session().Decimal_separator_mode, &s.Decimal_separator_mode_text,
                        "Punkt_Komma_Format_merker"};
  const Group excel{&s.Excel_Zelle_Array_Schreiben_Merker,
                    &s.Excel_Zelle_Array_Schreiben_Merker_text,
                    "Excel_Zelle_Array_Schreiben_Merker"};
  switch (index) {
    case 1:
    case 2:
    case 3:
      if (apply(gravity, static_cast<int16_t>(index)))
        model::session().Gravity = model::gravity_of(s.Gravi_merker);
      break;
    case 7:
      apply(formula, 1);
      break;
    case 8:
      apply(formula, 2);
      break;
    case 5:
      apply(minima, -1);
      break;
    case 6:
      apply(minima, 0);
      break;
    case 9:
      apply(summer, 1);
      break;
    case 4:
      apply(summer, 2);
      break;
    case 15:
      apply(measured, -1);
      break;
    case 14:
      apply(measured, 0);
      break;
    case 19:
      apply(heat, 1);
      break;
    case 18: {
      const int16_t lang = model::language().UI_language;
      std::string& m = model::messages().Msg_line_break;
      if (lang == 1) {
        m = "Diese Option läßt sich nicht dauerhaft konfigurieren.\r\n"
            "Die Option wird nach Programmende gelöscht und \r\n"
            "und nicht in abgespeicherte Berechnungsdatensätze übernommen.\r\n"
            "\r\n"
            "Die Option dient einzig zum Vergleich der Ergebnisse\r\n"
            "mit Berechnungsergebnissen von aktuellen Konkurrenzprodukten \r\n"
            "(März 2005) welche diese fehlerhafte Vereinfachung\r\n"
            "nach unserer Meinung evtl. anwenden.\r\n";
        host().message_box(m, mb::kCritical, "Option Temperaturkoeffizient Wärmekapazität");
      } else if (lang == 2) {
        m = "This option is a non-permanet setting\r\n"
            "and will be deleted after finishing the program\r\n"
            "und will not be saved in calculated data records.\r\n"
            "\r\n"
            "This option is only to compare result\r\n"
            "with results from extern products, who partly  \r\n"
            "are making this simplificatition !\r\n";
        host().message_box(m, mb::kCritical, "Option temperature coeffizient heat capacity");
      }
      // Lasts while the program runs: nothing is stored.
      model::session().cigre_TKW_merker = 2;
      s.cigre_TKW_merker_text = "2";
      break;
    }
    case 17:
      apply(separator, 1);
      break;
    case 16:
      apply(separator, 2);
      break;
    case 12:
      apply(excel, 1);
      break;
    case 13:
      apply(excel, 2);
      break;
    case 10:
    case 11:
      model::excel().Excel_form_height = 9500;
      break;
    default:
      break;
  }
}

void FrmProgConfig::Command4_Click() {
  Reset_program_settings(*this);
}

void FrmProgConfig::Command3_Click() {
  accept();
}

void Reset_program_settings(FrmProgConfig& d) {
  auto& s = model::settings();
  // One message for all of them when the settings file cannot take them.
  const SettingsWrites action;
  // Checking a button runs its handler when it was not yet selected; the
  // cells and keys are set in any case, so every standard value is stored.
  // A value the file did not take keeps its cell and its button.
  auto standard = [](QRadioButton* on, int16_t& cell, std::string& text, const char* key,
                     int16_t value) {
    if (store_choice(key, value, cell, text)) on->setChecked(true);
  };
  standard(d.Option[1], s.Gravi_merker, s.Gravi_merker_text, "Gravi_merker",
           model::kGravityCodes.standard);
  model::session().Gravity = model::gravity_of(s.Gravi_merker);
  standard(d.Option[8], model::session().Formel_merker, s.Formel_merker_text, "Formel_merker",
           model::kFormulaCodes.standard);
  standard(d.Option[4], model::session().wzsz_merker, s.wzsz_merker_text, "wzsz_merker",
           model::kSummerTimeCodes.standard);
  standard(d.Option[19], model::session().cigre_TKW_merker, s.cigre_TKW_merker_text,
           "cigre_TKW_merker", 1);
  standard(d.Option[13], s.Excel_Zelle_Array_Schreiben_Merker,
           s.Excel_Zelle_Array_Schreiben_Merker_text, "Excel_Zelle_Array_Schreiben_Merker", 2);
  d.Option[16]->setEnabled(false);
  d.Option[17]->setEnabled(false);
  standard(d.Option[5], model::session().wi_v_wi_merker, s.wi_v_wi_merker_text, "wi_v_wi_merker",
           -1);
  standard(d.Option[14], s.Mess_merker, s.Mess_merker_text, "Mess_merker", 0);
}

}  // namespace kelo::shell
