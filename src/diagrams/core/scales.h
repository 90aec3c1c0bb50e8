#pragma once
// Value scales of the diagrams: a minimum and a range over a number of
// divisions. Every scale of the windows and the printed sheets goes through
// here, so none divides by a zero span or runs upside down.

namespace kelo::diagrams {

struct Scale {
  double minimum = 0.0;
  double maximum = 0.0;
  double range = 0.0;
  double step = 0.0;  // value of one division
};

// Spans below this count as no span at all.
inline constexpr double kMinimumSpan = 1e-6;

// The scale from lo to hi in `divisions` divisions. Bounds given the wrong
// way round are swapped. Without a span (all values equal to v) the scale
// runs from 0 to 2v, from 2v to 0 for a negative v, and from 0 to
// `divisions` for v = 0.
Scale value_scale(double lo, double hi, int divisions);

// Twips per unit of a scale drawn over `length` twips; the scale's range is
// never zero, so neither is this.
inline double twips_per_unit(const Scale& s, double length) {
  return length / s.range;
}

}  // namespace kelo::diagrams
