#pragma once
// The last conductor read from the transfer file, shared by the conductor
// take-over of the input form and the short-circuit form's reader. It belongs
// to the interface thread.

#include <cstdint>

#include "conductor/transfer_record.h"

namespace kelo::conductor {

struct ConductorTransfer {
  // The last record read; a failed read leaves the one before in place.
  kelo::conductor::Conductor_transfer_record Conductor_transfer_record;
  // Record 1 of a file of 714-byte records, set by every read. Files are not
  // numbered here: Transfer_file_number stays 0.
  int16_t Transfer_file_number = 0;
  int16_t Transfer_record_number = 0;
  int16_t Transfer_record_length = 0;
};

ConductorTransfer& conductor_transfer();

}  // namespace kelo::conductor
