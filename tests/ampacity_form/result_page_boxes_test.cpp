// The result page's input boxes: the table range, the six wind speeds and
// the measured values, their checks, keys and Enter steps.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabWidget>
#include <string>

#include "ampacity_form/core/result_boxes.h"
#include "ampacity_form/form1.h"
#include "boxes_qt_app.h"
#include "form1_fixture.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo::form {
namespace {

constexpr double kKept = -12345.0;  // the preset value stays
constexpr const char* kNone = "";
constexpr const char* kNaN = "Incorrect input data";

class ResultBoxRules : public ::testing::Test {
 protected:
  void SetUp() override {
    model::input() = {};
    model::language().UI_language = 2;
  }
  void TearDown() override {
    model::input() = {};
    model::language() = {};
  }

  test::ScopedSeparator point_{test::kPoint};
  test::ScopedRecordingHost host_;
};

struct Case {
  const char* box;
  const char* text;
  const char* kept_text;  // the element's text afterwards
  double value;           // its value afterwards (kKept: the preset)
  const char* title;      // the message's title, "" for none
  bool empties;
  bool focuses;
};

void expect_case(test::RecordingHost& host, model::TableEntry& entry, const Case& c) {
  SCOPED_TRACE(std::string(c.box) + " <" + c.text + ">");
  host.messages.clear();
  entry = {"old", kKept};
  const BoxChange r = on_result_box_changed(c.box, c.text);
  EXPECT_EQ(entry.text, c.kept_text);
  EXPECT_EQ(entry.value, c.value);
  if (*c.title == '\0') {
    EXPECT_TRUE(host.messages.empty());
  } else {
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, c.title);
    EXPECT_EQ(host.messages[0].style, 16);
  }
  EXPECT_EQ(r.empty_box, c.empties);
  EXPECT_EQ(r.focus_box, c.focuses);
}

TEST_F(ResultBoxRules, WindSpeedsFrom0To80) {
  const char* range = "Input incorrect !";
  const Case cases[] = {
      {"Text8", "80", "80", 80, kNone, false, false},
      {"Text8", "0", "0", 0, kNone, false, false},
      {"Text8", "16.7", "16.7", static_cast<double>(16.7F), kNone, false, false},
      {"Text8", "80.1", "", 0, range, true, true},
      {"Text8", "-0.5", "", 0, range, true, true},
      {"Text8", "1e39", "", 0, range, true, true},  // beyond single precision
      {"Text8", "", "", kKept, kNone, false, false},
      // a text that is no number stays in four of the boxes, not in the cell
      {"Text8", "-", "", 0, kNaN, false, true},
      {"Text9", "x", "", 0, kNaN, false, true},
      {"Text10", "-", "", 0, kNaN, true, true},
      {"Text12", "-", "", 0, kNaN, false, true},
      {"Text13", "-", "", 0, kNaN, false, true},
      {"Text38", "-", "", 0, kNaN, true, true},
  };
  const char* boxes[] = {"Text8", "Text9", "Text10", "Text12", "Text13", "Text38"};
  for (const Case& c : cases) {
    int element = 0;
    while (std::string(boxes[element]) != c.box) ++element;
    expect_case(*host_, model::input().Table_wind_speeds[static_cast<size_t>(element)], c);
  }
}

TEST_F(ResultBoxRules, TemperatureRangeFromMinus50To500RoundedHalfToEven) {
  model::input().Mode_current_from_temperature = -1;
  const Case cases[] = {
      {"Text5", "500", "500", 500, kNone, false, false},
      {"Text5", "-50", "-50", -50, kNone, false, false},
      {"Text5", "20.6", "20.6", 21, kNone, false, false},
      {"Text5", "2.5", "2.5", 2, kNone, false, false},
      {"Text5", "3.5", "3.5", 4, kNone, false, false},
      {"Text5", "501", "", 0, "Incorrect Input", true, true},
      {"Text5", "-51", "", 0, "Incorrect Input", true, true},
      {"Text5", "a", "", 0, kNaN, true, true},
      // an emptied bound, or the start of a negative one, keeps no old value
      {"Text5", "", "", 0, kNone, false, false},
      {"Text5", "-", "-", 0, kNone, false, false},
  };
  for (const Case& c : cases) expect_case(*host_, model::input().Table_temperature_range.start, c);
  for (const Case& c : cases) {
    Case end = c;
    end.box = "Text6";
    expect_case(*host_, model::input().Table_temperature_range.end, end);
  }
  // the current range stays alone
  EXPECT_EQ(model::input().Table_current_range.start.text, "");
  EXPECT_EQ(model::input().Table_current_range.start.value, 0.0);
}

