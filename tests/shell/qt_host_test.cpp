#include "shell/qt_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "model/model.h"
#include "shell/shell_fixture.h"
#include "support/label_hand.h"
#include "support/laid_out_lines.h"
#include "support/oracle_programs.h"
#include "support/qt_temp_dir.h"
#include "support/this_test_again.h"
#include "support/x_selection.h"

namespace kelo::shell {
namespace {

struct Shown {
  QString title, text;
  QStringList buttons;
};

// Shows a box through the application's host and answers it with `press`,
// recording what the box offered.
int show_and_press(int style, QMessageBox::StandardButton press, Shown& shown) {
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    shown.title = box->windowTitle();
    shown.text = box->text();
    for (QAbstractButton* b : box->buttons()) shown.buttons << b->text();
    shown.buttons.sort();
    box->button(press)->click();
  });
  return qt_host().message_box("Zeile 1\r\nZeile 2", style, "Titel");
}

TEST(QtHostMessageBox, AnswersByButtonAndSpeaksTheInterfaceLanguage) {
  test::application();
  const int16_t saved = model::language().UI_language;

  model::language().UI_language = 1;
  Shown shown;
  EXPECT_EQ(show_and_press(mb::kYesNo + mb::kExclamation, QMessageBox::No, shown), mb::kAnswerNo);
  EXPECT_EQ(shown.title, "Titel");
  EXPECT_EQ(shown.text, "Zeile 1\nZeile 2");
  EXPECT_EQ(shown.buttons, (QStringList{"Ja", "Nein"}));

  model::language().UI_language = 2;
  shown = {};
  EXPECT_EQ(show_and_press(mb::kYesNoCancel, QMessageBox::Yes, shown), mb::kAnswerYes);
  EXPECT_EQ(shown.buttons.size(), 3);
  EXPECT_FALSE(shown.buttons.contains("Nein"));

  shown = {};
  EXPECT_EQ(show_and_press(mb::kOk, QMessageBox::Ok, shown), mb::kAnswerOk);
  EXPECT_EQ(shown.buttons.size(), 1);

  model::language().UI_language = saved;
}

// A Yes/No box asks a question that only Yes or No may answer: Escape and the
// window's close button leave it open. Other boxes keep Escape as their way out.
TEST(QtHostMessageBox, EscapeAndCloseAnswerOnlyBoxesWithAWayOut) {
  test::application();
  struct Case {
    int style;
    bool stays_open;  // after Escape and after a close request
    int escape_answer;
  };
  const Case cases[] = {
      {mb::kYesNo + mb::kExclamation, true, 0},
      {mb::kYesNo + mb::kQuestion + 256, true, 0},  // No as default button changes nothing
      {mb::kYesNoCancel, false, mb::kAnswerCancel},
      {mb::kOkCancel, false, mb::kAnswerCancel},
      {mb::kOk, false, mb::kAnswerOk},
  };
  for (const Case& c : cases) {
    for (bool by_escape : {true, false}) {
      bool open_after = false;
      bool checked = false;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (by_escape) {
          QWidget* target = box->focusWidget() ? box->focusWidget() : box;
          QTest::keyClick(target, Qt::Key_Escape);
        } else {
          box->close();
        }
        open_after = box->isVisible();
        checked = true;
        if (open_after) box->button(QMessageBox::Yes)->click();
      });
      const int answer = qt_host().message_box("Frage", c.style, "Titel");
      ASSERT_TRUE(checked) << c.style;
      EXPECT_EQ(open_after, c.stays_open) << c.style << (by_escape ? " Escape" : " close");
      EXPECT_EQ(answer, c.stays_open ? mb::kAnswerYes : c.escape_answer)
          << c.style << (by_escape ? " Escape" : " close");
    }
  }
}

// What is wrong with the box as it stands, empty when nothing: the label
// within the box; every line of the label's text, as the label's own
// document lays it out at its width, within the label, a name on one line,
// a sentence broken only at its blanks; the box as wide as `width` and
// centred across its screen, and down it too when `just_shown`.
std::string box_faults(const QMessageBox& box, int width, bool just_shown) {
  std::string faults;
  const auto fault = [&faults](const std::string& what) { faults += what + "; "; };
  const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  // A selectable label lays its text out in a document of its own.
  auto* document = label != nullptr ? label->findChild<QTextDocument*>() : nullptr;
  if (document == nullptr) return "no label";
  const int room = label->contentsRect().width();
  if (label->geometry().left() < 0 || label->geometry().right() >= box.width())
    fault("label past the box");
  document->setTextWidth(room);
  for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
    const QTextLayout* layout = b.layout();
    const std::string line = b.text().toStdString();
    // A line to paste wraps, where it must anywhere; a name never.
    const bool paste = b.text().startsWith(QLatin1String("    "));
    if (!paste && b.text().startsWith(QLatin1String("   ")) && layout->lineCount() != 1)
      fault("a name broken: " + line);
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine l = layout->lineAt(i);
      if (l.naturalTextWidth() > room) fault("wider than the label: " + line);
      if (!paste && i + 1 < layout->lineCount() &&
          !b.text().at(l.textStart() + l.textLength() - 1).isSpace())
        fault("broken mid-word: " + line);
    }
  }
  if (box.width() != width)
    fault("width " + std::to_string(box.width()) + " for " + std::to_string(width));
  const QRect screen = box.screen()->availableGeometry();
  const QRect frame = box.frameGeometry();
  if (std::abs(frame.center().x() - screen.center().x()) > 1 || !screen.contains(frame))
    fault("not centred: x " + std::to_string(frame.x()) + ", width " +
          std::to_string(frame.width()));
  if (just_shown && std::abs(frame.center().y() - screen.center().y()) > 1)
    fault("not centred down: y " + std::to_string(frame.y()) + ", height " +
          std::to_string(frame.height()));
  return faults;
}

