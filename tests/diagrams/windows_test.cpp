// The two diagram windows offscreen: what they show after loading, the
// curves inside their plots (pixel probes of a grabbed image), their
// commands, and the diagram command of the result page that opens one.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "ampacity_form/form1.h"
#include "ampacity_form/form1_command6.h"
#include "diagram_case.h"
#include "diagrams/core/saved_copies.h"
#include "diagrams/frm_graph_steady.h"
#include "diagrams/frm_graph_unsteady.h"
#include "form1_fixture.h"
#include "platform/busy_pointer.h"
#include "rating/transient/transient.h"
#include "shell/hooks.h"
#include "support/recording_host.h"

namespace kelo::diagrams {
namespace {

// Colours in these tests are written as 0xBBGGRR, blue in the high byte; qt_colour turns them into
// a QColor.
QColor rgb(uint32_t bgr) {
  return platform::qt_colour(bgr);
}

// Pixels of a colour inside a widget's area of a grabbed window.
int pixels(const QImage& shot, const QWidget* window, const QWidget* area, uint32_t colour) {
  // Maps the area's origin into window coordinates so the area can be found in the grab of the
  // whole window.
  const QRect r(area->mapTo(window, QPoint(0, 0)), area->size());
  const QRgb c = rgb(colour).rgb();
  int n = 0;
  // Loop bounds are clipped to the image, so an area reaching past the grab counts only its
  // visible part. Alpha is masked off on both sides before comparing.
  for (int y = r.top(); y <= r.bottom() && y < shot.height(); ++y)
    for (int x = r.left(); x <= r.right() && x < shot.width(); ++x)
      n += (shot.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF) ? 1 : 0;
  return n;
}

QString text_of(const QWidget* w, const char* name) {
  const auto* l = w->findChild<QLabel*>(QLatin1String(name));
  // A missing label yields "<missing>", so the comparison fails with a readable value instead of a
  // null dereference.
  return l != nullptr ? l->text() : QStringLiteral("<missing>");
}

class DiagramWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ensure_qt_application();
    test::start_diagram_case(test::Method::kTB601);
  }
  // Removes the modal runner and clears context and diagram state so hooks and flags set by one
  // test do not reach the next.
  void TearDown() override {
    shell::set_modal_runner(nullptr);
    model::context() = {};
    model::diagrams() = {};
  }
  test::ScopedRecordingHost host_;
};

TEST_F(DiagramWindows, SteadyWindowDrawsTheFamiliesInsideItsPlot) {
  // TB 207 is switched on next to TB 601, giving two families of two wind speeds each.
  model::input().Method_TB207 = 1;
  test::temperature_axis(60, 100);
  test::winds({"1", "3"});
  frm_graph_steady w;
  ASSERT_TRUE(w.Form_Load());
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Diagram Steady-State-Calculation "));
  // Label3_0 and Label3_10 show the ends of the temperature axis set above.
  EXPECT_EQ(text_of(&w, "Label3_0"), "60");
  EXPECT_EQ(text_of(&w, "Label3_10"), "100");
  EXPECT_EQ(text_of(&w, "Label1"), QString::fromUtf8("T /\u00b0C"));
  EXPECT_EQ(model::diagrams().Steady_wind_speeds.Wind_speed_count, 2);
  // The label stays hidden until the curves are drawn by Command2.
  EXPECT_FALSE(w.Label11->isVisibleTo(&w));

  w.Command2_Click();
  const QImage shot = w.grab().toImage();
  // px converts the window's size in twips to pixels at the window's resolution.
  EXPECT_EQ(shot.size(), QSize(px(15000, w), px(11300, w)));
  EXPECT_GT(pixels(shot, &w, w.Picture1, 0xFF8080), 200);  // TB 601
  EXPECT_GT(pixels(shot, &w, w.Picture1, 0xC0C0C0), 200);  // TB 207
  // No curve colour appears on the button, so the curves stay inside Picture1.
  EXPECT_EQ(pixels(shot, &w, w.Command2, 0xFF8080), 0);
  EXPECT_EQ(shot.pixelColor(w.Picture1->mapTo(&w, QPoint(3, 3))), QColor(Qt::black));
  EXPECT_TRUE(w.Label11->isVisibleTo(&w));
  EXPECT_TRUE(w.Label14->isVisibleTo(&w));
  EXPECT_FALSE(w.Label6->isVisibleTo(&w));
  // Label5 has one label per wind: with two winds, index 1 reads 3.0 m/s and index 2 stays hidden.
  EXPECT_TRUE(w.Label5[1]->isVisibleTo(&w));
  EXPECT_EQ(w.Label5[1]->text(), "3.0 m/s");
  EXPECT_FALSE(w.Label5[2]->isVisibleTo(&w));
  EXPECT_TRUE(host_->messages.empty());

  // White background: the curves come back in their colours.
  w.Command6_Click();
  const QImage white = w.grab().toImage();
  EXPECT_EQ(white.pixelColor(w.Picture1->mapTo(&w, QPoint(3, 3))), QColor(Qt::white));
  EXPECT_GT(pixels(white, &w, w.Picture1, 0xFF8080), 200);
  EXPECT_EQ(w.Command6->text(), "Black background");
  EXPECT_EQ(label_colour(w.Label2[0]), 0U);

  // Auxiliary lines and their notes, on and off; the axes stay.
  w.Command1_Click();
  EXPECT_TRUE(w.Line1[0]->isVisible());
  EXPECT_TRUE(w.Label7->isVisibleTo(&w));
  EXPECT_EQ(w.Command1->text(), "Hide auxiliary lines");
  w.Command1_Click();
  EXPECT_FALSE(w.Line1[0]->isVisible());
  EXPECT_FALSE(w.Label8->isVisibleTo(&w));
  EXPECT_TRUE(w.Line1[41]->isVisible());
  EXPECT_TRUE(w.Line2[2]->isVisible());
}

