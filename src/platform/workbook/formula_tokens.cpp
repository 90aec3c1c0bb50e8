// The formula language read as tokens: references (qualified by a sheet,
// several sheets or another workbook), names, functions, constants and
// operators, as a spreadsheet program reads a formula's stored text.

#include "platform/workbook/formula_tokens.h"

#include <cctype>

#include "platform/workbook/xml.h"

namespace kelo::platform::xlsx {

namespace {

// A character of a name, a function, a sheet written without quotes, a
// reference or a number. Every byte of a character beyond ASCII counts: a
// name may hold letters of any script.
bool word_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '.' || c == '\\' || c == '$' || c == '?' || u >= 0x80;
}

bool name_start(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || c == '_' || c == '\\' || u >= 0x80;
}

bool digit(char c) {
  return c >= '0' && c <= '9';
}

bool space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A whole column ("$C") or a whole row ("7") as one end of a range.
std::optional<Address> whole_line(std::string_view t, bool letters) {
  Address a;
  std::size_t k = !t.empty() && t[0] == '$' ? 1 : 0;
  if (k == t.size()) return std::nullopt;
  (letters ? a.absolute_column : a.absolute_row) = k == 1;
  int64_t v = 0;
  for (const std::size_t from = k; k < t.size(); ++k) {
    const char ch = t[k];
    if (letters) {
      if (!std::isalpha(static_cast<unsigned char>(ch)) || k - from >= 3) return std::nullopt;
      v = v * 26 + (std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1);
    } else {
      if (!digit(ch) || k - from >= 8) return std::nullopt;
      v = v * 10 + (ch - '0');
    }
  }
  if (v < 1 || v > (letters ? kMaxColumn : kMaxRow)) return std::nullopt;
  (letters ? a.column : a.row) = static_cast<int32_t>(v);
  return a;
}

// The error values a formula may hold as constants.
constexpr std::string_view kErrors[] = {"#NULL!", "#DIV/0!", "#VALUE!",       "#REF!",   "#NAME?",
                                        "#NUM!",  "#N/A",    "#GETTING_DATA", "#SPILL!", "#CALC!"};

// The length of the error value at the start of s; 0 when there is none.
std::size_t error_length(std::string_view s) {
  for (const std::string_view e : kErrors)
    if (s.size() >= e.size() && equal_ci(s.substr(0, e.size()), e)) return e.size();
  return 0;
}

// The end of a number at i (digits, a fraction, an exponent); i where none.
std::size_t number_end(std::string_view f, std::size_t i) {
  std::size_t k = i, digits = 0;
  for (; k < f.size() && digit(f[k]); ++k) ++digits;
  if (k < f.size() && f[k] == '.')
    for (++k; k < f.size() && digit(f[k]); ++k) ++digits;
  if (digits == 0) return i;
  if (k < f.size() && (f[k] == 'E' || f[k] == 'e')) {
    std::size_t e = k + 1;
    if (e < f.size() && (f[e] == '+' || f[e] == '-')) ++e;
    if (e < f.size() && digit(f[e])) {
      while (e < f.size() && digit(f[e])) ++e;
      k = e;
    }
  }
  return k;
}

}  // namespace

std::size_t FormulaLexer::run_end(std::size_t i) const {
  while (i < f_.size() && word_char(f_[i])) ++i;
  return i;
}

