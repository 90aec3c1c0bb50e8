/*
 * Reads one field of a held record as text, looked up by name without regard to ASCII case.
 * record_field_text finds the column, converts the value and throws when there is no record or no
 * such field. GetField wraps it so that a caller always gets a text: one missing field is passed
 * over in silence, and any other error is shown with its number and read as "".
 */
#include "cases/core/field_reader.h"

#include <cmath>

#include "cases/core/case_fields.h"
#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/model.h"

namespace kelo::cases {

namespace {

// Only the ASCII letters A to Z fold, so any other byte, each byte of a UTF-8 letter included,
// must match exactly.
char fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

// Linear scan that returns the first match, so if two names differ only in case, the earlier
// column wins.
int CaseRecord::find(std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (same_name(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

std::string field_text(const FieldValue& value, ColumnType type) {
  if (value.is_null()) return {};
  if (value.is_text()) return value.as_text();
  const double v = value.as_number();
  switch (type.kind) {
    case FieldKind::kSingle:
      return number_text(static_cast<float>(v));
    case FieldKind::kInteger:
      // A whole value within the bound shows as plain digits, e.g. 12.0 as "12"; 12.5 or 40000
      // take the double form instead.
      if (std::nearbyint(v) == v && std::fabs(v) <= 32768.0)
        return number_text(static_cast<int>(v));
      return number_text(v);
    default:
      return number_text(v);
  }
}

std::string record_field_text(const CaseRecord* record, std::string_view name) {
  if (record == nullptr) throw RuntimeError(err::kNoCurrentRecord);
  const int i = record->find(name);
  if (i < 0) throw RuntimeError(err::kItemNotFound, std::string(name));
  const auto at = static_cast<std::size_t>(i);
  return field_text(record->values[at], record->types[at]);
}

std::string GetField(const CaseRecord* record, std::string_view FieldName) {
  try {
    return record_field_text(record, FieldName);
  } catch (const RuntimeError& e) {
    // The silent case needs both the missing-field error and this exact name, compared with case;
    // a differently cased request still shows the message.
    if (e.number() == err::kItemNotFound && FieldName == field::Seiltemperatur_max_db) return {};
    model::Messages& m = model::messages();
    m.Msg_text = "Error " + std::to_string(e.number()) + " at row 0 occured.";
    host().message_box(m.Msg_text, mb::kCritical, " Modul01_GetField$");
    return {};
  }
}

}  // namespace kelo::cases
