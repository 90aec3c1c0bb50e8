/*
 * Checks the measurement window's inputs: the height difference, the cloud-cover and ground-type
 * boxes and the identifier. setText and setEditText already set off the checks, while real key
 * clicks are used where the filtering of single keys matters. Each accepted value lands in the
 * model's measurement cell, and each refusal adds one message to the recording host. The decimal
 * separator follows the locale chosen by ScopedSeparator.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "measurement_fixture.h"

namespace kelo::test {
namespace {

TEST_F(MeasurementWindowTest, HeightDifferenceFromMinusTwoPointFourTo199) {
  struct Case {
    int separator;
    const char* text;
    bool accepted;
    float value;
  };
  // The accepted range is -2.4 to 199 inclusive; a hundredth past either end, -25, 250 and 9e99
  // are all refused.
  const Case cases[] = {
      {kComma, "199", true, 199.0f},   {kComma, "0", true, 0.0f},     {kComma, "1,5", true, 1.5f},
      {kPoint, "1.5", true, 1.5f},     {kComma, "-2,4", true, -2.4f}, {kPoint, "-2.4", true, -2.4f},
      {kComma, "-2,41", false, 0.0f},  {kComma, "-25", false, 0.0f},  {kComma, "250", false, 0.0f},
      {kPoint, "199.01", false, 0.0f}, {kPoint, "9e99", false, 0.0f},
  };
  for (const Case& c : cases) {
    ScopedSeparator sep(c.separator);
    // Each round gets a new window but the model cells live on, so a refusal must itself reset the
    // stored value to 0, as after the accepted -2.4 just before "-2,41".
    open();
    // The host outlives each window, so its messages are cleared to count only this round's.
    host_->messages.clear();
    w().Text1->setText(QString::fromUtf8(c.text));
    auto& m = model::measurement();
    if (c.accepted) {
      EXPECT_TRUE(host_->messages.empty()) << c.text;
      EXPECT_EQ(m.H_differenz_S_M, c.value) << c.text;
      EXPECT_EQ(m.H_differenz_S_Ms, c.text);
    } else {
      ASSERT_EQ(host_->messages.size(), 1u) << c.text;
      // The message spells the minimum with the locale's own separator.
      const char* minimum = c.separator == kComma ? "-2,4" : "-2.4";
      EXPECT_EQ(host_->messages[0].text,
                std::string("Maximalwert für den Höhendifferenz beträgt 199 m, !\r\n") +
                    "Minimalwert für den Höhendifferenz beträgt " + minimum + " m.\r\n" +
                    "Geben Sie bitte eine gültigen Wert ein\r\n")
          << c.text;
      EXPECT_EQ(host_->messages[0].title, " Fehlermeldung Eingabe");
      EXPECT_EQ(m.H_differenz_S_M, 0.0f);
      EXPECT_TRUE(m.H_differenz_S_Ms.empty()) << c.text;
      EXPECT_EQ(w().Text1->text().toStdString(), c.text);  // the box keeps what was typed
    }
  }
}

TEST_F(MeasurementWindowTest, AHeightThatIsNoNumberIsRefusedInTheUsersLanguage) {
  ScopedSeparator point(kPoint);
  open();
  // Under a point locale a comma is no separator: "1,5" is not fifteen.
  w().Text1->setText(QStringLiteral("1,5"));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Fehlerhafte Eingabe");
  EXPECT_EQ(model::measurement().H_differenz_S_M, 0.0f);
  EXPECT_TRUE(model::measurement().H_differenz_S_Ms.empty());

  // Language 2 gives the English message text; the fixture's default of 1 gives the German one.
  model::language().UI_language = 2;
  w().Text1->setText(QStringLiteral("."));
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[1].text,
            "Input value can not be identified as a number. Please correct your input data !");

  // The minus sign of a negative value being typed is no error yet.
  w().Text1->setText(QStringLiteral("-"));
  EXPECT_EQ(host_->messages.size(), 2u);
  EXPECT_TRUE(model::measurement().H_differenz_S_Ms.empty());
}

TEST_F(MeasurementWindowTest, KeysFollowTheLocalesDecimalSeparator) {
  struct Case {
    int separator;
    const char* keys;
    const char* kept;
    std::size_t messages;
  };
  // Each case gives the keys typed, the text left in the box and the messages raised; a dropped
  // separator joins the digits around it, as "1,5" becoming "15".
  const Case cases[] = {
      {kPoint, "1.5", "1.5", 0}, {kComma, "1,5", "1,5", 0},
      {kPoint, "1,5", "15", 1},  // the other separator: dropped with a message
      {kComma, "2.4", "24", 1},  {kComma, "-2,4", "-2,4", 0},
      {kComma, "a1b", "1", 0},  // letters do nothing
  };
  for (const Case& c : cases) {
    ScopedSeparator sep(c.separator);
    open();
    w().show();
    host_->messages.clear();
    // Real key events pass through the box's per-key filter, which setText does not use.
    QTest::keyClicks(w().Text1, QString::fromUtf8(c.keys));
    EXPECT_EQ(w().Text1->text().toStdString(), c.kept) << c.keys;
    EXPECT_EQ(host_->messages.size(), c.messages) << c.keys;
  }
  // The cloud-cover box under a point locale takes "0.84".
  ScopedSeparator point(kPoint);
  open();
  w().show();
  // The editable combo may start with text, so it is cleared before typing.
  w().Combo1->lineEdit()->clear();
  QTest::keyClicks(w().Combo1->lineEdit(), QStringLiteral("0.84"));
  EXPECT_EQ(w().Combo1->currentText().toStdString(), "0.84");
  // The stored factor equals 0.84 rounded to float and widened to double.
  EXPECT_DOUBLE_EQ(model::measurement().Bewoelkung_Faktor, static_cast<double>(0.84f));
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(MeasurementWindowTest, EnterInAnInputStartsNothing) {
  open();
  w().show();
  w().Text1->setFocus();
  QTest::keyClicks(w().Text1, QStringLiteral("10"));
  // Return must neither press the start button nor close the dialog.
  QTest::keyClick(w().Text1, Qt::Key_Return);
  EXPECT_FALSE(w().cycle().running());
  EXPECT_TRUE(w().isVisible());
  EXPECT_EQ(w().Text1->text().toStdString(), "10");
}

TEST_F(MeasurementWindowTest, CloudCoverAndGroundTypeChecks) {
  ScopedSeparator comma(kComma);
  open();
  auto& m = model::measurement();
  w().Combo1->setCurrentIndex(3);
  EXPECT_DOUBLE_EQ(m.Bewoelkung_Faktor, 0.34);
  w().Combo2->setCurrentIndex(9);
  EXPECT_DOUBLE_EQ(m.Albedo_Boden, 0.82);

  w().Combo1->setEditText(QStringLiteral("1,5"));
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Eingegebener Wert > 1 Korrigieren Sie bitte die Eingabe !");
  EXPECT_EQ(host_->messages[0].title, " Fehlerhafte Eingabe");
  // A refused entry clears both the selection and the text.
  EXPECT_EQ(w().Combo1->currentIndex(), -1);
  EXPECT_TRUE(w().Combo1->currentText().isEmpty());
  EXPECT_DOUBLE_EQ(m.Bewoelkung_Faktor, 0.34);  // a refused value is not kept

  // A zero is refused once the entry is finished: "0" begins "0,5".
  w().show();
  w().Combo1->setEditText(QStringLiteral("0"));
  EXPECT_EQ(host_->messages.size(), 1u);
  // Only Return finishes the entry, and only then is the zero refused.
  QTest::keyClick(w().Combo1->lineEdit(), Qt::Key_Return);
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[1].text, "Eingegebener Wert =< 0. Korrigieren Sie bitte die Eingabe !");
  EXPECT_TRUE(w().Combo1->currentText().isEmpty());
  // A negative value cannot become a factor: refused at once.
  w().Combo1->setEditText(QStringLiteral("-1"));
  ASSERT_EQ(host_->messages.size(), 3u);
  EXPECT_EQ(host_->messages[2].text, host_->messages[1].text);
  // Dropping the repeated message keeps the count at two for the checks below.
  host_->messages.pop_back();

  w().Combo1->setEditText(QStringLiteral("0,5"));
  EXPECT_DOUBLE_EQ(m.Bewoelkung_Faktor, 0.5);

  w().Combo2->setEditText(QStringLiteral("0"));  // albedo 0 is allowed
  // No new message: a ground albedo of zero passes.
  EXPECT_EQ(host_->messages.size(), 2u);
  EXPECT_DOUBLE_EQ(m.Albedo_Boden, 0.0);
  w().Combo2->setEditText(QStringLiteral("-0,1"));
  ASSERT_EQ(host_->messages.size(), 3u);
  EXPECT_EQ(host_->messages[2].text, "Eingegebener Wert < 0. Korrigieren Sie bitte die Eingabe !");
  EXPECT_TRUE(w().Combo2->currentText().isEmpty());
  EXPECT_DOUBLE_EQ(m.Albedo_Boden, 0.0);

  // The identifier is stored in the model as typed.
  w().Text2->setText(QStringLiteral("Mast 17"));
  EXPECT_EQ(m.Kennung_Messung, "Mast 17");
}

}  // namespace
}  // namespace kelo::test