TEST_F(ResultBoxRules, CurrentRangeUpTo1000000WithoutLowerBound) {
  model::input().Mode_temperature_from_current = -1;
  const Case cases[] = {
      {"Text6", "1000000", "1000000", 1000000, kNone, false, false},
      {"Text6", "-100", "-100", -100, kNone, false, false},
      {"Text6", "0", "0", 0, kNone, false, false},
      {"Text6", "1000001", "", 0, "Incorrect Input", true, true},
      {"Text6", "-", "", 0, kNaN, true, true},
      {"Text6", "", "", 0, kNone, false, false},
  };
  for (const Case& c : cases) expect_case(*host_, model::input().Table_current_range.end, c);
}

TEST_F(ResultBoxRules, RangeWithoutDirectionChangesNothing) {
  model::input().Table_temperature_range.start = {"7", 7};
  model::input().Table_current_range.start = {"70", 70};
  on_result_box_changed("Text5", "12");
  on_result_box_changed("Text5", "");
  EXPECT_EQ(model::input().Table_temperature_range.start.text, "7");
  EXPECT_EQ(model::input().Table_current_range.start.value, 70);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ResultBoxRules, GermanMessagesAndTitles) {
  model::language().UI_language = 1;
  model::input().Mode_current_from_temperature = -1;
  struct Msg {
    const char* box;
    const char* text;
    const char* message;
    const char* title;
  };
  const Msg cases[] = {
      {"Text5", "600",
       "Eingegebener Wert gr\u00f6\u00dfer 500 \u00b0C. Korrigieren Sie bitte die Eingabe !",
       "Fehlerhafte Eingabe"},
      {"Text5", "-60", "Eingegebener Wert < -50 \u00b0C. Korrigieren Sie bitte die Eingabe !",
       " Fehlerhafte Eingabe"},
      {"Text8", "90",
       "Die Eingabe f\u00fcr die Windgeschwindigkeit liegt nicht innerhalb der "
       "Berechnungsbandbreite von 0 bis 80 m/s !\r\nGeben Sie bitte einen geringeren Wert ein",
       " Fehlerhafte Eingabe"},
      {"Text8", "x",
       "Eingegebener Wert kann nicht als Zahl interpretiert werden. Korrigieren Sie bitte die "
       "Eingabe !",
       "Fehlerhafte Eingabe"},
  };
  for (const Msg& c : cases) {
    SCOPED_TRACE(c.text);
    host_->messages.clear();
    on_result_box_changed(c.box, c.text);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, c.message);
    EXPECT_EQ(host_->messages[0].title, c.title);
  }
  model::input().Mode_current_from_temperature = 0;
  model::input().Mode_temperature_from_current = -1;
  host_->messages.clear();
  on_result_box_changed("Text5", "2000000");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "Eingegebener Wert gr\u00f6\u00dfer als 1000000 A. Korrigieren Sie bitte die "
            "Eingabe !");
  EXPECT_EQ(host_->messages[0].title, " Fehlerhafte Eingabe");

  // another language: no box, refused all the same
  model::language().UI_language = 3;
  host_->messages.clear();
  on_result_box_changed("Text8", "81");
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(model::input().Table_wind_speeds[0].text, "");
}

TEST_F(ResultBoxRules, MeasuredValuesWithoutMessage9999ForNone) {
  auto& d = model::input();
  struct Measured {
    const char* box;
    const char* text;
    double value;
  };
  for (const Measured& c : {Measured{"Text46", "12.5", 12.5}, Measured{"Text46", "", 9999},
                            Measured{"Text46", "-", 9999}, Measured{"Text47", "80.25", 80.25},
                            Measured{"Text47", "abc", 9999}, Measured{"Text47", "1e39", 9999}}) {
    SCOPED_TRACE(std::string(c.box) + " " + c.text);
    const bool current = std::string(c.box) == "Text46";
    const BoxChange r = on_result_box_changed(c.box, c.text);
    EXPECT_EQ(current ? d.Measured_current : d.Measured_temperature, c.value);
    EXPECT_EQ(current ? d.Measured_current_text : d.Measured_temperature_text, c.text);
    EXPECT_FALSE(r.empty_box || r.focus_box);
  }
  EXPECT_TRUE(host_->messages.empty());
  test::ScopedSeparator comma(test::kComma);
  on_result_box_changed("Text46", "12,5");
  EXPECT_EQ(d.Measured_current, 12.5);
}

