/*
 * Shared form helpers built on Qt widgets and on the model's language and session settings. The
 * quit prompt and the decimal key filter write their texts into the shared messages model and show
 * them through host().message_box. Both key filters change one int16_t key code in place, zero
 * meaning discard; filter_key turns a Qt key press into such a code, and IntegerKeyFilter and
 * DecimalKeyFilter swallow the press when the filter zeroes it. Screen centring goes through
 * centred_position in twips, converting pixel sizes there and the result back.
 */
#include "shell/helpers.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "common/host.h"
#include "model/model.h"
#include "shell/twips.h"

namespace kelo::shell {

void Confirm_quit() {
  auto& msg = model::messages();
  const int16_t lang = model::language().UI_language;
  // A language that does not exist asks in German: the program must stay closable.
  if (lang == 2)
    msg.Msg_text = "Do you really want to close the application ?";
  else
    msg.Msg_text = "Wollen Sie das Programm wirklich abbrechen bzw. beenden? ";
  // The answer is kept in the shared messages model as well as acted on here.
  msg.Msg_answer = static_cast<int16_t>(
      host().message_box(msg.Msg_text, mb::kYesNo + mb::kExclamation, kAppTitle));
  if (msg.Msg_answer != mb::kAnswerNo) host().end_program();
}

void Filter_integer_key(int16_t& key) {
  if ((key >= '0' && key <= '9') || key == 8) return;
  key = 0;
}

void Filter_decimal_key(int16_t& key) {
  const int16_t mode = model::session().Decimal_separator_mode;
  // Any mode other than 1 or 2 leaves every key as typed, letters included.
  if (mode != 1 && mode != 2) return;
  if ((key >= '0' && key <= '9') || key == 8 || key == '-') return;
  // Mode 1 makes the comma the accepted separator and the point the refused one; mode 2 the
  // reverse.
  const int16_t own = mode == 1 ? ',' : '.';
  const int16_t other = mode == 1 ? '.' : ',';
  if (key == own) return;
  if (key == other) {
    const int16_t lang = model::language().UI_language;
    std::string& m = model::messages().Msg_line_break;
    // The separator follows the user's locale settings.
    if (mode == 1 && lang == 1) {
      m = "Als Dezimaltrennzeichen ist im Benutzerprofil (Gebietsschema) das Dezimalkomma ( , ) "
          "eingestellt.\r\n"
          "Bitte geben Sie deshalb zur Trennung des ganzzahligen und des gebrochenens Teils einer "
          "Zahl das Komma als Dezimaltrennzeichen ein!";
    } else if (mode == 1 && lang == 2) {
      m = "The decimal comma ( , ) is set as the decimal separator in the user's locale "
          "settings.\r\n"
          "So please specify the comma as decimal separatorto separate the integer part and the "
          "fraction part!";
    } else if (mode == 2 && lang == 1) {
      m = "Als Dezimaltrennzeichen ist im Benutzerprofil (Gebietsschema) der Dezimalpunkt ( . ) "
          "eingestellt.\r\n"
          "bitte geben Sie deshalb zur Trennung des ganzzahligen und des gebrochenens Teils einer "
          "Zahl den Punkt als Dezimaltrennzeichen ein!";
    } else if (mode == 2 && lang == 2) {
      m = "The decimal point ( . ) is set as the decimal separator in the user's locale "
          "settings.\r\n"
          "So please specify the point as decimal separator to separate the integer part and the "
          "fraction part!";
    }
    // With a language other than 1 or 2 no text is set and no box appears, yet the key is still
    // discarded below.
    if (lang == 1 || lang == 2)
      host().message_box(m, mb::kCritical,
                         lang == 1 ? "Unzulässige Eingabe!" : "Input inadmissible!");
  }
  // Reached by the refused separator and by every other key that did not pass above.
  key = 0;
}

// Example: screen 1000.5 and form 300 give 700.5, rounded to 700, so 350; screen 300 and form 301
// give -1, then -0.5, truncated to 0.
int32_t centred_position(double screen, double form) {
  const double diff = std::nearbyint(screen - form);  // default rounding: halves to even
  return static_cast<int32_t>(diff / 2.0);            // truncated towards zero
}

namespace {

QRect screen_rect(const QWidget& form) {
  const QScreen* screen = form.screen();
  // An empty rectangle makes both centring functions return without moving the form.
  if (!screen) return {0, 0, 0, 0};
  return screen->geometry();
}

}  // namespace

void Center_form_vertically(QWidget& form) {
  const QRect s = screen_rect(form);
  if (s.isEmpty()) return;
  // The position is relative to the screen, so the screen's own origin is added back after
  // converting to pixels.
  const int top = centred_position(px_to_twips(s.height(), form),
                                   px_to_twips(form.frameGeometry().height(), form));
  form.move(form.x(), s.y() + twips_to_px(top, form));
}

void Center_form_horizontally(QWidget& form) {
  const QRect s = screen_rect(form);
  if (s.isEmpty()) return;
  const int left = centred_position(px_to_twips(s.width(), form),
                                    px_to_twips(form.frameGeometry().width(), form));
  form.move(s.x() + twips_to_px(left, form), form.y());
}

// std::lround rounds halves away from zero: main x 100, width 801, dialog width 400 gives 300.5,
// so 301. A dialog larger than the main window gets a position left of or above it.
void center_over(QWidget& dialog, const QWidget& main_window) {
  const QRect m = main_window.frameGeometry();
  const QRect d = dialog.frameGeometry();
  dialog.move(static_cast<int>(std::lround(m.x() + (m.width() - d.width()) / 2.0)),
              static_cast<int>(std::lround(m.y() + (m.height() - d.height()) / 2.0)));
}

bool File_exists(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  const bool exists = info.exists();
  const bool is_dir = info.isDir();
  return exists && !is_dir;
}

// The first parameter is unnamed and never read; the answer always comes from the system locale,
// as UTF-8.
std::string Get_locale_info(int32_t, int32_t info_type) {
  const QLocale locale = QLocale::system();
  switch (info_type) {
    case kLocaleDecimalSeparator:
      return locale.decimalPoint().toStdString();
    case 15:
      return locale.groupSeparator().toStdString();
    default:
      return {};
  }
}

namespace {

// The typed character of a key press as a key code, or -1 for keys that type nothing.
int typed_code(const QKeyEvent& e) {
  // Backspace is tested before the modifiers, so Ctrl+Backspace still reaches the filter as 8.
  if (e.key() == Qt::Key_Backspace) return 8;
  // Shift is not in this mask, so shifted characters are still filtered.
  if (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return -1;
  const QString text = e.text();
  // Presses whose text is empty or starts with a non-printable character return -1 and reach the
  // widget unfiltered.
  if (text.isEmpty() || !text.at(0).isPrint()) return -1;
  return text.at(0).unicode();
}

bool filter_key(QEvent* event, void (*filter)(int16_t&)) {
  if (event->type() != QEvent::KeyPress) return false;
  const int code = typed_code(*static_cast<QKeyEvent*>(event));
  if (code < 0) return false;
  // Codes above 0x7FFF are clamped so the cast cannot wrap to a negative value; Filter_integer_key
  // then discards them.
  int16_t key = code > 0x7FFF ? int16_t{0x7FFF} : static_cast<int16_t>(code);
  filter(key);
  // The event itself is never rewritten: a key the filter keeps is delivered with its original
  // text.
  return key == 0;  // discarded
}

}  // namespace

bool IntegerKeyFilter::eventFilter(QObject*, QEvent* event) {
  return filter_key(event, &Filter_integer_key);
}

bool DecimalKeyFilter::eventFilter(QObject*, QEvent* event) {
  return filter_key(event, &Filter_decimal_key);
}

void keep_room_when_hidden(QWidget* widget) {
  // The policy is returned by value, so it is changed on a copy and set back; the widget must not
  // be null.
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

bool RefusedCharacterFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // Decoding to UCS-4 hands refused_ a whole code point where the text holds a surrogate pair.
    for (const char32_t c : typed.toUcs4()) {
      if (refused_(c)) {
        QApplication::beep();
        // One refused character drops the whole key press, including any other characters in it.
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kelo::shell
