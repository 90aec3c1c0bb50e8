/*
 * Draws one printout of a print kind into a fresh document while a recording host stands in for
 * the real one, then turns the outcome into at most one message box. draw_printout installs that
 * host, runs the kind's sheet routine inside a guard that puts the varied inputs back, and catches
 * the three ways a sheet can stop. report later reads the returned Printout: it either hands the
 * error to report_error or shows one recorded message through the real host. report_error reuses a
 * recording host of its own to collect the central handler's boxes and joins them into one.
 */
#include "print/printout.h"

#include "model/error_handler.h"
#include "model/input_data.h"
#include "model/model.h"
#include "platform/busy_pointer.h"
#include "print/report_sheets.h"
#include "print/sheets.h"
#include "rating/steady/varied_inputs.h"

namespace kelo::print {

// Only the low three bits of style choose the button set, so icon bits added to it do not change
// the answer; for example, kYesNo plus kCritical still returns kAnswerYes.
int PrintoutHost::message_box(std::string_view text, int style, std::string_view title) {
  messages.push_back({std::string(text), style, std::string(title)});
  switch (style & 7) {
    case mb::kYesNo:
    case mb::kYesNoCancel:
      return mb::kAnswerYes;
    case mb::kRetryCancel:
      return mb::kAnswerCancel;
    case mb::kAbortRetryIgnore:
      return mb::kAnswerIgnore;
    default:
      return mb::kAnswerOk;
  }
}

// These names match the routines that draw_sheets calls for the same kind, so an error report can
// name the routine that stopped. Kind 1 chooses between its two names by the same method flags.
const char* sheet_procedure(int16_t kind) {
  switch (kind) {
    case 1:
      return model::input().Method_TB601 == 1 || model::input().Method_TB207 == 1 ||
                     model::input().Method_Webs == 1 || model::input().Method_Kirn == 1
                 ? "S01_print_tab_stat_cigrewebskirn_1"
                 : "S01_print_tab_stat_TBB_1";
    case 2:
      return "S02_Print_Graph_Steady";
    case 3:
      return "S04_Print_Graph_transient_Cigre207_601_TBB";
    case 4:
      return "S03_Print_Tab_transient_Cigre207_601_TBB";
    case 5:
      return "KS10_tab_print_Kurzschluss_1";
    default:
      return "";
  }
}

namespace {

void draw_sheets(int16_t kind, platform::Document& doc) {
  const model::InputData& in = model::input();
  switch (kind) {
    case 1:
      if (in.Method_TB601 == 1 || in.Method_TB207 == 1 || in.Method_Webs == 1 ||
          in.Method_Kirn == 1)
        S01_print_tab_stat_cigrewebskirn_1(doc);
      else if (in.Method_Puffer == 1)
        S01_print_tab_stat_TBB_1(doc);
      break;
    case 2:
      S02_Print_Graph_Steady(doc);
      break;
    case 3:
      S04_Print_Graph_transient_Cigre207_601_TBB(doc);
      break;
    case 4:
      S03_Print_Tab_transient_Cigre207_601_TBB(doc);
      break;
    case 5:
      KS10_tab_print_Kurzschluss_1(doc);
      break;
    default:
      break;
  }
}

// Any UI language other than 1 or 2 gets an empty line.
std::string abandoned_line() {
  switch (model::language().UI_language) {
    case 1:
      return "Der Ausdruck wurde abgebrochen.";
    case 2:
      return "The printout has been abandoned.";
    default:
      return {};
  }
}

}  // namespace

Printout draw_printout(int16_t kind) {
  Printout p;
  p.kind = kind;
  PrintoutHost host;
  {
    // The busy pointer and the installed host last only for this block, so both are gone before
    // the document is cleared and the messages are moved out.
    platform::BusyPointer busy;
    HostGuard installed(host);
    try {
      // It is built inside the try, so its restore runs while an exception leaves draw_sheets,
      // before any handler below runs.
      VariedInputsGuard varied(VariedInputsGuard::CurrentText::kVerbatim);
      draw_sheets(kind, p.document);
    } catch (const RuntimeError& e) {
      p.abandoned = true;
      p.error = e;
      p.procedure = sheet_procedure(kind);
    } catch (const AbandonPrintout& a) {
      p.abandoned = true;
      p.close_diagram = a.close_diagram;
    } catch (const EndProgram&) {
      p.abandoned = true;
      p.program_end_refused = true;
    }
  }
  // An abandoned printout keeps no sheets, so a partly drawn document never reaches the printer,
  // the PDF or the preview.
  if (p.abandoned) p.document.clear();
  p.messages = std::move(host.messages);
  return p;
}

const char* sheet_module(int16_t kind) {
  return kind == 5 ? "MODUL_IEC865" : "PRINT_Modul";
}

void report_error(const RuntimeError& error, std::string_view procedure, std::string_view module) {
  // The central handler explains the error, in as many boxes as its rule
  // has; they are shown as one. Whatever it would do next, the printout is
  // over and the program goes on.
  PrintoutHost quiet;
  {
    HostGuard installed(quiet);
    int16_t line = 0;
    // line is passed in as 0; the handler gets the module and procedure names so it can say where
    // the error happened.
    Handle_runtime_error(error, line, module, procedure);
  }
  // If the handler recorded nothing, there is nothing to show.
  if (quiet.messages.empty()) return;
  std::string text;
  for (const RecordedMessage& m : quiet.messages) {
    // Recorded boxes are joined with a blank line between them, and the joined box takes the title
    // of the last one.
    if (!text.empty()) text += "\r\n\r\n";
    text += m.text;
  }
  // host() is the host installed outside this call, because the guard for quiet ended with the
  // block above.
  host().message_box(text, mb::kOk + mb::kCritical, quiet.messages.back().title);
}

void report(const Printout& p) {
  if (p.error) {
    report_error(*p.error, p.procedure, sheet_module(p.kind));
    return;
  }
  // Questions were answered as their default button; what is left to say
  // is the first plain message.
  const RecordedMessage* shown = nullptr;
  // A style whose low three bits equal kOk marks a plain notice; questions, already answered with
  // their default button, are skipped.
  for (const RecordedMessage& m : p.messages)
    if ((m.style & 7) == mb::kOk) {
      shown = &m;
      break;
    }
  if (shown == nullptr) {
    // With no plain message, a refused program end still shows the abandoned line alone, as a
    // critical box.
    if (p.program_end_refused) message_box(abandoned_line(), mb::kOk + mb::kCritical);
    return;
  }
  const RecordedMessage& first = *shown;
  std::string text = first.text;
  if (p.program_end_refused) {
    // The calculation's message says the program ends; it does not.
    text = abandoned_line() + "\r\n\r\n" + text;
  }
  // A refused program end is always shown as critical, whatever style the calculation's own
  // message had.
  const int style = p.program_end_refused ? mb::kOk + mb::kCritical : first.style;
  host().message_box(text, style, first.title);
}

}  // namespace kelo::print
