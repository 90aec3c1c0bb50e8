#pragma once
// Reading the conductor transfer file from disk; the core decodes its bytes.

#include <cstddef>
#include <string>

#include "conductor/transfer_record.h"

namespace kelo::platform {

// Files longer than this are read only this far: the record stands at the
// start and what follows it is never looked at.
inline constexpr std::size_t kTransferFileReadLimit = 1 << 20;

// The file at path read whole into memory, or what stood in the way: nothing
// there (or an empty path), a folder, a file that cannot be opened or read.
conductor::TransferFile read_transfer_file(const std::string& path);

}  // namespace kelo::platform
