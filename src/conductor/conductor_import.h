#pragma once
// Taking over the conductor chosen in the conductor-database application:
// record 1 of the transfer file goes into the input data set and onto the
// conductor page of the input form.
//
// Captions and the other control states the take-over sets go through
// ImportForm, which the input form implements.
// A file that cannot be read whole shows a message and changes nothing. The
// caller reads the file (platform layer) and hands over what it found.

#include <string>
#include <string_view>

#include "conductor/transfer_record.h"

namespace model {
struct InputData;
}

namespace kelo::conductor {

// What the take-over needs of the input form besides captions. Controls are
// named by their object names ("Check7", "Label2_54").
struct ImportForm {
  enum class BackColour { kWhite, kButtonFace };

  virtual ~ImportForm() = default;
  // Writes the caption of a label.
  virtual void set_caption(std::string_view control, std::string_view text) = 0;
  // Ticks or clears a check box; its Click handling runs as on a user's click.
  virtual void set_checked(std::string_view control, bool checked) = 0;
  // Writes a text box; its change handling runs when the text differs.
  virtual void set_text(std::string_view control, std::string_view text) = 0;
  virtual void set_enabled(std::string_view control, bool enabled) = 0;
  virtual void set_back_colour(std::string_view control, BackColour colour) = 0;
  virtual void set_visible(std::string_view control, bool visible) = 0;
};

// Whether a conductor type (member 6 as read) suits the selected methods.
enum class MethodFit {
  kFits,
  kNoMethod,          // no method selected: nothing to do
  kNotOverhead,       // overhead-conductor methods, but no overhead conductor
  kNotTubularBusbar,  // tubular-busbar method, but no tubular busbar
};

// Overhead methods (TB 601, TB 207, Webs, Kirn) take types 0 (also -0), 1, 2
// and 4; otherwise the tubular-busbar method takes exactly 3.
MethodFit check_method_fit(float conductor_type, const model::InputData& methods);

enum class ImportOutcome {
  kImported,
  kNoMethod,     // no method selected; nothing changed, no message
  kWrongChoice,  // the conductor does not suit the methods; message shown
  kReadError,    // the file could not be read whole; message shown
};

// Decodes record 1 of the transfer file into the shared record and takes it
// over when it suits the selected methods.
ImportOutcome Import_conductor_from_transfer_file(const TransferFile& file, ImportForm& form);

// The take-over of a record already decoded (the method check included); path
// names its file in a refusal.
ImportOutcome import_conductor_record(const Conductor_transfer_record& record,
                                      const std::string& path, ImportForm& form);

// The conductor take-over command of the input form: shows the conductor
// panel, imports the transfer file or says that no conductor was chosen (no
// path, nothing or a folder there), and shows the out-of-date notice of the
// transient results.
void Take_over_conductor(const TransferFile& file, ImportForm& form);

// The take-over commands of both forms share these: whether the user chose a
// conductor at all (a path, and a file rather than nothing or a folder
// there), the message when none was chosen, and the message for a file that
// cannot be read whole (in the interface language).
bool conductor_chosen(const TransferFile& file);
void show_no_conductor_selected();
void show_transfer_read_error(TransferReadError error, const std::string& path);

// Captions of the conductor type and surface by print language (1 German,
// 2 English); empty when the caption is kept.
std::string conductor_type_text(int type, int print_language);
std::string conductor_shape_text(int shape, int print_language);

}  // namespace kelo::conductor
