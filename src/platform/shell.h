#pragma once
// Opening documents and starting programs.

#include <functional>
#include <string>

namespace kelo::platform {

inline constexpr int kOpenFileNotFound = 2;
inline constexpr int kOpenPathNotFound = 3;
inline constexpr int kOpenNoApplication = 31;
inline constexpr int kOpenDone = 42;

// Opens a document with its application. Returns a value above 32 on
// success, 2 when the file is missing, 3 when its folder is missing and 31
// when no application opens it.
// The file is checked first (a folder is no document). Success is kOpenDone;
// without a GUI application object (tests, batches) nothing can open the
// document and the result is 31.
int open_document(const std::string& path);

// Tests: open_document hands every document that passed its checks to the
// recorder instead of a viewer, and reports success. An empty function
// restores the viewer.
void set_document_open_recorder(std::function<void(const std::string& path)> recorder);

// Hands a document to the desktop's opener (xdg-open) and returns at once;
// the opener may run as long as the program it started. `ended` runs on
// this thread when the opener ends, from its event loop (at once when the
// opener cannot start): true when it opened the document, false when it
// failed, as when no program is set up for the document's type. False at
// once, with nothing started and `ended` never run, when the file is
// missing or is a folder.
bool open_document_in_background(const std::string& path, std::function<void(bool opened)> ended);

// The opener that open_document_in_background starts; tests put a script
// in its place. An empty text restores xdg-open.
void set_document_opener(const std::string& program);

// Starts a program by its path without waiting for it. False when it could not start.
// False at once when the path is missing, is a folder or is not executable.
bool start_program(const std::string& path);

}  // namespace kelo::platform
