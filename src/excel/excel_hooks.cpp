/*
 * Registers two shell callbacks: the Excel dialog opener passes its mode through, and the workbook
 * closer runs Excel_close.
 */
#include "excel/excel_hooks.h"

#include "excel/excel_layer.h"
#include "excel/frm_excel_io.h"
#include "shell/hooks.h"
#include "shell/qt_host.h"

namespace kelo::excel {

void install_excel_hooks() {
  shell::window_hooks().open_excel_dialog = [](int mode) { open_excel_dialog(mode); };
  // The closer discards Excel_close's result, since that call shows its own save message first.
  shell::qt_host().workbook_closer = [] { Excel_close(); };
}

}  // namespace kelo::excel
