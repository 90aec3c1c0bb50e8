#include <QApplication>

#include "ampacity_form/form1.h"
#include "shell/qt_host.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelo::set_host(&kelo::shell::qt_host());
  // The main window's Exit and close go through the quit prompt, which ends
  // the process itself.
  app.setQuitOnLastWindowClosed(false);
  kelo::install_input_form_hooks();
  if (!kelo::shell::S00_Start_Programminitialisierung(true)) return 0;
  return app.exec();
}
