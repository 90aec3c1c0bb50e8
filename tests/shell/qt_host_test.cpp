#include "shell/qt_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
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

}  // namespace
}  // namespace kelo::shell