// What a box made of a text with names.
struct NamesShown {
  QStringList name_lines;         // the label's lines that begin with the indent
  std::vector<int> layout_lines;  // each one's lines, laid out at the label's width
  bool label_unwrapped = false;   // the label's height is that of its lines unbroken
  bool selectable = false;
  std::string faults;  // of the box as shown (see box_faults)
  int box_width = 0;
  int qt_width = 0;  // of Qt's own box with the same message
  int screen_width = 0;
  QString details;
};

// The width Qt's own box gives a message, shown as ours shows it.
int qt_box_width(const std::string& text, const QString& title) {
  QString body = QString::fromStdString(text);
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  QMessageBox plain(QMessageBox::Critical, title, body, QMessageBox::Ok);
  plain.setTextFormat(Qt::PlainText);
  plain.setTextInteractionFlags(Qt::TextSelectableByMouse);
  plain.show();
  const int width = plain.width();
  plain.hide();
  return width;
}

NamesShown show_names(const std::string& text) {
  NamesShown shown;
  shown.qt_width = qt_box_width(text, QStringLiteral("Excel-Arbeitsmappe"));
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label) {
      const int width = label->contentsRect().width();
      for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("   "))) continue;
        shown.name_lines << line.mid(3);
        shown.layout_lines.push_back(test::lay_out_line(line, label->font(), width).lines);
      }
      shown.label_unwrapped = label->heightForWidth(width) == label->heightForWidth(1 << 20);
      shown.selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
    }
    shown.faults = box_faults(*box, box->width(), true);
    shown.box_width = box->width();
    shown.screen_width = box->screen()->availableGeometry().width();
    shown.details = box->detailedText();
    box->buttons().front()->click();
  });
  qt_host().message_box(text, mb::kOk + mb::kCritical, "Excel-Arbeitsmappe");
  return shown;
}

// A name of n characters, blanks where users have them.
std::string long_name(std::size_t n, char tag) {
  std::string name = "/home/anna/Netzplanung Nord/Leitungen 2026/";
  while (name.size() < n - 6) name += std::string("Abschnitt ") + tag + "/";
  name.resize(n - 5);
  return name + ".xlsx";
}

// The shown name is the name, or the name shortened in the middle with its
// start and end, and the box's details hold it whole.
void expect_name_or_shortened(const QString& shown, const std::string& name,
                              const QString& details) {
  const QString whole = QString::fromStdString(name);
  if (shown == whole) return;
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(whole.left(12))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(whole.right(8))) << shown.toStdString();
  EXPECT_TRUE(details.contains(whole)) << details.toStdString();
}

// A name stands whole on its one line, indented, however long: Qt's box
// would break it at a blank, or anywhere past 1000 px. Where the screen is
// too narrow it is shortened in the middle and kept whole in the details.
// Where its names stand whole the box is never narrower than Qt's own for
// the same message: a short name must neither cut a long sentence at the
// box's edge nor squeeze it into a column.
TEST(QtHostMessageBox, EachNameLiesOnOneLineOfTheBox) {
  test::application();
  const std::string a = long_name(150, 'A');
  const std::string b = long_name(150, 'B');
  const std::string fits = long_name(80, 'C');
  const std::string short_name = "/home/anna/L7.xlsx";
  // An 80-character name fits a box on this screen in a font of our size.
  ASSERT_LT(QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(fits)),
            600);
  struct Case {
    std::string text;
    std::vector<std::string> names;
    bool sentence_wraps = false;  // at its blanks, wider than the box
  };
  const Case cases[] = {
      {"Die Arbeitsmappe\r\n   " + a + "\r\nkann nicht gesperrt werden: keine Berechtigung.", {a}},
      {"The workbook\r\n   " + a + "\r\nis open in another program, as the lock file\r\n   " + b +
           "\r\nshows.",
       {a, b}},
      {"Die Arbeitsmappe\r\n   " + fits + "\r\nwurde nicht gefunden.", {fits}},
      {"Die Arbeitsmappe\r\n   " + short_name +
           "\r\nist schreibgeschützt; es wurde nichts berechnet. Bitte speichern Sie sie unter "
           "einem anderen Namen in einem Ordner, in den Sie schreiben dürfen.",
       {short_name},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front());
    const NamesShown shown = show_names(c.text);
    ASSERT_EQ(shown.name_lines.size(), qsizetype(c.names.size()));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(shown.layout_lines[i], 1);
      expect_name_or_shortened(shown.name_lines[qsizetype(i)], c.names[i], shown.details);
    }
    EXPECT_EQ(shown.label_unwrapped, !c.sentence_wraps);
    EXPECT_TRUE(shown.selectable);
    EXPECT_EQ(shown.faults, "");
    EXPECT_LE(shown.box_width, shown.screen_width);
    if (shown.details.isEmpty()) {
      EXPECT_GE(shown.box_width, shown.qt_width);
    }
  }
  // Whole where the screen has room; no details then.
  const NamesShown fitting = show_names(cases[2].text);
  EXPECT_EQ(fitting.name_lines.front().toStdString(), fits);
  EXPECT_TRUE(fitting.details.isEmpty());
  // On this 800 px screen, 150 characters do not fit.
  EXPECT_NE(show_names(cases[0].text).name_lines.front().toStdString(), a);
}

