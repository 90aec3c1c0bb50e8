/*
 * Checks the shell's small helpers against the host of the ShellTest fixture: the centring
 * arithmetic, the quit prompt, the integer and decimal key filters, the file check and the locale
 * query. The tests read the boxes a helper shows from host_->messages, and host_->answer picks the
 * reply the next box returns. Each test therefore sets the language and the answer before calling
 * the helper, then checks the key, the box and whether the program ended.
 */
#include "shell/helpers.h"

#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "shell_fixture.h"
#include "support/locale_switch.h"

namespace kelo::test {
namespace {

using HelpersTest = ShellTest;

// The difference is rounded half to even before halving, so 1000.5 becomes 1000 and 1001.5 becomes
// 1002. Integer division then truncates toward zero, so 1001 gives 500 and -1001 gives -500.
TEST(Centring, HalfTheDifferenceRoundedThenTruncated) {
  EXPECT_EQ(shell::centred_position(11520, 3000), 4260);
  EXPECT_EQ(shell::centred_position(2001, 1000), 500);   // 1001 \ 2
  EXPECT_EQ(shell::centred_position(1000, 2001), -500);  // larger than the screen
  EXPECT_EQ(shell::centred_position(1000.5, 0), 500);    // 1000.5 rounds to 1000
  EXPECT_EQ(shell::centred_position(1001.5, 0), 501);    // 1001.5 rounds to 1002
}

TEST_F(HelpersTest, QuitPromptEndsOnYesAndGoesOnAfterNo) {
  model::language().UI_language = 2;
  host_->answer(mb::kAnswerNo);
  // With No the prompt returns and the program goes on. With Yes, Confirm_quit ends the program,
  // which here shows up as a ProgramEnded exception.
  shell::Confirm_quit();
  // The answer given to the box is kept in the shared messages model.
  EXPECT_EQ(model::messages().Msg_answer, 7);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Do you really want to close the application ?");
  EXPECT_EQ(host_->messages[0].style, mb::kYesNo + mb::kExclamation);
  EXPECT_EQ(host_->program_ends, 0);

  model::language().UI_language = 1;
  host_->answer(mb::kAnswerYes);
  EXPECT_THROW(shell::Confirm_quit(), ProgramEnded);
  EXPECT_EQ(host_->messages[1].text, "Wollen Sie das Programm wirklich abbrechen bzw. beenden? ");
}

TEST_F(HelpersTest, QuitPromptAsksInGermanInAnUnknownLanguage) {
  // Language 0 is neither German (1) nor English (2), and the prompt falls back to the German
  // text.
  model::language().UI_language = 0;
  host_->answer(mb::kAnswerNo);
  shell::Confirm_quit();
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Wollen Sie das Programm wirklich abbrechen bzw. beenden? ");
  EXPECT_EQ(host_->program_ends, 0);
  host_->answer(mb::kAnswerYes);
  EXPECT_THROW(shell::Confirm_quit(), ProgramEnded);
}

TEST_F(HelpersTest, IntegerFilterKeepsDigitsAndBackspaceOnly) {
  // Digits and the backspace code 8 come back unchanged. Every other key, the Enter code 13
  // included, is set to 0 so it is dropped.
  for (int code : {int{'0'}, int{'5'}, int{'9'}, 8}) {
    int16_t key = static_cast<int16_t>(code);
    shell::Filter_integer_key(key);
    EXPECT_EQ(key, code);
  }
  for (int code : {int{'-'}, int{','}, int{'.'}, int{'a'}, int{' '}, 13}) {
    int16_t key = static_cast<int16_t>(code);
    shell::Filter_integer_key(key);
    EXPECT_EQ(key, 0) << code;
  }
}

TEST_F(HelpersTest, DecimalFilterByLocaleSeparator) {
  struct Case {
    int mode;
    char key;
    bool kept;
    bool message;
  };
  // Under a comma separator, digits, minus, comma and backspace pass. A point is dropped and a box
  // names the separator to use, while letters and plus are dropped silently. The separator, point
  // or comma, works the same way reversed, and mode 0 lets every key through.
  const Case cases[] = {
      {kComma, '5', true, false},  {kComma, '-', true, false}, {kComma, ',', true, false},
      {kComma, 8, true, false},    {kComma, '.', false, true}, {kComma, 'a', false, false},
      {kComma, '+', false, false}, {kPoint, '.', true, false}, {kPoint, ',', false, true},
      {kPoint, 'e', false, false}, {0, 'a', true, false},      {0, '.', true, false},
  };
  model::language().UI_language = 1;
  for (const Case& c : cases) {
    ScopedSeparator sep(c.mode);
    host_->messages.clear();
    int16_t key = c.key;
    shell::Filter_decimal_key(key);
    // A discarded key reads 0 afterwards; a kept key keeps its code.
    EXPECT_EQ(key, c.kept ? c.key : 0) << c.mode << " " << c.key;
    EXPECT_EQ(host_->messages.size(), c.message ? 1u : 0u) << c.mode << " " << c.key;
  }
}

TEST_F(HelpersTest, SeparatorMessageTexts) {
  struct Case {
    int mode;
    int16_t lang;
    const char* title;
    const char* second_line;
  };
  const Case cases[] = {
      {kComma, 1, "Unzulässige Eingabe!",
       "Bitte geben Sie deshalb zur Trennung des ganzzahligen und des gebrochenens Teils einer "
       "Zahl das Komma als Dezimaltrennzeichen ein!"},
      {kComma, 2, "Input inadmissible!",
       "So please specify the comma as decimal separatorto separate the integer part and the "
       "fraction part!"},
      {kPoint, 1, "Unzulässige Eingabe!",
       "bitte geben Sie deshalb zur Trennung des ganzzahligen und des gebrochenens Teils einer "
       "Zahl den Punkt als Dezimaltrennzeichen ein!"},
      {kPoint, 2, "Input inadmissible!",
       "So please specify the point as decimal separator to separate the integer part and the "
       "fraction part!"},
  };
  for (const Case& c : cases) {
    ScopedSeparator sep(c.mode);
    model::language().UI_language = c.lang;
    host_->messages.clear();
    int16_t key = c.mode == kComma ? '.' : ',';
    shell::Filter_decimal_key(key);
    ASSERT_EQ(host_->messages.size(), 1u);
    const auto& m = host_->messages[0];
    EXPECT_EQ(m.style, mb::kCritical);
    EXPECT_EQ(m.title, c.title);
    // Only the text after the first CRLF is compared, as that second line names the separator
    // expected.
    const auto crlf = m.text.find("\r\n");
    ASSERT_NE(crlf, std::string::npos);
    EXPECT_EQ(m.text.substr(crlf + 2), c.second_line);
  }
  // Another language: no box, the key is still discarded.
  ScopedSeparator sep(kComma);
  model::language().UI_language = 3;
  host_->messages.clear();
  int16_t key = '.';
  shell::Filter_decimal_key(key);
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(HelpersTest, KeyFiltersOnATextBoxLetThroughWhatTheyKeep) {
  ScopedSeparator sep(kComma);
  model::language().UI_language = 2;
  QLineEdit decimal;
  shell::DecimalKeyFilter decimal_filter;
  decimal.installEventFilter(&decimal_filter);
  // Typed through the event filter, the letter and the plus are swallowed and the rest reaches the
  // line edit, giving -12,5.
  QTest::keyClicks(&decimal, "-12a,5+");
  EXPECT_EQ(decimal.text().toStdString(), "-12,5");
  QTest::keyClick(&decimal, Qt::Key_Backspace);
  EXPECT_EQ(decimal.text().toStdString(), "-12,");
  EXPECT_TRUE(host_->messages.empty());
  // A point under a comma separator both raises the box and stays out of the text.
  QTest::keyClicks(&decimal, ".");
  EXPECT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(decimal.text().toStdString(), "-12,");

  QLineEdit integer;
  shell::IntegerKeyFilter integer_filter;
  integer.installEventFilter(&integer_filter);
  // The integer filter also drops minus and comma, so only the digits 4, 2 and 7 arrive.
  QTest::keyClicks(&integer, "-4,2x7");
  EXPECT_EQ(integer.text().toStdString(), "427");
}

TEST_F(HelpersTest, FileExistsOnlyForFiles) {
  // Only a regular file counts as existing; a directory, a missing path and an empty string all
  // give false.
  const auto file = env_.root() / "a file.txt";
  std::ofstream(file) << "x";
  EXPECT_TRUE(shell::File_exists(file.string()));
  EXPECT_FALSE(shell::File_exists(env_.root().string()));
  EXPECT_FALSE(shell::File_exists((env_.root() / "missing").string()));
  EXPECT_FALSE(shell::File_exists(""));
}

TEST_F(HelpersTest, LocaleQueryGivesTheDecimalSeparator) {
  // Asks the locale for its decimal separator by code, which must match Qt's system locale. An
  // unknown code such as 99 yields an empty string.
  const std::string sep = shell::Get_locale_info(0, shell::kLocaleDecimalSeparator);
  EXPECT_EQ(sep, QLocale::system().decimalPoint().toStdString());
  EXPECT_EQ(shell::Get_locale_info(0, 99), "");
}

}  // namespace
}  // namespace kelo::test
