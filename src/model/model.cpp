/*
 * Hands out the shared cells. The context cells forward to the calling thread's context; the
 * interface-thread cells are function-local statics behind a thread check. The error handler's
 * names come straight from the cells on the interface thread, and from the context's copy on any
 * other thread.
 */
#include "model/model.h"

#include "model/context.h"
#include "model/interface_cells.h"

namespace model {

Language& language() {
  return context().language;
}
ErrorContext& error_context() {
  return context().error_context;
}
Messages& messages() {
  return context().messages;
}
Session& session() {
  return context().session;
}

// Cells of the interface thread.
PrintControl& print_control() {
  check_interface_thread("print_control");
  static PrintControl cell;
  return cell;
}
Titles& titles() {
  check_interface_thread("titles");
  static Titles cell;
  return cell;
}
ExcelState& excel() {
  check_interface_thread("excel");
  static ExcelState cell;
  return cell;
}

namespace {

HandlerNames names_from_cells() {
  return {.Product_title = titles().Title_strings_current[2],
          .Excel_sheet_name = excel().Excel_sheet_name};
}

}  // namespace

// On the interface thread the cells themselves; a worker never reads them.
HandlerNames handler_names() {
  return is_interface_thread() ? names_from_cells() : context().handler_names;
}

void take_handler_names(CalcContext& ctx) {
  // Copies from the interface-thread cells, so call it on the interface thread before a worker
  // gets ctx.
  ctx.handler_names = names_from_cells();
}

}  // namespace model
