#pragma once
// The application's host: real message boxes, the input form's captions, the
// workbook layer and the end of the process.

#include <functional>
#include <string>

#include "common/host.h"

namespace kelo::shell {

class QtHost final : public Host {
 public:
  int message_box(std::string_view text, int style, std::string_view title) override;
  void set_caption(std::string_view control, std::string_view text) override;
  void close_workbook() override;
  [[noreturn]] void end_program() override;

  // Set by the parts of the program that own these, once they exist.
  std::function<void(std::string_view, std::string_view)> caption_sink;
  std::function<void()> workbook_closer;
};

QtHost& qt_host();

}  // namespace kelo::shell
