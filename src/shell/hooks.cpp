/*
 * Keeps the replaceable points where the shell opens other windows or waits on the user. Each hook
 * is a std::function in a function-local static, and every call checks whether it is set: an empty
 * one falls back to QDialog::exec or a real QFileDialog, so assigning nullptr restores the
 * default. choose_open_file only sets must_exist and then goes through choose_save_file, so one
 * chooser hook serves both dialogs.
 */
#include "shell/hooks.h"

#include <QDialog>
#include <QFileDialog>

namespace kelo::shell {
namespace {

std::function<int(QDialog&)>& modal_runner() {
  static std::function<int(QDialog&)> runner;
  return runner;
}

std::function<std::optional<std::string>(const FileChoice&)>& file_chooser() {
  static std::function<std::optional<std::string>(const FileChoice&)> chooser;
  return chooser;
}

}  // namespace

WindowHooks& window_hooks() {
  static WindowHooks hooks;
  return hooks;
}

void set_input_form_opener(std::function<void()> opener) {
  window_hooks().open_input_form = std::move(opener);
}

int exec_modal(QDialog& dialog) {
  // The runner is also used for the file dialog below, so a test runner sees it too.
  if (modal_runner()) return modal_runner()(dialog);
  return dialog.exec();
}

void set_modal_runner(std::function<int(QDialog&)> runner) {
  modal_runner() = std::move(runner);
}

std::optional<std::string> choose_save_file(const FileChoice& choice) {
  // A set chooser replaces the whole dialog; none of the settings below are applied.
  if (file_chooser()) return file_chooser()(choice);
  QFileDialog dialog(choice.parent, QString::fromStdString(choice.title),
                     QString::fromStdString(choice.folder));
  dialog.setAcceptMode(choice.must_exist ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(choice.must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // A new file name is accepted as it is; an existing one without a question
  // unless the caller is about to replace it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !choice.confirm_overwrite);
  dialog.setNameFilter(QString::fromStdString(choice.filter));
  if (!choice.default_suffix.empty())
    dialog.setDefaultSuffix(QString::fromStdString(choice.default_suffix));
  if (!choice.file_name.empty()) dialog.selectFile(QString::fromStdString(choice.file_name));
  // An accepted dialog that reports no selected file also yields nothing.
  if (exec_modal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

// The choice is taken by value, so setting must_exist leaves the caller's object unchanged.
std::optional<std::string> choose_open_file(FileChoice choice) {
  choice.must_exist = true;
  return choose_save_file(choice);
}

void set_file_chooser(std::function<std::optional<std::string>(const FileChoice&)> chooser) {
  file_chooser() = std::move(chooser);
}

}  // namespace kelo::shell
