/*
 * Drives the measurement window's timed cycle through its sample, minute-end and signal timers,
 * mostly by calling the timer slots directly so that no real time passes. start_with_height opens
 * a fresh window, types a height and presses the start button. means reads the four result labels.
 * Readings come from the fixture's scripted instruments, which give zeros once their script is
 * used up. Only the last test lets real, shortened timers fire through the event loop.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "measurement_fixture.h"

namespace kelo::test {
namespace {

std::string text(const QLabel* l) {
  return l->text().toStdString();
}
std::string text(const QPushButton* b) {
  return b->text().toStdString();
}

class CycleWindowTest : public MeasurementWindowTest {
 protected:
  // Each call replaces the fixture's window, so a loop may call it again; setting the text already
  // runs the height box's own range check before the start button sees the value.
  void start_with_height(const char* height) {
    open();
    w().Text1->setText(QString::fromUtf8(height));
    w().Command1->click();
  }
  // The order is mean direction, mean speed, mean temperature, mean radiation, as the expected
  // vectors below use it.
  std::vector<std::string> means() {
    return {text(w().Label15), text(w().Label16), text(w().Label17), text(w().Label18)};
  }
};

TEST_F(CycleWindowTest, WithoutAHeightDifferenceNoCycleStarts) {
  open();
  EXPECT_TRUE(w().Command1->isEnabled());
  EXPECT_FALSE(w().Command2->isEnabled());  // nothing to cancel yet
  w().Command1->click();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "Es wurde keine Angabe zur Höhendifferenz\r\nzwischen Messkopf und Leiterseil gemacht. "
            "\r\nBitte vervollständigen Sie ihre Eingabe !");
  EXPECT_EQ(host_->messages[0].title, "Unvollständige Eingabe");
  EXPECT_FALSE(w().cycle().running());
  EXPECT_FALSE(w().Timer1->isActive());
  EXPECT_FALSE(w().Timer2->isActive());

  // A refused height leaves none either.
  w().Text1->setText(QStringLiteral("250"));
  // "250" is above the 199 m limit, so setting it already adds a range message at index 1 and
  // leaves the height unset; the click then adds the incomplete-input message at index 2, three in
  // all.
  w().Command1->click();
  EXPECT_EQ(host_->messages.size(), 3u);
  EXPECT_EQ(host_->messages[2].title, "Unvollständige Eingabe");
  EXPECT_FALSE(w().cycle().running());
}

TEST_F(CycleWindowTest, AMinuteOfZeroReadingsEndsWithZerosAndTheEndSignal) {
  ScopedSeparator comma(kComma);
  start_with_height("10");
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_FALSE(w().Command1->isEnabled());
  EXPECT_EQ(text(w().Command1), "Meßzyklus läuft");
  EXPECT_TRUE(w().Command2->isEnabled());
  EXPECT_EQ(means(), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_TRUE(w().Timer1->isActive());
  // Samples every 550 ms within a 60000 ms minute give 60000 / 550 ≈ 109.09, hence the 109 sample
  // ticks below before the minute ends.
  EXPECT_EQ(w().Timer1->interval(), 550);
  EXPECT_TRUE(w().Timer2->isActive());
  EXPECT_EQ(w().Timer2->interval(), 60000);

  // The script is empty, so each of these samples reads all zeros.
  for (int i = 0; i < 109; ++i) w().Timer1_Timer();
  EXPECT_EQ(text(w().Label2), "0 W/qm");
  EXPECT_EQ(text(w().Label8), "1 min ");
  EXPECT_EQ(w().cycle().sample_count(), 109);

  w().Timer2_Timer();
  EXPECT_FALSE(w().cycle().running());
  EXPECT_FALSE(w().Timer1->isActive());
  EXPECT_FALSE(w().Timer2->isActive());
  // With every speed zero, the speed-weighted direction has nothing to weight, so it shows a dash
  // while the other three means show zeros.
  EXPECT_EQ(means(), (std::vector<std::string>{"-", "0,0 m/s", "0,0 °C", "0 W/qm"}));
  EXPECT_TRUE(w().Command1->isEnabled());
  EXPECT_EQ(text(w().Command1), "Meßzyklus starten");
  EXPECT_FALSE(w().Command2->isEnabled());
  EXPECT_TRUE(w().Picture3->isVisibleTo(&w()));
  EXPECT_EQ(text(w().Label10), "Meßzyklus beendet !");
  EXPECT_TRUE(w().Timer3->isActive());
  EXPECT_EQ(w().Timer3->interval(), 2000);

  // The end signal turns the window red and black until OK.
  EXPECT_FALSE(w().background_red());
  // Each tick of the two-second signal timer flips the background, starting from not red.
  w().Timer3_Timer();
  EXPECT_TRUE(w().background_red());
  w().Timer3_Timer();
  EXPECT_FALSE(w().background_red());
  w().Timer3_Timer();
  // The OK button ends the signal: it stops Timer3, restores the background and hides the end
  // picture.
  w().Command6->click();
  EXPECT_FALSE(w().background_red());
  EXPECT_FALSE(w().Timer3->isActive());
  EXPECT_FALSE(w().Picture3->isVisibleTo(&w()));
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(CycleWindowTest, ReadingsAreAveragedAndKeptForTheExtrapolation) {
  ScopedSeparator point(kPoint);
  instruments_.script = {{30, 1.5, 20, 500}, {60, 2.5, 22, 501}};
  start_with_height("10");
  w().Timer1_Timer();
  EXPECT_EQ(text(w().Label2), "500 W/qm");
  w().Timer1_Timer();
  w().Timer2_Timer();
  // Weighted by speed: east 1.5 sin 30° + 2.5 sin 60° = 2.915, north
  // 1.5 cos 30° + 2.5 cos 60° = 2.549; atan2(2.915, 2.549) = 48.83°.
  EXPECT_EQ(means(), (std::vector<std::string>{"48.8 °", "2.0 m/s", "21.0 °C", "500 W/qm"}));
  auto& m = model::measurement();
  // The arithmetic mean of the speeds, (1.5 + 2.5) / 2, is kept in the model for the
  // extrapolation.
  EXPECT_EQ(m.wind_V_mittel, 2.0f);
  EXPECT_EQ(m.G_Strahl_mittel, 500.0);

  // "Speichern": the extrapolation runs, and the user learns that nothing is stored.
  std::size_t files_before = 0;
  // Counting regular files before and after the save shows that the button writes nothing under
  // the temporary root.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(env_.root()))
    files_before += entry.is_regular_file();
  w().Command4->click();
  EXPECT_NEAR(m.wind_V_mittel_hoch, 3.8576, 5e-5);  // 2 * (12.4 / 2.4)^0.4
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_NE(host_->messages[0].text.find("keine Meßwerttabelle"), std::string::npos);
  EXPECT_EQ(host_->messages[0].style, mb::kInformation);
  std::size_t files_after = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(env_.root()))
    files_after += entry.is_regular_file();
  EXPECT_EQ(files_after, files_before);
}

TEST_F(CycleWindowTest, ExtrapolationAtTheLowestDifferenceGivesZero) {
  ScopedSeparator comma(kComma);
  open();
  // The extrapolation reads the stored mean speed, so no cycle has to run before the save.
  model::measurement().wind_V_mittel = 3.0f;
  // This is the lowest accepted difference: the height term becomes -2.4 + 2.4 = 0, and 0 raised
  // to 0.4 is 0 whatever the mean speed.
  w().Text1->setText(QStringLiteral("-2,4"));
  w().Command4->click();
  EXPECT_EQ(model::measurement().wind_V_mittel_hoch, 0.0);
  // The single message is the notice that no table is stored.
  EXPECT_EQ(host_->messages.size(), 1u);
}

TEST_F(CycleWindowTest, CancelEvaluatesWhatWasTakenAndBeforeTheFirstSampleShowsDashes) {
  ScopedSeparator point(kPoint);
  instruments_.script = {{90, 4, 10, 7}};
  start_with_height("0");
  w().Timer1_Timer();
  // Cancelling after one sample evaluates that sample rather than discarding it, and starts the
  // end signal as well, as the visible picture shows.
  w().Command2->click();
  EXPECT_FALSE(w().cycle().running());
  EXPECT_EQ(means(), (std::vector<std::string>{"90.0 °", "4.0 m/s", "10.0 °C", "7 W/qm"}));
  EXPECT_TRUE(w().Command1->isEnabled());
  EXPECT_EQ(text(w().Command1), "Meßzyklus starten");
  EXPECT_FALSE(w().Command2->isEnabled());
  EXPECT_TRUE(w().Command3->isEnabled());
  EXPECT_TRUE(w().Picture3->isVisibleTo(&w()));

  // A new cycle while the signal still runs, cancelled at once.
  w().Command1->click();
  // Starting again leaves the still-running end signal alone.
  EXPECT_TRUE(w().cycle().running());
  EXPECT_TRUE(w().Timer3->isActive());
  w().Command2->click();
  // No sample was taken, so the evaluation shows dashes in all four places.
  EXPECT_EQ(means(), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_FALSE(w().Timer1->isActive());
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(CycleWindowTest, ClosingDuringACycleStopsItsTimers) {
  // Both ways out run on the same fixture; start_with_height opens a new window in each round.
  for (const char* how : {"back", "close box"}) {
    start_with_height("5");
    // The window must be shown so that closing it can be seen as it becoming hidden.
    w().show();
    w().Timer1_Timer();
    ASSERT_TRUE(w().cycle().running()) << how;
    if (std::string(how) == "back")
      w().Command3->click();
    else
      w().close();
    EXPECT_FALSE(w().isVisible()) << how;
    EXPECT_FALSE(w().cycle().running()) << how;
    EXPECT_FALSE(w().cycle().signalling()) << how;
    EXPECT_FALSE(w().Timer1->isActive()) << how;
    EXPECT_FALSE(w().Timer2->isActive()) << how;
    EXPECT_FALSE(w().Timer3->isActive()) << how;
    // Nothing was evaluated: the means stay those of before.
    EXPECT_EQ(text(w().Label15), "-") << how;
  }
  // Closed while the end signal runs: it stops too.
  start_with_height("5");
  w().show();
  // Ending the minute directly starts the end signal even without any sample.
  w().Timer2_Timer();
  ASSERT_TRUE(w().Timer3->isActive());
  w().Command3->click();
  EXPECT_FALSE(w().Timer3->isActive());
  EXPECT_FALSE(w().background_red());
}

TEST_F(CycleWindowTest, ACycleRunsOnTheTimersAndTheStartReturnsAtOnce) {
  // Real timers, shortened here only: the start returns while the cycle
  // runs, and the ticks arrive through the event loop. The minute's timer
  // starts once the sample timer has ticked twice, so that a process that
  // gets the processor back late never finds both due before two samples.
  start_with_height("5");
  ASSERT_TRUE(w().cycle().running());
  // Timer2 is held back and started only from the counting handler below, with 60 ms in place of a
  // minute.
  w().Timer2->stop();
  w().Timer2->setInterval(60);
  int ticks = 0;
  const QMetaObject::Connection counting =
      QObject::connect(w().Timer1, &QTimer::timeout, &w(), [&] {
        if (++ticks == 2) w().Timer2->start();
      });
  // After the second 5 ms sample tick the handler starts the 60 ms minute, so at least two samples
  // come before the end.
  w().Timer1->setInterval(5);
  w().Timer1->start();
  // No ceiling of our own: ctest's guards against a cycle that never ends.
  while (w().cycle().running()) QTest::qWait(5);
  // The handler is dropped so that later events neither count ticks nor restart Timer2.
  QObject::disconnect(counting);
  EXPECT_FALSE(w().cycle().running());
  ASSERT_TRUE(w().cycle().evaluation());
  EXPECT_GT(w().cycle().evaluation()->count, 1);
  EXPECT_TRUE(w().Picture3->isVisibleTo(&w()));
}

}  // namespace
}  // namespace kelo::test
