#pragma once
// The input form's commands for the case databases: pick a case from the
// quick-access table (Befehl5), save the case there (both Command2), and the
// file menu's open, save into an existing and into a new database. The
// case-database dialogs are built on top of this form and install the
// commands here at start; until then the buttons and items do nothing.

#include <functional>

namespace kelo::form {

struct CaseDatabaseCommands {
  std::function<void()> Befehl5_Click;
  std::function<void()> Command2_Click;
  std::function<void()> mOeffnendatenbank_Click;
  std::function<void()> mbestehendeDatenbank_Click;
  std::function<void()> mneueDatenbank_Click;
};

CaseDatabaseCommands& case_database_commands();

}  // namespace kelo::form
