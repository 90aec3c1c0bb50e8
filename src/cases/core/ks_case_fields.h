#pragma once
// The case fields of the short-circuit case table once, in table order:
// name, type and, for a text, its length (the reserves after them follow a
// rule of their own, ks_case_table.cpp). The layout, the writer, the
// browser's display and the loader name a field only through
// ks_field::<name>. The table has one format, so no field carries a version.

#include <string_view>

// X(name, kind, length): FieldKind::kind, length for a text, else 0.
#define KELO_KS_CASE_FIELDS(X)            \
  X(Projekt_ks, kText, 100)               \
  X(Datum_ks, kText, 20)                  \
  X(Bearbeiter_ks, kText, 100)            \
  X(Abteilung_ks, kText, 100)             \
  X(Frequenz_ks, kSingle, 0)              \
  X(Strombegrenzschalter_ks, kInteger, 0) \
  X(Ith, kSingle, 0)                      \
  X(T_k, kSingle, 0)                      \
  X(generatornah, kInteger, 0)            \
  X(IK2, kSingle, 0)                      \
  X(IK, kSingle, 0)                       \
  X(Kappa, kSingle, 0)                    \
  X(Anzahl_KS_fluesse, kInteger, 0)       \
  X(TK1, kSingle, 0)                      \
  X(TK2, kSingle, 0)                      \
  X(TK3, kSingle, 0)                      \
  X(Leiter_Bmittel, kInteger, 0)          \
  X(Tkr, kSingle, 0)                      \
  X(Ithr, kSingle, 0)                     \
  X(theta_b, kSingle, 0)                  \
  X(theta_e, kSingle, 0)                  \
  X(A_Leiter, kSingle, 0)                 \
  X(Leitermaterial_ks, kInteger, 0)       \
  X(Dichte_rho, kSingle, 0)               \
  X(waermekapaz, kSingle, 0)              \
  X(TK20_ks, kSingle, 0)                  \
  X(kappa20_ks, kSingle, 0)               \
  X(Werkstoff_ks, kText, 50)              \
  X(Nennquerschnitt_ks, kText, 50)        \
  X(Norm_ks, kText, 50)                   \
  X(Normjahr_ks, kInteger, 0)             \
  X(Normmonat_ks, kInteger, 0)            \
  X(Seilquerschnitt_ks, kSingle, 0)       \
  X(Mantelquerschnitt_ks, kSingle, 0)

namespace kelo::cases::ks_field {

#define KELO_KS_CASE_FIELD_NAME(name, kind, length) inline constexpr std::string_view name = #name;
KELO_KS_CASE_FIELDS(KELO_KS_CASE_FIELD_NAME)
#undef KELO_KS_CASE_FIELD_NAME

// The browser and the loader ask for five fields as the first versions
// spelled them. A lookup ignores case, so they find TK1 .. TK3, TK20_ks and
// Werkstoff_ks; a refusal names the field as asked.
inline constexpr std::string_view Tk1_as_asked = "Tk1";
inline constexpr std::string_view Tk2_as_asked = "Tk2";
inline constexpr std::string_view Tk3_as_asked = "Tk3";
inline constexpr std::string_view Tk20_ks_as_asked = "Tk20_ks";
inline constexpr std::string_view werkstoff_ks_as_asked = "werkstoff_ks";

}  // namespace kelo::cases::ks_field
