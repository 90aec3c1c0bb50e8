#include <QDateTime>
#include <QLocale>

#include "print/core/sheet_texts.h"
#include "print/sheets.h"

namespace kelo::print {
// The date separator of the user's short date format.
char date_separator() {
  const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
  for (const QChar ch : format)
    if (ch == u'.' || ch == u'/' || ch == u'-') return static_cast<char>(ch.unicode());
  return '/';
}

DateTime print_time() {
  const QDateTime t = QDateTime::currentDateTime();
  DateTime d;
  d.year = t.date().year();
  d.month = t.date().month();
  d.day = t.date().day();
  d.hour = t.time().hour();
  d.minute = t.time().minute();
  d.second = t.time().second();
  return d;
}

FooterTexts footer_now(bool landscape) {
  return footer_texts(landscape, print_time(), date_separator());
}

void set_font(platform::Canvas& c, double size, bool bold, bool italic, bool underline) {
  c.FontName = "Arial";
  c.FontSize = size;
  c.FontBold = bold;
  c.FontItalic = italic;
  c.FontUnderline = underline;
}

void place_text(platform::Canvas& c, std::string_view text, double x, double y, Across across,
                Down down) {
  if (across == Across::kCentre) x -= c.TextWidth(text) / 2.0;
  if (across == Across::kRight) x -= c.TextWidth(text);
  if (down == Down::kMiddle) y -= c.TextHeight(text) / 2.0;
  if (down == Down::kFoot) y -= c.TextHeight(text);
  c.CurrentX = x;
  c.CurrentY = y;
  c.Print(text);
}

void landscape_title_box(platform::Canvas& c, double right, std::string_view title) {
  c.DrawWidth = 3;
  c.Box(450, 450, right, 900, c.ForeColor);
  c.DrawWidth = 1;
  set_font(c, 8);
  place_text(c, program_line(), 750, 500);
  set_font(c, 8, true);
  place_text(c, title, 750, 680);
}

void landscape_footer(platform::Canvas& c, double top, double right) {
  const double bottom = top + 400.0;
  const double middle = top + 200.0;
  c.DrawStyle = platform::LineStyle::kSolid;
  c.ForeColor = 0;
  c.DrawWidth = 3;
  c.Box(450, top, right, bottom, 0);
  c.DrawWidth = 1;
  for (double x : {2050.0, 4200.0, 5600.0}) c.Line(x, top, x, bottom);
  set_font(c, 8);
  const FooterTexts f = footer_now(true);
  place_text(c, f.date_label, 650, middle, Across::kLeft, Down::kMiddle);
  place_text(c, f.date, 2150, middle, Across::kLeft, Down::kMiddle);
  place_text(c, f.operator_label, 4300, middle, Across::kLeft, Down::kMiddle);
  place_text(c, f.operator_name, 5700, middle, Across::kLeft, Down::kMiddle);
}

}  // namespace kelo::print
