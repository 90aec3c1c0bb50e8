#pragma once
// Opening the measurement window, where its readings come from, and the file
// dialog of its measurement-table menu (replaceable in tests).

#include <functional>
#include <optional>
#include <string>

#include "measurement/core/cycle.h"

class QWidget;

namespace kelo::measurement {

// Shows the measurement window modally over the active window and returns
// when it closes. Each opening is a fresh window; what it keeps between
// openings lives in model::measurement().
void open_measurement_window();

// Lets the main window's and the input form's measurement items open it.
void install_measurement_hooks();

// The instruments' readings; without instruments every reading is 0.
WeatherSource& weather_source();
void set_weather_source(WeatherSource* source);  // nullptr: no instruments

// The open-file dialog of the measurement table: the chosen path, or nothing on cancel.
std::optional<std::string> choose_table_file(QWidget* parent);
void set_table_file_chooser(std::function<std::optional<std::string>(QWidget*)> chooser);

}  // namespace kelo::measurement
