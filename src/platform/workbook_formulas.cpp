// Reading formulas: references moved as a copied formula moves them, and
// what a formula's value may depend on.

#include <algorithm>
#include <cctype>

#include "platform/workbook_internal.h"

namespace kelo::platform {

using namespace xlsx;

namespace {

// A character of a name or a reference in a formula.
bool formula_ident(char c) {
  // Letters, digits, '_', '.', '$' and '\\' make one token, so "Sheet1", "$A$1", "_xlfn.SUM" and
  // "1.5" each read as one run.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$' ||
         c == '\\';
}

// A whole column ("$C") or a whole row ("7") as one end of a range: its
// number, or nothing when the text is none.
std::optional<int32_t> whole_line(std::string_view t, bool letters) {
  // An optional leading '$' marks the line absolute; an empty text or a lone "$" is none.
  std::size_t k = !t.empty() && t[0] == '$' ? 1 : 0;
  if (k == t.size()) return std::nullopt;
  int64_t v = 0;
  for (; k < t.size(); ++k) {
    const char ch = t[k];
    if (letters) {
      // The position cap keeps v small before the range check; "XFD" gives 24*676+6*26+4 = 16384
      // and is taken, while "XFE" (16385) or four letters such as "AAAA" (18279) are refused
      // below.
      if (!std::isalpha(static_cast<unsigned char>(ch)) || k > 3) return std::nullopt;
      v = v * 26 + (std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1);
    } else {
      // At most nine digits, so v stays far from overflow before the range check refuses anything
      // past kMaxRow.
      if (!std::isdigit(static_cast<unsigned char>(ch)) || k > 8) return std::nullopt;
      v = v * 10 + (ch - '0');
    }
  }
  // Row or column 0, as in "0:3", is no line.
  if (v < 1 || v > (letters ? kMaxColumn : kMaxRow)) return std::nullopt;
  return static_cast<int32_t>(v);
}

}  // namespace

// Copies the formula, moving every relative part of a reference by rows and columns; string
// literals, quoted sheet names and bracketed parts are copied unchanged. With rows 1 and columns
// 2, "A1+$B2" becomes "C2+$B3": A1's column 1 goes to 3 and its row to 2, while $B keeps its
// column and its row 2 goes to 3.
std::string shift_formula(std::string_view f, int32_t rows, int32_t columns) {
  std::string out;
  out.reserve(f.size() + 8);
  const auto ident = formula_ident;
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    // A doubled quote is an escaped quote and stays inside; an unclosed literal runs to the end of
    // the formula and is copied as it is.
    if (c == '"' || c == '\'') {  // string literal or quoted sheet name
      const std::size_t start = i++;
      while (i < f.size()) {
        if (f[i] == c) {
          if (i + 1 < f.size() && f[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      out.append(f.substr(start, i - start));
      continue;
    }
    // Brackets are counted by depth, so "[[#This Row],[A]]" is copied as one piece and nothing in
    // it is moved.
    if (c == '[') {  // structured reference or external book
      const std::size_t start = i;
      int depth = 0;
      while (i < f.size()) {
        if (f[i] == '[') ++depth;
        if (f[i] == ']' && --depth == 0) {
          ++i;
          break;
        }
        ++i;
      }
      out.append(f.substr(start, i - start));
      continue;
    }
    if (!ident(c)) {
      out += c;
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < f.size() && ident(f[i])) ++i;
    const std::string_view token = f.substr(start, i - start);
    const char next = i < f.size() ? f[i] : '\0';
    const bool after_ident = start > 0 && ident(f[start - 1]);
    std::optional<Address> a;
    // A token followed by '(' is a function and one followed by '!' is a sheet, so neither is
    // moved even where it reads as a cell, such as "LOG10(" or "A1!".
    if (next != '(' && next != '!' && !after_ident) a = parse_address(token);
    if (!a) {
      // Whole columns (A:C) and whole rows (2:5).
      if (next == ':' && !after_ident) {
        std::size_t j = i + 1;
        while (j < f.size() && ident(f[j])) ++j;
        const std::string_view second = f.substr(i + 1, j - i - 1);
        const auto whole = [&](std::string_view t, bool letters, int32_t by, int32_t limit,
                               std::string& shifted) {
          const std::optional<int32_t> line = whole_line(t, letters);
          if (!line) return false;
          const bool absolute = t[0] == '$';
          int64_t v = *line;
          if (!absolute) v += by;
          // An end moved off the sheet turns the whole range into one "#REF!", not "#REF!" on one
          // side only.
          if (v < 1 || v > limit) {
            shifted = "#REF!";
            return true;
          }
          shifted = (absolute ? "$" : "") +
                    (letters ? column_name(static_cast<int32_t>(v)) : std::to_string(v));
          return true;
        };
        std::string s1, s2;
        if ((whole(token, true, columns, kMaxColumn, s1) &&
             whole(second, true, columns, kMaxColumn, s2)) ||
            (whole(token, false, rows, kMaxRow, s1) && whole(second, false, rows, kMaxRow, s2))) {
          out += (s1 == "#REF!" || s2 == "#REF!") ? std::string("#REF!") : s1 + ":" + s2;
          i = j;
          continue;
        }
      }
      // Names, numbers and anything else that is no reference are copied unchanged.
      out.append(token);
      continue;
    }
    int64_t r = a->row, col = a->column;
    if (!a->absolute_row) r += rows;
    if (!a->absolute_column) col += columns;
    // A moved reference that leaves the sheet, such as A1 with rows -1, is replaced whole by
    // "#REF!".
    if (r < 1 || r > kMaxRow || col < 1 || col > kMaxColumn) {
      out += "#REF!";
      continue;
    }
    out += (a->absolute_column ? "$" : "") + column_name(static_cast<int32_t>(col)) +
           (a->absolute_row ? "$" : "") + std::to_string(r);
  }
  return out;
}

// Collects, as blocks of this sheet, the cells a formula's value may depend on, and sets unsure
// where it meets what it cannot follow: another sheet, a bracket, INDIRECT, OFFSET or a defined
// name. Blocks found before that are kept. For "=SUM(A1:B3)*2", SUM is skipped as a function,
// A1:B3 gives the block {1, 1, 3, 2} (first row, first column, last row, last column), and 2 is
// skipped as a number.
FormulaReferences formula_references(std::string_view f, std::string_view own_sheet) {
  FormulaReferences out;
  const auto ident = formula_ident;
  const auto line_of = whole_line;
  const auto token_at = [&](std::size_t i) {
    std::size_t j = i;
    while (j < f.size() && ident(f[j])) ++j;
    return f.substr(i, j - i);
  };
  // The reference starting at i (a cell, a block, whole columns or rows);
  // the position after it, or npos when there is none.
  const auto reference_at = [&](std::size_t i, CellBlock& block) -> std::size_t {
    const std::string_view first = token_at(i);
    if (first.empty()) return std::string_view::npos;
    std::size_t end = i + first.size();
    const bool range = end < f.size() && f[end] == ':';
    const std::string_view second = range ? token_at(end + 1) : std::string_view();
    // Where the second end is no cell, only the first cell is taken and scanning resumes at the
    // ':'.
    if (const std::optional<Address> a = parse_address(first)) {
      block = {a->row, a->column, a->row, a->column};
      if (range)
        if (const std::optional<Address> b = parse_address(second)) {
          // min and max order the corners, so "B3:A1" gives the same block as "A1:B3".
          block = {std::min(a->row, b->row), std::min(a->column, b->column),
                   std::max(a->row, b->row), std::max(a->column, b->column)};
          end += 1 + second.size();
        }
      return end;
    }
    if (!range) return std::string_view::npos;
    // Columns are tried first: "A:C" gives rows 1 to kMaxRow, columns 1 to 3; "2:5" gives rows 2
    // to 5 across all columns.
    const auto c1 = line_of(first, true), c2 = line_of(second, true);
    if (c1 && c2) {
      block = {1, std::min(*c1, *c2), kMaxRow, std::max(*c1, *c2)};
      return end + 1 + second.size();
    }
    const auto r1 = line_of(first, false), r2 = line_of(second, false);
    if (r1 && r2) {
      block = {std::min(*r1, *r2), 1, std::max(*r1, *r2), kMaxColumn};
      return end + 1 + second.size();
    }
    return std::string_view::npos;
  };
  // After "qualifier!": a reference of this sheet counts; any other sheet is
  // beyond what we follow.
  const auto qualified = [&](std::string_view sheet, std::size_t i) {
    CellBlock block;
    const std::size_t end = reference_at(i, block);
    // The name is compared exactly, so a sheet named in another case counts as another sheet; a
    // qualifier with no reference after it sets unsure as well.
    if (sheet != own_sheet || end == std::string_view::npos) {
      out.unsure = true;
      return end == std::string_view::npos ? i : end;
    }
    out.blocks.push_back(block);
    return end;
  };

  // A leading '=' is skipped; the scan stops at the first unsure, since no later find can change
  // that answer.
  std::size_t i = !f.empty() && f[0] == '=' ? 1 : 0;
  while (i < f.size() && !out.unsure) {
    const char c = f[i];
    if (c == '"') {  // a string literal
      for (++i; i < f.size(); ++i)
        if (f[i] == '"') {
          if (i + 1 < f.size() && f[i + 1] == '"') {
            ++i;
            continue;
          }
          ++i;
          break;
        }
      continue;
    }
    if (c == '\'') {  // a quoted sheet name, always followed by '!'
      std::string name;
      for (++i; i < f.size(); ++i) {
        if (f[i] == '\'') {
          if (i + 1 < f.size() && f[i + 1] == '\'') {
            // A doubled quote stands for one quote in the name, so 'It''s'! is compared as It's.
            name += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        name += f[i];
      }
      if (i >= f.size() || f[i] != '!') {
        out.unsure = true;
        break;
      }
      i = qualified(name, i + 1);
      continue;
    }
    if (c == '[') {  // another workbook or a table
      out.unsure = true;
      break;
    }
    // The whole error value is skipped, so the '!' of "#REF!" is never taken as a sheet qualifier.
    if (c == '#') {  // an error value such as #REF! or #N/A
      for (++i; i < f.size() && (std::isalnum(static_cast<unsigned char>(f[i])) || f[i] == '/' ||
                                 f[i] == '!' || f[i] == '?');
           ++i) {
      }
      continue;
    }
    if (!ident(c)) {
      ++i;
      continue;
    }
    const std::string_view token = token_at(i);
    const char next = i + token.size() < f.size() ? f[i + token.size()] : '\0';
    if (next == '!') {
      i = qualified(token, i + token.size() + 1);
      continue;
    }
    if (next == '(') {
      std::string name(token);
      // The name is case-folded and the _xlfn. and _xlws. prefixes are dropped, so "_xlfn.offset("
      // counts too; INDIRECT and OFFSET build their references only when computed.
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      for (const char* prefix : {"_XLFN.", "_XLWS."})
        if (name.rfind(prefix, 0) == 0) name.erase(0, std::string_view(prefix).size());
      if (name == "INDIRECT" || name == "OFFSET") out.unsure = true;
      i += token.size();
      continue;
    }
    // A number, including the mantissa of one with an exponent ("1E+5").
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      CellBlock block;
      // A token starting with a digit is a reference only as a row range such as "2:5"; otherwise
      // it is skipped whole, so the "1E" of "1E+5" is never taken for a name.
      const std::size_t end = next == ':' ? reference_at(i, block) : std::string_view::npos;
      if (end != std::string_view::npos) {
        out.blocks.push_back(block);
        i = end;
      } else {
        i += token.size();
      }
      continue;
    }
    CellBlock block;
    const std::size_t end = reference_at(i, block);
    if (end != std::string_view::npos) {
      out.blocks.push_back(block);
      i = end;
      continue;
    }
    std::string word(token);
    for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Any other word is taken for a defined name, whose cells are not followed; TRUE and FALSE are
    // literals and leave the answer sure.
    if (word != "TRUE" && word != "FALSE") out.unsure = true;  // a defined name
    i += token.size();
  }
  return out;
}

}  // namespace kelo::platform
