#pragma once
// Loading a stored case: the record becomes an ordered list of steps (cells
// of the input data set, control states of the input form, the settings
// comparison), built before anything changes. Building the list makes every
// conversion the load needs, so a record that cannot load whole is known,
// with all its faulty fields, before the inputs are reset.
//
// The steps then run against a CaseLoadForm: the input form drives its own
// controls there, so each control's change or click handling runs as on a
// user's entry (only on a real change); tests use a recording form.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cases/core/field_reader.h"

namespace model {
struct InputData;
struct StartCells;
}  // namespace model

namespace kelo::cases {

enum class LoadColour {
  kWindowBackground,  // system colour of window backgrounds
  kButtonFace,        // system colour of button faces
  kLightGrey,         // C0C0C0
  kWhite,
  kGrey,  // 808080
  kBlack,
};

// What the loader needs of the input form. Controls are named by their
// object names ("Text19", "Label2_54", "Option3_1").
struct CaseLoadForm {
  virtual ~CaseLoadForm() = default;
  // A text box's text (its change handling runs when the text differs) or a
  // label's caption.
  virtual void set_text(std::string_view control, std::string_view text) = 0;
  // Ticks or clears a check box; its click handling runs on a change.
  virtual void set_checked(std::string_view control, bool ticked) = 0;
  // Switches an option button on (its group's other buttons go off, its
  // click handling runs on a change) or off (nothing runs).
  virtual void set_option(std::string_view control, bool on) = 0;
  // Selects an entry of a list; its click handling runs on a change.
  virtual void set_list_index(std::string_view control, int index) = 0;
  virtual void set_visible(std::string_view control, bool visible) = 0;
  virtual void set_enabled(std::string_view control, bool enabled) = 0;
  virtual void set_back_colour(std::string_view control, LoadColour colour) = 0;
  virtual void set_fore_colour(std::string_view control, LoadColour colour) = 0;
  virtual void refresh() = 0;
};

// The cells a load writes besides the form's controls.
struct CaseCells {
  model::InputData& data;
  model::StartCells& start;
};

// The three calculation settings a case carries.
enum class CaseSetting { kGravity, kFormula, kSummerTime };

namespace step {
struct Text {
  std::string control, text;
};
struct Checked {
  std::string control;
  bool ticked;
};
struct Option {
  std::string control;
  bool on;
};
struct ListIndex {
  std::string control;
  int index;
};
struct Visible {
  std::string control;
  bool visible;
};
struct Enabled {
  std::string control;
  bool enabled;
};
struct BackColour {
  std::string control;
  LoadColour colour;
};
struct ForeColour {
  std::string control;
  LoadColour colour;
};
struct Refresh {};
// Cells the loader writes itself, at this point of the sequence.
struct Cells {
  std::function<void(CaseCells&)> write;
};
// The notice for a record that selects no method.
struct FormerVersionNotice {};
// Compares the case's setting with the current one and offers it.
struct CompareSetting {
  CaseSetting setting;
  int16_t stored;
};
}  // namespace step

using LoadStep =
    std::variant<step::Text, step::Checked, step::Option, step::ListIndex, step::Visible,
                 step::Enabled, step::BackColour, step::ForeColour, step::Refresh, step::Cells,
                 step::FormerVersionNotice, step::CompareSetting>;

// A field the load cannot convert, and why.
struct FaultyField {
  enum class Reason { kEmpty, kNotANumber, kOutOfRange, kMissing };
  std::string name;
  Reason reason;
  std::string text;  // the field's text as read
  bool operator==(const FaultyField&) const = default;
};

// What the load of a record depends on besides the record.
struct LoadSettings {
  int16_t Print_language = 1;
  int16_t Mess_merker = 0;
};

struct CaseLoad {
  // Empty when the record loads whole; each faulty field once, in the order
  // of the load.
  std::vector<FaultyField> faulty_fields;
  // Fields the table lacks that the load reads through the field reader (not
  // Seiltemperatur_max_db, whose absence is normal), each once.
  std::vector<std::string> missing_fields;
  std::vector<LoadStep> steps;
};

// The steps of loading the record, or its faulty fields.
CaseLoad plan_case_load(const CaseRecord& record, const LoadSettings& settings);

// The message that refuses a record, naming its faulty fields (UTF-8, lines
// ending "\r\n"), in the interface language; empty for a language other than
// German (1) and English (2).
std::string refusal_text(const std::vector<FaultyField>& fields, int16_t language);

// Writes a taken-over setting to the settings file (key, value text).
using SettingWriter = std::function<void(std::string_view key, std::string_view value)>;

// Runs the steps in order: cells into model::input() and
// model::start_cells(), controls through form, the notice and the settings
// questions through kelo::host() in the interface language; a setting taken
// over goes into its cell and through write_setting.
void run_case_load(const CaseLoad& load, CaseLoadForm& form, const SettingWriter& write_setting);

}  // namespace kelo::cases
