// The text boxes of the short-circuit form: the change handling that keeps
// the members, the key filters and the Enter-key chain.

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <string>

#include "common/host.h"
#include "model/model.h"
#include "shell/helpers.h"
#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_handler.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {
namespace {

bool is_enter(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A key that types a character (Backspace and Enter included), as opposed to
// keys that move the cursor or select.
bool types_text(const QKeyEvent* key) {
  if (is_enter(key) || key->key() == Qt::Key_Backspace) return true;
  const QString text = key->text();
  return !text.isEmpty() && text[0].isPrint();
}

bool printable(const QKeyEvent* key) {
  if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0)
    return false;
  const QString text = key->text();
  return text.size() == 1 && text[0].isPrint();
}

// The keys of a text box, before its own handling: the material flag, the
// Enter step, and for free-text boxes the typing limit and the date keys;
// and the leaving of a material-constant field.
// The decimal filter of the numeric boxes is installed beside it.
class BoxKeys : public QObject {
 public:
  BoxKeys(KS_Form1* form, QLineEdit* box, std::string_view name, bool material,
          const FreeTextField* free_text)
      : QObject(box), form_(form), box_(box), name_(name), material_(material), free_(free_text) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (material_ && event->type() == QEvent::FocusOut)
      form_->material_field_left(box_, static_cast<QFocusEvent*>(event)->reason());
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (material_ && types_text(key)) form_->material_key_typed();
    if (is_enter(key)) {
      form_->enter_pressed(name_);
      return true;  // never reaches the box (nor a default button)
    }
    if (free_ != nullptr && printable(key)) {
      const QChar ch = key->text()[0];
      if (free_->date_keys && !(ch.isDigit() && ch.unicode() < 128) && ch != QLatin1Char('.'))
        return true;
      // The limit holds for typing only: a loaded case may bring longer texts.
      const qsizetype kept = box_->text().size() - box_->selectedText().size();
      if (free_->max_length > 0 && kept >= free_->max_length) return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  KS_Form1* form_;
  QLineEdit* box_;
  std::string_view name_;
  bool material_;
  const FreeTextField* free_;
};

// Enter in the lists moves the focus; Combo3 also moves it on any typed key,
// which the list then takes as a choice.
class ListKeys : public QObject {
 public:
  ListKeys(KS_Form1* form, QComboBox* list, std::string_view name)
      : QObject(list), form_(form), name_(name) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (is_enter(key)) {
      form_->enter_pressed(name_);
      return true;
    }
    if (name_ == "Combo3" && types_text(key)) form_->enter_pressed("Combo3:key");
    return QObject::eventFilter(watched, event);
  }

 private:
  KS_Form1* form_;
  std::string_view name_;
};

}  // namespace

void KS_Form1::bind_fields() {
  for (const NumericField& f : numeric_fields()) {
    auto* box = findChild<QLineEdit*>(look::qs(f.name));
    if (box == nullptr) continue;
    // Filters run last-installed first: ours, then the decimal filter.
    box->installEventFilter(new shell::DecimalKeyFilter(box));
    box->installEventFilter(new BoxKeys(this, box, f.name, f.material, nullptr));
    const NumericField* field = &f;
    if (f.material) {
      // Pasting, cutting, deleting and undoing change the text as typing does.
      connect(box, &QLineEdit::textEdited, this, [this] { material_key_typed(); });
    }
    connect(box, &QLineEdit::textChanged, this,
            [this, field, box] { numeric_field_changed(*field, box); });
  }
  for (const FreeTextField& f : free_text_fields()) {
    auto* box = findChild<QLineEdit*>(look::qs(f.name));
    if (box == nullptr) continue;
    box->installEventFilter(new BoxKeys(this, box, f.name, false, &f));
    const FreeTextField* field = &f;
    connect(box, &QLineEdit::textChanged, this,
            [this, field, box] { free_text_changed(*field, box); });
  }
  const std::pair<QComboBox*, std::string_view> lists[] = {
      {Combo1, "Combo1"}, {Combo2, "Combo2"}, {Combo3, "Combo3"}, {Combo5, "Combo5"}};
  for (const auto& [list, name] : lists) list->installEventFilter(new ListKeys(this, list, name));
}

void KS_Form1::material_key_typed() {
  members.Material_key_flag = 2;
}

void KS_Form1::numeric_field_changed(const NumericField& field, QLineEdit* box) {
  run_handler(std::string(field.name) + "_Change", [&] {
    KsFormMembers& m = members;
    // Any change settles what an incomplete text left open.
    if (incomplete_field_ == &field) {
      incomplete_field_ = nullptr;
      incomplete_box_ = nullptr;
    }
    if (field.material) {
      // Written by code (the material list, a take-over): the caller keeps
      // the members itself.
      if (m.Material_key_flag != 2) {
        m.Material_key_flag = 0;
        return;
      }
      select_entry(Combo4, 0);  // typed constants are the user's own values
    }
    const std::string text = box->text().toStdString();
    m.*field.text = text;
    const FieldCheck check = check_numeric_field(field.name, text);
    if (field.material && check.verdict == FieldVerdict::kOutOfRange &&
        typed_on_the_way_into_range(field.name, text)) {
      // Every density starts below 100 kg/m³ as it is typed: the field keeps
      // text and cursor and holds no value until the text is complete.
      m.*field.value = 0.0;
      (m.*field.text).clear();
      if (incomplete_field_ != nullptr) check_incomplete_field();
      incomplete_field_ = &field;
      incomplete_box_ = box;
      m.Material_key_flag = 0;
      return;
    }
    switch (check.verdict) {
      case FieldVerdict::kEmpty:
        // An emptied field holds nothing, so nothing stale reaches a run or a save.
        m.*field.value = 0.0;
        break;
      case FieldVerdict::kNotNumber: {
        const Message msg = not_a_number_message(model::language().UI_language);
        if (!msg.text.empty()) host().message_box(msg.text, mb::kCritical, msg.title);
        m.*field.value = 0.0;
        (m.*field.text).clear();
        box->setFocus(Qt::OtherFocusReason);
        break;
      }
      case FieldVerdict::kOutOfRange:
        refuse_out_of_range(field, box, check);
        break;
      case FieldVerdict::kAccepted:
        m.*field.value = check.value;
        break;
    }
    if (field.material) m.Material_key_flag = 0;
  });
}

