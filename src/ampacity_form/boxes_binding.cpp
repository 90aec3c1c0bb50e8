#include "ampacity_form/boxes_binding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>
#include <string>

#include "ampacity_form/core/input_boxes.h"
#include "model/input_data.h"
#include "shell/helpers.h"

namespace kelo::form {
namespace {

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}

bool is_enter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// Enter moves the focus along the chain and never reaches the control (a
// dialog would otherwise press its default button). For the date box it also
// lets through only digits, "." and Backspace; the other boxes' filters are
// installed beside it.
class EnterStep : public QObject {
 public:
  EnterStep(QWidget* form, std::string_view control, bool date_keys)
      : QObject(form), form_(form), next_(enter_target(control)), date_keys_(date_keys) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (is_enter(key)) {
      if (!next_.empty() && form_ != nullptr) {
        auto* target = form_->findChild<QWidget*>(qs(next_));
        if (target != nullptr && can_take_focus(target)) target->setFocus(Qt::OtherFocusReason);
      }
      return true;
    }
    if (date_keys_) {
      const QString text = key->text();
      if (text.size() == 1 && text[0].isPrint() &&
          (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0) {
        const QChar ch = text[0];
        const bool allowed =
            (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.');
        if (!allowed) return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<QWidget> form_;
  std::string_view next_;
  bool date_keys_;
};

void show_notice(QWidget* form) {
  if (auto* notice = form->findChild<QWidget*>(QStringLiteral("Label1_55"))) notice->show();
}

void box_changed(QWidget* form, QLineEdit* box, std::string_view name, const QString& text) {
  const BoxChange r = on_input_box_changed(name, text.toStdString());
  if (r.empty_box) box->setText(QString());  // handled again, with an empty text
  if (r.focus_box && can_take_focus(box)) box->setFocus(Qt::OtherFocusReason);
  if (r.show_notice) show_notice(form);

  // With Kirn, the ground temperature may follow the ambient temperature,
  // also after a refused entry.
  if (name == "Text19" && model::input().Method_Kirn == 1) {
    auto* follow = form->findChild<QCheckBox*>(QStringLiteral("Check1"));
    auto* ground = form->findChild<QLineEdit*>(QStringLiteral("Text36"));
    if (follow != nullptr && follow->isChecked() && ground != nullptr) {
      ground->setText(box->text());
    }
  }
}

}  // namespace

bool can_take_focus(const QWidget* control) {
  return control != nullptr && control->isEnabled() && control->isVisible();
}

bool enabled_itself(const QWidget* control) {
  return control != nullptr && !control->testAttribute(Qt::WA_ForceDisabled);
}

void bind_input_boxes(QWidget* form) {
  if (form == nullptr) return;
  for (const InputBox& b : input_boxes()) {
    auto* box = form->findChild<QLineEdit*>(qs(b.name));
    if (box == nullptr) continue;
    if (b.max_length > 0) box->setMaxLength(b.max_length);

    // Filters run last-installed first: the Enter step, then the key filter.
    if (b.filter == KeyFilter::kDecimal) {
      box->installEventFilter(new shell::DecimalKeyFilter(box));
    } else if (b.filter == KeyFilter::kDigits) {
      box->installEventFilter(new shell::IntegerKeyFilter(box));
    }
    box->installEventFilter(new EnterStep(form, b.name, b.filter == KeyFilter::kDate));

    const std::string_view name = b.name;
    QObject::connect(box, &QLineEdit::textChanged, box, [form, box, name](const QString& text) {
      box_changed(form, box, name, text);
    });
  }
  for (const char* control : {"Combo3", "Option1"}) {
    if (auto* w = form->findChild<QWidget*>(QString::fromLatin1(control))) {
      w->installEventFilter(new EnterStep(form, control, false));
    }
  }
}

}  // namespace kelo::form
