#pragma once
// The choice of a batch's workbook in the file-open dialog. The templates
// shipped in the data folder are refused: a batch runs on a copy of a
// template, never on the template itself.

#include <array>
#include <string>

namespace kelo::excel {

// The reserved names, in the order they are examined. A name is refused only
// in the data folder; anywhere else it is an ordinary workbook.
inline constexpr std::array<const char*, 7> kReservedTemplateNames = {
    "Template_out_german.xlsx",
    "Template_out_english.xlsx",
    "Template_calc_h_german_80.xlsx",
    "Template_calc_v_german_80.xlsx",
    "Template_calc_h_english_80.xlsx",
    "Template_calc_german_81a_cfix_transient.xlsx",
    "Template_calc_english_81a_cfix_transient.xlsx",
};

// The reserved name path is, when it is that file of the data folder
// (compared as canonical paths without regard to case); else empty.
std::string reserved_template_name(const std::string& path);

// The refusal message for a reserved name (empty for a language other than
// German and English).
std::string template_refusal_text(const std::string& name);

// Lets the user choose the workbook, again and again while a template is
// chosen. Leaves Excel_workbook_path and Err_action: 0 when a file was
// accepted, 30 when the dialog was cancelled (the path then unchanged).
void S_01_io_excel_arbeitsmappe_auswaehlen();

}  // namespace kelo::excel
