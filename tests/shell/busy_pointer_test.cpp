// The busy pointer takes down exactly the pointer it put up, whatever else
// is on the application's pointer stack. It needs an application with a
// GUI, which the shell tests have.

#include "platform/busy_pointer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <memory>

#include "shell_fixture.h"

namespace kelo::platform {
namespace {

// The pointer shown now; Qt::ArrowCursor stands for none put up.
Qt::CursorShape shown() {
  const QCursor* c = QApplication::overrideCursor();
  return c == nullptr ? Qt::ArrowCursor : c->shape();
}

class BusyPointerTest : public ::testing::Test {
 protected:
  BusyPointerTest() { test::application(); }
  ~BusyPointerTest() override {
    // A failed test must not leave its pointers to the next.
    while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
  }
};

TEST_F(BusyPointerTest, NestedGuardsEachTakeDownTheirOwn) {
  {
    BusyPointer outer;
    EXPECT_EQ(shown(), Qt::WaitCursor);
    {
      BusyPointer inner(Qt::BusyCursor);
      EXPECT_EQ(shown(), Qt::BusyCursor);
    }
    EXPECT_EQ(shown(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyPointerTest, APointerSomeoneElsePutUpStays) {
  QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
  {
    BusyPointer busy;
    EXPECT_EQ(shown(), Qt::WaitCursor);
    busy.release();
    EXPECT_EQ(shown(), Qt::CrossCursor);
  }  // released before: the end of the scope takes nothing more down
  EXPECT_EQ(shown(), Qt::CrossCursor);
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(BusyPointerTest, AGuardReleasedOutOfTurnLeavesTheLaterOnesUp) {
  auto first = std::make_unique<BusyPointer>(Qt::WaitCursor);
  auto second = std::make_unique<BusyPointer>(Qt::BusyCursor);
  auto third = std::make_unique<BusyPointer>(Qt::IBeamCursor);
  first.reset();
  EXPECT_EQ(shown(), Qt::IBeamCursor);
  third.reset();
  EXPECT_EQ(shown(), Qt::BusyCursor);
  second.reset();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace kelo::platform
