/*
 * Tests the take-over commands on a Form1 built for each test. Command4 copies the sample
 * conductor from the transfer file onto the form's labels, its GMR box and the model input; with
 * no file at the path, it shows a message instead. Command3 reports a conductor-database program
 * that cannot be started. The fixture points the transfer-file path into a temporary folder, so a
 * file is there only when a test writes one, and it sets German for both UI and print. TearDown
 * clears the model globals again.
 */
#include "ampacity_form/takeover_commands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>

#include "ampacity_form/form1.h"
#include "boxes_qt_app.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/sample_conductors.h"
#include "support/locale_switch.h"
#include "support/recording_host.h"
#include "support/temp_env.h"

namespace kelo::form {
namespace {

namespace fs = std::filesystem;

class TakeOverCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    model::input() = {};
    model::language().UI_language = 1;
    model::language().Print_language = 1;
    model::settings().Transfer_file_path = (env_.root() / "Einseil1.dat").string();
  }
  void TearDown() override {
    model::input() = {};
    model::settings() = {};
    model::language() = {};
    model::error_context() = {};
  }

  QString text_of(const char* name) {
    // Looks the label up by object name. A missing label fails the test and gives an empty text.
    if (auto* label = form_.findChild<QLabel*>(QString::fromLatin1(name))) return label->text();
    ADD_FAILURE() << "no label " << name;
    return {};
  }
  bool shown(const char* name) {
    // isHidden reads the widget's own flag, so a widget on a page that is not shown still counts
    // as shown.
    auto* w = form_.findChild<QWidget*>(QString::fromLatin1(name));
    return w != nullptr && !w->isHidden();  // its page need not be the current one
  }

  // Members are built in declaration order, so this runs ensure_qt_application before form_ is
  // constructed; Qt widgets need the application object to exist first.
  bool app_ = (test::ensure_qt_application(), true);  // before the form
  test::TempEnv env_;
  test::ScopedRecordingHost host_;
  test::ScopedSeparator sep_{test::kPoint};
  Form1 form_;
};

TEST_F(TakeOverCommands, Command4TakesTheSampleConductorOverOntoTheForm) {
  // Writes the sample conductors' transfer file at the path the fixture set.
  ASSERT_TRUE(platform::ensure_sample_transfer_file(model::settings().Transfer_file_path,
                                                    platform::sample_conductor_folder()));
  form_.Check5->setChecked(true);  // TB 601
  ASSERT_EQ(model::input().Method_TB601, 1);
  // Hidden first, so that the check at the end proves Command4 shows it again.
  form_.Label1[55]->setVisible(false);

  Command4_Click(&form_);

  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(model::input().Conductor_type, 2);
  EXPECT_EQ(text_of("Label12"), "243-AL1/39-ST1A");
  EXPECT_EQ(text_of("Bezeichnung5"), "282.54");
  EXPECT_EQ(text_of("Label68_0"), "2703.0");
  EXPECT_EQ(text_of("Label14"), "7");
  EXPECT_TRUE(form_.Check7->isChecked());
  EXPECT_TRUE(form_.Text41->isEnabled());
  EXPECT_EQ(form_.Text41->text(), "8.82");
  // The GMR reaches both the enabled Text41 box and the model, as a float and as text.
  EXPECT_EQ(model::input().GMR, 8.82F);
  EXPECT_EQ(model::input().GMR_text, "8.82");
  for (const char* name : {"Frame8", "Text7", "Label2_54", "Label1_40", "Text23", "Label2_55",
                           "Label1_49", "Text40", "Label2_56", "Label1_50", "Bild1", "Label1_55"})
    EXPECT_TRUE(shown(name)) << name;
}

TEST_F(TakeOverCommands, Command4WithoutATransferFileSaysSo) {
  form_.Check2->setChecked(true);  // TB 207
  form_.Label1[55]->setVisible(false);
  Command4_Click(&form_);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].title, "Keine Seilauswahl erfolgt !");
  EXPECT_TRUE(shown("Label1_55"));
  EXPECT_TRUE(shown("Bild1"));
}

TEST_F(TakeOverCommands, Command3ReportsAMissingProgram) {
  // An empty path and a path to a file that does not exist must each give the same message and
  // leave the program running.
  for (const std::string& path : {std::string(), (env_.root() / "lumbase").string()}) {
    host_->messages.clear();
    model::settings().Conductor_db_program_path = path;
    Command3_Click();
    ASSERT_EQ(host_->messages.size(), 1u) << path;
    EXPECT_EQ(host_->messages[0].title, " Fehler bei Programmstart...");
    EXPECT_EQ(host_->program_ends, 0);
    EXPECT_EQ(model::error_context().Err_procedure_name, "Command3_Click");
  }
}

}  // namespace
}  // namespace kelo::form
