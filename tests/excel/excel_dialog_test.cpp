// The Excel dialog, its progress display and cell messages, the workbook
// choice with its template refusal, and the main menu's way in.

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <fstream>
#include <iterator>
#include <limits>

#include "common/runtime_error.h"
#include "excel/excel_hooks.h"
#include "excel/excel_layer.h"
#include "excel/frm_excel_io.h"
#include "excel/progress.h"
#include "excel/workbook_choice.h"
#include "excel_fixture.h"
#include "platform/workbook.h"
#include "shell/qt_host.h"
#include "support/label_hand.h"
#include "support/laid_out_lines.h"
#include "support/locale_switch.h"
#include "support/oracle_programs.h"
#include "support/x_selection.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;
using excel::frm_excel_io;

// Gives a label's Qt text as a std::string, so EXPECT_EQ compares it with plain literals and
// prints any mismatch as readable text.
std::string text(const QLabel* l) {
  return l->text().toStdString();
}
std::string text(const QAbstractButton* b) {
  return b->text().toStdString();
}

// Adds nothing to ExcelTest; the fixture's constructor sets German and the work folder, and its
// destructor discards any open workbook and unloads the dialog after each test.
class ExcelDialogTest : public ExcelTest {};

TEST_F(ExcelDialogTest, CaptionsFollowLanguageAndMode) {
  // One row per language and mode, with the captions expected once the dialog is activated; mode 0
  // keeps German captions but its own mode title and hides the conductor frame, as transient mode
  // 2 does.
  struct Case {
    int16_t language, mode;
    const char* title;
    const char* mode_title;
    const char* start;
    bool conductor_option;
  };
  const Case cases[] = {
      {1, 1, "Berechnungen mit Excel-Arbeitsmappe", "Statische Berechnung",
       "Auswahl Arbeitsmappe u. Start der Berechnung", true},
      {1, 2, "Berechnungen mit Excel-Arbeitsmappe", "Transiente Berechnung",
       "Auswahl Arbeitsmappe u. Start der Berechnung", false},
      {2, 1, "Calculations with Excel sheet", "Static calculation",
       "Select Excel sheet and start calculation", true},
      {2, 2, "Calculations with Excel sheet", "Transient calculation",
       "Select Excel sheet and start calculation", false},
      {1, 0, "Berechnungen mit Excel-Arbeitsmappe", "Statische Berechnung Excel-Arbeitsmappe",
       "Auswahl Arbeitsmappe u. Start der Berechnung", false},
  };
  // Each case loads the dialog, activates it and unloads it again, so the next case's language and
  // mode are read into a fresh dialog rather than left from the last one.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "language " << c.language << ", mode " << c.mode);
    model::language().UI_language = c.language;
    model::excel().Excel_calc_mode = c.mode;
    excel::FrmExcelIO& d = frm_excel_io();
    d.Form_Activate();
    EXPECT_EQ(d.windowTitle().toStdString(), c.title);
    EXPECT_EQ(text(d.Label4), c.mode_title);
    EXPECT_EQ(text(d.Command1), c.start);
    EXPECT_EQ(d.Frame2->isHidden(), !c.conductor_option);
    EXPECT_TRUE(d.Label6->isHidden());
    EXPECT_FALSE(d.Command3->isEnabled());  // no batch runs
    excel::unload_frm_excel_io();
  }
  // The loop left the dialog unloaded, so this load reads English; no Form_Activate follows, so
  // these captions and the zero progress come from loading alone.
  model::language().UI_language = 2;
  excel::FrmExcelIO& d = frm_excel_io();
  EXPECT_EQ(text(d.Command3), "Exit Excel calculation");
  EXPECT_EQ(text(d.Command6), "Close windows");
  EXPECT_EQ(text(d.Option8),
            " without conductor data in worksheet < variable_input_result > (cfix.xlsx)");
  EXPECT_EQ(text(d.Bezeichnung7), "0");
  EXPECT_EQ(d.bar_width(), 0);
}

// Setting 2 checks Option8 at load, and the load writes it to the ini; a click on Option7 must
// update the number, its text and the ini at once.
TEST_F(ExcelDialogTest, TheConductorOptionIsStoredAtEveryLoadAndClick) {
  model::settings().Excel_Leiterdaten_Merker = 2;
  excel::FrmExcelIO& d = frm_excel_io();
  EXPECT_TRUE(d.Option8->isChecked());
  EXPECT_EQ(ini("Tumi", "Excel_Leiterdaten_Merker"), "2");
  d.Option7->click();
  EXPECT_EQ(model::settings().Excel_Leiterdaten_Merker, 1);
  EXPECT_EQ(model::settings().Excel_Leiterdaten_Merker_text, "1");
  EXPECT_EQ(ini("Tumi", "Excel_Leiterdaten_Merker"), "1");
  excel::unload_frm_excel_io();
  // The ini now holds a value that is not a number while the model still holds 1, so the next load
  // must write the model's value rather than read the ini.
  set_ini("Tumi", "Excel_Leiterdaten_Merker", "x");
  frm_excel_io();
  EXPECT_EQ(ini("Tumi", "Excel_Leiterdaten_Merker"), "1");  // written anew
}

