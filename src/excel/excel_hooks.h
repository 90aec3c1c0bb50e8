#pragma once
// Wires the Excel exchange into the program: the main menu's Excel commands
// open the Excel dialog, and an end of the program saves and closes the
// batch's workbook.

namespace kelo::excel {

void install_excel_hooks();

}  // namespace kelo::excel
