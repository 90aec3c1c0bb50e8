#pragma once
// Where the shell meets windows built elsewhere, and the two places where it
// blocks on the user (modal dialogs, the file dialog). main() wires the
// windows once they exist; until then their menu items do nothing visible.
// Tests replace the blocking calls.

#include <functional>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace kelo::shell {

struct WindowHooks {
  std::function<void()> load_input_form;               // loads the input form hidden
  std::function<void()> select_input_form_first_page;  // SSTab1 to page 0
  std::function<void()> open_input_form;               // prepares, resets and shows it modally
  std::function<void(int mode)> open_excel_dialog;     // 1 steady, 2 transient workbook
  std::function<void()> open_short_circuit_form;
  std::function<void()> open_measurement_window;
};

WindowHooks& window_hooks();
void set_input_form_opener(std::function<void()> opener);

// Shows a dialog modally and returns its result; the default is exec().
int exec_modal(QDialog& dialog);
void set_modal_runner(std::function<int(QDialog&)> runner);

// The save-file dialog: the chosen path, or nothing on cancel. It is shown
// through exec_modal.
struct FileChoice {
  QWidget* parent = nullptr;
  std::string title;
  std::string folder;
  std::string filter;          // "Programs (*.exe);;all files (*)"
  std::string default_suffix;  // without the dot; empty for none
  std::string file_name;       // name the dialog starts with; empty for none
  bool must_exist = false;     // an open dialog: only an existing file can be chosen
  // A save dialog asks before an existing file is chosen (it will be
  // replaced); without it an existing name is taken without a question.
  bool confirm_overwrite = false;
};
std::optional<std::string> choose_save_file(const FileChoice& choice);
// The open-file dialog: the same, choosing an existing file (must_exist set).
std::optional<std::string> choose_open_file(FileChoice choice);
// Replaces both dialogs (tests); nullptr puts the real ones back.
void set_file_chooser(std::function<std::optional<std::string>(const FileChoice&)> chooser);

}  // namespace kelo::shell
