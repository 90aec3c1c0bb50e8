#pragma once
// Colours of the input form: live input boxes have the window background,
// closed ones light grey; captions that matter for the chosen model are
// black, the others grey.

#include <QColor>
#include <QWidget>

namespace kelo::colours {

inline const QColor kLightGrey{0xC0, 0xC0, 0xC0};
inline const QColor kWhite{0xFF, 0xFF, 0xFF};
inline const QColor kBlack{0, 0, 0};
inline const QColor kGrey{0x80, 0x80, 0x80};
inline const QColor kDarkRed{0xC0, 0x00, 0x00};  // &H0000C0

// System colours: window background and button face.
QColor window_background();
QColor button_face();

void set_back_colour(QWidget* w, const QColor& c);
QColor back_colour(const QWidget* w);
void set_fore_colour(QWidget* w, const QColor& c);
QColor fore_colour(const QWidget* w);

}  // namespace kelo::colours
