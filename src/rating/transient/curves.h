#pragma once
// The conductor temperature over time of the changes of state of the last
// transient run, for the transient diagram and its printed sheet. Each
// state is simulated again from its start by the run the change-of-state
// entry used for it (the temperature-step run of a new temperature, the
// accepted trial of an admissible current, the time-step run of a
// duration), cut into pieces about one draw interval long, so the course
// ends where the page's result ends.
//
// The run refills the method's input record from the case, as the entries
// do, and puts back the records and inputs it changed on every exit. A
// method that fails records its error text and shows nothing; the caller
// shows one message.

#include <string>
#include <vector>

#include "rating/transient/heat_capacity.h"

namespace kelo::transient {

struct CoursePoint {
  double time = 0.0;  // s from the start of the state
  double temperature = 0.0;
};

struct StateCourse {
  int state = 0;            // 1 to 6
  double start_time = 0.0;  // s from the start of the first state
  double duration = 0.0;    // s, as the step record holds it
  bool ok = false;          // false: nothing to draw for this state
  std::vector<CoursePoint> points;
};

enum class CourseFailure {
  kNone,
  kRefused,        // no heat capacity for the conductor kind: nothing is drawn
  kBalanceFailed,  // the method gave no heat balance at a point
  kNotReached,     // a duration's end temperature is not reached any more
  kRuntimeError,
};

struct TemperatureCourses {
  std::vector<StateCourse> states;               // every active state, in order
  CourseFailure failure = CourseFailure::kNone;  // the first failure
  int failed_state = 0;
  int error_number = 0;    // of a run-time error
  std::string error_text;  // of the method that failed
};

// The durations of the step records in seconds, summed in 32 bits.
int32_t state_duration(int16_t minutes, int16_t seconds);

// Courses of the active step records (kinds 1 to 3) from Last_result_point,
// one point at least every draw_interval seconds. Nothing is simulated from
// the first state the change-of-state run did not solve.
TemperatureCourses temperature_courses(Variant variant, double draw_interval);

struct CourseMessage {
  std::string text;  // empty: nothing to show
  std::string title;
  int style = 0;
};

// The one message of a failed course, in the interface language.
CourseMessage course_failure_message(Variant variant, const TemperatureCourses& courses);

}  // namespace kelo::transient
