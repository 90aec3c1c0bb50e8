#pragma once
// The X11 selection a middle click pastes, for the tests of copies. The
// offscreen platform the tests run on has none: such a test runs itself
// again in a child on an X server of its own (Xvfb, Qt's xcb platform) and
// reads what is selected there through another client of that display,
// the reader built beside the test programs (KELO_SELECTION_READER).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QByteArray>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <string>
#include <vector>

#include "support/label_hand.h"
#include "support/oracle_programs.h"
#include "support/this_test_again.h"

namespace kelo::test {

// The running test on an X display of its own, of the size given: true in
// the child, where the test goes on. In the test itself false once the
// child has run, its failures the test's; the test skipped, saying why,
// where Xvfb is not installed, and failed where it is and does not start.
// The test's application is made first.
inline bool on_x_display(QSize screen) {
  if (qEnvironmentVariableIsSet("KELO_X_DISPLAY")) return true;
  const std::string xvfb = find_program("Xvfb");
  if (xvfb.empty()) {
    skip_and_go_on(
        "Xvfb is missing: install xvfb (scripts/setup does); the offscreen platform has no "
        "selection a middle click pastes");
    return false;
  }
  QProcess server;
  // Gone with the test, however it ends.
  server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  // It says its number on its output. Clients reach it by its abstract
  // socket only: no socket file nor lock file in /tmp.
  server.start(QString::fromStdString(xvfb),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-nolisten"), QStringLiteral("unix"),
                QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height())});
  // No ceiling of our own: ctest's guards against a hang.
  while (!server.canReadLine() && server.waitForReadyRead(-1)) {
  }
  const QByteArray number = server.readLine().trimmed();
  if (number.isEmpty()) {
    server.kill();
    server.waitForFinished(-1);
    ADD_FAILURE() << "Xvfb did not start; it said:\n"
                  << server.readAllStandardError().toStdString();
    return false;
  }
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":") + QString::fromLatin1(number));
  // The server asks for no cookie; one of the user's for the same number
  // would be refused.
  env.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/dev/null"));
  env.insert(QStringLiteral("KELO_X_DISPLAY"), QStringLiteral("1"));
  run_this_test_again(env);
  server.terminate();
  server.waitForFinished(-1);
  return false;
}

// What another client of the display reads in the selection a middle click
// pastes; a failure of the test, showing what the reader said, where it
// reads no text. This program's events run meanwhile: as the selection's
// owner it gives the reader the text.
inline QString x_selection() {
  QProcess reader;
  QEventLoop loop;
  QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
  reader.start(QString::fromUtf8(KELO_SELECTION_READER), {});
  if (!reader.waitForStarted(-1)) {
    ADD_FAILURE() << "the selection's reader did not start: " << reader.errorString().toStdString();
    return {};
  }
  // No ceiling of our own: ctest's guards against a hang.
  loop.exec();
  if (reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
    ADD_FAILURE() << "the selection's reader ended "
                  << (reader.exitStatus() == QProcess::NormalExit
                          ? "with status " + std::to_string(reader.exitCode())
                          : std::string("by a signal"))
                  << ":\n"
                  << reader.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(reader.readAllStandardOutput());
}

// What the selection holds after each of these in turn, as "how: text":
// a triple click on line `first` of the label (on its fifth character),
// Ctrl+A, a triple click on line `second`, the menu's Select All clicked.
inline std::vector<std::string> selections_by_hand(LabelHand& hand, int first, int second) {
  std::vector<std::string> read;
  const auto keep = [&read](const std::string& how) {
    read.push_back(how + ": " + x_selection().toStdString());
  };
  hand.triple_click(hand.line(first, 4));
  keep("triple click on line " + std::to_string(first));
  hand.press(Qt::Key_A);
  keep("Ctrl+A");
  hand.triple_click(hand.line(second, 4));
  keep("triple click on line " + std::to_string(second));
  if (QMenu* menu = hand.menu(hand.line(second)))
    LabelHand::click(*menu, LabelHand::texts(*menu).value(1));
  keep("Select All clicked");
  return read;
}

}  // namespace kelo::test
