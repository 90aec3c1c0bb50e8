// A worksheet's XML read as it comes, in pieces, without a tree of it: the
// stale-value pass notes the formulas of sheets it does not hold parsed, and
// writes such a sheet anew with the stale stored values left out, so that
// what it takes follows its formulas, not the size of the sheet. Opening a
// workbook checks every sheet this way. expat reads the XML: one definition
// of well-formed for every sheet, and the place of each event's bytes, so
// that a sheet written anew keeps every byte but the values that go.

#include "platform/workbook/stream.h"

#include <expat.h>

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/workbook/expat_memory.h"
#include "platform/workbook/formulas.h"
#include "platform/workbook/xml.h"

namespace kelo::platform::xlsx {

namespace {

// The longest formula text read; a longer one counts as unsure.
constexpr std::size_t kMaxFormulaText = 64U << 10;

// An attribute written in a start tag, as expat hands them on: names and
// values in turn, count entries; nullopt where it has none.
std::optional<std::string_view> attribute_of(const char** atts, int count, std::string_view name) {
  for (int i = 0; i + 1 < count; i += 2)
    if (name == atts[i]) return std::string_view(atts[i + 1]);
  return std::nullopt;
}

// Whether a formula element's si, where it has one, is a group number.
bool si_holds(const char** atts, int count) {
  const std::optional<std::string_view> si = attribute_of(atts, count, "si");
  return !si || group_number(*si).has_value();
}

}  // namespace

// ------------------------------------------------------------ ValueDropper

void ColumnCover::change(const CellBlock& b, int delta) {
  if (covered_.empty()) covered_.assign(kMaxColumn + 2, 0);
  add(b.first_column, delta);
  add(b.last_column + 1, -delta);
}

void ColumnCover::add(int32_t column, int delta) {
  for (auto i = static_cast<std::size_t>(column); i < covered_.size(); i += i & (~i + 1))
    covered_[i] += delta;
}

bool ColumnCover::covered(int32_t column) const {
  if (covered_.empty()) return false;
  int sum = 0;
  for (auto i = static_cast<std::size_t>(column); i > 0; i -= i & (~i + 1)) sum += covered_[i];
  return sum > 0;
}

ValueDropper::ValueDropper(const SheetVerdict& verdict) : verdict_(verdict) {
  by_first_.reserve(verdict.arrays.size());
  for (const CellBlock& b : verdict.arrays) by_first_.push_back(&b);
  by_last_ = by_first_;
  std::sort(by_first_.begin(), by_first_.end(),
            [](const CellBlock* a, const CellBlock* b) { return a->first_row < b->first_row; });
  std::sort(by_last_.begin(), by_last_.end(),
            [](const CellBlock* a, const CellBlock* b) { return a->last_row < b->last_row; });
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
  while (entered_ < by_first_.size() && by_first_[entered_]->first_row <= row)
    cover_.enter(*by_first_[entered_++]);
  while (left_ < by_last_.size() && by_last_[left_]->last_row < row)
    cover_.leave(*by_last_[left_++]);
  return cover_.covered(column);
}

void ValueSpots::give_up() {
  whole = false;
  std::vector<ValueSpot>().swap(cells);
  std::vector<PartBytes>().swap(values);
}

bool ValueSpots::make_room(std::size_t count) {
  if (!whole) return false;
  const auto grown = [](const auto& v, std::size_t n) {
    return v.capacity() - v.size() >= n ? v.capacity() : std::max(v.size() + n, 2 * v.capacity());
  };
  const std::size_t c = grown(cells, 1), n = grown(values, count);
  const std::uint64_t more =
      (c - cells.capacity()) * sizeof(ValueSpot) + (n - values.capacity()) * sizeof(PartBytes);
  if (more > 0 && fits && !fits(more)) {
    give_up();
    return false;
  }
  cells.reserve(c);
  values.reserve(n);
  return true;
}

void ValueSpots::keep_dropped(ValueDropper& dropper) {
  std::size_t kept = 0, kept_values = 0, value = 0;
  for (const ValueSpot& c : cells) {
    const std::size_t first = value;
    value += c.values;
    if (!dropper.drop(c.row, c.column)) continue;
    std::copy(values.begin() + static_cast<std::ptrdiff_t>(first),
              values.begin() + static_cast<std::ptrdiff_t>(value),
              values.begin() + static_cast<std::ptrdiff_t>(kept_values));
    kept_values += c.values;
    cells[kept++] = c;
  }
  cells.resize(kept);
  values.resize(kept_values);
  cells.shrink_to_fit();
  values.shrink_to_fit();
}

// -------------------------------------------------------------- CellPlacer

bool CellPlacer::place_row(std::optional<std::string_view> r) {
  int64_t at = next_row_;
  bool fits = true;
  if (r) {
    if (!parse_int(trim_xml_space(*r), at)) {
      at = 0;
      fits = false;
    } else {
      fits = at >= 1 && at <= kMaxRow;
    }
  } else {
    fits = at <= kMaxRow;
  }
  row = static_cast<int32_t>(std::clamp<int64_t>(at, 0, kMaxRow));
  row_ = row;
  next_row_ = static_cast<int32_t>(std::clamp<int64_t>(at, 0, kMaxRow) + 1);
  const bool in_order = fits && row_ > last_row_;
  last_row_ = row_;
  next_column_ = 1;
  last_column_ = 0;
  return in_order;
}

bool CellPlacer::place_cell(std::optional<std::string_view> r) {
  bool fits = true;
  if (r) {
    const std::optional<Address> a = parse_address(trim_xml_space(*r));
    row = a ? a->row : 0;
    column = a ? a->column : 0;
    fits = a && a->row == row_;
  } else {
    row = row_;
    column = next_column_;
    fits = column <= kMaxColumn;
  }
  next_column_ = std::min(column, kMaxColumn) + 1;
  const bool in_order = fits && column > last_column_;
  last_column_ = column;
  return in_order;
}

// --------------------------------------------------------------- the parser

namespace {

using Outcome = SheetStream::Outcome;

// How a stream stopped, shared by its parser and its reader; the parser is
// stopped at once.
struct Stop {
  bool stopped = false;
  Outcome outcome = Outcome::kDone;
  XML_Parser parser = nullptr;
  void operator()(Outcome o) {
    if (stopped) return;
    stopped = true;
    outcome = o;
    if (parser != nullptr) XML_StopParser(parser, XML_FALSE);
  }
};

// The bytes of an event: where they stand in the part, and how many.
struct Span {
  std::uint64_t at = 0, length = 0;
  std::uint64_t end() const { return at + length; }
  PartBytes part() const {
    return {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(length)};
  }
};

// The part's bytes from base on, as far as they are fed: what the rewriter
// copies from and expat has not read yet, in the part's encoding.
struct Window {
  std::string bytes;
  std::uint64_t base = 0;
  PartEncoding encoding;

