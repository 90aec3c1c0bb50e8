#include "shell/frm_languageselect.h"

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "common/host.h"
#include "model/model.h"
#include "shell/helpers.h"
#include "shell/settings_store.h"
#include "shell/twips.h"

namespace kelo::shell {

FlagBox::FlagBox(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setCursor(Qt::PointingHandCursor);
}

void FlagBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  if (kind_ == kGermany) {
    const int h = r.height() / 3;
    p.fillRect(0, 0, r.width(), h, QColor(0, 0, 0));
    p.fillRect(0, h, r.width(), h, QColor(221, 0, 0));
    p.fillRect(0, 2 * h, r.width(), r.height() - 2 * h, QColor(255, 206, 0));
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(r, QColor(1, 33, 105));
  const double w = r.width(), h = r.height();
  p.setPen(QPen(Qt::white, h / 5.0));
  p.drawLine(QPointF(0, 0), QPointF(w, h));
  p.drawLine(QPointF(w, 0), QPointF(0, h));
  p.setPen(QPen(QColor(200, 16, 46), h / 15.0));
  p.drawLine(QPointF(0, 0), QPointF(w, h));
  p.drawLine(QPointF(w, 0), QPointF(0, h));
  p.fillRect(QRectF(0, h * 0.4 - h * 0.1, w, h * 0.4), Qt::white);
  p.fillRect(QRectF(w / 2 - h * 0.2, 0, h * 0.4, h), Qt::white);
  p.fillRect(QRectF(0, h / 2 - h * 0.12, w, h * 0.24), QColor(200, 16, 46));
  p.fillRect(QRectF(w / 2 - h * 0.12, 0, h * 0.24, h), QColor(200, 16, 46));
}

void FlagBox::mouseReleaseEvent(QMouseEvent*) {
  emit clicked();
}

FrmLanguageselect::FrmLanguageselect(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_languageselect"));
  setWindowTitle(QStringLiteral("Select Language"));
  // A little wider than designed: the system fonts run wider.
  setFixedSize(twips_to_px(4905, *this), twips_to_px(4515, *this));
  auto place = [this](QWidget* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(twips_to_px(left, *this), twips_to_px(top, *this), twips_to_px(width, *this),
                   twips_to_px(height, *this));
  };
  auto* band = new QWidget(this);
  band->setAutoFillBackground(true);
  QPalette bp = band->palette();
  bp.setColor(QPalette::Window, Qt::white);
  band->setPalette(bp);
  place(band, "Picture3", -20, 0, 4980, 975);
  auto label = [&](const char* name, const char* text, int l, int t, int w, int h) {
    auto* lab = new QLabel(QString::fromUtf8(text), this);
    place(lab, name, l, t, w, h);
    return lab;
  };
  label("Label1", "Please select your desired language...", 0, 120, 4905, 375)
      ->setAlignment(Qt::AlignHCenter);
  label("Label2", "Bitte wählen Sie die gewünschte Sprache...", 0, 480, 4905, 375)
      ->setAlignment(Qt::AlignHCenter);
  Picture1 = new FlagBox(FlagBox::kUnitedKingdom, this);
  place(Picture1, "Picture1", 400, 1200, 1200, 650);
  Option1 = new QRadioButton(QStringLiteral("English"), this);
  place(Option1, "Option1", 1800, 1320, 1400, 250);
  label("Label3", "Englisch", 2000, 1650, 1000, 250);
  Picture2 = new FlagBox(FlagBox::kGermany, this);
  place(Picture2, "Picture2", 400, 2100, 1200, 750);
  Option2 = new QRadioButton(QStringLiteral("German"), this);
  place(Option2, "Option2", 1800, 2220, 1400, 250);
  label("Label4", "Deutsch", 2000, 2540, 1000, 250);
  OkButton = new QPushButton(QStringLiteral("&OK"), this);
  place(OkButton, "OkButton", 400, 3120, 1500, 380);
  CancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
  place(CancelButton, "CancelButton", 2200, 3120, 1500, 380);
  chkShowOnStartup = new QCheckBox(QStringLiteral("Show this dialog when program starts"), this);
  place(chkShowOnStartup, "chkShowOnStartup", 400, 3820, 4400, 252);
  label("Label5", "Sprachauswahl beim Programmstart anzeigen", 650, 4160, 4150, 255);
  OkButton->setFocus();
  OkButton->setDefault(true);

  connect(Picture1, &FlagBox::clicked, this, [this] { Picture1_Click(); });
  connect(Picture2, &FlagBox::clicked, this, [this] { Picture2_Click(); });
  connect(OkButton, &QPushButton::clicked, this, [this] { OkButton_Click(); });
  connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });

  // Form_Load: centred on the screen.
  Center_form_vertically(*this);
  Center_form_horizontally(*this);
}

void FrmLanguageselect::Picture1_Click() {
  Option1->setChecked(true);
}

void FrmLanguageselect::Picture2_Click() {
  Option2->setChecked(true);
}

void FrmLanguageselect::OkButton_Click() {
  auto& lang = model::language();
  lang.Show_language_dialog = chkShowOnStartup->isChecked() ? -1 : 0;
  save_multilang("ShowDialog", lang.Show_language_dialog == -1 ? "-1" : "0");
  if (Option1->isChecked())
    save_multilang("LangId", "2");
  else if (Option2->isChecked())
    save_multilang("LangId", "1");
  accept();
}

void FrmLanguageselect::CancelButton_Click() {
  host().end_program();
}

}  // namespace kelo::shell
