#include "ampacity_form/steady_report_entry.h"

namespace kelo::form {

void Show_steady_report(bool /*preview*/, QWidget* /*owner*/) {
  // The report and its windows come with the printing; until then nothing opens.
}

}  // namespace kelo::form
