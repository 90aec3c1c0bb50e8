#include <QApplication>

#include "ampacity_form/form1.h"
#include "cases/case_commands.h"
#include "cases/case_database.h"
#include "common/host.h"
#include "excel/excel_hooks.h"
#include "measurement/measurement_window.h"
#include "model/context.h"
#include "platform/file_size_limit.h"
#include "shell/qt_host.h"
#include "shell/startup.h"
#include "short_circuit/ks_case_database.h"
#include "short_circuit/ks_form1.h"

namespace {

// Every event handler carries out an end of the program raised inside it;
// this catches one that a handler let through, so it never unwinds into Qt.
class KeloApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const kelo::EndProgram&) {
      kelo::end_program_from_interface_thread();
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // A write past a file-size limit fails (EFBIG) and is said, rather than
  // end the program, from the first file it writes on.
  kelo::platform::ignore_file_size_signal();
  model::bind_interface_thread();
  KeloApplication app(argc, argv);
  // What a message box without a title of its own shows; the application
  // name, which settings and paths follow, stays as it is.
  KeloApplication::setApplicationDisplayName(QStringLiteral("Kelo"));
  kelo::set_host(&kelo::shell::qt_host());
  kelo::install_input_form_hooks();
  kelo::measurement::install_measurement_hooks();
  kelo::install_short_circuit_form_hooks();
  kelo::excel::install_excel_hooks();
  kelo::cases::install_case_database_commands();
  kelo::shell::shipped_databases() = {kelo::cases::ensure_quick_access_database,
                                      kelo::short_circuit::ensure_standard_case_database};
  // The main window's Exit and close go through the quit prompt, which ends
  // the process itself.
  app.setQuitOnLastWindowClosed(false);
  if (!kelo::shell::S00_Start_Programminitialisierung(true)) return 0;
  return app.exec();
}
