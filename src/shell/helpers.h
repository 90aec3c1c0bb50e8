#pragma once
// Small helpers the forms share: the quit prompt, the key filters of the
// number boxes, centring a dialog, the file test and the locale query.

#include <QObject>
#include <cstdint>
#include <string>

class QWidget;

namespace kelo::shell {

// Asks whether to end the program (English for language 2, else German); any
// answer but No ends it.
void Confirm_quit();

// Key codes as a key press delivers them; 0 discards the key.
// Digits and backspace pass; everything else, the minus sign included, is discarded.
void Filter_integer_key(int16_t& key);
// Digits, backspace, minus and the locale's decimal separator pass; the other
// separator is discarded with a message; everything else silently. With no
// known separator every key passes.
void Filter_decimal_key(int16_t& key);

// (screen - form) \ 2 with both sides in twips: the difference rounded to a
// whole number (halves to even), the quotient truncated towards zero.
int32_t centred_position(double screen, double form);
// Centre a top-level window on its screen; vertical first, then horizontal.
void Center_form_vertically(QWidget& form);
void Center_form_horizontally(QWidget& form);
// Centre a dialog over the main window (ordinary division).
void center_over(QWidget& dialog, const QWidget& main_window);

// Keeps a widget's room in its layout while it is hidden, so a dialog does
// not change its size when the widget appears.
void keep_room_when_hidden(QWidget* widget);

// True when the path names an existing file (not a folder).
bool File_exists(const std::string& path);

// Locale information of the user's locale; the id is ignored on this
// platform. Type 14 is the decimal separator, 15 the digit grouping symbol;
// other types give the empty text.
std::string Get_locale_info(int32_t locale_id, int32_t info_type);
inline constexpr int32_t kLocaleDecimalSeparator = 14;

// Event filters that apply the key filters to a text box: installed on a
// QLineEdit, they let through exactly the keys the filter keeps. Keys that
// edit or move (arrows, delete, tab, enter, shortcuts) are not typed text and
// pass.
class IntegerKeyFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

class DecimalKeyFilter : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Drops a typed character that refused answers true for, with a beep: the
// key filter of the boxes where a new table's name is typed.
class RefusedCharacterFilter : public QObject {
  Q_OBJECT
 public:
  RefusedCharacterFilter(bool (*refused)(char32_t), QObject* parent)
      : QObject(parent), refused_(refused) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool (*refused_)(char32_t);
};

}  // namespace kelo::shell
