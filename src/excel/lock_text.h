#pragma once

// Why a workbook is refused for its lock files: every one named with whose
// it is, as far as it can be read, and what makes it go. "Close it there"
// is said only where a program may hold the workbook. Texts in the
// interface language (de: German).

#include <string>
#include <vector>

#include "platform/workbook_lock.h"

namespace kelo::excel {

// What follows "The workbook\r\n   PATH\r\n" in the refusal. found: the lock
// file the refusal met, named where none stands any more.
std::string locked_text(const std::vector<platform::FoundLock>& locks, const std::string& found,
                        bool de);

}  // namespace kelo::excel
