// Stored formula values made stale by the cells a batch changed, dropped
// before a save.

#include <zip.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/workbook/formulas.h"
#include "platform/workbook/impl.h"
#include "platform/workbook/parts.h"
#include "platform/workbook/reader_index.h"
#include "platform/workbook/sheet.h"
#include "platform/workbook/stream.h"
#include "platform/workbook/verdict.h"
#include "platform/workbook/xml.h"

namespace kelo::platform {

using namespace xlsx;

namespace {

// The most blocks a formula's note keeps; one with more is noted by boxes
// that hold them.
constexpr std::size_t kBlocksPerNote = 8;
// What a sheet read as a stream is read and written in.
constexpr std::size_t kPiece = kStreamPiece;

constexpr std::uint32_t kUnsure = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t kSlot = 1U << 31;  // a shared formula's cell, by its master's slot
// What a group's slot takes: the map's node and its key.
constexpr std::uint64_t kSlotBytes = 64;

// A formula's references as written in one cell: its blocks in the note's
// block list, and the cell they were written for, from which a shared
// formula's other cells are moved.
struct Pattern {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  int32_t row = 0, column = 0;
};

// What the pass keeps of a sheet's formulas while it works out which are
// stale: each formula's place, its references (shared by the cells of a
// shared formula), and the blocks that array formulas fill. What it keeps
// counts against room, checked before a list grows, as the old and the new
// storage are held together while it does; when that does not hold it, the
// sheet is noted in all: places and array blocks only, for every stored
// formula value on it goes. add is false once not even those fit.
class SheetNotes {
 public:
  SheetNotes(std::string sheet, std::uint64_t room) : sheet_(std::move(sheet)), room_(room) {}

  bool add(const FormulaCell& f);
  // The spots noted beside the notes count with them, and give way to them.
  ValueSpots* spots = nullptr;
  // Gives each shared formula's cells their master's references.
  void finish();
  std::uint64_t bytes() const;
  // Whether more bytes fit beside what the notes hold, the spots given up
  // where only that makes room.
  bool fits(std::uint64_t more);

  bool all = false;
  std::vector<CellPosition> positions;
  std::vector<std::uint32_t> pattern_of;  // by formula: a pattern, kUnsure, or kSlot | slot
  std::vector<Pattern> patterns;
  std::vector<PatternBlock> blocks;
  std::vector<std::pair<std::uint32_t, CellBlock>> arrays;  // by formula, in order

 private:
  std::uint32_t slot(std::uint32_t si);
  void give_up_references();
  // Whether v has room for n more; where it must grow, it grows only when
  // it fits.
  template <typename T>
  bool make_room(std::vector<T>& v, std::size_t n);
  // Room for one more in a list kept when the sheet is noted in all; the
  // references give way to it first.
  template <typename T>
  bool make_room_kept(std::vector<T>& v);

  std::string sheet_;
  std::uint64_t room_;
  // The master of a group: the block it names, its note and its formula.
  // Readers differ on which master a cell of a group of several follows
  // (the first of them, or the one whose block holds it): every cell of
  // such a group is unsure, its masters too. A master whose block cannot be
  // read leaves the others of its group unsure.
  struct Group {
    std::uint32_t masters = 0;
    bool blockless = false;
    CellBlock block;
    std::uint32_t note = kUnsure;
    std::uint32_t formula = 0;
  };

