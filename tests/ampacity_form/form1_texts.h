#pragma once
// Every text the input form shows, for comparing the form before and after
// an action that must leave it as it stands.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

#include "ampacity_form/form1.h"

namespace kelo::test {

// In the order of the form's controls: label, button and frame captions, the
// entries of the lists and the tab titles, each with its control's name.
inline std::vector<std::pair<std::string, std::string>> form_texts(const Form1& f) {
  std::vector<std::pair<std::string, std::string>> out;
  out.emplace_back("window", f.windowTitle().toStdString());
  for (const QWidget* w : f.findChildren<QWidget*>()) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      text = label->text();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      text = button->text();
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
      text = frame->title();
    } else if (const auto* list = qobject_cast<const QComboBox*>(w)) {
      for (int i = 0; i < list->count(); ++i) text += list->itemText(i) + QLatin1Char('|');
    } else if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) text += tabs->tabText(i) + QLatin1Char('|');
    } else {
      continue;
    }
    out.emplace_back(w->objectName().toStdString(), text.toStdString());
  }
  return out;
}

}  // namespace kelo::test
