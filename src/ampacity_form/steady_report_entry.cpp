#include "ampacity_form/steady_report_entry.h"

#include "print/print_entries.h"

namespace kelo::form {

void Show_steady_report(bool preview, QWidget* owner) {
  if (preview)
    print::show_print_preview(owner);
  else
    print::show_print_select(owner);
}

}  // namespace kelo::form
