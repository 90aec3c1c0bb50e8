#include "common/elapsed_time.h"

#include <cmath>

#include "common/convert.h"
#include "common/runtime_error.h"

namespace kelo {

std::string Format_elapsed_time(double later, double earlier) {
  const double days = later - earlier;
  if (!std::isfinite(days)) throw RuntimeError(err::kOverflow);
  const float hours = std::floor(to_single(days * 24.0));
  if (!std::isfinite(hours)) throw RuntimeError(err::kOverflow);
  // Only the time of day counts for minutes and seconds; dropping whole days
  // keeps long differences inside the date range.
  const DateTime time = date_time_from_days(days - std::trunc(days));
  return number_text(hours) + " h " + format_date_time(time, "nn") + " min " +
         format_date_time(time, "ss") + " sec";
}

}  // namespace kelo
