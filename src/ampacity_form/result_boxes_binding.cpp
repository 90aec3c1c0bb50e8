#include "ampacity_form/result_boxes_binding.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <string_view>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/core/result_boxes.h"
#include "shell/helpers.h"

namespace kelo::form {
namespace {

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

constexpr std::string_view kBoxes[] = {"Text5",  "Text6",  "Text8",  "Text9",  "Text10",
                                       "Text12", "Text13", "Text38", "Text46", "Text47"};

bool typed_character(const QKeyEvent* key, QChar* ch) {
  const QString text = key->text();
  if (text.size() != 1 || !text[0].isPrint()) return false;
  if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) return false;
  *ch = text[0];
  return true;
}

// Runs before the decimal key filter: Enter moves the focus along the chain
// and goes no further (in a dialog it would press a button); a typed
// character beyond the box's length is dropped. The measured current takes
// only digits, the comma and the minus sign, whatever the locale.
class ResultBoxKeys : public QObject {
 public:
  ResultBoxKeys(QWidget* form, QLineEdit* box, std::string_view name)
      : QObject(box),
        form_(form),
        box_(box),
        next_(result_enter_target(name)),
        max_length_(result_box_max_length(name)),
        measured_current_(name == "Text46") {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (!next_.empty() && form_ != nullptr) {
        auto* target = form_->findChild<QWidget*>(qs(next_));
        if (can_take_focus(target)) target->setFocus(Qt::OtherFocusReason);
      }
      return true;
    }
    QChar ch;
    if (!typed_character(key, &ch)) return QObject::eventFilter(watched, event);
    if (measured_current_) {
      const bool allowed = (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) ||
                           ch == QLatin1Char(',') || ch == QLatin1Char('-');
      if (!allowed) return true;
    }
    if (max_length_ > 0 && box_->text().size() - box_->selectedText().size() >= max_length_) {
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> form_;
  QLineEdit* box_;
  std::string_view next_;
  int max_length_;
  bool measured_current_;
};

}  // namespace

void bind_result_boxes(QWidget* form) {
  if (form == nullptr) return;
  for (std::string_view name : kBoxes) {
    auto* box = form->findChild<QLineEdit*>(qs(name));
    if (box == nullptr) continue;
    // Filters run last-installed first.
    if (name != "Text46") box->installEventFilter(new shell::DecimalKeyFilter(box));
    box->installEventFilter(new ResultBoxKeys(form, box, name));
    QObject::connect(box, &QLineEdit::textChanged, box, [box, name](const QString& text) {
      const BoxChange r = on_result_box_changed(name, text.toStdString());
      if (r.empty_box) box->setText(QString());  // handled again, with an empty text
      if (r.focus_box && can_take_focus(box)) box->setFocus(Qt::OtherFocusReason);
    });
  }
}

}  // namespace kelo::form