// The height is read when the dialog loads, so the dialog is unloaded before the smaller height is
// set; 10700 shows both test commands, 9500 hides them.
TEST_F(ExcelDialogTest, TheTestCommandsFollowTheDialogHeightSetting) {
  model::excel().Excel_form_height = 10700;
  EXPECT_FALSE(frm_excel_io().Command4->isHidden());
  EXPECT_FALSE(frm_excel_io().Command5->isHidden());
  excel::unload_frm_excel_io();
  model::excel().Excel_form_height = 9500;
  EXPECT_TRUE(frm_excel_io().Command4->isHidden());
  EXPECT_TRUE(frm_excel_io().Command5->isHidden());
}

TEST_F(ExcelDialogTest, ProgressShowsPercentageBarAndTexts) {
  struct Case {
    float percent;
    const char* shown;
    int bar;
  };
  // The bar's width is percent times 109, out of a frame of 10900: 99 gives 10791, and 2.5 gives
  // 272.5, which rounds to 272.
  const Case cases[] = {{0.0F, "0.0", 0},
                        {100.0F, "100.0", 10900},
                        {2.5F, "2.5", 272},  // 272.5 to the even neighbour
                        {99.0F, "99.0", 10791}};
  // The percentage is shown with the decimal separator in force; the comma set further down takes
  // over for the last checks.
  ScopedSeparator point(kPoint);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    // The first text uses CR LF as its line break, and the label shows it with a plain line feed.
    excel::Show_excel_progress(c.percent, "erste\r\nZeile", "zweite");
    EXPECT_EQ(text(frm_excel_io().Bezeichnung7), c.shown);
    EXPECT_EQ(frm_excel_io().bar_width(), c.bar);
  }
  EXPECT_EQ(text(frm_excel_io().Label1), "erste\nZeile");
  EXPECT_EQ(text(frm_excel_io().Label2), "zweite");
  // The bar never leaves its frame.
  EXPECT_LE(frm_excel_io().Bezeichnung5->width(), frm_excel_io().Bezeichnung4->width());
  ScopedSeparator comma(kComma);
  excel::Show_excel_progress(2.5F, "", "");
  EXPECT_EQ(text(frm_excel_io().Bezeichnung7), "2,5");
  // 301 percent is 32809 twips, beyond 32767, the largest 16-bit signed value, so the call throws
  // a RuntimeError numbered err::kOverflow; 300 would give 32700, still within that range.
  try {
    excel::Show_excel_progress(301.0F, "", "");
    FAIL() << "a bar beyond 16 bits";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), err::kOverflow);
  }
}

// What is wrong with the names of a progress text as the label lays it out,
// empty when nothing: each of `names` on one line of its own, whole or
// shortened in the middle with its start and end.
std::string name_faults(const QLabel& label, const std::vector<std::string>& names) {
  // Checks the name lines in their order against `names`, adding a fault for each one that breaks
  // or shows another name, and reports a line beyond the list or names left over.
  std::string faults;
  const int room = label.contentsRect().width();
  std::size_t at = 0;
  // Only lines indented by exactly three spaces hold names; lines with four or more are the lines
  // to paste and are skipped here.
  for (const QString& line : label.text().split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("   ")) || line.startsWith(QLatin1String("    "))) continue;
    // Returns at once, since no name is left to compare with the line.
    if (at == names.size()) return faults + "a name too many: " + line.toStdString();
    const QString name = QString::fromStdString(names[at++]);
    // The line is laid out at the label's content width, so a name that would wrap shows as more
    // than one line.
    if (test::lay_out_line(line, label.font(), room).lines != 1)
      faults += "broken: " + line.toStdString() + "; ";
    const QString shown = line.mid(3);
    // A shortened name passes when it holds an ellipsis and keeps the name's first 12 and last 8
    // characters, so a long path may lose only its middle.
    if (shown != name && !(shown.contains(QChar(0x2026)) && shown.startsWith(name.left(12)) &&
                           shown.endsWith(name.right(8))))
      faults += "not the name: " + shown.toStdString() + "; ";
  }
  // Fewer name lines than names means the label dropped some.
  if (at != names.size()) faults += "names missing";
  return faults;
}

