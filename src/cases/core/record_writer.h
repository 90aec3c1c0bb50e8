#pragma once
// The case record writer: the current ampacity case as the values of the
// fields of one record, assigned field by field in a fixed order, some only
// for the methods that use them. It is the only writer of case records.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/field_value.h"
#include "model/input_data.h"

namespace kelo::cases {

// The new record the writer fills: assignments go to fields by name, without
// regard to case. An assignment the record refuses throws RuntimeError: 3265
// when it has no such field, or what the field's type refuses (3163 a text
// too long, 6 a number out of range, 3421 a text that is no number).
class FieldSink {
 public:
  virtual ~FieldSink() = default;
  virtual void set(std::string_view field, const FieldValue& value) = 0;
};

// What the writer reads besides the input data set.
struct CaseRecordSource {
  const model::InputData* data = nullptr;
  int16_t Gravi_merker = 1;
  int16_t Formel_merker = 2;
  int16_t wzsz_merker = 2;
  int16_t Umgebtemp_merker1 = 9999;
  int16_t Umgebtemp_merker2 = 9999;
  // The texts of the six wind-speed boxes of the result table (Text8, Text9,
  // Text10, Text12, Text13, Text38), read from the boxes themselves.
  std::array<std::string, 6> wind_box_texts;
};

// The source of the case in work: the input data set and the settings as
// they stand now, with the given wind-box texts.
CaseRecordSource current_case_source(const std::array<std::string, 6>& wind_box_texts);

struct FieldAssignment {
  std::string_view field;
  FieldValue value;
};

// The writer's assignments for the case, in its order; fields a case does not
// use are not among them (they stay Null in a new record).
std::vector<FieldAssignment> case_record_assignments(const CaseRecordSource& source);

// Writes the case into record, one assignment after the other. A refused
// assignment goes to the central error handler (module
// "Modul_Daten_einlesen_speichern", procedure "S30_Access_Daten_speichern"):
// a field the table lacks is passed over silently and the writer goes on;
// any other refusal shows the handler's message and the writer stops.
// Returns false when it stopped: the caller must not store the record.
bool S30_Access_Daten_speichern(FieldSink& record, const CaseRecordSource& source);

}  // namespace kelo::cases
