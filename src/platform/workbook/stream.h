#pragma once
// A worksheet's XML read as a stream: rows and cells placed, formulas
// handed on, or the part written anew with the stored values a verdict
// names left out.
#include <zip.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/encoding.h"
#include "platform/workbook/verdict.h"
#include "platform/workbook/zip.h"

namespace kelo::platform::xlsx {

// The bytes of something in a part: where they start, and how many. A
// part is far smaller than 4 GiB (kMaxPartSize).
struct PartBytes {
  std::uint32_t at = 0, length = 0;
  std::uint64_t end() const { return std::uint64_t{at} + length; }
};
static_assert(kMaxPartSize < (1ULL << 31));

// Where a cell whose stored value may go stands in its part: its start tag,
// its end tag (no bytes for an empty element), and how many of the spots'
// values (its <v> and <is>) follow; bare where nothing else stands between
// its tags.
struct ValueSpot {
  PartBytes tag, end;
  std::uint32_t values = 0;
  int32_t row = 0, column = 0;
  bool bare = true;
};

// The spots of a sheet's formula cells and of the cells in the blocks its
// array formulas fill, in document order, noted as the sheet is read: the
// part is then written anew by them, without reading its XML again (see
// SpotWriter). whole is false where they could not all be noted (no room,
// or a block that starts before the formula that fills it); then the part is
// read again to be written.
struct ValueSpots {
  bool whole = true;
  PartEncoding encoding;  // the part's, as the stream decided it
  std::vector<ValueSpot> cells;
  std::vector<PartBytes> values;
  // Whether they may take that many bytes more; none: no limit.
  std::function<bool(std::uint64_t)> fits;

  std::uint64_t bytes() const {
    return cells.capacity() * sizeof(ValueSpot) + values.capacity() * sizeof(PartBytes);
  }
  void give_up();
  // Room for one more cell and count more values; false (given up) where
  // there is none.
  bool make_room(std::size_t count);
  // Keeps the spots of the cells whose values the dropper names.
  void keep_dropped(ValueDropper& dropper);
};

// What the <f> of a formula cell says.
struct FormulaCell {
  int32_t row = 0, column = 0;
  std::string kind, ref, text;
  std::uint32_t si = 0;  // its group's number (see group_number)
  bool has_si = false;
  bool unsure = false;  // its text could not be taken whole
};

// Where the rows and cells of a sheet stand, as every reader of this code
// places them: a row by its r, or after the row before; a cell by its r,
// which must name its row, or after the cell before. Rows and cells out of
// order, twice or off the sheet are damage: place_row and place_cell say
// false for them, yet place them all the same, as a reader that takes them
// in any order would (a row whose r is no number at row 0, one off the
// sheet at its edge; a cell at what its own r names, row 0 where that is no
// address). An attribute is given by its value (decoded), or nullopt where
// the element has none.
struct CellPlacer {
  int32_t row = 0, column = 0;  // of the last placed
  bool place_row(std::optional<std::string_view> r);
  bool place_cell(std::optional<std::string_view> r);

 private:
  int32_t row_ = 0;  // of the last row placed
  int32_t next_row_ = 1, last_row_ = 0;
  int32_t next_column_ = 1, last_column_ = 0;
};

// A worksheet's XML read as it comes, in pieces of any size, without a tree:
// expat reads it, in the encoding decide_encoding gives, and hands each
// event on with the place of its bytes in the part to either a noter, which
// hands each formula cell to on_formula in document order, or a rewriter,
// which writes the part anew into out with the stored values the dropper
// names left out, copying every other byte as it stands; or only checks it.
// Rows and cells are placed as the tree reader places them.
//
// A part expat refuses is damaged, and so is one in an encoding not read
// (see decide_encoding), one nested deeper than kMaxXmlDepth or one that
// declares entities or refers to one it does not know beyond XML's own, or
// whose document type gives attributes by default (no spreadsheet program
// writes them, and the tree reader would neither expand the entities nor
// add the attributes as expat does), and one where a formula of a cell
// carries an si that is no group number, in or out of order.
class SheetStream {
 public:
  enum class Outcome {
    kDone,
    kNoCells,    // no worksheet, or no sheetData
    kDamaged,    // not well-formed, or damaged as above
    kMisplaced,  // rows or cells out of order, twice or off the sheet: read it as a tree
    kStopped,    // on_formula said so
  };
  using OnFormula = std::function<bool(const FormulaCell&)>;
  // Checks that the part is well-formed, nothing more.
  SheetStream();
  // The same, with expat allowed at most room bytes, as a part read as a
  // tree is checked within what the budget has left.
  explicit SheetStream(std::uint64_t room);
  // spots, where given, are noted too.
  explicit SheetStream(OnFormula on_formula, ValueSpots* spots = nullptr);
  SheetStream(ValueDropper& dropper, std::string& out);
  ~SheetStream();
  SheetStream(const SheetStream&) = delete;
  SheetStream& operator=(const SheetStream&) = delete;
  // False once the stream has stopped.
  bool feed(std::string_view bytes);
  Outcome finish();
  // Whether expat was refused more than its room: kDamaged then says only
  // that the part could not be read within it.
  bool out_of_room() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Writes a part anew as it comes by the spots of the cells whose values go,
// in the encoding the stream noted with them, as the stream's rewriter
// would: each such cell loses its values and its type, and one left with
// nothing in it is written as an empty element; every other byte is copied
// as it stands.
class SpotWriter {
 public:
  SpotWriter(const ValueSpots& spots, std::string& out) : spots_(spots), out_(out) {}
  void feed(std::string_view bytes);
  // False where the spots do not fit the part.
  bool finish() const { return cell_ == spots_.cells.size(); }

 private:
  enum class Step { kTag, kValue, kEnd };
  // Where the next change stands; false once none is left.
  bool next_change(PartBytes& span) const;
  void changed();

  const ValueSpots& spots_;
  std::string& out_;
  std::uint64_t at_ = 0;  // the part's bytes fed so far
  std::size_t cell_ = 0, value_ = 0;
  std::uint32_t value_of_cell_ = 0;
  Step step_ = Step::kTag;
  std::string tag_;  // the tag in hand
};

// Reads a part of the archive as it is stored into a stream, through a
// StoredPart: the stream's outcome, or kDamaged when the part cannot be read
// whole or does not hold what its entry says (see StoredPart).
SheetStream::Outcome stream_part(ZipReader& source, zip_uint64_t index, SheetStream& stream);

// What a stream reads and writes in.
inline constexpr std::size_t kStreamPiece = 64U << 10;

}  // namespace kelo::platform::xlsx