  std::unordered_map<std::uint32_t, std::uint32_t> slots_;  // by si
  std::uint64_t slot_bytes_ = 0;
  std::vector<Group> groups_;  // by slot
};

std::uint64_t SheetNotes::bytes() const {
  return positions.capacity() * sizeof(CellPosition) +
         pattern_of.capacity() * sizeof(std::uint32_t) + patterns.capacity() * sizeof(Pattern) +
         blocks.capacity() * sizeof(PatternBlock) + arrays.capacity() * sizeof(arrays[0]) +
         slot_bytes_ + groups_.capacity() * sizeof(Group) + (spots != nullptr ? spots->bytes() : 0);
}

bool SheetNotes::fits(std::uint64_t more) {
  if (bytes() + more <= room_) return true;
  if (spots == nullptr || !spots->whole) return false;
  spots->give_up();
  return bytes() + more <= room_;
}

template <typename T>
bool SheetNotes::make_room(std::vector<T>& v, std::size_t n) {
  if (v.capacity() - v.size() >= n) return true;
  const std::size_t next = std::max(v.size() + n, 2 * v.capacity());
  if (!fits(next * sizeof(T))) return false;
  v.reserve(next);
  return true;
}

template <typename T>
bool SheetNotes::make_room_kept(std::vector<T>& v) {
  if (make_room(v, 1)) return true;
  if (all) return false;
  give_up_references();
  return make_room(v, 1);
}

// Groups told apart as a reader that folds si onto 0 tells them: where
// another reader keeps them apart, the cells are unsure all the same.
std::uint32_t SheetNotes::slot(std::uint32_t si) {
  const auto [it, added] =
      slots_.try_emplace(folded_si(si), static_cast<std::uint32_t>(groups_.size()));
  if (added) {
    groups_.emplace_back();
    slot_bytes_ += kSlotBytes;
  }
  return it->second;
}

void SheetNotes::give_up_references() {
  all = true;
  std::vector<std::uint32_t>().swap(pattern_of);
  std::vector<Pattern>().swap(patterns);
  std::vector<PatternBlock>().swap(blocks);
  std::unordered_map<std::uint32_t, std::uint32_t>().swap(slots_);
  std::vector<Group>().swap(groups_);
  slot_bytes_ = 0;
}

bool SheetNotes::add(const FormulaCell& f) {
  if (!make_room_kept(positions)) return false;
  positions.push_back({f.row, f.column});
  if (fills_block(f.kind))
    if (const std::optional<CellBlock> b = ref_block(f.ref))
      if (b->first_row != f.row || b->last_row != f.row || b->first_column != f.column ||
          b->last_column != f.column) {
        if (!make_room_kept(arrays)) return false;
        arrays.emplace_back(static_cast<std::uint32_t>(positions.size() - 1), *b);
      }
  // Room for the note and for two slots of a shared formula, the map's
  // nodes among them.
  if (!all && !(fits(2 * kSlotBytes) && make_room(pattern_of, 1) && make_room(patterns, 1) &&
                make_room(groups_, 2)))
    give_up_references();
  if (!all) {
    std::uint32_t note = kUnsure;
    const bool master = shared_master(f.kind, f.has_si, f.ref, f.text);
    if (f.kind == "shared" && !master) {
      // Its master is found once every master is known; a text of its own
      // makes it one no reader can be sure of.
      if (f.has_si && blank(f.text) && !f.unsure) note = kSlot | slot(f.si);
    } else if (!f.text.empty() && !f.unsure) {
      ReferencePattern p = reference_pattern(f.text, sheet_);
      if (!p.unsure) {
        coarsen_pattern(p.blocks, kBlocksPerNote);
        if (!make_room(blocks, p.blocks.size())) {
          give_up_references();
          return true;
        }
        note = static_cast<std::uint32_t>(patterns.size());
        patterns.push_back({static_cast<std::uint32_t>(blocks.size()),
                            static_cast<std::uint32_t>(p.blocks.size()), f.row, f.column});
        blocks.insert(blocks.end(), p.blocks.begin(), p.blocks.end());
      }
    }
    if (master) {
      Group& g = groups_[slot(f.si)];
      const auto formula = static_cast<std::uint32_t>(pattern_of.size());
      if (++g.masters > 1) {
        if (g.masters == 2) pattern_of[g.formula] = kUnsure;
        note = kUnsure;
      } else if (const std::optional<CellBlock> b = ref_block(f.ref)) {
        g.block = *b;
        g.note = note;
        g.formula = formula;
      } else {
        g.blockless = true;
        g.formula = formula;
      }
    }
    pattern_of.push_back(note);
  }
  return fits(0);
}

void SheetNotes::finish() {
  if (all) return;
  for (std::size_t k = 0; k < pattern_of.size(); ++k) {
    std::uint32_t& note = pattern_of[k];
    if (note == kUnsure || !(note & kSlot)) continue;
    const Group& g = groups_[note & ~kSlot];
    const CellPosition at = positions[k];
    const CellBlock& b = g.block;
    const bool held = g.masters == 1 && !g.blockless && b.holds(at.row, at.column);
    note = held ? g.note : kUnsure;
  }
  std::unordered_map<std::uint32_t, std::uint32_t>().swap(slots_);
  std::vector<Group>().swap(groups_);
  slot_bytes_ = 0;
}

// Notes the formulas of a sheet held as a tree, in document order.
bool note_tree(const Sheet& s, SheetNotes& notes) {
  for (const auto& [r, entry] : s.rows)
    for (const auto& [col, cell] : entry.cells) {
      const pugi::xml_node f = child(cell, "f");
      if (!f) continue;
      FormulaCell fc;
      fc.row = r;
      fc.column = col;
      fc.kind = f.attribute("t").value();
      fc.has_si = static_cast<bool>(f.attribute("si"));
      fc.si = group_number(f.attribute("si").value()).value_or(0);  // a number, as loaded
      fc.ref = f.attribute("ref").value();
      bool whole = true;
      fc.text = formula_text(f, &whole);
      fc.unsure = !whole || (fc.has_si && !s.unsure_groups.empty() && s.unsure_groups.count(fc.si));
      if (!notes.add(fc)) return false;
    }
  notes.finish();
  return true;
}

// ------------------------------------------------------------ the index

// The blocks formula k reads, placed where it stands.
void placed_blocks(const SheetNotes& notes, std::size_t k, std::vector<CellBlock>& out) {
  out.clear();
  const Pattern& p = notes.patterns[notes.pattern_of[k]];
  const CellPosition at = notes.positions[k];
  place_pattern(notes.blocks.data() + p.first, p.count, at.row - p.row, at.column - p.column, out);
}

// ---------------------------------------------------- working it out

SheetVerdict all_stale(SheetNotes& notes) {
  SheetVerdict v;
  v.all = true;
  v.positions = std::move(notes.positions);
  v.arrays.reserve(notes.arrays.size());
  for (auto& [k, block] : notes.arrays) v.arrays.push_back(block);
  return v;
}

// The blocks the index would hold for the formulas that are not unsure.
std::uint64_t index_entries(const SheetNotes& notes) {
  std::vector<CellBlock> placed;
  std::uint64_t count = 0;
  for (std::size_t k = 0; k < notes.positions.size(); ++k) {
    if (notes.pattern_of[k] == kUnsure) continue;
    placed_blocks(notes, k, placed);
    for (const CellBlock& b : placed) count += ReaderIndex::entries_of(b);
  }
  return count;
}

// The stale values spreading from the written cells and the unsure formulas
// through an index of the blocks each formula reads: each formula turns
// stale once and then asks the index once for the formulas that read its
// cell (or the block its array fills); each block in the index is told to
// its formula once. A step is false once the queries have asked more of
// the index's nodes than limit.
class Propagation {
 public:
  Propagation(const SheetNotes& notes, std::uint64_t limit)
      : notes_(notes), stale_(notes.positions.size(), 0), limit_(limit) {
    queue_.reserve(notes.positions.size());
    for (std::size_t k = 0; k < notes.positions.size(); ++k)
      if (notes.pattern_of[k] == kUnsure) {
        stale_[k] = 1;
        queue_.push_back(static_cast<std::uint32_t>(k));
      }
    std::vector<CellBlock> placed;
    index_.emplace([&](const auto& add) {
      for (std::size_t k = 0; k < notes.positions.size(); ++k) {
        if (stale_[k]) continue;
        placed_blocks(notes, k, placed);
        for (const CellBlock& b : placed) add(b, static_cast<std::uint32_t>(k));
      }
    });
  }