// The closing bracket's next position for the '[' at i, brackets nested and
// a table's escape character (') taken; npos when it does not close.
std::size_t FormulaLexer::bracket_end(std::size_t i) const {
  int depth = 0;
  for (; i < f_.size(); ++i) {
    if (f_[i] == '\'') {
      ++i;
    } else if (f_[i] == '[') {
      ++depth;
    } else if (f_[i] == ']' && --depth == 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The reference at i: a cell, or two cells, columns or rows joined by ':'
// with nothing between. A word followed by '(', '!' or '[' is none.
bool FormulaLexer::area_at(std::size_t i, std::size_t& end, FormulaToken& token) const {
  const auto free_end = [&](std::size_t k) {
    return k >= f_.size() || (f_[k] != '(' && f_[k] != '!' && f_[k] != '[');
  };
  const std::size_t j = run_end(i);
  if (j == i || !free_end(j)) return false;
  const std::string_view r1 = f_.substr(i, j - i);
  const std::optional<Address> a = parse_address(r1);
  if (j < f_.size() && f_[j] == ':') {
    const std::size_t k = run_end(j + 1);
    const std::string_view r2 = f_.substr(j + 1, k - j - 1);
    // Two cells, two columns or two rows; nothing else joins into one.
    const auto joined = [&](FormulaToken::Area area, std::optional<Address> x,
                            std::optional<Address> y) {
      if (!x || !y) return false;
      token.area = area;
      token.first = *x;
      token.last = *y;
      end = k;
      return true;
    };
    if (k > j + 1 && free_end(k) &&
        (joined(FormulaToken::kCells, a, parse_address(r2)) ||
         joined(FormulaToken::kColumns, whole_line(r1, true), whole_line(r2, true)) ||
         joined(FormulaToken::kRows, whole_line(r1, false), whole_line(r2, false))))
      return true;
  }
  if (!a) return false;
  token.area = FormulaToken::kCell;
  token.first = token.last = *a;
  end = j;
  return true;
}

// What follows a qualifier's '!' at i: a reference, a name or an error;
// its end.
std::size_t FormulaLexer::target(std::size_t i, FormulaToken& token) const {
  std::size_t end = i;
  if (i < f_.size() && f_[i] == '#' && (end = i + error_length(f_.substr(i))) > i) {
    token.kind = FormulaToken::kError;
  } else if (area_at(i, end, token)) {
    token.kind = FormulaToken::kReference;
  } else {
    end = run_end(i);
    token.kind = end > i && name_start(f_[i]) ? FormulaToken::kName : FormulaToken::kUnknown;
  }
  return end;
}

// A token qualified by what stands at i..bang: the rest is its target.
std::size_t FormulaLexer::qualified(std::size_t i, std::size_t bang, FormulaToken::Qualifier q,
                                    FormulaToken& t) const {
  t.qualifier = q;
  t.prefix = f_.substr(i, bang + 1 - i);
  return target(bang + 1, t);
}

// Spaces and line breaks.
std::size_t FormulaLexer::read_space(std::size_t i, FormulaToken& t) const {
  std::size_t end = i + 1;
  while (end < f_.size() && space(f_[end])) ++end;
  t.kind = FormulaToken::kSpace;
  return end;
}

// A text, quotes doubled within; unknown to the end where it is not closed.
std::size_t FormulaLexer::read_string(std::size_t i, FormulaToken& t) const {
  t.kind = FormulaToken::kUnknown;
  for (std::size_t k = i + 1; k < f_.size(); ++k)
    if (f_[k] == '"') {
      if (k + 1 < f_.size() && f_[k + 1] == '"') {
        ++k;
        continue;
      }
      t.kind = FormulaToken::kString;
      return k + 1;
    }
  return f_.size();
}

// A constant array, whole; unknown to the end where it is not closed, or
// where another opens within.
std::size_t FormulaLexer::read_array(std::size_t i, FormulaToken& t) const {
  t.kind = FormulaToken::kUnknown;
  bool in_string = false;
  for (std::size_t k = i + 1; k < f_.size(); ++k) {
    if (f_[k] == '"') in_string = !in_string;  // a doubled quote toggles twice
    if (!in_string && f_[k] == '{') break;
    if (!in_string && f_[k] == '}') {
      t.kind = FormulaToken::kArray;
      return k + 1;
    }
  }
  return f_.size();
}

// '#' after an operand spills; else an error value.
std::size_t FormulaLexer::read_hash(std::size_t i, FormulaToken& t) const {
  if (after_operand_) {
    t.kind = FormulaToken::kSpill;
  } else if (const std::size_t n = error_length(f_.substr(i)); n > 0) {
    t.kind = FormulaToken::kError;
    return i + n;
  }
  return i + 1;
}

// A quoted sheet name, several sheets' ('Jan 1:Mar 1') or another
// workbook's ('[1]Sheet 1', 'C:\dir\[Book.xlsx]Sheet'); a sheet's name
// holds neither ':' nor '['.
std::size_t FormulaLexer::read_quoted(std::size_t i, FormulaToken& t) const {
  std::size_t k = i + 1;
  bool closed = false, colon = false, bracket = false;
  for (; k < f_.size(); ++k) {
    if (f_[k] == '\'') {
      if (k + 1 < f_.size() && f_[k + 1] == '\'') {
        ++k;
        continue;
      }
      closed = true;
      break;
    }
    colon = colon || f_[k] == ':';
    bracket = bracket || f_[k] == '[';
  }
  if (!closed || k + 1 >= f_.size() || f_[k + 1] != '!') return closed ? k + 1 : f_.size();
  t.sheet = f_.substr(i + 1, k - i - 1);
  t.quoted = true;
  return qualified(i, k + 1,
                   bracket ? FormulaToken::kBook
                   : colon ? FormulaToken::kSheets
                           : FormulaToken::kSheet,
                   t);
}

// Another workbook ([1]Sheet!A1, [1]Jan:Mar!A1, [1]!Name) or a table's
// reference without the table's name ([@Col]).
std::size_t FormulaLexer::read_bracket(std::size_t i, FormulaToken& t) const {
  const std::size_t close = bracket_end(i);
  if (close == std::string_view::npos) return f_.size();
  if (close < f_.size() && f_[close] == '!') return qualified(i, close, FormulaToken::kBook, t);
  std::size_t k = run_end(close);
  if (k < f_.size() && f_[k] == ':' && k > close) {
    const std::size_t k2 = run_end(k + 1);
    if (k2 < f_.size() && f_[k2] == '!') k = k2;
  }
  if (k > close && k < f_.size() && f_[k] == '!') return qualified(i, k, FormulaToken::kBook, t);
  t.kind = FormulaToken::kStructured;
  return close;
}

// A run of word characters: by what follows it a function, a sheet, a
// table's reference or several sheets; else a reference, a number, a truth
// value or a name.
std::size_t FormulaLexer::read_word(std::size_t i, FormulaToken& t) const {
  const char c = f_[i];
  const std::size_t j = run_end(i);
  const char n = j < f_.size() ? f_[j] : '\0';
  const std::string_view word = f_.substr(i, j - i);
  std::size_t k = 0, end = j;
  if (n == '(') {
    t.kind = FormulaToken::kFunction;
  } else if (n == '!') {
    t.sheet = word;
    end = qualified(i, j, FormulaToken::kSheet, t);
  } else if (n == '[') {
    const std::size_t close = bracket_end(j);
    t.kind = close == std::string_view::npos ? FormulaToken::kUnknown : FormulaToken::kStructured;
    end = close == std::string_view::npos ? f_.size() : close;
  } else if (n == ':' && (k = run_end(j + 1)) > j + 1 && k < f_.size() && f_[k] == '!' &&
             !parse_address(word)) {
    // Jan:Mar!B5: a sheet written as a cell (A1) would have been quoted.
    end = qualified(i, k, FormulaToken::kSheets, t);
  } else if (area_at(i, end, t)) {
    t.kind = FormulaToken::kReference;
  } else if (digit(c) || c == '.') {
    end = number_end(f_, i);
    t.kind = end >= j ? FormulaToken::kNumber : FormulaToken::kUnknown;
    if (end < j) end = j;
  } else if (equal_ci(word, "TRUE") || equal_ci(word, "FALSE")) {
    t.kind = FormulaToken::kBool;
  } else {
    t.kind = name_start(c) ? FormulaToken::kName : FormulaToken::kUnknown;
  }
  return end;
}

// ':' between operands that are no plain addresses, an operator, or a
// character the language has no place for.
std::size_t FormulaLexer::read_sign(std::size_t i, FormulaToken& t) const {
  const char c = f_[i];
  if (c == ':')
    t.kind = FormulaToken::kRange;
  else if (std::string_view("+-*/^&=<>%@(),").find(c) != std::string_view::npos)
    t.kind = FormulaToken::kOperator;
  return i + 1;
}

// A reader for each kind of token, chosen by its first character.
bool FormulaLexer::next(FormulaToken& t) {
  if (at_ >= f_.size()) return false;
  t = FormulaToken{};
  const std::size_t i = at_;
  const char c = f_[i];
  std::size_t end = 0;
  if (space(c))
    end = read_space(i, t);
  else if (c == '"')
    end = read_string(i, t);
  else if (c == '{')
    end = read_array(i, t);
  else if (c == '#')
    end = read_hash(i, t);
  else if (c == '\'')
    end = read_quoted(i, t);
  else if (c == '[')
    end = read_bracket(i, t);
  else if (word_char(c))
    end = read_word(i, t);
  else
    end = read_sign(i, t);
  t.text = f_.substr(i, end - i);
  at_ = end;
  after_operand_ = t.kind == FormulaToken::kReference || t.kind == FormulaToken::kName ||
                   t.kind == FormulaToken::kStructured || t.text == ")";
  return true;
}

bool names_sheet(const FormulaToken& token, std::string_view name) {
  if (token.qualifier != FormulaToken::kSheet) return false;
  if (!token.quoted) return token.sheet == name;
  std::size_t k = 0;
  for (std::size_t i = 0; i < token.sheet.size(); ++i, ++k) {
    if (k >= name.size() || token.sheet[i] != name[k]) return false;
    if (token.sheet[i] == '\'') ++i;  // '' stands for '
  }
  return k == name.size();
}

}  // namespace kelo::platform::xlsx
