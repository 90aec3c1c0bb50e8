#include "cases/case_loader.h"

namespace kelo::cases {

void Take_over_case_record(const CaseRecord& /*record*/) {
  // The case loader fills this in: check the record, reset the inputs, load the case.
}

}  // namespace kelo::cases
