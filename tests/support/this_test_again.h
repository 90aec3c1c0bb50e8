#pragma once
// Runs the running test again, alone, in a child of the test program with
// the environment given (another screen, another platform): the child
// must pass it, or the test fails showing what the child said.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace kelo::test {

inline void run_this_test_again(const QProcessEnvironment& env) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const QString test = QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') +
                       QString::fromUtf8(info->name());
  QProcess child;
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
  // No ceiling of our own: ctest's guards against a hang.
  EXPECT_TRUE(child.waitForFinished(-1));
  const QByteArray out = child.readAll();
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains("[  PASSED  ] 1 test.")) << out.toStdString();
}

}  // namespace kelo::test
