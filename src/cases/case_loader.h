#pragma once
// Where a stored case enters the input form.

#include "cases/core/field_reader.h"

namespace kelo::cases {

// Takes the record over as the case in work: checks the record, resets all
// inputs, then loads it field by field into the input data set and the
// input form.
void Take_over_case_record(const CaseRecord& record);

}  // namespace kelo::cases
