#include "platform/shell.h"

#include <QFileInfo>
#include <QProcess>
#include <memory>
#include <utility>

namespace kelo::platform {

int check_document(const std::string& path) {
  if (path.empty()) return kOpenFileNotFound;
  const QFileInfo file(QString::fromStdString(path));
  if (!QFileInfo(file.absolutePath()).isDir()) return kOpenPathNotFound;
  if (!file.exists() || file.isDir()) return kOpenFileNotFound;
  return 0;
}

namespace {

QString& document_opener() {
  static QString opener = QStringLiteral("xdg-open");
  return opener;
}

int& watched() {
  static int count = 0;
  return count;
}

using Clock = std::function<std::chrono::steady_clock::time_point()>;

Clock& opener_clock() {
  static Clock clock;
  return clock;
}

std::chrono::steady_clock::time_point opener_now() {
  return opener_clock() ? opener_clock()() : std::chrono::steady_clock::now();
}

}  // namespace

void set_opener_clock(Clock clock) {
  opener_clock() = std::move(clock);
}

int openers_watched() {
  return watched();
}

void set_document_opener(const std::string& program) {
  document_opener() =
      program.empty() ? QStringLiteral("xdg-open") : QString::fromStdString(program);
}

bool open_document_in_background(const std::string& path,
                                 std::function<void(const OpenerEnd& end)> ended) {
  if (check_document(path) != 0) return false;
  const QFileInfo file(QString::fromStdString(path));
  // Without a parent: the opener may outlive every window, and quitting
  // must not kill it together with the program it started.
  auto* opener = new QProcess;
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  // A failed start gives no `finished`, every other end does.
  const auto started = opener_now();
  auto report = std::make_shared<std::function<void(OpenerEnd)>>(
      [opener, started, ended = std::move(ended)](OpenerEnd end) {
        --watched();
        opener->deleteLater();
        end.ran_for = std::chrono::duration_cast<std::chrono::milliseconds>(opener_now() - started);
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
  ++watched();
  opener->start(document_opener(), {file.absoluteFilePath()});
  return true;
}

bool start_program(const std::string& path) {
  QFileInfo program(QString::fromStdString(path));
  if (!program.exists() || program.isDir() || !program.isExecutable()) return false;
  return QProcess::startDetached(program.absoluteFilePath(), {});
}

}  // namespace kelo::platform
