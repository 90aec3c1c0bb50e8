#pragma once
// The sheets of the graph windows and the transient-steps page, drawn into
// the printout's document, and what every sheet shares: text placement,
// the title box and the footer row.

#include <string>
#include <string_view>

#include "common/convert.h"
#include "platform/canvas.h"
#include "platform/print_document.h"
#include "print/core/sheet_texts.h"

namespace kelo::print {

// The steady graph sheet of the steady diagram window (Print_kind 2).
void S02_Print_Graph_Steady(platform::Document& doc);
// The transient state sheet of the transient-steps page (4).
void S03_Print_Tab_transient_Cigre207_601_TBB(platform::Document& doc);
// The transient graph sheet of the transient diagram window (3).
void S04_Print_Graph_transient_Cigre207_601_TBB(platform::Document& doc);

// The short-circuit report (5): one German portrait page.
void KS10_tab_print_Kurzschluss_1(platform::Document& doc);
// The same page drawn on any target.
void draw_short_circuit_report(platform::Canvas& c);

// ---- shared by the sheets ----

// The clock and the locale's date separator for a sheet's print date.
DateTime print_time();
char date_separator();

// Arial in a size, with bold, italic and underline set explicitly.
void set_font(platform::Canvas& c, double size, bool bold = false, bool italic = false,
              bool underline = false);

enum class Across { kLeft, kCentre, kRight };  // x is the left edge, the middle, the right edge
enum class Down { kTop, kMiddle, kFoot };      // y is the top, the middle, the foot

// Prints text placed by (x, y) in the current font.
void place_text(platform::Canvas& c, std::string_view text, double x, double y,
                Across across = Across::kLeft, Down down = Down::kTop);

// Room a fitted text leaves before its neighbour: about 1 mm, more than
// half of the thickest rule on paper.
inline constexpr double kUserTextGap = 60.0;

// The text in the current font when it is at most `room` twips wide.
// Otherwise the font is set smaller, down to 6 points, and a text still too
// wide is shortened to end in "…". Returns the text to print; the canvas
// keeps the font size chosen.
std::string fit_text(platform::Canvas& c, std::string_view text, double room);

// Prints a text the user typed (a designation, a name) as place_text does,
// ending kUserTextGap before `right`, the next line or text of its row:
// fitted as fit_text does. A centred text keeps as far from x on its left. The
// font size is back afterwards.
void place_user_text(platform::Canvas& c, std::string_view text, double x, double y, double right,
                     Across across = Across::kLeft, Down down = Down::kMiddle);

// The landscape title box up to x `right`, with the program line and the
// sheet's title in bold.
void landscape_title_box(platform::Canvas& c, double right, std::string_view title);

// The footer texts at this moment, with the locale's date separator.
FooterTexts footer_now(bool landscape);

// The landscape footer row from y `top` (400 twips high) to x `right`.
void landscape_footer(platform::Canvas& c, double top, double right);

}  // namespace kelo::print
