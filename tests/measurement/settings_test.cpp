#include <QAction>
#include <QRadioButton>

#include "measurement_fixture.h"

namespace kelo::test {
namespace {

using Ports = std::array<QAction*, 4>;

std::string ticks(const Ports& items) {
  std::string s;
  for (QAction* a : items) s += a->isChecked() ? 'x' : '.';
  return s;
}
std::string enabled(const Ports& items) {
  std::string s;
  for (QAction* a : items) s += a->isEnabled() ? 'e' : '-';
  return s;
}

TEST_F(MeasurementWindowTest, WithoutStoredKeysTheDefaultsAreSelectedAndTheDurationWritten) {
  open();
  EXPECT_TRUE(w().Option3->isChecked());
  EXPECT_EQ(ini("Messzyklusdauer"), "15");
  EXPECT_EQ(ini("MUCOM"), "<missing>");  // ports are written only when changed
  auto& m = model::measurement();
  EXPECT_EQ(m.Messzyklusdauer_min, 15);
  EXPECT_EQ(m.MUCOM, 2);
  EXPECT_EQ(m.MGCOM, 1);
  EXPECT_EQ(ticks(w().MUCOM), ".x..");
  EXPECT_EQ(enabled(w().MUCOM), "-eee");
  EXPECT_EQ(ticks(w().MGCOM), "x...");
  EXPECT_EQ(enabled(w().MGCOM), "e-ee");
  EXPECT_DOUBLE_EQ(m.Bewoelkung_Faktor, 1.0);
  EXPECT_DOUBLE_EQ(m.Albedo_Boden, 0.20);
  EXPECT_EQ(w().Combo2->currentText().toStdString(), "0,20 Wiese (hohes Gras)");
  EXPECT_EQ(w().MUCOM[0]->text().toStdString(), "USB");
  EXPECT_EQ(w().MUCOM[3]->text().toStdString(), "COM 3");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(MeasurementWindowTest, StoredValuesAreShownAndUnusableOnesTakeTheDefault) {
  struct Case {
    const char* duration;
    const char* mucom;
    const char* mgcom;
    const char* options;  // Option1..3 checked
    int16_t minutes;
    const char* mu_ticks;
    const char* mg_ticks;
  };
  const Case cases[] = {
      {"5", "4", "2", "x..", 5, "...x", ".x.."},
      {"10", "3", "3", ".x.", 10, "..x.", "..x."},  // both on 3: both ticked
      {"7", "9", "0", "...", 7, "....", "...."},    // no option, no item
      // Beyond 16 bits: the defaults, as if the key were missing.
      {"99999", "70000", "-40000", "..x", 15, ".x..", "x..."},
      {"viel", "", "USB", "..x", 15, ".x..", "x..."},
  };
  for (const Case& c : cases) {
    set_ini("Messzyklusdauer", c.duration);
    set_ini("MUCOM", c.mucom);
    set_ini("MGCOM", c.mgcom);
    open();
    std::string options;
    for (QRadioButton* o : {w().Option1, w().Option2, w().Option3})
      options += o->isChecked() ? 'x' : '.';
    EXPECT_EQ(options, c.options) << c.duration;
    EXPECT_EQ(model::measurement().Messzyklusdauer_min, c.minutes) << c.duration;
    EXPECT_EQ(ticks(w().MUCOM), c.mu_ticks) << c.mucom;
    EXPECT_EQ(ticks(w().MGCOM), c.mg_ticks) << c.mgcom;
  }
  // Both on item 3: both disabled.
  set_ini("Messzyklusdauer", "15");
  set_ini("MUCOM", "3");
  set_ini("MGCOM", "3");
  open();
  EXPECT_EQ(enabled(w().MUCOM), "ee-e");
  EXPECT_EQ(enabled(w().MGCOM), "ee-e");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(MeasurementWindowTest, ChoosingAnOptionStoresTheDuration) {
  open();
  w().Option1->click();
  EXPECT_EQ(ini("Messzyklusdauer"), "5");
  EXPECT_EQ(model::measurement().Messzyklusdauer_min, 5);
  w().Option2->click();
  EXPECT_EQ(ini("Messzyklusdauer"), "10");
}

TEST_F(MeasurementWindowTest, MovingTheRadiationMeterToAFreePort) {
  open();
  host_->answer(mb::kAnswerYes);
  w().MGCOM[2]->trigger();  // "COM 2"
  EXPECT_EQ(ticks(w().MGCOM), "..x.");
  EXPECT_EQ(enabled(w().MUCOM), "ee-e");  // the other anemometer items enabled again
  EXPECT_EQ(ticks(w().MUCOM), ".x..");
  EXPECT_EQ(ini("MGCOM"), "3");
  EXPECT_EQ(model::measurement().MGCOM, 3);
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[0].style, mb::kYesNo + mb::kExclamation);
  EXPECT_EQ(host_->messages[0].title, " Belegungsmeldung serielle Schnittstelle");
  // The confirmation names the port as the chosen item does.
  EXPECT_EQ(host_->messages[1].text,
            "Die serielle Schnittstelle COM 2 ist nun vom Globalstrahlungsmesser belegt !");
  EXPECT_EQ(host_->messages[1].style, mb::kInformation);

  host_->messages.clear();
  host_->answer(mb::kAnswerYes);
  w().MUCOM[0]->trigger();  // "USB", free now
  EXPECT_EQ(ticks(w().MUCOM), "x...");
  EXPECT_EQ(enabled(w().MGCOM), "-eee");
  EXPECT_EQ(ini("MUCOM"), "1");
  EXPECT_EQ(host_->messages.back().text,
            "Die Schnittstelle USB ist nun vom Ultraschallanemomter belegt !");
}

TEST_F(MeasurementWindowTest, DecliningTheWarningChangesNothing) {
  open();
  host_->answer(mb::kAnswerNo);
  w().MUCOM[3]->trigger();
  EXPECT_EQ(ticks(w().MUCOM), ".x..");  // the click's own tick is taken back
  EXPECT_EQ(enabled(w().MGCOM), "e-ee");
  EXPECT_EQ(ini("MUCOM"), "<missing>");
  EXPECT_EQ(host_->messages.size(), 1u);
}

TEST_F(MeasurementWindowTest, APortTheOtherInstrumentHoldsIsRefused) {
  // Items and stored values disagree: both hold item 3.
  set_ini("MUCOM", "3");
  set_ini("MGCOM", "3");
  open();
  host_->answer(mb::kAnswerYes);
  w().MGCOM_Click(3);
  EXPECT_EQ(ticks(w().MGCOM), "..x.");
  EXPECT_EQ(ticks(w().MUCOM), "..x.");
  EXPECT_EQ(ini("MGCOM"), "3");
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[1].text,
            "Diese Schnittstelle ist bereits vom Ultraschallanemomter belegt. Sie müssen zunächst "
            "dessen Belegung abändern ! ");
  EXPECT_EQ(host_->messages[1].style, mb::kCritical);
}

}  // namespace
}  // namespace kelo::test