// ---- on the form ----

class ResultBoxesOnForm : public ::testing::Test {
 protected:
  void SetUp() override {
    test::start_from_unloaded_form1();
    model::language().UI_language = 2;
    f = &form1();
    f->show();
    // The result page without its steady run.
    const QSignalBlocker quiet(f->SSTab1);
    f->SSTab1->setCurrentIndex(2);
  }
  void TearDown() override {
    test::unload_form1_now();
    model::input() = {};
    model::language() = {};
  }

  static void type(QWidget* w, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
  }
  static void type_text(QWidget* w, const char* text) {
    for (const char* p = text; *p != '\0'; ++p) type(w, 0, QString(QLatin1Char(*p)));
  }

  test::TempEnv env_;
  test::ScopedSeparator point_{test::kPoint};
  test::ScopedRecordingHost host_;
  Form1* f = nullptr;
};

TEST_F(ResultBoxesOnForm, EmptyingARangeBoxClearsItsValue) {
  model::input().Mode_current_from_temperature = -1;
  f->Text5->setText(QStringLiteral("40"));
  f->Text6->setText(QStringLiteral("120"));
  EXPECT_EQ(model::input().Table_temperature_range.start.value, 40);
  EXPECT_EQ(model::input().Table_temperature_range.end.value, 120);
  f->Text5->clear();
  f->Text6->setText(QStringLiteral("-"));
  EXPECT_EQ(model::input().Table_temperature_range.start.text, "");
  EXPECT_EQ(model::input().Table_temperature_range.start.value, 0);
  EXPECT_EQ(model::input().Table_temperature_range.end.text, "-");
  EXPECT_EQ(model::input().Table_temperature_range.end.value, 0);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ResultBoxesOnForm, RefusedEntryEmptiesTheBoxAndTakesTheFocus) {
  model::input().Mode_current_from_temperature = -1;
  f->Text5->setText(QStringLiteral("501"));
  EXPECT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(f->Text5->text(), "");
  EXPECT_EQ(f->focusWidget(), f->Text5);

  // typing 8 then 5 refuses 85 on the second key
  f->Text9->setFocus();
  type_text(f->Text8, "85");
  EXPECT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(f->Text8->text(), "");
  EXPECT_EQ(f->focusWidget(), f->Text8);

  // a lone minus stays in Text8, but not in Text10
  type_text(f->Text8, "-");
  type_text(f->Text10, "-");
  EXPECT_EQ(f->Text8->text(), "-");
  EXPECT_EQ(f->Text10->text(), "");
  EXPECT_EQ(model::input().Table_wind_speeds[0].text, "");
}

TEST_F(ResultBoxesOnForm, EnterStepsAlongTheRangeAndTheWindSpeeds) {
  struct Step {
    QWidget* from;
    QWidget* to;
  };
  for (const Step& s :
       {Step{f->Text5, f->Text6}, Step{f->Text6, f->Combo1}, Step{f->Text8, f->Text9},
        Step{f->Text9, f->Text10}, Step{f->Text10, f->Text12}, Step{f->Text12, f->Text13},
        Step{f->Text13, f->Text38}, Step{f->Text38, f->Text38}, Step{f->Text47, f->Text47}}) {
    SCOPED_TRACE(s.from->objectName().toStdString());
    s.from->setFocus();
    type(s.from, Qt::Key_Return);
    EXPECT_EQ(f->focusWidget(), s.to);
  }
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ResultBoxesOnForm, KeysAndTypingLimits) {
  model::input().Mode_temperature_from_current = -1;
  type_text(f->Text5, "12345");
  EXPECT_EQ(f->Text5->text(), "1234");
  // code may set a longer text (a loaded case)
  f->Text6->setText(QStringLiteral("123.5"));
  EXPECT_EQ(f->Text6->text(), "123.5");

  type_text(f->Text47, "1234.567");
  EXPECT_EQ(f->Text47->text(), "1234.56");
  type_text(f->Text8, "a1");
  EXPECT_EQ(f->Text8->text(), "1");

  // the measured current takes the comma, never the point, whatever the locale
  type_text(f->Text46, "1a2.,5-");
  EXPECT_EQ(f->Text46->text(), "12,5-");
  EXPECT_TRUE(host_->messages.empty());
}

}  // namespace
}  // namespace kelo::form
