// Stored formula values made stale by the cells a batch changed, dropped
// before a save.

#include <algorithm>
#include <utility>

#include "platform/workbook_internal.h"

namespace kelo::platform {

using namespace xlsx;

namespace {

// The cells of a sheet whose values changed: cells written or removed, and
// the blocks that dropped array formulas fill.
struct Dirty {
  std::map<int32_t, std::set<int32_t>> cells;
  std::vector<CellBlock> blocks;
};

bool overlap(const CellBlock& a, const CellBlock& b) {
  return a.first_row <= b.last_row && b.first_row <= a.last_row &&
         a.first_column <= b.last_column && b.first_column <= a.last_column;
}

bool touches(const Dirty& dirty, const CellBlock& b) {
  const auto& cells = dirty.cells;
  for (auto r = cells.lower_bound(b.first_row); r != cells.end() && r->first <= b.last_row; ++r) {
    const auto c = r->second.lower_bound(b.first_column);
    if (c != r->second.end() && *c <= b.last_column) return true;
  }
  return std::any_of(dirty.blocks.begin(), dirty.blocks.end(),
                     [&](const CellBlock& d) { return overlap(d, b); });
}

void drop_stored_value(pugi::xml_node cell) {
  while (pugi::xml_node v = child(cell, "v")) cell.remove_child(v);
  cell.remove_attribute("t");
}

// A formula as far as the pass needs it, kept without its sheet's XML.
struct Formula {
  std::size_t sheet;  // index into the workbook's sheets
  int32_t row, column;
  FormulaReferences refs;
  std::optional<CellBlock> array;  // the cells an array formula fills
};

void collect_formulas(const Sheet& s, std::size_t index, std::vector<Formula>& formulas) {
  for (const auto& [r, entry] : s.rows)
    for (const auto& [col, cell] : entry.cells) {
      const pugi::xml_node f = child(cell, "f");
      if (!f) continue;
      std::string text = f.text().get();
      const std::string_view kind = f.attribute("t").value();
      if (kind == "shared" && text.empty()) {
        const auto master = s.shared.find(f.attribute("si").value());
        if (master != s.shared.end())
          text = shift_formula(master->second.text, r - master->second.row,
                               col - master->second.column);
      }
      Formula formula{index, r, col, formula_references(text, s.name), std::nullopt};
      if (text.empty()) formula.refs.unsure = true;
      if (kind == "array") {
        const std::string_view ref = f.attribute("ref").value();
        const auto colon = ref.find(':');
        const auto a = parse_address(ref.substr(0, colon));
        const auto b = colon == std::string_view::npos ? a : parse_address(ref.substr(colon + 1));
        if (a && b)
          formula.array = CellBlock{std::min(a->row, b->row), std::min(a->column, b->column),
                                    std::max(a->row, b->row), std::max(a->column, b->column)};
      }
      formulas.push_back(std::move(formula));
    }
}

// Drops the stored values of the formulas given, and of the cells their
// arrays fill (those existing, without a formula of their own).
void drop_values(Sheet& s, const std::vector<const Formula*>& stale) {
  for (const Formula* f : stale) {
    if (const pugi::xml_node cell = s.find(f->row, f->column)) drop_stored_value(cell);
    if (!f->array) continue;
    const CellBlock& b = *f->array;
    for (auto r = s.rows.lower_bound(b.first_row); r != s.rows.end() && r->first <= b.last_row; ++r)
      for (auto c = r->second.cells.lower_bound(b.first_column);
           c != r->second.cells.end() && c->first <= b.last_column; ++c)
        if (!child(c->second, "f")) drop_stored_value(c->second);
  }
}

}  // namespace

// A formula's stored value is what a spreadsheet program computed when it
// last saved. Once a cell it may depend on changed, that value is stale:
// readers of stored values (and programs that do not recompute on load)
// would show it beside the new results. Such values are dropped, following
// formulas that depend on dropped ones; where a formula may reach beyond
// its own sheet's cells, its value is dropped as well.
//
// Every sheet may hold such a formula, so every sheet is scanned; yet the
// sheets together may take more than the budget. So the pass goes in three
// steps. First each sheet not loaded is loaded, its formulas noted (place
// and references, not its XML), and unloaded again before the next, so
// that at most one sheet beyond those loaded before is parsed at a time.
// Then which values are stale is worked out from the notes alone. Last the
// values are dropped: a sheet not loaded before is loaded once more, edited,
// its text kept in rewritten (part, text) for the save and unloaded again;
// a sheet loaded before is edited where it is and marked modified, after
// every other step that could fail, so that a refusal changes nothing.
//
// A sheet the budget refuses could hold a formula on a changed cell: the
// pass then returns false with its part in refused, for the save must not
// leave that value standing. A part without cells (a chart sheet, no
// sheetData) holds none; a damaged one, which this reader cannot index, is
// passed over, as selecting it refuses it. No two sheets name one part
// (opening refuses that), so each part is read once in the scan, and a
// refusal ends the pass: a refused part is never unpacked again.
bool Workbook::Impl::drop_stale_values(std::vector<std::pair<std::string, std::string>>& rewritten,
                                       std::string& refused) {
  std::vector<Dirty> dirty(sheets.size());
  bool any = false;
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (!sheets[i]->changed.empty()) {
      dirty[i].cells = sheets[i]->changed;
      any = true;
    }
  if (!any) return true;

  std::vector<Formula> formulas;
  std::vector<char> loaded_before(sheets.size(), 0);
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i]->data) {
      loaded_before[i] = 1;
      collect_formulas(*sheets[i], i, formulas);
    }
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    Sheet& s = *sheets[i];
    if (loaded_before[i] || s.part.empty()) continue;
    const SheetLoad load = load_sheet(s);
    if (load == SheetLoad::kLoaded) collect_formulas(s, i, formulas);
    unload_sheet(s);
    if (load == SheetLoad::kRefused) {
      refused = s.part;
      return false;
    }
  }

  std::vector<char> stale(formulas.size(), 0);
  for (bool more = true; more;) {
    more = false;
    for (std::size_t k = 0; k < formulas.size(); ++k) {
      if (stale[k]) continue;
      const Formula& f = formulas[k];
      Dirty& own = dirty[f.sheet];
      if (!f.refs.unsure && std::none_of(f.refs.blocks.begin(), f.refs.blocks.end(),
                                         [&](const CellBlock& b) { return touches(own, b); }))
        continue;
      stale[k] = 1;
      more = true;
      own.cells[f.row].insert(f.column);
      if (f.array) own.blocks.push_back(*f.array);
    }
  }

  std::map<std::size_t, std::vector<const Formula*>> by_sheet;
  for (std::size_t k = 0; k < formulas.size(); ++k)
    if (stale[k]) by_sheet[formulas[k].sheet].push_back(&formulas[k]);
  for (const auto& [i, list] : by_sheet) {
    if (loaded_before[i]) continue;
    Sheet& s = *sheets[i];
    if (load_sheet(s) != SheetLoad::kLoaded) {  // read a moment ago
      unload_sheet(s);
      refused = s.part;
      return false;
    }
    drop_values(s, list);
    rewritten.emplace_back(s.part, serialize(s.doc));
    unload_sheet(s);
  }
  for (const auto& [i, list] : by_sheet) {
    if (!loaded_before[i]) continue;
    drop_values(*sheets[i], list);
    sheets[i]->modified = true;
  }
  return true;
}

}  // namespace kelo::platform
