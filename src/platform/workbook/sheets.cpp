// Opening a workbook's parts, the index of a sheet's rows and cells, the
// values cells hold, and cells made or emptied for writing.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <queue>
#include <unordered_set>
#include <utility>

#include "common/convert.h"
#include "platform/workbook/formula_tokens.h"
#include "platform/workbook/formulas.h"
#include "platform/workbook/impl.h"
#include "platform/workbook/part_names.h"
#include "platform/workbook/sheet.h"
#include "platform/workbook/stream.h"
#include "platform/workbook/verdict.h"
#include "platform/workbook/xml.h"
#include "platform/workbook/zip.h"
#include "platform/workbook/zip_frame.h"

namespace kelo::platform::xlsx {

std::string formula_text(const pugi::xml_node& f, bool* whole) {
  std::string text;
  if (whole != nullptr) *whole = true;
  for (pugi::xml_node n = f.first_child(); n; n = n.next_sibling()) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
      text += n.value();
    else if (whole != nullptr)
      *whole = false;  // an element, comment or processing instruction inside
  }
  return text;
}

void set_formula_text(pugi::xml_node f, const std::string& text) {
  while (pugi::xml_node n = f.first_child()) f.remove_child(n);
  f.append_child(pugi::node_pcdata).set_value(text.c_str());
}

void drop_value_and_text(pugi::xml_node cell) {
  for (const char* name : {"v", "is"})
    while (pugi::xml_node n = child(cell, name)) cell.remove_child(n);
  cell.remove_attribute("t");
}

void empty_cell(pugi::xml_node cell) {
  for (const char* name : {"f", "v", "is"})
    while (pugi::xml_node n = child(cell, name)) cell.remove_child(n);
  for (const char* name : {"t", "cm", "vm"}) cell.remove_attribute(name);
}

std::optional<CellBlock> ref_block(std::string_view ref) {
  ref = trim_xml_space(ref);
  const auto colon = ref.find(':');
  const auto a = parse_address(ref.substr(0, colon));
  const auto b = colon == std::string_view::npos ? a : parse_address(ref.substr(colon + 1));
  if (!a || !b) return std::nullopt;
  return CellBlock{std::min(a->row, b->row), std::min(a->column, b->column),
                   std::max(a->row, b->row), std::max(a->column, b->column)};
}

std::string ref_of(const CellBlock& b) {
  const std::string first = cell_name(b.first_row, b.first_column);
  return b.first_row == b.last_row && b.first_column == b.last_column
             ? first
             : first + ":" + cell_name(b.last_row, b.last_column);
}

const SharedFormula* Sheet::master_of(std::uint32_t si, int32_t row, int32_t column) const {
  const auto group = shared.find(si);
  if (group == shared.end()) return nullptr;
  const SharedFormula* found = nullptr;
  for (const SharedFormula& m : group->second)
    if (m.block.holds(row, column)) {
      if (found != nullptr) return nullptr;
      found = &m;
    }
  return found;
}

