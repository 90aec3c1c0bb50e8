// A worksheet's XML read as it comes, in pieces, without a tree of it: the
// stale-value pass notes the formulas of sheets it does not hold parsed, and
// writes such a sheet anew with the stale stored values left out, so that
// what it takes follows its formulas, not the size of the sheet.

#include "platform/workbook/stream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "common/utf8.h"
#include "platform/workbook/xml.h"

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

// -------------------------------------------------------------- CellPlacer

bool CellPlacer::place_row(std::optional<std::string_view> r) {
  int32_t at = next_row_;
  if (r) {
    int64_t v = 0;
    if (!parse_int(trim_xml_space(*r), v) || v < 1 || v > kMaxRow) return false;
    at = static_cast<int32_t>(v);
  } else if (at > kMaxRow) {
    return false;
  }
  if (at <= last_row_) return false;
  last_row_ = at;
  next_row_ = at + 1;
  row = at;
  next_column_ = 1;
  last_column_ = 0;
  return true;
}

bool CellPlacer::place_cell(std::optional<std::string_view> r) {
  int32_t at = next_column_;
  if (r) {
    const std::optional<Address> a = parse_address(trim_xml_space(*r));
    if (!a || a->row != row) return false;
    at = a->column;
  } else if (at > kMaxColumn) {
    return false;
  }
  if (at <= last_column_) return false;
  last_column_ = at;
  next_column_ = at + 1;
  column = at;
  return true;
}

// ------------------------------------------------------------ the lexer

// How a stream stopped, shared by its lexer and its reader.
struct SheetStream::Stop {
  bool stopped = false;
  Outcome outcome = Outcome::kDone;
  void operator()(Outcome o) {
    if (stopped) return;
    stopped = true;
    outcome = o;
  }
};

namespace {

using Stop = SheetStream::Stop;

enum class Special { kComment, kPi, kCdata, kDoctype };

// What a lexer hands on: the part's bytes, each once, in order.
class LexEvents {
 public:
  virtual ~LexEvents() = default;
  // Character data as it stands (references not resolved), in runs of any length.
  virtual void text(std::string_view raw) = 0;
  // A whole tag: a start, an empty element or an end.
  virtual void tag(std::string_view raw) = 0;
  // A comment, processing instruction, CDATA section or document type in
  // pieces: the opener alone first, the last piece ending with the closer.
  virtual void special(Special kind, std::string_view raw, bool first, bool last) = 0;
};

}  // namespace

class SheetStream::Lexer {
 public:
  Lexer(LexEvents& events, Stop& stop) : events_(events), stop_(stop) {}

  void feed(std::string_view bytes) {
    if (fed_ == 0 && !bytes.empty() && !parsed_in_place(bytes)) {
      // Another encoding than UTF-8: read as a tree instead.
      return stop_(Outcome::kUnsupported);
    }
    fed_ += bytes.size();
    std::size_t i = 0;
    while (i < bytes.size() && !stop_.stopped) {
      switch (state_) {
        case State::kText: {
          const char* at =
              static_cast<const char*>(std::memchr(bytes.data() + i, '<', bytes.size() - i));
          const std::size_t end =
              at == nullptr ? bytes.size() : static_cast<std::size_t>(at - bytes.data());
          if (end > i) events_.text(bytes.substr(i, end - i));
          i = end;
          if (at != nullptr) {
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
            events_.tag(tag_);
            break;
          }
          if (tag_.size() > kMaxTag) stop_(Outcome::kUnsupported);
          break;
        }
        default:
          i = special(bytes, i);
          break;
      }
    }
  }

  bool ended_in_text() const { return state_ == State::kText; }

 private:
  enum class State { kText, kMarkup, kTag, kSpecial };

