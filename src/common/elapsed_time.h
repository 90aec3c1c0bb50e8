#pragma once
// The elapsed-time text the workbook batches show while they run.

#include <string>

namespace kelo {

// "1 h 05 min 07 sec" for the time from earlier to later, both date-time
// values in days (and fractions of a day). The hours are the whole part of the
// difference in hours taken in single precision (shown as a single: plain
// digits below 10,000,000); minutes and seconds are those of the difference's
// time of day, rounded to the second. A difference that overflows raises error 6.
std::string Format_elapsed_time(double later, double earlier);

}  // namespace kelo
