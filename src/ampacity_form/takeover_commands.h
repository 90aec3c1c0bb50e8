#pragma once
// The conductor commands of the input form's conductor page: start the
// conductor-database program (Command3) and take over the conductor chosen
// there (Command4). The form connects them to its buttons.

class QWidget;

namespace kelo::form {

// Starts the program of Conductor_db_program_path without waiting for it; a
// missing or unstartable program is reported by the central error handler.
void Command3_Click();

// Takes the conductor of the transfer file over into the input data set and
// onto the conductor page of form (controls found by object name).
void Command4_Click(QWidget* form);

}  // namespace kelo::form