TEST_F(DiagramWindows, AFailedSetUpOpensNothingAndPutsTheSavesBack) {
  test::temperature_axis(40, 80);
  test::winds({"1"});
  model::input().Current_per_subconductor_text = "0800";
  // The saved copy holds "0800"; the "1" set afterwards must be replaced when the failed set-up
  // puts the saves back.
  store_saved_copies();
  model::input().Current_per_subconductor_text = "1";
  int opened = 0;
  shell::set_modal_runner([&](QDialog&) {
    ++opened;
    return 0;
  });
  // The set-up fails with a critical message titled after the load routine, and the modal runner
  // is never called.
  show_steady_diagram(nullptr);
  EXPECT_EQ(opened, 0);
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].title, "S11_frm_graph_steady_load");
  EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kCritical);
  // The saved text comes back as "800", without its leading zero.
  EXPECT_EQ(model::input().Current_per_subconductor_text, "800");
}

TEST_F(DiagramWindows, ClosingTheSteadyWindowPutsTheSavesBack) {
  test::temperature_axis(60, 100);
  test::winds({"1"});
  store_saved_copies();
  frm_graph_steady w;
  ASSERT_TRUE(w.Form_Load());
  w.show();
  // Changed after the saves were taken; closing the window must undo both.
  model::input().Conductor_temperature = 1;
  model::input().Wind_speed = 2;
  w.close();
  EXPECT_EQ(model::input().Conductor_temperature, 80.0);
  EXPECT_EQ(model::input().Wind_speed, 0.6);
  model::input().Wind_speed = 3;
  restore_saved_inputs();  // what a printed sheet calls with the window open
  // The saves remain after the close, so a second restore still gives 0.6.
  EXPECT_EQ(model::input().Wind_speed, 0.6);
}