void KS_Form1::refuse_out_of_range(const NumericField& field, QLineEdit* box,
                                   const FieldCheck& check) {
  KsFormMembers& m = members;
  model::messages().Msg_text = check.message;
  host().message_box(check.message, mb::kCritical, kRangeTitle);
  m.*field.value = 0.0;
  (m.*field.text).clear();
  box->setText(QString());  // handled once more, as an empty field
  box->setFocus(Qt::OtherFocusReason);
}

bool KS_Form1::check_incomplete_field() {
  if (incomplete_field_ == nullptr) return true;
  const NumericField& field = *incomplete_field_;
  QLineEdit* box = incomplete_box_;
  incomplete_field_ = nullptr;
  incomplete_box_ = nullptr;
  bool refused = false;
  run_handler(std::string(field.name) + "_LostFocus", [&] {
    const FieldCheck check = check_numeric_field(field.name, box->text().toStdString());
    if (check.verdict != FieldVerdict::kOutOfRange) return;
    refused = true;
    // The field's page first, so that the field can take the focus.
    if (SSTab1->currentIndex() != field.page) SSTab1->setCurrentIndex(field.page);
    refuse_out_of_range(field, box, check);
  });
  return !refused;
}

void KS_Form1::material_field_left(QLineEdit* box, Qt::FocusReason reason) {
  if (box != incomplete_box_) return;
  // Another program's window, a menu or a message box: the user has not
  // left the field.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
      reason == Qt::MenuBarFocusReason)
    return;
  const QWidget* next = QApplication::focusWidget();
  if (next == nullptr || next == box || !isAncestorOf(next)) return;
  // Once the focus has settled: a page change moves it too, and checks the
  // field itself before it shows its page.
  QTimer::singleShot(0, this, [this, box] {
    if (box == incomplete_box_ && QApplication::focusWidget() != box) check_incomplete_field();
  });
}

void KS_Form1::free_text_changed(const FreeTextField& field, QLineEdit* box) {
  members.*field.text = box->text().toStdString();
}

void KS_Form1::focus_control(std::string_view name) {
  if (name.empty()) return;
  if (auto* w = findChild<QWidget*>(look::qs(name))) {
    if (w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
  }
}

void KS_Form1::enter_pressed(std::string_view c) {
  const KsFormMembers& m = members;
  std::string_view next;
  if (c == "Text4")
    next = "Text21";
  else if (c == "Text21")
    next = "Text20";
  else if (c == "Text20")
    next = "Text22";
  else if (c == "Text22")
    next = "Text3";
  else if (c == "Text3")
    next = "Combo1";
  else if (c == "Text15")
    next = "Text16";
  else if (c == "Text16")
    next = "Combo5";
  else if (c == "Text26")
    next = "Text25";
  else if (c == "Text25")
    next = m.Combo2_index == 2 ? "Combo3"
                               : (m.Combo2_index == 0 || m.Combo2_index == 1 ? "Text24" : "");
  else if (c == "Text24")
    next = "Combo3";
  else if (c == "Text27")
    next = Text1->isEnabled() ? "Text1" : "Combo5";
  else if (c == "Text1")
    next = Text2->isEnabled() ? "Text2" : "Combo5";
  else if (c == "Text2")
    next = "Combo5";
  else if (c == "Text6")
    next = m.Combo5_index == 1 ? "Text11"
                               : (m.Combo5_index == 0 || m.Combo5_index == 2 ? "Text7" : "");
  else if (c == "Text7")
    next = "Text11";
  else if (c == "Text11")
    next = "Text14";
  else if (c == "Text14") {
    if (m.Combo5_index != 1) return;
    SSTab1->setCurrentIndex(1);
    next = "Text5";
  } else if (c == "Text5")
    next = "Combo4";
  else if (c == "Text8")
    next = "Text9";
  else if (c == "Text9")
    next = "Text10";
  else if (c == "Text10")
    next = "Text12";
  else if (c == "Text12") {
    SSTab1->setCurrentIndex(0);
    // A density still incomplete is checked by the page change, which then
    // keeps its page and the focus on the field.
    if (SSTab1->currentIndex() != 0) return;
    next = "Text4";
  } else if (c == "Combo1") {
    next = m.Combo1_index == 1 ? "Combo2" : (m.Combo1_index == 2 ? "Text15" : "Combo1");
  } else if (c == "Combo2")
    next = "Text26";
  else if (c == "Combo3")
    next = m.Combo3_index == 0 ? "Combo3" : "Text27";
  else if (c == "Combo3:key")
    next = "Text27";
  else if (c == "Combo5")
    next = "Text6";
  focus_control(next);
}

}  // namespace kelo::short_circuit
