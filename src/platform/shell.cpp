#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace kelo::platform {

int open_document(const std::string& path) {
  if (path.empty()) return kOpenFileNotFound;
  QFileInfo file(QString::fromStdString(path));
  if (!QFileInfo(file.absolutePath()).isDir()) return kOpenPathNotFound;
  if (!file.exists() || file.isDir()) return kOpenFileNotFound;
  // QDesktopServices needs the GUI's platform services.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kOpenNoApplication;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
    return kOpenNoApplication;
  return kOpenDone;
}

bool start_program(const std::string& path) {
  QFileInfo program(QString::fromStdString(path));
  if (!program.exists() || program.isDir() || !program.isExecutable()) return false;
  return QProcess::startDetached(program.absoluteFilePath(), {});
}

}  // namespace kelo::platform