  // After "<": which markup this is.
  void markup(char c) {
    tag_ += c;
    if (tag_.size() == 2) {
      if (c == '?') {
        begin_special(Special::kPi);
      } else if (c != '!') {
        state_ = State::kTag;
        quote_ = 0;
        // A tag may end with its second character only when damaged ("<>").
        if (c == '>') stop_(Outcome::kDamaged);
      }
      return;
    }
    // "<!": a comment, a CDATA section or a document type.
    const std::string_view t = tag_;
    if (t == "<!--") return begin_special(Special::kComment);
    if (t == "<![CDATA[") return begin_special(Special::kCdata);
    if (t == "<!DOCTYPE") return begin_special(Special::kDoctype);
    const auto begins = [&](std::string_view whole) {
      return whole.size() > t.size() && whole.substr(0, t.size()) == t;
    };
    if (!begins("<!--") && !begins("<![CDATA[") && !begins("<!DOCTYPE"))
      stop_(Outcome::kUnsupported);
  }

  void begin_special(Special kind) {
    state_ = State::kSpecial;
    kind_ = kind;
    tail_.clear();
    doctype_depth_ = 0;
    quote_ = 0;
    events_.special(kind, tag_, true, false);
    tag_.clear();
  }

  // The bytes of a special from i up to its closer or the piece's end; where
  // the next one begins.
  std::size_t special(std::string_view bytes, std::size_t i) {
    const std::size_t from = i;
    bool end = false;
    while (i < bytes.size() && !end) {
      const char c = bytes[i++];
      if (kind_ == Special::kDoctype) {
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
        continue;
      }
      tail_ += c;
      if (tail_.size() > 3) tail_.erase(0, tail_.size() - 3);
      const std::string_view close = kind_ == Special::kComment ? "-->"
                                     : kind_ == Special::kPi    ? "?>"
                                                                : "]]>";
      const std::string_view tail = tail_;
      end = tail.size() >= close.size() && tail.substr(tail.size() - close.size()) == close;
    }
    events_.special(kind_, bytes.substr(from, i - from), false, end);
    if (end) state_ = State::kText;
    return i;
  }

  LexEvents& events_;
  Stop& stop_;
  State state_ = State::kText;
  std::string tag_;
  char quote_ = 0;
  Special kind_ = Special::kComment;
  std::string tail_;
  int doctype_depth_ = 0;
  std::uint64_t fed_ = 0;
};

// ------------------------------------------------------------ the reader

namespace {

// Where an element stands in a worksheet.
enum class Place { kOther, kRoot, kData, kRow, kCell, kInCell };

// The worksheet's shape as its tags come: how deep they stand, the sheet
// data, its rows and cells placed. start and end say where a tag stands,
// nothing where it is damage; entered and left follow them.
class SheetShape {
 public:
  std::optional<Place> start(std::string_view t, std::string_view local, bool empty) {
    const int level = depth_;
    if (level == 0) {
      if (root_seen_) return std::nullopt;  // a second root
      root_seen_ = true;
      worksheet_ = local == "worksheet";
      return Place::kRoot;
    }
    if (level == 1 && worksheet_ && !data_seen_ && local == "sheetData") {
      data_seen_ = true;
      in_data_ = !empty;
      return Place::kData;
    }
    if (level == 2 && in_data_ && local == "row") {
      if (!placer.place_row(reference(t))) return std::nullopt;
      in_row_ = !empty;
      return Place::kRow;
    }
    if (level == 3 && in_row_ && local == "c") {
      if (!placer.place_cell(reference(t))) return std::nullopt;
      in_cell_ = !empty;
      return Place::kCell;
    }
    if (level == 4 && in_cell_) return Place::kInCell;
    return Place::kOther;
  }
  void entered(bool empty) {
    if (!empty) ++depth_;
  }
  std::optional<Place> end() {
    if (depth_ == 0) return std::nullopt;
    if (depth_ == 5 && in_cell_) return Place::kInCell;
    if (depth_ == 4 && in_cell_) {
      in_cell_ = false;
      return Place::kCell;
    }
    if (depth_ == 3 && in_row_) {
      in_row_ = false;
      return Place::kRow;
    }
    if (depth_ == 2 && in_data_) {
      in_data_ = false;
      return Place::kData;
    }
    return Place::kOther;
  }
  void left() { --depth_; }
  int depth() const { return depth_; }

