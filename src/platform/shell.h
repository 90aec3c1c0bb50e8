#pragma once
// Opening documents and starting programs.

#include <string>

namespace kelo::platform {

// Opens a document with its application. Returns a value above 32 on
// success, 2 when the file is missing, 3 when its folder is missing and 31
// when no application opens it.
int open_document(const std::string& path);

// Starts a program by its path without waiting for it. False when it could not start.
bool start_program(const std::string& path);

}  // namespace kelo::platform
