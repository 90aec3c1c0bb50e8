#pragma once
// The application's host: real message boxes, the workbook layer and the
// end of the process.

#include <functional>
#include <string>

#include "common/host.h"

namespace kelo::shell {

class QtHost final : public Host {
 public:
  int message_box(std::string_view text, int style, std::string_view title) override;
  void close_workbook() override;
  [[noreturn]] void end_program() override;

  // Set by the workbook layer once it exists.
  std::function<void()> workbook_closer;
};

QtHost& qt_host();

}  // namespace kelo::shell
