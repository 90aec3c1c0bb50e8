// The start the quick tutorials and the user manuals describe, followed as a
// user would: the language dialog and the box asking for the conductor
// database come at every start, and each stops as the documents say (the
// dialog's box cleared, the settings file's line written), through the
// captions and texts they quote.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cases/case_database.h"
#include "help_documents.h"
#include "shell/frm_languageselect.h"
#include "shell_fixture.h"
#include "short_circuit/ks_case_database.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The paragraph of a help source that names `text`.
QString paragraph_naming(const std::string& pdf_name, const QString& text) {
  for (const help::HelpDocument& doc : help::help_documents()) {
    if (doc.pdf_name != pdf_name) continue;
    QFile f(help::source_path(QStringLiteral(KELO_HELP_SOURCES), doc));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
      if (line.contains(text)) return line;
  }
  ADD_FAILURE() << pdf_name << " names no " << text.toStdString();
  return {};
}

// The quotes of a passage that are neither a caption met nor the beginning
// of a message shown ("…" marks where a quote leaves the rest out).
std::string unknown_quotes(const QString& passage, bool german, const QStringList& captions,
                           const std::vector<std::string>& messages) {
  static const QRegularExpression english(QStringLiteral("\"([^\"\n]+)\""));
  static const QRegularExpression deutsch(QStringLiteral("\u201e([^\u201c\n]+)\u201c"));
  std::string out;
  for (auto it = (german ? deutsch : english).globalMatch(passage); it.hasNext();) {
    const QString quote = it.next().captured(1);
    bool known = captions.contains(quote);
    QString begin = quote;
    begin.remove(QChar(0x2026));
    begin = begin.trimmed();
    for (const std::string& m : messages)
      known = known || QString::fromStdString(m).simplified().startsWith(begin);
    if (!known) out += quote.toStdString() + "\n";
  }
  return out;
}

class FollowTheStart : public ShellTest, public ::testing::WithParamInterface<int16_t> {
 protected:
  FollowTheStart() {
    shell::shipped_databases() = {cases::ensure_quick_access_database,
                                  short_circuit::ensure_standard_case_database};
  }
  ~FollowTheStart() override { shell::shipped_databases() = {}; }
  bool german() const { return GetParam() == 1; }
  bool start() { return shell::S00_Start_Programminitialisierung(true); }
};

TEST_P(FollowTheStart, TheStartBoxesStopAsTheDocumentsSay) {
  QStringList captions;  // of the language dialog
  int dialogs = 0;
  shell::set_modal_runner([&](QDialog& d) {
    auto* dialog = dynamic_cast<shell::FrmLanguageselect*>(&d);
    if (dialog == nullptr) return 0;
    ++dialogs;
    captions << dialog->windowTitle() << dialog->chkShowOnStartup->text()
             << dialog->findChild<QLabel*>(QStringLiteral("Label5"))->text();
    // "choose English (German) and OK", the box cleared before.
    if (german())
      dialog->Picture2_Click();
    else
      dialog->Picture1_Click();
    dialog->chkShowOnStartup->setChecked(false);
    dialog->OkButton->click();
    return 1;
  });
  std::vector<std::string> shown;
  auto start_and_note = [&] {
    host_->messages.clear();
    dialogs = 0;
    ASSERT_TRUE(start());
    for (const MessageCall& m : host_->messages) shown.push_back(m.text);
  };

  // The first start asks for the language, then for the conductor database.
  ASSERT_NO_FATAL_FAILURE(start_and_note());
  EXPECT_EQ(dialogs, 1);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(model::language().UI_language, GetParam());
  // Kept where the manual says.
  const std::string user_file = file_text(env_.config() / "Kelo" / "Kelo.conf");
  EXPECT_NE(user_file.find("[MultiLang]"), std::string::npos) << user_file;
  EXPECT_NE(user_file.find("ShowDialog=0"), std::string::npos) << user_file;

  // The cleared box keeps the dialog away; the database box still comes.
  ASSERT_NO_FATAL_FAILURE(start_and_note());
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(host_->messages.size(), 1u);

  // The line written with an editor under [Seildatei] of ozm_8160.ini, in
  // the folder Lumbase V.6.0 beside Kelo V.8.1.
  const fs::path ini = env_.appdata() / "Lumbase V.6.0" / "ozm_8160.ini";
  ASSERT_TRUE(fs::is_directory(env_.appdata() / "Kelo V.8.1"));
  std::string text = file_text(ini);
  const std::size_t section = text.find("[Seildatei]");
  ASSERT_NE(section, std::string::npos) << text;
  const std::size_t line_end = text.find('\n', section);
  ASSERT_NE(line_end, std::string::npos);
  text.insert(line_end + 1, "Seildatenbanknamepluspfad=none\n");
  std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
  ASSERT_NO_FATAL_FAILURE(start_and_note());
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
  EXPECT_TRUE(shell::form_main().isVisible());

  // The main window's item brings the dialog back.
  shell::form_main().m_sprachwahlprogrammstart->trigger();
  ASSERT_NO_FATAL_FAILURE(start_and_note());
  EXPECT_EQ(dialogs, 1);

  const char* tutorial = german() ? "tumi_kurzanleitung.pdf" : "kelo_quicktutorial.pdf";
  const char* manual = german() ? "tumi_benutzerhandbuch.pdf" : "kelo_usermanual.pdf";
  for (const char* doc : {tutorial, manual}) {
    SCOPED_TRACE(doc);
    const QString passage =
        paragraph_naming(doc, QStringLiteral("`Seildatenbanknamepluspfad=none`"));
    EXPECT_TRUE(
        passage.contains(QStringLiteral("\"Show this dialog when program starts\"")) ||
        passage.contains(QStringLiteral("\u201eShow this dialog when program starts\u201c")))
        << passage.toStdString();
    EXPECT_EQ(unknown_quotes(passage, german(), captions, shown), "");
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, FollowTheStart, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int16_t>& p) {
                           return std::string(p.param == 1 ? "German" : "English");
                         });

}  // namespace
}  // namespace kelo::test