  std::string_view view(std::uint64_t from, std::uint64_t to) const {
    return std::string_view(bytes).substr(static_cast<std::size_t>(from - base),
                                          static_cast<std::size_t>(to - from));
  }
  void release(std::uint64_t upto) {
    if (upto <= base) return;
    bytes.erase(0, static_cast<std::size_t>(upto - base));
    base = upto;
  }
};

// The first attribute of that name in a whole start tag, placed in it.
RawAttribute tag_attribute(std::string_view tag, std::string_view name) {
  std::size_t end = 1;
  while (end < tag.size() && !is_xml_space(tag[end]) && tag[end] != '/' && tag[end] != '>') ++end;
  RawAttribute a = raw_attribute(tag.substr(end), name);
  a.from += end;
  a.to += end;
  return a;
}

// The start tag of a cell whose value goes, as written anew: without its
// type, which goes with the value, and without its '>' where that waits
// for what follows (held).
std::string value_less_tag(std::string_view raw, const PartEncoding& encoding, bool held) {
  const RawAttribute type = tag_attribute(encoding.narrow(raw), "t");
  const std::size_t unit = encoding.unit();
  std::string rewritten(raw);
  if (type.found) rewritten.erase(type.from * unit, (type.to - type.from) * unit);
  if (held) rewritten.resize(rewritten.size() - unit);
  return rewritten;
}

// Where an element stands in a worksheet.
enum class Place { kOther, kRoot, kData, kRow, kCell, kInCell };

// The worksheet's shape as its elements come: how deep they stand, the
// sheet data, its rows and cells placed. start says where an element
// stands, nothing where it is misplaced; end where the one that ends stood.
class SheetShape {
 public:
  std::optional<Place> start(std::string_view local, const char** atts, int count) {
    const int level = depth_++;
    if (level == 0) {
      worksheet_ = local == "worksheet";
      return Place::kRoot;
    }
    if (level == 1 && worksheet_ && !data_seen_ && local == "sheetData") {
      data_seen_ = in_data_ = true;
      return Place::kData;
    }
    if (level == 2 && in_data_ && local == "row") {
      if (!placer.place_row(attribute_of(atts, count, "r"))) return std::nullopt;
      in_row_ = true;
      return Place::kRow;
    }
    if (level == 3 && in_row_ && local == "c") {
      if (!placer.place_cell(attribute_of(atts, count, "r"))) return std::nullopt;
      in_cell_ = true;
      return Place::kCell;
    }
    if (level == 4 && in_cell_) return Place::kInCell;
    return Place::kOther;
  }
  Place end() {
    const int level = --depth_;
    if (level == 4 && in_cell_) return Place::kInCell;
    if (level == 3 && in_cell_) {
      in_cell_ = false;
      return Place::kCell;
    }
    if (level == 2 && in_row_) {
      in_row_ = false;
      return Place::kRow;
    }
    if (level == 1 && in_data_) {
      in_data_ = false;
      return Place::kData;
    }
    return Place::kOther;
  }
  // Elements open.
  int depth() const { return depth_; }
  Outcome outcome() const { return worksheet_ && data_seen_ ? Outcome::kDone : Outcome::kNoCells; }

