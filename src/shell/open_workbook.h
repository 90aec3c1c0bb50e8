#pragma once
// A workbook opened in whatever program the desktop opens workbooks with.

#include <cstdint>
#include <string>

namespace kelo::shell {

// Starts the desktop's opener for the workbook and returns at once. When
// the workbook is missing, or the opener ends without having opened it, a
// message box in the interface language names the workbook. An empty path
// (no workbook chosen yet) does nothing.
void Open_workbook_in_program(const std::string& path);

// The message when the workbook is missing (found false) or no program
// opened it.
std::string workbook_open_failure_text(const std::string& path, bool found, int16_t language);

}  // namespace kelo::shell
