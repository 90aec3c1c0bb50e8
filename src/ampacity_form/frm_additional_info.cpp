#include "ampacity_form/frm_additional_info.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ampacity_form/core/additional_info.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/helpers.h"

namespace kelo::form {

frm_additional_info::frm_additional_info(const std::string& topic, QWidget* form1)
    : QDialog(nullptr) {
  setObjectName(QStringLiteral("frm_additional_info"));
  setWindowTitle(QStringLiteral("Additional Info "));
  Label1 = new QLabel(QStringLiteral("Label1"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label1->setFrameShape(QFrame::Box);
  Label1->setAutoFillBackground(true);
  Label1->setStyleSheet(QStringLiteral("background: white;"));
  QFont f = Label1->font();
  f.setPointSizeF(9.75);
  Label1->setFont(f);
  Label1->setMinimumSize(633, 609);  // 9495 x 9135 twips at 96 dpi
  Command1 = new QPushButton(QString::fromUtf8("&Zurück"), this);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(Command1, 0, Qt::AlignHCenter);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

  // Form_Load: captions, place, then the text, rebuilt from scratch.
  Set_captions_by_language();
  adjustSize();
  if (model::settings().Vollbildmodus == 2 && form1 != nullptr) {
    shell::center_over(*this, *form1);
  } else {
    shell::Center_form_vertically(*this);
    shell::Center_form_horizontally(*this);
  }
  const std::string text = additional_info_text(topic, model::language().UI_language);
  if (!text.empty()) {
    // Lines end in a line feed and a carriage return; the label needs only
    // the line feed.
    QString shown = QString::fromStdString(text);
    shown.remove(QLatin1Char('\r'));
    Label1->setText(shown);
  }
}

void frm_additional_info::Set_captions_by_language() {
  const int16_t language = model::language().UI_language;
  if (language == 1) {
    setWindowTitle(QString::fromUtf8("Zusätzliche Infos"));
    Command1->setText(QString::fromUtf8("Zurück"));
  } else if (language == 2) {
    setWindowTitle(QStringLiteral("Additional infos"));
    Command1->setText(QStringLiteral("Back"));
  }
}

void frm_additional_info::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Command1->setFocus(Qt::OtherFocusReason);
}

void frm_additional_info::Command1_Click() {
  reject();
}

void show_additional_info(const std::string& topic, QWidget* form1) {
  auto* dialog = new frm_additional_info(topic, form1);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->exec();
}

}  // namespace kelo::form
