/*
 * Builds the field table from the shared field list at compile time and uses it to give the
 * ordered definitions, to recognise a case table by its field names, and to list the columns of a
 * new table.
 */
#include "cases/core/case_layout.h"

#include <array>

#include "cases/core/case_fields.h"

namespace kelo::cases {

namespace {

constexpr std::array<FieldDef, kCaseFieldCount> kFields{{
#define KELO_CASE_FIELD_DEF(name, kind, length) {field::name, {FieldKind::kind, length}},
    KELO_CASE_FIELDS(KELO_CASE_FIELD_DEF)
#undef KELO_CASE_FIELD_DEF
}};

}  // namespace

std::span<const FieldDef> case_fields() {
  return kFields;
}

bool is_case_table(const std::vector<std::string>& field_names) {
  static constexpr std::string_view kLeading[] = {field::Projekt_db, field::Datum_db,
                                                  field::Bearbeiter_db, field::Abteilung_db};
  // The size test comes first so the four indexed reads below stay in range. A 177-field table is
  // rejected before its names are looked at, even if they match.
  if (field_names.size() < kMinimumWritableFields) return false;
  for (std::size_t i = 0; i < std::size(kLeading); ++i) {
    if (field_names[i] != kLeading[i]) return false;
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> case_table_columns() {
  std::vector<std::pair<std::string, std::string>> columns;
  columns.reserve(kFields.size());
  for (const FieldDef& f : kFields) columns.emplace_back(f.name, declared_type_of(f.type));
  return columns;
}

}  // namespace kelo::cases
