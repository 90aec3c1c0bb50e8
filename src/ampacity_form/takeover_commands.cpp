#include "ampacity_form/takeover_commands.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <cstdlib>
#include <string>

#include "ampacity_form/colours.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "conductor/conductor_import.h"
#include "model/settings.h"
#include "platform/shell.h"
#include "platform/transfer_file.h"
#include "shell/handler_trap.h"

namespace kelo::form {
namespace {

constexpr int kFileNotFound = 53;

QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

template <class T>
T* control(QWidget* form, std::string_view name) {
  T* w = form->findChild<T*>(qs(name));
  if (w == nullptr)
    qWarning("conductor take-over: no control %s on the form", std::string(name).c_str());
  return w;
}

// The take-over's view of the input form.
class QtImportForm final : public conductor::ImportForm {
 public:
  explicit QtImportForm(QWidget* form) : form_(form) {}

  void set_caption(std::string_view name, std::string_view text) override {
    if (auto* label = control<QLabel>(form_, name)) label->setText(qs(text));
  }
  void set_checked(std::string_view name, bool checked) override {
    if (auto* box = control<QCheckBox>(form_, name)) box->setChecked(checked);
  }
  void set_text(std::string_view name, std::string_view text) override {
    if (auto* box = control<QLineEdit>(form_, name)) box->setText(qs(text));
  }
  void set_enabled(std::string_view name, bool enabled) override {
    if (auto* w = control<QWidget>(form_, name)) w->setEnabled(enabled);
  }
  void set_back_colour(std::string_view name, BackColour colour) override {
    if (auto* w = control<QWidget>(form_, name))
      colours::set_back_colour(
          w, colour == BackColour::kWhite ? colours::kWhite : colours::button_face());
  }
  void set_visible(std::string_view name, bool visible) override {
    if (auto* w = control<QWidget>(form_, name)) w->setVisible(visible);
  }

 private:
  QWidget* form_;
};

}  // namespace

void Command3_Click() {
  shell::run_handler("Form1", "Command3_Click", [] {
    if (!platform::start_program(model::settings().Conductor_db_program_path))
      throw RuntimeError(kFileNotFound);
  });
}

void Command4_Click(QWidget* form) {
  if (form == nullptr) return;
  shell::run_handler("Form1", "Command4_Click", [form] {
    QtImportForm import_form(form);
    conductor::Take_over_conductor(
        platform::read_transfer_file(model::settings().Transfer_file_path), import_form);
  });
}

}  // namespace kelo::form
