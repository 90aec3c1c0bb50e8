#include "measurement/measurement_window.h"

#include <QApplication>
#include <QFileDialog>

#include "measurement/frm_mess_01.h"
#include "model/settings.h"
#include "shell/form_main.h"
#include "shell/hooks.h"

namespace kelo::measurement {
namespace {

WeatherSource*& installed_source() {
  static WeatherSource* source = nullptr;
  return source;
}

std::function<std::optional<std::string>(QWidget*)>& table_file_chooser() {
  static std::function<std::optional<std::string>(QWidget*)> chooser;
  return chooser;
}

}  // namespace

WeatherSource& weather_source() {
  static NoInstruments none;
  return installed_source() ? *installed_source() : none;
}

void set_weather_source(WeatherSource* source) {
  installed_source() = source;
}

void open_measurement_window() {
  // Modal over whatever window opened it: the main window or the input form.
  QWidget* owner = QApplication::activeModalWidget();
  if (owner == nullptr && shell::form_main_loaded()) owner = &shell::form_main();
  FrmMess01 window(weather_source(), owner);
  shell::exec_modal(window);
}

void install_measurement_hooks() {
  shell::window_hooks().open_measurement_window = [] { open_measurement_window(); };
}

std::optional<std::string> choose_table_file(QWidget* parent) {
  if (table_file_chooser()) return table_file_chooser()(parent);
  // Starts in the program's data folder, where its databases live.
  QFileDialog dialog(parent, QStringLiteral("Messwertabelle auswählen ..."),
                     QString::fromStdString(model::settings().Data_folder));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(
      {QStringLiteral("SQLite-Datenbanken (*.db)"), QStringLiteral("Alle Dateien (*)")});
  dialog.setDefaultSuffix(QStringLiteral("db"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

void set_table_file_chooser(std::function<std::optional<std::string>(QWidget*)> chooser) {
  table_file_chooser() = std::move(chooser);
}

}  // namespace kelo::measurement
