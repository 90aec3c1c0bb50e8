#pragma once
// Another program run through Qt, for the tests of the windows, the printouts
// and the help documents: what it prints, and a failure of the test, showing
// what it said, where it cannot start or ends badly. A test checks first that
// an oracle is installed (missing_program) and skips where it is not.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

namespace kelo::test {

inline QByteArray program_output(
    const QString& program, const QStringList& args,
    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  // It ends with the test program, also where that is stopped.
  p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  p.start(program, args);
  // No ceiling of our own: a slow machine is no fault, a hang is ctest's.
  const bool finished = p.waitForFinished(-1);
  if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    const std::string how = !finished ? p.errorString().toStdString()
                            : p.exitStatus() != QProcess::NormalExit
                                ? std::string("crashed")
                                : "ended with status " + std::to_string(p.exitCode());
    ADD_FAILURE() << program.toStdString() << " " << args.join(QLatin1Char(' ')).toStdString()
                  << ": " << how << "\n"
                  << p.readAllStandardError().toStdString();
  }
  return p.readAllStandardOutput();
}

}  // namespace kelo::test
