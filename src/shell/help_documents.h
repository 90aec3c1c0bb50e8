#pragma once
// The PDF manuals in the help folder of the program's data, opened with the
// system's viewer.

#include <string>

class QWidget;

namespace kelo::shell {

// slot 1 quick tutorial, 2 short description, 3 user manual. The name is
// chosen by the interface language; a failure to open is reported in it.
void Open_help_document(QWidget* owner, int slot, const std::string& german,
                        const std::string& english);

// The message for an open result r between 1 and 32 (path, then the reasons,
// each line ended by CR LF).
std::string help_open_failure_text(const std::string& path, int r, int16_t language);

}  // namespace kelo::shell
