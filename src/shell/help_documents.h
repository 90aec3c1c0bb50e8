#pragma once
// The PDF manuals in the help folder of the program's data, opened with the
// system's viewer.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

class QWidget;

namespace kelo::shell {

// slot 1 quick tutorial, 2 short description, 3 user manual. The name is
// chosen by the interface language; a failure to open is reported in it.
void Open_help_document(QWidget* owner, int slot, const std::string& german,
                        const std::string& english);

// What open_help_file reports besides the shell's results 2 (file
// missing), 3 (folder missing) and 31 (no program set for PDF files), each
// of them outside the shell's 1 to 32: the program set for PDF files could
// not open the document (or the opener was killed), and the desktop's
// opener itself is missing.
inline constexpr int kHelpViewerFailed = 101;
inline constexpr int kHelpOpenerMissing = 102;

// An opener still running this long after its start had the document
// shown: where it runs as long as the viewer it started, the viewer had come
// up, and however the two end afterwards (closed, ended by a signal) is no
// failure of opening.
inline constexpr std::chrono::seconds kHelpViewerShownAfter{5};

// Hands a document to the desktop's opener and returns at once. `failed`
// gets the result when the document cannot be opened: at once with 2 (file
// missing) or 3 (folder missing), else when the opener has ended without
// opening it within kHelpViewerShownAfter, from the event loop: 2 when the
// opener did not find the file, 31 when no program is set for PDF files,
// kHelpViewerFailed when it failed otherwise (the viewer failed, on some
// desktops also none set) and kHelpOpenerMissing when there is no opener.
// The document's path is the caller's to keep.
void open_help_file(const std::string& path, std::function<void(int result)> failed);

// open_help_file, with the help message (help_open_failure_text) in the
// interface language where the document cannot be opened.
void open_help_file_saying_why(const std::string& path, int16_t language);

// The message for an open result r between 1 and 32, kHelpViewerFailed or
// kHelpOpenerMissing (path, then the reasons, each line ended by CR LF).
std::string help_open_failure_text(const std::string& path, int r, int16_t language);

// How to make an installed viewer the program for PDF files, in the
// language (1 German, else English): what follows the reasons of 31 and
// kHelpViewerFailed, with a line to paste in a terminal.
std::string pdf_viewer_advice(int16_t language);

}  // namespace kelo::shell
