#include "rating/transient/curves.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/host.h"
#include "common/runtime_error.h"
#include "model/context.h"
#include "rating/steady/caller_mode.h"
#include "rating/steady/tb207/tb207.h"
#include "rating/steady/tb601/tb601.h"
#include "rating/steady/varied_inputs.h"
#include "rating/transient/method_balance.h"
#include "rating/transient/state_change.h"
#include "rating/transient/transient.h"

namespace kelo::transient {
namespace {

constexpr const char* kTB207Title = "TS_S020_CigreTB207_temp_strom_transient_state_temp_graph";
constexpr const char* kTB601Title = "TS_S020_cigreTB601_temp_strom_transient_state_temp_graph";

// A duration's course is cut at this many temperatures at most.
constexpr int kMaxTemperaturePieces = 1000;
constexpr double kTemperaturePiece = 0.05;  // K

// The heat-capacity records and search cells come back as the page left them.
class TransientCellsGuard {
 public:
  TransientCellsGuard() : saved_(model::transient()) {}
  ~TransientCellsGuard() { model::transient() = saved_; }
  TransientCellsGuard(const TransientCellsGuard&) = delete;
  TransientCellsGuard& operator=(const TransientCellsGuard&) = delete;

 private:
  model::TransientCells saved_;
};

// The temperature-step run over the state's duration, taken in pieces of
// one draw interval: each piece goes on from the temperature the last one
// reached, so the steps are those of one run over the whole duration.
RunEnd temperature_course(Balance& balance, double current, double theta0, double duration,
                          double step, double threshold, double interval, StateCourse& course) {
  double elapsed = 0.0;
  double theta = theta0;
  while (elapsed < duration && duration - elapsed > 1e-9 * duration) {
    const double piece = std::min(interval, duration - elapsed);
    const StepRun r = temperature_step_run(balance, current, theta, piece, step, threshold, 0);
    if (r.end == RunEnd::kBalanceFailed) return r.end;
    elapsed += r.time;
    theta = r.temperature;
    course.points.push_back({elapsed, theta});
  }
  return RunEnd::kDone;
}

// The time-step run towards the end temperature, taken in pieces between
// evenly spaced temperatures; each piece goes on from the last one.
RunEnd time_course(Balance& balance, double current, double theta0, double theta_end,
                   StateCourse& course) {
  if (theta_end == theta0) return RunEnd::kDone;
  const bool rising = theta_end > theta0;
  const int pieces =
      std::clamp(static_cast<int>(std::ceil(std::fabs(theta_end - theta0) / kTemperaturePiece)), 1,
                 kMaxTemperaturePieces);
  double elapsed = 0.0;
  double theta = theta0;
  for (int j = 1; j <= pieces; ++j) {
    const double target = j == pieces ? theta_end : theta0 + (theta_end - theta0) * j / pieces;
    if (rising ? theta >= target : theta <= target) continue;  // passed within the last piece
    const StepRun r = time_step_run(balance, current, theta, target);
    if (r.end != RunEnd::kDone) return r.end;
    elapsed += r.time;
    theta = r.temperature;
    course.points.push_back({elapsed, theta});
  }
  return RunEnd::kDone;
}

}  // namespace

int32_t state_duration(int16_t minutes, int16_t seconds) {
  return static_cast<int32_t>(minutes) * 60 + static_cast<int32_t>(seconds);
}

TemperatureCourses temperature_courses(Variant variant, double draw_interval) {
  TemperatureCourses out;
  const auto& steps = model::checks().Step_records;
  double axis_time = 0.0;
  for (int k = 1; k <= 6; ++k) {
    const model::StepRecord& rec = steps[static_cast<std::size_t>(k - 1)];
    if (rec.Kind < 1 || rec.Kind > 3) continue;
    StateCourse course;
    course.state = k;
    course.start_time = axis_time;
    course.duration = state_duration(rec.Minutes, rec.Seconds);
    axis_time += course.duration;
    out.states.push_back(course);
  }
  if (out.states.empty()) return out;

  VariedInputsGuard inputs;
  TransientCellsGuard cells;
  steady::CallerModeGuard mode(2);
  // The records the change-of-state entry ran on: the case's.
  if (variant == Variant::kTB207)
    Fill_TB207_input();
  else
    Fill_TB601_input();
  const auto& start = model::checks().Last_result_point;
  model::HeatCapacityInput& capacity = capacity_input_of(variant);
  Fill_heat_capacity_input(capacity);
  capacity.temperature = start[1];
  const HeatCapacityFormula formula = heat_capacity_formula(variant);
  if (formula == HeatCapacityFormula::kNone ||
      !heat_capacity(capacity, formula, model::session().cigre_TKW_merker != 2)) {
    out.failure = CourseFailure::kRefused;
    return out;
  }

  MethodBalance balance(variant, formula);
  const VariantConstants c = constants_of(variant);
  const std::string& error_text = variant == Variant::kTB207 ? model::tb207().TB207_error_text
                                                             : model::tb601().TB601_error_text;
  const double interval = draw_interval > 0.0 ? draw_interval : 1.0;
  double theta = start[1];
  for (StateCourse& course : out.states) {
    const model::StepRecord& rec = steps[static_cast<std::size_t>(course.state - 1)];
    // The page found no result here; the states after it hold none either.
    if (rec.No_convergence == 1) break;
    course.points.push_back({0.0, theta});
    RunEnd end = RunEnd::kDone;
    try {
      switch (rec.Kind) {
        case 1:  // the trial the search accepted
          end = temperature_course(balance, rec.Current, theta, course.duration, kTrialStep,
                                   c.trial_threshold, interval, course);
          break;
        case 2:
          end = temperature_course(balance, rec.Current, theta, course.duration, c.kind2_step,
                                   c.kind2_threshold, interval, course);
          break;
        default:
          end = time_course(balance, rec.Current, theta, rec.Temperature, course);
          // The page shows the time to the end temperature in whole
          // seconds, and the next state starts there.
          if (end == RunEnd::kDone && course.points.size() > 1)
            course.points.back().time = course.duration;
          break;
      }
    } catch (const RuntimeError& e) {
      if (out.failure == CourseFailure::kNone) {
        out.failure = CourseFailure::kRuntimeError;
        out.failed_state = course.state;
        out.error_number = e.number();
      }
      end = RunEnd::kBalanceFailed;
    }
    course.ok = end == RunEnd::kDone;
    if (!course.ok) {
      if (out.failure == CourseFailure::kNone) {
        out.failure = end == RunEnd::kBalanceFailed ? CourseFailure::kBalanceFailed
                                                    : CourseFailure::kNotReached;
        out.failed_state = course.state;
        out.error_text = error_text;
      }
      course.points.clear();
    }
    // The next state starts where the page's chain started it.
    theta = rec.Temperature;
  }
  return out;
}

CourseMessage course_failure_message(Variant variant, const TemperatureCourses& courses) {
  CourseMessage m;
  const int16_t language = model::language().UI_language;
  if (language != 1 && language != 2) return m;
  const bool german = language == 1;
  const std::string title = variant == Variant::kTB207 ? kTB207Title : kTB601Title;
  const std::string state = std::to_string(courses.failed_state);
  m.style = mb::kOk + mb::kCritical;
  m.title = title;
  switch (courses.failure) {
    case CourseFailure::kNone:
      break;
    case CourseFailure::kRefused:
      m.text = heat_capacity_refusal_text();
      m.title = std::string(heat_capacity_title(variant));
      break;
    case CourseFailure::kRuntimeError: {
      const int n = courses.error_number;
      const std::string number = std::to_string(n);
      m.text = german ? "Fehler " + number + " in " + title + "\r\n"
                      : "Error " + number + " in " + title + " \r\n";
      m.text += runtime_error_lines(n, german);
      break;
    }
    case CourseFailure::kBalanceFailed:
    case CourseFailure::kNotReached:
      if (german) {
        m.text = "Der Temperaturverlauf der Zustands\u00e4nderung " + state +
                 " konnte nicht berechnet werden.\r\n";
        if (!courses.error_text.empty()) m.text += "Fehler: " + courses.error_text + "\r\n";
        m.text +=
            "Diese Zustands\u00e4nderung wird nicht gezeichnet.\r\n"
            "Bitte \u00fcberpr\u00fcfen Sie die Eingabedaten und starten Sie die Berechnung "
            "neu !\r\n";
      } else {
        m.text =
            "The temperature course of change-of-state " + state + " could not be calculated.\r\n";
        if (!courses.error_text.empty()) m.text += "Error: " + courses.error_text + "\r\n";
        m.text +=
            "This change of state is not drawn.\r\n"
            "Please check your input values and start the calculation again !\r\n";
      }
      break;
  }
  return m;
}

}  // namespace kelo::transient
