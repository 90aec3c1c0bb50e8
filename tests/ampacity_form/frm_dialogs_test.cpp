#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/core/emissivity.h"
#include "ampacity_form/frm_additional_info.h"
#include "ampacity_form/frm_emissivity.h"
#include "boxes_qt_app.h"
#include "model/input_data.h"
#include "model/model.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"

namespace kelo::form {
namespace {

class Dialogs : public ::testing::Test {
 protected:
  Dialogs() {
    test::ensure_qt_application();
    model::input() = model::InputData{};
    emissivity_cells() = EmissivityCells{};
    // A stand-in input form with its bound emissivity box.
    form1_ = std::make_unique<QWidget>();
    auto* text2 = new QLineEdit(form1_.get());
    text2->setObjectName(QStringLiteral("Text2"));
    bind_input_boxes(form1_.get());
  }
  ~Dialogs() override { model::language() = model::Language{}; }

  QLineEdit* text2() { return form1_->findChild<QLineEdit*>(QStringLiteral("Text2")); }

  test::ScopedRecordingHost host_;
  std::unique_ptr<QWidget> form1_;
};

TEST_F(Dialogs, EmissivityComputesAndTakesOverIntoTheInputForm) {
  test::ScopedSeparator sep(test::kComma);
  model::language().UI_language = 2;
  frm_emissivity dialog(form1_.get());
  EXPECT_EQ(dialog.windowTitle(), "Emissivity");
  EXPECT_EQ(dialog.Befehl2->text(), "Use calculated emissivity");
  EXPECT_EQ(dialog.Bezeichnung4->text(), "");
  EXPECT_EQ(dialog.Text1->text(), "");
  EXPECT_EQ(dialog.Bezeichnung15->text(), "");

  dialog.Text1->setText(QStringLiteral("10"));
  dialog.Befehl1->click();
  EXPECT_EQ(dialog.Bezeichnung15->text(), "0,84545");
  dialog.Befehl2->click();
  EXPECT_EQ(text2()->text(), "0,845");  // the box takes five characters
  EXPECT_EQ(model::input().Emissivity_text, "0,845");
  EXPECT_DOUBLE_EQ(model::input().Emissivity, static_cast<double>(0.845F));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(Dialogs, EmissivityEmptyAgeWritesZeroAndNegativeAgeIsRefused) {
  model::language().UI_language = 1;
  frm_emissivity dialog(form1_.get());
  EXPECT_EQ(dialog.Command1->text(), QString::fromUtf8("Zurück"));
  EXPECT_EQ(dialog.Bezeichnung9->text().left(25), "Es kann nachfolgend eine ");

  dialog.Befehl1->click();
  EXPECT_EQ(dialog.Text1->text(), "0");
  EXPECT_EQ(dialog.Bezeichnung15->text(), "0.3");

  dialog.Text1->setText(QStringLiteral("-1"));  // "-" then "-1" in typing
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Fehlerhafte Eingabe");
  EXPECT_EQ(dialog.Text1->text(), "-1");  // the box keeps what was typed
  dialog.Befehl1->click();                // computes with 0, never with -1
  EXPECT_EQ(dialog.Text1->text(), "0");
  EXPECT_EQ(dialog.Bezeichnung15->text(), "0.3");
}

TEST_F(Dialogs, EmissivityBackTakesNothingOver) {
  model::language().UI_language = 2;
  text2()->setText(QStringLiteral("0.5"));
  frm_emissivity dialog(form1_.get());
  dialog.Text1->setText(QStringLiteral("3"));
  dialog.Befehl1->click();
  dialog.Command1->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(text2()->text(), "0.5");
  EXPECT_DOUBLE_EQ(model::input().Emissivity, 0.5);
}

TEST_F(Dialogs, AdditionalInfoShowsTheTopicInTheLanguage) {
  struct Row {
    const char* topic;
    int16_t language;
    const char* title;
    const char* back;
    const char* first_line;
    int lines;  // text lines, paragraph gaps not counted
  };
  const Row rows[] = {
      {"GMR", 2, "Additional infos", "Back", "The geometric mean radius (GMR) of the conductor",
       15},
      {"KPT", 1, "Zusätzliche Infos", "Zurück",
       "Bei homogenen, monometallischen Leiterseilen bleibt die ", 12},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.topic);
    model::language().UI_language = row.language;
    frm_additional_info dialog(row.topic, form1_.get());
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(row.title));
    EXPECT_EQ(dialog.Command1->text(), QString::fromUtf8(row.back));
    const QStringList lines = dialog.Label1->text().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.front(), QString::fromUtf8(row.first_line));
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("\\S"))).size(), row.lines);
    EXPECT_FALSE(dialog.Label1->text().contains(QLatin1Char('\r')));
  }
}

TEST_F(Dialogs, AdditionalInfoWithAnotherLanguageKeepsItsDesign) {
  model::language().UI_language = 3;
  frm_additional_info dialog("GMR", form1_.get());
  EXPECT_EQ(dialog.windowTitle(), "Additional Info ");
  EXPECT_EQ(dialog.Label1->text(), "Label1");
  EXPECT_EQ(dialog.Command1->text(), QString::fromUtf8("&Zurück"));
}

}  // namespace
}  // namespace kelo::form
