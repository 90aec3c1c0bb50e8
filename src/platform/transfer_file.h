#pragma once
// Reading the conductor transfer file from disk; the core decodes its bytes.

#include <string>

#include "conductor/transfer_record.h"

namespace kelo::platform {

// Record 1 of the file at path (at most its first 714 bytes: whatever follows
// is never looked at), or what stood in the way: nothing there (or an empty
// path), a folder, something that is no regular file (a pipe or a device is
// never opened for reading, so it cannot block), a file that cannot be opened
// or read.
conductor::TransferFile read_transfer_file(const std::string& path);

}  // namespace kelo::platform
