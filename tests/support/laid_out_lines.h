#pragma once
// How a word-wrapped label lays out one line of its text at its width, as
// Qt's text layout does it: the oracle of the tests that a name stands on
// one line and a text fits its label.

#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace kelo::test {

struct LaidOutLine {
  int lines = 0;     // the lines it takes
  qreal widest = 0;  // the widest of them, px
};

// mode: how the line wraps; a word-wrapped label breaks only where a word
// may end, and a word wider than the label runs past it.
inline LaidOutLine lay_out_line(
    const QString& line, const QFont& font, int width,
    QTextOption::WrapMode mode = QTextOption::WrapAtWordBoundaryOrAnywhere) {
  QTextLayout layout(line, font);
  QTextOption option;
  option.setWrapMode(mode);
  layout.setTextOption(option);
  LaidOutLine laid;
  layout.beginLayout();
  for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
    l.setLineWidth(width);
    ++laid.lines;
    laid.widest = std::max(laid.widest, l.naturalTextWidth());
  }
  layout.endLayout();
  return laid;
}

}  // namespace kelo::test
