#pragma once
// A user's hand on a label of text: clicks, a triple click, a drag, a
// right-click and keys, each given to the label's window as the platform
// gives them, so that the application routes it as it routes a user's (a
// right press asks for the context menu, a key goes to the widget in focus,
// an open menu takes both).

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QStringList>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWindow>

namespace kelo::test {

class LabelHand {
 public:
  explicit LabelHand(QLabel& label) : label_(label) {}

  // Where the label shows the character `column` of line n of its text,
  // its middle; a null point where it has no such line.
  QPoint line(int n, int column = 0) const {
    // Sizing leaves the label's text laid out at widths it tried; drawn, it
    // is laid out at its own.
    label_.grab();
    const auto* document = label_.findChild<QTextDocument*>();
    if (document == nullptr) return {};
    const QTextBlock block = document->findBlockByNumber(n);
    if (!block.isValid() || block.layout()->lineCount() == 0) return {};
    const QRectF box = document->documentLayout()->blockBoundingRect(block);
    const QTextLine row = block.layout()->lineForTextPosition(column);
    if (!row.isValid()) return {};
    const qreal x = (row.cursorToX(column) + row.cursorToX(column + 1)) / 2;
    return label_.contentsRect().topLeft() +
           QPoint(int(box.left() + x), int(box.top() + row.y() + row.height() / 2));
  }

  void click(QPoint at) { QTest::mouseClick(window(), Qt::LeftButton, {}, in_window(at)); }
  // Qt takes a press for the third of a triple click where it comes within
  // the double-click interval of the double click by the clock on the wall,
  // which a starved machine (or its X server) may take longer than Qt's
  // 400 ms to get to. The interval is generous while this one clicks, and
  // the clicks' own times are set apart by more than it, so that Qt still
  // reads the first two as the double click and none with a click before.
  void triple_click(QPoint at) {
    QStyleHints* hints = QGuiApplication::styleHints();
    const int usual = hints->mouseDoubleClickInterval();
    hints->setMouseDoubleClickInterval(kGenerousInterval);
    QTest::lastMouseTimestamp += kGenerousInterval;
    QTest::mouseDClick(window(), Qt::LeftButton, {}, in_window(at));
    QTest::lastMouseTimestamp += kGenerousInterval;
    QTest::mouseClick(window(), Qt::LeftButton, {}, in_window(at));
    QTest::lastMouseTimestamp += kGenerousInterval;
    hints->setMouseDoubleClickInterval(usual);
  }
  void drag(QPoint from, QPoint to) {
    QTest::mousePress(window(), Qt::LeftButton, {}, in_window(from));
    QTest::mouseMove(window(), in_window(to));
    QTest::mouseRelease(window(), Qt::LeftButton, {}, in_window(to));
  }
  // The menu a right-click at `at` opens; nullptr where none opens.
  QMenu* menu(QPoint at) {
    QTest::mouseClick(window(), Qt::RightButton, {}, in_window(at));
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }
  // A key pressed with Ctrl (Ctrl+A, Ctrl+C), or without.
  void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QTest::keyClick(window(), key, modifiers);
  }

  // The texts of a menu's actions, its separators left out.
  static QStringList texts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
      if (!action->isSeparator()) texts << action->text();
    return texts;
  }
  // Clicks the menu's action whose text is `text`; false where it has none.
  static bool click(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
      if (action->text() != text) continue;
      QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {},
                        menu.actionGeometry(action).center());
      return true;
    }
    return false;
  }

 private:
  static constexpr int kGenerousInterval = 60'000;  // ms

  QWindow* window() const { return label_.window()->windowHandle(); }
  QPoint in_window(QPoint at) const { return label_.mapTo(label_.window(), at); }

  QLabel& label_;
};

}  // namespace kelo::test