namespace {

// A row's or a cell's reference attribute, as the placer takes it.
std::optional<std::string_view> reference(const pugi::xml_node& n) {
  const pugi::xml_attribute a = n.attribute("r");
  return a ? std::optional<std::string_view>(a.value()) : std::nullopt;
}

// Reads the rows and cells of a sheet into the index. Rows and cells without
// their reference attribute take the place after the one before and get the
// attribute written, so that a changed sheet always carries it. False where
// they stand out of order, or where a formula's si is no group number (which
// the check at opening refuses already).
bool index_sheet(Sheet& sheet) {
  CellPlacer placer;
  for (pugi::xml_node row = sheet.data.first_child(); row; row = row.next_sibling()) {
    if (!is(row, "row")) continue;
    const bool named = static_cast<bool>(row.attribute("r"));
    if (!placer.place_row(reference(row))) return false;
    const int32_t r = placer.row;
    if (!named) row.append_attribute("r") = std::to_string(r).c_str();
    RowEntry& entry = sheet.rows[r];
    entry.node = row;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (!is(c, "c")) continue;
      const bool cell_named = static_cast<bool>(c.attribute("r"));
      if (!placer.place_cell(reference(c))) return false;
      const int32_t col = placer.column;
      if (!cell_named) c.append_attribute("r") = cell_name(r, col).c_str();
      entry.cells[col] = c;
      if (pugi::xml_node f = child(c, "f")) {
        std::optional<std::uint32_t> si;
        if (const pugi::xml_attribute a = f.attribute("si")) {
          si = group_number(a.value());
          if (!si) return false;
          sheet.free_si = std::max(sheet.free_si, std::uint64_t{*si} + 1);
        }
        std::string text = formula_text(f);
        const std::string_view ref = f.attribute("ref").value();
        if (shared_master(f.attribute("t").value(), si.has_value(), ref, text))
          if (const std::optional<CellBlock> block = ref_block(ref))
            sheet.shared[*si].push_back({r, col, std::move(text), *block, -1, {}});
      }
    }
  }
  // A reader that reads si from 2^31 up as 0 (folded_si) takes such a group
  // beside group 0, or beside another such, for one of several masters.
  std::size_t folded = 0;
  for (const auto& [si, masters] : sheet.shared) {
    if (masters.size() > 1) sheet.unsure_groups.insert(si);
    if (folded_si(si) == 0) folded += masters.size();
  }
  if (folded > 1)
    for (const auto& [si, masters] : sheet.shared)
      if (folded_si(si) == 0) sheet.unsure_groups.insert(si);
  return true;
}

void read_column_styles(Sheet& sheet, const pugi::xml_node& root) {
  const pugi::xml_node cols = child(root, "cols");
  for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
    if (!is(c, "col") || !c.attribute("style")) continue;
    ColumnStyle s;
    if (!parse_int(c.attribute("min").value(), s.first) ||
        !parse_int(c.attribute("max").value(), s.last))
      continue;
    s.style = c.attribute("style").value();
    sheet.column_styles.push_back(s);
  }
}

}  // namespace

}  // namespace kelo::platform::xlsx

namespace kelo::platform {

using namespace xlsx;

namespace {

// Part names told apart as folded_name tells them, without a folded copy.
struct FoldedHash {
  std::size_t operator()(std::string_view name) const {
    std::size_t h = 14695981039346656037ULL;
    for (const char c : name)
      h = (h ^ static_cast<unsigned char>(folded_char(c))) * 1099511628211ULL;
    return h;
  }
};

struct FoldedEqual {
  bool operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             return folded_char(x) == folded_char(y);
           });
  }
};

}  // namespace

bool Workbook::Impl::open_archive(std::string& problem, LayoutFault* fault) {
  const ReadAt read_bytes = [this](std::uint64_t offset, std::size_t count, unsigned char* out) {
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    std::memcpy(out, bytes.data() + offset, count);
    return true;
  };
  return bytes.size() <= kMaxFileSize && zip_frame_fits(bytes.size(), read_bytes) &&
         open_source(problem, fault);
}

bool Workbook::Impl::check_content_types(std::string& problem) {
  const std::string types = "[Content_Types].xml";
  if (entry_of(types) < 0) return true;
  std::string text;
  pugi::xml_document doc;
  if (parse_part(types, text, doc)) return true;
  problem = types;
  return false;
}

bool Workbook::Impl::find_workbook_part(std::string& problem) {
  std::uint64_t kept = 0;
  std::vector<Relationship> package_rels;
  if (!relationships_of("", package_rels, kept, problem)) return false;
  for (const Relationship& r : package_rels)
    if (ends_with_ci(r.type, "/officeDocument") && !r.external) workbook_part = r.target;
  if (workbook_part.empty()) workbook_part = "xl/workbook.xml";
  return true;
}

