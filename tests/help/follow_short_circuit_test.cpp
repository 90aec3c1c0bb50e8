// The short-circuit manual's worked example followed as a user would: its
// input table typed key by key into the short-circuit form and picked from
// its lists, the result page opened, and the page's texts compared with the
// numbers the documents print (German, decimal comma). An input left out
// must not give the documented page.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "boxes_qt_app.h"
#include "help_examples.h"
#include "help_figures.h"
#include "model/checks.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/short_circuit.h"
#include "short_circuit/form_rules.h"
#include "short_circuit/ks_form1.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo::help {
namespace {

using short_circuit::KS_Form1;

constexpr int kResultPage = 2;

const std::map<std::string, std::string>& figures() {
  static const std::map<std::string, std::string> f = compute_figures();
  return f;
}

// A figure as the German documents print it.
QString printed(const std::string& figure) {
  QString text = QString::fromStdString(figures().at(figure));
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  return text;
}

// A caption as the documents quote it: without its colon.
QString bare(QString caption) {
  caption = caption.trimmed();
  if (caption.endsWith(QLatin1Char(':'))) caption.chop(1);
  return caption.trimmed();
}

const InputGroup& documented() {
  return input_group("short_circuit");
}

class FollowTheShortCircuitExample : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)figures();  // before the test's host and context
    test::ensure_qt_application();
    reset();
    host_->messages.clear();
    model::language().UI_language = 1;
    model::language().Print_language = 1;
    f_ = &short_circuit::ks_form1();
    f_->show();
  }
  void TearDown() override {
    unload();
    reset();
  }
  static void unload() {
    short_circuit::unload_ks_form1();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void reset() {
    model::short_circuit() = {};
    model::language() = {};
    model::settings() = {};
    model::messages() = {};
    model::print_control() = {};
    model::checks().Input_ok = 0;
  }

  template <class W>
  W* control(const std::string& name) {
    W* w = f_->findChild<W*>(QString::fromStdString(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
  }

  // The screen shows the caption the document names.
  bool has_caption(const std::string& caption) {
    const QString wanted = QString::fromStdString(caption);
    for (const QLabel* label : f_->findChildren<QLabel*>())
      if (bare(label->text()) == wanted) return true;
    return false;
  }

  // Does what the table's line says, on the page it names.
  void follow(const Input& in) {
    SCOPED_TRACE(in.german);
    EXPECT_TRUE(has_caption(in.german)) << "no caption \"" << in.german << "\" on the form";
    f_->SSTab1->setCurrentIndex(in.page);
    ASSERT_EQ(f_->SSTab1->currentIndex(), in.page);
    for (const Entry& e : in.entries) {
      if (e.act == Act::kType) {
        QLineEdit* box = control<QLineEdit>(e.control);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isEnabled()) << e.control;
        box->setFocus();
        QString value = QString::fromStdString(e.value);
        value.replace(QLatin1Char('.'), QLatin1Char(','));
        QTest::keyClicks(box, value);
        EXPECT_EQ(box->text(), value) << e.control;
      } else {
        ASSERT_EQ(e.act, Act::kPick) << e.control;
        QComboBox* list = control<QComboBox>(e.control);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isEnabled()) << e.control;
        list->setCurrentIndex(std::stoi(e.value));
        EXPECT_EQ(list->currentText().trimmed().toStdString(), in.choice_german) << e.control;
      }
      // Left out an input, a box on the way fails the example as well.
      if (left_out_) continue;
      ASSERT_TRUE(host_->messages.empty())
          << e.control << " = " << e.value << ": " << host_->messages.front().text;
    }
  }

  // Every line of the table but the one left out, then the result page as
  // the user opens it.
  void follow_and_calculate(std::optional<size_t> left_out = std::nullopt) {
    left_out_ = left_out.has_value();
    const std::vector<Input>& inputs = documented().inputs;
    for (size_t i = 0; i < inputs.size(); ++i)
      if (i != left_out) {
        ASSERT_NO_FATAL_FAILURE(follow(inputs[i]));
      }
    f_->SSTab1->setCurrentIndex(kResultPage);
  }

  // The result page's texts the documents print, by figure.
  std::map<std::string, QString> result_page() {
    std::map<std::string, QString> shown;
    if (f_->SSTab1->currentIndex() != kResultPage) return shown;
    const std::pair<int, const char*> values[] = {
        {5, "ks_m"},     {6, "ks_n"},        {14, "ks_ith"}, {29, "ks_k"},
        {28, "ks_sthr"}, {26, "ks_sthr_tk"}, {27, "ks_sth"}, {25, "ks_proof"}};
    for (const auto& [index, figure] : values)
      if (f_->Label_results[index]->isVisibleTo(f_))
        shown[figure] = f_->Label_results[index]->text();
    if (f_->Label72->isVisibleTo(f_)) shown["ks_verdict_text"] = f_->Label72->text();
    return shown;
  }

  std::map<std::string, QString> documented_page() {
    std::map<std::string, QString> page;
    for (const char* figure : {"ks_m", "ks_n", "ks_ith", "ks_k", "ks_sthr", "ks_sthr_tk", "ks_sth",
                               "ks_proof", "ks_verdict_text"})
      page[figure] = printed(figure);
    return page;
  }

  test::TempEnv env_;
  test::ScopedRecordingHost host_;
  test::ScopedSeparator separator_{test::kComma};
  KS_Form1* f_ = nullptr;
  bool left_out_ = false;
};

