/*
 * Gathers what every sheet shares: the print date from the system clock and the locale's
 * separator, Arial font setup, text placement around an anchor point, shrinking of user-typed text
 * to fit its cell, and the landscape title box and footer row. place_text measures the text in the
 * current font and moves the canvas's current position before printing. place_user_text goes
 * through fit_text, which may lower FontSize, and then restores the size. landscape_footer calls
 * footer_now, so each footer carries the moment it was drawn.
 */
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "print/core/sheet_texts.h"
#include "print/sheets.h"

namespace kelo::print {
// The date separator of the user's short date format.
char date_separator() {
  const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
  // The first '.', '/' or '-' in the short format wins, so "dd.MM.yyyy" gives '.'; a format with
  // none of them falls through to '/'.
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
  // The anchor is shifted by the measured size: a text 1000 twips wide centred on x 5000 is
  // printed from x 4500.
  if (across == Across::kCentre) x -= c.TextWidth(text) / 2.0;
  if (across == Across::kRight) x -= c.TextWidth(text);
  if (down == Down::kMiddle) y -= c.TextHeight(text) / 2.0;
  if (down == Down::kFoot) y -= c.TextHeight(text);
  c.CurrentX = x;
  c.CurrentY = y;
  c.Print(text);
}

namespace {

// Set smaller than this, a text would be hard to read on paper.
constexpr double kSmallestFittedPoints = 6.0;

// The text without its last character (UTF-8) and the blanks before it.
std::string_view drop_last(std::string_view s) {
  if (s.empty()) return s;
  std::size_t n = s.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0U) == 0x80U) --n;
  s = s.substr(0, n);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

}  // namespace

std::string fit_text(platform::Canvas& c, std::string_view text, double room) {
  const double width = c.TextWidth(text);
  if (width <= room) return std::string(text);
  // The floor is 6 points, or the current size if that is already smaller, so a small font is
  // never enlarged.
  const double smallest = std::min(c.FontSize, kSmallestFittedPoints);
  if (room > 0.0) {
    // Widths grow with the size: start near the size that fits, in quarter
    // points, and step down where rounding of the metrics needs it.
    c.FontSize = std::max(smallest, std::floor(c.FontSize * room / width * 4.0) / 4.0);
    while (c.TextWidth(text) > room && c.FontSize - 0.25 >= smallest) c.FontSize -= 0.25;
    if (c.TextWidth(text) <= room) return std::string(text);
  }
  // Reached when room is zero or negative, or when even the smallest size is too wide; the text is
  // then cut at that size.
  c.FontSize = smallest;
  static constexpr std::string_view kEllipsis = "\u2026";
  std::string_view kept = drop_last(text);
  // Characters come off the end one at a time until the rest plus the ellipsis fits.
  while (!kept.empty() && c.TextWidth(std::string(kept) + std::string(kEllipsis)) > room)
    kept = drop_last(kept);
  // If even the ellipsis alone does not fit, nothing is printed.
  if (kept.empty() && c.TextWidth(kEllipsis) > room) return {};
  return std::string(kept) + std::string(kEllipsis);
}

void place_user_text(platform::Canvas& c, std::string_view text, double x, double y, double right,
                     Across across, Down down) {
  // A centred text spreads half its width each side of x, so its room is twice the distance to
  // `right`: x 5000 and right 6000 give 2 * (1000 - 60) = 1880 twips.
  const double room =
      across == Across::kCentre ? 2.0 * (right - x - kUserTextGap) : right - x - kUserTextGap;
  const double size = c.FontSize;
  place_text(c, fit_text(c, text, room), x, y, across, down);
  // fit_text leaves the canvas at the shrunken size; restoring it keeps the next text on the row
  // at the caller's size.
  c.FontSize = size;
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
  // The row is 400 twips high and texts are centred on its middle, 200 below the top.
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
  place_user_text(c, f.operator_name, 5700, middle, right);
}

}  // namespace kelo::print