// The lines to paste of a progress text as the label shows them, with the
// breaks it laid in, and whether each lies within the label.
struct PasteShown {
  std::vector<std::string> lines;  // without the zero-width spaces laid in
  // Starts true and is only ever ANDed, so a single line wider than the label makes it false; a
  // label with no lines to paste leaves it true.
  bool within = true;
};
PasteShown paste_lines(const QLabel& label) {
  PasteShown shown;
  const int room = label.contentsRect().width();
  // Each four-space line is laid out with word wrap, as the label lays it out, and its widest part
  // must fit the label's content width.
  for (QString line : label.text().split(QLatin1Char('\n'))) {
    if (!line.startsWith(QLatin1String("    "))) continue;
    shown.within =
        shown.within &&
        test::lay_out_line(line, label.font(), room, QTextOption::WordWrap).widest <= room;
    // The zero-width spaces are removed before recording, so the lines compare with the text a
    // user would paste.
    line.remove(QChar(0x200B));
    shown.lines.push_back(line.mid(4).toStdString());
  }
  return shown;
}

// Each name the display gives (the workbook, a hidden file beside it)
// stands on its own line, whole where it fits, else shortened in the
// middle: word wrap broke it at a blank. The lines that copy that file are
// never shortened: too wide for the dialog, they wrap within it. As the
// dialog widens or narrows the names are laid out anew; a display the
// dialog cleared stays clear.
TEST_F(ExcelDialogTest, ProgressShowsEachNameWholeOrShortenedOnItsLine) {
  // The label needs its real geometry, since every check below measures against its content width.
  excel::FrmExcelIO& d = frm_excel_io();
  d.show();
  // No ceiling of our own (Qt's is 5 s): ctest's guards against a hang.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, std::numeric_limits<int>::max()));
  const std::string folder = "/home/anna/Netzplanung Nord/Mast 12-47/";
  const std::string fits = folder + "Leitung Nord 2026.xlsx";
  // Path segments are added until the path reaches 130 characters, and then the file name goes on,
  // so the name is too wide for the dialog at its starting width.
  std::string wide = folder;
  while (wide.size() < 130) wide += "Abschnitt Nord 12/";
  wide += "Leitung Nord 2026.xlsx";
  const std::string hidden = folder + ".Leitung Nord 2026.xlsx.kelo-HvzAVk";
  // The lines that copy the hidden file, to be pasted whole; the second
  // file's folder has no blank on a line's width.
  std::string deep = "/home/anna/";
  while (deep.size() < 180) deep += "Netzplanungsunterlagen_Leitungsabschnitte_";
  const std::string far = deep + "/.Leitung Nord 2026.xlsx.kelo-Far001";
  const std::string into = "cd -- '/home/anna/Netzplanung Nord/Mast 12-47'";
  const std::string copy =
      "cp -n -- '.Leitung Nord 2026.xlsx.kelo-HvzAVk' ~/'Leitung Nord 2026 (HvzAVk).xlsx'";
  // The expected lines to paste: a cd into each hidden file's folder, then a cp that copies the
  // file to the home folder without overwriting.
  const std::vector<std::string> pasted = {
      into, copy, "cd -- '" + deep + "'",
      "cp -n -- '.Leitung Nord 2026.xlsx.kelo-Far001' ~/'Leitung Nord 2026 (Far001).xlsx'"};
  const std::vector<std::string> names = {fits, wide, hidden, far};
  // The progress text uses CR LF breaks, as the program sends it, and opens with a name line of
  // its own ahead of what hidden_files_text builds.
  const std::string progress =
      "Arbeitsmappe:\r\n   " + fits + "\r\nwird geöffnet.\r\n\r\n" +
      excel::hidden_files_text(wide, {excel::HiddenFile{hidden}, excel::HiddenFile{far}}, true);
  const QLabel& label = *d.Label1;
  // Returns the i-th line that begins with three spaces, without them; QStringList::value gives an
  // empty string past the end.
  const auto name_line = [&label](std::size_t i) {
    QStringList lines = label.text().split(QLatin1Char('\n'));
    lines = lines.filter(QRegularExpression(QStringLiteral("^   ")));
    return lines.value(qsizetype(i)).mid(3).toStdString();
  };
  // Kept so the dialog can be narrowed back to its starting width later on.
  const int narrow = d.width();
  excel::Show_excel_progress(50.0F, progress, "");
  // Lets the label lay out the new text before anything is measured.
  QCoreApplication::processEvents();
  EXPECT_EQ(name_faults(label, names), "");
  EXPECT_EQ(name_line(0), fits);
  EXPECT_NE(name_line(1), wide);  // 130 characters in a dialog of 10900 twips
  EXPECT_EQ(name_line(2), hidden);
  EXPECT_EQ(paste_lines(label).lines, pasted);
  EXPECT_TRUE(paste_lines(label).within);
  EXPECT_TRUE(label.text().contains(QChar(0x200B)));  // the deep folder's line

  // At 1400 pixels the wide name fits whole; the assertion stops the test if the window did not
  // take that width, as the checks below assume it did.
  d.resize(1400, d.height());
  QCoreApplication::processEvents();
  ASSERT_GE(d.width(), 1400);
  EXPECT_EQ(name_faults(label, names), "");
  EXPECT_EQ(name_line(1), wide);
  EXPECT_EQ(paste_lines(label).lines, pasted);
  EXPECT_TRUE(paste_lines(label).within);

  // Narrowing again must shorten the wide name once more, so the layout follows both ways, not
  // only a widening.
  d.resize(narrow, d.height());
  QCoreApplication::processEvents();
  EXPECT_EQ(name_faults(label, names), "");
  EXPECT_NE(name_line(1), wide);
  EXPECT_EQ(paste_lines(label).lines, pasted);
  EXPECT_TRUE(paste_lines(label).within);

  // A resize after the dialog cleared its label must not bring back the last progress text.
  d.Label1->clear();
  d.resize(1400, d.height());
  QCoreApplication::processEvents();
  EXPECT_EQ(text(d.Label1), "");
  d.hide();
}