  SheetStream::Outcome outcome(bool ended_in_text) const {
    if (!ended_in_text || depth_ != 0 || !root_seen_) return SheetStream::Outcome::kDamaged;
    return worksheet_ && data_seen_ ? SheetStream::Outcome::kDone : SheetStream::Outcome::kNoCells;
  }

  CellPlacer placer;

 private:
  // A tag's r, decoded; nullopt where it has none.
  std::optional<std::string_view> reference(std::string_view t) {
    const RawAttribute a = tag_attribute(t, "r");
    if (!a.found) return std::nullopt;
    value_ = decoded(a.value);
    return std::string_view(value_);
  }

  int depth_ = 0;  // elements open
  bool root_seen_ = false, worksheet_ = false, data_seen_ = false, in_data_ = false;
  bool in_row_ = false, in_cell_ = false;
  std::string value_;
};

}  // namespace

// What the lexer's events come to: the shape of the sheet, and a noter's or
// a rewriter's work on it.
class SheetStream::Reader : public LexEvents {
 public:
  explicit Reader(Stop& stop) : stop_(stop) {}
  void tag(std::string_view t) override {
    if (t.size() >= 2 && t[1] == '/') {
      const std::optional<Place> place = shape_.end();
      if (!place) return stop_(Outcome::kDamaged);
      ended(t, *place);
      shape_.left();
      return;
    }
    const bool empty = t.size() >= 2 && t[t.size() - 2] == '/';
    const std::string_view local = tag_local_name(t);
    const std::optional<Place> place = shape_.start(t, local, empty);
    if (!place) return stop_(Outcome::kDamaged);
    started(t, local, empty, *place);
    shape_.entered(empty);
  }
  Outcome outcome(bool ended_in_text) const { return shape_.outcome(ended_in_text); }

 protected:
  virtual void started(std::string_view t, std::string_view local, bool empty, Place place) = 0;
  virtual void ended(std::string_view t, Place place) = 0;

  Stop& stop_;
  SheetShape shape_;
};

namespace {

// Hands each formula cell on: its place, its attributes and its whole text
// (references resolved, CDATA sections taken in); markup inside the text
// makes it unsure.
class Noter final : public SheetStream::Reader {
 public:
  Noter(Stop& stop, SheetStream::OnFormula on_formula)
      : Reader(stop), on_formula_(std::move(on_formula)) {}

  void text(std::string_view run) override {
    if (!in_formula_ || formula_depth_ != shape_.depth()) return;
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
      } else {
        entity_.assign(1, c);
      }
    }
  }

  void tag(std::string_view t) override {
    take_entity_end();
    Reader::tag(t);
  }

  void special(Special kind, std::string_view raw, bool first, bool last) override {
    if (first) {
      take_entity_end();
      if (in_formula_ && kind != Special::kCdata) formula_.unsure = true;
      return;
    }
    if (kind != Special::kCdata) return;
    if (in_formula_ && formula_depth_ == shape_.depth()) {
      if (cdata_.size() + raw.size() <= kMaxFormulaText + 3)
        cdata_.append(raw);
      else
        formula_.unsure = true;
      if (last) {
        cdata_.resize(cdata_.size() >= 3 ? cdata_.size() - 3 : 0);
        formula_text(cdata_);
      }
    }
    if (last) cdata_.clear();
  }

 private:
  void started(std::string_view t, std::string_view local, bool empty, Place place) override {
    if (place == Place::kCell) {
      cell_has_formula_ = false;
    } else if (place == Place::kInCell) {
      if (local != "f" || cell_has_formula_) return;
      cell_has_formula_ = true;
      formula_ = {};
      formula_.row = shape_.placer.row;
      formula_.column = shape_.placer.column;
      const RawAttribute kind = tag_attribute(t, "t"), si = tag_attribute(t, "si"),
                         ref = tag_attribute(t, "ref");
      formula_.kind = decoded(kind.value);
      formula_.si = decoded(si.value);
      formula_.has_si = si.found;
      formula_.ref = decoded(ref.value);
      if (empty) {
        report();
      } else {
        in_formula_ = true;
        formula_depth_ = shape_.depth() + 1;
      }
    } else if (in_formula_) {
      formula_.unsure = true;  // markup inside a formula
    }
  }

  void ended(std::string_view, Place place) override {
    if (place == Place::kInCell && shape_.depth() == 5 && in_formula_) {
      in_formula_ = false;
      report();
    }
  }

  void take_entity_end() {
    if (entity_.empty()) return;
    formula_text(entity_);
    entity_.clear();
  }

  void formula_text(std::string_view s) {
    if (formula_.text.size() + s.size() > kMaxFormulaText) {
      formula_.unsure = true;
      return;
    }
    formula_.text.append(s);
  }

  void report() {
    if (on_formula_ && !on_formula_(formula_)) stop_(SheetStream::Outcome::kStopped);
  }

  SheetStream::OnFormula on_formula_;
  bool cell_has_formula_ = false, in_formula_ = false;
  int formula_depth_ = 0;
  FormulaCell formula_;
  std::string cdata_, entity_;
};