// The offscreen screen is 800 px wide. A test that needs other screens
// runs itself again in a child on each; true in the child, where the test
// goes on, with `screen` the screen it is on.
bool on_screens(std::initializer_list<QSize> sizes, QSize& screen) {
  test::application();  // the program's own path comes from the application
  if (const QByteArray mine = qgetenv("KELO_SCREEN"); !mine.isEmpty()) {
    const QList<QByteArray> wh = mine.split('x');
    screen = QSize(wh.value(0).toInt(), wh.value(1).toInt());
    return true;
  }
  for (const QSize size : sizes) {
    const QString wh = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    SCOPED_TRACE(wh.toStdString());
    test::QtTempDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly)) {
      ADD_FAILURE() << config.toStdString();
      return false;
    }
    file.write(QStringLiteral(R"({"screens": [{"name": "s", "x": 0, "y": 0, "width": %1,)"
                              R"( "height": %2, "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("KELO_SCREEN"), wh);
    test::run_this_test_again(env);
  }
  return false;
}

// On a wide screen a name of 200 characters stands whole, past Qt's cap of
// 1000 px.
TEST(QtHostMessageBox, ANameHoldsPastQtsCapOnAWideScreen) {
  QSize screen;
  if (!on_screens({{2560, 1440}}, screen)) return;
  const std::string name = long_name(200, 'W');
  const NamesShown shown =
      show_names("Die Arbeitsmappe\r\n   " + name + "\r\nkann nicht gesperrt werden.");
  ASSERT_EQ(shown.screen_width, 2560);
  ASSERT_EQ(shown.name_lines.size(), 1);
  EXPECT_EQ(shown.name_lines.front().toStdString(), name);
  EXPECT_EQ(shown.layout_lines.front(), 1);
  EXPECT_TRUE(shown.label_unwrapped);
  EXPECT_GT(shown.box_width, 1000);
  EXPECT_TRUE(shown.details.isEmpty());
}

// Lets the box come to rest as the user sees it: a button's new text lays
// out the row of buttons, and that row then asks the box to lay itself out
// anew, each in a round of events of its own.
void settle() {
  for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
}

QPushButton* details_button(const QMessageBox& box) {
  for (QAbstractButton* b : box.buttons())
    if (box.buttonRole(b) == QMessageBox::ActionRole) return qobject_cast<QPushButton*>(b);
  return nullptr;
}

// Qt sizes a box anew to its cap (1000 px, less on screens below 1480 px)
// whenever its details open or close, and again once the toggled button's
// new text is laid out; then a box as wide as its screen cut its text at
// the right edge. It keeps its width and stays centred.
// A sentence wider than the box wraps at its blanks, past Qt's cap too.
TEST(QtHostMessageBox, KeepsItsWidthAndPlaceAsTheDetailsOpenAndClose) {
  QSize screen;
  if (!on_screens({{1920, 1080}, {1280, 1024}, {1024, 768}}, screen)) return;
  struct Case {
    std::string text;
    bool as_wide_as_the_screen;  // its name shortened
  };
  const Case cases[] = {
      {"Die Arbeitsmappe\r\n   " + long_name(400, 'D') +
           "\r\nist schreibgeschützt; es wurde nichts berechnet. Bitte sehen Sie die Datei durch, "
           "behalten Sie, was Sie brauchen, und löschen Sie sie dann; sie kann die vorige Fassung "
           "der Arbeitsmappe enthalten, die Speicherung eines anderen Programms aus diesem Moment "
           "oder die Ergebnisse einer Berechnung.",
       true},
      // Whole past Qt's cap on the screens from 1280 px, shortened on 1024 px.
      {"The workbook\r\n   " + long_name(170, 'E') +
           "\r\nis a whole workbook and may be the only copy of the results of a calculation, or "
           "the previous version of the workbook, or another program's save of that moment; "
           "please look into the file, keep what you need and then remove it.",
       false},
  };
  const int16_t saved = model::language().UI_language;
  for (const int16_t language : {1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(language) + " " + c.text.substr(0, 20));
      model::language().UI_language = language;
      std::vector<std::string> seen;
      bool checked = false;
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        ASSERT_EQ(box->screen()->availableGeometry().width(), screen.width());
        const int width = box->width();
        if (c.as_wide_as_the_screen) {
          EXPECT_GT(width, screen.width() - 100);
        }
        seen.push_back(box_faults(*box, width, true));
        if (QPushButton* details = details_button(*box)) {
          for (int toggle = 0; toggle < 3; ++toggle) {
            details->click();
            settle();
            seen.push_back(box_faults(*box, width, false));
          }
        } else {
          EXPECT_FALSE(c.as_wide_as_the_screen);
        }
        checked = true;
        box->button(QMessageBox::Ok)->click();
      });
      qt_host().message_box(c.text, mb::kOk + mb::kCritical, "Excel-Arbeitsmappe");
      ASSERT_TRUE(checked);
      EXPECT_EQ(seen, std::vector<std::string>(seen.size(), ""))
          << "shown, details open, closed, open";
    }
  }
  model::language().UI_language = saved;
}

