#pragma once
// Reading a stored case back: one record of a case table held in memory, and
// its fields as text, by name.

#include <string>
#include <string_view>
#include <vector>

#include "common/field_value.h"

namespace kelo::cases {

// One record with the fields of its table, in table order.
struct CaseRecord {
  std::vector<std::string> names;
  std::vector<ColumnType> types;
  std::vector<FieldValue> values;

  // Position of the field of that name, without regard to case; -1 when the
  // table has none.
  int find(std::string_view name) const;
};

// A field's value as the default conversion shows it: a text unchanged, a
// Single with at most 7 significant digits, a Double with 15, an Integer as
// plain digits, numbers with the locale's separator; "" for Null.
std::string field_text(const FieldValue& value, ColumnType type);

// The field's text; record nullptr stands for no current record. Throws
// RuntimeError 3021 without a record and 3265 for a field the table lacks.
std::string record_field_text(const CaseRecord* record, std::string_view name);

// The field reader: the field's text, never a failure. A missing
// Seiltemperatur_max_db (exactly so written; tables of the earlier layout
// lack it) reads as "" without a word; every other failure shows
// "Error <number> at row 0 occured." and reads as "".
std::string GetField(const CaseRecord* record, std::string_view FieldName);

}  // namespace kelo::cases
