#pragma once
// The table a short-circuit case is stored in: 150 fields in a fixed order,
// no key and no extra column, one record per case, and the writer that
// fills a new record from the short-circuit form's accepted inputs.

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cases/core/case_layout.h"
#include "cases/core/record_writer.h"
#include "short_circuit/form_rules.h"

namespace kelo::short_circuit {

inline constexpr std::size_t kKsCaseFieldCount = 150;
// The table of the standard-case database.
inline constexpr std::string_view kStandardCaseTable = "st_cases";

// The 150 fields in table order: the case fields, then the reserves
// Reserve_11_double .. Reserve_126_single, each numbered by its position
// less 24.
std::span<const cases::FieldDef> ks_case_fields();

// The fields of a new short-circuit case table as (name, declared type)
// pairs, in order.
std::vector<std::pair<std::string, std::string>> ks_case_table_columns();

// True when a table with these field names (in table order) holds
// short-circuit cases: 149 to 151 fields, the first four named exactly
// Projekt_ks, Datum_ks, Bearbeiter_ks and Abteilung_ks (with case).
bool is_ks_case_table(const std::vector<std::string>& field_names);

// The writer's assignments for the case the members hold, in its order.
// Reserve_11_double, Reserve_16_double, Reserve_17_single and
// Reserve_18_single are not among them: they stay Null.
std::vector<cases::FieldAssignment> ks_case_record_assignments(const KsFormMembers& m);

// Writes the case into record, one assignment after the other. An
// assignment the record refuses ends the writer with its message (module
// KS_Form1, head " Fehler in Funktion KS82_Tabellendaten_speichern"), and
// it returns false: the caller then stores nothing.
bool KS82_Tabellendaten_speichern(cases::FieldSink& record, const KsFormMembers& m);

}  // namespace kelo::short_circuit
