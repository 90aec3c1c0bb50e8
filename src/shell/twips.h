#pragma once
// Lengths in twips (1/1440 inch), converted at the widget's logical DPI.

#include <QWidget>
#include <cmath>

namespace kelo::shell {

inline double twips_per_px(const QWidget& w) {
  const int dpi = w.logicalDpiX();
  return 1440.0 / (dpi > 0 ? dpi : 96);
}
inline int twips_to_px(double twips, const QWidget& w) {
  return static_cast<int>(std::lround(twips / twips_per_px(w)));
}
inline double px_to_twips(int px, const QWidget& w) {
  return px * twips_per_px(w);
}

}  // namespace kelo::shell
