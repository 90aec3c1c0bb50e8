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
#include "platform/workbook/verdict.h"

namespace kelo::platform::xlsx {

// What the <f> of a formula cell says.
struct FormulaCell {
  int32_t row = 0, column = 0;
  std::string kind, si, ref, text;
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
// expat reads it (in UTF-8, UTF-16 or Latin-1) and hands each event on with
// the place of its bytes in the part to either a noter, which hands each
// formula cell to on_formula in document order, or a rewriter, which writes
// the part anew into out with the stored values the dropper names left out,
// copying every other byte as it stands; or only checks it. Rows and cells
// are placed as the tree reader places them.
//
// A part expat refuses is damaged, and so is one nested deeper than
// kMaxXmlDepth or one that declares entities or refers to one it does not
// know beyond XML's own (no spreadsheet program writes them, and the tree
// reader would not expand them as expat does).
class SheetStream {
 public:
  enum class Outcome {
    kDone,
    kNoCells,    // no worksheet, or no sheetData
    kDamaged,    // not well-formed (see above): a damaged part
    kMisplaced,  // rows or cells out of order, twice or off the sheet: read it as a tree
    kStopped,    // on_formula said so
  };
  using OnFormula = std::function<bool(const FormulaCell&)>;
  // Checks that the part is well-formed, nothing more.
  SheetStream();
  explicit SheetStream(OnFormula on_formula);
  SheetStream(ValueDropper& dropper, std::string& out);
  ~SheetStream();
  SheetStream(const SheetStream&) = delete;
  SheetStream& operator=(const SheetStream&) = delete;
  // False once the stream has stopped.
  bool feed(std::string_view bytes);
  Outcome finish();

  struct Stop;
  class Parser;
  class Reader;

 private:
  std::unique_ptr<Stop> stop_;
  std::unique_ptr<Reader> reader_;
  std::unique_ptr<Parser> parser_;
};

// Reads a part of the archive as it is stored into a stream: the stream's
// outcome, or kDamaged when the part cannot be read whole (a part that holds
// more or less than its entry says; reading it to its end lets libzip check
// the checksum).
SheetStream::Outcome stream_part(zip_t* z, zip_uint64_t index, SheetStream& stream);

// A part of the archive read as it is stored, a piece at a time.
class StoredPart {
 public:
  StoredPart() = default;
  StoredPart(const StoredPart&) = delete;
  StoredPart& operator=(const StoredPart&) = delete;
  ~StoredPart() { close(); }

  bool open(zip_t* z, zip_uint64_t index);
  // The next piece into the start of piece, n bytes of it; n is 0 once the
  // part is read whole. False where it cannot be.
  bool read(std::string& piece, std::size_t& n);
  void close();

 private:
  zip_file_t* file_ = nullptr;
  std::uint64_t size_ = 0, read_ = 0;
};

// What a stream reads and writes in.
inline constexpr std::size_t kStreamPiece = 64U << 10;

}  // namespace kelo::platform::xlsx