TEST_F(FollowTheShortCircuitExample, TheDocumentedInputsGiveTheDocumentedResultPage) {
  ASSERT_NO_FATAL_FAILURE(follow_and_calculate());
  ASSERT_TRUE(host_->messages.empty()) << host_->messages.front().text;
  ASSERT_EQ(f_->SSTab1->currentIndex(), kResultPage) << "the form refused its result page";
  const std::map<std::string, QString> shown = result_page();
  for (const auto& [figure, text] : documented_page()) {
    ASSERT_TRUE(shown.count(figure) != 0) << figure << " is not shown";
    EXPECT_EQ(shown.at(figure).toStdString(), text.toStdString()) << figure;
  }

  // The material list wrote the constants the manual names.
  const std::pair<QLineEdit*, const char*> constants[] = {{f_->Text8, "ks_heat_capacity"},
                                                          {f_->Text10, "ks_alpha20"},
                                                          {f_->Text9, "ks_conductivity"},
                                                          {f_->Text12, "ks_density"}};
  for (const auto& [box, figure] : constants)
    EXPECT_EQ(box->text().toStdString(), printed(figure).toStdString()) << figure;

  // Nothing the form still asks for is left out: every box open for input
  // holds a value, and the manual's closed boxes are closed.
  for (const short_circuit::NumericField& field : short_circuit::numeric_fields()) {
    QLineEdit* box = control<QLineEdit>(std::string(field.name));
    if (box != nullptr && box->isEnabled()) {
      EXPECT_FALSE(box->text().isEmpty()) << field.name << " is open but the table skips it";
    }
  }
  for (QLineEdit* closed : {f_->Text15, f_->Text16, f_->Text24, f_->Text1, f_->Text2, f_->Text7})
    EXPECT_FALSE(closed->isEnabled()) << closed->objectName().toStdString();
}

TEST_F(FollowTheShortCircuitExample, EachInputLeftOutFailsTheExample) {
  const size_t count = documented().inputs.size();
  ASSERT_GE(count, 13U);
  for (size_t left_out = 0; left_out < count; ++left_out) {
    SCOPED_TRACE("without " + documented().inputs[left_out].german);
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(follow_and_calculate(left_out));
    // Refused with a message, or a result page that is not the documented one.
    EXPECT_TRUE(!host_->messages.empty() || result_page() != documented_page());
  }
}

}  // namespace
}  // namespace kelo::help