// The display's texts are copied as a box's are: a right-click opens the
// menu users know, in the interface's language; its Copy and Ctrl+C copy
// with nothing selected, or all, the whole text, names whole; a triple
// click selects the line clicked. Every copy of a line to paste is the
// line as it runs, the no-break space of its folder's name kept and no
// break laid in left: pasted in a shell, the lines copy the hidden file.
TEST_F(ExcelDialogTest, ProgressTextsAreCopiedAsTheyRunByTheMenuKeysAndATripleClick) {
  excel::FrmExcelIO& d = frm_excel_io();
  d.show();
  // No ceiling of our own (Qt's is 5 s): ctest's guards against a hang.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, std::numeric_limits<int>::max()));
  // The folder name holds a no-break space and runs past 180 characters without a blank; it is
  // really made, with the file in it, so the copied lines can run in a shell below.
  std::string folder = work_.path().string() + "/Netzplanung\u00A0Nord/";
  while (folder.size() < 180) folder += "Netzplanungsunterlagen_Leitungsabschnitte_";
  ASSERT_TRUE(fs::create_directories(folder));
  const std::string hidden = ".Leitung Nord 2026.xlsx.kelo-HvzAVk";
  {
    std::ofstream file(folder + "/" + hidden, std::ios::binary);
    // The bytes the copy in the home folder must hold once the pasted lines have run.
    file << "PK results";
  }
  std::string wide = "/home/anna/Netzplanung Nord/";
  while (wide.size() < 130) wide += "Abschnitt Nord 12/";
  wide += "Leitung Nord 2026.xlsx";
  // Indented by four spaces, as the display's lines to paste are.
  const std::string cd = "    cd -- '" + folder + "'";
  const std::string cp = "    cp -n -- '" + hidden + "' ~/'Leitung Nord 2026 (HvzAVk).xlsx'";
  const std::vector<std::string> lines = {"Arbeitsmappe:", "   " + wide, "wird geöffnet.", cd, cp};
  constexpr int kCd = 3;
  constexpr int kCp = 4;
  std::string progress;
  QString whole;
  // The program's text is joined with CR LF and the expected copy with LF, with no break before
  // the first line.
  for (const std::string& line : lines) {
    progress += (progress.empty() ? "" : "\r\n") + line;
    whole += QString::fromStdString((whole.isEmpty() ? "" : "\n") + line);
  }
  QLabel& label = *d.Label1;
  LabelHand hand(label);
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Both languages give the same copies; only the menu's texts differ.
  for (const bool german : {true, false}) {
    SCOPED_TRACE(german ? "German" : "English");
    model::language().UI_language = german ? 1 : 2;
    excel::Show_excel_progress(50.0F, progress, "");
    QCoreApplication::processEvents();
    ASSERT_TRUE(label.text().contains(QChar(0x2026)));  // the workbook's name shortened
    ASSERT_TRUE(label.text().contains(QChar(0x200B)));  // breaks laid into the cd line
    QStringList copies;
    // Cleared so a copy that does not happen shows as an empty text rather than an earlier one.
    clipboard->clear();
    // A plain click leaves nothing selected, so the menu's first entry, Copy, must copy the whole
    // text.
    hand.click(hand.line(0));  // nothing selected
    QStringList texts;
    // If no menu opens, texts stays empty and value(0) is an empty string, so the checks below
    // fail rather than crash.
    if (QMenu* menu = hand.menu(hand.line(0))) {
      texts = LabelHand::texts(*menu);
      LabelHand::click(*menu, texts.value(0));
    }
    copies << clipboard->text();
    // With Ctrl+A the whole text is selected before Ctrl+C copies it.
    hand.click(hand.line(2));
    hand.press(Qt::Key_A);
    hand.press(Qt::Key_C);
    copies << clipboard->text();
    // The triple click selects the whole cd line; its copy keeps its line feed, while the cp line,
    // the last one, is copied without one.
    hand.triple_click(hand.line(kCd, 4));  // on "cd"
    if (QMenu* menu = hand.menu(hand.line(kCd))) LabelHand::click(*menu, texts.value(0));
    copies << clipboard->text();
    hand.triple_click(hand.line(kCp, 4));  // on "cp"
    hand.press(Qt::Key_C);
    copies << clipboard->text();
    // Each entry gives its mnemonic marked with an ampersand, then a tab and its shortcut.
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
              german ? "&Kopieren\tStrg+C|&Alles auswählen\tStrg+A"
                     : "&Copy\tCtrl+C|Select &All\tCtrl+A");
    ASSERT_EQ(copies.size(), 4);
    EXPECT_EQ(copies[0].toStdString(), whole.toStdString());
    EXPECT_EQ(copies[1].toStdString(), whole.toStdString());
    EXPECT_EQ(copies[2].toStdString(), cd + "\n");
    EXPECT_EQ(copies[3].toStdString(), cp);

    // The copies run with HOME set to an empty temporary folder and from the root, so the cd line
    // must find the folder from anywhere; the cd copy ends in a line feed, which puts cp on a line
    // of its own.
    const TempFolder home;
    const Ran ran = run_shell("HOME='" + home.path().string() + "'; cd /\n" +
                              (copies[2] + copies[3]).toStdString());
    EXPECT_TRUE(ran_well(ran));
    std::ifstream made(home.path() / "Leitung Nord 2026 (HvzAVk).xlsx", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(made), {}), "PK results");
  }
  d.hide();
}