  // The formulas that read the written cells, asked as runs down each column.
  bool from_written(const std::map<int32_t, std::set<int32_t>>& changed, std::size_t seeds) {
    std::vector<CellPosition> cells;
    cells.reserve(seeds);
    for (const auto& [r, columns] : changed)
      for (const int32_t c : columns) cells.push_back({r, c});
    std::sort(cells.begin(), cells.end(), [](const CellPosition& a, const CellPosition& b) {
      return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    for (std::size_t i = 0; i < cells.size();) {
      std::size_t j = i + 1;
      while (j < cells.size() && cells[j].column == cells[i].column &&
             cells[j].row == cells[j - 1].row + 1)
        ++j;
      ask(cells[i].row, cells[j - 1].row, cells[i].column, cells[i].column);
      if (index_->work > limit_) return false;
      i = j;
    }
    return true;
  }

  // The formulas that read a stale one, until no more turn stale.
  bool through_formulas() {
    std::vector<const CellBlock*> array_of(notes_.positions.size(), nullptr);
    for (const auto& [k, block] : notes_.arrays) array_of[k] = &block;
    while (!queue_.empty()) {
      const std::uint32_t k = queue_.back();
      queue_.pop_back();
      const CellPosition at = notes_.positions[k];
      ask(at.row, at.row, at.column, at.column);
      if (const CellBlock* b = array_of[k])
        ask(b->first_row, b->last_row, b->first_column, b->last_column);
      if (index_->work > limit_) return false;
    }
    return true;
  }

  std::vector<char>& stale() { return stale_; }

 private:
  void ask(int32_t first, int32_t last, int32_t left, int32_t right) {
    index_->query(first, last, left, right, [&](std::uint32_t f) {
      if (!stale_[f]) {
        stale_[f] = 1;
        queue_.push_back(f);
      }
      return true;
    });
  }

  const SheetNotes& notes_;
  std::vector<char> stale_;  // by formula
  std::vector<std::uint32_t> queue_;
  std::optional<ReaderIndex> index_;
  std::uint64_t limit_;
};

// Which of a sheet's noted formulas are stale, given the cells written on
// it (see Propagation). What the pass holds is reckoned before any of it is
// made: where it would not fit in room, or where the queries ask many more
// of the index's nodes than there are blocks, formulas and written cells
// (arrays that fill many columns), every formula on the sheet counts as
// stale.
SheetVerdict work_out(SheetNotes& notes, const std::map<int32_t, std::set<int32_t>>& changed,
                      std::uint64_t room) {
  ValueSpots* spots = notes.spots;
  if (notes.all) return all_stale(notes);
  const std::size_t count = notes.positions.size();
  const auto unsure = static_cast<std::size_t>(
      std::count(notes.pattern_of.begin(), notes.pattern_of.end(), kUnsure));
  // Nothing written and nothing unsure: nothing is stale.
  if (changed.empty() && unsure == 0) return {};
  const std::uint64_t entry_count = index_entries(notes);
  std::uint64_t seeds = 0;
  for (const auto& [r, columns] : changed) seeds += columns.size();
  // The index; by formula whether it is stale, the queue and its array;
  // the written cells; the stale arrays and the places kept for the
  // verdict.
  const std::uint64_t needed =
      ReaderIndex::cost(entry_count) + count * (1 + sizeof(std::uint32_t) + sizeof(void*)) +
      seeds * sizeof(CellPosition) + notes.arrays.size() * sizeof(CellBlock) +
      count * sizeof(CellPosition);
  // Spots noted beside the notes give way to the index.
  if (needed > room && spots != nullptr && spots->whole && needed <= room + spots->bytes()) {
    room += spots->bytes();
    spots->give_up();
  }
  if (needed > room || entry_count >= std::numeric_limits<std::uint32_t>::max())
    return all_stale(notes);
  std::vector<char> stale;
  {
    // Each query asks at most one node of each level for one column; many
    // more nodes come only from arrays that fill many columns.
    Propagation spread(notes, 16 * (entry_count + count + seeds) + (1U << 22));
    if (!spread.from_written(changed, static_cast<std::size_t>(seeds)) ||
        !spread.through_formulas())
      return all_stale(notes);
    stale = std::move(spread.stale());
  }
  SheetVerdict v;
  v.arrays.reserve(static_cast<std::size_t>(std::count_if(
      notes.arrays.begin(), notes.arrays.end(), [&](const auto& a) { return stale[a.first]; })));
  for (auto& [k, block] : notes.arrays)
    if (stale[k]) v.arrays.push_back(block);
  v.positions = std::move(notes.positions);
  v.stale = std::move(stale);
  v.positions.shrink_to_fit();
  return v;
}

bool any_stale(const SheetVerdict& v) {
  if (v.all) return !v.positions.empty();
  return std::find(v.stale.begin(), v.stale.end(), 1) != v.stale.end();
}

// Drops the values the verdict names from a sheet held as a tree; what the
// batch wrote stays whatever the verdict says.
void drop_in_tree(Sheet& s, const SheetVerdict& verdict) {
  ValueDropper dropper(verdict);
  for (const auto& [r, entry] : s.rows) {
    const auto written = s.changed.find(r);
    for (const auto& [col, cell] : entry.cells)
      if (dropper.drop(r, col) && (written == s.changed.end() || written->second.count(col) == 0))
        drop_value_and_text(cell);
  }
}

// A sheet not held as a tree written anew from the archive, with the values
// its verdict names left out: by the spots of those cells where they were
// all noted, else read again as a stream.
class StreamedSheet final : public PartWriter {
 public:
  StreamedSheet(ZipReader& source, zip_uint64_t index, SheetVerdict verdict, ValueSpots spots)
      : source_(source), index_(index), verdict_(std::move(verdict)), spots_(std::move(spots)) {}
  ~StreamedSheet() override { close(); }

  bool open() override {
    close();
    if (!part_.open(source_, index_)) return false;
    if (spots_.whole) {
      spot_writer_.emplace(spots_, written_);
    } else {
      dropper_.emplace(verdict_);
      stream_.emplace(*dropper_, written_);
    }
    piece_.resize(kPiece);
    return true;
  }

  bool next(std::string& out, bool& done) override {
    done = false;
    written_.clear();
    while (written_.size() < kPiece) {
      std::size_t n = 0;
      if (!part_.read(piece_, n)) return false;
      if (n == 0) {
        if (spot_writer_ ? !spot_writer_->finish()
                         : stream_->finish() != SheetStream::Outcome::kDone)
          return false;
        done = true;
        break;
      }
      const std::string_view piece(piece_.data(), n);
      if (spot_writer_)
        spot_writer_->feed(piece);
      else if (!stream_->feed(piece))
        return false;
    }
    out.swap(written_);
    return true;
  }

  void close() override {
    part_.close();
    spot_writer_.reset();
    stream_.reset();
    dropper_.reset();
    std::string().swap(written_);
    std::string().swap(piece_);
  }

 private:
  ZipReader& source_;
  zip_uint64_t index_;
  SheetVerdict verdict_;
  ValueSpots spots_;
  StoredPart part_;
  std::optional<SpotWriter> spot_writer_;
  std::optional<ValueDropper> dropper_;
  std::optional<SheetStream> stream_;
  std::string written_, piece_;
};

}  // namespace

// A formula's stored value is what a spreadsheet program computed when it
// last saved. Once a cell it may depend on changed, that value is stale:
// readers of stored values (and programs that do not recompute on load)
// would show it beside the new results. Such values are dropped, following
// formulas that depend on dropped ones; where a formula may reach beyond
// its own sheet's cells, its value is dropped as well. As such a formula is
// stale whatever changed, a sheet's verdict depends on its own written
// cells and formulas alone, and the sheets are worked out one at a time.
//
// A sheet held as a tree is noted from it, and its values are dropped
// where they are once every sheet is worked out, so that a refusal changes
// nothing. Any other sheet is read as a stream of its stored part: its
// formulas are noted without a tree of the sheet, and where values go, the
// save writes the part anew from the archive, piece by piece, with them
// left out (StreamedSheet). A part whose rows or cells stand out of order or
// twice is loaded as a tree instead, edited and kept as text; at most one
// sheet beyond those loaded is parsed at a time.
//
// The notes and what each sheet's verdict keeps until the save count
// against the budget. Where a sheet's notes would not fit, its formulas'
// references are given up and all of its stored formula values go; where
// not even their places fit, the pass returns false with the part in
// refused. A part without cells holds no formula. A sheet whose rows or
// cells stand out of order or twice, which readers place by their
// references, loses every stored formula value. A part that is not
// well-formed (as the stream or the tree reader takes it) would keep its
// stale values: the save fails for it, naming it in damaged. Opening
// checks every sheet that way already, so this is rare.
// The pass over a workbook's sheets, one at a time: what it found and what
// it holds, counted against the budget beside what is kept parsed. A step
// is false where a sheet cannot be read within the budget (its part is
// then in refused) or is damaged (in damaged).
class Workbook::Impl::StalePass {
 public:
  StalePass(Impl& d, StaleValues& out) : d_(d), out_(out) {}

