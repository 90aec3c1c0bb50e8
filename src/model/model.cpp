#include "model/model.h"

#include "model/context.h"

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
  static PrintControl cell;
  return cell;
}
Titles& titles() {
  static Titles cell;
  return cell;
}
ExcelState& excel() {
  static ExcelState cell;
  return cell;
}

}  // namespace model