bool Workbook::Impl::load_workbook_part(std::string& problem) {
  std::uint64_t cost = 0;
  if (!parse_part(workbook_part, workbook_text, workbook_doc, &cost)) {
    problem = workbook_part;
    return false;
  }
  parsed += cost;
  const pugi::xml_node root = workbook_doc.document_element();
  if (!is(root, "workbook")) {
    problem = workbook_part;
    return false;
  }
  std::uint64_t kept = 0;
  if (!relationships_of(workbook_part, workbook_rels, kept, problem)) return false;
  parsed += kept;
  const pugi::xml_attribute d1904 = attribute(child(root, "workbookPr"), "date1904");
  date1904 = std::string_view(d1904.value()) == "1" || std::string_view(d1904.value()) == "true";
  return true;
}

bool Workbook::Impl::list_sheets(std::string& problem) {
  // A sheet's part by the id of its relationship; of two relationships with
  // one id, the last. Two sheets in one part is damage no spreadsheet
  // program writes (each would change the other's cells): refused by the
  // part before its name is copied once more. The names kept count against
  // the budget.
  std::unordered_map<std::string_view, const Relationship*> by_id;
  for (const Relationship& r : workbook_rels)
    if (!r.external) by_id[r.id] = &r;
  std::unordered_set<std::string_view, FoldedHash, FoldedEqual> sheet_parts;
  const pugi::xml_node root = workbook_doc.document_element();
  for (pugi::xml_node s = child(child(root, "sheets"), "sheet"); s; s = s.next_sibling()) {
    if (!is(s, "sheet")) continue;
    auto sheet = std::make_unique<Sheet>();
    sheet->name = s.attribute("name").value();
    parsed += sheet->name.size();
    std::string_view rid;
    for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
      if (local_name(a.name()) == "id" && std::string_view(a.name()).find(':') != std::string::npos)
        rid = a.value();
    if (const auto r = by_id.find(rid); r != by_id.end()) {
      const std::string& part = r->second->target;
      if (!sheet_parts.insert(part).second) {
        problem = part;
        return false;
      }
      sheet->part = part;
      parsed += part.size();
    }
    if (parsed > kMaxParsedSize) {
      problem = workbook_part;
      return false;
    }
    sheets.push_back(std::move(sheet));
  }
  return true;
}

bool Workbook::Impl::check_sheets(std::string& problem) {
  for (const auto& sheet : sheets) {
    if (sheet->part.empty()) continue;
    const zip_int64_t index = entry_of(sheet->part);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index >= 0 && zip_stat_index(source.zip, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && st.size > kMaxPartSize) {
      problem = sheet->part;
      return false;
    }
    // A sheet that is not well-formed, or whose stored data do not hold,
    // is refused now, before a batch computes for it: its save would fail.
    // A pass of expat over each sheet, in pieces, costs little beside
    // inflating it; read whole, the sheet needs no check at the save.
    if (index >= 0) {
      SheetStream check;
      if (stream_part(source, static_cast<zip_uint64_t>(index), check) ==
          SheetStream::Outcome::kDamaged) {
        problem = sheet->part;
        return false;
      }
    }
  }
  return true;
}

bool Workbook::Impl::load_shared_strings(const std::string& part, std::string& problem) {
  std::string text;
  pugi::xml_document sst;
  std::uint64_t cost = 0;
  if (!parse_part(part, text, sst, &cost)) {
    problem = part;
    return false;
  }
  parsed += cost;  // what the strings keep, at most
  for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling())
    if (is(si, "si")) shared_strings.push_back(string_item_text(si));
  return true;
}