  // A sheet held as a tree: its verdict kept until every sheet is worked out.
  bool loaded(Sheet& s) {
    SheetNotes notes(s.name, room());
    if (!note_tree(s, notes)) return refuse(s);
    if (std::optional<SheetVerdict> v = verdict_of(notes, s)) {
      held_ += v->bytes();
      in_place_.emplace_back(&s, std::move(*v));
    }
    return true;
  }

  // Any other sheet, read as a stream of its stored part and, where values
  // go, written anew from it; one whose rows or cells are misplaced is read
  // whole.
  bool streamed(Sheet& s) {
    if (s.part.empty()) return true;
    const zip_int64_t index = d_.entry_of(s.part);
    if (index < 0) return true;
    SheetNotes notes(s.name, room());
    // The spots give way first where the notes need their room.
    ValueSpots spots;
    spots.fits = [&, r = room()](std::uint64_t more) { return notes.bytes() + more <= r; };
    notes.spots = &spots;
    SheetStream stream([&](const FormulaCell& f) { return notes.add(f); }, &spots);
    const auto at = static_cast<zip_uint64_t>(index);
    switch (stream_part(d_.source, at, stream)) {
      case SheetStream::Outcome::kStopped:
        return refuse(s);
      case SheetStream::Outcome::kDone:
        notes.finish();
        if (std::optional<SheetVerdict> v = verdict_of(notes, s)) {
          if (spots.whole) {
            ValueDropper dropper(*v);
            spots.keep_dropped(dropper);
            *v = SheetVerdict{};
          }
          spots.fits = nullptr;
          held_ += v->bytes() + spots.bytes();
          out_.rewritten.emplace_back(s.part, std::make_unique<StreamedSheet>(
                                                  d_.source, at, std::move(*v), std::move(spots)));
        }
        return true;
      case SheetStream::Outcome::kNoCells:
        return true;
      case SheetStream::Outcome::kMisplaced:
        return read_whole(s);
      case SheetStream::Outcome::kDamaged:
        break;
    }
    out_.damaged = s.part;
    return false;
  }

