/*
 * Reads and judges the inputs of the steady-state Excel batch into model::input().
 * read_steady_fixed_input reads the fixed_input sheet once: the B2 identifier against the layout,
 * the method flags, site and weather values, currents, temperature, calculation type and conductor
 * data, and sets the Per_row_column_flags entry of each empty cell to 2. read_steady_row then
 * reads one data row, only for the positions batch.per_row admits, and adds the bundle current
 * kept in fixed_bundle_current. Two tables, site_params and conductor_params, give each parameter
 * its cells, its condition, its test and its store and clear functions. Judge holds the current
 * cell so that each refusal names it and sets Input_ok to 0.
 */
#include "excel/core/steady_inputs.h"

#include <cmath>
#include <limits>
#include <vector>

#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "model/error_handler.h"
#include "rating/steady/steady_methods.h"

namespace kelo::excel_core {
namespace {

// Module and procedure names passed to Handle_runtime_error with a caught RuntimeError.
constexpr const char* kModule = "MODUL02EXCEL";
// Reader name for the same runtime error report.
constexpr const char* kReader = "S_02_io_excel_Fixed_input_einlesen_pruefen_stat";
// Every fixed_input value stands in column C; only the row differs.
constexpr int32_t kColumnC = 3;
// Infinite bounds let every finite value pass the range test, for parameters judged only by their
// kind or with no range at all.
constexpr double kAny = std::numeric_limits<double>::infinity();
// Standard gravity in m/s², set both in a new batch's context and each time fixed_input is read.
constexpr double kStandardGravity = 9.80665;

// A text in both languages; each line ends with CR LF.
struct Detail {
  // Chosen when UI_language is 1.
  const char* de;
  // Chosen when UI_language is 2.
  const char* en;
};
// Empty texts: the refusal message shows the cell and its text with no further explanation.
constexpr Detail kNoDetail{"", ""};

// Any language code other than 1 or 2 gives an empty string, so the messages then carry no detail.
std::string in_language(const Detail& d) {
  const int16_t lang = model::language().UI_language;
  if (lang == 1) return d.de;
  if (lang == 2) return d.en;
  return {};
}

using model::german;

// A box of its own before the incorrect-cell message (critical, OK).
void own_box(const Detail& text, const char* title_de, const char* title_en) {
  // For other language codes no box is shown at all.
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  // The text is also left in the shared message record before the box shows it.
  model::messages().Msg_text = in_language(text);
  host().message_box(model::messages().Msg_text, mb::kOk + mb::kCritical,
                     lang == 1 ? title_de : title_en);
}

// ------------------------------------------------------------- detail texts

constexpr Detail kCombination{
    "Die Berechnung für Kreisring-Stromschienen kann nicht\r\n"
    "parallel zur Berechnung von Leiterseilen durchgeführt werden.\r\n"
    "Bitte setzen sie in Zelle C7 die Berechnungsmethode für KR-Stromschienen auf den Wert 0.\r\n",
    "The calculation for tubular busbars can not be carried out\r\n"
    "parallel to the calculation of overhead conductors.\r\n"
    "Please set the calculation method for tubular busbars in cell C7 to the value 0.\r\n"};
constexpr Detail kBundleWhole{"Anzahl Teilleiter muß eine ganze Zahl\r\nvon 1 bis 8 sein.\r\n",
                              "Number of conductors: Range is 1 to 8\r\n"};
constexpr Detail kBundleRange{
    "Minimalwert für Anzahl Teilleiter beträgt 1\r\nMaximalwert für Anzahl Teilleiter beträgt "
    "8.\r\n",
    "Minimum value for number of conductors is 1\r\nmaximum value for number of conductors is "
    "8\r\n"};
constexpr Detail kOnlyOneCurrentFixed{
    "Es darf nur entweder die Stromstärke des Teilleiters\r\n"
    "oder die Stromstärke des gesamten Bündelleiters angegeben werden.\r\n",
    "You have to edit exclusively the current of the single conductor\r\n"
    "or the current of the whole conductor bundle\r\n"};
constexpr Detail kOnlyOneCurrentRow{
    "Es darf nur entweder die Stromstärke des Teilleiters\r\n"
    "oder die Stromstärke des gesamten Bündelleiters angegeben werden.\r\n",
    "You should edit current of single conductor\r\nor current of the whole conductor bundle\r\n"};
constexpr Detail kNeitherCurrent{
    "Es wurde für aktuelle Berechnung weder eine Teilleiter-Stromstärke\r\n"
    "noch eine Gesamtstromstärke angegeben.\r\n",
    "For the momentarily calculation there isn't an input value for\r\n"
    "the current of a single conductor nor for the whole conductor bundle\r\n"};
constexpr Detail kConductorTemperature{
    "Maximalwert für Seiltemperatur beträgt 500 °C\r\nMinimalwert für Seiltemperatur beträgt "
    "-50°C\r\n",
    "Maximum value for conductor temperature is 500°C\r\n"
    "Minimum value for conductor temperature is -50°C\r\n"};
constexpr Detail kNoDirection{
    "Für diese Zeile ist keine Berechnungsart angegeben, auch nicht in einer Zeile davor:\r\n"
    "1 = Stromstärke bei gegebener Leitertemperatur,\r\n"
    "2 = Leitertemperatur bei gegebener Stromstärke.\r\n",
    "No calculation type is given for this row, nor in a row before:\r\n"
    "1 = current at a given conductor temperature,\r\n"
    "2 = conductor temperature at a given current.\r\n"};
constexpr Detail kGmrOfRowDiameter{
    "Der mittlere geometrische Radius aus fixed_input (Zelle C59) muss mindestens das\r\n"
    "0,01-fache und weniger als das 1,1-fache des halben Außendurchmessers betragen.\r\n",
    "The geometric mean radius of fixed_input (cell C59) must be at least 0.01 times\r\n"
    "and less than 1.1 times half the outer diameter.\r\n"};

constexpr Detail kRadiationBox{
    "Maximalwert für die Globalstrahlung beträgt 1370 W /qm !\r\n"
    "=Solarkonstante bei senkrechtem Strahleneinfall\r\n"
    "ohne Schwächung durch Erdatmosphäre!\r\n"
    "Geben Sie bitte einen geringeren Wert ein",
    "Maximum value for solar heating is 1370 W /qm !\r\n"
    "Please use a value beneath the maximum value !"};
constexpr Detail kFrequencyTb207Kirn{
    "Die Berechnungen nach Cigre TB 207 und/oder Kirn \r\n"
    "können nur für Netzfrequenzen von 50 - 60 Hz durchgeführt werden.\r\n"
    "Bitt ändern sie den Wert der Netzfrequenz.\r\n",
    "Calculations by Cigre TB 207 or Kirn can only be carried out\r\n"
    "for frequencies from 50Hz - 60 Hz. \r\n"
    "Please correct your input for frequency \r\n"};
constexpr Detail kFrequencyBusbar{
    "Die Berechnung für Kreisring-Stromschienen\r\n"
    "kann nur für Frequenzen von: \r\n"
    "von 50 Hz bis 60 Hz oder Gleichstrom 0 Hz durchgeführt werden.\r\n"
    "Bitte ändern sie den Wert der Netzfrequenz.\r\n",
    "Calculations for Tubular busbars can only be carried out\r\n"
    "for frequencies from 50Hz - 60 Hz and 0 Hz (DC). \r\n"
    "Please correct your input for frequency \r\n"};
constexpr Detail kFrequencyTb601Webs{
    "Die Berechnungen nach Cigre TB 601 und/oder Webs \r\n"
    "können nur für Frequenzen von: \r\n"
    " 1 bis 60 Hz oder Gleichstrom (0 Hz) durchgeführt werden.\r\n"
    "Bitte ändern sie den Wert der Netzfrequenz.\r\n",
    "Calculations by Cigre TB 601 or Webs can only be carried out\r\n"
    "for frequencies from 0 Hz (DC) to 60 Hz. \r\n"
    "Please correct your input for frequency \r\n"};
constexpr Detail kSingleLayerBox{
    "Das ausgewählte Seil ist ein Verbundleiter mit EINER Lage Leitermaterial\r\n"
    "und einem magnetischen Kern. \r\n"
    "Dies Seile sind im vorliegenden Programm von der Berechnung nach Cigre TB 601\r\n"
    "aufgrund ihrer großen magnetischen Verlust ausgeschlossen\r\n"
    "und auch nicht für hochbelastete Leitungen geeignet.\r\n"
    "Weitere Erläuterungen siehe Benutzerhandbuch Tumi V.8.1\r\n"
    "Bitte wählen sie ein anderes Seil oder ein anderes Berechnungsverfahren.\r\n",
    "The chosen conductor ist a SINGLE layer conductor with a magentic core.\r\n"
    "Within this application the calculation by Cigre TB 601\r\n"
    "is excluded because of their big magnetic losses / transformer effects\r\n"
    "at high currents.This conductor are absolutely not suitable \r\n"
    "for overhead lines with high ampacitiy / current densities.\r\n"
    "For further information see userbook Tumi V.8.1.\r\n"
    "Please choose another conductor\r\n"
    "or another calculation method.\r\n"};

// --------------------------------------------------- site and weather rows

using model::InputData;
using Store = void (*)(InputData&, double, const std::string&);
using Clear = void (*)(InputData&);

// Which selected methods need a parameter.
enum class Need { kAlways, kWebsKirn, kKirn, kAbsorbing };

// Decides whether a site parameter is read at all, by the method flags as they stand after the
// method rows. Latitude (kWebsKirn), for example, is skipped unless Webs or Kirn is 1.
bool needed(Need n, const InputData& in) {
  switch (n) {
    case Need::kAlways:
      return true;
    case Need::kWebsKirn:
      return in.Method_Webs == 1 || in.Method_Kirn == 1;
    case Need::kKirn:
      return in.Method_Kirn == 1;
    case Need::kAbsorbing:
      return in.Method_TB601 == 1 || in.Method_TB207 == 1 || in.Method_Puffer == 1;
  }
  // Reached only for a value outside the four named needs.
  return false;
}

// How judge_site tests a value: kNumber a range in single precision, kWhole a rounded whole
// number, kRadiation a range with its own box in data rows, kFrequency the tests of the selected
// methods.
enum class SiteKind { kNumber, kWhole, kRadiation, kFrequency };

struct SiteParam {
  // Index into Per_row_column_flags and the position batch.per_row is asked about.
  int position;
  // Altitude at fixed_input row 19, for example, is read from column 4 of a data row.
  int32_t fixed_row;  // its column in the rows is fixed_row - 15
  Need need;
  SiteKind kind;
  // Inclusive bounds: compared as floats by within for kNumber and kRadiation, cast to int32 for
  // kWhole, unused for kFrequency.
  double lo, hi;
  Detail range;
  Detail row_range;  // where a row's message words it differently (de == nullptr: the same)
  // Gets the accepted value as a double and the cell's shown text; the clear function empties both
  // after a refusal.
  Store store;
  Clear clear;
};

// Expands to the store and clear lambdas of an entry's last two members; the field and its _text
// twin must both exist in InputData.
#define KELO_NUMBER(field)                                                               \
  [](InputData& d, double v, const std::string& t) { d.field = v, d.field##_text = t; }, \
      [](InputData& d) { d.field = 0.0, d.field##_text.clear(); }
// Like KELO_NUMBER but casts to the field's type; kWhole values arrive already rounded.
#define KELO_WHOLE(field, type)                         \
  [](InputData& d, double v, const std::string& t) {    \
    d.field = static_cast<type>(v), d.field##_text = t; \
  },                                                    \
      [](InputData& d) { d.field = 0, d.field##_text.clear(); }

// The null texts mark a row message identical to the fixed_input one; judge_site tests de before
// using row_range.
constexpr Detail kSame{nullptr, nullptr};

// Built once on first call. Entries follow fixed_input rows 19 to 42 with rows 24, 32 and 37 left
// out, and positions run 1 to 21 in table order, so a row reads columns 4 to 27.
const std::vector<SiteParam>& site_params() {
  static const std::vector<SiteParam> params = {
      {1,
       19,
       Need::kAlways,
       SiteKind::kNumber,
       0,
       4500,
       {"Maximalwert Höhe = 4500 m über N.N. , Minimalwert = 0 !\r\n",
        "Maximum value: height above sea level = 4500 m , minimum value = 0 !\r\n"},
       kSame,
       KELO_NUMBER(Altitude)},
      {2,
       20,
       Need::kAlways,
       SiteKind::kNumber,
       0,
       360,
       {"Maximalwert für Winkel Seil/Nord beträgt 360° !\r\nMinimalwert für Winkel beträgt 0° "
        "!\r\n",
        "Maximum value for angle conductor to north is 360° !\r\n"
        "Minimum value for angle conductor to north is 0° !\r\n"},
       kSame,
       [](InputData& d, double v, const std::string& t) {
         // The azimuth is also kept as an angle from south, v - 180: 90° from north gives -90. Its
         // text comes from number_text, not from the cell.
         d.Conductor_azimuth = v, d.Conductor_azimuth_text = t;
         d.Conductor_angle_south = v - 180.0;
         d.Conductor_angle_south_text = number_text(d.Conductor_angle_south);
       },
       [](InputData& d) {
         // Clearing resets the azimuth and its derived angle together, so neither survives a
         // refusal.
         d.Conductor_azimuth = 0.0, d.Conductor_azimuth_text.clear();
         d.Conductor_angle_south = 0.0, d.Conductor_angle_south_text.clear();
       }},
      {3,
       21,
       Need::kWebsKirn,
       SiteKind::kNumber,
       -90,
       90,
       {"Maximalwert geogr. Breite beträgt + 90° (Nordpol),\r\n"
        "Minimalwert geogr. Breite beträgt - 90° (Südpol).\r\n",
        "Maximum value for latitude is + 90° (north pole)!\r\n"
        "Minimum value for latitude is - 90° (south pole)!\r\n"},
       kSame,
       KELO_NUMBER(Latitude)},
      {4,
       22,
       Need::kWebsKirn,
       SiteKind::kNumber,
       -180,
       180,
       {"Maximalwert geogr. Länge beträgt + 180 °,\r\nMinimalwert geogr. Länge beträgt - 180°\r\n",
        "Maximum value for longitude is + 180° !\r\nMinimum value for longitude is - 180°!\r\n"},
       {"Maximalwert geogr. Länge beträgt + 180°,\r\nMinimalwert geogr. Länge beträgt - 180°\r\n",
        "Maximum value for longitude is + 180° !\r\nMinimum value for longitude is - 180°!\r\n"},
       KELO_NUMBER(Longitude)},
      {5,
       23,
       Need::kWebsKirn,
       SiteKind::kNumber,
       -180,
       180,
       {"Maximalwert geogr. Länge der Ortszeit-Zone beträgt + 180 °,\r\n"
        "Minimalwert geogr. Länge der Ortszeit-Zone beträgt - 180°\r\n",
        "Maximum value for longitude of local standard time zone is + 180° ,\r\n"
        "Minimum value for longitude of local standard time zone is - 180°!\r\n"},
       kSame,
       KELO_NUMBER(Time_zone_longitude)},
      // Wind speed and ambient temperature: the ranges of the transient batch.
      {6,
       25,
       Need::kAlways,
       SiteKind::kNumber,
       0,
       200,
       {"Maximalwert für Windgeschwindigkeit beträgt 200 m/s !\r\n"
        "Minimalwert für Windgeschwindigkeit beträgt 0 m/s !\r\n",
        "Maximum value for windspeed is 200 m/s !\r\nMinimum value for windspeed is 0 m/s !\r\n"},
       kSame,
       KELO_NUMBER(Wind_speed)},
      {7,
       26,
       Need::kAlways,
       SiteKind::kNumber,
       0,
       360,
       {"Maximalwert für Winkel Wind/Nord beträgt 360° !\r\n"
        "Minimalwert für Winkel Wind/Nord beträgt 0° !\r\n",
        "Maximum value for angle wind to north is 360° !\r\n"
        "Minimum value for angle wind to north is 0° !\r\n"},
       kSame,
       [](InputData& d, double v, const std::string& t) {
         // The wind direction is derived the same way: 270° from north gives 90.
         d.Wind_azimuth = v, d.Wind_azimuth_text = t;
         d.Wind_angle_south = v - 180.0;
         d.Wind_angle_south_text = number_text(d.Wind_angle_south);
       },
       [](InputData& d) {
         // As for the conductor, both the azimuth and its derived angle are emptied.
         d.Wind_azimuth = 0.0, d.Wind_azimuth_text.clear();
         d.Wind_angle_south = 0.0, d.Wind_angle_south_text.clear();
       }},
      {8,
       27,
       Need::kAlways,
       SiteKind::kNumber,
       -50,
       60,
       {"Maximalwert für Umgebungstemperatur beträgt 60 °C\r\n"
        "Minimalwert für Umgebungstemperatur beträgt -50°C\r\n",
        "Maximum value for ambient temperature is 60°C\r\n"
        "Minimum value for ambient temperature is -50°C\r\n"},
       kSame,
       KELO_NUMBER(Ambient_temperature)},
      {9, 28, Need::kKirn, SiteKind::kNumber, -kAny, kAny, kNoDetail, kSame,
       KELO_NUMBER(Ground_temperature)},
      {10,
       29,
       Need::kKirn,
       SiteKind::kNumber,
       0.01,
       1,
       {"Maximalwert für Bodenbeschaffenheit beträgt 1,0\r\n"
        "Minimalwert für Bodenbeschaffenheit beträgt 0,01.\r\n",
        "Maximum value for ground reflectivity / albedo / albedo is 1,0 \r\n"
        "Minimum value for ground reflectivity / albedo / albedo is 0,01.\r\n"},
       kSame,
       KELO_NUMBER(Albedo)},
      {11,
       30,
       Need::kAlways,
       SiteKind::kRadiation,
       0,
       1370,
       {"Maximalwert für Globalstrahlung beträgt 1370,\r\n"
        "Minimalwert für Globalstrahlung beträgt 0.\r\n",
        "Maximum value for solar heating is 1370 W /qm \r\n"
        "Minimum value for solar heating is 0 W /qm .\r\n"},
       kSame,
       KELO_NUMBER(Global_radiation)},
      {12,
       31,
       Need::kKirn,
       SiteKind::kNumber,
       0.001,
       1.001,
       {"Maximalwert für Bewölkungsgrad beträgt 1\r\nMinimalwert für Bewölkungsgrad beträgt "
        "0,01.\r\n",
        "Maximum value for clearness ratio is 1 \r\nMinimum value for clearness ratio is 0,01 "
        ".\r\n"},
       {"Maximalwert für Bewölkungsgrad beträgt 1\r\nMinimalwert für Bewölkungsgrad beträgt "
        "0,01.\r\n",
        "Maximum value for clearness ratio is 1 \r\nMinimum value for clearness ratio is "
        "0,01.\r\n"},
       KELO_NUMBER(Clearness_ratio)},
      {13,
       33,
       Need::kWebsKirn,
       SiteKind::kWhole,
       1,
       31,
       {"Maximalwert für Tag des Monats beträgt 31,\r\nMinimalwert für Tag des Monats beträgt "
        "1.\r\n",
        "Maximum value for day of the month is 31 \r\nMinimum value for day of the month is "
        "1.\r\n"},
       kSame,
       KELO_WHOLE(Calc_day, int32_t)},
      {14,
       34,
       Need::kWebsKirn,
       SiteKind::kWhole,
       1,
       12,
       {"Maximalwert für Monat beträgt 12\r\nMinimalwert für Monat beträgt 1.\r\n",
        "Maximum value for month is 12\r\nMinimum value for month is 1.\r\n"},
       kSame,
       KELO_WHOLE(Calc_month, int16_t)},
      {15,
       35,
       Need::kWebsKirn,
       SiteKind::kWhole,
       0,
       24,
       {"Maximalwert für Stunde beträgt 24,\r\nMinimalwert für Stunde beträgt 0.\r\n",
        "Maximum value for hour is 24\r\nMinimum value for hour is 0.\r\n"},
       kSame,
       KELO_WHOLE(Calc_hour, int16_t)},
      {16,
       36,
       Need::kWebsKirn,
       SiteKind::kWhole,
       0,
       59,
       {"Maximalwert für Minute beträgt 59,\r\nMinimalwert für Minute beträgt 0.\r\n",
        "Maximum value for minute is 59\r\nMinimum value for minute is 0.\r\n"},
       kSame,
       KELO_WHOLE(Calc_minute, int16_t)},
      {17,
       38,
       Need::kKirn,
       SiteKind::kNumber,
       1,
       9999,
       {"Maximalwert für Spannfeldlänge beträgt 9999 m,\r\n"
        "Minimalwert für Spannfeldlänge beträgt 1 m.\r\n",
        "Maximum value for span length is 9999\r\nMinimum value for span length is 1.\r\n"},
       kSame,
       KELO_NUMBER(Span_length)},
      {18,
       39,
       Need::kKirn,
       SiteKind::kNumber,
       -1000,
       1000,
       {"Maximalwert für Höhendifferenz beträgt 1000 m,\r\n"
        "Minimalwert für Höhendifferenz beträgt -1000 m.\r\n",
        "Maximum value for difference of altitude is 1000\r\n"
        "Minimum value for difference of altitude is -1000.\r\n"},
       kSame,
       KELO_NUMBER(Height_difference)},
      {19, 40, Need::kAlways, SiteKind::kFrequency, -kAny, kAny, kNoDetail, kSame,
       KELO_NUMBER(Frequency)},
      {20,
       41,
       Need::kAlways,
       SiteKind::kNumber,
       0.3,
       0.9,
       {"Maximalwert für Emissionsverhaeltnis beträgt 0,9\r\n"
        "Minimalwert für Emissionsverhaeltnis beträgt 0,3 .\r\n",
        "Maximum value for emissivity is 0,9\r\nMinimum value for emissivity is 0,3\r\n"},
       kSame,
       KELO_NUMBER(Emissivity)},
      {21,
       42,
       Need::kAbsorbing,
       SiteKind::kNumber,
       0.3,
       0.9,
       {"Maximalwert für Absorptionsverhaeltnis beträgt 0,9\r\n"
        "Minimalwert für Absorptionsverhaeltnis beträgt 0,3 .\r\n",
        "Maximum value for absorptivity is 0,9\r\nMinimum value for absorptivity is 0,3\r\n"},
       kSame,
       KELO_NUMBER(Absorptivity)},
  };
  return params;
}

// ------------------------------------------------------------ conductor rows

// Whether a conductor parameter is read: the method flags and the codes as
// they stand, or (fixed_input of a per-row workbook) a code that comes per row.
struct Codes {
  // A reference, so values stored by earlier entries of the same loop count: Conductor_type, read
  // first, decides later conditions such as cored().
  const InputData& in;
  const SteadyBatch* per_row_of = nullptr;  // the per-row workbook's fixed_input reader

  // A code that comes per row is unknown on fixed_input, so mode, type and gmr_given then answer
  // true for every value asked. With Conductor_type per row (position 49), cored() is true and TB
  // 601 reads the core diameter from fixed_input.
  bool per_row(int position) const {
    return per_row_of != nullptr && per_row_of->per_row(position);
  }
  bool tb601() const { return in.Method_TB601 == 1; }
  bool tb207() const { return in.Method_TB207 == 1; }
  bool kirn() const { return in.Method_Kirn == 1; }
  bool webs() const { return in.Method_Webs == 1; }
  bool busbar() const { return in.Method_Puffer == 1; }
  // Resistance mode per row is position 51.
  bool mode(int16_t m) const { return in.Resistance_mode == m || per_row(51); }
  bool type(int16_t t) const { return in.Conductor_type == t || per_row(49); }
  // Conductor type 2 or 4.
  bool cored() const { return type(2) || type(4); }
  bool gmr_given() const { return in.GMR_entered == 1 || per_row(52); }
};

// kCode a rounded whole number within code_lo..code_hi, kNumber any single, kPositive above zero,
// kGmr checked against the diameter, kAcFrequency 0 to 100, kLayerCount a 16-bit whole number with
// the TB 601 single-layer test.
enum class ConductorKind { kCode, kNumber, kPositive, kGmr, kAcFrequency, kLayerCount };

struct ConductorParam {
  int32_t fixed_row;
  int32_t column;  // in a row of the per-row workbook
  // Index into Per_row_column_flags and the position batch.per_row is asked about.
  int position;
  ConductorKind kind;
  // Bounds used only by kCode entries; 0 elsewhere.
  int16_t code_lo, code_hi;
  // Whether the parameter is read at all, given the method flags and codes.
  bool (*read_when)(const Codes&);
  Store store;
  Clear clear;
};

// For float fields whose text member is named separately, as GMR and GMR_text.
#define KELO_FLOAT_FIELD(field, text)                \
  [](InputData& d, double v, const std::string& t) { \
    d.field = static_cast<float>(v), d.text = t;     \
  },                                                 \
      [](InputData& d) { d.field = 0.0F, d.text.clear(); }
// Codes arrive rounded by whole_within and are cast to int16.
#define KELO_CODE_FIELD(field)                             \
  [](InputData& d, double v, const std::string& t) {       \
    d.field = static_cast<int16_t>(v), d.field##_text = t; \
  },                                                       \
      [](InputData& d) { d.field = 0, d.field##_text.clear(); }

// One instance per pair index so the table holds plain function pointers; KELO_PAIR uses K from 1
// to 12.
template <int K>
void store_pair(InputData& d, double v, const std::string& t) {
  d.AC_RT_pairs[K].value = static_cast<float>(v);
  d.AC_RT_pairs[K].text = t;
}
template <int K>
void clear_pair(InputData& d) {
  d.AC_RT_pairs[K].value = 0.0F;
  d.AC_RT_pairs[K].text.clear();
}

bool always(const Codes&) {
  return true;
}
// The AC resistance frequency and its twelve pairs are read only with TB 601 in resistance mode 2,
// or with the mode given per row.
bool pairs_needed(const Codes& c) {
  return c.tb601() && c.mode(2);
}

// Fixed row 63 + k, row column 46 + k, position 54 + k: k = 1 gives row 64, column 47, position
// 55; k = 12 gives row 75, column 58, position 66.
#define KELO_PAIR(k)                                                                         \
  {                                                                                          \
    63 + (k), 46 + (k), 54 + (k), ConductorKind::kNumber, 0, 0, pairs_needed, store_pair<k>, \
        clear_pair<k>                                                                        \
  }

// In the order fixed_input reads them; the rows read 58 and 59 before 61.
const std::vector<ConductorParam>& conductor_params() {
  // Built once on first call. The resistance mode (row 61) stands fourth, at index 3, ahead of
  // rows 58 and 59; conductor_params_in_row_order takes it by that index.
  static const std::vector<ConductorParam> params = {
      {54, 38, 49, ConductorKind::kCode, 1, 4, always, KELO_CODE_FIELD(Conductor_type)},
      {55, 39, 50, ConductorKind::kCode, 1, 2, always, KELO_CODE_FIELD(Conductor_shape)},
      {57, 40, 28, ConductorKind::kNumber, 0, 0, always, KELO_NUMBER(Conductor_diameter)},
      {61, 44, 51, ConductorKind::kCode, 1, 2, [](const Codes& c) { return c.tb601(); },
       KELO_CODE_FIELD(Resistance_mode)},
      {58, 41, 52, ConductorKind::kCode, 0, 1, [](const Codes& c) { return c.tb601(); },
       KELO_CODE_FIELD(GMR_entered)},
      {59, 42, 53, ConductorKind::kGmr, 0, 0,
       [](const Codes& c) { return c.tb601() && c.gmr_given(); }, KELO_FLOAT_FIELD(GMR, GMR_text)},
      {62, 45, 29, ConductorKind::kNumber, 0, 0,
       [](const Codes& c) { return (c.tb601() && c.mode(1)) || c.tb207() || c.kirn() || c.webs(); },
       KELO_NUMBER(DC_resistance_20C)},
      {63, 46, 54, ConductorKind::kAcFrequency, 0, 0, pairs_needed,
       KELO_FLOAT_FIELD(AC_resistance_frequency, AC_resistance_frequency_text)},
      KELO_PAIR(1),
      KELO_PAIR(2),
      KELO_PAIR(3),
      KELO_PAIR(4),
      KELO_PAIR(5),
      KELO_PAIR(6),
      KELO_PAIR(7),
      KELO_PAIR(8),
      KELO_PAIR(9),
      KELO_PAIR(10),
      KELO_PAIR(11),
      KELO_PAIR(12),
      {78, 60, 31, ConductorKind::kNumber, 0, 0,
       [](const Codes& c) { return c.tb601() || c.tb207() || c.busbar(); },
       KELO_NUMBER(Layer_wire_diameter)},
      {79, 61, 32, ConductorKind::kLayerCount, 0, 0,
       [](const Codes& c) {
         // The layer count is read only for conductor type 2, with TB 601 in resistance mode 1 or
         // with TB 207.
         return (c.tb601() && c.mode(1) && c.type(2)) || (c.tb207() && c.type(2));
       },
       KELO_WHOLE(Layer_count, int16_t)},
      {80, 62, 33, ConductorKind::kNumber, 0, 0,
       [](const Codes& c) { return (c.tb601() && c.mode(1)) || c.tb207(); },
       KELO_NUMBER(Layer_cross_section)},
      {84, 63, 48, ConductorKind::kPositive, 0, 0,
       [](const Codes& c) { return (c.tb601() && c.mode(1)) || c.busbar() || c.webs(); },
       KELO_NUMBER(Layer_dc_resistivity_20C)},
      {85, 64, 44, ConductorKind::kPositive, 0, 0,
       [](const Codes& c) {
         return (c.tb601() && c.mode(1)) || c.tb207() || c.busbar() || c.kirn() || c.webs();
       },
       KELO_NUMBER(Layer_resistivity_alpha)},
      {86, 65, 46, ConductorKind::kNumber, 0, 0,
       [](const Codes& c) { return c.tb601() && c.mode(1); }, KELO_NUMBER(Layer_resistivity_beta)},
      {87, 66, 36, ConductorKind::kNumber, 0, 0,
       [](const Codes& c) { return c.tb601() && c.cored(); }, KELO_NUMBER(Core_diameter)},
      {97, 68, 67, ConductorKind::kNumber, 0, 0, [](const Codes& c) { return c.tb601(); },
       KELO_FLOAT_FIELD(Radial_conductivity_low, Radial_conductivity_low_text)},
      {98, 69, 68, ConductorKind::kNumber, 0, 0,
       [](const Codes& c) { return c.tb601() && c.cored(); },
       KELO_FLOAT_FIELD(Knee_point_temperature, Knee_point_temperature_text)},
      {99, 70, 69, ConductorKind::kNumber, 0, 0,
       [](const Codes& c) { return c.tb601() && c.cored(); },
       KELO_FLOAT_FIELD(Radial_conductivity_high, Radial_conductivity_high_text)},
  };
  return params;
}

#undef KELO_PAIR
#undef KELO_CODE_FIELD
#undef KELO_FLOAT_FIELD
#undef KELO_WHOLE
#undef KELO_NUMBER

// The conductor rows in a data row's order: 58 and 59 before 61.
std::vector<const ConductorParam*> conductor_params_in_row_order() {
  // Pointers into the static table, so they stay valid for the program's run.
  std::vector<const ConductorParam*> order;
  const auto& all = conductor_params();
  // Leaves out row 61 first, to put it back in its row place below.
  for (const ConductorParam& p : all)
    if (p.fixed_row != 61) order.push_back(&p);
  for (std::size_t i = 0; i < order.size(); ++i)
    if (order[i]->fixed_row == 62) {
      // The entry at index 3 must be row 61; the result reads 54, 55, 57, 58, 59, 61, 62, and so
      // on.
      order.insert(order.begin() + static_cast<std::ptrdiff_t>(i), &all[3]);  // row 61
      break;
    }
  return order;
}

// ------------------------------------------------------------ the judging

// One parameter's cell, read from fixed_input or from a data row.
class Judge {
 public:
  // fixed_input chooses the message form: the range text over row_range, and for radiation the
  // range text instead of a box.
  Judge(BatchSheet& sheet, BatchUi& ui, bool fixed_input)
      : sheet_(sheet), ui_(ui), fixed_(fixed_input) {}

  // Reads the cell; its text is text().
  const SheetCell& read(int32_t row, int32_t column) {
    // The address is kept so a later refuse names this cell.
    row_ = row;
    column_ = column;
    cell_ = sheet_.read(row, column);
    // The shown text is taken once per read and serves empty(), the "1"/"2" comparisons and what a
    // store keeps.
    text_ = cell_text(cell_);
    return cell_;
  }
  const std::string& text() const { return text_; }
  // A cell whose shown text is empty also counts as empty, for example a text cell holding "".
  bool empty() const { return cell_.kind == CellKind::kEmpty || text_.empty(); }
  bool fixed_input() const { return fixed_; }

  // Shows the message through the dialog; refusal_detail puts the formula explanation in place of
  // the detail where it applies.
  void refuse(const Detail& detail) {
    ui_.refuse_cell(row_, column_, text_,
                    refusal_detail(cell_, row_, column_, in_language(detail)));
    // The readers go on after a refusal, so every wrong cell is reported, but the inputs no longer
    // pass.
    model::checks().Input_ok = 0;
  }

  // Single precision, as the batches keep their inputs.
  std::optional<float> single() const { return cell_single(cell_); }
  std::optional<double> number() const { return cell_number(cell_); }

 private:
  BatchSheet& sheet_;
  BatchUi& ui_;
  bool fixed_;
  int32_t row_ = 0;
  int32_t column_ = 0;
  SheetCell cell_;
  std::string text_;
};

bool within(float v, double lo, double hi) {
  // The bounds in the precision of the value, so the stated ones pass.
  return v >= static_cast<float>(lo) && v <= static_cast<float>(hi);
}

// The frequency tests by the selected methods; the first that fails refuses.
bool frequency_passes(double f, const InputData& in) {
  // The mains window is 49 to 61 inclusive: 49 and 61 pass, 48.5 fails.
  const bool mains = f >= 49.0 && f <= 61.0;
  // Tests run in this order: with TB 601 and TB 207 both on, 0 Hz fails here first and the box
  // names TB 207 and Kirn.
  if ((in.Method_TB207 == 1 || in.Method_Kirn == 1) && !mains) {
    own_box(kFrequencyTb207Kirn, "Unzulässige Eingabe", "Input incorrect !");
    return false;
  }
  // The busbar accepts the mains window or 0 to 1 Hz, so 0.5 passes.
  if (in.Method_Puffer == 1 && !mains && !(f >= 0.0 && f <= 1.0)) {
    own_box(kFrequencyBusbar, "Unzulässige Eingabe", "Input incorrect !");
    return false;
  }
  // TB 601 and Webs accept anything from 0 to 61 Hz.
  if ((in.Method_TB601 == 1 || in.Method_Webs == 1) && !(f >= 0.0 && f <= 61.0)) {
    own_box(kFrequencyTb601Webs, "Unzulässige Eingabe", "Input incorrect !");
    return false;
  }
  return true;
}

// Judges a site parameter's non-empty cell and stores it.
void judge_site(Judge& j, const SiteParam& p, InputData& in) {
  // The row wording is used only in data rows and only where row_range is set, as for longitude
  // and clearness ratio.
  const Detail range = (!j.fixed_input() && p.row_range.de != nullptr) ? p.row_range : p.range;
  // Without a number the parameter is refused and its field cleared, whatever its kind.
  const std::optional<float> v = j.single();
  if (!v) {
    j.refuse(kNoDetail);
    // Clearing keeps no earlier value after a refusal.
    p.clear(in);
    return;
  }
  switch (p.kind) {
    case SiteKind::kNumber:
      if (!within(*v, p.lo, p.hi)) {
        j.refuse(range);
        p.clear(in);
        return;
      }
      p.store(in, static_cast<double>(*v), j.text());
      return;
    // The double number is taken without a check, relying on single() having succeeded for the
    // same cell. Day 15.5 becomes 16 and passes; 31.5 becomes 32 and is refused.
    case SiteKind::kWhole: {
      const std::optional<int32_t> w =
          whole_within(*j.number(), static_cast<int32_t>(p.lo), static_cast<int32_t>(p.hi));
      if (!w) {
        j.refuse(range);
        p.clear(in);
        return;
      }
      // The rounded integer goes to the store as a double; KELO_WHOLE casts it back.
      p.store(in, *w, j.text());
      return;
    }
    case SiteKind::kRadiation:
      // Radiation's range test is the same as kNumber's; only the message differs.
      if (!within(*v, p.lo, p.hi)) {
        // fixed_input names the range in its message, a row shows a box first.
        if (j.fixed_input()) {
          j.refuse(range);
        } else {
          own_box(kRadiationBox, " Fehlerhafte Eingabe", "Incorrect input value");
          j.refuse(kNoDetail);
        }
        p.clear(in);
        return;
      }
      p.store(in, static_cast<double>(*v), j.text());
      return;
    case SiteKind::kFrequency:
      // frequency_passes has already shown its own box, so the cell's message carries no detail.
      if (!frequency_passes(static_cast<double>(*v), in)) {
        j.refuse(kNoDetail);
        p.clear(in);
        return;
      }
      p.store(in, static_cast<double>(*v), j.text());
      return;
  }
}

// Number of sub-conductors: a whole number from 1 to 8.
void judge_bundle_count(Judge& j, InputData& in) {
  // Rounding is tested before the range, so 2.5 and 0.5 get the whole-number text and 9 or 0 the
  // range text.
  const std::optional<float> v = j.single();
  const auto refuse = [&](const Detail& d) {
    j.refuse(d);
    in.Bundle_count = 0;
    in.Bundle_count_text.clear();
  };
  if (!v) return refuse(kNoDetail);
  // A fraction fails here since rounding changes it.
  if (std::nearbyint(*v) != *v) return refuse(kBundleWhole);
  if (*v < 1.0F || *v > 8.0F) return refuse(kBundleRange);
  // The value is whole and within 1 to 8, so the cast is exact.
  in.Bundle_count = static_cast<int16_t>(*v);
  in.Bundle_count_text = j.text();
}

void judge_conductor_temperature(Judge& j, InputData& in) {
  // Bounds -50 and 500 are inclusive; a refusal clears value and text.
  const std::optional<float> v = j.single();
  if (!v) {
    j.refuse(kNoDetail);
  } else if (!within(*v, -50, 500)) {
    j.refuse(kConductorTemperature);
  } else {
    in.Conductor_temperature = static_cast<double>(*v);
    in.Conductor_temperature_text = j.text();
    return;
  }
  in.Conductor_temperature = 0.0;
  in.Conductor_temperature_text.clear();
}

// The calculation type: "1" current at a given temperature, "2" temperature
// at a given current; the flags stay on a refusal.
void judge_calculation_type(Judge& j, InputData& in) {
  // Only the exact shown texts count: a number cell holding 1 reads "1", while a text " 1" is
  // refused. The flags use -1 for on and 0 for off, and a refusal leaves them as they were.
  if (j.text() == "1") {
    in.Mode_current_from_temperature = -1;
    in.Mode_temperature_from_current = 0;
  } else if (j.text() == "2") {
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = -1;
  } else {
    j.refuse(kNoDetail);
  }
}

// The current per sub-conductor divided out of a bundle current.
std::string share_of_bundle(float bundle, int16_t count) {
  // A count refused in the same reading has already stopped the batch.
  if (count < 1) return "0";
  // The division is in double: 1000 over a count of 4 gives "250". A count below 1 has already
  // given "0" above.
  return number_text(static_cast<double>(bundle) / count);
}

// Judges a conductor parameter's non-empty cell and stores it.
// `radius_from_rows`: the diameter comes per row, so fixed_input cannot
// check the geometric mean radius against it.
void judge_conductor(Judge& j, const ConductorParam& p, InputData& in, bool radius_from_rows,
                     bool single_layer_box_first) {
  // Every conductor refusal carries no detail and clears the parameter's field.
  const auto refuse = [&] {
    j.refuse(kNoDetail);
    p.clear(in);
  };
  switch (p.kind) {
    case ConductorKind::kCode: {
      const std::optional<double> v = j.number();
      // Conductor type 2.4 becomes 2 and 4.5 becomes 4; 0.5 becomes 0 and fails the lower bound of
      // 1.
      const std::optional<int32_t> code = v ? whole_within(*v, p.code_lo, p.code_hi) : std::nullopt;
      if (!code) return refuse();
      p.store(in, *code, j.text());
      return;
    }
    case ConductorKind::kNumber:
    case ConductorKind::kPositive:
    case ConductorKind::kAcFrequency: {
      const std::optional<float> v = j.single();
      if (!v) return refuse();
      // Written as !(v > 0), so zero and negatives are refused.
      if (p.kind == ConductorKind::kPositive && !(*v > 0.0F)) return refuse();
      // The AC resistance frequency must lie within 0 to 100 Hz.
      if (p.kind == ConductorKind::kAcFrequency && !within(*v, 0, 100)) return refuse();
      p.store(in, static_cast<double>(*v), j.text());
      return;
    }
    case ConductorKind::kGmr: {
      const std::optional<float> g = j.single();
      // The radius must be positive; with a known diameter of 30, r is 15 and the radius must lie
      // in [0.15, 16.5).
      if (!g || *g <= 0.0F) return refuse();
      // With the diameter per row, the test waits for each row's diameter in read_row_conductor.
      if (!radius_from_rows) {
        const double r = in.Conductor_diameter / 2.0;
        if (*g < static_cast<float>(0.01 * r) || *g >= static_cast<float>(1.1 * r)) return refuse();
      }
      p.store(in, static_cast<double>(*g), j.text());
      return;
    }
    case ConductorKind::kLayerCount: {
      const std::optional<float> v = j.single();
      const std::optional<int32_t> n =
          v ? whole_within(static_cast<double>(*v), -32768, 32767) : std::nullopt;
      if (!n) return refuse();
      // Stored before the TB 601 test; the refusal below clears it again.
      p.store(in, *n, j.text());
      // The conditions only read this cell for conductor type 2, so one layer here is the excluded
      // combination.
      if (*n == 1 && in.Method_TB601 == 1) {
        // A single layer over a magnetic core is excluded from TB 601.
        const char* title_de = "Seilauswahl nicht passend zur Berechnungsmethode";
        const char* title_en = "Input not suitable for calculation method !";
        // fixed_input of the fixed layout and every data row show the box before the cell message;
        // fixed_input of a per-row workbook shows it after.
        if (single_layer_box_first) own_box(kSingleLayerBox, title_de, title_en);
        refuse();
        if (!single_layer_box_first) own_box(kSingleLayerBox, title_de, title_en);
      }
      return;
    }
  }
}

// The geometric mean radius of fixed_input against a row's own diameter.
bool gmr_fits_diameter(const InputData& in) {
  // The same bounds as the kGmr test, applied with a row's diameter.
  const double r = in.Conductor_diameter / 2.0;
  return in.GMR > 0.0F && in.GMR >= static_cast<float>(0.01 * r) &&
         in.GMR < static_cast<float>(1.1 * r);
}

// ------------------------------------------------------------ fixed_input

std::string b2_message(bool per_row_kind, bool other_kind_found) {
  // Built when B2 does not fit the preselected layout: it names the other kind's identifiers when
  // those were found, otherwise the own ones, then asks for a workbook with the own identifiers.
  const bool de = german();
  const char* own_g = per_row_kind ? kVarIdentifierG : kFixIdentifierG;
  const char* own_e = per_row_kind ? kVarIdentifierE : kFixIdentifierE;
  const char* other_g = per_row_kind ? kFixIdentifierG : kVarIdentifierG;
  const char* other_e = per_row_kind ? kFixIdentifierE : kVarIdentifierE;
  const std::string br = "\r\n";
  std::string m;
  if (de) {
    m += std::string("Es wurde die Vorauswahl: Excel-Berechnung ") +
         (per_row_kind ? "mit" : "ohne") + " Editier-Option" + br;
    m += "von Leiterdaten in Arbeitsblatt < variable_input_result > getroffen," + br;
    m += std::string(other_kind_found ? "jedoch eine" : "jedoch keine") +
         " Excel-Arbeitsmappe mit der Datenblattkennung (Zelle B2):" + br + br;
  } else {
    m += std::string("The Excel calculation ") + (per_row_kind ? "with" : "without") +
         " editing option for conductor data" + br;
    m += "in worksheet < variable_input_result >  was preselected," + br;
    m += std::string(other_kind_found ? "but an" : "but no") +
         " Excel workbook with the data sheet identifier (cell B2):" + br + br;
  }
  const std::string or_word = de ? "oder" : "or";
  m += std::string(other_kind_found ? other_g : own_g) + br + br;
  m += or_word + br + br;
  m += std::string(other_kind_found ? other_e : own_e) + br + br;
  m += std::string(de ? "augewählt." : "was selected.") + br + br;
  m += std::string(
           de ? "Bitte wählen sie eine Excel-Arbeitsmappe mit der der Datenblattkennung "
                "(Zelle B2):"
              : "Please select an Excel workbook with the data sheet identifier (cell B2):") +
       br + br;
  m += std::string(own_g) + br + br;
  m += or_word + br + br;
  m += std::string(own_e) + br + br;
  // Only the German text ends with the particle completing its verb.
  if (de) m += "aus.";
  return m;
}

// A method cell: true for "1", false for "0"; anything else is refused and
// leaves the flag as it was.
std::optional<bool> read_method(Judge& j, int32_t row) {
  // Compares the shown text, so a number cell holding 1 reads "1" while 1.5 or "ja" is refused.
  j.read(row, kColumnC);
  if (j.text() == "0") return false;
  if (j.text() == "1") return true;
  j.refuse(kNoDetail);
  return std::nullopt;
}

// Reads fixed_input in a fixed order: identifier, methods, Webs options, site rows, bundle count,
// currents, temperature, calculation type, conductor. Later steps depend on earlier ones: needed
// and read_when use the method flags, and row 45 uses the bundle count.
void read_fixed(SteadyBatch& batch, BatchSheet& sheet, BatchUi& ui) {
  InputData& in = model::input();
  // The per-row layout takes conductor data per row and needs the variable identifier.
  const bool per_row_kind = batch.layout == kConductorPerRow;
  Judge j(sheet, ui, true);

  // The identifier in B2.
  j.read(2, 2);
  // A reference into the Judge's text, which the next read overwrites; all its uses come before
  // that.
  const std::string& id = j.text();
  const bool fix = id == kFixIdentifierG || id == kFixIdentifierE;
  const bool var = id == kVarIdentifierG || id == kVarIdentifierE;
  // A wrong identifier stops the reading here, so no other cell is judged. A per-row workbook with
  // the fixed identifier gets the message naming the other kind as found.
  if (per_row_kind ? !var : !fix) {
    const std::string m = b2_message(per_row_kind, per_row_kind ? fix : var);
    ui.refuse_cell(2, 2, id, m);
    model::checks().Input_ok = 0;
    return;
  }

  // The methods; the per-row workbook reads the busbar third.
  const std::vector<int32_t> order =
      per_row_kind ? std::vector<int32_t>{5, 6, 7, 8, 9} : std::vector<int32_t>{5, 6, 8, 9, 7};
  // The busbar row comes third in the per-row layout and last in the other; in both every method
  // is read before the combination test, so only the message order differs.
  bool busbar = false;
  std::string busbar_text;
  for (int32_t row : order) {
    const std::optional<bool> on = read_method(j, row);
    // A refused method cell leaves its flag as it was.
    if (!on) continue;
    const int16_t flag = *on ? 1 : 0;
    switch (row) {
      case 5:
        in.Method_TB601 = flag;
        break;
      case 6:
        in.Method_TB207 = flag;
        break;
      case 7:
        // "1" goes through the combination rule once every method is read.
        if (*on)
          busbar = true, busbar_text = j.text();
        else
          in.Method_Puffer = 0;
        break;
      case 8:
        in.Method_Kirn = flag;
        break;
      case 9:
        in.Method_Webs = flag;
        break;
    }
  }
  // With C7 = 1 and C5 = 1 the busbar cell is refused and Method_Puffer is left as it was.
  if (busbar) {
    // The busbar never runs together with an overhead-conductor method.
    if (in.Method_TB601 == 1 || in.Method_TB207 == 1 || in.Method_Kirn == 1 ||
        in.Method_Webs == 1) {
      ui.refuse_cell(7, kColumnC, busbar_text, in_language(kCombination));
      model::checks().Input_ok = 0;
    } else {
      in.Method_Puffer = 1;
    }
  }

  // The standard gravity (code 1) for this batch.
  model::session().Gravity = kStandardGravity;

  // The Webs options.
  if (in.Method_Webs == 1) {
    // Webs options in rows 11 and 12: "1" or "2" sets the session code; anything else is refused
    // and leaves it.
    for (auto [row, code] : {std::pair<int32_t, int16_t*>{11, &model::session().Formel_merker},
                             std::pair<int32_t, int16_t*>{12, &model::session().wzsz_merker}}) {
      j.read(row, kColumnC);
      if (j.text() == "1" || j.text() == "2")
        *code = static_cast<int16_t>(j.text() == "1" ? 1 : 2);
      else
        j.refuse(kNoDetail);
    }
  }

  // Site, weather, date and line.
  for (const SiteParam& p : site_params()) {
    // A parameter no selected method needs is neither read nor flagged.
    if (!needed(p.need, in)) continue;
    j.read(p.fixed_row, kColumnC);
    if (j.empty()) {
      // An empty cell marks the position for the data rows instead of being refused.
      batch.Per_row_column_flags[static_cast<std::size_t>(p.position)] = 2;
      continue;
    }
    judge_site(j, p, in);
  }
  // Bundle count in row 43, position 22; it must be read before row 45 divides by it.
  j.read(43, kColumnC);
  if (j.empty())
    batch.Per_row_column_flags[22] = 2;
  else
    judge_bundle_count(j, in);

  // Current per sub-conductor (44) or of the whole bundle (45), not both.
  bool current_given = false;
  // Row 44, the current per sub-conductor: the cell text is kept as typed, and the
  // per-sub-conductor text through number_text.
  j.read(44, kColumnC);
  if (j.empty()) {
    batch.Per_row_column_flags[25] = 2;
  } else if (const std::optional<float> v = j.single()) {
    in.Current_text = j.text();
    in.Current_per_subconductor_text = number_text(*v);
    current_given = true;
  } else {
    j.refuse(kNoDetail);
    in.Current_text.clear();
    in.Current_per_subconductor_text = "0";
  }
  j.read(45, kColumnC);
  if (j.empty()) {
    batch.Per_row_column_flags[26] = 2;
  } else {
    // With row 44 given, any non-empty row 45 is refused with the only-one text, even a valid
    // number.
    const std::optional<float> v = current_given ? std::nullopt : j.single();
    if (v) {
      in.Bundle_current_input_text = j.text();
      in.Bundle_current_text = number_text(*v);
      // Shared by the count from row 43; an empty or refused count is 0 and gives "0".
      in.Current_per_subconductor_text = share_of_bundle(*v, in.Bundle_count);
      // Kept for data rows that give no current, to share by each row's own count.
      batch.fixed_bundle_current = *v;
    } else {
      j.refuse(current_given ? kOnlyOneCurrentFixed : kNoDetail);
      in.Bundle_current_input_text.clear();
      in.Bundle_current_text = "0";
    }
  }

  j.read(46, kColumnC);
  if (j.empty())
    batch.Per_row_column_flags[23] = 2;
  else
    judge_conductor_temperature(j, in);

  // Row 47, the calculation type, position 24.
  j.read(47, kColumnC);
  if (j.empty()) {
    batch.Per_row_column_flags[24] = 2;
    // The rows give the direction; the batch starts with none, never with
    // the one the input form happened to hold.
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = 0;
  } else {
    judge_calculation_type(j, in);
  }

  // The conductor.
  const Codes codes{in, per_row_kind ? &batch : nullptr};
  for (const ConductorParam& p : conductor_params()) {
    // Without TB 601 the resistance mode is 1 and its row is not read.
    if (p.fixed_row == 61 && in.Method_TB601 != 1) {
      in.Resistance_mode = 1;
      continue;
    }
    if (!p.read_when(codes)) continue;
    j.read(p.fixed_row, kColumnC);
    // A per-row workbook may leave a conductor cell empty to take it from the rows; the fixed
    // layout must fill every cell read.
    if (j.empty() && per_row_kind) {
      batch.Per_row_column_flags[static_cast<std::size_t>(p.position)] = 2;
      continue;
    }
    if (j.empty()) {
      j.refuse(kNoDetail);
      p.clear(in);
      continue;
    }
    // The radius is checked here only when the diameter (position 28) does not come per row.
    judge_conductor(j, p, in, per_row_kind && batch.per_row(28), !per_row_kind);
  }
}

// The per-row conductor columns of a per-row workbook.
void read_row_conductor(const SteadyBatch& batch, Judge& j, int32_t row, InputData& in) {
  // Built on first call and kept for every later row.
  static const std::vector<const ConductorParam*> order = conductor_params_in_row_order();
  // No batch: in a row every code is known, from fixed_input or from this row's cells read earlier
  // in the order.
  const Codes codes{in, nullptr};
  for (const ConductorParam* p : order) {
    if (p->fixed_row == 61 && in.Method_TB601 != 1) {
      in.Resistance_mode = 1;
      continue;
    }
    // Only per-row positions are read, and only when the codes as they now stand need them.
    if (!batch.per_row(p->position) || !p->read_when(codes)) continue;
    j.read(row, p->column);
    if (j.empty()) {
      j.refuse(kNoDetail);
      p->clear(in);
      continue;
    }
    // The diameter is known in a row, so the radius is checked here; the single-layer box comes
    // first.
    judge_conductor(j, *p, in, false, true);
  }
  // A radius of fixed_input is checked against each row's own diameter.
  if (in.Method_TB601 == 1 && in.GMR_entered == 1 && !batch.per_row(53) && batch.per_row(28) &&
      !gmr_fits_diameter(in)) {
    // The refusal is addressed to the row's diameter cell (column 40), the radius itself not being
    // in the row.
    j.read(row, 40);
    j.refuse(kGmrOfRowDiameter);
  }
}

}  // namespace

// Copies the caller's context into the batch, with caller mode 2 and standard gravity, before
// fixed_input is read.
SteadyBatch make_steady_batch(int16_t layout, const model::CalcContext& from) {
  SteadyBatch b;
  b.layout = layout;
  b.context = from;
  b.context.session.Calc_caller_mode = 2;
  b.context.session.Gravity = kStandardGravity;
  return b;
}

void read_steady_fixed_input(SteadyBatch& batch, BatchSheet& sheet, BatchUi& ui) {
  // Every model access below happens while the guard built from batch.context exists.
  model::ContextGuard installed(batch.context);
  // Flags and bundle current are reset so a second reading starts from nothing.
  batch.Per_row_column_flags = {};
  batch.fixed_bundle_current.reset();
  // -1 before reading; every refusal sets 0.
  model::checks().Input_ok = -1;
  try {
    read_fixed(batch, sheet, ui);
  } catch (const RuntimeError& e) {
    int16_t line = 0;
    Handle_runtime_error(e, line, kModule, kReader);
    // Never go on to the rows with what was read up to here.
    model::checks().Input_ok = 0;
  }
}

// Reads one data row into model::input() on top of the fixed_input values and what earlier rows
// left, for example the calculation direction. Returns whether no cell of this row was refused.
bool read_steady_row(const SteadyBatch& batch, BatchSheet& sheet, BatchUi& ui, int32_t row) {
  InputData& in = model::input();
  Judge j(sheet, ui, false);
  // Reset per row, so an earlier row's refusal does not fail this one.
  model::checks().Input_ok = -1;

  for (const SiteParam& p : site_params()) {
    if (!batch.per_row(p.position) || !needed(p.need, in)) continue;
    // Column fixed_row - 15: wind speed at fixed row 25 is column 10.
    j.read(row, p.fixed_row - 15);
    if (j.empty()) {
      j.refuse(kNoDetail);
      p.clear(in);
      continue;
    }
    judge_site(j, p, in);
  }
  // Bundle count in column 28; an empty cell there is refused and the count cleared.
  if (batch.per_row(22)) {
    j.read(row, 28);
    if (j.empty()) {
      j.refuse(kNoDetail);
      in.Bundle_count = 0;
      in.Bundle_count_text.clear();
    } else {
      judge_bundle_count(j, in);
    }
  }
  // An empty calculation-type cell is refused only when steady::direction_of_flags gives false for
  // the flags as they stand.
  if (batch.per_row(24)) {
    j.read(row, 32);
    steady::Direction d;
    if (!j.empty())
      judge_calculation_type(j, in);
    else if (!steady::direction_of_flags(d))
      j.refuse(kNoDirection);  // an empty cell keeps the direction of the rows before
  }
  // The conductor temperature is read only when computing the current from a temperature.
  const bool current_direction = in.Mode_current_from_temperature == -1;
  if (batch.per_row(23) && current_direction) {
    j.read(row, 31);
    if (j.empty()) {
      j.refuse(kNoDetail);
      in.Conductor_temperature = 0.0;
      in.Conductor_temperature_text.clear();
    } else {
      judge_conductor_temperature(j, in);
    }
  }

  // The currents: the one per sub-conductor first, then the bundle's.
  const bool per_row_kind = batch.layout == kConductorPerRow;
  // The layouts swap columns 29 and 30: the per-row layout has the sub-conductor current in 29,
  // the other in 30.
  const int32_t sub_column = per_row_kind ? 29 : 30;
  const int32_t bundle_column = per_row_kind ? 30 : 29;
  // Currents are read only when computing the temperature from a current.
  if (in.Mode_current_from_temperature == 0 && in.Mode_temperature_from_current == -1) {
    bool sub_empty = false;
    bool sub_given = false;
    if (batch.per_row(25)) {
      j.read(row, sub_column);
      if (j.empty()) {
        sub_empty = true;
      } else if (const std::optional<float> v = j.single()) {
        in.Current_text = j.text();
        in.Current_per_subconductor_text = number_text(*v);
        sub_given = true;
      } else {
        j.refuse(kNoDetail);
        in.Current_text.clear();
        in.Current_per_subconductor_text = "0";
      }
    }
    if (batch.per_row(26)) {
      j.read(row, bundle_column);
      if (j.empty()) {
        // Refused as neither-given only when both positions come per row and both cells are empty.
        if (sub_empty) j.refuse(kNeitherCurrent);
      } else if (sub_given) {
        j.refuse(kOnlyOneCurrentRow);
      } else if (const std::optional<float> v = j.single()) {
        in.Bundle_current_input_text = j.text();
        in.Bundle_current_text = number_text(*v);
        in.Current_per_subconductor_text = share_of_bundle(*v, in.Bundle_count);
        // Marks a current as found, so the fixed_input bundle current below is not applied over
        // it.
        sub_given = true;
      } else {
        j.refuse(kNoDetail);
        in.Bundle_current_input_text.clear();
        in.Bundle_current_text = "0";
      }
    }
    // The bundle current of fixed_input, shared by this row's sub-conductors.
    if (!sub_given && batch.fixed_bundle_current)
      in.Current_per_subconductor_text =
          share_of_bundle(*batch.fixed_bundle_current, in.Bundle_count);
  }

  // Only the per-row layout reads conductor columns from the rows.
  if (per_row_kind) read_row_conductor(batch, j, row, in);

  // True unless a refusal in this row set Input_ok to 0.
  return model::checks().Input_ok != 0;
}

// The permitted values of a flag cell, in the interface language; empty for any other language
// code.
std::string flag_detail_text() {
  return in_language({"Zulässige Werte: 1 = aktiviert / 2 deaktiviert / leer = Berechnungsende\r\n",
                      "permissible input values: 1 = active / 2 = inaktive / empty = end of "
                      "calculation\r\n"});
}

}  // namespace kelo::excel_core