  CellPlacer placer;

 private:
  int depth_ = 0;
  bool worksheet_ = false, data_seen_ = false, in_data_ = false;
  bool in_row_ = false, in_cell_ = false;
};

// What the parser's events come to: a check, or the shape of the sheet and
// a noter's or a rewriter's work on it.
class Reader {
 public:
  explicit Reader(Stop& stop) : stop_(stop) {}
  virtual ~Reader() = default;
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  // A start tag (or an empty element's) in bytes; atts: the attributes
  // written in it, count names and values in turn.
  virtual void start(const char* name, const char** atts, int count, Span bytes) {
    const std::string_view local = local_name(name);
    const std::optional<Place> place = shape_.start(local, atts, count);
    if (!place) return stop_(Outcome::kMisplaced);
    if (*place == Place::kInCell && local == "f" && !si_holds(atts, count))
      return stop_(Outcome::kDamaged);
    started(local, atts, count, *place, bytes);
  }
  // An end tag; an empty element's ends where it does, in no bytes.
  virtual void end(Span bytes) { ended(shape_.end(), bytes); }
  // Text as it reads, references resolved.
  virtual void text(std::string_view) {}
  // A comment or processing instruction.
  virtual void markup() {}
  // The part's encoding, decided before any event.
  virtual void decided(const PartEncoding&) {}
  // The parser has read the part up to consumed, each event whole.
  virtual void reached(std::uint64_t consumed) { (void)consumed; }
  // The first byte the reader may still copy; kNothing when it copies none.
  static constexpr std::uint64_t kNothing = std::numeric_limits<std::uint64_t>::max();
  virtual std::uint64_t needed_from() const { return kNothing; }
  virtual void finished(std::uint64_t total) { (void)total; }
  virtual Outcome outcome() const { return shape_.outcome(); }

 protected:
  virtual void started(std::string_view, const char**, int, Place, Span) {}
  virtual void ended(Place, Span) {}

