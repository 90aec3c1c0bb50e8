// The page change of the input form (SSTab1_Click): tidying the result side
// on the input pages, the method guard of the conductor page and the steady
// run of the result page.

#include "ampacity_form/form1_result_page.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <initializer_list>
#include <string>
#include <utility>

#include "ampacity_form/colours.h"
#include "ampacity_form/core/state_change_rows.h"
#include "ampacity_form/core/steady_advice.h"
#include "ampacity_form/core/steady_inputs.h"
#include "ampacity_form/form1.h"
#include "ampacity_form/form1_check_adapter.h"
#include "ampacity_form/mod01.h"
#include "ampacity_form/result_table_commands.h"
#include "checks/core/steady_control.h"
#include "checks/core/steady_input_check.h"
#include "checks/core/transient_checks.h"
#include "checks/core/wind_bundle.h"
#include "common/convert.h"
#include "common/display_values.h"
#include "common/host.h"
#include "model/checks.h"
#include "model/error_handler.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/result_table.h"
#include "model/settings.h"
#include "model/tb207.h"
#include "model/tb601.h"
#include "model/webs_kirn.h"
#include "rating/steady/webs_kirn/wind_display.h"
#include "shell/handler_trap.h"

namespace kelo {

namespace {

// Page indices of SSTab1; page 0 is the other input page, which page_change tidies the same way as
// the conductor page.
constexpr int kConductorPage = 1;
constexpr int kResultPage = 2;
constexpr int kChangeOfStatePage = 3;

// Caption colours: blue for the conductor-temperature current table, dark blue for the
// ambient-temperature one, red for the temperature table.
const QColor kBlue{0, 0, 255};
const QColor kDarkBlue{0, 0, 128};
const QColor kRed{255, 0, 0};

QString u(const char* text) {
  return QString::fromUtf8(text);
}

int current_page(const Form1& f) {
  return f.SSTab1->currentIndex();
}

// Measured-value fields: the current box when the current is computed, the
// temperature box otherwise; none outside measured-value mode.
void show_measured_fields(Form1& f) {
  // -1 is measured-value mode and 0 hides all four fields; any other value leaves their visibility
  // as it was.
  const int16_t mode = model::settings().Mess_merker;
  if (mode == -1) {
    const bool current = model::input().Mode_current_from_temperature == -1;
    f.Label92->setVisible(current);
    f.Text46->setVisible(current);
    f.Label93->setVisible(!current);
    f.Text47->setVisible(!current);
  } else if (mode == 0) {
    for (QWidget* w : std::initializer_list<QWidget*>{f.Label92, f.Text46, f.Label93, f.Text47})
      w->setVisible(false);
  }
}

// Only columns 0 to 6 are emptied, fewer if the grid has fewer columns; items that were never
// created are skipped, not made.
void clear_grid(QTableWidget* grid) {
  for (int row = 0; row < grid->rowCount(); ++row) {
    for (int col = 0; col <= 6 && col < grid->columnCount(); ++col) {
      if (QTableWidgetItem* item = grid->item(row, col)) item->setText(QString());
    }
  }
  // Shrinking to one row keeps row 0, already emptied above.
  grid->setRowCount(1);
}

// Runs on page 0 and the conductor page. It withdraws the last result: the save menu stays off
// until a steady run succeeds, and the table-kind flags are reset so Rewrite_result_page_texts
// picks no print caption from an old table.
void input_page(Form1& f) {
  f.mSpeicherndatenbank->menuAction()->setEnabled(false);
  model::session().Show_heat_balance = -1;
  f.Label6->clear();
  f.Label8->clear();
  clear_grid(f.Grid1);
  model::result_table().Table_kind_temperature_rows = 0;
  model::result_table().Table_kind_current_rows = 0;
  show_measured_fields(f);
}

// Guard of the conductor page: with no method flag at 1 the form goes back to page 0. The message
// appears only for language 1 or 2; any other language moves back silently.
void conductor_page(Form1& f) {
  const model::InputData& d = model::input();
  if (d.Method_TB207 == 1 || d.Method_TB601 == 1 || d.Method_Webs == 1 || d.Method_Kirn == 1 ||
      d.Method_Puffer == 1) {
    Show_conductor_fields_for_methods();
    return;
  }
  f.SSTab1->setCurrentIndex(0);
  const int16_t language = model::language().UI_language;
  model::Messages& m = model::messages();
  if (language == 1) {
    m.Msg_text =
        "Sie m\u00fcssen zun\u00e4chst mindestens ein Berechnungsverfahren:\r\n"
        "Cigre TB207 / TB601, Webs, Kirn oder Puffer\r\n"
        "in der aktuell angezeigten Registerkarte ausw\u00e4hlen!\r\n";
    host().message_box(m.Msg_text, mb::kInformation, "Eingabepr\u00fcfung");
  } else if (language == 2) {
    m.Msg_text =
        "You have to chose first at least one calculation method:\r\n"
        "Cigre TB207 / TB601, Webs, Kirn or Puffer\r\n"
        "within the viewed datasheet !\r\n";
    host().message_box(m.Msg_text, mb::kInformation, "Input verification");
  }
}

// A result value in use is black on white; one not in use lies on the
// button face.
void colour_value(QLabel* value, int16_t method_flag) {
  // A QLabel paints its Window colour only with auto-fill on.
  value->setAutoFillBackground(true);
  QPalette p = value->palette();
  if (method_flag == 1) {
    p.setColor(QPalette::Window, colours::kWhite);
    p.setColor(QPalette::WindowText, colours::kBlack);
  } else {
    // The text colour is left as it was; only the background shows that the method is not in use.
    p.setColor(QPalette::Window, colours::button_face());
  }
  value->setPalette(p);
}

struct TableCaptions {
  const char* frame;
  const char* range;
  const char* unit;
  QColor colour;
};

// The unit goes to both unit labels and the colour to the frame and three labels, so all captions
// of one table kind match.
void set_table_captions(Form1& f, const TableCaptions& c) {
  f.Frame3->setTitle(u(c.frame));
  f.Label37[49]->setText(u(c.range));
  f.Label39->setText(u(c.unit));
  f.Label65[3]->setText(u(c.unit));
  for (QWidget* w :
       std::initializer_list<QWidget*>{f.Frame3, f.Label37[49], f.Label63[0], f.Label64[2]}) {
    form::set_fore_colour_of(w, c.colour);
  }
}

// Captions of the current table (rows of conductor or ambient temperatures).
void current_table_captions(Form1& f) {
  const int16_t flag = model::input().Ambient_temperature_flag;
  const int16_t language = model::language().UI_language;
  // Any other combination of flag and language leaves the captions as they were.
  if (flag == 0 && language == 1) {
    set_table_captions(f, {"Windgeschwindigkeit- / Leitertemperatur- / Strom-Tabelle ",
                           "Leitertemperatur von:", "\u00b0C", kBlue});
  } else if (flag == 0 && language == 2) {
    set_table_captions(f, {"Wind speed / conductor temperature / current table ",
                           "Conductor temperature from:", "\u00b0C", kBlue});
  } else if (flag == 1 && language == 1) {
    set_table_captions(f, {"Windgeschwindigkeit- / Umgebungstemperatur- / Strom-Tabelle ",
                           "Umgebungstemperatur von:", "\u00b0C", kDarkBlue});
  } else if (flag == 1 && language == 2) {
    set_table_captions(f, {"Wind speed / ambient temperature / current table ",
                           "Ambient temperature from:", "\u00b0C", kDarkBlue});
  }
}

void temperature_table_captions(Form1& f) {
  const int16_t language = model::language().UI_language;
  if (language == 1) {
    set_table_captions(f, {"Windgeschwindigkeit- / Leitertemperatur- / Strom-Tabelle ",
                           "Stromst\u00e4rke von:", "A", kRed});
  } else if (language == 2) {
    set_table_captions(
        f, {"Wind speed / conductor temperature / current table ", "Current from:", "A", kRed});
  }
}

// Fills the step list and selects the stored step, exactly equal, as the
// user would; any other step leaves the list without a selection.
void fill_step_list(Form1& f, std::initializer_list<std::pair<const char*, double>> entries,
                    double step) {
  // Index of the first entry whose value equals step exactly; stays -1 when none does.
  int match = -1;
  {
    // Signals are blocked while the list is rebuilt and left unselected, so the combo's handlers
    // do not see these intermediate states.
    const QSignalBlocker block(f.Combo1);
    f.Combo1->clear();
    int i = 0;
    for (const auto& [text, value] : entries) {
      f.Combo1->addItem(QString::fromUtf8(text));
      if (value == step && match < 0) match = i;
      ++i;
    }
    f.Combo1->setCurrentIndex(-1);
  }
  // Set after the blocker is gone, so the selection signals fire as for a user's choice. Example:
  // step 5 in the current list matches index 1; step 2.5 matches nothing and the list stays
  // empty-selected.
  if (match >= 0) f.Combo1->setCurrentIndex(match);
}

void print_captions(Form1& f, const char* de_print, const char* de_column, const char* en_print,
                    const char* en_column) {
  const int16_t language = model::language().UI_language;
  if (language == 1) {
    f.Befehl6->setText(u(de_print));
    f.Label71->setText(u(de_column));
  } else if (language == 2) {
    f.Befehl6->setText(u(en_print));
    f.Label71->setText(u(en_column));
  }
}

// The table and print captions of the calculation direction.
void direction_captions(Form1& f, bool current_given_temperature) {
  // True is the current-from-temperature direction: current table captions and a temperature
  // column; false is the reverse.
  if (current_given_temperature) {
    current_table_captions(f);
    print_captions(f, "Ausdruck : Stromst\u00e4rkeberechnung ", "Temperatur           (\u00b0C)",
                   "Print : Current calculation ", "Temperature          (\u00b0C)");
  } else {
    temperature_table_captions(f);
    print_captions(f, "Ausdruck : &Temperaturberechnung", "Stromst\u00e4rke           (A)",
                   "Print : Temperature calculation ", "Current               (A)");
  }
}

// page_change clears both texts first, so only a failure of this run counts.
bool method_reported_error() {
  return !model::tb601().TB601_error_text.empty() || !model::tb207().TB207_error_text.empty();
}

// Joins the selected methods with " / ". TB207 wins over Puffer when both are set. Example: TB601
// and Webs give "Cigre TB 601 / Webs"; Webs and Kirn give "Webs / Kirn"; no method gives an empty
// string.
std::string method_list() {
  const model::InputData& d = model::input();
  const std::string part1 = d.Method_TB601 == 1 ? "Cigre TB 601" : "";
  std::string part2;
  if (d.Method_TB207 == 1) {
    part2 = "Cigre TB 207";
  } else if (d.Method_Puffer == 1) {
    part2 = "Puffer";
  }
  if (!part2.empty() && !part1.empty()) part2 = " / " + part2;
  std::string part3 = d.Method_Webs == 1 ? "Webs" : "";
  if (!part3.empty() && !(part1.empty() && part2.empty())) part3 = " / " + part3;
  std::string part4 = d.Method_Kirn == 1 ? "Kirn" : "";
  if (!part4.empty() && !(part1.empty() && part2.empty() && part3.empty())) part4 = " / " + part4;
  return part1 + part2 + part3 + part4;
}

// The steady run of the result page. False when a method reported an error:
// the page handler then ends at once.
bool steady_result_run(Form1& f) {
  // Until this run has succeeded, no steady run belongs to the case.
  f.steady_run_inputs.reset();
  // Reset with the inputs, so Rewrite_result_page_texts does nothing until a direction below has
  // run.
  f.result_page_shown.reset();
  // The run writes its heat-balance line also when the result page is the
  // first page opened after the input page the form starts on.
  model::session().Show_heat_balance = -1;
  // Clearing these value labels at the start means no value from an earlier run is left behind.
  model::webs_kirn().Webs_min_wind_answer = 0;
  for (QLabel* l : {f.Label4[0], f.Label4[1], f.Label5, f.Label22, f.Label23, f.Label24})
    l->clear();

  // The adapter gives the check routines access to this form's controls.
  form::Form1CheckAdapter form(f);
  checks::Check_steady_state_input(form);
  // A failed input check ends the run without error, so the page handler continues; the save menu
  // stays off and no inputs are stored.
  if (model::checks().Input_ok != -1) return true;
  checks::Compute_wind_conductor_angle();
  if (model::checks().Input_ok != -1) return true;

  const model::InputData& d = model::input();
  colour_value(f.Label22, d.Method_TB207);
  colour_value(f.Label7, d.Method_TB601);
  colour_value(f.Label23, d.Method_Webs);
  colour_value(f.Label24, d.Method_Kirn);

  checks::Convert_bundle_current(form);

  // Stays false when neither direction's mode pair matches; then no inputs are stored and
  // steady_inputs_changed stays true.
  bool calculated = false;
  if (d.Mode_current_from_temperature == -1 && d.Mode_temperature_from_current == 0) {
    direction_captions(f, true);
    fill_step_list(f, {{" 10 ", 10}, {"  5 ", 5}, {"  2 ", 2}, {"  1 ", 1}},
                   d.Table_temperature_range.step.value);
    // Set before the calculation so the display values collected below can be attached; a method
    // error still leaves it set.
    f.result_page_shown = Form1::ResultPageShown{true, {}};
    checks::Calculate_steady_current(form);
    // The transient tab is enabled even when the method then reports an error.
    f.set_transient_tab_enabled(true);
    if (method_reported_error()) return false;
    calculated = true;
  } else if (d.Mode_current_from_temperature == 0 && d.Mode_temperature_from_current == -1) {
    direction_captions(f, false);
    fill_step_list(f,
                   {{" 100 ", 100},
                    {"  50 ", 50},
                    {"  20 ", 20},
                    {"  10 ", 10},
                    {"  5 ", 5},
                    {"  2 ", 2},
                    {"  1 ", 1}},
                   d.Table_current_range.step.value);
    f.result_page_shown = Form1::ResultPageShown{false, {}};
    checks::Calculate_steady_temperature(form);
    f.set_transient_tab_enabled(true);
    if (method_reported_error()) return false;
    calculated = true;
  }

  // Reached also when no direction ran; the labels then show the cells' current values.
  f.mSpeicherndatenbank->menuAction()->setEnabled(true);
  const model::WebsKirnCells& wk = model::webs_kirn();
  f.Label86->setText(QString::fromStdString(format_number(wk.Sun_altitude_deg, "#0.0#")) +
                     u(" \u00b0"));
  f.Label73->setText(QString::number(wk.Webs_Kirn_iteration_count));
  f.Label66[1]->setText(QString::fromStdString(method_list()));
  // The frame is shown only for the methods that have a transient start point; page_change hid it
  // first.
  f.Frame4->setVisible(d.Method_TB601 == 1 || d.Method_TB207 == 1 || d.Method_Puffer == 1);
  // A check during the run may have moved the form to another page; the wind display and advice
  // are written only while the result page is still current.
  if (current_page(f) == kResultPage) {
    // The collector gathers the values the wind routine reports, and the adapter writes each one
    // to its named control.
    DisplayCollector wind;
    Show_perpendicular_wind_speed();
    for (const DisplayValue& v : wind.values()) form.set_caption(v.control, v.text);
    form::Show_steady_run_advice();
  }
  // Snapshot of the value labels for Rewrite_result_page_texts, which writes them back after a
  // language switch.
  if (f.result_page_shown) {
    for (QLabel* value : {f.Label86, f.Label73, f.Label95, f.Label98})
      f.result_page_shown->display_values.emplace_back(value, value->text());
  }
  // This stored copy is what steady_inputs_changed compares the form's case against.
  if (calculated) f.steady_run_inputs = model::input();
  return true;
}

// A cleared or text-filled result label counts as no start point for that method.
bool numeric_caption(const QLabel* label) {
  return is_numeric(label->text().toStdString());
}

// Two message lines per language, joined with "\n\r" and closed with one.
struct Refusal {
  const char* de1;
  const char* de2;
  const char* en1;
  const char* en2;
};

constexpr Refusal kSingleMethod{
    "Eine transiente Berechnung kann nur bei Auswahl ",
    " eines einzigen Berechungsverfahrens Cigre TB207 oder Cigre TB601 gestartet werden!",
    "A unsteady-state-calculation can only be started",
    "by selecting a single calculation method: Cigre TB207 OR Cigre TB601 !"};
constexpr Refusal kNoTB207Start{
    "Eine transiente Berechnung nach Cigre TB207 kann mit diesen Eingabedaten",
    " als Ausgangszustand nicht gestartet werden!",
    "A unsteady-state-calculation by Cigre TB207 can not be started",
    "with this input data as startin situation!"};
constexpr Refusal kNoBusbarStart{
    "Eine transiente Berechnung f\u00fcr Kreisring-Stromschienen nach Puffer kann mit diesen "
    "Eingabedaten",
    " als Ausgangszustand nicht gestartet werden!",
    "A unsteady-state-calculation for tubular bus bars by Puffer can not be started",
    "with this input data as startin situation!"};
constexpr Refusal kNoTB601Start{
    "Eine transiente Berechnung nach Cigre TB601 kann mit diesen Eingabedaten",
    " als Ausgangszustand nicht gestartet werden!",
    "A unsteady-state-calculation by Cigre TB601 can not be started",
    "with this input data as startin situation!"};

// Back to the result page, freshly calculated, with the reason on top.
void refuse_change_of_state_page(Form1& f, const Refusal& r) {
  // Going back to the result page runs the page change again for the result page.
  f.SSTab1->setCurrentIndex(kResultPage);
  const int16_t language = model::language().UI_language;
  // With another language the page is changed but no message is shown.
  if (language != 1 && language != 2) return;
  std::string& msg = model::messages().Msg_text;
  msg = language == 1 ? std::string(r.de1) + "\n\r" + r.de2 + "\n\r"
                      : std::string(r.en1) + "\n\r" + r.en2 + "\n\r";
  host().message_box(msg, mb::kOk + mb::kCritical, "");
}

}  // namespace

bool steady_inputs_changed(const Form1& f) {
  // No stored run, or a run whose inputs differ from the form's, both count as changed.
  return !f.steady_run_inputs || !form::same_steady_inputs(*f.steady_run_inputs, model::input());
}

void Rewrite_result_page_texts(Form1& f) {
  // Without a shown run there are no texts to rewrite.
  if (current_page(f) != kResultPage || !f.result_page_shown) return;
  const Form1::ResultPageShown& shown = *f.result_page_shown;
  direction_captions(f, shown.current_given_temperature);
  form::Form1CheckAdapter form(f);
  checks::Write_steady_result_texts(form, shown.current_given_temperature
                                              ? checks::SteadyDirection::kCurrent
                                              : checks::SteadyDirection::kTemperature);
  // The display values are written after the result texts, so the snapshot of the last run is what
  // is shown.
  for (const auto& [label, text] : shown.display_values) label->setText(text);
  // A result table shown stays in the printout: the button says so.
  const model::ResultTableCells& table = model::result_table();
  // The temperature-rows flag checked first picks the current caption; the current-rows flag picks
  // the temperature caption.
  if (table.Table_kind_temperature_rows == -1) {
    form::set_print_caption(f, results::TableKind::kCurrent);
  } else if (table.Table_kind_current_rows == -1) {
    form::set_print_caption(f, results::TableKind::kTemperature);
  }
}

bool change_of_state_page_checks(Form1& f) {
  // Only the change-of-state page is checked; from any other page it reports that the page was
  // left.
  if (current_page(f) != kChangeOfStatePage) return false;
  // The start point belongs to the case on the form: a case changed since
  // its steady run (on an input page, by a case load) is calculated again.
  if (steady_inputs_changed(f)) {
    // Its result is not used; whether the page is still current decides.
    steady_result_run(f);
    // A refused input has opened its own page.
    if (current_page(f) != kChangeOfStatePage) return false;
  }
  const model::InputData& d = model::input();
  // Refusals run in this order, so a case with both TB601 and TB207 always gets the single-method
  // message first.
  if (d.Method_TB601 == 1 && d.Method_TB207 == 1) {
    refuse_change_of_state_page(f, kSingleMethod);
    return false;
  }
  // Label22 carries the TB207 and Puffer value and Label7 the TB601 value; a non-numeric value
  // means no start state.
  if (d.Method_TB207 == 1 && !numeric_caption(f.Label22)) {
    refuse_change_of_state_page(f, kNoTB207Start);
    return false;
  }
  if (d.Method_Puffer == 1 && !numeric_caption(f.Label22)) {
    refuse_change_of_state_page(f, kNoBusbarStart);
    return false;
  }
  if (d.Method_TB601 == 1 && !numeric_caption(f.Label7)) {
    refuse_change_of_state_page(f, kNoTB601Start);
    return false;
  }
  // With neither value numeric the page stays open without the material check or start-state
  // lines.
  if (!numeric_caption(f.Label7) && !numeric_caption(f.Label22)) return true;

  // Set to -1 before the check, so a failing check shows as any other value and the page is left.
  model::checks().Transient_input_ok = -1;
  form::Form1CheckAdapter form(f);
  checks::Check_transient_material_data(form);
  if (model::checks().Transient_input_ok != -1) return false;
  // Passing the material check turns the heat-balance line off again.
  model::session().Show_heat_balance = 0;
  if (d.Method_TB601 == 1 || d.Method_TB207 == 1 || d.Method_Puffer == 1) {
    const auto& point = model::checks().Last_result_point;
    // The lines are written only when the routine returns them; otherwise both labels keep their
    // text.
    if (const auto lines = form::start_state_lines(model::language().UI_language, d.Bundle_count,
                                                   point[0], point[1])) {
      f.Label1[53]->setText(QString::fromStdString(lines->current));
      f.Label1[54]->setText(QString::fromStdString(lines->temperature));
    }
  }
  return true;
}

namespace {

void page_change(Form1& f) {
  // Cleared before any run so method_reported_error sees only errors of this page change.
  model::tb207().TB207_error_text.clear();
  model::tb601().TB601_error_text.clear();
  f.Frame4->setVisible(false);
  // These steps all read the current page; the conductor guard may move it to page 0, and the
  // later checks then skip.
  if (current_page(f) == 0 || current_page(f) == kConductorPage) input_page(f);
  if (current_page(f) == kConductorPage) conductor_page(f);
  // A method error ends the handler before the change-of-state checks.
  if (current_page(f) == kResultPage && !steady_result_run(f)) return;
  change_of_state_page_checks(f);
}

}  // namespace

// Works on the global form1() instance, not on a form passed in.
void Clear_result_grid() {
  clear_grid(form1().Grid1);
}

void Form1::SSTab1_Click() {
  // An error must not leave the page change: the central handler reports it.
  shell::run_handler("Form1", "SSTab1_Click", [&] { page_change(*this); });
}

}  // namespace kelo
