#include "help_figures.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "ampacity_form/core/input_boxes.h"
#include "ampacity_form/core/state_change_rows.h"
#include "checks/core/wind_bundle.h"
#include "common/convert.h"
#include "common/host.h"
#include "conductor/conductor_import.h"
#include "help_examples.h"
#include "model/checks.h"
#include "model/context.h"
#include "model/input_data.h"
#include "model/short_circuit.h"
#include "model/tb601.h"
#include "rating/steady/steady_methods.h"
#include "rating/transient/tatl_row.h"
#include "rating/transient/transient.h"
#include "sample_conductors.h"
#include "short_circuit/form_rules.h"
#include "short_circuit/proof.h"

namespace kelo::help {
namespace {

// A number with a fixed count of decimals and a decimal point.
std::string fixed(double x, int decimals) {
  std::array<char, 64> buf{};
  const auto [end, ec] =
      std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, decimals);
  (void)ec;
  std::string s(buf.data(), end);
  return s == "-0" ? "0" : s;
}

// A heat-balance term as the result page writes it (the examples run with a
// decimal point), so that the documents show the screen's digits.
std::string shown_watts(double w) {
  return format_number(w, "#####0.0#");
}

// A number as its box shows it (the examples run with a decimal point); a
// single keeps its own digits.
template <class T>
std::string typed(T x) {
  return number_text(x);
}

// Asks nothing: a worked example that raises a question is a failed one.
class QuietHost final : public Host {
 public:
  int message_box(std::string_view text, int style, std::string_view) override {
    last = std::string(text);
    const int buttons = style & 7;
    if (buttons == mb::kYesNo || buttons == mb::kYesNoCancel) return mb::kAnswerNo;
    if (buttons == mb::kRetryCancel) return mb::kAnswerCancel;
    return mb::kAnswerOk;
  }
  void close_workbook() override {}
  [[noreturn]] void end_program() override { throw EndProgram(); }
  std::string last;
};

// The take-over writes captions; the examples have no form to show them.
class NoForm final : public conductor::ImportForm {
 public:
  void set_caption(std::string_view, std::string_view) override {}
  void set_checked(std::string_view, bool) override {}
  void set_text(std::string_view, std::string_view) override {}
  void set_enabled(std::string_view, bool) override {}
  void set_back_colour(std::string_view, BackColour) override {}
  void set_visible(std::string_view, bool) override {}
};

const tools::SampleConductor& sample(std::string_view file_name) {
  for (const tools::SampleConductor& c : tools::sample_conductors())
    if (c.file_name == file_name) return c;
  throw std::runtime_error("no sample conductor " + std::string(file_name));
}

// The conductor as the take-over from a transfer file leaves it, with the
// texts its boxes would show.
void take_over(model::InputData& d, const tools::SampleConductor& c) {
  NoForm form;
  if (conductor::import_conductor_record(tools::sample_record(c), c.file_name, form) !=
      conductor::ImportOutcome::kImported)
    throw std::runtime_error("the take-over refused " + c.file_name);
  d.Conductor_type_text = std::to_string(d.Conductor_type);
  d.Conductor_shape_text = std::to_string(d.Conductor_shape);
  d.Conductor_diameter_text = typed(d.Conductor_diameter);
  d.DC_resistance_20C_text = typed(d.DC_resistance_20C);
  d.Layer_wire_count_text = std::to_string(d.Layer_wire_count);
  d.Layer_wire_diameter_text = typed(d.Layer_wire_diameter);
  d.Layer_count_text = std::to_string(d.Layer_count);
  d.Layer_cross_section_text = typed(d.Layer_cross_section);
  d.Layer_dc_resistivity_20C_text = typed(d.Layer_dc_resistivity_20C);
  d.Layer_resistivity_alpha_text = typed(d.Layer_resistivity_alpha);
  d.Layer_resistivity_beta_text = typed(d.Layer_resistivity_beta);
  d.Core_wire_count_text = std::to_string(d.Core_wire_count);
  d.Core_wire_diameter_text = typed(d.Core_wire_diameter);
  d.Core_diameter_text = typed(d.Core_diameter);
  d.GMR_entered_text = std::to_string(d.GMR_entered);
}

// The method flag a method's check box sets.
int16_t& method_flag(model::InputData& d, std::string_view box) {
  if (box == "Check5") return d.Method_TB601;
  if (box == "Check2") return d.Method_TB207;
  if (box == "Check3") return d.Method_Webs;
  if (box == "Check4") return d.Method_Kirn;
  if (box == "Check6") return d.Method_Puffer;
  throw std::runtime_error("no method box " + std::string(box));
}

// What ticking a check box of the input form stores: a method's flag, the
// ambient-temperature mark (Check1); the box before the ground temperature
// (Check8) stores nothing.
void tick(model::InputData& d, std::string_view box, bool ticked) {
  if (box == "Check8") return;
  if (box == "Check1") {
    d.Ambient_temperature_flag = ticked ? 1 : 0;
    return;
  }
  method_flag(d, box) = ticked ? 1 : 0;
}

// The change-of-state row and box of "Text32_0" .. "Text49_3", or of the
// options "Option3_1" .. "Option8_3" (row = option array number - 2).
std::optional<std::pair<int, int>> state_control(std::string_view name) {
  const size_t bar = name.find('_');
  if (bar == std::string_view::npos) return std::nullopt;
  const std::string_view array = name.substr(0, bar);
  const int index = name[bar + 1] - '0';
  for (int row = 1; row <= 6; ++row) {
    if (array == form::state_box_array(row)) return std::pair{row, index};
    if (array == "Option" + std::to_string(row + 2)) return std::pair{row, index};
  }
  return std::nullopt;
}

// Enters the inputs as the input form's controls store them. The changes of
// state go into the step records the transient calculation reads.
void enter(model::InputData& d, const std::vector<Input>& inputs, const std::string& example,
           const std::string& last_message) {
  for (const Input& in : inputs) {
    for (const Entry& e : in.entries) {
      const auto step = state_control(e.control);
      switch (e.act) {
        case Act::kTick:
        case Act::kUntick:
          tick(d, e.control, e.act == Act::kTick);
          break;
        case Act::kPress:
          if (e.control != "Command4") throw std::runtime_error("no button " + e.control);
          take_over(d, sample(e.value));
          break;
        case Act::kPick:
          if (e.control != "Combo3") throw std::runtime_error("no list " + e.control);
          d.Bundle_count = static_cast<int16_t>(std::stoi(e.value) + 1);
          d.Bundle_count_text = std::to_string(d.Bundle_count);
          break;
        case Act::kChoose:
          if (e.control == "Option1") {
            d.Mode_current_from_temperature = -1;
            d.Mode_temperature_from_current = 0;
            d.Current_text.clear();
            d.Current_per_subconductor_text = d.Bundle_current_text = "0";
          } else if (e.control == "Option2") {
            d.Mode_current_from_temperature = 0;
            d.Mode_temperature_from_current = -1;
            d.Conductor_temperature = 0.0;
            d.Conductor_temperature_text.clear();
            d.Bundle_current_text = "0";
          } else if (e.control == "Option11") {
            d.Resistance_mode = 1;
            d.Resistance_mode_text = "1";
          } else if (step) {
            model::checks().Step_records[static_cast<size_t>(step->first - 1)].Kind =
                static_cast<int16_t>(step->second);
          } else {
            throw std::runtime_error("no option " + e.control);
          }
          break;
        case Act::kType:
          if (step) {
            model::StepRecord& r =
                model::checks().Step_records[static_cast<size_t>(step->first - 1)];
            const double v = to_double(e.value);
            if (step->second == form::kStateBoxCurrent) r.Current = v / d.Bundle_count;
            if (step->second == form::kStateBoxTemperature) r.Temperature = v;
            if (step->second == form::kStateBoxMinutes) r.Minutes = static_cast<int16_t>(v);
            if (step->second == form::kStateBoxSeconds) r.Seconds = static_cast<int16_t>(v);
          } else if (form::find_input_box(e.control) != nullptr) {
            form::on_input_box_changed(e.control, e.value);
          } else {
            throw std::runtime_error("no box " + e.control);
          }
          break;
      }
      if (!last_message.empty())
        throw std::runtime_error(example + ": " + e.control + " refused " + e.value + ": " +
                                 last_message);
    }
  }
  // The steady check folds the wind's angle to the conductor before a run.
  d.Wind_conductor_angle = checks::fold_wind_conductor_angle(d.Wind_azimuth, d.Conductor_azimuth);
  d.Wind_conductor_angle_text = typed(d.Wind_conductor_angle);
}

// The transient batch writes its preload as the current per sub-conductor.
void given_current(model::InputData& d, const std::string& ampere) {
  d.Mode_current_from_temperature = 0;
  d.Mode_temperature_from_current = -1;
  d.Current_text = d.Current_per_subconductor_text = d.Bundle_current_text = ampere;
}

// The calculation context of the input form: English, decimal point,
// standard gravity, the heat balance shown.
class Worked {
 public:
  explicit Worked(const std::string& name) : name_(name) {
    ctx_.session.Calc_caller_mode = 1;
    ctx_.session.Decimal_separator_mode = 2;
    ctx_.session.Gravity = 9.80665;
    ctx_.session.Show_heat_balance = -1;
    ctx_.language.UI_language = 2;
    guard_.emplace(ctx_);
  }
  // Enters the example's groups and the inputs of its first run.
  model::InputData& start(const Example& e) {
    enter(model::input(), inputs_up_to(e, 0), name_, host_.last);
    return model::input();
  }
  void next(const Example& e, size_t run) {
    enter(model::input(), e.runs.at(run).inputs, name_, host_.last);
  }
  steady::MethodOutcome run(steady::Method method) {
    const steady::MethodOutcome o = steady::run_method(method);
    if (!o.ok)
      throw std::runtime_error(name_ + ": " + o.error_text + (host_.last.empty() ? "" : " / ") +
                               host_.last);
    return o;
  }