  Stop& stop_;
  SheetShape shape_;
};

class Parser {
 public:
  explicit Parser(Stop& stop) : stop_(stop) {
    const RoomScope scope(room_);
    parser_ = XML_ParserCreate_MM(nullptr, &kCountedMemory, nullptr);
    stop_.parser = parser_;
  }
  ~Parser() {
    stop_.parser = nullptr;
    const RoomScope scope(room_);
    if (parser_ != nullptr) XML_ParserFree(parser_);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  Window& window() { return window_; }
  // What expat may allocate from now on, besides what it holds.
  void limit(std::uint64_t room) { room_.room = room_.used + room; }
  bool out_of_room() const { return room_.exceeded; }

  void read_into(Reader& reader) {
    reader_ = &reader;
    if (parser_ == nullptr) return stop_(Outcome::kDamaged);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &Parser::on_start, &Parser::on_end);
    XML_SetCharacterDataHandler(parser_, &Parser::on_text);
    XML_SetCommentHandler(parser_, &Parser::on_comment);
    XML_SetProcessingInstructionHandler(parser_, &Parser::on_pi);
    // Every other event too: where the events have come to. It keeps expat
    // from expanding entities, which are refused anyway.
    XML_SetDefaultHandler(parser_, &Parser::on_other);
    XML_SetEntityDeclHandler(parser_, &Parser::on_entity);
    XML_SetAttlistDeclHandler(parser_, &Parser::on_attribute_list);
    XML_SetSkippedEntityHandler(parser_, &Parser::on_skipped);
    XML_SetUnknownEncodingHandler(parser_, &Parser::on_encoding, this);
  }

  // The part's first bytes are held until they tell its encoding (tried
  // again once they have doubled), which expat is then told.
  void feed(std::string_view bytes) {
    if (stop_.stopped || bytes.empty()) return;
    if (decided_) return take(bytes);
    head_.append(bytes);
    if (head_.size() < 2 * tried_) return;
    tried_ = head_.size();
    if (decide(false)) take_head();
  }

  Outcome finish() {
    if (!stop_.stopped && !decided_ && decide(true)) take_head();
    if (!stop_.stopped && pairs_ && !pairs_->sound(true)) stop_(Outcome::kDamaged);
    if (!stop_.stopped) parse(window_.view(parsed_, total_), true);
    if (stop_.stopped) return stop_.outcome;
    reader_->finished(total_);
    return reader_->outcome();
  }

 private:
  bool decide(bool whole) {
    switch (decide_encoding(head_, whole, window_.encoding)) {
      case EncodingDecision::kMore:
        return false;
      case EncodingDecision::kUnreadable:
        stop_(Outcome::kDamaged);
        return false;
      case EncodingDecision::kDecided:
        break;
    }
    decided_ = true;
    if (window_.encoding.unit() == 2) pairs_.emplace(window_.encoding.big_endian());
    const RoomScope scope(room_);
    if (XML_SetEncoding(parser_, window_.encoding.expat_name()) != XML_STATUS_OK) {
      stop_(Outcome::kDamaged);
      return false;
    }
    reader_->decided(window_.encoding);
    return true;
  }

  void take_head() {
    std::string head;
    head.swap(head_);
    take(head);
  }

  // expat reads a token cut by the end of a piece again from its start
  // with the next piece: a piece is read once it is at least as long as
  // what expat holds, so that a long token costs its length a few times
  // over, not once for each piece it spans.
  void take(std::string_view bytes) {
    if (stop_.stopped || bytes.empty()) return;
    if (pairs_) {
      pairs_->feed(bytes);
      if (!pairs_->sound(false)) return stop_(Outcome::kDamaged);
    }
    // A reader that copies nothing has the piece read where it lies.
    if (window_.bytes.empty() && reader_->needed_from() == Reader::kNothing &&
        bytes.size() >= parsed_ - consumed_) {
      total_ += bytes.size();
      return parse(bytes, false);
    }
    window_.bytes.append(bytes);
    total_ += bytes.size();
    if (total_ - parsed_ >= parsed_ - consumed_) parse(window_.view(parsed_, total_), false);
  }

  // The bytes from parsed_ up to total_ read; those expat skips at the
  // start are not handed to it.
  void parse(std::string_view rest, bool final) {
    const std::uint64_t skips = window_.encoding.expat_skips();
    if (parsed_ < skips) rest.remove_prefix(std::min<std::uint64_t>(skips - parsed_, rest.size()));
    parsed_ = total_;
    const RoomScope scope(room_);
    if (XML_Parse(parser_, rest.data(), static_cast<int>(rest.size()),
                  final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK)
      stop_(Outcome::kDamaged);
    if (stop_.stopped) return;
    reader_->reached(consumed_);
    window_.release(std::min(reader_->needed_from(), parsed_));
  }

  // The bytes of the event under way; what has been read runs to their end.
  Span event() {
    const Span s{static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser_)) +
                     window_.encoding.expat_skips(),
                 static_cast<std::uint64_t>(XML_GetCurrentByteCount(parser_))};
    consumed_ = std::max(consumed_, s.end());
    return s;
  }

