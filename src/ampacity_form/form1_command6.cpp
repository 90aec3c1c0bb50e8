/*
 * Runs the diagram command inside the interface-action wrapper and a trap that hands unexpected
 * runtime errors to report. It resets the heat-balance flag, marks the inputs as unchecked (-1)
 * and asks the diagram input check. On failure it shows the check's message if there is one, sets
 * Input_ok to 0 and focuses the control the check named. On success it clears the Webs low-wind
 * answer, saves copies of the inputs and opens the steady diagram owned by the form.
 */
#include "ampacity_form/form1_command6.h"

#include <QComboBox>
#include <QLineEdit>

#include "ampacity_form/form1.h"
#include "common/host.h"
#include "diagrams/core/diagram_inputs.h"
#include "diagrams/core/saved_copies.h"
#include "diagrams/frm_graph_steady.h"
#include "model/checks.h"
#include "model/model.h"
#include "model/webs_kirn.h"
#include "shell/handler_trap.h"

namespace kelo::form {
namespace {

// Error numbers that report passes over without any message box.
constexpr int kNoCurrentRecord = 3021;
constexpr int kObjectUnloaded = 364;

// Maps the focus name given by the diagram input check to a widget; only these four table-range
// controls are known, and any other name gives nullptr, so focus stays where it is.
QWidget* control(Form1& f, const std::string& name) {
  if (name == "Text5") return f.Text5;
  if (name == "Text6") return f.Text6;
  if (name == "Combo1") return f.Combo1;
  if (name == "Text8") return f.Text8;
  return nullptr;
}

// What the command's own trap says about an error it did not expect.
void report(const RuntimeError& e) {
  // Only German (1) and English (2) produce a message; any other language value leaves the error
  // unreported.
  const int16_t language = model::language().UI_language;
  if (language != 1 && language != 2) return;
  const int n = e.number();
  if (n == kNoCurrentRecord || n == kObjectUnloaded) return;
  const std::string number = std::to_string(n);
  // The text overwrites the shared message field before it is shown.
  auto& msg = model::messages().Msg_text;
  if (language == 1) {
    msg = "Fehler " + number + " in Form1_command6_click\r\n";
    msg += "Fehler " + number + " bei Zeile 0 aufgetreten.\r\n";
    msg += "Bitte Programm schlie\u00dfen und neu starten\r\n";
    msg += "Tritt dieser Fehler h\u00e4ufig auf\r\n";
    msg += "setzen Sie sich bitte mit dem Entwickler\r\n";
    msg += "in Verbindung.";
  } else {
    msg = "Error " + number + " in Form1_command6_click\r\n";
    msg += "Error " + number + " at row 0 occured.\r\n";
    msg += "Please shut down program and start new\r\n";
    msg += "If this occures more often\r\n";
    msg += "please contact the developer of the software.\r\n";
  }
  host().message_box(msg, mb::kOk + mb::kCritical,
                     language == 1 ? "Unbehandelter Fehler" : "Unhandled error");
}

}  // namespace

void Command6_Click(Form1& f) {
  run_interface_action([&] {
    shell::trapped(
        [&] {
          model::session().Show_heat_balance = 0;
          // Stays -1 only if the check passes; a failed check sets it to 0 below.
          model::checks().Input_ok = -1;
          const diagrams::DiagramInputCheck check = diagrams::check_diagram_inputs();
          if (!check.ok) {
            if (!check.text.empty())
              host().message_box(check.text, mb::kOk + mb::kCritical, check.title);
            model::checks().Input_ok = 0;
            if (QWidget* w = control(f, check.focus)) w->setFocus();
            return;
          }
          // The low-wind question of the Webs method is asked afresh.
          model::webs_kirn().Webs_min_wind_answer = 0;
          diagrams::store_saved_copies();
          diagrams::show_steady_diagram(&f);
        },
        report);
  });
}

}  // namespace kelo::form
