#pragma once
// Where a stored case enters the input form.

#include "cases/core/field_reader.h"

namespace kelo::cases {

// Takes the record over as the case in work: checks that every field the
// load converts holds a number, resets all inputs, then loads the record
// field by field into the input data set and onto the input form, whose
// controls handle each change as a user's entry. A record that cannot load
// whole is refused with one message naming its faulty fields; nothing then
// changes and the result is false.
bool Take_over_case_record(const CaseRecord& record);

}  // namespace kelo::cases
