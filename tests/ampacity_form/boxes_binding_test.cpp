#include "ampacity_form/boxes_binding.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>
#include <string>

#include "ampacity_form/core/input_boxes.h"
#include "ampacity_form/form1.h"
#include "boxes_qt_app.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::form {
namespace {

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

// A stand-in form with the boxes and the few controls they reach.
class BoundForm : public ::testing::Test {
 protected:
  BoundForm() {
    test::ensure_qt_application();
    model::input() = model::InputData{};
    model::language().UI_language = 2;
    form_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(form_.get());
    for (const InputBox& b : input_boxes()) {
      auto* box = new QLineEdit(form_.get());
      box->setObjectName(qs(b.name));
      layout->addWidget(box);
    }
    auto* combo = new QComboBox(form_.get());
    combo->setObjectName(QStringLiteral("Combo3"));
    combo->addItem(QStringLiteral("1"));
    layout->addWidget(combo);
    auto* option = new QRadioButton(form_.get());
    option->setObjectName(QStringLiteral("Option1"));
    layout->addWidget(option);
    check1_ = new QCheckBox(form_.get());
    check1_->setObjectName(QStringLiteral("Check1"));
    layout->addWidget(check1_);
    notice_ = new QLabel(form_.get());
    notice_->setObjectName(QStringLiteral("Label1_55"));
    notice_->hide();
    layout->addWidget(notice_);
    bind_input_boxes(form_.get());
  }
  ~BoundForm() override { model::language() = model::Language{}; }

  QLineEdit* box(const char* name) {
    return form_->findChild<QLineEdit*>(QString::fromLatin1(name));
  }

  void show_active() {
    form_->show();
    form_->activateWindow();
    test::process_events();
  }

  void press(QWidget* w, int key, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    test::process_events();
  }

  test::ScopedRecordingHost host_;
  test::ScopedSeparator sep_{test::kPoint};
  std::unique_ptr<QWidget> form_;
  QCheckBox* check1_ = nullptr;
  QLabel* notice_ = nullptr;
};

TEST_F(BoundForm, ChangesReachTheInputDataAndShowTheNotice) {
  box("Text3")->setText(QStringLiteral("12.5"));
  EXPECT_DOUBLE_EQ(model::input().Altitude, 12.5);
  EXPECT_FALSE(notice_->isHidden());

  notice_->hide();
  box("Text4")->setText(QStringLiteral("Project"));
  EXPECT_EQ(model::input().Project_text, "Project");
  EXPECT_TRUE(notice_->isHidden());  // project boxes leave the notice alone
}

TEST_F(BoundForm, RefusedEntriesEmptyTheBoxWhereTheRuleSays) {
  box("Text11")->setText(QStringLiteral("81"));
  EXPECT_EQ(box("Text11")->text(), "");
  EXPECT_DOUBLE_EQ(model::input().Wind_speed, 0.0);

  // An oversized number is refused once, like a text that is no number: the
  // box keeps it (so one deleted digit makes it valid), its cells are empty.
  host_->messages.clear();
  const QString huge = QString::fromStdString("1" + std::string(40, '0'));
  box("Text41")->setText(huge);
  EXPECT_EQ(box("Text41")->text(), huge);
  EXPECT_EQ(model::input().GMR_text, "");
  EXPECT_EQ(model::input().GMR, 0.0F);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Incorrect input data");

  // Where the rule empties the box after any refusal, an oversized number
  // goes too, and emptying is silent.
  host_->messages.clear();
  box("Text11")->setText(huge);
  EXPECT_EQ(box("Text11")->text(), "");
  EXPECT_EQ(host_->messages.size(), 1u);

  // A text that is no number stays in the box, its cell is empty.
  box("Text45")->setText(QStringLiteral("abc"));
  EXPECT_EQ(box("Text45")->text(), "abc");
  EXPECT_EQ(model::input().Height_difference_text, "");
}

TEST_F(BoundForm, LengthLimitsCutTextsSetByCode) {
  box("Text2")->setText(QStringLiteral("0.84545"));
  EXPECT_EQ(box("Text2")->text(), "0.845");
  EXPECT_EQ(model::input().Emissivity_text, "0.845");
  EXPECT_DOUBLE_EQ(model::input().Emissivity, static_cast<double>(0.845F));
  EXPECT_EQ(box("Text4")->maxLength(), 40);
  EXPECT_EQ(box("Text21")->maxLength(), 12);
  EXPECT_EQ(box("Text28")->maxLength(), 2);
}

TEST_F(BoundForm, GroundTemperatureFollowsAmbientWithKirnAndMark) {
  model::input().Method_Kirn = 1;
  check1_->setChecked(true);
  box("Text19")->setText(QStringLiteral("15"));
  EXPECT_EQ(box("Text36")->text(), "15");
  EXPECT_DOUBLE_EQ(model::input().Ground_temperature, 15.0);

  box("Text19")->setText(QStringLiteral("15x"));  // refused, copied all the same
  EXPECT_EQ(box("Text36")->text(), "15x");
  EXPECT_EQ(model::input().Ground_temperature_text, "");

  check1_->setChecked(false);
  box("Text19")->setText(QStringLiteral("20"));
  EXPECT_EQ(box("Text36")->text(), "15x");
  model::input().Method_Kirn = 0;
  check1_->setChecked(true);
  box("Text19")->setText(QStringLiteral("21"));
  EXPECT_EQ(box("Text36")->text(), "15x");
}

TEST_F(BoundForm, EnterMovesTheFocusAlongTheChain) {
  show_active();
  if (!form_->isActiveWindow()) GTEST_SKIP() << "no active window on this platform";
  const char* chain[] = {"Text4",  "Text20", "Text21",  "Text22", "Text3",  "Text27",
                         "Text25", "Text24", "Text26",  "Text30", "Text29", "Text28",
                         "Text15", "Text11", "Text1",   "Text19", "Text36", "Text37",
                         "Text14", "Text43", "Text44",  "Text45", "Text17", "Text2",
                         "Text31", "Combo3", "Option1", "Text16", "Text4"};
  QWidget* at = box("Text4");
  at->setFocus();
  test::process_events();
  for (size_t i = 1; i < std::size(chain); ++i) {
    SCOPED_TRACE(chain[i - 1]);
    press(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), chain[i]);
  }

