#pragma once
// What the short-circuit case dialogs share: the busy pointer, the error
// trap of an event handler, placing a dialog and the hint line under the
// mouse.

#include <QObject>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/busy_pointer.h"
#include "short_circuit/ks_messages.h"

class QBoxLayout;
class QDialog;
class QLabel;
class QWidget;

namespace kelo::short_circuit {

class KS_Form1;

using platform::BusyPointer;

// Runs the work of an event handler under its error trap. A run-time error
// goes first to own, which answers true when it has said what there is to
// say, else it is reported by the scheme of report_trapped (with after).
// True when the work ran to its end.
bool trapped(const TrapSite& site, const std::function<void()>& work,
             const std::function<bool(const RuntimeError&)>& own = {}, std::string_view after = {});

// A message box under the program's title, its lines each ended by a line
// break, the first of them head (left out when empty).
void show_lines(std::string_view head, std::initializer_list<std::string_view> lines,
                int style = 0);

// For a trap's own: a database file that is not there gets the message
// that names the way out; true when the error was that one.
bool explain_missing_database(const RuntimeError& error);

// Centres a sized dialog over the short-circuit form in window mode,
// otherwise on the screen.
void place_over_form(QDialog& dialog, const KS_Form1& form);

// The hint line of a dialog: moving the mouse over a widget named in hints
// shows its text, over a widget named in clearing or over the dialog's free
// area empties the line, and over any other widget leaves it as it is.
class HintLine : public QObject {
 public:
  HintLine(QDialog& dialog, QLabel& line, std::map<QString, QString> hints,
           std::vector<QString> clearing);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QDialog& dialog_;
  QLabel& line_;
  std::map<QString, QString> hints_;
  std::vector<QString> clearing_;
};

// Label10, a dialog's hint line: dark blue, room for two lines, added to the
// end of layout, its hints as HintLine shows them.
QLabel* add_hint_line(QDialog& dialog, QBoxLayout& layout, std::map<QString, QString> hints,
                      std::vector<QString> clearing);

}  // namespace kelo::short_circuit
