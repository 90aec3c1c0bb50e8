#pragma once
// The application's host: real message boxes, the workbook layer and the
// end of the process.

#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "common/host.h"

namespace kelo::shell {

// A text laid out for a display `room` px wide: each line that begins with
// kNameIndent is a name, kept whole on its line (word wrap would break it
// at a blank, mid-name) or, wider than room, shortened in the middle
// with "…". A line that begins with kPasteIndent is a line to paste: never
// shortened, it wraps where it is wider than room, anywhere within a run
// too long for a line (a zero-width space laid in lets word wrap break
// it). The message boxes and the batch display lay out their names so.
struct NamesLaidOut {
  QString text;
  int names_width = 0;    // of the widest name line, indent included
  QStringList shortened;  // the names shortened, whole
  // Where text holds a zero-width space laid in, ascending.
  QList<qsizetype> breaks;
};
NamesLaidOut lay_out_names(const QString& text, const QFontMetrics& metrics, int room);

// The part [from, from + length) of a text laid out so, as it was before the
// breaks were laid in: what a selection there stands for.
QString without_breaks(const QString& laid, const QList<qsizetype>& breaks, qsizetype from,
                       qsizetype length);

// Gives the label, showing the text whole laid out (see lay_out_names) with
// breaks laid in, the copies users make: a right-click opens a menu with
// Copy and Select All, Ctrl+C copies, Ctrl+A selects all, a triple click
// selects the line clicked. What is selected, by the mouse, Ctrl+A or Select
// All, goes into the selection a middle click pastes where the platform has
// one. Every copy, there or into the clipboard, gives each line selected
// whole as whole has it (a shortened name whole), a part of a line as
// shown, the breaks laid in taken out; with nothing selected the whole text.
void keep_copies_whole(QLabel* label, const QString& whole, const QList<qsizetype>& breaks);

class QtHost final : public Host {
 public:
  int message_box(std::string_view text, int style, std::string_view title) override;
  void close_workbook() override;
  [[noreturn]] void end_program() override;

  // Set by the workbook layer once it exists.
  std::function<void()> workbook_closer;
};

QtHost& qt_host();

}  // namespace kelo::shell