  // No Enter step in the current boxes; page 1 moves only to an enabled box.
  box("Text18")->setFocus();
  test::process_events();
  press(box("Text18"), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), box("Text18"));
  box("Text23")->setEnabled(false);
  box("Text41")->setFocus();
  test::process_events();
  press(box("Text41"), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), box("Text41"));
  box("Text23")->setEnabled(true);
  press(box("Text41"), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), box("Text23"));
}

TEST_F(BoundForm, KeyFiltersKeepOnlyTheirKeys) {
  show_active();
  struct Row {
    const char* box;
    QChar key;
    bool typed;
  };
  const Row rows[] = {{"Text21", QLatin1Char('7'), true},  {"Text21", QLatin1Char('.'), true},
                      {"Text21", QLatin1Char('a'), false}, {"Text30", QLatin1Char('7'), true},
                      {"Text30", QLatin1Char('-'), false}, {"Text3", QLatin1Char('-'), true},
                      {"Text3", QLatin1Char('x'), false},  {"Text4", QLatin1Char('x'), true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.box) + " " + QString(row.key).toStdString());
    QLineEdit* b = box(row.box);
    b->clear();
    b->setFocus();
    press(b, row.key.unicode(), QString(row.key));
    EXPECT_EQ(b->text(), row.typed ? QString(row.key) : QString());
  }
}

TEST_F(BoundForm, TheInputFormBindsItsBoxes) {
  Form1 form;
  form.Text3->setText(QStringLiteral("5000"));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Incorrect input");
  EXPECT_DOUBLE_EQ(model::input().Altitude, 0.0);
  EXPECT_EQ(form.Text3->text(), "5000");  // the altitude box keeps its text
  EXPECT_EQ(form.Text2->maxLength(), 5);
  form.Text11->setText(QStringLiteral("12.5"));
  EXPECT_DOUBLE_EQ(model::input().Wind_speed, 12.5);
}

}  // namespace
}  // namespace kelo::form
