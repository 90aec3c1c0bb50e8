/*
 * Runs the change-of-state chain of TB 207 or TB 601 for the case on the form and turns its
 * outcome into messages and display values. run fills the method's input and checks the heat
 * capacity at the temperature of the last steady result. It then builds a MethodBalance over the
 * method's shared model records and hands it to run_chain. A run-time error goes to
 * trap_runtime_error, and a failed state to state_failure_text and a message box. Each net_heat
 * call writes current and temperature into the method's shared state record, computes the balance
 * there and reads the net heat back, so every evaluation overwrites that record.
 * Write_state_time_labels finally copies the step records' results into the state-change table and
 * builds the box texts and cumulative time labels.
 */
#include "rating/transient/transient.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/convert.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "common/vector_state.h"
#include "model/checks.h"
#include "model/context.h"
#include "rating/steady/tb207/tb207.h"
#include "rating/steady/tb601/tb601.h"
#include "rating/transient/method_balance.h"
#include "rating/transient/state_change.h"

namespace kelo::transient {
namespace {

constexpr std::string_view kTB207Name = "TS_S01_CigreTB207_temp_strom_transient_state";
constexpr std::string_view kTB601Name =
    "TS_S01_CigreTB601_temp_strom_transient_state_Programm_aktuell";

// Any variant other than kTB207 takes the TB 601 name, and error_text_of below follows the same
// split.
std::string_view name_of(Variant v) {
  return v == Variant::kTB207 ? kTB207Name : kTB601Name;
}

std::string& error_text_of(Variant v) {
  return v == Variant::kTB207 ? model::tb207().TB207_error_text : model::tb601().TB601_error_text;
}

// Every part, the last one included, ends in CR LF: {"a", "b"} gives "a\r\nb\r\n".
std::string lines(std::initializer_list<std::string> parts) {
  std::string text;
  for (const auto& l : parts) text += l + "\r\n";
  return text;
}

// The message of a state that found no solution.
std::string state_failure_text(const Chain& chain, int16_t language) {
  const std::string n = std::to_string(chain.failed_state);
  const std::string english_search =
      lines({"At change-of-state " + n, "time period and temperature(new)",
             "do not converge over the calculating current ",
             "- the calculation is cancelled at this change-of-state.",
             "Please check your input values", "and start the calculation again !"});
  // Kind 3 is a failed time-step run. Language 1 gives German, 2 English, and any other language
  // an empty text.
  if (chain.failed_kind == 3) {
    if (language == 1)
      return lines({"In Zustandsänderung " + n, "konvergieren Stromstärke_neu",
                    "und Temperatur_neu nicht über die Zeit",
                    "- die Berechnung wird an dieser Zustandsänderung abgebrochen.",
                    "Bitte überprüfen Sie Ihre Eingabedaten",
                    "und starten Sie die Berechnung neu !"});
    if (language == 2)
      return lines({"At change-of-state " + n, "current(new) and temperature(new)",
                    "do not converge over the time ",
                    "- the calculation is cancelled at this change-of-state.",
                    "Please check your input values", "and start the calculation again !"});
    return {};
  }
  // For a failed kind-1 search, English has one text for every search end. German tells a
  // pass-limit end apart from the others, which get the trial values as diagnostics.
  const Search& s = chain.search;
  if (language == 2) return english_search;
  if (language != 1) return {};
  if (s.end == SearchEnd::kPassLimit)
    return lines({"In Zustandsänderung " + n, "konvergieren die Zeitdauer",
                  "und Temperatur_neu auch nach",
                  std::to_string(s.passes) + " Iterationsschritten nicht über",
                  "die zu berechnende Stromstärke_neu.",
                  "Die Berechnung wird an dieser Zustandsänderung abgebrochen.",
                  "Bitte überprüfen Sie die Eingabedaten", "der Zustandsänderung " + n,
                  "und starten Sie die Berechnung neu !"});
  // failed_state runs from 1 to 6, so minus one indexes the record of the failing state and gives
  // the end temperature it asked for.
  const model::StepRecord& rec =
      model::checks().Step_records[static_cast<std::size_t>(chain.failed_state - 1)];
  return lines({"In Zustandsänderung " + n, "konvergieren die Zeitdauer und Temperatur_neu",
                "innerhalb der programminternen Iterationseinschränkungen",
                "nicht über die zu berechnende Stromstärke_neu:", "",
                "iterationsmerker2= " + std::to_string(s.last_trial_steps),
                "Temp_it(1)= " + number_text(s.Temp_it[0]),
                "Zustand16(" + n + ").Temp= " + number_text(rec.Temperature),
                "I_it(1)= " + number_text(s.I_it[0]), "I_it(2)= " + number_text(s.I_it[1]),
                "I_it(3)= " + number_text(s.I_it[2]), "",
                "Die Berechnung wird an dieser Zustandsänderung abgebrochen.",
                "Bitte überprüfen Sie die Eingabedaten",
                "der Zustandsänderung " + n + " auf Realitätsnähe",
                "und starten Sie die Berechnung neu !"});
}

// The run's own trap for run-time errors: its message, the method's error
// text, and back to the page without showing results.
void trap_runtime_error(Variant v, const RuntimeError& e) {
  const int number = e.number();
  // The three math errors get a plain OK box; every other number gets a critical box with its own
  // title.
  const bool math =
      number == err::kInvalidCall || number == err::kOverflow || number == err::kDivisionByZero;
  const std::string name(name_of(v));
  auto& msg = model::messages().Msg_text;
  const int16_t language = model::language().UI_language;
  if (language == 1 || language == 2) {
    const bool german = language == 1;
    msg = german ? "Fehler in Prozedur " + name + "\r\n"
                 : "Error " + std::to_string(number) + " in " + name + " \r\n";
    msg += runtime_error_lines(number, german);
    if (math)
      message_box(msg, mb::kOk);
    else
      host().message_box(msg, mb::kOk + mb::kCritical,
                         german ? "Unbehandelter Fehler" : "Unhandled error");
  }
  // Set for every language, so the method's error text names the procedure even when no box was
  // shown.
  error_text_of(v) = name;
}

TransientOutcome run(Variant v, int64_t* evaluations) {
  TransientOutcome out;
  // The run starts from the case on the form, never from the records a
  // table, diagram or printout left behind.
  if (v == Variant::kTB207)
    Fill_TB207_input();
  else
    Fill_TB601_input();
  // net_heat counts any non-empty error text after a balance as a failure, so a text left from an
  // earlier run would fail the very first evaluation.
  error_text_of(v).clear();

  model::HeatCapacityInput& capacity = capacity_input_of(v);
  Fill_heat_capacity_input(capacity);
  // start[0] is the steady current and start[1] the temperature, as their use below shows.
  // Checking the capacity here lets a refused kind end the run before anything is integrated.
  const auto& start = model::checks().Last_result_point;
  capacity.temperature = start[1];
  const HeatCapacityFormula formula = heat_capacity_formula(v);
  // The refusal is shown and out.ran stays false, so the caller can tell that nothing ran.
  if (formula == HeatCapacityFormula::kNone ||
      !heat_capacity(capacity, formula, model::session().cigre_TKW_merker != 2)) {
    show_heat_capacity_refusal(v);
    return out;
  }

  auto& cells = model::transient();
  // Cleared so the diagnostic cells hold only the trial currents of a kind-1 search that failed in
  // this run.
  cells.I_it = {};
  // The steady current of the start point, as a number.
  cells.Reference_current = start[0];
  MethodBalance balance(v, formula);
  out.ran = true;
  Chain chain;
  try {
    chain = run_chain(balance, v, model::checks().Step_records, start[1], cells.Reference_current,
                      model::input().Layer_cross_section);
  } catch (const RuntimeError& e) {
    // Evaluations are reported before the trap, so a run ended by an error still gives its count.
    if (evaluations != nullptr) *evaluations = balance.evaluations;
    trap_runtime_error(v, e);
    return out;
  }
  if (evaluations != nullptr) *evaluations = balance.evaluations;
  // The trial values are copied only for a failed search; a failed kind-3 run leaves Temp_it as it
  // was.
  if (chain.failed_kind == 1) {
    cells.I_it = chain.search.I_it;
    cells.Temp_it = chain.search.Temp_it;
  }
  if (chain.end == ChainEnd::kStateFailed) {
    auto& text = model::messages().Msg_line_break;
    text = state_failure_text(chain, model::language().UI_language);
    host().message_box(text, mb::kOk + mb::kCritical, name_of(v));
  }
  // A balance failure also gives ok false, but with no message here, because the method reported
  // it itself.
  out.ok = chain.end == ChainEnd::kDone;
  out.failed_state = chain.failed_state;
  // Labels are written after a failure too; the writer stops at the first record flagged as not
  // converged.
  out.display = Write_state_time_labels();
  return out;
}

constexpr std::string_view kBoxes[6] = {"Text32", "Text33", "Text34", "Text35", "Text48", "Text49"};
constexpr std::string_view kTimePrefixes[6] = {
    "t 0-1 = ", "t 0-2 = ", "t 0-3 =", "t 0-4 =", "t 0-5 =", "t 0-6 ="};

// Builds a control name from row and element: box(2, 1) gives "Text34_1".
std::string box(int row, int element) {
  return std::string(kBoxes[row]) + "_" + std::to_string(element);
}

}  // namespace

std::string runtime_error_lines(int number, bool german) {
  // The same three errors count as math errors in trap_runtime_error, so the box choice there and
  // the text here agree.
  const bool math =
      number == err::kInvalidCall || number == err::kOverflow || number == err::kDivisionByZero;
  if (german) {
    if (math)
      return lines({"Funktionsaufruf unzulässig ",
                    "Es hat sich programmintern ein unzulässiger Aufruf einer",
                    "einer mathematischen Funktion ergeben",
                    "Evtl. liegt ein Eingabe-Zahlenwert ausserhalb des Zahlenbereiches",
                    " für welchen die Berechnung durchgeführt werden kann.",
                    "Bitte überprüfen u. korrigieren Sie ihre Eingabedaten",
                    "oder starten Sie das Programm bitte neu !", "Tritt dieser Fehler häufig auf",
                    "setzen Sie sich bitte mit dem Entwickler", "in Verbindung."});
    return lines({"Fehler " + std::to_string(number) + " bei Zeile 0 aufgetreten.",
                  "Bitte Programm schließen und neu starten", "Tritt dieser Fehler häufig auf",
                  "setzen Sie sich bitte mit dem Entwickler", "in Verbindung."});
  }
  if (math)
    return lines({"Error function call ", "Probably an input data is outside",
                  "the suitable range of numbers ", "for the computation",
                  "Please check and eventually modify the input data or",
                  "or shut down program and start new", "If this occures more often",
                  "please contact the developer of the software."});
  return lines({"Error " + std::to_string(number) + " at row 0 occured.",
                "Please shut down program and start new", "If this occures more often",
                "please contact the developer of the software."});
}

TransientOutcome TS_S01_CigreTB207_temp_strom_transient_state() {
  return run(Variant::kTB207, nullptr);
}

TransientOutcome TS_S01_CigreTB601_temp_strom_transient_state_Programm_aktuell() {
  return run(Variant::kTB601, nullptr);
}

TransientOutcome run_change_of_state(Variant variant, int64_t* evaluations) {
  return run(variant, evaluations);
}

model::HeatCapacityInput& capacity_input_of(Variant v) {
  auto& t = model::transient();
  return v == Variant::kTB207 ? t.TB207_heat_capacity_input : t.TB601_heat_capacity_input;
}

// with_tc_ uses the same flag test as the capacity check in run, so the run integrates with the
// formula that was checked.
MethodBalance::MethodBalance(Variant v, HeatCapacityFormula formula)
    : variant_(v),
      formula_(formula),
      with_tc_(model::session().cigre_TKW_merker != 2),
      capacity_(capacity_input_of(v)) {
  clear_upper_vector_state();
}

bool MethodBalance::net_heat(double current, double temperature, double& p_net) {
  // Every call is counted, a failing one too.
  ++evaluations;
  if (variant_ == Variant::kTB207) {
    auto& c = model::tb207();
    c.TB207_state.current = current;
    c.TB207_state.temperature = temperature;
    Compute_TB207_heat_balance(c.TB207_state, c.TB207_input);
    if (!c.TB207_error_text.empty()) return false;
    p_net = net(c.TB207_state);
  } else {
    auto& c = model::tb601();
    c.TB601_state.current = current;
    c.TB601_state.temperature = temperature;
    // tb601_search_ is a member, so its search state carries over from one evaluation to the next
    // on this balance.
    Compute_TB601_heat_balance(c.TB601_state, c.TB601_input, &tb601_search_);
    if (!c.TB601_error_text.empty()) return false;
    p_net = net(c.TB601_state);
  }
  // A non-finite net heat becomes an overflow run-time error, which run traps like any other.
  if (!std::isfinite(p_net)) throw RuntimeError(err::kOverflow);
  return true;
}

bool MethodBalance::heat_capacity(double temperature, double& mc) {
  capacity_.temperature = temperature;
  const std::optional<double> c = transient::heat_capacity(capacity_, formula_, with_tc_);
  // Checked before the run; a capacity that is not positive would let no
  // time pass or run time backwards.
  if (!c || !std::isfinite(*c) || !(*c > 0.0)) throw RuntimeError(err::kInvalidCall);
  mc = *c;
  return true;
}

TransientOutcome run_transient_of_case() {
  const model::InputData& in = model::input();
  // TB 207 is checked first, so it wins when both flags are set. With no method flag set, the
  // default outcome has ran false.
  if (in.Method_TB207 == 1 || in.Method_Puffer == 1)
    return TS_S01_CigreTB207_temp_strom_transient_state();
  if (in.Method_TB601 == 1) return TS_S01_CigreTB601_temp_strom_transient_state_Programm_aktuell();
  return {};
}

DisplayValues Write_state_time_labels() {
  DisplayValues shown;
  // The first six entries are the time labels, entry k for state k+1. They are filled in at the
  // end of each written state; a skipped kind or a state after a failure keeps an empty label.
  for (int k = 1; k <= 6; ++k) shown.push_back({"Label18_" + std::to_string(k), ""});
  const auto& steps = model::checks().Step_records;
  auto& rows = model::input().State_change_table;
  const int16_t bundle = model::input().Bundle_count;
  double total = 0.0;
  for (int k = 0; k < 6; ++k) {
    const model::StepRecord& rec = steps[static_cast<std::size_t>(k)];
    if (rec.No_convergence == 1) break;  // nothing from the first failed state on
    model::StateChangeRow& row = rows[static_cast<std::size_t>(k)];
    switch (rec.Kind) {
      case 1:
        row.New_current = rec.Current;
        // New_current is per sub-conductor; times the bundle count, the box shows the conductor's
        // total current.
        shown.push_back({box(k, 0), format_number(row.New_current * bundle, "####0")});
        break;
      case 2:
        row.New_temperature = rec.Temperature;
        shown.push_back({box(k, 1), format_number(row.New_temperature, "####0.0")});
        break;
      case 3:
        row.Duration_minutes = rec.Minutes;
        shown.push_back({box(k, 2), format_number(row.Duration_minutes, "#####0")});
        row.Duration_seconds = rec.Seconds;
        shown.push_back({box(k, 3), format_number(row.Duration_seconds, "#####0")});
        break;
      default:
        // continue also skips the time sum, so a skipped state adds no time and its label stays
        // empty.
        continue;
    }
    // The running total sums minutes·60 + seconds of each written state, whatever its kind.
    // Example: 2 min 30 s, then 1 min 45 s gives 150, then 255 s.
    total += static_cast<double>(static_cast<int32_t>(rec.Minutes) * 60 + rec.Seconds);
    const auto minutes = static_cast<int64_t>(std::floor(total / 60.0));
    // 255 s gives minutes = floor(4.25) = 4 and secs = 255 − 240 = 15, shown as "t 0-2 = 4 min 15
    // sec".
    const double secs = std::nearbyint(total - 60.0 * static_cast<double>(minutes));
    shown[static_cast<std::size_t>(k)].text = std::string(kTimePrefixes[k]) +
                                              std::to_string(minutes) + " min " +
                                              format_number(secs, "#####0") + " sec";
  }
  return shown;
}

}  // namespace kelo::transient
