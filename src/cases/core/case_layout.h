#pragma once
// The table an ampacity case is stored in: 180 fields in a fixed order, each
// with its name and type, no key and no extra column. Tables of the earlier
// layout have fewer than 178 fields; they are read but never written.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/field_value.h"

namespace kelo::cases {

struct FieldDef {
  std::string_view name;
  ColumnType type;
};

// The 180 fields in table order.
std::span<const FieldDef> case_fields();

inline constexpr std::size_t kCaseFieldCount = 180;
// A table with fewer fields is of the earlier layout: never written.
inline constexpr std::size_t kMinimumWritableFields = 178;
// The table of the quick-access database.
inline constexpr std::string_view kQuickAccessTable = "worst_cases";

// True when a table with these field names (in table order) holds ampacity
// cases: at least 178 fields, the first four named exactly Projekt_db,
// Datum_db, Bearbeiter_db and Abteilung_db (with case).
bool is_case_table(const std::vector<std::string>& field_names);

// The fields of a new case table as (name, declared type) pairs, in order.
std::vector<std::pair<std::string, std::string>> case_table_columns();

}  // namespace kelo::cases
