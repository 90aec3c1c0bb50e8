#include "shell/qt_host.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <cstdlib>

#include "model/model.h"
#include "shell/shell_fixture.h"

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

// What a box made of a text with names.
struct NamesShown {
  QStringList name_lines;         // the label's lines that begin with the indent
  std::vector<int> layout_lines;  // each one's lines, laid out at the label's width
  bool label_unwrapped = false;   // the label's height is that of its lines unbroken
  bool selectable = false;
  int box_width = 0;
  int screen_width = 0;
  QString details;
};

NamesShown show_names(const std::string& text) {
  NamesShown shown;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (label) {
      const int width = label->contentsRect().width();
      for (const QString& line : label->text().split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("   "))) continue;
        shown.name_lines << line.mid(3);
        QTextLayout layout(line, label->font());
        layout.beginLayout();
        int lines = 0;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
          l.setLineWidth(width);
          ++lines;
        }
        layout.endLayout();
        shown.layout_lines.push_back(lines);
      }
      shown.label_unwrapped = label->heightForWidth(width) == label->heightForWidth(1 << 20);
      shown.selectable = label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
    }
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
TEST(QtHostMessageBox, EachNameLiesOnOneLineOfTheBox) {
  test::application();
  const std::string a = long_name(150, 'A');
  const std::string b = long_name(150, 'B');
  const std::string fits = long_name(80, 'C');
  // An 80-character name fits a box on this screen in a font of our size.
  ASSERT_LT(QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(fits)),
            600);
  struct Case {
    std::string text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"Die Arbeitsmappe\r\n   " + a + "\r\nkann nicht gesperrt werden: keine Berechtigung.", {a}},
      {"The workbook\r\n   " + a + "\r\nis open in another program, as the lock file\r\n   " + b +
           "\r\nshows.",
       {a, b}},
      {"Die Arbeitsmappe\r\n   " + fits + "\r\nwurde nicht gefunden.", {fits}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front());
    const NamesShown shown = show_names(c.text);
    ASSERT_EQ(shown.name_lines.size(), qsizetype(c.names.size()));
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(shown.layout_lines[i], 1);
      expect_name_or_shortened(shown.name_lines[qsizetype(i)], c.names[i], shown.details);
    }
    EXPECT_TRUE(shown.label_unwrapped);
    EXPECT_TRUE(shown.selectable);
    EXPECT_LE(shown.box_width, shown.screen_width);
  }
  // Whole where the screen has room; no details then.
  const NamesShown fitting = show_names(cases[2].text);
  EXPECT_EQ(fitting.name_lines.front().toStdString(), fits);
  EXPECT_TRUE(fitting.details.isEmpty());
  // On this 800 px screen, 150 characters do not fit.
  EXPECT_NE(show_names(cases[0].text).name_lines.front().toStdString(), a);
}

// On a wide screen a name of 200 characters stands whole, past Qt's cap of
// 1000 px. The offscreen screen is 800 px wide, so the test runs itself
// again on a wide one.
TEST(QtHostMessageBox, ANameHoldsPastQtsCapOnAWideScreen) {
  test::application();  // the program's own path comes from the application
  if (std::getenv("KELO_WIDE_SCREEN") == nullptr) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("wide.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 2560, "height": 1440,)"
               R"( "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})");
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("KELO_WIDE_SCREEN"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=QtHostMessageBox.ANameHoldsPastQtsCapOnAWideScreen")});
    // No ceiling of our own: ctest's guards against a hang.
    ASSERT_TRUE(child.waitForFinished(-1));
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    return;
  }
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

}  // namespace
}  // namespace kelo::shell