// A folder of 390 characters on a screen of 1024 by 768: the lines to paste
// are never shortened, on the label nor anywhere else, but wrap within the
// box, a run without a blank too (a name on its line is shortened as
// ever, and whole in the details). What is selected of them with the mouse
// and copied, by the box's keys or the label's own copy, is what runs: the
// lines pasted in a shell copy the file. Dragged over once more from within
// the selection, they are selected anew, never dragged as shown.
TEST(QtHostMessageBox, LinesToPasteWrapWholeAndCopyAsTheyRun) {
  QSize screen;
  if (!on_screens({{1024, 768}}, screen)) return;
  test::QtTempDir root;
  ASSERT_TRUE(root.isValid());
  std::string folder = root.path().toStdString() + "/Netzplanung Nord 2026";
  while (folder.size() < 220) folder += "/Abschnitt 12-47 Leitungen";
  folder += "/";
  while (folder.size() < 390) folder += "Umspannwerksanbindungsverzeichnis";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  const std::string hidden = ".Meine Berechnung.xlsx.kelo-Ab12Cd";
  const std::string copy = "Meine Berechnung - Ergebnisse (Ab12Cd).xlsx";
  {
    QFile file(QString::fromStdString(folder + "/" + hidden));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK results");
  }
  const std::vector<std::string> lines = {"    cd -- '" + folder + "'",
                                          "    cp -n -- '" + hidden + "' ~/'" + copy + "'"};
  const std::string text =
      "Die Arbeitsmappe mit den Ergebnissen steht in der verborgenen Datei\r\n   " + folder + "/" +
      hidden +
      "\r\nDie Ergebnisse stehen in keiner anderen Datei. Um sie zu behalten, kopieren "
      "Sie sie unter diesem Namen:\r\n   " +
      copy + "\r\nOhne Desktop: diese Zeilen, in einem Terminal eingefügt, kopieren sie:\r\n" +
      lines[0] + "\r\n" + lines[1];
  const QString pasted = QString::fromStdString(lines[0] + "\n" + lines[1]);

  std::string faults;
  QStringList shown;  // the label's lines to paste, breaks taken out
  QString selected, by_keys, by_label, reselected, details;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    faults = box_faults(*box, box->width(), true);
    details = box->detailedText();
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    const QString laid = label->text();
    for (QString line : laid.split(QLatin1Char('\n'))) {
      if (!line.startsWith(QLatin1String("    "))) continue;
      line.remove(QChar(0x200B));
      shown << line;
    }
    // Dragged over with the mouse from the first line to paste to the end.
    const int from = int(laid.indexOf(QLatin1String("\n    cd"))) + 1;
    label->setSelection(from, int(laid.size()) - from);
    selected = label->selectedText();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
    QTest::keyClick(focus, Qt::Key_C, Qt::ControlModifier);
    by_keys = clipboard->text();
    clipboard->clear();
    // The label's menu's Copy.
    test::LabelHand hand(*label);
    if (QMenu* menu = hand.menu(label->rect().bottomLeft() + QPoint(2, -4)))
      test::LabelHand::click(*menu, test::LabelHand::texts(*menu).value(0));
    by_label = clipboard->text();
    // Dragged over again from within that selection: a new selection, not a
    // drag of the text as shown.
    const QPoint start = label->rect().bottomLeft() + QPoint(2, -4);
    QTest::mousePress(label, Qt::LeftButton, {}, start);
    QTest::mouseMove(label, start + QPoint(80, 0));
    QTest::mouseRelease(label, Qt::LeftButton, {}, start + QPoint(80, 0));
    reselected = label->selectedText();
    box->button(QMessageBox::Ok)->click();
  });
  qt_host().message_box(text, mb::kOk + mb::kCritical, "Excel-Arbeitsmappe");
  ASSERT_EQ(screen.width(), 1024);
  EXPECT_EQ(faults, "");
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0].toStdString(), lines[0]);
  EXPECT_EQ(shown[1].toStdString(), lines[1]);
  EXPECT_TRUE(selected.contains(QChar(0x200B)));  // the run without a blank wraps
  EXPECT_FALSE(details.contains(QStringLiteral("cd --")));
  EXPECT_TRUE(details.contains(QString::fromStdString(folder + "/" + hidden)));
  EXPECT_EQ(by_keys.toStdString(), pasted.toStdString());
  EXPECT_EQ(by_label.toStdString(), pasted.toStdString());
  EXPECT_FALSE(reselected.isEmpty());
  EXPECT_TRUE(lines[1].find(reselected.toStdString()) != std::string::npos)
      << reselected.toStdString();

  test::QtTempDir home;
  ASSERT_TRUE(home.isValid());
  const test::Ran ran =
      test::run_shell("HOME='" + home.path().toStdString() + "'; cd /\n" + by_keys.toStdString());
  EXPECT_TRUE(test::ran_well(ran));
  QFile made(home.filePath(QString::fromStdString(copy)));
  ASSERT_TRUE(made.open(QIODevice::ReadOnly));
  EXPECT_EQ(made.readAll(), QByteArray("PK results"));
}

