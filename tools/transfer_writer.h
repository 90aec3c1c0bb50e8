#pragma once
// Writes a conductor transfer record as the conductor-database application
// does: the byte image of record 1 that parse_transfer_record reads back.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conductor/transfer_record.h"

namespace kelo::tools {

// UTF-8 text as Windows-1252 bytes. Throws std::invalid_argument for a
// character the code page lacks or for malformed UTF-8.
std::string utf8_to_windows1252(std::string_view text);

// The 714 bytes of record 1: fixed texts padded with blanks, the variable
// texts after the fixed part, zero filler. Throws std::invalid_argument when a
// text does not fit its field or the ten variable texts exceed 20 bytes.
std::vector<uint8_t> encode_transfer_record(const conductor::Conductor_transfer_record& r);

}  // namespace kelo::tools
