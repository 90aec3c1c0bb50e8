#pragma once
// The input form's case-database commands: pick a case from the quick-access
// table, save the case there, and the file menu's open, save into an
// existing and save into a new database.

namespace kelo::cases {

// Shows the quick-access table in the open-database dialog.
void Befehl5_Click();
// Saves the case in work into the quick-access table after the steady input
// check, and confirms only a record that was stored.
void Command2_Click();
// The file menu: choose a file, then the open, save or new-database dialog.
void mOeffnendatenbank_Click();
void mbestehendeDatenbank_Click();
void mneueDatenbank_Click();

// Connects the input form's buttons and menu items to these commands.
void install_case_database_commands();

}  // namespace kelo::cases
