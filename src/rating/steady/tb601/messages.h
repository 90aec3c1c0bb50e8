#pragma once
// The messages, error texts and error traps of the TB 601 method, shared by
// its heat terms and its solver: what each caller mode does with a failure.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "common/runtime_error.h"
#include "model/model.h"
#include "model/tb601.h"

namespace kelo::tb601 {

inline constexpr std::string_view kEntryName = "ST_00_CigreTB601_temp_strom_steady_state";
inline constexpr std::string_view kJouleName = "ErrHandler_ST_F01_CigreTB601_PJ_steady";
inline constexpr std::string_view kJouleTitle = "Function ST_F01_CigreTB601_PJ_steady";
inline constexpr std::string_view kConvectionName = "ST_F03_CigreTB601_PC_steady";

inline model::TB601Cells& cells() {
  return model::tb601();
}

// Lines joined by CR LF; the last one too when break_after_last.
std::string lines_text(std::initializer_list<std::string_view> lines, bool break_after_last);
void set_error_text(std::string_view text);
// Unwinds to the interface thread, which saves the workbook and ends there.
[[noreturn]] void close_workbook_and_end();
int16_t caller_mode();
int16_t ui_language();

// A method error with its own message: mode 1 shows it and records the text,
// mode 2 records it only, any other mode closes the workbook and ends.
void method_error(std::string_view german_text, std::string_view english_text,
                  std::string_view title, std::string_view error_text);

// How a routine reports a trapped run-time error: plain (the error number in
// a box) or classified (division by zero, invalid argument and overflow as
// the no-result message).
enum class Trap { kPlain, kClassified };

struct TrapSite {
  std::string_view name;   // goes into the error text
  std::string_view title;  // of the plain box
  Trap pattern;
  std::string_view row_word = " at row ";
};

void trapped(const RuntimeError& error, const TrapSite& site);

inline constexpr TrapSite kJouleSite{kJouleName, kJouleName, Trap::kClassified};
inline constexpr TrapSite kResistanceSite{"ST_F01_CigreTB601_Resistance",
                                          "ST_F01_CigreTB601_Resistance", Trap::kPlain};
inline constexpr TrapSite kSkinSite{"ST_F06_CigreTB601_skin_effect_factor_601",
                                    "ST_F06_CigreTB601_skin_effect_factor_601", Trap::kClassified};
inline constexpr TrapSite kMagneticSite{"ST_F08_CigreTB601_magnetic_heating_factor_einfach",
                                        "ST_F08_CigreTB601_magnetic_heating_factor_einfach",
                                        Trap::kClassified};
inline constexpr TrapSite kSolarSite{"ST_F02_CigreTB601_PS_steady", "ST_F02_CigreTB601_PS_steady",
                                     Trap::kPlain};
inline constexpr TrapSite kRadialSite{
    "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution",
    "ST_S09_CigreTB601_Tsurface_conductor_temperature_distribution", Trap::kClassified};
inline constexpr TrapSite kConvectionSite{kConvectionName, " ST_F03_CigreTB601_PC_steady",
                                          Trap::kPlain, " in row "};
inline constexpr TrapSite kRadiationSite{"ST_F04_CigreTB601_PR_steady",
                                         " ST_F04_CigreTB601_PR_steady", Trap::kPlain};

// Joule heating failures that end the term with 0.
void single_layer_failure();
void frequency_failure(double frequency);
void resistance_model_failure();

// A convection correlation's range is left (Reynolds above 200000; above
// 50000; above 50000 for a perpendicular flow; Prandtl times Grashof above
// 10^12): mode 1 asks whether to end the program, mode 2 records the error,
// any other mode ends. Returns the empty result.
std::optional<double> range_r1();
std::optional<double> range_r2();
std::optional<double> range_r3();
std::optional<double> range_r4();

// The solver found no usable point: the box of failure `number` in mode 1.
void solver_failure(std::string_view number, std::string_view text_mode1,
                    std::string_view text_mode2);
// Neither direction flag pair is set: the program ends.
[[noreturn]] void undefined_direction();

}  // namespace kelo::tb601
