#pragma once
// The PDF manuals in the help folder of the program's data, opened with the
// system's viewer.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace kelo::shell {

// slot 1 quick tutorial, 2 short description, 3 user manual. The name is
// chosen by the interface language; a failure to open is reported in it.
void Open_help_document(QWidget* owner, int slot, const std::string& german,
                        const std::string& english);

// Hands a document to the desktop's opener and returns at once. `failed`
// gets the result when the document cannot be opened: at once with 2 (file
// missing) or 3 (folder missing), else when the opener has ended without
// opening it, from the event loop: 2 when the opener did not find the file,
// 31 for every other failure (nothing set up for PDFs, the viewer failed,
// no opener). The document's path is the caller's to keep.
void open_help_file(const std::string& path, std::function<void(int result)> failed);

// open_help_file, with the help message (help_open_failure_text) in the
// interface language where the document cannot be opened.
void open_help_file_saying_why(const std::string& path, int16_t language);

// The message for an open result r between 1 and 32 (path, then the reasons,
// each line ended by CR LF).
std::string help_open_failure_text(const std::string& path, int r, int16_t language);

}  // namespace kelo::shell