bool Workbook::Impl::load_date_styles(const std::string& part, std::string& problem) {
  std::string text;
  pugi::xml_document styles;
  if (!parse_part(part, text, styles)) {
    problem = part;
    return false;
  }
  const pugi::xml_node sroot = styles.document_element();
  std::set<int64_t> custom_dates;
  for (pugi::xml_node f = child(child(sroot, "numFmts"), "numFmt"); f; f = f.next_sibling()) {
    int64_t id = 0;
    if (is(f, "numFmt") && parse_int(f.attribute("numFmtId").value(), id) &&
        custom_date_format(f.attribute("formatCode").value()))
      custom_dates.insert(id);
  }
  for (pugi::xml_node xf = child(child(sroot, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
    if (!is(xf, "xf")) continue;
    int64_t id = 0;
    const bool has_id = parse_int(xf.attribute("numFmtId").value(), id);
    date_styles.push_back(has_id && (builtin_date_format(id) || custom_dates.count(id) > 0));
  }
  parsed += date_styles.capacity();  // what is kept of the styles
  if (parsed > kMaxParsedSize) {
    problem = part;
    return false;
  }
  return true;
}

bool Workbook::Impl::check_entries(std::string& problem) {
  // The save copies every entry it does not write anew as it is stored, and
  // checks each first: a picture whose checksum does not hold would fail it
  // only once the batch computed. What the steps before read whole is
  // checked already and not read again.
  std::string why;
  const zip_int64_t unsound = first_unsound_entry(source, why);
  if (unsound < 0) return true;
  const char* name = zip_get_name(source.zip, static_cast<zip_uint64_t>(unsound), 0);
  problem = name != nullptr ? name : "";
  return false;
}

bool Workbook::Impl::load(std::string& problem, LayoutFault* fault) {
  // The content types, which the save may write anew, are read now like
  // every other such part: damaged, the workbook is refused by them. The
  // package's relationships are needed only to find the workbook part. A
  // sheet too large to be one of ours, or damaged, is refused now, by its
  // name, not when a batch comes to it.
  if (!open_archive(problem, fault) || !check_content_types(problem) ||
      !find_workbook_part(problem) || !load_workbook_part(problem) || !list_sheets(problem) ||
      !check_sheets(problem))
    return false;
  for (const Relationship& r : workbook_rels) {
    if (r.external) continue;
    if (ends_with_ci(r.type, "/sharedStrings")) {
      if (!load_shared_strings(r.target, problem)) return false;
    } else if (ends_with_ci(r.type, "/styles")) {
      if (!load_date_styles(r.target, problem)) return false;
    }
  }
  return check_entries(problem);
}

SheetLoad Workbook::Impl::load_sheet(Sheet& sheet) {
  if (sheet.part.empty()) return SheetLoad::kNoCells;
  bool over_budget = false;
  if (!parse_part(sheet.part, sheet.text, sheet.doc, &sheet.cost, &over_budget, true))
    return over_budget ? SheetLoad::kRefused : SheetLoad::kDamaged;
  parsed += sheet.cost;
  const pugi::xml_node root = sheet.doc.document_element();
  if (!is(root, "worksheet")) return SheetLoad::kNoCells;
  sheet.data = child(root, "sheetData");
  if (!sheet.data) return SheetLoad::kNoCells;
  sheet.prefix = prefix_of(sheet.data.name());
  read_column_styles(sheet, root);
  return index_sheet(sheet) ? SheetLoad::kLoaded : SheetLoad::kDamaged;
}

void Workbook::Impl::unload_sheet(Sheet& sheet) {
  parsed -= sheet.cost;
  sheet.cost = 0;
  sheet.doc.reset();
  std::string().swap(sheet.text);  // frees it, which an assignment may not
  sheet.data = {};
  sheet.prefix.clear();
  sheet.rows.clear();
  sheet.shared.clear();
  sheet.master_indexes.clear();
  sheet.unsure_groups.clear();
  sheet.free_si = 0;
  sheet.taken_si.clear();
  sheet.low_free_si = 0;
  sheet.grown = 0;
  sheet.tangle = 0;
  sheet.broken_fills.clear();
  sheet.column_styles.clear();
}

std::optional<std::uint32_t> xlsx::si_of(const pugi::xml_node& f) {
  const pugi::xml_attribute a = f.attribute("si");
  return a ? group_number(a.value()) : std::nullopt;
}

namespace {

// Whether a formula cell holds its value: an inline string, or a <v> that
// is not empty. Writers that leave the value to the spreadsheet program
// write no <v>, or an empty one (also in a text cell).
bool stores_value(const pugi::xml_node& cell) {
  if (std::string_view(cell.attribute("t").value()) == "inlineStr")
    return static_cast<bool>(child(cell, "is"));
  const pugi::xml_node v = child(cell, "v");
  return v && !trim_xml_space(element_text(v)).empty();
}

}  // namespace

CellValue Workbook::Impl::cached_value(const pugi::xml_node& cell) const {
  CellValue v;
  const std::string_view type = cell.attribute("t").value();
  if (type == "inlineStr") {
    if (pugi::xml_node inline_string = child(cell, "is")) {
      v.kind = CellKind::kText;
      v.text = string_item_text(inline_string);
    }
    return v;
  }
  const pugi::xml_node vnode = child(cell, "v");
  if (!vnode) return v;
  const std::string raw = element_text(vnode);
  if (type == "s") {
    int64_t index = -1;
    if (parse_int(trim_xml_space(raw), index) && index >= 0 &&
        static_cast<uint64_t>(index) < shared_strings.size()) {
      v.kind = CellKind::kText;
      v.text = shared_strings[static_cast<std::size_t>(index)];
    } else {
      set_error(v, "#REF!");
    }
  } else if (type == "str") {
    v.kind = CellKind::kText;
    v.text = decode_escapes(raw);
  } else if (type == "b") {
    const std::string_view b = trim_xml_space(raw);
    if (b == "1" || b == "0") {
      v.kind = CellKind::kRefused;
      v.refused = RefusedValue::kTruth;
      v.number = b == "1" ? 1.0 : 0.0;
      v.text = b == "1" ? "TRUE" : "FALSE";
    } else {
      set_error(v, "#VALUE!");
    }
  } else if (type == "e") {
    set_error(v, raw.empty() ? std::string("#N/A") : raw);
  } else if (type == "d") {
    const std::optional<double> days = days_from_iso_text(trim_xml_space(raw));
    if (days) set_date(v, *days);
    // What the file says, as it says it.
    v.kind = CellKind::kRefused;
    v.text = raw.empty() ? std::string("#DATE") : raw;
  } else if (type.empty() || type == "n") {
    const std::optional<double> number = parse_xml_number(raw);
    if (!number) {
      set_error(v, "#NUM!");
      return v;
    }
    int64_t style = 0;
    const bool styled = parse_int(cell.attribute("s").value(), style);
    if (styled && style >= 0 && static_cast<uint64_t>(style) < date_styles.size() &&
        date_styles[static_cast<std::size_t>(style)]) {
      // A time of day alone is the same in both date systems.
      const bool time_only = *number >= 0.0 && *number < 1.0;
      set_date(v, *number + (date1904 && !time_only ? 1462.0 : 0.0));
      return v;
    }
    v.kind = CellKind::kNumber;
    v.number = *number;
  } else {
    set_error(v, "#VALUE!");
  }
  return v;
}

std::optional<Address> Workbook::Impl::plain_reference(const Sheet& sheet,
                                                       const pugi::xml_node& cell, int32_t row,
                                                       int32_t column) const {
  const pugi::xml_node f = child(cell, "f");
  if (!f) return std::nullopt;
  bool whole = true;
  std::string text = formula_text(f, &whole);
  if (!whole) return std::nullopt;
  const std::string_view kind = f.attribute("t").value();
  const std::optional<std::uint32_t> si = si_of(f);
  // A cell of a group readers read apart, a master too, is none a reader
  // can be sure of.
  if (kind == "shared" && si && sheet.unsure_groups.count(*si) > 0) return std::nullopt;
  if (kind == "shared" && !shared_master(kind, si.has_value(), f.attribute("ref").value(), text)) {
    // A cell the formula is shared with; one with a text of its own is none
    // a reader can be sure of either.
    if (!si || !blank(text)) return std::nullopt;
    const SharedFormula* master = sheet.master_of(*si, row, column);
    if (master == nullptr) return std::nullopt;
    text = shift_formula(master->text, row - master->row, column - master->column);
  }
  // One cell, optionally qualified by this sheet's own name, and nothing else.
  std::string_view s = trim_xml_space(text);
  if (!s.empty() && s.front() == '=') s = s.substr(1);
  FormulaLexer lexer(s);
  FormulaToken token;
  std::optional<Address> found;
  while (lexer.next(token)) {
    if (token.kind == FormulaToken::kSpace) continue;
    if (found || token.kind != FormulaToken::kReference || token.area != FormulaToken::kCell ||
        (token.qualifier != FormulaToken::kNone && !names_sheet(token, sheet.name)))
      return std::nullopt;
    found = token.first;
  }
  return found;
}

CellValue Workbook::Impl::value_of(const Sheet& sheet, int32_t row, int32_t column,
                                   int depth) const {
  const pugi::xml_node cell = sheet.find(row, column);
  if (!cell) return {};
  if (depth < kMaxReferenceChain)
    if (const std::optional<Address> ref = plain_reference(sheet, cell, row, column))
      return value_of(sheet, ref->row, ref->column, depth + 1);
  if (const pugi::xml_node f = child(cell, "f"); f && !stores_value(cell)) {
    // Neither empty nor a number: the value is whatever the formula gives,
    // and the workbook does not say.
    CellValue v;
    v.kind = CellKind::kRefused;
    v.formula_without_value = true;
    const std::string text = formula_text(f);
    v.text = text.empty() ? std::string("=") : "=" + text;
    return v;
  }
  return cached_value(cell);
}

std::string Workbook::Impl::new_cell_style(const Sheet& sheet, const RowEntry& row,
                                           int32_t column) const {
  const std::string_view custom = row.node.attribute("customFormat").value();
  if ((custom == "1" || custom == "true") && row.node.attribute("s"))
    return row.node.attribute("s").value();
  for (const ColumnStyle& c : sheet.column_styles)
    if (column >= c.first && column <= c.last) return c.style;
  return {};
}

pugi::xml_node Workbook::Impl::cell_for_writing(Sheet& sheet, int32_t row, int32_t column) {
  auto r = sheet.rows.lower_bound(row);
  if (r == sheet.rows.end() || r->first != row) {
    pugi::xml_node node = r == sheet.rows.end() ? sheet.data.append_child(sheet.el("row").c_str())
                                                : sheet.data.insert_child_before(
                                                      sheet.el("row").c_str(), r->second.node);
    node.append_attribute("r") = std::to_string(row).c_str();
    r = sheet.rows.emplace_hint(r, row, RowEntry{node, {}});
  }
  RowEntry& entry = r->second;
  auto c = entry.cells.lower_bound(column);
  if (c != entry.cells.end() && c->first == column) return c->second;
  // The row's span hint may no longer cover its cells; it is optional.
  entry.node.remove_attribute("spans");
  pugi::xml_node node = c == entry.cells.end()
                            ? entry.node.append_child(sheet.el("c").c_str())
                            : entry.node.insert_child_before(sheet.el("c").c_str(), c->second);
  node.append_attribute("r") = cell_name(row, column).c_str();
  const std::string style = new_cell_style(sheet, entry, column);
  if (!style.empty()) node.append_attribute("s") = style.c_str();
  entry.cells.emplace_hint(c, column, node);
  return node;
}

void Workbook::Impl::remove_value(Sheet& sheet, pugi::xml_node cell, int32_t row, int32_t column) {
  sheet.changed[row].insert(column);
  if (pugi::xml_node f = child(cell, "f")) {
    const std::string_view kind = f.attribute("t").value();
    if (const std::optional<std::uint32_t> si = si_of(f); kind == "shared" && si) {
      if (SharedFormula* master =
              sheet.unsure_groups.count(*si) > 0 ? nullptr : sheet.master_of(*si, row, column);
          master != nullptr && master->children > 0 && member_of(*si, cell)) {
        --master->children;
        master->holes.emplace_back(row, column);
      }
      unshare(sheet, *si, std::string(f.attribute("si").value()), row, column);
    }
    if (fills_block(kind))
      if (const std::optional<CellBlock> b = ref_block(f.attribute("ref").value())) {
        sheet.broken_fills.push_back(*b);
        note_removed_fill(sheet, *b);
      }
    formulas_removed = true;
  }
  empty_cell(cell);
  sheet.modified = true;
}

}  // namespace kelo::platform

namespace kelo::platform::xlsx {
namespace {

// Which of some blocks holds each of a run of cells taken in row order: the
// blocks a row meets are kept by first column, so that a cell finds the one
// left of it at once. Blocks that overlap (which no valid sheet has) may be
// missed.
class BlockSweep {
 public:
  explicit BlockSweep(const std::vector<CellBlock>& blocks) : blocks_(blocks) {
    order_.resize(blocks.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) {
      return blocks_[a].first_row < blocks_[b].first_row;
    });
  }
  // Rows must come in order.
  void row(int32_t r) {
    while (next_ < order_.size() && blocks_[order_[next_]].first_row <= r) {
      const std::size_t i = order_[next_++];
      ending_.push({blocks_[i].last_row, active_.emplace(blocks_[i].first_column, i)});
    }
    while (!ending_.empty() && ending_.top().first < r) {
      active_.erase(ending_.top().second);
      ending_.pop();
    }
  }
  bool idle() const { return active_.empty(); }
  // The block of the row that holds column c; npos where none does.
  std::size_t at(int32_t c) const {
    auto it = active_.upper_bound(c);
    if (it == active_.begin()) return npos;
    --it;
    return c <= blocks_[it->second].last_column ? it->second : npos;
  }
  // No block begins after the rows so far and none is left open.
  bool done() const { return next_ == order_.size() && active_.empty(); }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  using Active = std::multimap<int32_t, std::size_t>;
  struct Later {
    bool operator()(const std::pair<int32_t, Active::iterator>& a,
                    const std::pair<int32_t, Active::iterator>& b) const {
      return a.first > b.first;
    }
  };
  const std::vector<CellBlock>& blocks_;
  std::vector<std::size_t> order_;
  std::size_t next_ = 0;
  Active active_;
  std::priority_queue<std::pair<int32_t, Active::iterator>,
                      std::vector<std::pair<int32_t, Active::iterator>>, Later>
      ending_;
};

}  // namespace
}  // namespace kelo::platform::xlsx