// Ctrl+A selects the whole text and Ctrl+C copies it, names whole; a part
// selected with the mouse is copied as it is; the details copy the same
// way once clicked into. A name too wide for the details goes on at the
// next line's start: broken at a blank, it would read as two.
TEST(QtHostMessageBox, TheTextAndTheDetailsAreCopiedWholeAndANameIsNeverBrokenAtABlank) {
  test::application();
  // Long words between the blanks, as German names have them.
  std::string name = "/home/anna/Netzplanungsunterlagen/";
  while (name.size() < 290) name += "Leitungsabschnittsverzeichnis Umspannwerksanbindung ";
  name += "2026.xlsx";
  const QString whole = QStringLiteral("Die Arbeitsmappe\n   ") + QString::fromStdString(name) +
                        QStringLiteral("\nkann nicht gespeichert werden.");
  QStringList copies;
  QString selected;
  QString details_text;
  bool details_focused = false;
  int details_lines = 0;
  int short_lines = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    const auto press = [](QWidget* target, Qt::Key key) {
      QTest::keyClick(target, key, Qt::ControlModifier);
    };
    QWidget* focus = box->focusWidget() != nullptr ? box->focusWidget() : box;
    clipboard->clear();
    press(focus, Qt::Key_A);
    selected = label->selectedText();
    press(focus, Qt::Key_C);
    copies << clipboard->text();
    label->setSelection(0, 16);  // as dragged over with the mouse
    press(focus, Qt::Key_C);
    copies << clipboard->text();

    details_button(*box)->click();
    QCoreApplication::processEvents();
    auto* details = box->findChild<QTextEdit*>();
    details_text = details->toPlainText();
    // Every line the details laid out but a paragraph's last is full: the
    // next character would not have fitted on it (Qt keeps a pixel or two).
    const QFontMetricsF metrics(details->document()->defaultFont());
    for (QTextBlock b = details->document()->begin(); b.isValid(); b = b.next()) {
      const QTextLayout* layout = b.layout();
      details_lines += layout->lineCount();
      for (int i = 0; i + 1 < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (metrics.horizontalAdvance(b.text().mid(line.textStart(), line.textLength() + 1)) <
            line.width() - 2)
          ++short_lines;
      }
    }
    QTest::mouseClick(details->viewport(), Qt::LeftButton);
    details_focused = box->focusWidget() == details;
    press(box->focusWidget(), Qt::Key_A);
    press(box->focusWidget(), Qt::Key_C);
    copies << clipboard->text();
    box->button(QMessageBox::Ok)->click();
  });
  qt_host().message_box(whole.toStdString(), mb::kOk + mb::kCritical, "Excel-Arbeitsmappe");
  ASSERT_EQ(copies.size(), 3);
  // On this 800 px screen the name is shortened on the label ...
  EXPECT_TRUE(selected.contains(QChar(0x2026)));
  EXPECT_TRUE(selected.startsWith(QStringLiteral("Die Arbeitsmappe")));
  EXPECT_TRUE(selected.endsWith(QStringLiteral("werden.")));
  // ... and whole in the copy.
  EXPECT_EQ(copies[0].toStdString(), whole.toStdString());
  EXPECT_EQ(copies[1].toStdString(), "Die Arbeitsmappe");
  EXPECT_TRUE(details_focused);
  EXPECT_EQ(copies[2].toStdString(), name);
  EXPECT_EQ(details_text.toStdString(), name);
  EXPECT_GT(details_lines, 1);
  EXPECT_EQ(short_lines, 0);
}

// A notice of a hidden file beside a workbook in German or English, as the
// program gives it: the hidden file's name too wide for a screen of 1024
// px, a no-break space in its folder's name, the lines that copy it.
struct PasteNotice {
  test::QtTempDir root;  // the folder's root
  std::string folder, hidden, copy;
  std::vector<std::string> lines;  // to paste, indent and all
  std::string text;                // the message, its lines apart by "\r\n"
  QString whole;                   // the message, its lines apart by "\n"
};
// The lines of its text: the hidden file's name, the lines to paste.
constexpr int kNameLine = 1;
constexpr int kCdLine = 5;
constexpr int kCpLine = 6;

void write_notice(PasteNotice& n, bool german) {
  n.folder = n.root.path().toStdString() + "/Netzplanung\u00A0Nord 2026";
  while (n.folder.size() < 220) n.folder += "/Abschnitt 12-47 Leitungen";
  n.folder += "/";
  while (n.folder.size() < 390) n.folder += "Umspannwerksanbindungsverzeichnis";
  n.hidden = ".Meine Berechnung.xlsx.kelo-Ab12Cd";
  n.copy = german ? "Meine Berechnung - Ergebnisse (Ab12Cd).xlsx"
                  : "Meine Berechnung - results (Ab12Cd).xlsx";
  n.lines = {"    cd -- '" + n.folder + "'", "    cp -n -- '" + n.hidden + "' ~/'" + n.copy + "'"};
  const std::vector<std::string> text =
      german ? std::vector<std::string>{"Die Arbeitsmappe mit den Ergebnissen steht in der "
                                        "verborgenen Datei",
                                        "   " + n.folder + "/" + n.hidden,
                                        "Die Ergebnisse stehen in keiner anderen Datei. Um sie "
                                        "zu behalten, kopieren Sie sie unter diesem Namen:",
                                        "   " + n.copy,
                                        "Ohne Desktop: diese Zeilen, in einem Terminal "
                                        "eingefügt, kopieren sie:",
                                        n.lines[0],
                                        n.lines[1]}
             : std::vector<std::string>{"The workbook with the results is in the hidden file",
                                        "   " + n.folder + "/" + n.hidden,
                                        "The results are in no other file. To keep them, copy it "
                                        "under this name:",
                                        "   " + n.copy,
                                        "Without a desktop: these lines, pasted in a terminal, "
                                        "copy it:",
                                        n.lines[0],
                                        n.lines[1]};
  for (const std::string& line : text) {
    n.text += (n.text.empty() ? "" : "\r\n") + line;
    n.whole += QString::fromStdString((n.whole.isEmpty() ? "" : "\n") + line);
  }
}

