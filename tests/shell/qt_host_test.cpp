#include "shell/qt_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "model/model.h"
#include "shell/shell_fixture.h"

namespace kelo::shell {
namespace {

struct Shown {
  QString title, text;
  QStringList buttons;
};

// Shows a box through the application's host and answers it with `press`,
// recording what the box offered.
int show_and_press(int style, QMessageBox::StandardButton press, Shown& shown) {
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown.title = box->windowTitle();
    shown.text = box->text();
    for (QAbstractButton* b : box->buttons()) shown.buttons << b->text();
    shown.buttons.sort();
    box->button(press)->click();
  });
  return qt_host().message_box("Zeile 1\r\nZeile 2", style, "Titel");
}

TEST(QtHostMessageBox, AnswersByButtonAndSpeaksTheInterfaceLanguage) {
  test::application();
  const int16_t saved = model::language().UI_language;

  model::language().UI_language = 1;
  Shown shown;
  EXPECT_EQ(show_and_press(mb::kYesNo + mb::kExclamation, QMessageBox::No, shown), mb::kAnswerNo);
  EXPECT_EQ(shown.title, "Titel");
  EXPECT_EQ(shown.text, "Zeile 1\nZeile 2");
  EXPECT_EQ(shown.buttons, (QStringList{"Ja", "Nein"}));

  model::language().UI_language = 2;
  shown = {};
  EXPECT_EQ(show_and_press(mb::kYesNoCancel, QMessageBox::Yes, shown), mb::kAnswerYes);
  EXPECT_EQ(shown.buttons.size(), 3);
  EXPECT_FALSE(shown.buttons.contains("Nein"));

  shown = {};
  EXPECT_EQ(show_and_press(mb::kOk, QMessageBox::Ok, shown), mb::kAnswerOk);
  EXPECT_EQ(shown.buttons.size(), 1);

  model::language().UI_language = saved;
}

// A Yes/No box asks a question that only Yes or No may answer: Escape and the
// window's close button leave it open. Other boxes keep Escape as their way out.
TEST(QtHostMessageBox, EscapeAndCloseAnswerOnlyBoxesWithAWayOut) {
  test::application();
  struct Case {
    int style;
    bool stays_open;  // after Escape and after a close request
    int escape_answer;
  };
  const Case cases[] = {
      {mb::kYesNo + mb::kExclamation, true, 0},
      {mb::kYesNo + mb::kQuestion + 256, true, 0},  // No as default button changes nothing
      {mb::kYesNoCancel, false, mb::kAnswerCancel},
      {mb::kOkCancel, false, mb::kAnswerCancel},
      {mb::kOk, false, mb::kAnswerOk},
  };
  for (const Case& c : cases) {
    for (bool by_escape : {true, false}) {
      bool open_after = false;
      bool checked = false;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (by_escape) {
          QWidget* target = box->focusWidget() ? box->focusWidget() : box;
          QTest::keyClick(target, Qt::Key_Escape);
        } else {
          box->close();
        }
        open_after = box->isVisible();
        checked = true;
        if (open_after) box->button(QMessageBox::Yes)->click();
      });
      const int answer = qt_host().message_box("Frage", c.style, "Titel");
      ASSERT_TRUE(checked) << c.style;
      EXPECT_EQ(open_after, c.stays_open) << c.style << (by_escape ? " Escape" : " close");
      EXPECT_EQ(answer, c.stays_open ? mb::kAnswerYes : c.escape_answer)
          << c.style << (by_escape ? " Escape" : " close");
    }
  }
}

}  // namespace
}  // namespace kelo::shell
