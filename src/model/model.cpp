#include "model/model.h"

namespace model {

Language& language() {
  thread_local Language cell;
  return cell;
}
ErrorContext& error_context() {
  thread_local ErrorContext cell;
  return cell;
}
Messages& messages() {
  thread_local Messages cell;
  return cell;
}
PrintControl& print_control() {
  thread_local PrintControl cell;
  return cell;
}
Session& session() {
  thread_local Session cell;
  return cell;
}
Titles& titles() {
  thread_local Titles cell;
  return cell;
}
ExcelState& excel() {
  thread_local ExcelState cell;
  return cell;
}

}  // namespace model
