#pragma once
// Colours and small widget helpers of the short-circuit form.

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <string_view>

namespace kelo::short_circuit::look {

inline const QColor kLightGrey{192, 192, 192};
inline const QColor kGrey{128, 128, 128};
inline const QColor kBlack{0, 0, 0};
inline const QColor kGreen{0, 192, 0};
inline const QColor kRed{255, 0, 0};
inline const QColor kDarkBlue{0, 0, 192};

// The system colour of window (input) backgrounds.
inline QColor window_colour() {
  return QApplication::palette().color(QPalette::Base);
}

inline void set_back(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::Base, c);
  p.setColor(QPalette::Button, c);
  p.setColor(QPalette::Window, c);
  w->setPalette(p);
}
inline QColor back(const QWidget* w) {
  return w->palette().color(QPalette::Base);
}

inline void set_fore(QWidget* w, const QColor& c) {
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, c);
  p.setColor(QPalette::Text, c);
  p.setColor(QPalette::ButtonText, c);
  w->setPalette(p);
}
inline QColor fore(const QWidget* w) {
  return w->palette().color(QPalette::WindowText);
}

inline QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace kelo::short_circuit::look
