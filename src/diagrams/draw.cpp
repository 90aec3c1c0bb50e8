/*
 * Draws the steady and transient curves onto a canvas from segment lists prepared elsewhere. The
 * steady path builds one family per method, maps each curve onto the plot and records where each
 * curve ends. The transient paths each draw one prepared curve. Failures are reported once, after
 * the curves are drawn, so a failing point does not stop the remaining curves.
 */
#include "diagrams/draw.h"

#include "common/host.h"
#include "model/model.h"

namespace kelo::diagrams {
namespace {

// Line style and width stay as the caller set them; only the colour is passed with each segment.
void draw(platform::Canvas& canvas, const std::vector<Segment>& segments, uint32_t colour) {
  for (const Segment& s : segments) canvas.Line(s.x1, s.y1, s.x2, s.y2, colour);
}

}  // namespace

std::vector<DrawnFamily> draw_steady_curves(platform::Canvas& canvas, const SteadySetup& setup,
                                            const std::vector<steady::Method>& methods,
                                            const PlotFrame& frame) {
  std::vector<SteadyFamily> families;
  std::vector<DrawnFamily> drawn;
  canvas.DrawWidth = 1;
  canvas.DrawStyle = platform::LineStyle::kSolid;
  for (steady::Method m : methods) {
    // Families are kept to the end so the failure message can cover every method; the reference
    // below is taken after push_back, so vector growth cannot leave it dangling.
    families.push_back(steady_family(m, setup));
    const SteadyFamily& family = families.back();
    const uint32_t colour = curve_colour(m);
    canvas.ForeColor = colour;
    DrawnFamily d;
    d.method = m;
    for (const SteadyCurve& curve : family.curves) {
      const MappedCurve mapped = map_steady_curve(curve, setup, frame);
      draw(canvas, mapped.segments, colour);
      // One end per curve in family order, so the caller can match ends to wind-speed labels by
      // index.
      d.ends.push_back({mapped.has_end, mapped.end_x, mapped.end_y, curve.wind_speed});
    }
    drawn.push_back(std::move(d));
  }
  const std::string message = failed_points_message(families);
  if (!message.empty())
    host().message_box(message, mb::kOk + mb::kExclamation,
                       model::language().UI_language == 1 ? "Graphische Darstellung" : "Diagram");
  return drawn;
}

bool draw_transient_temperature(platform::Canvas& canvas, const TransientFrame& frame,
                                TargetKind kind, transient::Variant variant,
                                int16_t colours_inverted) {
  const transient::TemperatureCourses courses =
      transient::temperature_courses(variant, draw_interval(frame));
  const TransientCurve curve = temperature_curve(courses, frame, kind, variant, colours_inverted);
  canvas.DrawWidth = 1;
  draw(canvas, curve.segments, curve.colour);
  // A failed state returns false even when no message text was produced.
  if (courses.failure == transient::CourseFailure::kNone) return true;
  const transient::CourseMessage m = transient::course_failure_message(variant, courses);
  if (!m.text.empty()) host().message_box(m.text, m.style, m.title);
  return false;
}

void draw_transient_current(platform::Canvas& canvas, const TransientFrame& frame, TargetKind kind,
                            transient::Variant variant) {
  canvas.DrawWidth = 1;
  canvas.DrawStyle = platform::LineStyle::kDot;
  const TransientCurve curve = current_curve(frame, kind, variant);
  draw(canvas, curve.segments, curve.colour);
}

}  // namespace kelo::diagrams