// On X11 Ctrl+A and the menu's Select All put the display's whole text,
// names whole and no break laid in, into the selection a middle click
// pastes, in place of the line a triple click put there as it runs; read
// back by another client of the display.
TEST_F(ExcelDialogTest, ProgressTextsSelectedWholeFillTheSelectionAMiddleClickPastes) {
  // Where no X display can be had, the test returns without checking anything.
  if (!on_x_display({1024, 768})) return;
  ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
  excel::FrmExcelIO& d = frm_excel_io();
  d.show();
  // No ceiling of our own (Qt's is 5 s): ctest's guards against a hang.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d, std::numeric_limits<int>::max()));
  // This folder is only shown, never made, since nothing here runs in a shell.
  std::string folder = "/home/anna/Netzplanung\u00A0Nord/";
  while (folder.size() < 180) folder += "Netzplanungsunterlagen_Leitungsabschnitte_";
  std::string wide = "/home/anna/Netzplanung Nord/";
  while (wide.size() < 130) wide += "Abschnitt Nord 12/";
  wide += "Leitung Nord 2026.xlsx";
  const std::string cd = "    cd -- '" + folder + "'";
  const std::string cp = "    cp -n -- '.Leitung Nord 2026.xlsx.kelo-HvzAVk' ~/'Leitung.xlsx'";
  const std::string whole = "Arbeitsmappe:\n   " + wide + "\nwird geöffnet.\n" + cd + "\n" + cp;
  constexpr int kCd = 3;
  constexpr int kCp = 4;
  QLabel& label = *d.Label1;
  LabelHand hand(label);
  std::string progress = whole;
  // Each LF becomes CR LF, and the search steps two places past it so the same LF is not found
  // again: "a\nb" turns into "a\r\nb", and the search goes on from index 3.
  for (std::size_t at = 0; (at = progress.find('\n', at)) != std::string::npos; at += 2)
    progress.replace(at, 1, "\r\n");
  excel::Show_excel_progress(50.0F, progress, "");
  QCoreApplication::processEvents();
  ASSERT_TRUE(label.text().contains(QChar(0x2026)));  // the workbook's name shortened
  ASSERT_TRUE(label.text().contains(QChar(0x200B)));  // breaks laid into the cd line
  // The selections are listed in the order they are made: each Ctrl+A or Select All replaces the
  // single line that the triple click before it had put there.
  EXPECT_EQ(
      selections_by_hand(hand, kCd, kCp),
      (std::vector<std::string>{"triple click on line 3: " + cd + "\n", "Ctrl+A: " + whole,
                                "triple click on line 4: " + cp, "Select All clicked: " + whole}));
  d.hide();
}

