#pragma once
// The application's host: real message boxes, the workbook layer and the
// end of the process.

#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "common/host.h"

namespace kelo::shell {

// A text laid out for a display `room` px wide: each line that begins with
// kNameIndent is a name, kept whole on its line (word wrap would break it
// at a blank, mid-name) or, wider than room, shortened in the middle
// with "…". The message boxes and the batch display lay out their names so.
struct NamesLaidOut {
  QString text;
  int names_width = 0;    // of the widest name line, indent included
  QStringList shortened;  // the names shortened, whole
};
NamesLaidOut lay_out_names(const QString& text, const QFontMetrics& metrics, int room);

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
