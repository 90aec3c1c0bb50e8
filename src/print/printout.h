#pragma once
// One printout: the sheets of a print kind drawn once into a document,
// with a host of its own that records what the calculations would show and
// asks nothing, the inputs the sheets vary put back on every exit, and an
// error that abandons the whole document. Afterwards the caller delivers
// the document (printer, PDF, preview) and shows the printout's one
// message.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/host.h"
#include "common/runtime_error.h"
#include "platform/print_document.h"

namespace kelo::print {

// Thrown by a sheet that cannot go on: the document is dropped. Its reason
// has gone to the host already.
struct AbandonPrintout {
  bool close_diagram = false;
};

struct RecordedMessage {
  std::string text;
  int style = 0;
  std::string title;
};

// Records message boxes and answers them as the default button would: a
// question with Yes, anything else with OK (Cancel for retry/cancel). The
// end of the program becomes EndProgram, which abandons the printout.
class PrintoutHost final : public Host {
 public:
  int message_box(std::string_view text, int style, std::string_view title) override;
  void close_workbook() override {}
  [[noreturn]] void end_program() override { throw EndProgram(); }
  std::vector<RecordedMessage> messages;
};

struct Printout {
  int16_t kind = 0;
  platform::Document document;
  bool abandoned = false;
  bool close_diagram = false;
  bool program_end_refused = false;  // a calculation wanted to end the program
  std::optional<RuntimeError> error;
  std::string procedure;  // the sheet routine the error stopped
  std::vector<RecordedMessage> messages;
};

// Draws the sheets of Print_kind 1 to 5 (any other kind draws nothing).
Printout draw_printout(int16_t kind);

// Shows the printout's one message, if it has one: the error that stopped
// it, or the first of the messages its calculations gave.
void report(const Printout& printout);

// A run-time error of a printout or its printer, explained by the central
// handler in one message.
void report_error(const RuntimeError& error, std::string_view procedure,
                  std::string_view module = "PRINT_Modul");

// The procedure and module names of a print kind's sheet routine.
const char* sheet_procedure(int16_t kind);
const char* sheet_module(int16_t kind);

}  // namespace kelo::print
