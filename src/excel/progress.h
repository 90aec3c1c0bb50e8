#pragma once
// The progress display of the Excel dialog and the message for a workbook
// cell the batch refuses.

#include <cstdint>
#include <string>

namespace kelo::excel {

// Bar width in twips for a percentage: percent times 109, rounded (halves
// to even); beyond the 16-bit range raises error 6 (above 300.6 %).
int16_t progress_bar_width(float percent);

// Puts a progress record on the dialog (loading it if needed): the
// percentage as "##0.0", the bar, the two texts. Shown when the event loop
// next runs.
void Show_excel_progress(float percent, const std::string& text1, const std::string& text2);
// The progress record of model::excel(), shown.
void show_progress_record();

// The elapsed time of a batch in the dialog's time line: "elapsed
// calculation time: 0 h 05 min 07 sec" and the loop's own suffix.
// start is a time from current_time_in_days().
void Show_elapsed_time(double start, const std::string& suffix_german,
                       const std::string& suffix_english);
double current_time_in_days();

// The message for a refused cell of the current workbook and sheet, and
// showing it (nothing for a language other than German and English).
std::string incorrect_cell_text(int32_t row, int32_t column, const std::string& value,
                                const std::string& explanation);
void Show_incorrect_cell_message(int32_t row, int32_t column, const std::string& value,
                                 const std::string& explanation);

}  // namespace kelo::excel
