#include "shell/frm_info_kelo.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstring>
#include <string>

#include "model/model.h"
#include "shell/form_main.h"
#include "shell/twips.h"

namespace kelo::shell {

std::string Build_date() {
  // __DATE__ is "Mmm dd yyyy".
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string d = __DATE__;
  int month = 1;
  for (int i = 0; i < 12; ++i)
    if (d.compare(0, 3, kMonths[i]) == 0) month = i + 1;
  std::string day = d.substr(4, 2);
  if (day[0] == ' ') day[0] = '0';
  const std::string mm = (month < 10 ? "0" : "") + std::to_string(month);
  return day + "." + mm + "." + d.substr(7, 4);
}

namespace {
QString q(const std::string& s) {
  return QString::fromStdString(s);
}
}  // namespace

FrmInfoKelo::FrmInfoKelo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frm_info_kelo"));
  setWindowTitle(QStringLiteral("Info..."));
  const int w = twips_to_px(6000, *this);
  resize(w, twips_to_px(4200, *this));

  // The strip at the top: a band in the start screen's colours.
  auto* strip = new QWidget(this);
  strip->setObjectName(QStringLiteral("Picture1"));
  strip->setAutoFillBackground(true);
  QPalette sp = strip->palette();
  sp.setColor(QPalette::Window, QColor(0, 64, 128));
  strip->setPalette(sp);
  strip->setGeometry(0, 0, w, twips_to_px(1600, *this));

  QFont title_font(QStringLiteral("Arial"));
  title_font.setPointSizeF(27.75);
  auto make_title = [&](const char* name, QColor colour, int left, int top) {
    auto* l = new QLabel(QStringLiteral("Tumi V.X.Yz "), this);
    l->setObjectName(QLatin1String(name));
    l->setFont(title_font);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->setGeometry(twips_to_px(left, *this), twips_to_px(top, *this), w - twips_to_px(300, *this),
                   twips_to_px(700, *this));
    return l;
  };
  Label2 = make_title("Label2", QColor(192, 192, 192), 105, 1920);
  Label12 = make_title("Label12", QColor(64, 64, 64), 120, 1930);

  Label4 =
      new QLabel(QStringLiteral("Stromstärke-/Temperaturberechnung von Seilen Version X.Yz"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setWordWrap(true);
  Label4->setGeometry(twips_to_px(105, *this), twips_to_px(2700, *this),
                      w - twips_to_px(300, *this), twips_to_px(600, *this));
  Label7 = new QLabel(QStringLiteral("Compilierungsdatum: "), this);
  Label7->setObjectName(QStringLiteral("Label7"));
  Label7->setGeometry(twips_to_px(105, *this), twips_to_px(3300, *this),
                      w - twips_to_px(300, *this), twips_to_px(300, *this));
  Befehl1 = new QPushButton(QStringLiteral("&Zurück"), this);
  Befehl1->setObjectName(QStringLiteral("Befehl1"));
  Befehl1->setAutoDefault(false);
  Befehl1->setGeometry(w - twips_to_px(1700, *this), twips_to_px(3700, *this),
                       twips_to_px(1500, *this), twips_to_px(380, *this));
  connect(Befehl1, &QPushButton::clicked, this, &QDialog::accept);
  Set_captions_by_language();
}

void FrmInfoKelo::Set_captions_by_language() {
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  const auto& t = model::titles();
  const auto& set = lang == 1 ? t.Title_strings_german : t.Title_strings_english;
  setWindowTitle(QStringLiteral("Info..."));
  Label2->setText(q(set[0]));
  Label12->setText(q(set[0]));
  Label4->setText(q(set[1]));
  Label7->setText(q((lang == 1 ? "Compilierungsdatum: " : "Date of compilation: ") + Build_date()));
  Befehl1->setText(lang == 1 ? QStringLiteral("Zurück") : QStringLiteral("Back"));
}

void FrmInfoKelo::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Set_captions_by_language();
  if (form_main_loaded()) {
    const QWidget& m = form_main();
    const QRect g = m.frameGeometry();
    move(static_cast<int>(g.x() + (g.width() - frameGeometry().width()) / 2.0),
         static_cast<int>(g.y() + (g.height() - frameGeometry().height()) / 2.0));
  }
  Befehl1->setFocus();
}

}  // namespace kelo::shell
