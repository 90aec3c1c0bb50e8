// A worksheet's XML read as it comes, in pieces, without a tree of it: the
// stale-value pass notes the formulas of sheets it does not hold parsed, and
// writes such a sheet anew with the stale stored values left out, so that
// what it takes follows its formulas, not the size of the sheet.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "platform/workbook_internal.h"

namespace kelo::platform::xlsx {

namespace {

// The longest tag read whole; a longer one is no tag of a sheet.
constexpr std::size_t kMaxTag = 1U << 20;
// The longest formula text read; a longer one counts as unsure.
constexpr std::size_t kMaxFormulaText = 64U << 10;

// The value of an entity or character reference ("amp", "#228", "#xE4");
// false for any other.
bool entity_value(std::string_view name, std::string& out) {
  if (name == "lt") return out += '<', true;
  if (name == "gt") return out += '>', true;
  if (name == "amp") return out += '&', true;
  if (name == "quot") return out += '"', true;
  if (name == "apos") return out += '\'', true;
  if (name.size() < 2 || name[0] != '#') return false;
  const bool hex = name[1] == 'x';
  std::uint32_t cp = 0;
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty() || digits.size() > 8) return false;
  for (const char c : digits) {
    const int d = hex ? hex_value(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
    if (d < 0) return false;
    cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
  }
  if (cp == 0 || cp > 0x10FFFF) return false;
  kelo::append_utf8(out, static_cast<char32_t>(cp));
  return true;
}

// Text with its references replaced; one that is none stays as it is.
std::string decoded(std::string_view s) {
  if (s.find('&') == std::string_view::npos) return std::string(s);
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      const std::size_t semi = s.find(';', i);
      if (semi != std::string_view::npos && semi - i <= 12 &&
          entity_value(s.substr(i + 1, semi - i - 1), out)) {
        i = semi + 1;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

// Where a tag's element name ends ("<name a='1' ...>", "</name>").
std::size_t name_end(std::string_view tag) {
  std::size_t i = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
  while (i < tag.size() && !is_xml_space(tag[i]) && tag[i] != '/' && tag[i] != '>') ++i;
  return i;
}

// The first attribute of that name in a whole tag's text, placed in it.
RawAttribute tag_attribute(std::string_view tag, std::string_view name) {
  const std::size_t end = name_end(tag);
  RawAttribute a = raw_attribute(tag.substr(end), name);
  a.from += end;
  a.to += end;
  return a;
}

std::string_view tag_local_name(std::string_view tag) {
  const std::size_t start = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
  return local_name(tag.substr(start, name_end(tag) - start));
}

}  // namespace

// ------------------------------------------------------------ ValueDropper

ValueDropper::ValueDropper(const SheetVerdict& verdict) : verdict_(verdict) {
  by_first_.reserve(verdict.arrays.size());
  for (const CellBlock& b : verdict.arrays) by_first_.push_back(&b);
  by_last_ = by_first_;
  std::sort(by_first_.begin(), by_first_.end(),
            [](const CellBlock* a, const CellBlock* b) { return a->first_row < b->first_row; });
  std::sort(by_last_.begin(), by_last_.end(),
            [](const CellBlock* a, const CellBlock* b) { return a->last_row < b->last_row; });
  if (!by_first_.empty()) covered_.assign(kMaxColumn + 2, 0);
}

void ValueDropper::add(int32_t column, int delta) {
  for (auto i = static_cast<std::size_t>(column); i < covered_.size(); i += i & (~i + 1))
    covered_[i] += delta;
}

int ValueDropper::coverage(int32_t column) const {
  int sum = 0;
  for (auto i = static_cast<std::size_t>(column); i > 0; i -= i & (~i + 1)) sum += covered_[i];
  return sum;
}

bool ValueDropper::formula_at(int32_t row, int32_t column) {
  const auto& at = verdict_.positions;
  const auto before = [&](const CellPosition& p) {
    return p.row < row || (p.row == row && p.column < column);
  };
  while (next_ < at.size() && before(at[next_])) ++next_;
  return next_ < at.size() && at[next_].row == row && at[next_].column == column;
}

bool ValueDropper::drop(int32_t row, int32_t column) {
  if (formula_at(row, column)) return verdict_.all || verdict_.stale[next_] != 0;
  if (by_first_.empty()) return false;
  while (entered_ < by_first_.size() && by_first_[entered_]->first_row <= row) {
    add(by_first_[entered_]->first_column, 1);
    add(by_first_[entered_]->last_column + 1, -1);
    ++entered_;
  }
  while (left_ < by_last_.size() && by_last_[left_]->last_row < row) {
    add(by_last_[left_]->first_column, -1);
    add(by_last_[left_]->last_column + 1, 1);
    ++left_;
  }
  return coverage(column) > 0;
}

// ------------------------------------------------------------- SheetStream

SheetStream::SheetStream(OnFormula on_formula) : on_formula_(std::move(on_formula)) {}

SheetStream::SheetStream(ValueDropper& dropper, std::string& out) : dropper_(&dropper), out_(&out) {}

void SheetStream::emit(std::string_view bytes) {
  if (out_ == nullptr || skip_depth_ > 0 || bytes.empty()) return;
  if (pending_close_) {
    *out_ += '>';
    pending_close_ = false;
  }
  out_->append(bytes);
}

void SheetStream::stop(Outcome outcome) {
  if (stopped_) return;
  stopped_ = true;
  outcome_ = outcome;
}

bool SheetStream::feed(std::string_view bytes) {
  if (stopped_) return false;
  if (fed_ == 0 && !bytes.empty() && !parsed_in_place(bytes)) {
    // Another encoding than UTF-8: read as a tree instead.
    stop(Outcome::kUnsupported);
    return false;
  }
  fed_ += bytes.size();
  std::size_t i = 0;
  while (i < bytes.size() && !stopped_) {
    switch (state_) {
      case State::kText: {
        const char* at =
            static_cast<const char*>(std::memchr(bytes.data() + i, '<', bytes.size() - i));
        const std::size_t end = at == nullptr ? bytes.size() : static_cast<std::size_t>(at - bytes.data());
        text(bytes.substr(i, end - i));
        i = end;
        if (at != nullptr) {
          take_entity_end();
          state_ = State::kMarkup;
          tag_.assign(1, '<');
          ++i;
        }
        break;
      }
      case State::kMarkup:
        markup(bytes[i++]);
        break;
      case State::kTag: {
        const char c = bytes[i++];
        tag_ += c;
        if (quote_ != 0) {
          if (c == quote_) quote_ = 0;
        } else if (c == '"' || c == '\'') {
          quote_ = c;
        } else if (c == '>') {
          state_ = State::kText;
          tag();
          break;
        }
        if (tag_.size() > kMaxTag) stop(Outcome::kUnsupported);
        break;
      }
      default:
        special(bytes[i++]);
        break;
    }
  }
  return !stopped_;
}

// Text between tags: a formula's, or what is copied.
void SheetStream::text(std::string_view run) {
  if (run.empty()) return;
  emit(run);
  if (!in_formula_ || formula_depth_ != depth_) return;
  for (std::size_t i = 0; i < run.size(); ++i) {
    const char c = run[i];
    if (entity_.empty() && c != '&') {
      // Plain text up to the next reference, taken at once.
      const std::size_t amp = run.find('&', i);
      const std::size_t end = amp == std::string_view::npos ? run.size() : amp;
      formula_text(run.substr(i, end - i));
      i = end - 1;
      continue;
    }
    if (!entity_.empty()) {
      entity_ += c;
      if (c == ';') {
        std::string value;
        if (entity_value(std::string_view(entity_).substr(1, entity_.size() - 2), value))
          formula_text(value);
        else
          formula_text(entity_);
        entity_.clear();
      } else if (entity_.size() > 12) {
        formula_text(entity_);
        entity_.clear();
      }
    } else if (c == '&') {
      entity_.assign(1, c);
    } else {
      formula_text(std::string_view(&c, 1));
    }
  }
}

void SheetStream::take_entity_end() {
  if (entity_.empty()) return;
  formula_text(entity_);
  entity_.clear();
}

void SheetStream::formula_text(std::string_view s) {
  if (formula_.text.size() + s.size() > kMaxFormulaText) {
    formula_.unsure = true;
    return;
  }
  formula_.text.append(s);
}

// After "<": which markup this is.
void SheetStream::markup(char c) {
  tag_ += c;
  if (tag_.size() == 2) {
    if (c == '?') {
      begin_special(State::kPi);
    } else if (c != '!') {
      state_ = State::kTag;
      quote_ = 0;
      if (c == '>') stop(Outcome::kDamaged);
      // A tag may end with its second character only when damaged ("<>").
    }
    return;
  }
  // "<!": a comment, a CDATA section or a document type.
  const std::string_view t = tag_;
  if (t == "<!--") return begin_special(State::kComment);
  if (t == "<![CDATA[") return begin_special(State::kCdata);
  if (t == "<!DOCTYPE") return begin_special(State::kDoctype);
  const auto prefix_of = [&](std::string_view whole) {
    return whole.size() > t.size() && whole.substr(0, t.size()) == t;
  };
  if (!prefix_of("<!--") && !prefix_of("<![CDATA[") && !prefix_of("<!DOCTYPE"))
    stop(Outcome::kUnsupported);
}

void SheetStream::begin_special(State state) {
  state_ = state;
  special_tail_.clear();
  doctype_depth_ = 0;
  quote_ = 0;
  emit(tag_);
  tag_.clear();
  if (in_formula_ && state != State::kCdata) formula_.unsure = true;
}

// Comments, processing instructions, CDATA sections and the document type:
// copied as they are; a CDATA section in a formula is its text.
void SheetStream::special(char c) {
  emit(std::string_view(&c, 1));
  bool end = false;
  if (state_ == State::kDoctype) {
    if (quote_ != 0) {
      if (c == quote_) quote_ = 0;
    } else if (c == '"' || c == '\'') {
      quote_ = c;
    } else if (c == '[') {
      ++doctype_depth_;
    } else if (c == ']') {
      --doctype_depth_;
    } else if (c == '>' && doctype_depth_ <= 0) {
      end = true;
    }
  } else {
    special_tail_ += c;
    if (special_tail_.size() > 3) special_tail_.erase(0, special_tail_.size() - 3);
    const std::string_view tail = special_tail_;
    const std::string_view close = state_ == State::kComment ? "-->"
                                   : state_ == State::kPi    ? "?>"
                                                             : "]]>";
    end = tail.size() >= close.size() && tail.substr(tail.size() - close.size()) == close;
    if (state_ == State::kCdata && in_formula_ && formula_depth_ == depth_) {
      if (cdata_.size() <= kMaxFormulaText + 3)
        cdata_ += c;
      else
        formula_.unsure = true;
      if (end) {
        cdata_.resize(cdata_.size() >= 3 ? cdata_.size() - 3 : 0);
        formula_text(cdata_);
      }
    }
    if (end) cdata_.clear();
  }
  if (end) state_ = State::kText;
}

// A whole tag in tag_.
void SheetStream::tag() {
  const std::string_view t = tag_;
  if (t.size() >= 2 && t[1] == '/') {
    end_element(t);
    return;
  }
  const bool empty = t.size() >= 2 && t[t.size() - 2] == '/';
  start_element(t, empty);
}

void SheetStream::start_element(std::string_view t, bool empty) {
  const std::string_view local = tag_local_name(t);
  std::string rewritten;  // the tag as written out, when it changes
  bool write_tag = true;
  bool hold_close = false;
  const int level = depth_;
  if (level == 0) {
    if (root_seen_) return stop(Outcome::kDamaged);  // a second root
    root_seen_ = true;
    worksheet_ = local == "worksheet";
  } else if (level == 1 && worksheet_ && !data_seen_ && local == "sheetData") {
    data_seen_ = true;
    in_data_ = !empty;
  } else if (level == 2 && in_data_ && local == "row") {
    if (!start_row(t)) return stop(Outcome::kDamaged);
    in_row_ = !empty;
  } else if (level == 3 && in_row_ && local == "c") {
    if (!start_cell(t)) return stop(Outcome::kDamaged);
    in_cell_ = !empty;
    cell_has_formula_ = false;
    drop_cell_ = dropper_ != nullptr && dropper_->drop(row_, column_);
    if (drop_cell_) {
      // The type of a value left out goes with it.
      const RawAttribute type = tag_attribute(t, "t");
      if (type.found) {
        rewritten.assign(t.substr(0, type.from));
        rewritten.append(t.substr(type.to));
      }
      // A cell left with nothing in it is written as an empty element.
      hold_close = !empty;
    }
  } else if (level == 4 && in_cell_) {
    if (local == "f" && !cell_has_formula_) {
      cell_has_formula_ = true;
      formula_ = {};
      formula_.row = row_;
      formula_.column = column_;
      const RawAttribute kind = tag_attribute(t, "t"), si = tag_attribute(t, "si"),
                         ref = tag_attribute(t, "ref");
      formula_.kind = decoded(kind.value);
      formula_.si = decoded(si.value);
      formula_.has_si = si.found;
      formula_.ref = decoded(ref.value);
      if (empty) {
        report_formula();
      } else {
        in_formula_ = true;
        formula_depth_ = depth_ + 1;
      }
    } else if (local == "v" && drop_cell_) {
      write_tag = false;
      if (!empty) skip_depth_ = depth_ + 1;
    }
  } else if (in_formula_) {
    formula_.unsure = true;  // markup inside a formula
  }
  if (write_tag) {
    const std::string_view out = rewritten.empty() ? t : std::string_view(rewritten);
    if (hold_close) {
      emit(out.substr(0, out.size() - 1));
      pending_close_ = out_ != nullptr && skip_depth_ == 0;
    } else {
      emit(out);
    }
  }
  if (!empty) ++depth_;
}

void SheetStream::end_element(std::string_view t) {
  if (depth_ == 0) return stop(Outcome::kDamaged);
  const bool skipped = skip_depth_ > 0;
  if (depth_ == 5 && in_formula_) {
    take_entity_end();
    in_formula_ = false;
    report_formula();
  } else if (depth_ == 4 && in_cell_) {
    in_cell_ = false;
    if (pending_close_) {
      pending_close_ = false;
      if (out_ != nullptr) *out_ += "/>";
      drop_cell_ = false;
      --depth_;
      return;
    }
    drop_cell_ = false;
  } else if (depth_ == 3 && in_row_) {
    in_row_ = false;
  } else if (depth_ == 2 && in_data_) {
    in_data_ = false;
  }
  if (!skipped) emit(t);
  if (skipped && depth_ == skip_depth_) skip_depth_ = 0;
  --depth_;
}

void SheetStream::report_formula() {
  if (on_formula_ && !on_formula_(formula_)) stop(Outcome::kStopped);
}

// A row's place: its r, or the one after the row before. Rows out of order
// or twice are damage, as when the sheet is read as a tree.
bool SheetStream::start_row(std::string_view t) {
  int32_t r = next_row_;
  const RawAttribute ra = tag_attribute(t, "r");
  if (ra.found) {
    int64_t v = 0;
    const std::string value = decoded(ra.value);
    if (!parse_int(trim_xml_space(value), v) || v < 1 || v > kMaxRow) return false;
    r = static_cast<int32_t>(v);
  } else if (r > kMaxRow) {
    return false;
  }
  if (r <= last_row_) return false;
  last_row_ = r;
  next_row_ = r + 1;
  row_ = r;
  next_column_ = 1;
  last_column_ = 0;
  return true;
}

bool SheetStream::start_cell(std::string_view t) {
  int32_t col = next_column_;
  const RawAttribute ca = tag_attribute(t, "r");
  if (ca.found) {
    const std::string value = decoded(ca.value);
    const std::optional<Address> a = parse_address(trim_xml_space(value));
    if (!a || a->row != row_) return false;
    col = a->column;
  } else if (col > kMaxColumn) {
    return false;
  }
  if (col <= last_column_) return false;
  last_column_ = col;
  next_column_ = col + 1;
  column_ = col;
  return true;
}

SheetStream::Outcome SheetStream::finish() {
  if (stopped_) return outcome_;
  if (state_ != State::kText || depth_ != 0 || !root_seen_) return Outcome::kDamaged;
  return worksheet_ && data_seen_ ? Outcome::kDone : Outcome::kNoCells;
}

}  // namespace kelo::platform::xlsx