TEST_F(ExcelDialogTest, IncorrectCellMessageNamesWorkbookSheetColumnAndRow) {
  auto& x = model::excel();
  x.Excel_workbook_path = "/daten/Reihe.xlsx";
  x.Excel_sheet_name = "variable_input_result";
  model::language().UI_language = 2;
  // The row comes first and the column second: row 7, column 4 reads "in column 4 / row 7"; the
  // last argument, empty here, goes after the value.
  excel::Show_incorrect_cell_message(7, 4, "1.5", "");
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text,
            "In excel work book:\r\n   /daten/Reihe.xlsx\r\nat worksheet:\r\n"
            "variable_input_result\r\nthere was an incorrect input\r\nin column 4 / row 7\r\n"
            "\r\nIncorrect input value:\r\n1.5\r\n\r\nPlease correct your input !");
  EXPECT_EQ(host_->messages[0].style, 16);
  EXPECT_EQ(host_->messages[0].title, "Incorrect input");

  model::language().UI_language = 1;
  // The extra text, which brings its own CR LF, stands between the value and the closing request.
  excel::Show_incorrect_cell_message(2, 3, "x", "Zulässig: 1 bis 8\r\n");
  ASSERT_EQ(host_->messages.size(), 2u);
  EXPECT_EQ(host_->messages[1].text,
            "Es wurde in der Excel-Arbeitsmappe:\r\n   /daten/Reihe.xlsx\r\nim Arbeitsblatt:\r\n"
            "variable_input_result\r\nkeine korrekte Eingabe\r\nin Spalte 3 / Zeile 2 gemacht.\r\n"
            "\r\nInkorrekter Eingabewert:\r\nx\r\nZulässig: 1 bis 8\r\n\r\n"
            "Bitte korrigieren Sie ihre Eingabe !");
  EXPECT_EQ(host_->messages[1].title, "Falsche Eingabe");

  // For language 3 no message is shown, so the count stays at two.
  model::language().UI_language = 3;
  excel::Show_incorrect_cell_message(2, 3, "x", "");
  EXPECT_EQ(host_->messages.size(), 2u);
}

// For each reserved name the chooser first answers with that template in the data folder, which is
// refused with one message, and then with the user's own copy, which is taken, so the chooser is
// asked twice.
TEST_F(ExcelDialogTest, EveryTemplateOfTheDataFolderIsRefusedUntilAnotherIsChosen) {
  const std::string data = model::settings().Data_folder;
  const std::string mine = workbook();
  for (const char* name : excel::kReservedTemplateNames) {
    SCOPED_TRACE(name);
    host_->messages.clear();
    asked_.clear();
    choose({data + "/" + name, mine});
    excel::S_01_io_excel_arbeitsmappe_auswaehlen();
    EXPECT_EQ(model::error_context().Err_action, 0);
    EXPECT_EQ(model::excel().Excel_workbook_path, mine);
    EXPECT_EQ(asked_.size(), 2u);  // the dialog came again
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text,
              std::string("Der Name ") + name +
                  " ist in diesem Verzeichnis\r\nfest definiert. Es darf keine weitere "
                  "Excel-Arbeitsmappe \r\ndiesen Namens angelegt werden ! \r\nBitte korrigieren "
                  "Sie ihre Eingabe !\r\n(Kopieren Sie die Vorlage in ein anderes Verzeichnis "
                  "oder unter anderem Namen und wählen Sie die Kopie.)\r\n");
    EXPECT_EQ(host_->messages[0].style, 0);
    EXPECT_EQ(host_->messages[0].title, "Tumi V.8.1");
  }
  // asked_ was cleared for each name, so this is the first request of the last round; every
  // request is made with the same title, folder, suffix and filter.
  EXPECT_EQ(asked_[0].title, "Auswahl Excel-Arbeitsmappe Berechnung ...");
  EXPECT_EQ(asked_[0].folder, model::settings().Calc_data_dir);
  EXPECT_EQ(asked_[0].default_suffix, "xlsx");
  EXPECT_EQ(asked_[0].filter, "Excel-Dateien (*.xlsx);;Alle Dateien (*)");
}

