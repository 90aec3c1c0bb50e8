/*
 * Shared helpers for the short-circuit dialogs. trapped runs a handler's work under the shell's
 * trap and lets an own callback claim an error before report_trapped sees it. show_lines builds
 * its text in the model's shared message cell and then shows it. HintLine filters mouse moves over
 * a dialog and its named widgets to set one label, and add_hint_line creates that label together
 * with its filter.
 */
#include "short_circuit/ks_dialog_support.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QLabel>

#include "common/host.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/handler_trap.h"
#include "shell/helpers.h"
#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

bool trapped(const TrapSite& site, const std::function<void()>& work,
             const std::function<bool(const RuntimeError&)>& own, std::string_view after) {
  return shell::trapped(work, [&](const RuntimeError& e) {
    // own is optional: an empty function, or one that answers false, leaves the error to
    // report_trapped, so a trap without own reports every error.
    if (!own || !own(e)) report_trapped(site, e, after);
  });
}

void show_lines(std::string_view head, std::initializer_list<std::string_view> lines, int style) {
  // The shared Msg_text is overwritten, so whatever an earlier message left there is lost.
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

bool explain_missing_database(const RuntimeError& error) {
  if (error.number() != err::kDatabaseNotFound) return false;
  show_lines({}, {"Die ausgewählte Datenbank existiert", "in diesem Verzeichnis nicht.! ",
                  "Wählen Sie 'Speichern in neuer Datenbank'",
                  "oder schauen Sie in einem anderen Verzeichnis nach.! "});
  return true;
}

void place_over_form(QDialog& dialog, const KS_Form1& form) {
  dialog.adjustSize();
  // Only window mode 2 with the form visible centres over the form; any other mode, or a hidden
  // form, uses the two centring calls below.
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
  // A widget gets the moves over it only with tracking; one without lets
  // them end there, which leaves the line as it is.
  std::vector<QWidget*> watched{&dialog};
  for (const auto& [name, text] : hints_) watched.push_back(dialog.findChild<QWidget*>(name));
  for (const QString& name : clearing_) watched.push_back(dialog.findChild<QWidget*>(name));
  for (QWidget* w : watched) {
    // findChild gives null for a name the dialog does not have, and that widget is skipped, so a
    // misspelt name only loses its hint.
    if (w == nullptr) continue;
    w->setMouseTracking(true);
    w->installEventFilter(this);
  }
}

bool HintLine::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseMove) return QObject::eventFilter(watched, event);
  const auto hint = hints_.find(watched->objectName());
  // The dialog is excluded even if its own name is a hint key, so its free area always empties the
  // line; a clearing widget finds no hint and also reaches the clear below.
  if (watched != &dialog_ && hint != hints_.end()) {
    line_.setText(hint->second);
    return true;  // not on to the dialog, which would empty the line again
  }
  line_.clear();
  return false;
}

QLabel* add_hint_line(QDialog& dialog, QBoxLayout& layout, std::map<QString, QString> hints,
                      std::vector<QString> clearing) {
  auto* line = new QLabel(&dialog);
  line->setObjectName(QStringLiteral("Label10"));
  line->setWordWrap(true);
  line->setMinimumHeight(2 * line->fontMetrics().height());
  look::set_fore(line, look::kDarkBlue);
  layout.addWidget(line);
  new HintLine(dialog, *line, std::move(hints), std::move(clearing));
  return line;
}

}  // namespace kelo::short_circuit
