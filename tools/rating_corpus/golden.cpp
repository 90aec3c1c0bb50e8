/*
 * Builds the golden lines that a build's rating results are compared against, and rebuilds any one
 * stored line from its leading words. Steady lines are run_case records in the order of
 * golden_steady_plan. Chain lines run a method and then a change of state over drawn step records,
 * and tatl lines run a permanent rating, a preload and a transient rating in turn. Each builder
 * makes its own calculation context and quiet host and ties them to its scope through guards, then
 * reads model::checks(), model::input() and model::tb601() while those are in place.
 * regenerate_line decides from the first words which builder to call again.
 */
#include "rating_corpus/golden.h"

#include <charconv>
#include <stdexcept>

#include "common/convert.h"
#include "diagrams/core/steady_diagram.h"
#include "model/checks.h"
#include "model/context.h"
#include "rating/steady/steady_methods.h"
#include "rating/transient/tatl_row.h"
#include "rating/transient/transient.h"
#include "rating_corpus/corpus_record.h"
#include "rating_corpus/draw.h"
#include "rating_corpus/standard_case.h"
#include "results/core/result_table.h"

namespace kelo::corpus {
namespace {

using steady::Direction;

// Salts of the draws that follow a case's own, so that the case stays the
// one of its key.
constexpr uint64_t kChainSalt = 0x5EEDC4A100000000ULL;
// Each salt is XORed into a key's seed. This gives a second stream for the extra draws, so
// draw_case's own stream, and with it the case, does not change.
constexpr uint64_t kTatlSalt = 0x7A7100D500000000ULL;

void put_hex(std::string& line, double x) {
  line += ' ';
  line += hex_text(x);
}

template <class Int>
void put_int(std::string& line, Int n) {
  line += ' ';
  line += std::to_string(n);
}

// The message digest is read at the moment of the call, so it covers only the messages shown up to
// that point.
void put_digests(std::string& line, const DisplayValues& display, const QuietHost& host) {
  line += ' ' + digest_text(display_digest(display));
  line += ' ' + digest_text(host.messages.value);
}

// The index must be a plain decimal number that fits uint32_t and takes up the whole word;
// otherwise this throws with the stored line.
uint32_t index_of(std::string_view word, std::string_view line) {
  uint32_t index = 0;
  const auto res = std::from_chars(word.data(), word.data() + word.size(), index);
  if (res.ec != std::errc() || res.ptr != word.data() + word.size())
    throw std::invalid_argument("bad index: " + std::string(line));
  return index;
}

}  // namespace

// Built once, with all temperature entries before all current entries. Each direction holds
// 1500+1500+1000+1200+1200 = 6400 cases, 12800 in all, and golden_steady_lines writes them in
// exactly this order.
const std::vector<SteadyPlanEntry>& golden_steady_plan() {
  static const std::vector<SteadyPlanEntry> plan = [] {
    std::vector<SteadyPlanEntry> p;
    for (Direction d : {Direction::kTemperature, Direction::kCurrent}) {
      p.push_back({CaseKind::kTB601, d, 1500});
      p.push_back({CaseKind::kTB207, d, 1500});
      p.push_back({CaseKind::kBusbar, d, 1000});
      p.push_back({CaseKind::kWebs, d, 1200});
      p.push_back({CaseKind::kKirn, d, 1200});
    }
    return p;
  }();
  return plan;
}

std::string steady_line(const CaseKey& key) {
  uint64_t messages = kNoMessages;
  const steady::MethodOutcome outcome = run_case(key, &messages);
  return format_record(record_of(key, outcome, messages));
}

// Uses the key's current-direction case, so the seed matches that of the steady current case with
// the same index.
std::string chain_line(CaseKind kind, uint32_t index) {
  const CaseKey key{kind, Direction::kCurrent, index};
  model::CalcContext ctx = case_context(draw_case(key));
  model::ContextGuard context(ctx);
  QuietHost host;
  HostGuard host_guard(host);
  std::string line = "chain " + std::string(kind_name(kind)) + ' ' + std::to_string(index);
  try {
    const steady::MethodOutcome start = steady::run_method(method_of(kind));
    line += start.ok ? " start" : " nostart";
    put_hex(line, start.current);
    put_hex(line, start.temperature);
    // When the start point fails there is nothing to change from, so the line ends with the
    // digests and the method's error text.
    if (!start.ok) {
      put_digests(line, start.display, host);
      return line + " |" + start.error_text;
    }
    // The change of state starts from the point the method just found.
    model::checks().Last_result_point = {start.current, start.temperature};
    // Six states around the start point: now and then an inactive row.
    Draw g(seed_of(key) ^ kChainSalt);
    for (model::StepRecord& s : model::checks().Step_records) {
      // k is in 0..9. For k = 0 the step kind is 0, the inactive row, which comes up about one
      // time in ten. Otherwise the kind is 1 + k % 3, so k = 4 gives kind 2 and k = 9 gives kind
      // 1.
      const int k = g.integer(0, 9);
      s = {};
      s.Kind = static_cast<int16_t>(k == 0 ? 0 : 1 + k % 3);
      s.Current = start.current * g.typed(0.3, 1.8, 2);
      s.Temperature = start.temperature + g.typed(-30.0, 40.0, 1);
      s.Minutes = static_cast<int16_t>(g.integer(1, 40));
    }
    int64_t evaluations = 0;
    const transient::TransientOutcome out = transient::run_change_of_state(
        kind == CaseKind::kTB601 ? transient::Variant::kTB601 : transient::Variant::kTB207,
        &evaluations);
    line += out.ran ? " ran" : " refused";
    line += out.ok ? " ok" : " fail";
    put_int(line, out.failed_state);
    put_int(line, evaluations);
    // The step records are written after the run, so the line holds the seconds, convergence and
    // heating-or-cooling results that the run set.
    for (const model::StepRecord& s : model::checks().Step_records) {
      put_int(line, s.Kind);
      put_hex(line, s.Current);
      put_hex(line, s.Temperature);
      put_int(line, s.Minutes);
      put_int(line, s.Seconds);
      put_int(line, s.No_convergence);
      put_int(line, s.Heating_or_cooling);
    }
    put_digests(line, out.display, host);
    return line + " |";
  } catch (const EndProgram&) {
    // The words written before the program would have ended stay on the line, so the stored line
    // shows how far the run got.
    return line + " |" + std::string(kProgramEnded);
  }
}

std::string tatl_line(uint32_t index) {
  const CaseKey key{CaseKind::kTB601, Direction::kCurrent, index};
  model::CalcContext ctx = case_context(draw_case(key));
  ctx.session.Calc_caller_mode = 2;  // as the batch runs its rows
  model::ContextGuard context(ctx);
  QuietHost host;
  HostGuard host_guard(host);
  Draw g(seed_of(key) ^ kTatlSalt);
  const int percent = g.integer(5, 99);
  // This is a whole multiple of 60, from 60 to 3600.
  const auto duration = static_cast<float>(60 * g.integer(1, 60));
  auto& in = model::input();
  const auto limit = static_cast<float>(in.Conductor_temperature);
  // The conductor temperature is rounded through float and written back, so the input and the
  // limit passed to the transient rating hold the same value.
  in.Conductor_temperature = limit;
  std::string line = "tatl " + std::to_string(index);
  put_int(line, percent);
  put_hex(line, duration);
  try {
    const steady::MethodOutcome patl = steady::run_tb601();
    line += patl.ok ? " ok" : " fail";
    put_hex(line, patl.current);
    if (!patl.ok) return line + " |" + patl.error_text;
    const auto patl_current = static_cast<float>(patl.current);
    // The direction flips here: the second run takes the given current and finds the temperature.
    // That current is the chosen percentage of the permanent rating, for example 1000 at 40
    // percent gives 400.
    in.Mode_current_from_temperature = 0;
    in.Mode_temperature_from_current = -1;
    in.Current_per_subconductor_text = number_text(patl_current * percent / 100.0);
    const steady::MethodOutcome preload = steady::run_tb601();
    line += preload.ok ? " ok" : " fail";
    put_hex(line, preload.temperature);
    if (!preload.ok) return line + " |" + preload.error_text;
    // A refusal ends the line with " refused" and its text, before any status field.
    if (const auto refusal = transient::tatl_kind_refusal()) return line + " refused |" + *refusal;
    int64_t evaluations = 0;
    const transient::TatlResult r = transient::TS_S01_CigreTB601_temp_strom_transient_state_Excel(
        preload.temperature, limit, duration, patl_current, &evaluations);
    put_int(line, static_cast<int>(r.status));
    put_hex(line, r.current);
    put_int(line, r.iterations);
    for (double x : r.I_it) put_hex(line, x);
    for (double x : r.end_temperature) put_hex(line, x);
    put_int(line, r.error_number);
    put_int(line, evaluations);
    // Only the message digest is written; no display digest is kept for these rows.
    line += ' ' + digest_text(host.messages.value);
    return line + " |" + model::tb601().TB601_error_text;
  } catch (const EndProgram&) {
    return line + " |" + std::string(kProgramEnded);
  }
}

std::vector<std::string> standard_lines() {
  std::vector<std::string> lines;
  model::CalcContext ctx;
  model::ContextGuard context(ctx);
  // One host answers Yes and collects messages across all tables and diagrams. The closing
  // "messages" line therefore digests everything shown in this function.
  QuietHost host(true);
  HostGuard host_guard(host);
  for (results::TableKind kind : {results::TableKind::kCurrent, results::TableKind::kTemperature}) {
    const std::string name =
        kind == results::TableKind::kCurrent ? "table current" : "table temperature";
    // The standard case is set again before each table, so the temperature table does not start
    // from what the current table left behind.
    standard_table_case();
    const results::ResultTable t =
        results::compute_result_table(kind, standard_table_range(kind), standard_table_winds());
    std::string head = name + " rows";
    put_int(head, t.grid_rows);
    put_int(head, t.failed_cells);
    put_int(head, t.failed_methods);
    head += t.error ? " error " + std::to_string(t.error->number()) : " done";
    lines.push_back(head + " |" + t.first_error_text);
    for (const results::TableRow& row : t.rows) {
      std::string line = name;
      put_hex(line, row.value);
      // The value text and the cells are separated by bars, so a cell containing a blank stays one
      // field.
      line += " |" + row.value_text;
      for (const std::string& cell : row.cells) line += "|" + cell;
      lines.push_back(line);
    }
  }
  for (bool temperature_kind : {false, true}) {
    const std::string name = temperature_kind ? "diagram temperature" : "diagram current";
    standard_diagram_case(temperature_kind);
    const diagrams::SteadySetup s = diagrams::steady_setup({});
    std::string head = name + (s.ok ? " ok" : " fail");
    put_hex(head, s.x_start);
    for (double x : {s.axes.Current_range, s.axes.Temperature_range, s.axes.Current_unit,
                     s.axes.Temperature_unit, s.axes.Current_min, s.axes.Current_max,
                     s.axes.Temperature_min, s.axes.Temperature_max})
      put_hex(head, x);
    put_int(head, s.winds.Wind_speed_count);
    for (double x : s.winds.Wind_speed_list) put_hex(head, x);
    head += " |" + s.message + "|" + s.title;
    lines.push_back(head);
    std::string texts = name + " texts |";
    for (const auto& l : s.texts.x_labels) texts += l + "|";
    for (const auto& l : s.texts.y_labels) texts += l + "|";
    texts += s.texts.x_title + "|" + s.texts.y_title + "|" + s.texts.current_note + "|" +
             s.texts.temperature_note;
    lines.push_back(texts);
    // A failed setup still writes its head and texts lines, but no family or curve lines.
    if (!s.ok) continue;
    for (steady::Method m : diagrams::selected_methods()) {
      const diagrams::SteadyFamily f = diagrams::steady_family(m, s);
      std::string fam = name + " family";
      put_int(fam, static_cast<int>(m));
      put_int(fam, f.failed_points);
      lines.push_back(fam + " |" + f.first_error);
      for (const diagrams::SteadyCurve& c : f.curves) {
        std::string line = name + " curve";
        put_int(line, static_cast<int>(m));
        put_hex(line, c.wind_speed);
        for (const diagrams::CurvePoint& p : c.points) {
          put_hex(line, p.x);
          put_hex(line, p.y);
          // Each point records whether it succeeded, so a point that failed still keeps its x and
          // y on the line.
          line += p.ok ? " +" : " -";
        }
        lines.push_back(line);
      }
    }
  }
  lines.push_back("messages " + digest_text(host.messages.value));
  return lines;
}

std::vector<std::string> golden_steady_lines() {
  // The header comes first, then one record per case in plan order, each index from 0 to count -
  // 1.
  std::vector<std::string> lines{std::string(kCorpusHeader)};
  for (const SteadyPlanEntry& p : golden_steady_plan())
    for (uint32_t i = 0; i < p.count; ++i) lines.push_back(steady_line({p.kind, p.direction, i}));
  return lines;
}

std::vector<std::string> golden_transient_lines() {
  std::vector<std::string> lines{
      "# transient corpus: chain kind index start|nostart I0 T0 ran|refused ok|fail "
      "failed-state evaluations, per step kind current temperature minutes seconds "
      "no-convergence heating-or-cooling, display-digest message-digest |error; "
      "tatl index percent duration ok|fail PATL ok|fail preload-temperature status current "
      "iterations I_it×3 end-temperature×3 error-number evaluations message-digest |error"};
  // Chains are built only for TB601, TB207 and Busbar; all chains come before all tatl rows.
  for (CaseKind kind : {CaseKind::kTB601, CaseKind::kTB207, CaseKind::kBusbar})
    for (uint32_t i = 0; i < kGoldenChainsPerKind; ++i) lines.push_back(chain_line(kind, i));
  for (uint32_t i = 0; i < kGoldenTatlRows; ++i) lines.push_back(tatl_line(i));
  return lines;
}

std::optional<std::string> regenerate_line(std::string_view stored) {
  if (stored.empty() || stored.front() == '#') return std::nullopt;
  const std::vector<std::string_view> w = words(stored);
  // Any line that is not empty and not a comment needs at least three words, or this throws.
  if (w.size() < 3) throw std::invalid_argument("too few words: " + std::string(stored));
  if (w[0] == "chain") {
    const auto kind = kind_of_name(w[1]);
    if (!kind) throw std::invalid_argument("unknown kind: " + std::string(stored));
    return chain_line(*kind, index_of(w[2], stored));
  }
  if (w[0] == "tatl") return tatl_line(index_of(w[1], stored));
  const auto kind = kind_of_name(w[0]);
  const auto direction = direction_of_name(w[1]);
  // Lines that do not start with a case kind and a direction, such as "table current rows ...",
  // give nothing. Only steady, chain and tatl lines can be rebuilt.
  if (!kind || !direction) return std::nullopt;
  return steady_line({*kind, *direction, index_of(w[2], stored)});
}

}  // namespace kelo::corpus