  static Parser& of(void* p) { return *static_cast<Parser*>(p); }

  static void on_start(void* p, const XML_Char* name, const XML_Char** atts) {
    Parser& self = of(p);
    if (self.stop_.stopped) return;
    if (++self.depth_ > kMaxXmlDepth) return self.stop_(Outcome::kDamaged);
    // Attributes a document type gives by default are no part of the tag
    // (a part that declares any is refused as it declares it).
    self.reader_->start(name, atts, XML_GetSpecifiedAttributeCount(self.parser_), self.event());
  }
  static void on_end(void* p, const XML_Char*) {
    Parser& self = of(p);
    if (self.stop_.stopped) return;
    --self.depth_;
    self.reader_->end(self.event());
  }
  static void on_text(void* p, const XML_Char* s, int length) {
    Parser& self = of(p);
    if (self.stop_.stopped) return;
    self.event();
    self.reader_->text(std::string_view(s, static_cast<std::size_t>(length)));
  }
  static void on_comment(void* p, const XML_Char*) {
    Parser& self = of(p);
    if (self.stop_.stopped) return;
    self.event();
    self.reader_->markup();
  }
  static void on_pi(void* p, const XML_Char*, const XML_Char*) { on_comment(p, nullptr); }
  static void on_other(void* p, const XML_Char*, int) { of(p).event(); }
  static void on_entity(void* p, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                        const XML_Char*, const XML_Char*, const XML_Char*) {
    of(p).stop_(Outcome::kDamaged);
  }
  static void on_skipped(void* p, const XML_Char*, int) { of(p).stop_(Outcome::kDamaged); }
  // An attribute the document type gives by default: expat and the readers
  // built on it add it to every such element, the tree reader does not, so
  // a cell would read as one type here and another there.
  static void on_attribute_list(void* p, const XML_Char*, const XML_Char*, const XML_Char*,
                                const XML_Char* given, int) {
    if (given != nullptr) of(p).stop_(Outcome::kDamaged);
  }
  // A code page expat does not know itself, from the decision's table.
  static int on_encoding(void* p, const XML_Char*, XML_Encoding* info) {
    const CodePage* page = of(p).window_.encoding.page;
    if (page == nullptr) return XML_STATUS_ERROR;
    for (int i = 0; i < 0x80; ++i) {
      info->map[i] = i;
      info->map[0x80 + i] = page->high[i] == 0 ? -1 : page->high[i];
    }
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
  }

  Stop& stop_;
  ExpatRoom room_;
  XML_Parser parser_ = nullptr;
  Reader* reader_ = nullptr;
  Window window_;
  // The first bytes until they tell the encoding, and how many were tried last.
  std::string head_;
  std::size_t tried_ = 0;
  bool decided_ = false;
  // Of a part in UTF-16: its surrogates, each in its pair.
  std::optional<SurrogatePairs> pairs_;
  // Bytes fed, handed to expat, and read whole into events.
  std::uint64_t total_ = 0, parsed_ = 0, consumed_ = 0;
  int depth_ = 0;
};

// Hands each formula cell on: its place, its attributes and its whole text
// (references resolved, CDATA sections taken in); markup inside the text
// makes it unsure. Notes the spots of the formula cells and of the cells in
// the blocks of array formulas before them, where spots are given.
class Noter final : public Reader {
 public:
  Noter(Stop& stop, SheetStream::OnFormula on_formula, ValueSpots* spots)
      : Reader(stop), on_formula_(std::move(on_formula)), spots_(spots) {}

  void text(std::string_view s) override {
    if (!in_formula_ || formula_depth_ != shape_.depth()) return;
    if (formula_.text.size() + s.size() > kMaxFormulaText) {
      formula_.unsure = true;
      return;
    }
    formula_.text.append(s);
  }

  void markup() override {
    if (in_formula_) formula_.unsure = true;
  }

