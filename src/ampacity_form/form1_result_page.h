#pragma once
// The result side of the input form's page change.

namespace kelo {

class Form1;

// Empties columns 0 to 6 of every row of the result grid Grid1 and leaves it
// one row long. The result-table commands use it as well.
void Clear_result_grid();

// The entry checks of the change-of-state page, while it is the current page:
// the steady calculation again when the case changed since the last one, the
// refusals (back to the result page with their message), the material data
// the heat capacity needs and the start-state lines. False when the page was
// left; true when it stays open.
bool change_of_state_page_checks(Form1& f);

// True when no successful steady run belongs to the case on the form.
bool steady_inputs_changed(const Form1& f);

// After the caption routine of a language switch, on the result page: the
// texts of the last steady run in the new language, with its display values,
// without calculating anything or showing a box. Elsewhere it does nothing.
void Rewrite_result_page_texts(Form1& f);

}  // namespace kelo