// What the lines pasted in a shell made: the copy in the home folder.
QByteArray pasted_in_a_shell(const PasteNotice& notice, const QString& pasted) {
  test::QtTempDir home;
  if (!home.isValid()) return "no home folder";
  const test::Ran ran =
      test::run_shell("HOME='" + home.path().toStdString() + "'; cd /\n" + pasted.toStdString());
  EXPECT_TRUE(test::ran_well(ran));
  QFile made(home.filePath(QString::fromStdString(notice.copy)));
  if (!made.open(QIODevice::ReadOnly)) return "no copy";
  return made.readAll();
}

// Shows the notice, its hidden file made, and runs `use` on the box's label
// as shown.
void show_notice(PasteNotice& notice, bool german,
                 const std::function<void(QLabel&, test::LabelHand&)>& use) {
  ASSERT_TRUE(notice.root.isValid());
  write_notice(notice, german);
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(notice.folder)));
  QFile file(QString::fromStdString(notice.folder + "/" + notice.hidden));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("PK results");
  file.close();
  const int16_t saved = model::language().UI_language;
  model::language().UI_language = german ? 1 : 2;
  bool used = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    auto* label =
        box != nullptr ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
    if (label == nullptr) return;
    QGuiApplication::clipboard()->clear();
    test::LabelHand hand(*label);
    use(*label, hand);
    used = true;
    box->button(QMessageBox::Ok)->click();
  });
  qt_host().message_box(notice.text, mb::kOk + mb::kCritical, "Excel-Arbeitsmappe");
  model::language().UI_language = saved;
  EXPECT_TRUE(used);
}

// A right-click on the text of a box opens the menu users know, in the
// interface's language; its Copy copies what Ctrl+C copies: with nothing
// selected the whole text, names whole, no break laid in. Ctrl+A and
// Ctrl+C copy it whole once the text has been clicked into as well, and
// the menu's Select All, Copy pressed by their keys, too.
TEST(QtHostMessageBox, ItsMenuAndItsKeysCopyTheWholeTextWithItsNamesWhole) {
  QSize screen;
  if (!on_screens({{1024, 768}}, screen)) return;
  for (const bool german : {true, false}) {
    SCOPED_TRACE(german ? "German" : "English");
    QString shown;
    QStringList texts;
    QStringList copies;
    std::vector<bool> all_selected;
    PasteNotice notice;
    show_notice(notice, german, [&](QLabel& label, test::LabelHand& hand) {
      QClipboard* clipboard = QGuiApplication::clipboard();
      const auto keep = [&] {
        copies << clipboard->text();
        clipboard->clear();
        all_selected.push_back(label.selectedText().size() == label.text().size());
      };
      shown = label.text();
      if (QMenu* menu = hand.menu(hand.line(0))) {
        texts = test::LabelHand::texts(*menu);
        test::LabelHand::click(*menu, texts.value(0));
      }
      keep();
      hand.click(hand.line(2));
      hand.press(Qt::Key_A);
      hand.press(Qt::Key_C);
      keep();
      hand.click(hand.line(4));
      if (hand.menu(hand.line(4)) != nullptr) hand.press(Qt::Key_A, {});
      if (hand.menu(hand.line(4)) != nullptr) hand.press(german ? Qt::Key_K : Qt::Key_C, {});
      keep();
    });
    EXPECT_EQ(texts.join(QLatin1Char('|')).toStdString(),
              german ? "&Kopieren\tStrg+C|&Alles auswählen\tStrg+A"
                     : "&Copy\tCtrl+C|Select &All\tCtrl+A");
    // As shown, the hidden file's name is shortened, breaks are laid into
    // the line into its folder.
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_TRUE(shown.contains(QChar(0x200B)));
    ASSERT_EQ(copies.size(), 3);
    for (const QString& copy : copies) EXPECT_EQ(copy.toStdString(), notice.whole.toStdString());
    EXPECT_EQ(all_selected, (std::vector<bool>{false, true, true}));
  }
}