  void decided(const PartEncoding& encoding) override {
    if (spots_ != nullptr) spots_->encoding = encoding;
  }

 private:
  void started(std::string_view local, const char** atts, int count, Place place,
               Span bytes) override {
    if (place == Place::kCell) {
      cell_has_formula_ = false;
      if (spotting()) start_spot(bytes);
    } else if (place == Place::kInCell) {
      if (spotting() && (local == "v" || local == "is")) {
        in_value_ = true;
        if (bytes.at > cursor_) spot_.bare = false;
        value_at_ = bytes.at;
      } else {
        in_value_ = false;
      }
      if (local != "f" || cell_has_formula_) return;
      cell_has_formula_ = true;
      formula_ = {};
      formula_.row = shape_.placer.row;
      formula_.column = shape_.placer.column;
      const auto kind = attribute_of(atts, count, "t"), si = attribute_of(atts, count, "si"),
                 ref = attribute_of(atts, count, "ref");
      formula_.kind = kind.value_or("");
      formula_.si = si ? group_number(*si).value_or(0) : 0;  // a number, as start checked
      formula_.has_si = si.has_value();
      formula_.ref = ref.value_or("");
      in_formula_ = true;
      formula_depth_ = shape_.depth();
    } else if (in_formula_) {
      formula_.unsure = true;  // markup inside a formula
    }
  }

  void ended(Place place, Span bytes) override {
    if (place == Place::kInCell && in_value_ && spotting()) {
      in_value_ = false;
      values_.push_back(Span{value_at_, bytes.end() - value_at_}.part());
      cursor_ = bytes.end();
    }
    if (place == Place::kInCell && in_formula_ && shape_.depth() + 1 == formula_depth_) {
      in_formula_ = false;
      if (spotting()) enter_block();
      if (on_formula_ && !on_formula_(formula_)) stop_(Outcome::kStopped);
    }
    if (place == Place::kCell && spotting()) end_spot(bytes);
  }

  bool spotting() const { return spots_ != nullptr && spots_->whole; }

  void start_spot(Span tag) {
    spot_ = {};
    spot_.tag = tag.part();
    spot_.row = shape_.placer.row;
    spot_.column = shape_.placer.column;
    cursor_ = tag.end();
    values_.clear();
    in_value_ = false;
    while (!open_blocks_.empty() && open_blocks_.front().last_row < spot_.row) {
      std::pop_heap(open_blocks_.begin(), open_blocks_.end(), later_last_row);
      cover_.leave(open_blocks_.back());
      open_blocks_.pop_back();
    }
    in_block_ = cover_.covered(spot_.column);
  }

  void end_spot(Span end) {
    if (!cell_has_formula_ && !in_block_) return;
    if (end.at > cursor_) spot_.bare = false;
    spot_.end = end.part();
    spot_.values = static_cast<std::uint32_t>(values_.size());
    if (!spots_->make_room(values_.size())) return;
    spots_->cells.push_back(spot_);
    spots_->values.insert(spots_->values.end(), values_.begin(), values_.end());
  }

  // The block a formula fills: its cells after it are spotted. One that
  // starts before its formula would have cells before it too.
  void enter_block() {
    if (!fills_block(formula_.kind)) return;
    const std::optional<CellBlock> b = ref_block(formula_.ref);
    if (!b) return;
    if (b->first_row != formula_.row || b->first_column != formula_.column)
      return spots_->give_up();
    cover_.enter(*b);
    open_blocks_.push_back(*b);
    std::push_heap(open_blocks_.begin(), open_blocks_.end(), later_last_row);
  }

  static bool later_last_row(const CellBlock& a, const CellBlock& b) {
    return a.last_row > b.last_row;
  }

