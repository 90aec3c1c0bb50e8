#include "short_circuit/ks_dialog_support.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <algorithm>

#include "common/host.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/helpers.h"
#include "short_circuit/ks_form1.h"

namespace kelo::short_circuit {

BusyPointer::BusyPointer() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyPointer::~BusyPointer() {
  QApplication::restoreOverrideCursor();
}

bool trapped(const TrapSite& site, const std::function<void()>& work,
             const std::function<bool(const RuntimeError&)>& own, std::string_view after) {
  try {
    work();
    return true;
  } catch (const RuntimeError& e) {
    if (!own || !own(e)) report_trapped(site, e, after);
    return false;
  }
}

void show_lines(std::string_view head, std::initializer_list<std::string_view> lines, int style) {
  std::string& m = model::messages().Msg_text;
  m.clear();
  if (!head.empty()) {
    m += head;
    m += "\r\n";
  }
  for (std::string_view line : lines) {
    m += line;
    m += "\r\n";
  }
  host().message_box(m, style, kAppTitle);
}

void place_over_form(QDialog& dialog, const KS_Form1& form) {
  dialog.adjustSize();
  if (model::settings().Vollbildmodus == 2 && form.isVisible()) {
    shell::center_over(dialog, form);
  } else {
    shell::Center_form_vertically(dialog);
    shell::Center_form_horizontally(dialog);
  }
}

HintLine::HintLine(QDialog& dialog, QLabel& line, std::map<QString, QString> hints,
                   std::vector<QString> clearing)
    : QObject(&dialog),
      dialog_(dialog),
      line_(line),
      hints_(std::move(hints)),
      clearing_(std::move(clearing)) {
  // Moves over widgets without tracking of their own reach the dialog.
  dialog.setMouseTracking(true);
  dialog.installEventFilter(this);
}

bool HintLine::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &dialog_ && event->type() == QEvent::MouseMove) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    const QWidget* under = dialog_.childAt(at);
    const QString name = under != nullptr ? under->objectName() : QString();
    const auto hint = hints_.find(name);
    if (hint != hints_.end()) {
      line_.setText(hint->second);
    } else if (under == nullptr ||
               std::find(clearing_.begin(), clearing_.end(), name) != clearing_.end()) {
      line_.clear();
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kelo::short_circuit
