#pragma once
// The input form as the input checks and the calculation control see it:
// controls by object name ("Text19", "Label36_4"), pages of SSTab1, focus,
// captions, visibility and text colour.

#include <QColor>
#include <cstdint>
#include <string>
#include <string_view>

#include "checks/core/check_form.h"
#include "checks/core/result_page.h"
#include "common/host.h"

class QWidget;

namespace kelo::form {

class Form1CheckAdapter final : public checks::CheckForm, public checks::ResultPage {
 public:
  explicit Form1CheckAdapter(QWidget& form) : form_(form) {}

  // CheckForm
  void select_page(int page) override;
  void set_text(std::string_view control, std::string_view text) override;
  std::string text(std::string_view control) const override;
  bool can_focus(std::string_view control) const override;
  void focus(std::string_view control) override;

  // ResultPage. The form's layouts place the heading and the result rows
  // one after another, so positions are read (in twips) but not set.
  void set_caption(std::string_view label, std::string_view text) override;
  void set_visible(std::string_view label, bool visible) override;
  void set_fore_colour(std::string_view label, uint32_t rgb) override;
  int left(std::string_view label) const override;
  int top(std::string_view label) const override;
  int width(std::string_view label) const override;
  void set_left(std::string_view, int) override {}
  void set_top(std::string_view, int) override {}
  void set_width(std::string_view, int) override {}
  void repaint() override;

 private:
  QWidget* find(std::string_view name) const;
  QWidget& form_;
};

// Text colour of a control as set_fore_colour left it. A frame's colour is
// that of its caption only, not of the controls inside it.
QColor fore_colour_of(const QWidget* control);
void set_fore_colour_of(QWidget* control, const QColor& colour);

}  // namespace kelo::form
