/*
 * Lets the input checks and the result page drive the Qt input form by control name. Every call
 * looks the widget up by object name and acts only if the widget is of a kind that call handles,
 * so an unknown name or another kind of widget is ignored, and reads then give an empty string or
 * 0. Positions are given back in twips rather than pixels. Text colours are also kept in a dynamic
 * property, so fore_colour_of can report what set_fore_colour_of last set, even for frames
 * coloured by a style sheet.
 */
#include "ampacity_form/form1_check_adapter.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>
#include <cstdlib>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/colours.h"
#include "shell/twips.h"

namespace kelo::form {
namespace {

// Converts with the explicit length, so a view that is not null-terminated is copied exactly.
QString qs(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Dynamic property under which set_fore_colour_of keeps the colour it set; fore_colour_of reads it
// before anything else.
constexpr const char* kForeColourProperty = "kelo_fore_colour";

}  // namespace

QWidget* Form1CheckAdapter::find(std::string_view name) const {
  // findChild searches all descendants recursively and returns nullptr when no object has that
  // name.
  return form_.findChild<QWidget*>(qs(name));
}

void Form1CheckAdapter::select_page(int page) {
  // Qt raises the page change (and so SSTab1_Click) before this returns.
  if (auto* tabs = form_.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
    tabs->setCurrentIndex(page);
}

void Form1CheckAdapter::set_text(std::string_view control, std::string_view text) {
  if (auto* box = qobject_cast<QLineEdit*>(find(control))) box->setText(qs(text));
}

// Line edits, labels and combo boxes (their current entry) can be read; any other widget, or none,
// reads as an empty string.
std::string Form1CheckAdapter::text(std::string_view control) const {
  QWidget* w = find(control);
  if (auto* box = qobject_cast<QLineEdit*>(w)) return box->text().toStdString();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text().toStdString();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText().toStdString();
  return {};
}

bool Form1CheckAdapter::can_focus(std::string_view control) const {
  return can_take_focus(find(control));
}

void Form1CheckAdapter::focus(std::string_view control) {
  if (QWidget* w = find(control)) w->setFocus(Qt::OtherFocusReason);
}

// Labels and buttons get new text and group boxes a new title; any other kind is left unchanged.
void Form1CheckAdapter::set_caption(std::string_view label, std::string_view text) {
  QWidget* w = find(label);
  if (auto* l = qobject_cast<QLabel*>(w)) {
    l->setText(qs(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(qs(text));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(qs(text));
  }
}

void Form1CheckAdapter::set_visible(std::string_view label, bool visible) {
  if (QWidget* w = find(label)) w->setVisible(visible);
}

void Form1CheckAdapter::set_fore_colour(std::string_view label, uint32_t rgb) {
  set_fore_colour_of(find(label), QColor::fromRgb(static_cast<QRgb>(rgb)));
}

int Form1CheckAdapter::left(std::string_view label) const {
  QWidget* w = find(label);
  // The pixel offset within the parent is converted to twips with the widget passed along; a name
  // not found gives 0.
  return w != nullptr ? static_cast<int>(shell::px_to_twips(w->x(), *w)) : 0;
}
int Form1CheckAdapter::top(std::string_view label) const {
  QWidget* w = find(label);
  return w != nullptr ? static_cast<int>(shell::px_to_twips(w->y(), *w)) : 0;
}
int Form1CheckAdapter::width(std::string_view label) const {
  QWidget* w = find(label);
  return w != nullptr ? static_cast<int>(shell::px_to_twips(w->width(), *w)) : 0;
}

void Form1CheckAdapter::repaint() {
  if (form_.isVisible()) form_.repaint();
}

QColor fore_colour_of(const QWidget* control) {
  if (control == nullptr) return {};
  // An invalid QVariant means set_fore_colour_of never ran on this control, so the colour comes
  // from colours::fore_colour instead.
  const QVariant kept = control->property(kForeColourProperty);
  if (kept.isValid()) return kept.value<QColor>();
  return colours::fore_colour(control);
}

void set_fore_colour_of(QWidget* control, const QColor& colour) {
  if (control == nullptr) return;
  // Stored before the branch, so frames, whose colour lives only in a style sheet, can still
  // report it.
  control->setProperty(kForeColourProperty, colour);
  // setStyleSheet replaces the frame's whole style sheet, and the #name selector confines the rule
  // to this frame; for example, Frame8 set to red gets QGroupBox#Frame8 { color: #ff0000; }.
  if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    // A palette would pass the colour on to every control in the frame.
    frame->setStyleSheet(
        QStringLiteral("QGroupBox#%1 { color: %2; }").arg(frame->objectName(), colour.name()));
    return;
  }
  colours::set_fore_colour(control, colour);
}

}  // namespace kelo::form
