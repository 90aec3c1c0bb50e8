#pragma once
// The summary of a stored case that the open-database dialog shows beside
// its record strip: which methods, project, conductor, site, weather and line
// data, and which of temperature, current and bundle current was given.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "cases/core/field_reader.h"

namespace kelo::cases {

// What the record view shows, by the object names of its labels. It keeps
// its texts from one record to the next: a preview that stops half-way (a
// field that is no number) leaves the later labels as they were.
struct RecordView {
  std::map<std::string, std::string> text;  // "Label14_0" -> text
  std::map<std::string, bool> visible;      // the method lines Label5, 6, 7, 10, 11
  // Label14_4, Label14_30, Label14_31: true on the window colour (the given
  // quantity), false light grey (derived or not used).
  std::map<std::string, bool> window_colour;
  // The conductor type and surface codes of the shown record. They stay
  // here: browsing never touches the case in work.
  int16_t Conductor_type = 0;
  int16_t Conductor_shape = 0;
};

// Texts of the conductor type and surface codes and of the number of
// sub-conductors in the language (1 German, 2 English); nothing where the
// code or the language has no text of its own (the label keeps its text).
std::optional<std::string> conductor_type_text(int code, int16_t language);
std::optional<std::string> conductor_shape_text(int code, int16_t language);
std::optional<std::string> bundle_text(int count, int16_t language);

// Fills view from the record in the preview's order. A field that is not of
// the kind the step needs (the empty text of a Null included) throws
// RuntimeError 13, a whole number out of the 16-bit range 6; the view keeps
// what was written before.
void Show_record_preview_in_db_open(const CaseRecord& record, int16_t language, RecordView& view);

}  // namespace kelo::cases