namespace kelo::platform {

using namespace xlsx;

void Workbook::Impl::note_removed_fill(const Sheet& sheet, const CellBlock& block) {
  if (block.first_row == block.last_row && block.first_column == block.last_column) return;
  // The sheet's name quoted where a formula would quote it.
  const bool plain =
      !sheet.name.empty() &&
      std::all_of(sheet.name.begin(), sheet.name.end(),
                  [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
                  }) &&
      !std::isdigit(static_cast<unsigned char>(sheet.name[0]));
  std::string name = plain ? sheet.name : "'";
  if (!plain) {
    for (const char c : sheet.name) name += c == '\'' ? std::string("''") : std::string(1, c);
    name += '\'';
  }
  removed_fills.push_back(name + "!" + ref_of(block));
}

void Workbook::Impl::clear_written_fills(Sheet& sheet) {
  std::vector<CellBlock> cleared = std::move(sheet.broken_fills);
  sheet.broken_fills.clear();
  // The fills still standing, with their first cells.
  std::vector<CellBlock> fills;
  std::vector<pugi::xml_node> firsts;
  std::vector<CellPosition> places;
  if (!sheet.changed.empty())
    for (const auto& [r, entry] : sheet.rows)
      for (const auto& [c, cell] : entry.cells) {
        const pugi::xml_node f = child(cell, "f");
        if (!f || !fills_block(f.attribute("t").value())) continue;
        const std::optional<CellBlock> b = ref_block(f.attribute("ref").value());
        if (!b || (b->first_row == b->last_row && b->first_column == b->last_column)) continue;
        fills.push_back(*b);
        firsts.push_back(cell);
        places.push_back({r, c});
      }
  if (!fills.empty()) {
    std::vector<char> written(fills.size(), 0);
    BlockSweep sweep(fills);
    for (const auto& [r, columns] : sheet.changed) {
      sweep.row(r);
      if (sweep.idle()) continue;
      for (const int32_t c : columns)
        if (const std::size_t i = sweep.at(c); i != BlockSweep::npos) written[i] = 1;
    }
    for (std::size_t i = 0; i < fills.size(); ++i) {
      if (!written[i]) continue;
      empty_cell(firsts[i]);
      note_removed_fill(sheet, fills[i]);
      sheet.changed[places[i].row].insert(places[i].column);
      formulas_removed = true;
      sheet.modified = true;
      cleared.push_back(fills[i]);
    }
  }
  if (cleared.empty()) return;
  // The values of the cleared blocks' cells that the batch did not write.
  BlockSweep sweep(cleared);
  std::vector<CellPosition> emptied;
  for (auto& [r, entry] : sheet.rows) {
    sweep.row(r);
    if (sweep.done()) break;
    if (sweep.idle()) continue;
    const auto row_written = sheet.changed.find(r);
    for (auto& [c, cell] : entry.cells) {
      if (sweep.at(c) == BlockSweep::npos || child(cell, "f")) continue;
      if (row_written != sheet.changed.end() && row_written->second.count(c) > 0) continue;
      if (!child(cell, "v") && !child(cell, "is")) continue;
      drop_value_and_text(cell);
      emptied.push_back({r, c});
    }
  }
  for (const CellPosition& p : emptied) sheet.changed[p.row].insert(p.column);
  if (!emptied.empty()) sheet.modified = true;
}

// A sheet whose rows or cells stand out of order or twice, which readers
// place by their references all the same: every stored formula value on it
// goes, and every value in a block an array formula or a data table fills.
// Cells are placed as the index places them; false when none went.
bool Workbook::Impl::drop_every_formula_value(Sheet& sheet) {
  bool dropped = false;
  std::vector<CellBlock> fills;
  struct Placed {
    CellPosition at;
    pugi::xml_node cell;
  };
  std::vector<Placed> others;  // cells with a value and without a formula
  // Placed as they stand, out of order as they are.
  CellPlacer placer;
  for (pugi::xml_node row = sheet.data.first_child(); row; row = row.next_sibling()) {
    if (!is(row, "row")) continue;
    placer.place_row(reference(row));
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (!is(c, "c")) continue;
      placer.place_cell(reference(c));
      const CellPosition at{placer.row, placer.column};
      const bool stores = child(c, "v") || child(c, "is");
      if (const pugi::xml_node f = child(c, "f")) {
        if (fills_block(f.attribute("t").value()))
          if (const std::optional<CellBlock> b = ref_block(f.attribute("ref").value()))
            fills.push_back(*b);
        if (stores) {
          drop_value_and_text(c);
          dropped = true;
        }
      } else if (stores && at.row > 0) {
        others.push_back({at, c});
      }
    }
  }
  if (fills.empty() || others.empty()) return dropped;
  std::stable_sort(others.begin(), others.end(), [](const Placed& a, const Placed& b) {
    return a.at.row != b.at.row ? a.at.row < b.at.row : a.at.column < b.at.column;
  });
  BlockSweep sweep(fills);
  for (Placed& p : others) {
    sweep.row(p.at.row);
    if (sweep.idle() || sweep.at(p.at.column) == BlockSweep::npos) continue;
    drop_value_and_text(p.cell);
    dropped = true;
  }
  return dropped;
}

}  // namespace kelo::platform
