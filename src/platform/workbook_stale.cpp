// Stored formula values made stale by the cells a batch changed, dropped
// before a save.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <system_error>
#include <utility>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "platform/safe_file.h"
#include "platform/workbook_internal.h"

namespace kelo::platform {

using namespace xlsx;

namespace {

bool touches(const std::map<int32_t, std::set<int32_t>>& cells, const CellBlock& b) {
  for (auto r = cells.lower_bound(b.first_row); r != cells.end() && r->first <= b.last_row; ++r) {
    const auto c = r->second.lower_bound(b.first_column);
    if (c != r->second.end() && *c <= b.last_column) return true;
  }
  return false;
}

void drop_stored_value(pugi::xml_node cell) {
  while (pugi::xml_node v = child(cell, "v")) cell.remove_child(v);
  cell.remove_attribute("t");
}

}  // namespace

// A formula's stored value is what a spreadsheet program computed when it
// last saved. Once a cell it may depend on changed, that value is stale:
// readers of stored values (and programs that do not recompute on load)
// would show it beside the new results. Such values are dropped, following
// formulas that depend on dropped ones; where a formula may reach beyond
// its own sheet's cells, its value is dropped as well.
void Workbook::Impl::drop_stale_values() {
  std::map<const Sheet*, std::map<int32_t, std::set<int32_t>>> dirty;
  for (const auto& s : sheets)
    if (!s->changed.empty()) dirty[s.get()] = s->changed;
  if (dirty.empty()) return;

  struct Formula {
    Sheet* sheet;
    pugi::xml_node cell;
    int32_t row, column;
    FormulaReferences refs;
    std::optional<CellBlock> array;  // the cells an array formula fills
  };
  std::vector<Formula> formulas;
  for (auto& s : sheets) {
    if (!s->data) {
      if (s->part.empty() || !load_sheet(*s)) {
        unload_sheet(*s);
        continue;
      }
    }
    for (const auto& [r, entry] : s->rows)
      for (const auto& [col, cell] : entry.cells) {
        const pugi::xml_node f = child(cell, "f");
        if (!f) continue;
        std::string text = f.text().get();
        const std::string_view kind = f.attribute("t").value();
        if (kind == "shared" && text.empty()) {
          const auto master = s->shared.find(f.attribute("si").value());
          if (master != s->shared.end())
            text = shift_formula(master->second.text, r - master->second.row,
                                 col - master->second.column);
        }
        Formula formula{s.get(), cell, r, col, formula_references(text, s->name), std::nullopt};
        if (text.empty()) formula.refs.unsure = true;
        if (kind == "array") {
          const std::string_view ref = f.attribute("ref").value();
          const auto colon = ref.find(':');
          const auto a = parse_address(ref.substr(0, colon));
          const auto b = colon == std::string_view::npos ? a : parse_address(ref.substr(colon + 1));
          if (a && b) formula.array = CellBlock{a->row, a->column, b->row, b->column};
        }
        formulas.push_back(std::move(formula));
      }
  }

  std::vector<char> dropped(formulas.size(), 0);
  for (bool more = true; more;) {
    more = false;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      if (dropped[i]) continue;
      Formula& f = formulas[i];
      bool stale = f.refs.unsure;
      if (const auto own = dirty.find(f.sheet); !stale && own != dirty.end())
        stale = std::any_of(f.refs.blocks.begin(), f.refs.blocks.end(),
                            [&](const CellBlock& b) { return touches(own->second, b); });
      if (!stale) continue;
      dropped[i] = 1;
      more = true;
      drop_stored_value(f.cell);
      f.sheet->modified = true;
      auto& cells = dirty[f.sheet];
      cells[f.row].insert(f.column);
      if (f.array)
        for (int32_t r = f.array->first_row; r <= f.array->last_row; ++r)
          for (int32_t c = f.array->first_column; c <= f.array->last_column; ++c)
            if (const pugi::xml_node cell = f.sheet->find(r, c); cell && !child(cell, "f")) {
              drop_stored_value(cell);
              cells[r].insert(c);
            }
    }
  }
}

}  // namespace kelo::platform
