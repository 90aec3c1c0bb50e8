// The change-of-state page of the input form: the rows' kind options, value
// boxes and clear buttons, and the commands that calculate the changes of
// state, show their diagram and print their sheet.

#include "ampacity_form/form1_transient_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <string>
#include <string_view>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/colours.h"
#include "ampacity_form/core/state_change_rows.h"
#include "ampacity_form/form1.h"
#include "ampacity_form/form1_check_adapter.h"
#include "ampacity_form/form1_result_page.h"
#include "ampacity_form/transient_windows.h"
#include "checks/core/transient_checks.h"
#include "common/display_values.h"
#include "model/error_handler.h"
#include "common/host.h"
#include "model/input_data.h"
#include "model/model.h"
#include "platform/busy_pointer.h"
#include "rating/transient/transient.h"
#include "shell/handler_trap.h"
#include "shell/helpers.h"

namespace kelo {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

model::StateChangeRow& table_row(int row) {
  return model::input().State_change_table[static_cast<size_t>(row - 1)];
}

// Runs a handler of the page; a run-time error goes to the central handler
// and never leaves it.
void trapped(std::string_view procedure, const std::function<void()>& body) {
  shell::run_handler("Form1", procedure, body);
}

bool stale(const Form1& f) {
  return !f.Label1[55]->isHidden();
}

// Calculates the changes of state from the start point of the case on the
// form. False when the page was refused or the rows did not pass their
// check: nothing ran.
bool run_changes_of_state(Form1& f) {
  if (steady_inputs_changed(f) && !change_of_state_page_checks(f)) return false;
  form::Form1CheckAdapter form(f);
  if (checks::Check_transient_steps(form) != -1) return false;
  show_transient_outcome(f, transient::run_transient_of_case());
  return true;
}

// While the shown results are stale the diagram and the printout offer a
// new calculation first. False when the command ends here.
bool offer_new_calculation(Form1& f) {
  const int16_t language = model::language().UI_language;
  std::string& msg = model::messages().Msg_text;
  std::string title;
  if (language == 1) {
    msg =
        "Die angezeigten Zustands\u00e4nderungen sind nicht mehr aktuell.\r\n"
        "Sie m\u00fcssen zur Anzeige der graphischen Darstellung zun\u00e4chst neu berechnet "
        "werden.\r\n"
        "Soll die Neuberechnung der Zustands\u00e4nderungen jetzt durchgef\u00fchrt werden ?\r\n";
    title = "Zustandsberechnung nicht mehr aktuell";
  } else if (language == 2) {
    msg =
        "The viewed change-of-state are no longer valid.\r\n"
        "You first have to run a new calculation.\r\n"
        "Do you want to run a new calcualtion now ?\r\n";
    title = "change-of-state are no longer valid";
  }
  // With another language there is nobody to ask: calculate.
  if (language == 1 || language == 2) {
    model::Messages& m = model::messages();
    m.Msg_answer =
        static_cast<int16_t>(host().message_box(msg, mb::kYesNo + mb::kExclamation, title));
    if (m.Msg_answer != mb::kAnswerYes) return false;
  }
  platform::BusyPointer busy(Qt::BusyCursor);
  if (!run_changes_of_state(f)) return false;
  f.update();
  return true;
}

}  // namespace

void show_transient_outcome(Form1& f, const transient::TransientOutcome& outcome) {
  for (const DisplayValue& v : outcome.display) {
    QWidget* w = f.findChild<QWidget*>(qs(v.control));
    // A box of a computed value is disabled: its handler stores nothing.
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
      box->setText(qs(v.text));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(qs(v.text));
      label->setVisible(true);
    }
  }
  if (outcome.ran && outcome.ok) f.Label1[55]->setVisible(false);
}

ControlArray<QRadioButton>& Form1::state_options(int row) {
  ControlArray<QRadioButton>* options[] = {&Option3, &Option4, &Option5,
                                           &Option6, &Option7, &Option8};
  if (row < 1 || row > 6) throw RuntimeError{9, "Subscript out of range"};
  return *options[row - 1];
}

ControlArray<QLineEdit>& Form1::state_boxes(int row) {
  ControlArray<QLineEdit>* boxes[] = {&Text32, &Text33, &Text34, &Text35, &Text48, &Text49};
  if (row < 1 || row > 6) throw RuntimeError{9, "Subscript out of range"};
  return *boxes[row - 1];
}

