#pragma once
// What the steady-state calculation control writes on the result page of
// the input form: label captions, visibility, text colour and the relative
// placement of the heading and the result rows (in twips). Form1 implements
// it; tests use a recording fake. Elements of control arrays are named
// "Label36_4", "Label62_5".

#include <cstdint>
#include <string_view>

namespace kelo::checks {

struct ResultPage {
  virtual ~ResultPage() = default;
  virtual void set_caption(std::string_view label, std::string_view text) = 0;
  virtual void set_visible(std::string_view label, bool visible) = 0;
  // Colour as 0xRRGGBB.
  virtual void set_fore_colour(std::string_view label, uint32_t rgb) = 0;
  virtual int left(std::string_view label) const = 0;
  virtual int top(std::string_view label) const = 0;
  virtual int width(std::string_view label) const = 0;
  virtual void set_left(std::string_view label, int twips) = 0;
  virtual void set_top(std::string_view label, int twips) = 0;
  virtual void set_width(std::string_view label, int twips) = 0;
  // Repaints the form now, so the heading shows while the methods compute.
  virtual void repaint() = 0;
};

}  // namespace kelo::checks
