#include "shell/frm_select_path.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/convert.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "shell/helpers.h"
#include "shell/hooks.h"
#include "shell/settings_store.h"
#include "shell/twips.h"

namespace kelo::shell {

namespace {

struct Mode {
  std::string* path;
  const char* section;
  const char* key;
  const char* caption_de;
  const char* heading_de;
  const char* caption_en;
  const char* heading_en;
  const char* filter;
  const char* suffix;
  const char* file_name;  // preset at every choice; nullptr keeps the last choice
};

// The mode's path cell and texts, or nullptr for a mode other than 1 to 4.
const Mode* mode_of(int16_t mode) {
  auto& s = model::settings();
  static Mode modes[4];
  modes[0] = {&s.Conductor_db_program_path, "Seildatei", "Seildatenbanknamepluspfad",
              "Verzeichnispfad der Seildatenbank festlegen",
              "Name und Pfad der Seildatenbank sind wie folgt festgelegt :",
              "Select name and path of the conductor database (Lumbase)",
              "Name and path of the conductor database is defined as follows :",
              // Programs have no common extension here: all files come first.
              "all files (*);;Programs (*.exe)", "", ""};
  modes[1] = {&s.Calc_data_db_path,
              "Tumi",
              "Berechnungsdaten",
              "Verzeichnispfad der Berechnungsdaten festlegen",
              "Name und Pfad der Berechnungsdaten sind wie folgt festgelegt :",
              "Select name and path of the calculation database",
              "Name and path of the calculation database is defined as follows :",
              "SQLite database (*.db);;all files (*)",
              "db",
              nullptr};
  modes[2] = {&s.Quick_access_db_path,
              "Tumi",
              "worstcasedatenTumiV81",
              "Verzeichnispfad der Schnellzugriff-Tabelle Daten festlegen",
              "Name und Pfad der Schnellzugriff-Tabelle sind wie folgt festgelegt :",
              "Select path of the Quick-Access-Table",
              "Name and path of the Quick-Access-Table is defined as follows :",
              "SQLite database (*.db)",
              "db",
              "*.db"};
  modes[3] = {&s.Standard_case_db_file,
              "Tumi",
              "Standardfalldaten",
              "Verzeichnispfad der Standardfall-Daten festlegen",
              "Name und Pfad der Standardfall-Daten sind wie folgt festgelegt :",
              "Select name and path of the Standard-Case-Table",
              "Name and path of the Standard-Case-Table is defined as follows :",
              "SQLite database (*.db)",
              "db",
              "*.db"};
  if (mode < 1 || mode > 4) return nullptr;
  return &modes[mode - 1];
}

}  // namespace

std::string initial_folder(const std::string& current_path) {
  std::string p = trim(current_path);
  if (p.size() >= 2) {
    while (!p.empty()) {
      const char removed = p.back();
      p.pop_back();
      if (removed == '/') break;
    }
    if (p.size() >= 2) return p;
  }
  return QDir::homePath().toStdString();
}

FrmSelectPath::FrmSelectPath(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_selectPath"));
  auto* layout = new QVBoxLayout(this);
  Bezeichnung1 = new QLabel(this);
  Bezeichnung1->setObjectName(QStringLiteral("Bezeichnung1"));
  Bezeichnung2 = new QLabel(this);
  Bezeichnung2->setObjectName(QStringLiteral("Bezeichnung2"));
  Bezeichnung2->setWordWrap(true);
  Bezeichnung2->setFrameShape(QFrame::Panel);
  Bezeichnung2->setFrameShadow(QFrame::Sunken);
  Bezeichnung2->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Bezeichnung2->setMinimumWidth(twips_to_px(7500, *this));
  layout->addWidget(Bezeichnung1);
  layout->addWidget(Bezeichnung2);
  auto* row = new QHBoxLayout;
  Befehl3 = new QPushButton(QStringLiteral("Pfad kontrollieren bzw. neuen Pfad festlegen"), this);
  Befehl3->setObjectName(QStringLiteral("Befehl3"));
  Befehl2 = new QPushButton(QString::fromUtf8("Zurück"), this);
  Befehl2->setObjectName(QStringLiteral("Befehl2"));
  row->addWidget(Befehl3);
  row->addStretch();
  row->addWidget(Befehl2);
  layout->addLayout(row);
  connect(Befehl3, &QPushButton::clicked, this, [this] { Befehl3_Click(); });
  connect(Befehl2, &QPushButton::clicked, this, [this] { Befehl2_Click(); });

  // Form_Load.
  const int16_t lang = model::language().UI_language;
  if (lang == 2) {
    Befehl2->setText(QStringLiteral("Back"));
    Befehl3->setText(QStringLiteral("Select new path / Control existing path"));
  } else if (lang == 1) {
    Befehl2->setText(QString::fromUtf8("Zurück"));
    Befehl3->setText(QStringLiteral("Pfad kontrollieren bzw. neuen Pfad festlegen"));
  }
  Form_Activate();
  adjustSize();
  if (model::settings().Vollbildmodus == 2 && form_main_loaded()) {
    center_over(*this, form_main());
  } else {
    Center_form_vertically(*this);
    Center_form_horizontally(*this);
  }
}

void FrmSelectPath::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void FrmSelectPath::Form_Activate() {
  const int16_t lang = model::language().UI_language;
  const Mode* m = mode_of(model::settings().Path_dialog_mode);
  if (!m || (lang != 1 && lang != 2)) return;
  setWindowTitle(QString::fromUtf8(lang == 1 ? m->caption_de : m->caption_en));
  Bezeichnung1->setText(QString::fromUtf8(lang == 1 ? m->heading_de : m->heading_en));
  Bezeichnung2->setText(QString::fromStdString(*m->path + " "));
}

void FrmSelectPath::Befehl3_Click() {
  const Mode* m = mode_of(model::settings().Path_dialog_mode);
  if (!m) return;
  const std::string remembered = *m->path;
  try {
    FileChoice choice;
    choice.parent = this;
    choice.title = windowTitle().toStdString() + "...";
    choice.folder = initial_folder(remembered);
    choice.filter = m->filter;
    choice.default_suffix = m->suffix;
    if (m->file_name) file_name_ = m->file_name;
    choice.file_name = file_name_;
    const auto chosen = choose_save_file(choice);
    if (!chosen) return;  // cancelled: nothing stored
    file_name_ = *chosen;
    // A path the settings file did not take is not used either (the user is told).
    if (!write_ini(m->section, m->key, *chosen)) return;
    *m->path = *chosen;
    Bezeichnung2->setText(QString::fromStdString(*chosen + " "));
    repaint();
  } catch (const std::exception&) {
    // Any other failure keeps the path as it was, without a message.
    *m->path = remembered;
  }
}

void FrmSelectPath::Befehl2_Click() {
  model::settings().Path_dialog_mode = 0;
  accept();
}

}  // namespace kelo::shell
