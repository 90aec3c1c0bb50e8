#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "shell/qt_host.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kelo::set_host(&kelo::shell::qt_host());
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Kelo V.8.1"));
  window.setCentralWidget(new QLabel(QStringLiteral("Kelo V.8.1")));
  window.resize(800, 600);
  window.show();
  return app.exec();
}