// A triple click selects the line clicked, a line to paste whole however
// it wraps. Copied (by the menu, by Ctrl+C, into the selection a middle
// click pastes where the platform has one) it is the line as it runs: the
// no-break space of the folder's name kept, no break laid in left; pasted
// in a shell, the lines copy the hidden file. A name shortened on its line
// is copied whole; the lines dragged over are copied as they run too.
TEST(QtHostMessageBox, ATripleClickSelectsTheLineClickedAndEveryCopyIsTheLineAsItRuns) {
  QSize screen;
  if (!on_screens({{1024, 768}}, screen)) return;
  QClipboard* clipboard = QGuiApplication::clipboard();
  const bool selection = clipboard->supportsSelection();
  for (const bool german : {true, false}) {
    SCOPED_TRACE(german ? "German" : "English");
    QStringList selected;  // the label's selection after each triple click
    QString menu_cd, keys_cp, primary_cd, primary_cp, name, dragged, primary_dragged;
    PasteNotice notice;
    show_notice(notice, german, [&](QLabel& label, test::LabelHand& hand) {
      const auto primary = [&] {
        return selection ? clipboard->text(QClipboard::Selection) : QString();
      };
      hand.triple_click(hand.line(kCdLine, 4));  // on "cd"
      selected << label.selectedText();
      primary_cd = primary();
      if (QMenu* menu = hand.menu(hand.line(kCdLine)))
        test::LabelHand::click(*menu, test::LabelHand::texts(*menu).value(0));
      menu_cd = clipboard->text();
      hand.triple_click(hand.line(kCpLine, 4));  // on "cp"
      selected << label.selectedText();
      primary_cp = primary();
      hand.press(Qt::Key_C);
      keys_cp = clipboard->text();
      hand.triple_click(hand.line(kNameLine, 6));  // in its first word
      selected << label.selectedText();
      if (QMenu* menu = hand.menu(hand.line(kNameLine)))
        test::LabelHand::click(*menu, test::LabelHand::texts(*menu).value(0));
      name = clipboard->text();
      // From the start of the line into the folder to the text's end.
      hand.drag(QPoint(label.contentsRect().left() + 1, hand.line(kCdLine).y()),
                label.contentsRect().bottomRight() - QPoint(1, 1));
      primary_dragged = primary();
      hand.press(Qt::Key_C);
      dragged = clipboard->text();
    });
    const QString cd = QString::fromStdString(notice.lines[0]);
    const QString cp = QString::fromStdString(notice.lines[1]);
    ASSERT_EQ(selected.size(), 3);
    for (QString& s : selected) s.remove(QChar(0x200B)).replace(QChar::ParagraphSeparator, '\n');
    EXPECT_EQ(selected[0].toStdString(), (cd + '\n').toStdString());
    EXPECT_EQ(selected[1].toStdString(), cp.toStdString());
    EXPECT_TRUE(selected[2].startsWith(QStringLiteral("   ") +
                                       QString::fromStdString(notice.folder).left(20)));
    EXPECT_EQ(menu_cd.toStdString(), (cd + '\n').toStdString());
    EXPECT_EQ(keys_cp.toStdString(), cp.toStdString());
    EXPECT_EQ(name.toStdString(), "   " + notice.folder + "/" + notice.hidden + "\n");
    EXPECT_EQ(dragged.toStdString(), (cd + '\n' + cp).toStdString());
    EXPECT_EQ(pasted_in_a_shell(notice, menu_cd + keys_cp), QByteArray("PK results"));
    EXPECT_EQ(pasted_in_a_shell(notice, dragged), QByteArray("PK results"));
    if (!selection) continue;
    EXPECT_EQ(primary_cd.toStdString(), (cd + '\n').toStdString());
    EXPECT_EQ(primary_cp.toStdString(), cp.toStdString());
    EXPECT_EQ(primary_dragged.toStdString(), (cd + '\n' + cp).toStdString());
    EXPECT_EQ(pasted_in_a_shell(notice, primary_cd + primary_cp), QByteArray("PK results"));
  }
}

// On X11 every way of selecting the box's text puts into the selection a
// middle click pastes what a copy gives, read back by another client of
// the display: Ctrl+A (from a button of the box or from the text) and the
// menu's Select All (clicked or by its key) the whole text, names whole,
// no break laid in, whatever was selected before; a triple click the line
// as it runs, its no-break space kept, a shortened name whole; a drag the
// lines dragged over.
TEST(QtHostMessageBox, EveryWayOfSelectingFillsTheSelectionAMiddleClickPastes) {
  test::application();
  if (!test::on_x_display({1024, 768})) return;
  ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
  for (const bool german : {true, false}) {
    SCOPED_TRACE(german ? "German" : "English");
    std::vector<std::string> read;  // how it was selected: what the reader read
    PasteNotice notice;
    show_notice(notice, german, [&](QLabel& label, test::LabelHand& hand) {
      const auto keep = [&](const std::string& how) {
        read.push_back(how + ": " + test::x_selection().toStdString());
      };
      ASSERT_TRUE(label.text().contains(QChar(0x2026)));  // the hidden file's name shortened
      ASSERT_TRUE(label.text().contains(QChar(0x200B)));  // breaks laid into the cd line
      ASSERT_NE(label.window()->focusWidget(), &label);   // a button of the box
      hand.press(Qt::Key_A);
      keep("Ctrl+A on a button");
      const std::vector<std::string> by_hand = test::selections_by_hand(hand, kCdLine, kCpLine);
      read.insert(read.end(), by_hand.begin(), by_hand.end());
      hand.drag(QPoint(label.contentsRect().left() + 1, hand.line(kCdLine).y()),
                label.contentsRect().bottomRight() - QPoint(1, 1));
      keep("drag");
      if (hand.menu(hand.line(kCdLine)) != nullptr) hand.press(Qt::Key_A, {});
      keep("Select All by its key");
      hand.triple_click(hand.line(kNameLine, 6));
      keep("triple click on the name");
    });
    const std::string whole = notice.whole.toStdString();
    const std::string cd = notice.lines[0] + "\n";
    const std::string cp = notice.lines[1];
    const std::vector<std::string> expected = {
        "Ctrl+A on a button: " + whole,
        "triple click on line 5: " + cd,
        "Ctrl+A: " + whole,
        "triple click on line 6: " + cp,
        "Select All clicked: " + whole,
        "drag: " + cd + cp,
        "Select All by its key: " + whole,
        "triple click on the name: " + std::string("   ") + notice.folder + "/" + notice.hidden +
            "\n",
    };
    EXPECT_EQ(read, expected);
  }
}