  SheetStream::OnFormula on_formula_;
  bool cell_has_formula_ = false, in_formula_ = false;
  int formula_depth_ = 0;
  FormulaCell formula_;
  // The spots, the cell's as it is read (its values so far, the end of the
  // last, whether a value is open and whether a block holds the cell), and
  // the blocks open at the row: a heap by last row and the columns they
  // cover.
  ValueSpots* spots_;
  ValueSpot spot_;
  std::vector<PartBytes> values_;
  std::uint64_t cursor_ = 0, value_at_ = 0;
  bool in_value_ = false, in_block_ = false;
  std::vector<CellBlock> open_blocks_;
  ColumnCover cover_;
};

// Writes the part anew as it comes, every byte as it stands but the stored
// values the dropper names: a dropped cell loses its <v> or inline text and
// its type, and one left with nothing in it is written as an empty element.
class Rewriter final : public Reader {
 public:
  Rewriter(Stop& stop, const Window& window, ValueDropper& dropper, std::string& out)
      : Reader(stop), window_(window), dropper_(dropper), out_(out) {}

  void reached(std::uint64_t consumed) override {
    if (skip_depth_ > 0)
      copied_ = std::max(copied_, consumed);
    else
      copy_to(consumed);
  }
  std::uint64_t needed_from() const override { return copied_; }
  void finished(std::uint64_t total) override { copy_to(total); }

 private:
  void started(std::string_view local, const char**, int, Place place, Span bytes) override {
    if (skip_depth_ > 0) return;
    if (place == Place::kCell) {
      drop_cell_ = dropper_.drop(shape_.placer.row, shape_.placer.column);
      if (!drop_cell_) return;
      copy_to(bytes.at);
      // The type of a value left out goes with it. A cell left with nothing
      // in it is written as an empty element: the '>' of its start tag
      // waits for what follows.
      const std::string_view raw = window_.view(bytes.at, bytes.end());
      pending_close_ = !window_.encoding.narrow(raw).ends_with("/>");
      out_ += value_less_tag(raw, window_.encoding, pending_close_);
      copied_ = bytes.end();
    } else if (place == Place::kInCell && (local == "v" || local == "is") && drop_cell_) {
      copy_to(bytes.at);
      skip_depth_ = shape_.depth();
    }
  }

  void ended(Place place, Span bytes) override {
    if (skip_depth_ > 0) {
      if (shape_.depth() + 1 == skip_depth_) {
        skip_depth_ = 0;
        copied_ = std::max(copied_, bytes.end());
      }
      return;
    }
    if (place != Place::kCell || !drop_cell_) return;
    drop_cell_ = false;
    copy_to(bytes.at);
    if (pending_close_) {
      pending_close_ = false;
      out_ += window_.encoding.wide("/>");
      copied_ = bytes.end();
    }
  }

  // The part's bytes up to at, as they stand.
  void copy_to(std::uint64_t at) {
    if (at <= copied_) return;
    if (pending_close_) {
      out_ += window_.encoding.wide(">");
      pending_close_ = false;
    }
    out_.append(window_.view(copied_, at));
    copied_ = at;
  }

  const Window& window_;
  ValueDropper& dropper_;
  std::string& out_;
  std::uint64_t copied_ = 0;  // the part's bytes written out or left out
  // The cell whose value goes, the '>' of its start tag held back until it
  // has content, and the depth of a value being left out.
  bool drop_cell_ = false, pending_close_ = false;
  int skip_depth_ = 0;
};

// Only checks that the part is well-formed, and that each formula of a cell
// carries a group number where it carries an si, wherever its row or cell
// stands: no shape, no places.
class Checker final : public Reader {
 public:
  using Reader::Reader;
  void start(const char* name, const char** atts, int count, Span) override {
    static constexpr std::string_view kPath[] = {"worksheet", "sheetData", "row", "c", "f"};
    const std::string_view local = local_name(name);
    const int level = depth_++;
    if (level != matched_ || level >= static_cast<int>(std::size(kPath)) || local != kPath[level])
      return;
    ++matched_;
    if (local == "f" && !si_holds(atts, count)) stop_(Outcome::kDamaged);
  }
  void end(Span) override { matched_ = std::min(matched_, --depth_); }
  Outcome outcome() const override { return Outcome::kDone; }

 private:
  int depth_ = 0;
  int matched_ = 0;  // the elements open from the root that stand on the path to a formula
};

}  // namespace

// ------------------------------------------------------------- SheetStream

// The parser ends before the reader it hands its events to.
struct SheetStream::State {
  Stop stop;
  std::unique_ptr<Reader> reader;
  Parser parser{stop};
};