 private:
  std::string name_;
  model::CalcContext ctx_;
  std::optional<model::ContextGuard> guard_;
  QuietHost host_;
  HostGuard host_guard_{host_};
};

void overhead_figures(std::map<std::string, std::string>& f) {
  const Example& e = example("overhead");
  Worked ex("overhead conductor");
  ex.start(e);
  const steady::MethodOutcome tb601 = ex.run(steady::Method::kTB601);
  f["tb601_current"] = fixed(tb601.current, 0);
  f["tb601_joule"] = shown_watts(tb601.terms.p_joule);
  f["tb601_solar"] = shown_watts(tb601.terms.p_solar);
  f["tb601_convection"] = shown_watts(tb601.terms.p_convection);
  f["tb601_radiation"] = shown_watts(tb601.terms.p_radiation);
  f["tb207_current"] = fixed(ex.run(steady::Method::kTB207).current, 0);
  f["webs_current"] = fixed(ex.run(steady::Method::kWebs).current, 0);
  f["kirn_current"] = fixed(ex.run(steady::Method::kKirn).current, 0);
  // The rated current of the data sheet, in this weather.
  ex.next(e, 1);
  f["tb601_temperature_645"] = fixed(ex.run(steady::Method::kTB601).temperature, 1);
}

// The transient batch's road: the PATL at 80 °C, a preload of 70 % of it,
// and the current that heats the conductor from there to 80 °C in 15 min.
void tatl_figures(std::map<std::string, std::string>& f) {
  Worked ex("transient batch row");
  model::InputData& d = ex.start(example("tatl"));
  const steady::MethodOutcome patl = ex.run(steady::Method::kTB601);
  const auto patl_current = static_cast<float>(patl.current);
  const double percent = to_double(tatl_batch_cell("tatl_preload_percent").value);
  const auto limit = static_cast<float>(to_double(tatl_batch_cell("tatl_limit_temperature").value));
  const auto span = static_cast<float>(to_double(tatl_batch_cell("tatl_time_span").value));
  const auto preload = static_cast<float>(static_cast<double>(patl_current) * percent / 100.0);
  // As the batch writes a preload: the single's own digits.
  given_current(d, number_text(preload));
  const steady::MethodOutcome start = ex.run(steady::Method::kTB601);
  model::checks().Last_result_point = {start.current, start.temperature};
  const transient::TatlResult t = transient::TS_S01_CigreTB601_temp_strom_transient_state_Excel(
      start.temperature, limit, span, patl_current);
  if (t.status != transient::TatlStatus::kFound)
    throw std::runtime_error("transient example: status " +
                             std::to_string(static_cast<int>(t.status)));
  f["patl"] = fixed(patl_current, 0);
  f["preload"] = fixed(preload, 0);
  f["preload_temperature"] = fixed(start.temperature, 1);
  f["tatl_15min"] = fixed(t.current, 0);
}

// The form's changes of state from a steady state: the rows of the example.
void change_of_state_figures(std::map<std::string, std::string>& f) {
  const Example& e = example("changes_of_state");
  Worked ex("changes of state");
  ex.start(e);
  const steady::MethodOutcome steady_start = ex.run(steady::Method::kTB601);
  model::checks().Last_result_point = {steady_start.current, steady_start.temperature};
  auto& steps = model::checks().Step_records;
  steps = {};
  ex.next(e, 1);
  const transient::TransientOutcome run =
      transient::TS_S01_CigreTB601_temp_strom_transient_state_Programm_aktuell();
  if (!run.ok) throw std::runtime_error("change-of-state example failed");
  f["steady_400_temperature"] = fixed(steady_start.temperature, 1);
  f["step1_minutes"] = std::to_string(steps[0].Minutes);
  f["step1_seconds"] = std::to_string(steps[0].Seconds);
  f["step2_temperature"] = fixed(steps[1].Temperature, 1);
}

void busbar_figures(std::map<std::string, std::string>& f) {
  const Example& e = example("busbar");
  Worked ex("tubular busbar");
  ex.start(e);
  f["busbar_current"] = fixed(ex.run(steady::Method::kTB207).current, 0);
  ex.next(e, 1);
  f["busbar_temperature_2950"] = fixed(ex.run(steady::Method::kTB207).temperature, 1);
}

// The short-circuit form's members after the inputs, as its boxes and lists
// keep them.
short_circuit::KsFormMembers short_circuit_members(const InputGroup& group) {
  short_circuit::KsFormMembers m;
  for (const Input& in : group.inputs) {
    for (const Entry& e : in.entries) {
      if (e.act == Act::kType) {
        const short_circuit::NumericField* field = short_circuit::find_numeric_field(e.control);
        if (field == nullptr) throw std::runtime_error("short circuit: no box " + e.control);
        const short_circuit::FieldCheck check =
            short_circuit::check_numeric_field(e.control, e.value);
        if (check.verdict != short_circuit::FieldVerdict::kAccepted)
          throw std::runtime_error("short circuit: " + e.control + " refused " + e.value);
        m.*field->text = e.value;
        m.*field->value = check.value;
        continue;
      }
      if (e.act != Act::kPick) throw std::runtime_error("short circuit: no list " + e.control);
      const auto index = static_cast<int16_t>(std::stoi(e.value));
      if (e.control == "Combo1") {
        m.Combo1_index = index;
      } else if (e.control == "Combo2") {
        m.Combo2_index = index;
      } else if (e.control == "Combo3") {
        m.Combo3_index = index;
      } else if (e.control == "Combo5") {
        m.Combo5_index = index;
      } else if (e.control == "Combo4") {
        // The material list writes its constants into the four boxes.
        short_circuit::take_material(m, index);
      } else {
        throw std::runtime_error("short circuit: no list " + e.control);
      }
    }
  }
  return m;
}

// The short-circuit form's worked example, with the result page's texts.
void short_circuit_figures(std::map<std::string, std::string>& f) {
  Worked ex("short circuit");
  const short_circuit::KsFormMembers m = short_circuit_members(input_group("short_circuit"));
  if (const auto failure = short_circuit::check_calculation_inputs(m))
    throw std::runtime_error("short-circuit example: " + failure->text);
  // The prose names the conductor: its aluminium, not another area.
  const conductor::Conductor_transfer_record c =
      tools::sample_record(sample("243-AL1_39-ST1A.dat"));
  if (std::abs(m.Text5_value - static_cast<double>(c.Layer_cross_section)) > 0.01)
    throw std::runtime_error("short-circuit example: the area is not that of 243-AL1/39-ST1A");
  const short_circuit::ProofOutcome o =
      short_circuit::Check_thermal_strength(short_circuit::cells_from_members(m));
  if (o.refusal) throw std::runtime_error("short-circuit example: " + o.refusal->text);
  const model::ShortCircuitResults& r = o.results;
  // The result page's number formats and verdict.
  using short_circuit::kDensityPattern;
  f["ks_m"] = format_number(r.Ks_m_n_factors[0], short_circuit::kFactorPattern);
  f["ks_n"] = format_number(r.Ks_m_n_factors[1], short_circuit::kFactorPattern);
  f["ks_ith"] = format_number(r.Ks_ith_tk[0], short_circuit::kIthPattern);
  f["ks_k"] = format_number(r.Ks_sthr[0], kDensityPattern);
  f["ks_sthr"] = format_number(r.Ks_sthr[1], kDensityPattern);
  f["ks_sth"] = format_number(r.Ks_sthr[2], kDensityPattern);
  f["ks_sthr_tk"] = format_number(r.Ks_sthr[3], kDensityPattern);
  const std::optional<short_circuit::Verdict> verdict = short_circuit::proof_verdict(r);
  if (!verdict) throw std::runtime_error("short-circuit example: no verdict");
  f["ks_proof"] = verdict->proved ? "ja" : "nein";
  f["ks_verdict_de"] = verdict->proved ? "erbracht" : "nicht erbracht";
  f["ks_verdict_text"] = verdict->text;
  // The material constants the list writes, as its boxes show them.
  f["ks_heat_capacity"] = m.Text8_text;
  f["ks_alpha20"] = m.Text10_text;
  f["ks_conductivity"] = m.Text9_text;
  f["ks_density"] = m.Text12_text;
}

}  // namespace

std::map<std::string, std::string> compute_figures() {
  std::map<std::string, std::string> f = input_figures();
  overhead_figures(f);
  tatl_figures(f);
  change_of_state_figures(f);
  busbar_figures(f);
  short_circuit_figures(f);
  return f;
}

}  // namespace kelo::help
