#pragma once
// A workbook opened in whatever program the desktop opens workbooks with.

#include <cstdint>
#include <string>

#include "platform/shell.h"

namespace kelo::shell {

// Starts the desktop's opener for the workbook and returns at once. When
// the workbook is missing, or the opener ends without having opened it, a
// message box in the interface language names the workbook and says what
// failed. An empty path (no workbook chosen yet) does nothing.
void Open_workbook_in_program(const std::string& path);

// The message for an opener that ended without opening the workbook, worded
// by how it ended (a workbook missing before the start reads as the
// opener's "file not found").
std::string workbook_open_failure_text(const std::string& path, const platform::OpenerEnd& end,
                                       int16_t language);

}  // namespace kelo::shell
