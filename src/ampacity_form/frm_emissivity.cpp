#include "ampacity_form/frm_emissivity.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/core/emissivity.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/helpers.h"

namespace kelo::form {
namespace {

// Enter in the age box moves to the compute button without pressing it.
class AgeEnter : public QObject {
 public:
  AgeEnter(QObject* parent, QWidget* next) : QObject(parent), next_(next) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        next_->setFocus(Qt::OtherFocusReason);
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* next_;
};

QLabel* text_label(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setWordWrap(true);
  return l;
}

QLabel* heading(QWidget* parent, const char* name) {
  QLabel* l = text_label(parent, name);
  QFont f = l->font();
  f.setPointSizeF(12);
  f.setBold(true);
  f.setUnderline(true);
  l->setFont(f);
  l->setAlignment(Qt::AlignCenter);
  l->setStyleSheet(QStringLiteral("color: red;"));
  return l;
}

QFrame* red_frame(QWidget* parent, const char* name) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid red; }").arg(name));
  return f;
}

QPushButton* button(QWidget* parent, const char* name) {
  auto* b = new QPushButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(true);
  return b;
}

}  // namespace

frm_emissivity::frm_emissivity(QWidget* form1) : QDialog(nullptr), form1_(form1) {
  setObjectName(QStringLiteral("frm_emissivity"));
  setStyleSheet(QStringLiteral("QDialog#frm_emissivity { background: #E0E0E0; }"));

  Figur1 = red_frame(this, "Figur1");
  Bezeichnung6 = heading(Figur1, "Bezeichnung6");
  Bezeichnung9 = text_label(Figur1, "Bezeichnung9");
  Bezeichnung2 = text_label(Figur1, "Bezeichnung2");
  Bezeichnung3 = text_label(Figur1, "Bezeichnung3");
  Bezeichnung4 = text_label(Figur1, "Bezeichnung4");
  Bezeichnung5 = text_label(Figur1, "Bezeichnung5");
  Bezeichnung10 = text_label(Figur1, "Bezeichnung10");
  Bezeichnung10->setAlignment(Qt::AlignCenter);
  QFont bold = Bezeichnung10->font();
  bold.setBold(true);
  Bezeichnung10->setFont(bold);
  Bezeichnung14 = text_label(Figur1, "Bezeichnung14");
  Text1 = new QLineEdit(Figur1);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(6);
  Bezeichnung12 = text_label(Figur1, "Bezeichnung12");
  Bezeichnung15 = text_label(Figur1, "Bezeichnung15");
  Bezeichnung15->setFrameShape(QFrame::Box);
  Bezeichnung15->setAutoFillBackground(true);
  Bezeichnung15->setBackgroundRole(QPalette::Base);
  Befehl1 = button(Figur1, "Befehl1");
  Befehl2 = button(Figur1, "Befehl2");
  Command1 = button(Figur1, "Command1");
  Figur2 = red_frame(this, "Figur2");
  Bezeichnung7 = heading(Figur2, "Bezeichnung7");
  Bezeichnung8 = text_label(Figur2, "Bezeichnung8");

  auto* upper = new QVBoxLayout(Figur1);
  for (QLabel* l : {Bezeichnung6, Bezeichnung9, Bezeichnung2, Bezeichnung3, Bezeichnung4,
                    Bezeichnung5, Bezeichnung10}) {
    upper->addWidget(l);
  }
  auto* entry = new QGridLayout;
  entry->addWidget(Bezeichnung14, 0, 0);
  entry->addWidget(Text1, 1, 0);
  entry->addWidget(Bezeichnung12, 2, 0);
  entry->addWidget(Bezeichnung15, 3, 0);
  entry->addWidget(Befehl1, 0, 1, 2, 1);
  entry->addWidget(Befehl2, 2, 1);
  entry->addWidget(Command1, 3, 1);
  upper->addLayout(entry);
  auto* lower = new QVBoxLayout(Figur2);
  lower->addWidget(Bezeichnung7);
  lower->addWidget(Bezeichnung8);
  auto* all = new QVBoxLayout(this);
  all->addWidget(Figur1);
  all->addWidget(Figur2);
  setTabOrder(Text1, Befehl1);
  setTabOrder(Befehl1, Befehl2);
  setTabOrder(Befehl2, Command1);

  // Design texts; the caption routine replaces them.
  setWindowTitle(QString::fromUtf8("Emissionsverhältnis des Leiterseiles"));
  Command1->setText(QString::fromUtf8("&Zurück"));
  Bezeichnung9->setText(QString::fromUtf8(
      "Es kann nachfolgend eine Umrechnung durchgeführt werden, in welcher das Seilalter "
      "einzugeben ist, und das zugehöriges Emissionsverhältnis gemäß nachfolgender Formel "
      "berechnet wird."));

  Text1->installEventFilter(new shell::DecimalKeyFilter(Text1));
  Text1->installEventFilter(new AgeEnter(Text1, Befehl1));
  connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
  connect(Befehl1, &QPushButton::clicked, this, [this] { Befehl1_Click(); });
  connect(Befehl2, &QPushButton::clicked, this, [this] { Befehl2_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

  // The designed client width (5790 twips), so that the headings fit one line.
  setMinimumWidth(386);

  // Form_Load: captions first, then the place (once the size is known).
  Set_captions_by_language();
  adjustSize();
  place();
}

void frm_emissivity::Set_captions_by_language() {
  const int16_t language = model::language().UI_language;
  auto set = [](auto* w, const char* text) { w->setText(QString::fromUtf8(text)); };
  if (language == 1) {
    setWindowTitle(QString::fromUtf8("Emissionsverhältnis des Leiterseiles"));
    set(Befehl1, "E-Verhältnis berechnen");
    set(Befehl2, "E-Verhältnis übernehmen");
    set(Command1, "Zurück");
    set(Bezeichnung10, " E-Verhältnis =0.3 + (0.6 * Seilalter) / (1 + Seilalter)    ");
    set(Bezeichnung12, "E-Verhältnis :");
    set(Bezeichnung14, "Seilalter :");
    set(Bezeichnung6, "Für blanke Leiterseile :");
    set(Bezeichnung7, "Für beschichtete Leiterseile :");
    set(Bezeichnung2,
        "Mit dem Seilalter wird der Zeitraum bezeichnet,  über welchem das Seil auf dem "
        "Spannfeld installiert ist.");
    set(Bezeichnung3,
        "Freileitungsseile, die über viele Jahre im Freien installiert waren, weisen ein hohes "
        "Emmissionsverhältnis auf, welches nahe an das des schwarzen Körpers herankommt. Diese "
        "starke zeitliche Zunahme wird durch Witterungs- und anthropone Einflüsse "
        "(Industrieabgase u. ä.) ausgelöst.        ");
    set(Bezeichnung4,
        "Sie führen zu einer Aufrauhung der Seiladern und begünstigen somit die Ablagerung von "
        "Schmutzpartikeln auf der Seiloberfläche.");
    set(Bezeichnung5,
        "Die Altersangabe sollte bis zu einem Seilalter von 10 Jahren  möglichst auf das Jahr "
        "genau angegeben werden. Ab einem Alter von 9 - 10 Jahren genügt auch eine grobe "
        "Schätzung, da die Funktion Seilalter / Emmissionsverhältnis einem Grenzwert "
        "zustrebt.              ");
    set(Bezeichnung8,
        "Das nach obiger Formel aus dem Seilalter errechnete Emissionsverhältnis ist für "
        "beschichtete Seile nicht gültig. Es muß hier direkt ein Emissionsverhältnis (evtl. aus "
        "Datenblatt des Herstellers) angegeben werden. ");
  } else if (language == 2) {
    setWindowTitle(QStringLiteral("Emissivity"));
    set(Befehl1, "Calculate emissivity");
    set(Befehl2, "Use calculated emissivity");
    set(Command1, "Back");
    set(Bezeichnung10, " Emissivity = 0.3 + (0.6 * conductor age) / (1 + conductor age) ");
    set(Bezeichnung12, "Emissivity :");
    set(Bezeichnung14, "Conductor age:");
    set(Bezeichnung6, "For blank aluminium conductors :");
    set(Bezeichnung7, "For painted / laminated conductors :");
    set(Bezeichnung9,
        "Here you can make a calculation from conductor age to emissivity for conductors with "
        "blank aluminium outer strand.");
    set(Bezeichnung2,
        "Conductor age is the time within the conductor is installed on the overhead line "
        "span.");
    set(Bezeichnung3,
        "Conductors who are installed a very long time on the span, have a high emissivity "
        "which is mainly caused from weather influence and industrial air pollution.");
    set(Bezeichnung4, "");
    set(Bezeichnung5,
        "The conductore age should, if possible, determined year-sharp until an age of 10 "
        "years. For conductors older than 10 Jahren a vague prediction is permitted.");
    set(Bezeichnung8,
        "You can't use the above formula for painted or laminated conductors. You normally get "
        "the emissivity directly from the conductor data sheet from the manufacturer. ");
  }
}

void frm_emissivity::place() {
  if (model::settings().Vollbildmodus == 2 && form1_ != nullptr) {
    shell::center_over(*this, *form1_);
  } else {
    shell::Center_form_vertically(*this);
    shell::Center_form_horizontally(*this);
  }
}

void frm_emissivity::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Form_Activate: the age box takes the focus.
  Text1->setFocus(Qt::OtherFocusReason);
}

void frm_emissivity::Text1_Change() {
  if (on_conductor_age_changed(Text1->text().toStdString()) && can_take_focus(Text1)) {
    Text1->setFocus(Qt::OtherFocusReason);
  }
}

void frm_emissivity::Befehl1_Click() {
  const AgeEstimate e = compute_emissivity_from_age();
  if (e.write_zero) Text1->setText(QStringLiteral("0"));
  if (e.refused) {
    if (can_take_focus(Text1)) Text1->setFocus(Qt::OtherFocusReason);
    return;
  }
  Bezeichnung15->setText(QString::fromStdString(e.result_text));
}

void frm_emissivity::Befehl2_Click() {
  const QString text = QString::fromStdString(take_over_emissivity());
  if (form1_ != nullptr) {
    // The box's own change handling reads the text it keeps.
    if (auto* box = form1_->findChild<QLineEdit*>(QStringLiteral("Text2"))) box->setText(text);
  }
  accept();
}

void frm_emissivity::Command1_Click() {
  reject();
}

void show_emissivity_dialog(QWidget* form1) {
  auto* dialog = new frm_emissivity(form1);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->exec();
}

}  // namespace kelo::form
