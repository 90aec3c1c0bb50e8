#pragma once
// The printed steady-state reports (Print_kind 1): the overhead-conductor
// report and the tubular-busbar report draw their sheets into the
// printout's document, one new_sheet per sheet.

#include "platform/print_document.h"

namespace kelo::print {

void S01_print_tab_stat_cigrewebskirn_1(platform::Document& doc);
void S01_print_tab_stat_TBB_1(platform::Document& doc);

}  // namespace kelo::print