TEST_F(ExcelDialogTest, TemplateNamesAreComparedAsCanonicalPathsWithoutRegardToCase) {
  const std::string data = model::settings().Data_folder;
  // A subfolder and a link to the data folder let a path that passes through ".." or the link
  // resolve to a template in the data folder.
  fs::create_directories(fs::path(data) / "sub");
  fs::create_symlink(data, work_.path() / "link");
  struct Case {
    std::string path;
    const char* reserved;
  };
  // The upper-case path is still reserved, and the reserved name comes back in its own spelling;
  // only a file directly in the data folder, with exactly a template's name, is reserved.
  const Case cases[] = {
      {data + "/TEMPLATE_OUT_GERMAN.XLSX", "Template_out_german.xlsx"},
      {data + "/sub/../Template_calc_v_german_80.xlsx", "Template_calc_v_german_80.xlsx"},
      {(work_.path() / "link" / "Template_calc_h_english_80.xlsx").string(),
       "Template_calc_h_english_80.xlsx"},
      // The same name anywhere else is an ordinary workbook.
      {(work_.path() / "Template_calc_german_81a_cfix_transient.xlsx").string(), ""},
      {data + "/sub/Template_out_english.xlsx", ""},
      {data + "/Template_out_german.xlsx.bak", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(excel::reserved_template_name(c.path), c.reserved) << c.path;
}

TEST_F(ExcelDialogTest, EnglishRefusalHasItsSixLinesAndSaysWhatToDoInstead) {
  model::language().UI_language = 2;
  EXPECT_EQ(excel::template_refusal_text("Template_out_english.xlsx"),
            "The file name:\r\nTemplate_out_english.xlsx\r\nis used in this directory.\r\n"
            "You are not allowed to create another\r\nexcel workbook with this name ! \r\n"
            "Please correct your input !\r\n"
            "(Copy the template to another folder or name and select the copy.)\r\n");
  // For language 3 there is no refusal text at all.
  model::language().UI_language = 3;
  EXPECT_EQ(excel::template_refusal_text("Template_out_english.xlsx"), "");
}

TEST_F(ExcelDialogTest, ACancelledChoiceKeepsThePathSilently) {
  model::excel().Excel_workbook_path = "/vorher/gewählt.xlsx";
  // With no answers the chooser cancels at its first request; Err_action becomes 30, and the
  // earlier path stays with no message shown.
  choose({});
  excel::S_01_io_excel_arbeitsmappe_auswaehlen();
  EXPECT_EQ(model::error_context().Err_action, 30);
  EXPECT_EQ(model::excel().Excel_workbook_path, "/vorher/gewählt.xlsx");
  EXPECT_TRUE(host_->messages.empty());
}

TEST_F(ExcelDialogTest, TheTransientMenuItemOpensTheDialogWithItsProgressCleared) {
  excel::install_excel_hooks();
  auto& x = model::excel();
  x.Excel_progress_text1 = "alter Text";
  x.Excel_progress_percent = 55.0F;
  excel::Show_excel_progress(55.0F, "alter Text", "noch einer");
  std::vector<std::string> seen;
  // Stands in for exec: it shows the dialog, records its mode title, texts, percentage and bar
  // width, hides it and returns 0.
  shell::set_modal_runner([&](QDialog& dialog) {
    auto& d = dynamic_cast<excel::FrmExcelIO&>(dialog);
    d.show();  // as exec shows it
    seen.push_back(text(d.Label4) + "|" + text(d.Label1) + "|" + text(d.Label2) + "|" +
                   text(d.Bezeichnung7) + "|" + std::to_string(d.bar_width()));
    d.hide();
    return 0;
  });
  shell::form_main().m_transient_Temp_Excel->trigger();
  excel::Show_excel_progress(55.0F, "alter Text", "noch einer");
  shell::form_main().m_St_Temp_Excel->trigger();
  // The transient item opens with the progress cleared; the static one shows the progress set just
  // before it: 55 percent of 10900 is 5995 twips.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"Transiente Berechnung|||0.0|0",
                                      "Statische Berechnung|alter Text|noch einer|55.0|5995"}));
  EXPECT_EQ(model::session().Calc_caller_mode, 2);
  EXPECT_TRUE(x.Excel_progress_text1.empty());
  EXPECT_FALSE(excel::frm_excel_io_loaded());  // unloaded when closed
}

// A cell written through the Excel layer must be on disk once the host closes the workbook, as it
// does when the program ends; the reader then opens the file anew to check it.
TEST_F(ExcelDialogTest, AnEndOfTheProgramSavesTheOpenWorkbook) {
  excel::install_excel_hooks();
  const std::string path = workbook();
  ASSERT_TRUE(excel::Excel_open_workbook(path));
  ASSERT_TRUE(excel::Excel_select_worksheet("variable_input_result"));
  excel::Excel_write_cell(4, 13, "1225");
  shell::qt_host().close_workbook();
  EXPECT_FALSE(excel::workbook_is_open());
  auto o = platform::Workbook::open(path);
  ASSERT_TRUE(o.workbook);
  ASSERT_EQ(o.workbook->select_sheet("variable_input_result"), platform::SheetSelection::kSelected);
  EXPECT_EQ(o.workbook->read(4, 13).text, "1225");
}

