/*
 * Defines the column layout of a short-circuit case table and the record that stores the form's
 * case in it. The 34 named fields come from the shared field list, and the reserve fields 11 to
 * 126 follow them. The names and types of the reserves derive from their numbers, and the whole
 * layout is built once into a static Layout. ks_case_table_columns turns that layout into the
 * columns of a new table, and is_ks_case_table recognises such tables by field count and leading
 * names. ks_case_record_assignments maps the form members onto fields, and
 * KS82_Tabellendaten_speichern writes those assignments one by one.
 */
#include "short_circuit/ks_case_table.h"

#include <array>
#include <string_view>

#include "cases/core/ks_case_fields.h"
#include "common/convert.h"
#include "short_circuit/ks_messages.h"

namespace kelo::short_circuit {

namespace {

using cases::FieldDef;

constexpr ColumnType text(int length) {
  return {FieldKind::kText, length};
}
constexpr ColumnType kSingle{FieldKind::kSingle, 0};
constexpr ColumnType kDouble{FieldKind::kDouble, 0};
constexpr ColumnType kInteger{FieldKind::kInteger, 0};

// The X-macro expands to one FieldDef per named field, in the order of the shared list, filling
// the 34 entries.
constexpr std::array<FieldDef, 34> kCaseFields{{
#define KELO_KS_CASE_FIELD_DEF(name, kind, length) \
  {cases::ks_field::name, {FieldKind::kind, length}},
    KELO_KS_CASE_FIELDS(KELO_KS_CASE_FIELD_DEF)
#undef KELO_KS_CASE_FIELD_DEF
}};

// A reserve field's number is its position less 24.
constexpr int kFirstReserve = 11;
constexpr int kLastReserve = 126;

struct Layout {
  std::vector<std::string> names;  // storage of the reserve names
  std::vector<FieldDef> fields;
};

// Reserves 11 to 16 are double, 31 to 40 are text of 100 characters, and all others are single,
// e.g. 20 is single.
ColumnType reserve_type(int number) {
  if (number <= 16) return kDouble;
  if (number >= 31 && number <= 40) return text(100);
  return kSingle;
}

// The suffix follows the type: 12 gives Reserve_12_double, 35 gives Reserve_35_Text and 20 gives
// Reserve_20_single.
std::string reserve_name(int number) {
  const ColumnType t = reserve_type(number);
  const char* suffix = t.kind == FieldKind::kDouble ? "_double"
                       : t.kind == FieldKind::kText ? "_Text"
                                                    : "_single";
  return "Reserve_" + std::to_string(number) + suffix;
}

const Layout& layout() {
  // Built once on first use. The 116 reserve names are made first and kept in names. Then come the
  // 34 named fields, followed by one FieldDef per reserve in rising number, so reserve n sits at
  // index n + 23.
  static const Layout l = [] {
    Layout out;
    out.names.reserve(kLastReserve - kFirstReserve + 1);
    for (int n = kFirstReserve; n <= kLastReserve; ++n) out.names.push_back(reserve_name(n));
    out.fields.assign(kCaseFields.begin(), kCaseFields.end());
    for (int n = kFirstReserve; n <= kLastReserve; ++n) {
      out.fields.push_back(
          {out.names[static_cast<std::size_t>(n - kFirstReserve)], reserve_type(n)});
    }
    return out;
  }();
  return l;
}

FieldValue num(double value) {
  return FieldValue::number(value);
}

// Project texts lose their blanks around; an empty text is stored as one blank.
FieldValue project_text(std::string_view t) {
  // E.g. "  Netz A " is stored as "Netz A", and an all-blank text as " ".
  const std::string trimmed = trim(t);
  return FieldValue::text(trimmed.empty() ? std::string(" ") : trimmed);
}

// Conductor texts are stored as they are; an empty text as one blank.
FieldValue conductor_text(const std::string& t) {
  return FieldValue::text(t.empty() ? std::string(" ") : t);
}

}  // namespace

std::span<const cases::FieldDef> ks_case_fields() {
  return layout().fields;
}

std::vector<std::pair<std::string, std::string>> ks_case_table_columns() {
  // One column per layout field, named as the field and typed by declared_type_of, in layout
  // order.
  std::vector<std::pair<std::string, std::string>> columns;
  columns.reserve(kKsCaseFieldCount);
  for (const FieldDef& f : ks_case_fields())
    columns.emplace_back(std::string(f.name), declared_type_of(f.type));
  return columns;
}

bool is_ks_case_table(const std::vector<std::string>& field_names) {
  static constexpr std::string_view kLeading[] = {
      cases::ks_field::Projekt_ks, cases::ks_field::Datum_ks, cases::ks_field::Bearbeiter_ks,
      cases::ks_field::Abteilung_ks};
  // A table one field short or one field over still counts; within that range, the first four
  // names must match exactly and in order.
  if (field_names.size() < kKsCaseFieldCount - 1 || field_names.size() > kKsCaseFieldCount + 1)
    return false;
  for (std::size_t i = 0; i < std::size(kLeading); ++i) {
    if (field_names[i] != kLeading[i]) return false;
  }
  return true;
}

std::vector<cases::FieldAssignment> ks_case_record_assignments(const KsFormMembers& m) {
  std::vector<cases::FieldAssignment> a;
  a.reserve(kKsCaseFieldCount);
  // Project texts are trimmed and conductor texts kept as typed. Choices are stored as their list
  // index numbers, and each numeric field stores its value member, not its text.
  auto put = [&a](std::string_view field, FieldValue value) {
    a.push_back({field, std::move(value)});
  };
  put(cases::ks_field::Projekt_ks, project_text(m.Text4_text));
  put(cases::ks_field::Datum_ks, project_text(m.Text21_text));
  put(cases::ks_field::Bearbeiter_ks, project_text(m.Text20_text));
  put(cases::ks_field::Abteilung_ks, project_text(m.Text22_text));
  put(cases::ks_field::Frequenz_ks, num(m.Text3_value));
  put(cases::ks_field::Strombegrenzschalter_ks, num(m.Combo1_index));
  put(cases::ks_field::Ith, num(m.Text15_value));
  put(cases::ks_field::T_k, num(m.Text16_value));
  put(cases::ks_field::generatornah, num(m.Combo2_index));
  put(cases::ks_field::IK2, num(m.Text25_value));
  put(cases::ks_field::IK, num(m.Text24_value));
  put(cases::ks_field::Kappa, num(m.Text26_value));
  put(cases::ks_field::Anzahl_KS_fluesse, num(m.Combo3_index));
  put(cases::ks_field::TK1, num(m.Text27_value));
  put(cases::ks_field::TK2, num(m.Text1_value));
  put(cases::ks_field::TK3, num(m.Text2_value));
  put(cases::ks_field::Leiter_Bmittel, num(m.Combo5_index));
  put(cases::ks_field::Tkr, num(m.Text6_value));
  put(cases::ks_field::Ithr, num(m.Text7_value));
  put(cases::ks_field::theta_b, num(m.Text11_value));
  put(cases::ks_field::theta_e, num(m.Text14_value));
  put(cases::ks_field::A_Leiter, num(m.Text5_value));
  put(cases::ks_field::Leitermaterial_ks, num(m.Combo4_index));
  put(cases::ks_field::Dichte_rho, num(m.Text12_value));
  put(cases::ks_field::waermekapaz, num(m.Text8_value));
  put(cases::ks_field::TK20_ks, num(m.Text10_value));
  put(cases::ks_field::kappa20_ks, num(m.Text9_value));
  put(cases::ks_field::Werkstoff_ks, conductor_text(m.Label12_text));
  put(cases::ks_field::Nennquerschnitt_ks, conductor_text(m.Label13_text));
  put(cases::ks_field::Norm_ks, conductor_text(m.Bezeichnung54_text));
  put(cases::ks_field::Normjahr_ks, num(m.Label15_value));
  put(cases::ks_field::Normmonat_ks, num(m.Bezeichnung4_value));
  put(cases::ks_field::Seilquerschnitt_ks, num(m.Bezeichnung5_value));
  put(cases::ks_field::Mantelquerschnitt_ks, num(m.Bezeichnung14_value));
  // The reserves, field by field in rising number; 11 and 16 to 18 stay Null.
  const std::vector<FieldDef>& fields = layout().fields;
  for (int n = kFirstReserve; n <= kLastReserve; ++n) {
    // Reserve 11 and reserves 16 to 18 get no assignment. Text reserves 31 to 40 get "-", and
    // every other reserve gets 0.
    if (n == 11 || (n >= 16 && n <= 18)) continue;
    // n + 23 is the reserve's index in the layout: reserve 12 sits at 35, just past the 34 named
    // fields.
    const FieldDef& f = fields[static_cast<std::size_t>(n + 23)];
    put(f.name, f.type.kind == FieldKind::kText ? FieldValue::text("-") : num(0.0));
  }
  return a;
}

bool KS82_Tabellendaten_speichern(cases::FieldSink& record, const KsFormMembers& m) {
  // Assignments are applied in order. The first set that throws is reported and ends the write
  // with false, and the fields set before it stay set for the caller's rollback.
  for (const cases::FieldAssignment& step : ks_case_record_assignments(m)) {
    try {
      record.set(step.field, step.value);
    } catch (const RuntimeError& e) {
      report_trapped({" Fehler in Funktion KS82_Tabellendaten_speichern", "KS_Form1",
                      "KS82_Tabellendaten_speichern"},
                     e, "Der Datensatz wurde nicht gespeichert.\r\n");
      return false;
    }
  }
  return true;
}

}  // namespace kelo::short_circuit