  // The verdicts of the loaded sheets applied, once no sheet can refuse the
  // save any more; what the pass holds on is counted as parsed.
  void finish() {
    for (auto& [s, verdict] : in_place_) {
      drop_in_tree(*s, verdict);
      s->modified = true;
      held_ -= verdict.bytes();
    }
    out_.held = held_;
    d_.parsed += held_;
  }

 private:
  std::uint64_t room() const {
    const std::uint64_t used = d_.parsed + held_;
    return used < kMaxParsedSize ? kMaxParsedSize - used : 0;
  }

  bool refuse(const Sheet& s) {
    out_.refused = s.part;
    return false;
  }

  // The verdict of a sheet from its notes, with room for the index beside
  // them; nullopt when nothing on it is stale.
  std::optional<SheetVerdict> verdict_of(SheetNotes& notes, const Sheet& s) const {
    const std::uint64_t r = room(), n = notes.bytes();
    SheetVerdict v = work_out(notes, s.changed, r > n ? r - n : 0);
    if (!any_stale(v)) return std::nullopt;
    return v;
  }

  // A sheet loaded as a tree for the pass, one at a time: one whose rows or
  // cells the stream found out of order or twice. Readers place those by
  // their references: every formula value on it goes. One the tree reader
  // refuses is damaged.
  bool read_whole(Sheet& s) {
    const SheetLoad load = d_.load_sheet(s);
    bool ok = true;
    if (load == SheetLoad::kRefused) {
      ok = refuse(s);
    } else if (load == SheetLoad::kDamaged && s.data) {
      if (d_.drop_every_formula_value(s)) keep_text(s);
    } else if (load == SheetLoad::kDamaged) {
      out_.damaged = s.part;
      ok = false;
    } else if (load == SheetLoad::kLoaded) {
      SheetNotes notes(s.name, room());
      if (!note_tree(s, notes)) {
        ok = refuse(s);
      } else if (std::optional<SheetVerdict> v = verdict_of(notes, s)) {
        drop_in_tree(s, *v);
        keep_text(s);
      }
    }
    d_.unload_sheet(s);
    return ok;
  }

  // A sheet loaded for the pass alone written out now, kept as text.
  void keep_text(Sheet& s) {
    std::string text = serialize(s.doc);
    held_ += text.size();
    out_.rewritten.emplace_back(s.part, std::make_unique<TextPart>(std::move(text)));
  }

  Impl& d_;
  StaleValues& out_;
  std::uint64_t held_ = 0;
  std::vector<std::pair<Sheet*, SheetVerdict>> in_place_;
};

bool Workbook::Impl::drop_stale_values(StaleValues& out) {
  const bool any =
      std::any_of(sheets.begin(), sheets.end(), [](const auto& s) { return !s->changed.empty(); });
  if (!any) return true;
  StalePass pass(*this, out);
  for (const auto& sheet : sheets)
    if (!(sheet->data ? pass.loaded(*sheet) : pass.streamed(*sheet))) return false;
  pass.finish();
  return true;
}

}  // namespace kelo::platform
