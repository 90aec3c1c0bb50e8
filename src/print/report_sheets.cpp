#include "print/report_sheets.h"

namespace kelo::print {

// The reports' sheets are not drawn yet: their printouts stay empty.
void S01_print_tab_stat_cigrewebskirn_1(platform::Document&) {}
void S01_print_tab_stat_TBB_1(platform::Document&) {}

}  // namespace kelo::print