TEST_F(ExcelDialogTest, AWorkbookThatCannotBeOpenedIsSaidSo) {
  struct Case {
    int16_t language;
    std::string path;
    std::string text;
  };
  const std::string missing = (work_.path() / "fehlt.xlsx").string();
  const std::string not_zip = (work_.path() / "text.xlsx").string();
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // open is tried.
  std::ofstream(not_zip) << "keine Arbeitsmappe";
  const std::string locked = workbook();
  // A lock file beside the workbook, named after it, makes a workbook that can be read count as
  // open in another program.
  const std::string lock = (work_.path() / ".~lock.Meine Berechnung.xlsx#").string();
  std::ofstream(lock) << "x";
  const Case cases[] = {
      {1, missing, "Die Arbeitsmappe\r\n   " + missing + "\r\nwurde nicht gefunden."},
      {1, not_zip,
       "Die Arbeitsmappe\r\n   " + not_zip +
           "\r\nist keine Excel-Arbeitsmappe (.xlsx) oder sie ist beschädigt.\r\n"
           "Bitte wählen Sie eine gültige Arbeitsmappe aus: Speichern Sie diese im "
           "Tabellenkalkulationsprogramm als Excel-Arbeitsmappe (.xlsx) ohne Kennwort zum Öffnen "
           "und starten Sie die Berechnung mit dieser Datei."},
      // The lock file on a line of its own, as the workbook.
      {1, locked,
       "Die Arbeitsmappe\r\n   " + locked +
           "\r\nist in einem anderen Programm geöffnet, wie die Sperrdatei\r\n   " + lock +
           "\r\nzeigt.\r\nBitte schließen Sie die Arbeitsmappe dort.\r\nIst die Arbeitsmappe in "
           "keinem Programm geöffnet (jenes Programm wurde beendet, ohne sie zu schließen), ist "
           "die Sperrdatei „.~lock.Meine Berechnung.xlsx#“ übrig geblieben: bitte öffnen und "
           "schließen Sie die Arbeitsmappe in jenem Programm, oder löschen Sie diese Datei.\r\n"
           "Starten Sie dann die Berechnung erneut."},
      {2, locked,
       "The workbook\r\n   " + locked + "\r\nis open in another program, as the lock file\r\n   " +
           lock +
           "\r\nshows.\r\nPlease close the workbook there.\r\nIf the workbook is open in no "
           "program (that program ended without closing it), the lock file \".~lock.Meine "
           "Berechnung.xlsx#\" is left over: please open and close the workbook in that program, "
           "or delete that file.\r\nThen start the calculation again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    model::language().UI_language = c.language;
    host_->messages.clear();
    // Every failed open leaves no workbook open and shows exactly one message, titled in the
    // interface's language.
    EXPECT_FALSE(excel::Excel_open_workbook(c.path));
    EXPECT_FALSE(excel::workbook_is_open());
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, c.text);
    EXPECT_EQ(host_->messages[0].title, c.language == 1 ? "Excel-Arbeitsmappe" : "Excel workbook");
  }
}

// A worksheet that cannot be read, here one of empty cells that would take
// more memory than any workbook of ours, is named with the part that holds it.
TEST_F(ExcelDialogTest, AWorksheetThatCannotBeReadIsNamedWithItsPart) {
  const std::string path = workbook();
  std::string part;
  {
    const platform::WorkbookOpening o = platform::Workbook::open(path);
    ASSERT_TRUE(o.workbook);
    part = o.workbook->sheet_part("variable_input_result");
  }
  ASSERT_FALSE(part.empty());
  std::string row = "<row>";
  // 1000 empty cells to a row and 2500 rows, two and a half million cells in all, written into the
  // sheet's part in place of its own content.
  for (int i = 0; i < 1000; ++i) row += "<c/>";
  row += "</row>";
  std::string sheet =
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      "<sheetData>";
  for (int i = 0; i < 2500; ++i) sheet += row;
  sheet += "</sheetData></worksheet>";
  Parts parts = unzip(file_bytes(path));
  for (auto& [name, content] : parts)
    if (name == part) content = sheet;
  write_file(path, zip_bytes(parts));

  // The part on a line of its own, the sentence ended after it.
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    model::language().UI_language = language;
    // Opening still works, since only the sheet's part is at fault; the failed selection closes
    // the workbook, so each language opens it again.
    ASSERT_TRUE(excel::Excel_open_workbook(path));
    host_->messages.clear();
    EXPECT_FALSE(excel::Excel_select_worksheet("variable_input_result"));
    EXPECT_FALSE(excel::workbook_is_open());
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text,
              language == 1
                  ? "Das Arbeitsblatt   variable_input_result\r\nder Arbeitsmappe\r\n   " + path +
                        "\r\nkann nicht gelesen werden: der Teil\r\n   " + part +
                        "\r\nist beschädigt."
                  : "The worksheet   variable_input_result\r\nof the workbook\r\n   " + path +
                        "\r\ncannot be read: the part\r\n   " + part + "\r\nis damaged.");
  }
}

}  // namespace
}  // namespace kelo::test
