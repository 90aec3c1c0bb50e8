/*
 * Expands one X-macro list into a string_view constant per field in kelo::cases::field, whose
 * value is the spelling of its own identifier. It also groups the resistance, wind and
 * change-of-state fields into fixed arrays that loops index by position. case_layout.cpp expands
 * the same macro a second time to build the typed field definitions, so adding, removing or
 * reordering an entry changes both the names and the table layout at once. The list holds 180
 * entries, matching kCaseFieldCount. The number in each Reserve_ name is that entry's zero-based
 * position in the list.
 */
#pragma once
// Every field of the ampacity case table once, in table order: its name,
// its type and, for a text, its length. The table layout, the record
// writer, the case loader and the record preview name a field only through
// field::<name>, so a name is written in one place. This is format 2.1; a
// table of the earlier format 2.0 is known only by having fewer than 178
// fields (case_layout.h), so no field carries a version of its own.

#include <string_view>

// X(name, kind, length): FieldKind::kind, length for a text, else 0.
#define KELO_CASE_FIELDS(X)                             \
  X(Projekt_db, kText, 100)                             \
  X(Datum_db, kText, 20)                                \
  X(Bearbeiter_db, kText, 100)                          \
  X(Abteilung_db, kText, 100)                           \
  X(rechnung_cigre601_merker_db, kSingle, 0)            \
  X(rechnung_cigre207_merker_db, kSingle, 0)            \
  X(rechnung_webs_merker_db, kSingle, 0)                \
  X(rechnung_kirn_merker_db, kSingle, 0)                \
  X(rechnung_TBB_merker_db, kSingle, 0)                 \
  X(Hoehe_ueber_NN_db, kSingle, 0)                      \
  X(Winkel_S_S_db, kSingle, 0)                          \
  X(geogr_Breite_db, kSingle, 0)                        \
  X(geo_laeng_db, kSingle, 0)                           \
  X(geo_laeng_zeit_db, kSingle, 0)                      \
  X(Tag_db, kInteger, 0)                                \
  X(Monat_db, kInteger, 0)                              \
  X(Stunden_db, kInteger, 0)                            \
  X(Minuten_db, kInteger, 0)                            \
  X(Windgeschwindigkeit_db, kSingle, 0)                 \
  X(Winkel_W_S_db, kSingle, 0)                          \
  X(Umgebungstemperatur_db, kSingle, 0)                 \
  X(Umgebungstemperaturmerker_db, kInteger, 0)          \
  X(Umgebtemp_merker1_db, kInteger, 0)                  \
  X(Umgebtemp_merker2_db, kInteger, 0)                  \
  X(Bodentemp_db, kSingle, 0)                           \
  X(Bodenart_db, kSingle, 0)                            \
  X(Globalstrahlung_db, kSingle, 0)                     \
  X(Globalstrahlung_Merker_db, kInteger, 0)             \
  X(Bewoelkungsgrad_db, kSingle, 0)                     \
  X(Feldlaenge_db, kSingle, 0)                          \
  X(Netzfrequenz_db, kSingle, 0)                        \
  X(Hoehendifferenz_db, kSingle, 0)                     \
  X(Emissionsverhaeltnis_db, kSingle, 0)                \
  X(Absorptionsverhaeltnis_db, kSingle, 0)              \
  X(Anzahl_Teilleiter_db, kSingle, 0)                   \
  X(Stromstaerke_db, kSingle, 0)                        \
  X(Stromstaerke_Merker_db, kInteger, 0)                \
  X(Stromstaerkebuendel_Merker_db, kSingle, 0)          \
  X(Leitertemp_db, kSingle, 0)                          \
  X(Leitertemp_Merker_db, kInteger, 0)                  \
  X(Bezeichnung1_db, kText, 100)                        \
  X(Bezeichnung2_db, kText, 100)                        \
  X(Norm_db, kText, 100)                                \
  X(Normjahr_db, kInteger, 0)                           \
  X(Normmonat_db, kInteger, 0)                          \
  X(conductor_type_db, kSingle, 0)                      \
  X(conductor_shape_db, kSingle, 0)                     \
  X(Seilquerschnitt_db, kSingle, 0)                     \
  X(Seildurchmesser_db, kSingle, 0)                     \
  X(GMR_db, kSingle, 0)                                 \
  X(GMR_Merker_db, kSingle, 0)                          \
  X(ACDC_R_Option_Merker_db, kSingle, 0)                \
  X(DCR_20_db, kSingle, 0)                              \
  X(ACR_Frequenz_Lumbase_db, kSingle, 0)                \
  X(ACR1_db, kSingle, 0)                                \
  X(TACR1_db, kSingle, 0)                               \
  X(ACR2_db, kSingle, 0)                                \
  X(TACR2_db, kSingle, 0)                               \
  X(ACR3_db, kSingle, 0)                                \
  X(TACR3_db, kSingle, 0)                               \
  X(ACR4_db, kSingle, 0)                                \
  X(TACR4_db, kSingle, 0)                               \
  X(ACR5_db, kSingle, 0)                                \
  X(TACR5_db, kSingle, 0)                               \
  X(ACR6_db, kSingle, 0)                                \
  X(TACR6_db, kSingle, 0)                               \
  X(DrahtzahlLeiter_db, kSingle, 0)                     \
  X(DrahtdurchmesserLeiter_db, kSingle, 0)              \
  X(DrahtlagenzahlLeiter_db, kSingle, 0)                \
  X(Mantelquerschnitt_db, kSingle, 0)                   \
  X(Dichte_Leiterwerkstoff1_db, kDouble, 0)             \
  X(c_leiter20_db, kDouble, 0)                          \
  X(beta_leiter20_db, kDouble, 0)                       \
  X(DC_Resist_Leiter_db, kDouble, 0)                    \
  X(T_Koeff_DC_Resist_Leiter_linear_db, kDouble, 0)     \
  X(T_Koeff_DC_Resist_Leiter_quadrat_db, kDouble, 0)    \
  X(DrahtzahlTraeger_db, kSingle, 0)                    \
  X(DrahtdurchmesserTraeger_db, kSingle, 0)             \
  X(KerndurchmesserTraeger_db, kSingle, 0)              \
  X(KernquerschnittTraeger_db, kSingle, 0)              \
  X(Dichte_traegerwerkstoff1_db, kDouble, 0)            \
  X(c_traeger20_db, kDouble, 0)                         \
  X(beta_traeger20_db, kDouble, 0)                      \
  X(DC_Resist_traeger_db, kDouble, 0)                   \
  X(T_Koeff_DC_Resist_traeger_linear_db, kDouble, 0)    \
  X(T_Koeff_DC_Resist_traeger_quadrat_db, kDouble, 0)   \
  X(Dauerstrombelastbarkeit_db, kSingle, 0)             \
  X(Seiltemperatur_max_db, kSingle, 0)                  \
  X(Anmerkung_db, kText, 250)                           \
  X(KniepunktTemperatur_db, kSingle, 0)                 \
  X(radialthermalconductivity_unter_KPT_db, kSingle, 0) \
  X(radialthermalconductivity_ueber_KPT_db, kSingle, 0) \
  X(Temp_min_db, kSingle, 0)                            \
  X(Temp_max_db, kSingle, 0)                            \
  X(Schrittweite_Temp_db, kInteger, 0)                  \
  X(Strom_min_db, kSingle, 0)                           \
  X(Strom_max_db, kSingle, 0)                           \
  X(Schrittweite_Strom_db, kInteger, 0)                 \
  X(Wind1_db, kSingle, 0)                               \
  X(Wind2_db, kSingle, 0)                               \
  X(Wind3_db, kSingle, 0)                               \
  X(Wind4_db, kSingle, 0)                               \
  X(Wind5_db, kSingle, 0)                               \
  X(Wind6_db, kSingle, 0)                               \
  X(Messwert_Strom_db, kSingle, 0)                      \
  X(Messwert_Temperatur_db, kSingle, 0)                 \
  X(Gravi_merker1_db, kInteger, 0)                      \
  X(Formel_merker1_db, kInteger, 0)                     \
  X(wzsz_merker_db, kInteger, 0)                        \
  X(Z1_merker_db, kSingle, 0)                           \
  X(Z1_Strom_db, kSingle, 0)                            \
  X(Z1_TEMP_db, kSingle, 0)                             \
  X(Z1_min_db, kSingle, 0)                              \
  X(Z1_sec_db, kSingle, 0)                              \
  X(Z2_merker_db, kSingle, 0)                           \
  X(Z2_Strom_db, kSingle, 0)                            \
  X(Z2_TEMP_db, kSingle, 0)                             \
  X(Z2_min_db, kSingle, 0)                              \
  X(Z2_sec_db, kSingle, 0)                              \
  X(Z3_merker_db, kSingle, 0)                           \
  X(Z3_Strom_db, kSingle, 0)                            \
  X(Z3_TEMP_db, kSingle, 0)                             \
  X(Z3_min_db, kSingle, 0)                              \
  X(Z3_sec_db, kSingle, 0)                              \
  X(Z4_merker_db, kSingle, 0)                           \
  X(Z4_Strom_db, kSingle, 0)                            \
  X(Z4_TEMP_db, kSingle, 0)                             \
  X(Z4_min_db, kSingle, 0)                              \
  X(Z4_sec_db, kSingle, 0)                              \
  X(Z5_merker_db, kSingle, 0)                           \
  X(Z5_Strom_db, kSingle, 0)                            \
  X(Z5_TEMP_db, kSingle, 0)                             \
  X(Z5_min_db, kSingle, 0)                              \
  X(Z5_sec_db, kSingle, 0)                              \
  X(Z6_merker_db, kSingle, 0)                           \
  X(Z6_Strom_db, kSingle, 0)                            \
  X(Z6_TEMP_db, kSingle, 0)                             \
  X(Z6_min_db, kSingle, 0)                              \
  X(Z6_sec_db, kSingle, 0)                              \
  X(Reserve_139_Text, kText, 100)                       \
  X(Reserve_140_Text, kText, 100)                       \
  X(Reserve_141_Text, kText, 100)                       \
  X(Reserve_142_Text, kText, 100)                       \
  X(Reserve_143_Text, kText, 100)                       \
  X(Reserve_144_Text, kText, 100)                       \
  X(Reserve_145_Text, kText, 100)                       \
  X(Reserve_146_Text, kText, 100)                       \
  X(Reserve_147_Text, kText, 100)                       \
  X(Reserve_148_Text, kText, 100)                       \
  X(Reserve_149_single, kSingle, 0)                     \
  X(Reserve_150_single, kSingle, 0)                     \
  X(Reserve_151_single, kSingle, 0)                     \
  X(Reserve_152_single, kSingle, 0)                     \
  X(Reserve_153_single, kSingle, 0)                     \
  X(Reserve_154_single, kSingle, 0)                     \
  X(Reserve_155_single, kSingle, 0)                     \
  X(Reserve_156_single, kSingle, 0)                     \
  X(Reserve_157_single, kSingle, 0)                     \
  X(Reserve_158_single, kSingle, 0)                     \
  X(Reserve_159_single, kSingle, 0)                     \
  X(Reserve_160_single, kSingle, 0)                     \
  X(Reserve_161_single, kSingle, 0)                     \
  X(Reserve_162_single, kSingle, 0)                     \
  X(Reserve_163_single, kSingle, 0)                     \
  X(Reserve_164_single, kSingle, 0)                     \
  X(Reserve_165_single, kSingle, 0)                     \
  X(Reserve_166_single, kSingle, 0)                     \
  X(Reserve_167_single, kSingle, 0)                     \
  X(Reserve_168_single, kSingle, 0)                     \
  X(Reserve_169_single, kSingle, 0)                     \
  X(Reserve_170_single, kSingle, 0)                     \
  X(Reserve_171_single, kSingle, 0)                     \
  X(Reserve_172_single, kSingle, 0)                     \
  X(Reserve_173_single, kSingle, 0)                     \
  X(Reserve_174_single, kSingle, 0)                     \
  X(Reserve_175_single, kSingle, 0)                     \
  X(Reserve_176_single, kSingle, 0)                     \
  X(Reserve_177_single, kSingle, 0)                     \
  X(Reserve_178_single, kSingle, 0)                     \
  X(Reserve_179_single, kSingle, 0)