SheetStream::SheetStream() : state_(std::make_unique<State>()) {
  state_->reader = std::make_unique<Checker>(state_->stop);
  state_->parser.read_into(*state_->reader);
}

SheetStream::SheetStream(std::uint64_t room) : SheetStream() {
  state_->parser.limit(room);
}

SheetStream::SheetStream(OnFormula on_formula, ValueSpots* spots)
    : state_(std::make_unique<State>()) {
  state_->reader = std::make_unique<Noter>(state_->stop, std::move(on_formula), spots);
  state_->parser.read_into(*state_->reader);
}

SheetStream::SheetStream(ValueDropper& dropper, std::string& out)
    : state_(std::make_unique<State>()) {
  state_->reader = std::make_unique<Rewriter>(state_->stop, state_->parser.window(), dropper, out);
  state_->parser.read_into(*state_->reader);
}

SheetStream::~SheetStream() = default;

bool SheetStream::feed(std::string_view bytes) {
  state_->parser.feed(bytes);
  return !state_->stop.stopped;
}

SheetStream::Outcome SheetStream::finish() {
  return state_->parser.finish();
}

bool SheetStream::out_of_room() const {
  return state_->parser.out_of_room();
}

// -------------------------------------------------------------- SpotWriter

bool SpotWriter::next_change(PartBytes& span) const {
  if (cell_ == spots_.cells.size()) return false;
  const ValueSpot& c = spots_.cells[cell_];
  switch (step_) {
    case Step::kTag:
      span = c.tag;
      break;
    case Step::kValue:
      span = spots_.values[value_];
      break;
    case Step::kEnd:
      span = c.end;
      break;
  }
  return true;
}

// On to the next change once one is made: a cell's tag, its values, then
// its end tag where the cell is left bare; an empty element has none.
void SpotWriter::changed() {
  const ValueSpot& c = spots_.cells[cell_];
  const bool held = c.bare && c.end.length > 0;
  if (step_ == Step::kTag) {
    value_of_cell_ = 0;
  } else if (step_ == Step::kValue) {
    ++value_;
    ++value_of_cell_;
  }
  if (step_ != Step::kEnd && value_of_cell_ < c.values) {
    step_ = Step::kValue;
  } else if (step_ != Step::kEnd && held) {
    step_ = Step::kEnd;
  } else {
    ++cell_;
    step_ = Step::kTag;
  }
}

void SpotWriter::feed(std::string_view bytes) {
  PartBytes span;
  while (!bytes.empty()) {
    if (!next_change(span)) {
      out_.append(bytes);
      at_ += bytes.size();
      return;
    }
    std::size_t n = 0;
    if (at_ < span.at) {
      n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), span.at - at_));
      out_.append(bytes.substr(0, n));
    } else {
      n = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), span.end() - at_));
      if (step_ == Step::kTag) tag_.append(bytes.substr(0, n));
      if (at_ + n == span.end()) {
        const ValueSpot& c = spots_.cells[cell_];
        if (step_ == Step::kTag) {
          out_ += value_less_tag(tag_, spots_.encoding, c.bare && c.end.length > 0);
          tag_.clear();
        } else if (step_ == Step::kEnd) {
          out_ += spots_.encoding.wide("/>");
        }
        changed();
      }
    }
    at_ += n;
    bytes.remove_prefix(n);
  }
}

// ------------------------------------------------------------ stored parts

SheetStream::Outcome stream_part(ZipReader& source, zip_uint64_t index, SheetStream& stream) {
  StoredPart part;
  if (!part.open(source, index)) return SheetStream::Outcome::kDamaged;
  std::string piece(kStreamPiece, '\0');
  std::size_t n = 0;
  bool whole = false;
  for (;;) {
    // Damaged data are the outcome, whatever the stream made of them so far.
    if (!part.read(piece, n)) return SheetStream::Outcome::kDamaged;
    if (n == 0) {
      whole = true;
      break;
    }
    if (!stream.feed(std::string_view(piece.data(), n))) break;
  }
  part.close();
  const SheetStream::Outcome outcome = stream.finish();
  if (outcome != SheetStream::Outcome::kDone) return outcome;
  return whole ? outcome : SheetStream::Outcome::kDamaged;
}

}  // namespace kelo::platform::xlsx