// Writes the part anew as it comes, with the stored values the dropper
// names left out: a dropped cell loses its <v> or inline text and its type,
// and one left with nothing in it is written as an empty element.
class Rewriter final : public SheetStream::Reader {
 public:
  Rewriter(Stop& stop, ValueDropper& dropper, std::string& out)
      : Reader(stop), dropper_(dropper), out_(out) {}

  void text(std::string_view raw) override { emit(raw); }
  void special(Special, std::string_view raw, bool, bool) override { emit(raw); }

 private:
  void started(std::string_view t, std::string_view local, bool empty, Place place) override {
    std::string rewritten;  // the tag as written out, when it changes
    bool hold_close = false;
    if (place == Place::kCell) {
      drop_cell_ = dropper_.drop(shape_.placer.row, shape_.placer.column);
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
    } else if (place == Place::kInCell && (local == "v" || local == "is") && drop_cell_) {
      if (!empty) skip_depth_ = shape_.depth() + 1;
      return;
    }
    const std::string_view out = rewritten.empty() ? t : std::string_view(rewritten);
    if (hold_close) {
      emit(out.substr(0, out.size() - 1));
      pending_close_ = skip_depth_ == 0;
    } else {
      emit(out);
    }
  }

  void ended(std::string_view t, Place place) override {
    const bool skipped = skip_depth_ > 0;
    if (place == Place::kCell) {
      const bool pending = pending_close_;
      pending_close_ = false;
      drop_cell_ = false;
      if (pending) {
        out_ += "/>";
        return;
      }
    }
    if (!skipped) emit(t);
    if (skipped && shape_.depth() == skip_depth_) skip_depth_ = 0;
  }

  void emit(std::string_view bytes) {
    if (skip_depth_ > 0 || bytes.empty()) return;
    if (pending_close_) {
      out_ += '>';
      pending_close_ = false;
    }
    out_.append(bytes);
  }

  ValueDropper& dropper_;
  std::string& out_;
  // The cell whose value goes, the '>' of its start tag held back until it
  // has content, and the depth of a value being left out.
  bool drop_cell_ = false, pending_close_ = false;
  int skip_depth_ = 0;
};

}  // namespace

// ------------------------------------------------------------- SheetStream

SheetStream::SheetStream(OnFormula on_formula) : stop_(std::make_unique<Stop>()) {
  reader_ = std::make_unique<Noter>(*stop_, std::move(on_formula));
  lexer_ = std::make_unique<Lexer>(*reader_, *stop_);
}

SheetStream::SheetStream(ValueDropper& dropper, std::string& out)
    : stop_(std::make_unique<Stop>()) {
  reader_ = std::make_unique<Rewriter>(*stop_, dropper, out);
  lexer_ = std::make_unique<Lexer>(*reader_, *stop_);
}

SheetStream::~SheetStream() = default;

bool SheetStream::feed(std::string_view bytes) {
  if (stop_->stopped) return false;
  lexer_->feed(bytes);
  return !stop_->stopped;
}

SheetStream::Outcome SheetStream::finish() {
  if (stop_->stopped) return stop_->outcome;
  return reader_->outcome(lexer_->ended_in_text());
}

}  // namespace kelo::platform::xlsx
