#include "cases/case_loader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <string>

#include "ampacity_form/colours.h"
#include "ampacity_form/form1.h"
#include "ampacity_form/mod01.h"
#include "cases/core/case_loader_core.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/error_handler.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/settings_store.h"

namespace kelo::cases {

namespace {

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QColor colour_of(LoadColour c) {
  switch (c) {
    case LoadColour::kWindowBackground:
      return colours::window_background();
    case LoadColour::kButtonFace:
      return colours::button_face();
    case LoadColour::kLightGrey:
      return colours::kLightGrey;
    case LoadColour::kWhite:
      return colours::kWhite;
    case LoadColour::kGrey:
      return colours::kGrey;
    case LoadColour::kBlack:
      break;
  }
  return colours::kBlack;
}

// The input form's pages as the loader drives them. Controls are looked for
// on the pages only: a dialog open over the form has controls of the same
// names.
class QtCaseLoadForm final : public CaseLoadForm {
 public:
  explicit QtCaseLoadForm(Form1& form) : form_(form) {}

  void set_text(std::string_view control, std::string_view text) override {
    QWidget* w = find(control);
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
      box->setText(qs(text));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      label->setText(qs(text));
    }
  }
  void set_checked(std::string_view control, bool ticked) override {
    if (auto* box = qobject_cast<QCheckBox*>(find(control))) box->setChecked(ticked);
  }
  void set_option(std::string_view control, bool on) override {
    if (auto* option = qobject_cast<QRadioButton*>(find(control))) Form1::set_option(option, on);
  }
  void set_list_index(std::string_view control, int index) override {
    if (auto* list = qobject_cast<QComboBox*>(find(control))) list->setCurrentIndex(index);
  }
  void set_visible(std::string_view control, bool visible) override {
    if (QWidget* w = find(control)) w->setVisible(visible);
  }
  void set_enabled(std::string_view control, bool enabled) override {
    if (QWidget* w = find(control)) w->setEnabled(enabled);
  }
  void set_back_colour(std::string_view control, LoadColour colour) override {
    if (QWidget* w = find(control)) colours::set_back_colour(w, colour_of(colour));
  }
  void set_fore_colour(std::string_view control, LoadColour colour) override {
    if (QWidget* w = find(control)) colours::set_fore_colour(w, colour_of(colour));
  }
  void refresh() override { form_.update(); }

 private:
  QWidget* find(std::string_view name) const {
    QWidget* w = form_.SSTab1->findChild<QWidget*>(qs(name));
    if (w == nullptr) qWarning("case loader: no control %s on the form", std::string(name).c_str());
    return w;
  }
  Form1& form_;
};

void refuse(const std::vector<FaultyField>& fields) {
  const std::string text = refusal_text(fields, model::language().UI_language);
  if (text.empty()) return;
  model::messages().Msg_text = text;
  host().message_box(text, mb::kOk + mb::kExclamation, model::titles().Title_strings_current[2]);
}

}  // namespace

bool Take_over_case_record(const CaseRecord& record) {
  LoadSettings settings;
  settings.Print_language = model::language().Print_language;
  settings.Mess_merker = model::settings().Mess_merker;
  const CaseLoad load = plan_case_load(record, settings);
  if (!load.faulty_fields.empty()) {
    refuse(load.faulty_fields);
    return false;
  }
  // A field the table lacks reads as empty, with the field reader's message.
  for (const std::string& name : load.missing_fields) GetField(&record, name);

  // Outside a batch the inputs are always reset in full before a case comes
  // in, whatever a batch left in these switches.
  model::InputSwitches& switches = model::input_switches();
  switches.Reset_inputs_enabled = -1;
  switches.Form1_init_enabled = -1;
  Reset_all_inputs();

  // The settings a case brings (up to three) give one message when the
  // settings file cannot take them; they hold for the case all the same.
  const shell::SettingsWrites settings_writes;
  try {
    QtCaseLoadForm form(form1());
    run_case_load(load, form, [](std::string_view key, std::string_view value) {
      shell::write_tumi(key, value);
    });
  } catch (const RuntimeError& e) {
    model::ErrorContext& ctx = model::error_context();
    ctx.Err_module_name = "Modul_Daten_einlesen_speichern";
    ctx.Err_procedure_name = "ErrHandler_S30_Access_Daten_einlesen";
    int16_t line = 0;
    ctx.Err_action = Handle_runtime_error(e, line, ctx.Err_module_name, ctx.Err_procedure_name);
    if (ctx.Err_action != action::kLeave && ctx.Err_action != action::kLeaveProcedure &&
        ctx.Err_action != action::kResumeNext) {
      throw EndProgram();
    }
  }
  return true;
}

}  // namespace kelo::cases
