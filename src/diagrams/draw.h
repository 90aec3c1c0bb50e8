#pragma once
// The curves of both diagrams drawn on any canvas: the window's plot picture
// now, the printed sheets' printer and preview later. Each drawing shows at
// most one message through the host, however many points or states fail.

#include <vector>

#include "diagrams/core/steady_diagram.h"
#include "diagrams/core/transient_diagram.h"
#include "platform/canvas.h"

namespace kelo::diagrams {

struct CurveEnd {
  bool has_end = false;
  double x = 0.0;  // twips of the curve's last point with a value
  double y = 0.0;
  double wind_speed = 0.0;
};

struct DrawnFamily {
  steady::Method method = steady::Method::kTB601;
  std::vector<CurveEnd> ends;  // per wind speed
};

// The families of the methods over the set-up's axes, each curve in its
// method's colour at line width 1; one message for all failed points.
std::vector<DrawnFamily> draw_steady_curves(platform::Canvas& canvas, const SteadySetup& setup,
                                            const std::vector<steady::Method>& methods,
                                            const PlotFrame& frame = {});

// The temperature curve of the last transient run: re-simulated, dashed
// (width 1). False when a state failed (its message was shown).
bool draw_transient_temperature(platform::Canvas& canvas, const TransientFrame& frame,
                                TargetKind kind, transient::Variant variant,
                                int16_t colours_inverted);

// The current step curve, dotted.
void draw_transient_current(platform::Canvas& canvas, const TransientFrame& frame, TargetKind kind,
                            transient::Variant variant);

}  // namespace kelo::diagrams
