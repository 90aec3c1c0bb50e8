#pragma once
// A user's hand on a label of text, or a text box's: clicks, a triple
// click, a drag, a right-click and keys, each given to its window as the
// platform gives them, so that the application routes it as it routes a
// user's (a right press asks for the context menu, a key goes to the
// widget in focus, an open menu takes both).

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWindow>

namespace kelo::test {

class LabelHand {
 public:
  explicit LabelHand(QLabel& label) : surface_(label), label_(&label) {}
  // On the text of a text box (a message box's details): in its viewport.
  explicit LabelHand(QTextEdit& text) : surface_(*text.viewport()), text_(&text) {}

  // Where the text shows the character `column` of line n of its text,
  // its middle; a null point where it has no such line. A text box is
  // scrolled to show the line first, its selection kept.
  QPoint line(int n, int column = 0) const {
    QTextDocument* document = nullptr;
    if (label_ != nullptr) {
      // Sizing leaves the label's text laid out at widths it tried; drawn,
      // it is laid out at its own.
      label_->grab();
      document = label_->findChild<QTextDocument*>();
    } else {
      document = text_->document();
    }
    if (document == nullptr) return {};
    const QTextBlock block = document->findBlockByNumber(n);
    if (!block.isValid() || block.layout()->lineCount() == 0) return {};
    const QRectF box = document->documentLayout()->blockBoundingRect(block);
    const QTextLine row = block.layout()->lineForTextPosition(column);
    if (!row.isValid()) return {};
    const qreal x = (row.cursorToX(column) + row.cursorToX(column + 1)) / 2;
    const QPoint at(int(box.left() + x), int(box.top() + row.y() + row.height() / 2));
    if (label_ != nullptr) return label_->contentsRect().topLeft() + at;
    QScrollBar* down = text_->verticalScrollBar();
    if (at.y() < down->value() || at.y() >= down->value() + surface_.height())
      down->setValue(at.y() - surface_.height() / 2);
    return at - QPoint(text_->horizontalScrollBar()->value(), down->value());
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

  QWindow* window() const { return surface_.window()->windowHandle(); }
  QPoint in_window(QPoint at) const { return surface_.mapTo(surface_.window(), at); }

  QWidget& surface_;  // where the mouse clicks
  QLabel* label_ = nullptr;
  QTextEdit* text_ = nullptr;
};

}  // namespace kelo::test