namespace kelo::cases::field {

// The #name stringizes the identifier, so each constant's value is its own name: field::Tag_db
// holds "Tag_db". A lookup by constant therefore matches the column name exactly, case included.
// The kind and length of each entry are ignored here. inline constexpr gives one definition shared
// by every translation unit that includes the header.
#define KELO_CASE_FIELD_NAME(name, kind, length) inline constexpr std::string_view name = #name;
// The helper is undefined right after this expansion so it does not leak into includers.
// KELO_CASE_FIELDS itself stays defined, so case_layout.cpp can expand it with its own helper.
KELO_CASE_FIELDS(KELO_CASE_FIELD_NAME)
#undef KELO_CASE_FIELD_NAME

// The AC resistances and their temperatures, in pairs as the six rows of
// the resistance table hold them.
inline constexpr std::string_view kAcResistancePairs[12] = {ACR1_db, TACR1_db, ACR2_db, TACR2_db,
                                                            ACR3_db, TACR3_db, ACR4_db, TACR4_db,
                                                            ACR5_db, TACR5_db, ACR6_db, TACR6_db};

// The wind speeds of the result table's six columns.
inline constexpr std::string_view kWindSpeeds[6] = {Wind1_db, Wind2_db, Wind3_db,
                                                    Wind4_db, Wind5_db, Wind6_db};

// The fields of the six change-of-state rows: kind, new current, new
// temperature, minutes, seconds.
inline constexpr std::string_view kStateRows[6][5] = {
    {Z1_merker_db, Z1_Strom_db, Z1_TEMP_db, Z1_min_db, Z1_sec_db},
    {Z2_merker_db, Z2_Strom_db, Z2_TEMP_db, Z2_min_db, Z2_sec_db},
    {Z3_merker_db, Z3_Strom_db, Z3_TEMP_db, Z3_min_db, Z3_sec_db},
    {Z4_merker_db, Z4_Strom_db, Z4_TEMP_db, Z4_min_db, Z4_sec_db},
    {Z5_merker_db, Z5_Strom_db, Z5_TEMP_db, Z5_min_db, Z5_sec_db},
    {Z6_merker_db, Z6_Strom_db, Z6_TEMP_db, Z6_min_db, Z6_sec_db}};

}  // namespace kelo::cases::field