// Every caption a button shows fits it, the buttons keep their order
// without overlapping, and the row stays inside the window.
void expect_captions_fit(const QWidget& window, const char* when) {
  SCOPED_TRACE(when);
  std::vector<const QPushButton*> row;
  for (const QPushButton* b : window.findChildren<QPushButton*>()) row.push_back(b);
  // Sorting by x puts the row in screen order, so each button is checked against the one to its
  // left.
  std::sort(row.begin(), row.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
  // At least five buttons must be found, so an empty search cannot pass.
  ASSERT_GE(row.size(), 5U);
  for (std::size_t i = 0; i < row.size(); ++i) {
    EXPECT_GE(row[i]->width(), row[i]->sizeHint().width()) << row[i]->text().toStdString();
    if (i > 0) {
      EXPECT_GT(row[i]->x(), row[i - 1]->geometry().right());
    }
  }
  EXPECT_LE(row.back()->geometry().right(), window.width());
}

TEST_F(DiagramWindows, ButtonCaptionsFitInBothLanguagesAndEveryState) {
  test::temperature_axis(60, 100);
  test::winds({"1"});
  // The windows are built inside the loop, so each one loads with the language set for that round.
  for (int16_t language : {int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(language);
    model::language().UI_language = language;
    frm_graph_steady steady;
    ASSERT_TRUE(steady.Form_Load());
    expect_captions_fit(steady, "steady, loaded");
    // Both toggles are pressed to show the other captions together, then pressed again to return
    // to the loaded captions.
    steady.Command1_Click();
    steady.Command6_Click();
    expect_captions_fit(steady, "steady, lines shown, background white");
    steady.Command1_Click();
    steady.Command6_Click();
    expect_captions_fit(steady, "steady, lines hidden, background black");

    frm_graph_unsteady transient;
    transient.Form_Load();
    expect_captions_fit(transient, "transient, loaded");
    transient.Command6_Click();
    expect_captions_fit(transient, "transient, background white");
    transient.Command6_Click();
    expect_captions_fit(transient, "transient, background black");
  }
}

// ---- transient window ----

class TransientWindow : public DiagramWindows {
 protected:
  // Runs TB 601 for its current i0, then records two steps, first 1.3 times i0 and then 0.6 times
  // i0, starting from i0 at 80 °C. It then runs the transient calculation the window draws.
  void run_transient() {
    const steady::MethodOutcome out = steady::run_method(steady::Method::kTB601);
    ASSERT_TRUE(out.ok);
    const double i0 = out.current;
    auto& r = model::checks().Step_records;
    // Clears every step record, so only the two set below take part.
    r = {};
    r[0] = {2, i0 * 1.3, 0.0, 15, 0};
    r[1] = {2, i0 * 0.6, 0.0, 15, 0};
    model::checks().Last_result_point = {i0, 80.0};
    ASSERT_TRUE(transient::run_transient_of_case().ok);
  }
};

TEST_F(TransientWindow, ShowsTheCurvesItIsAskedFor) {
  run_transient();
  frm_graph_unsteady w;
  w.Form_Load();
  ASSERT_TRUE(w.variant().has_value());
  // The time axis for these steps ends at 30.0 minutes, stored as 1800 seconds in
  // Transient_duration[2].
  EXPECT_EQ(text_of(&w, "Label3_10"), "30.0");
  EXPECT_EQ(text_of(&w, "Label1"), "Time / min");
  EXPECT_EQ(text_of(&w, "Label2_0"), w.frame().temperature_labels[0].c_str());
  EXPECT_EQ(model::diagrams().Transient_duration[2], 1800);

  // Command2_Click(1) shows the temperature curves and Command2_Click(0) the current curves; each
  // sets its flag to -1.
  w.Command2_Click(1);
  QImage shot = w.grab().toImage();
  EXPECT_EQ(shot.size(), QSize(px(15000, w), px(11300, w)));
  EXPECT_GT(pixels(shot, &w, w.Picture1, 0xC000), 100);  // temperature, dashed
  EXPECT_EQ(pixels(shot, &w, w.Picture1, 0xFF00FF), 0);  // no current yet
  w.Command2_Click(0);
  shot = w.grab().toImage();
  EXPECT_GT(pixels(shot, &w, w.Picture1, 0xFF00FF), 100);
  EXPECT_EQ(model::diagrams().Current_curves_shown, -1);
  EXPECT_EQ(model::diagrams().Temperature_curves_shown, -1);

  // White background: both come back, the temperature in its darker green.
  w.Command6_Click();
  shot = w.grab().toImage();
  // The probe point stays background, so it shows the new white.
  EXPECT_EQ(shot.pixelColor(w.Picture1->mapTo(&w, QPoint(3, 300))), QColor(Qt::white));
  EXPECT_GT(pixels(shot, &w, w.Picture1, 0x8000), 100);
  EXPECT_GT(pixels(shot, &w, w.Picture1, 0xFF00FF), 100);
  // Against white, Label2 takes the colour 0xC00000.
  EXPECT_EQ(label_colour(w.Label2[0]), 0xC00000U);
  EXPECT_EQ(w.Command6->text(), "Black background");

  // Toggling the auxiliary lines twice hides Label7 again but leaves Line1[0] and Line2[52]
  // visible.
  w.Command1_Click();
  EXPECT_TRUE(w.Label14->isVisibleTo(&w));
  EXPECT_TRUE(w.Line1[1]->isVisible());
  w.Command1_Click();
  EXPECT_FALSE(w.Label7->isVisibleTo(&w));
  EXPECT_TRUE(w.Line1[0]->isVisible());
  EXPECT_TRUE(w.Line2[52]->isVisible());
  EXPECT_TRUE(host_->messages.empty());
}

// The flags of the show commands hold for later openings: a background
// switch there draws what was shown before.
TEST_F(TransientWindow, TheBackgroundRedrawsWhatWasShownBefore) {
  run_transient();
  // The temperature flag is set before the window opens, as an earlier opening would leave it.
  model::diagrams().Temperature_curves_shown = -1;
  frm_graph_unsteady w;
  w.Form_Load();
  // The background switch draws from the flags alone: temperature in dark green, and no current.
  w.Command6_Click();
  const QImage shot = w.grab().toImage();
  EXPECT_GT(pixels(shot, &w, w.Picture1, 0x8000), 100);
  EXPECT_EQ(pixels(shot, &w, w.Picture1, 0xFF00FF), 0);
}

TEST_F(TransientWindow, OpensFromItsEntryAndWithoutMethodShowsNothing) {
  run_transient();
  frm_graph_unsteady* opened = nullptr;
  // Catches the window handed to the modal runner without running its event loop.
  shell::set_modal_runner([&](QDialog& d) {
    opened = qobject_cast<frm_graph_unsteady*>(&d);
    return 0;
  });
  show_transient_diagram(nullptr);
  EXPECT_NE(opened, nullptr);

  // With TB 601 off there is no variant to show: the axis label stays empty, and the show command
  // sets its flag but draws nothing.
  model::input().Method_TB601 = 0;
  frm_graph_unsteady w;
  w.Form_Load();
  EXPECT_FALSE(w.variant().has_value());
  EXPECT_EQ(text_of(&w, "Label3_10"), "");
  w.Command2_Click(1);
  EXPECT_EQ(model::diagrams().Temperature_curves_shown, -1);
  EXPECT_EQ(pixels(w.grab().toImage(), &w, w.Picture1, 0xC000), 0);
}

// ---- the diagram command of the result page ----

class DiagramCommand : public ::testing::Test {
 protected:
  // Starts from an unloaded Form1 with the English interface (UI_language 2), standard gravity and
  // a valid TB 601 case with one wind.
  void SetUp() override {
    test::start_from_unloaded_form1();
    model::context() = {};
    model::diagrams() = {};
    model::session().Gravity = 9.80665;
    model::session().Calc_caller_mode = 1;
    model::language().UI_language = 2;
    model::input() = test::valid_case(test::Method::kTB601);
    test::temperature_axis(60, 100);
    test::winds({"1"});
  }
  void TearDown() override {
    shell::set_modal_runner(nullptr);
    // Form1 is unloaded after each test, so the next test starts from an unloaded form again.
    test::unload_form1_now();
    model::context() = {};
    model::diagrams() = {};
  }
  test::ScopedRecordingHost host_;
};

TEST_F(DiagramCommand, OpensTheDiagramAndPutsTheInputsBackWhenItCloses) {
  Form1& f = form1();
  model::input().Current_per_subconductor_text = "0800";
  model::webs_kirn().Webs_min_wind_answer = 2;
  model::session().Show_heat_balance = -1;
  QString first_label;
  // Stands in for the modal diagram: it reads the first axis label, checks that the Webs answer
  // was cleared before opening, spoils the wind speed and closes the dialog with reject.
  shell::set_modal_runner([&](QDialog& d) {
    if (auto* w = qobject_cast<frm_graph_steady*>(&d)) first_label = text_of(w, "Label3_0");
    EXPECT_EQ(model::webs_kirn().Webs_min_wind_answer, 0);
    model::input().Wind_speed = 99;  // as a diagram leaves it
    d.reject();                      // Escape
    return 0;
  });
  f.Command6->click();
  EXPECT_EQ(first_label, "60");
  // After the diagram closes, the heat-balance flag is off, the input check is marked passed, and
  // the saved inputs are back.
  EXPECT_EQ(model::session().Show_heat_balance, 0);
  EXPECT_EQ(model::checks().Input_ok, -1);
  EXPECT_EQ(model::input().Wind_speed, 0.6);
  EXPECT_EQ(model::input().Current_per_subconductor_text, "800");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(DiagramCommand, AFailedCheckFocusesItsBoxAndOpensNothing) {
  Form1& f = form1();
  // An empty temperature step makes the input check fail before any diagram opens.
  model::input().Table_temperature_range.step = {};
  int opened = 0;
  shell::set_modal_runner([&](QDialog&) {
    ++opened;
    return 0;
  });
  form::Command6_Click(f);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(model::checks().Input_ok, 0);
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].title, "Incomplete input data");
  EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kCritical);
  // Focus goes to Combo1, the box whose check failed.
  EXPECT_EQ(f.focusWidget(), f.Combo1);
}

TEST_F(DiagramCommand, AnErrorOnTheWayEndsWithTheCommandsOwnMessage) {
  Form1& f = form1();
  test::winds({"x"});  // a text, but no number: no wind speed to draw
  {
    // The message takes down no pointer the command did not put up.
    platform::BusyPointer callers(Qt::BusyCursor);
    form::Command6_Click(f);
    // The caller's busy pointer is still on top after the command, so the command removed only
    // what it added.
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
  }
  // Once the caller's pointer is gone no override remains, so the command left none of its own
  // behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  ASSERT_EQ(host_->messages.size(), 1U);
  EXPECT_EQ(host_->messages[0].title, "Unhandled error");
  // Error 9 is reported in the command's own message, with CR LF line ends.
  EXPECT_EQ(host_->messages[0].text,
            "Error 9 in Form1_command6_click\r\nError 9 at row 0 occured.\r\nPlease shut down "
            "program and start new\r\nIf this occures more often\r\nplease contact the developer "
            "of the software.\r\n");
}

}  // namespace
}  // namespace kelo::diagrams
