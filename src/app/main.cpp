#include <QApplication>
#include <QLabel>

#include "ampacity_form/form1.h"
#include "shell/qt_host.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelo::shell::QtHost& host = kelo::shell::qt_host();
  kelo::set_host(&host);
  // The rating methods write a few labels of the input form by name.
  host.caption_sink = [](std::string_view control, std::string_view text) {
    const QString name = QString::fromUtf8(control.data(), static_cast<qsizetype>(control.size()));
    if (auto* label = kelo::form1().findChild<QLabel*>(name))
      label->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
  kelo::install_input_form_hooks();
  // The main window's Exit and close go through the quit prompt, which ends
  // the process itself.
  app.setQuitOnLastWindowClosed(false);
  if (!kelo::shell::S00_Start_Programminitialisierung(true)) return 0;
  return app.exec();
}