// The details of a box hold its shortened names whole, and every way of
// copying them gives the names as they are, the no-break spaces of their
// folder's name and their own kept: the menu's Copy and Ctrl+C (the whole
// details with nothing selected) into the clipboard; Ctrl+A, a triple
// click on a name and the menu's Select All into the selection a middle
// click pastes, read back by another client of the display. Each name
// copied names its file.
TEST(QtHostMessageBox, TheDetailsCopyTheNamesAsTheyAreEveryWay) {
  test::application();
  if (!test::on_x_display({1024, 768})) return;
  ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
  test::QtTempDir root;
  ASSERT_TRUE(root.isValid());
  std::string folder = root.path().toStdString() + "/Netzplanung\u00A0Nord 2026";
  while (folder.size() < 180) folder += "/Abschnitt 12-47 Leitungen";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
  std::vector<std::string> names;
  std::string text = "Die Arbeitsmappen";
  for (const char* name : {"Leitung Nord.xlsx", "Leitung Süd.xlsx",
                           ".Leitung Nord.xlsx.kelo-Ab12Cd", "Leitung\u00A0Ost 2026.xlsx"}) {
    names.push_back(folder + "/" + name);
    QFile file(QString::fromStdString(names.back()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << names.back();
    text += "\r\n   " + names.back();
  }
  text += "\r\nkönnen nicht gesperrt werden.";
  const std::string whole = names[0] + "\n\n" + names[1] + "\n\n" + names[2] + "\n\n" + names[3];

  const int16_t saved = model::language().UI_language;
  model::language().UI_language = 1;
  QStringList menu_texts;
  std::vector<std::string> copies;  // how it was copied: what the clipboard holds
  std::vector<std::string> read;    // how it was selected: what the reader read
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QPushButton* button = box != nullptr ? details_button(*box) : nullptr;
    if (button == nullptr) return;
    button->click();
    settle();
    if (auto* details = box->findChild<QTextEdit*>()) {
      QClipboard* clipboard = QGuiApplication::clipboard();
      const auto keep = [&](const std::string& how) {
        copies.push_back(how + ": " + clipboard->text().toStdString());
        clipboard->clear();
      };
      test::LabelHand hand(*details);
      if (QMenu* menu = hand.menu(hand.line(0))) {
        menu_texts = test::LabelHand::texts(*menu);
        test::LabelHand::click(*menu, menu_texts.value(0));
      }
      keep("Copy clicked");
      hand.click(hand.line(0, 4));
      hand.press(Qt::Key_C);
      keep("Ctrl+C");
      read = test::selections_by_hand(hand, 2, 6);
      hand.press(Qt::Key_C);
      keep("Ctrl+C after Select All");
      hand.triple_click(hand.line(4, 4));
      hand.press(Qt::Key_C);
      keep("triple click on line 4, Ctrl+C");
    }
    box->button(QMessageBox::Ok)->click();
  });
  qt_host().message_box(text, mb::kOk + mb::kCritical, "Excel-Arbeitsmappe");
  model::language().UI_language = saved;

  EXPECT_EQ(menu_texts.join(QLatin1Char('|')).toStdString(),
            "&Kopieren\tStrg+C|&Alles auswählen\tStrg+A");
  EXPECT_EQ(copies, (std::vector<std::string>{
                        "Copy clicked: " + whole,
                        "Ctrl+C: " + whole,
                        "Ctrl+C after Select All: " + whole,
                        "triple click on line 4, Ctrl+C: " + names[2] + "\n",
                    }));
  EXPECT_EQ(read, (std::vector<std::string>{
                      "triple click on line 2: " + names[1] + "\n",
                      "Ctrl+A: " + whole,
                      "triple click on line 6: " + names[3],
                      "Select All clicked: " + whole,
                  }));
  // What was copied names files that exist, each on its line.
  std::vector<std::string> all = copies;
  all.insert(all.end(), read.begin(), read.end());
  for (const std::string& copy : all) {
    std::istringstream lines(copy.substr(copy.find(": ") + 2));
    int named = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      struct stat st {};
      EXPECT_EQ(::stat(line.c_str(), &st), 0) << copy << "\n"
                                              << line << ": " << std::strerror(errno);
      ++named;
    }
    EXPECT_GT(named, 0) << copy;
  }
}

}  // namespace
}  // namespace kelo::shell
