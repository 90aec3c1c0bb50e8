#include "ampacity_form/captions_form1.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QWidget>

#include "ampacity_form/core/form1_captions.h"
#include "model/input_data.h"
#include "model/model.h"

namespace kelo::form {
namespace {

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

void set_caption(QWidget* form, std::string_view control, std::string_view text) {
  QObject* o = form->findChild<QObject*>(qs(control));
  if (o == nullptr) return;
  QString caption = qs(text);
  if (auto* label = qobject_cast<QLabel*>(o)) {
    // The two middle parts of the resistivity unit were drawn in a symbol
    // font, where "W" is the capital omega.
    if ((control == "Label2_26" || control == "Label2_46") && caption == QStringLiteral("W")) {
      caption = QString(QChar(0x03A9));
    }
    label->setText(label_text(caption));
  } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
    button->setText(caption);
  } else if (auto* box = qobject_cast<QGroupBox*>(o)) {
    box->setTitle(caption);
  } else if (auto* menu = qobject_cast<QMenu*>(o)) {
    menu->setTitle(caption);
  } else if (auto* action = qobject_cast<QAction*>(o)) {
    action->setText(caption);
  }
}

}  // namespace

QString label_text(const QString& caption) {
  QString out;
  out.reserve(caption.size());
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += caption[i];
  }
  return out;
}

void set_design_captions(QWidget* form) {
  if (form == nullptr) return;
  for (const Caption& c : form1_captions()) set_caption(form, c.control, c.german);
  set_caption(form, "Label2_13", "Drahtdurchmesser:");
  for (std::string_view quadratic : {"Label2_9", "Label2_76"}) {
    set_caption(form, quadratic, "quadratic temperature coefficient  DC-resistiviy:");
  }
  set_caption(form, "Option3_2", "Temperature (new) :");
}

void Set_captions_by_language(QWidget* form) {
  const int16_t language = model::language().UI_language;
  if (form == nullptr || (language != 1 && language != 2)) return;
  const bool english = language == 2;
  model::InputData& d = model::input();

  if (auto* combo = form->findChild<QComboBox*>(QStringLiteral("Combo3"))) {
    {
      // Refilling is no selection; only the explicit one below is.
      const QSignalBlocker quiet(combo);
      combo->clear();
      for (const Caption& entry : bundle_list_entries()) {
        combo->addItem(qs(english ? entry.english : entry.german));
      }
      combo->setCurrentIndex(-1);
    }
    if (d.Bundle_count < 1 || d.Bundle_count > 8) d.Bundle_count = 1;
    combo->setCurrentIndex(d.Bundle_count - 1);
  } else if (d.Bundle_count < 1 || d.Bundle_count > 8) {
    d.Bundle_count = 1;
  }

  form->setWindowTitle(QString::fromStdString(model::titles().Title_strings_current[1]));

  for (const Caption& c : form1_captions()) {
    set_caption(form, c.control, english ? c.english : c.german);
  }
  const ConductorTexts conductor =
      conductor_texts(d.Conductor_type, d.Conductor_shape, d.Method_Puffer, language);
  if (conductor.Label3) set_caption(form, "Label3", *conductor.Label3);
  if (conductor.Label45) set_caption(form, "Label45", *conductor.Label45);
  set_caption(form, "Label2_13", conductor.Label2_13);

  if (auto* tabs = form->findChild<QTabWidget*>(QStringLiteral("SSTab1"))) {
    int tab = 0;
    for (const Caption& t : form1_tab_titles()) {
      if (tab < tabs->count()) tabs->setTabText(tab, qs(english ? t.english : t.german));
      ++tab;
    }
  }
}

}  // namespace kelo::form
