#include "platform/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>
#include <memory>
#include <utility>

namespace kelo::platform {

namespace {

std::function<void(const std::string&)>& document_open_recorder() {
  static std::function<void(const std::string&)> recorder;
  return recorder;
}

}  // namespace

void set_document_open_recorder(std::function<void(const std::string& path)> recorder) {
  document_open_recorder() = std::move(recorder);
}

int open_document(const std::string& path) {
  if (path.empty()) return kOpenFileNotFound;
  QFileInfo file(QString::fromStdString(path));
  if (!QFileInfo(file.absolutePath()).isDir()) return kOpenPathNotFound;
  if (!file.exists() || file.isDir()) return kOpenFileNotFound;
  if (const auto& recorder = document_open_recorder()) {
    recorder(file.absoluteFilePath().toStdString());
    return kOpenDone;
  }
  // QDesktopServices needs the GUI's platform services.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return kOpenNoApplication;
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
    return kOpenNoApplication;
  return kOpenDone;
}

namespace {

QString& document_opener() {
  static QString opener = QStringLiteral("xdg-open");
  return opener;
}

}  // namespace

void set_document_opener(const std::string& program) {
  document_opener() =
      program.empty() ? QStringLiteral("xdg-open") : QString::fromStdString(program);
}

bool open_document_in_background(const std::string& path,
                                 std::function<void(const OpenerEnd& end)> ended) {
  if (path.empty()) return false;
  const QFileInfo file(QString::fromStdString(path));
  if (!file.exists() || file.isDir()) return false;
  // Without a parent: the opener may outlive every window, and quitting
  // must not kill it together with the program it started.
  auto* opener = new QProcess;
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  // A failed start gives no `finished`, every other end does.
  auto report = std::make_shared<std::function<void(const OpenerEnd&)>>(
      [opener, ended = std::move(ended)](const OpenerEnd& end) {
        opener->deleteLater();
        if (ended) ended(end);
      });
  QObject::connect(opener, &QProcess::errorOccurred, opener, [report](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) (*report)({OpenerEnd::Kind::kNotStarted, 0});
  });
  QObject::connect(opener, &QProcess::finished, opener,
                   [report](int code, QProcess::ExitStatus status) {
                     if (status == QProcess::NormalExit)
                       (*report)({OpenerEnd::Kind::kExited, code});
                     else
                       (*report)({OpenerEnd::Kind::kCrashed, 0});
                   });
  opener->start(document_opener(), {file.absoluteFilePath()});
  return true;
}

bool start_program(const std::string& path) {
  QFileInfo program(QString::fromStdString(path));
  if (!program.exists() || program.isDir() || !program.isExecutable()) return false;
  return QProcess::startDetached(program.absoluteFilePath(), {});
}

}  // namespace kelo::platform