void Form1::connect_change_of_state_page() {
  for (int row = 1; row <= 6; ++row) {
    // Option3_Click .. Option8_Click, Text32_Change .. Text49_Change
    const std::string option_click = "Option" + std::to_string(row + 2) + "_Click";
    const std::string box_change = std::string(form::state_box_array(row)) + "_Change";
    for (int16_t index = 1; index <= 3; ++index) {
      connect(state_options(row)[index], &QRadioButton::toggled, this,
              [this, row, index, option_click](bool on) {
                if (on) trapped(option_click, [&] { State_kind_Click(row, index); });
              });
    }
    for (int16_t index = 0; index <= 3; ++index) {
      QLineEdit* box = state_boxes(row)[index];
      if (form::state_box_keys(index) == form::KeyFilter::kDecimal) {
        box->installEventFilter(new shell::DecimalKeyFilter(box));
      } else {
        box->installEventFilter(new shell::IntegerKeyFilter(box));
      }
      connect(box, &QLineEdit::textChanged, this, [this, row, index, box_change] {
        trapped(box_change, [&] { State_box_Change(row, index); });
      });
    }
    connect(Command13[row], &QPushButton::clicked, this,
            [this, row] { trapped("Command13_Click", [&] { Command13_Click(row); }); });
  }
  connect(Command12, &QPushButton::clicked, this, [this] { Command12_Click(); });
  connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
  connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
}

void Form1::State_box_Change(int row, int16_t Index) {
  QLineEdit* box = state_boxes(row)[Index];
  // The box of a sought quantity shows a result and stores nothing.
  if (!form::enabled_itself(box)) return;
  Label1[55]->setVisible(true);
  const form::BoxChange r = form::on_state_box_changed(row, Index, box->text().toStdString());
  if (r.empty_box) box->setText(QString());  // handled again, with an empty text
  if (r.focus_box && form::can_take_focus(box)) box->setFocus(Qt::OtherFocusReason);
}

void Form1::State_kind_Click(int row, int16_t Index) {
  Label1[55]->setVisible(true);
  if (Index < 1 || Index > 3) return;
  model::StateChangeRow& r = table_row(row);
  ControlArray<QLineEdit>& box = state_boxes(row);
  // Field first, then its box: an enabled box's handler empties it again.
  auto empty = [&box](std::string& text, double& value, int index) {
    text.clear();
    value = 0.0;
    box[index]->clear();
  };
  std::array<bool, 4> sought{};
  r.Kind = Index;
  if (Index == 1) {
    empty(r.New_current_text, r.New_current, form::kStateBoxCurrent);
    sought = {true, false, false, false};
  } else if (Index == 2) {
    empty(r.New_temperature_text, r.New_temperature, form::kStateBoxTemperature);
    sought = {false, true, false, false};
  } else {
    empty(r.Duration_minutes_text, r.Duration_minutes, form::kStateBoxMinutes);
    empty(r.Duration_seconds_text, r.Duration_seconds, form::kStateBoxSeconds);
    // The temperature is asked for again. Its value goes with the box also
    // when the box was disabled (the result of an earlier run): an empty box
    // never stands for a kept value.
    empty(r.New_temperature_text, r.New_temperature, form::kStateBoxTemperature);
    sought = {false, false, true, true};
  }
  for (int i = 0; i <= 3; ++i) box[i]->setEnabled(!sought[static_cast<size_t>(i)]);
  for (int i = 0; i <= 3; ++i) {
    colours::set_back_colour(box[i], sought[static_cast<size_t>(i)] ? colours::kLightGrey
                                                                    : colours::window_background());
  }
}

void Form1::Command13_Click(int16_t Index) {
  if (Index < 1 || Index > 6) return;
  model::StateChangeRow& r = table_row(Index);
  ControlArray<QLineEdit>& box = state_boxes(Index);
  r.Kind = 0;
  std::string* const texts[] = {&r.New_current_text, &r.New_temperature_text,
                                &r.Duration_minutes_text, &r.Duration_seconds_text};
  double* const values[] = {&r.New_current, &r.New_temperature, &r.Duration_minutes,
                            &r.Duration_seconds};
  for (int i = 0; i <= 3; ++i) {
    texts[i]->clear();
    *values[i] = 0.0;
    box[i]->clear();
  }
  for (int i = 0; i <= 3; ++i) box[i]->setEnabled(false);
  for (int i = 0; i <= 3; ++i) colours::set_back_colour(box[i], colours::kLightGrey);
  for (int i = 1; i <= 3; ++i) set_option(state_options(Index)[i], false);
  Label18[Index]->setVisible(false);
}

void Form1::Command12_Click() {
  trapped("Command12_Click", [&] {
    platform::BusyPointer busy(Qt::BusyCursor);
    run_changes_of_state(*this);
    update();
  });
}

void Form1::Command11_Click() {
  trapped("Command11_Click", [&] {
    if (stale(*this) && !offer_new_calculation(*this)) return;
    form::open_transient_diagram(this);
  });
}

void Form1::Command14_Click() {
  trapped("Command14_Click", [&] {
    model::PrintControl& print = model::print_control();
    print.Print_kind = 4;  // the transient state sheet
    if (stale(*this) && !offer_new_calculation(*this)) return;
    if (print.Druckvorschau == 1) {
      form::open_print_preview(this);
      print.Print_output = 2;
    } else if (print.Druckvorschau == 2) {
      form::open_print_window(this);
      print.Print_output = 1;
    }
  });
}

}  // namespace kelo
