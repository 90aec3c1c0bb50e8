#pragma once
// What the files of the workbook reader and writer share: the XML and zip
// helpers, the sheet index, and the workbook's inner state. Only those
// files include it.
//
//   workbook.cpp          opening a file, selecting sheets, reading and writing cells
//   workbook_xml.cpp      names, cell addresses, numbers, texts, dates in the XML
//   workbook_zip.cpp      the zip frame, entries within the size caps, part names
//   workbook_budget.cpp   the parsed-size estimate and parsing within the budget
//   workbook_sheets.cpp   the parts opened, the sheet index and the cells' values
//   workbook_stale.cpp    stored formula values made stale by a batch
//   workbook_save.cpp     the save
//   workbook_formulas.cpp moved formulas and what a formula depends on
//   workbook_formula_tokens.cpp
//                         the formula language read as tokens (declared in its own header)

#include <sys/stat.h>
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/workbook.h"

namespace kelo::platform::xlsx {

inline constexpr int32_t kMaxRow = 1048576;
inline constexpr int32_t kMaxColumn = 16384;
inline constexpr int kMaxReferenceChain = 64;
inline constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

// ---------------------------------------------------------------- names

inline bool is_xml_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view local_name(std::string_view name);
std::string prefix_of(const char* name);
bool is(const pugi::xml_node& node, std::string_view name);
pugi::xml_node child(const pugi::xml_node& node, std::string_view name);
// An attribute by its local name; unprefixed names first.
pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view name);
// An attribute as written in a tag's text: where it stands (from the space
// before it to its closing quote) and its value, not decoded.
struct RawAttribute {
  std::size_t from = 0, to = 0;
  std::string_view value;
  bool found = false;
};
// The first attribute of that name in the attributes of a tag (its text
// after the element's name), read as the parser reads them; not found where
// they cannot be read up to it.
RawAttribute raw_attribute(std::string_view attributes, std::string_view name);
bool ends_with_ci(std::string_view text, std::string_view end);
bool equal_ci(std::string_view a, std::string_view b);

// ------------------------------------------------------- cell addresses

std::string column_name(int32_t column);

struct Address {
  int32_t row = 0;
  int32_t column = 0;
  bool absolute_row = false;
  bool absolute_column = false;
};

// "A1", "$B$7", "xfd1048576"; columns and rows within the sheet.
std::optional<Address> parse_address(std::string_view s);
bool parse_int(std::string_view s, int64_t& value);

// ---------------------------------------------------- numbers and texts

std::string_view trim_xml_space(std::string_view s);
std::optional<double> parse_xml_number(std::string_view s);
std::string xml_number(double value);
int hex_value(char c);
std::string decode_escapes(std::string_view s);
std::string encode_text(std::string_view s);
std::string string_item_text(const pugi::xml_node& item);

// ---------------------------------------------------------------- dates

bool builtin_date_format(int64_t id);
bool custom_date_format(std::string_view code);
void set_date(CellValue& v, double days);
void set_error(CellValue& v, std::string code);

std::string serialize(pugi::xml_document& doc);

// -------------------------------------------------------- zip archives

struct ZipReader {
  zip_t* zip = nullptr;
  // By index: entries read to their end once, which checked their checksum
  // (see the save); empty for a source just opened.
  std::vector<bool> verified;
  ~ZipReader() {
    if (zip) zip_discard(zip);
  }
};

// A part name as parts are told apart: without regard to (ASCII) case, as
// libzip compares names.
inline char folded_char(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string folded_name(std::string_view name);
bool read_entry(zip_t* z, zip_uint64_t index, std::uint64_t limit, std::string& out);

// More entries than a zip archive without its 64-bit extension holds; libzip
// keeps a few hundred bytes for each, before any part is read.
constexpr std::uint64_t kMaxZipEntries = 0xFFFF;

// Reads count bytes at offset; false when there are not that many.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t count, unsigned char* out)>;

bool zip_frame_fits(std::uint64_t size, const ReadAt& read_at);

// What tells whether the file is still the one that was read: a change of
// any of these means someone else wrote it.
struct FileStamp {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};

FileStamp stamp_of(const struct stat& st);
bool same_stamp(const FileStamp& a, const FileStamp& b);
int read_workbook_file(const std::string& path, std::vector<char>& bytes, FileStamp& stamp);

// ------------------------------------------------------------ part names

std::string resolve_target(const std::string& source_part, std::string_view target);
std::string rels_part_of(const std::string& part);

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // resolved part name
  bool external = false;
};

// The longest Id, Type or Target a relationship may have. A part name or a
// type of a real workbook takes a few hundred bytes at most; a longer one is
// damage, and the bound keeps what resolving a target copies small.
inline constexpr std::size_t kMaxRelationshipText = 64U << 10;

// ------------------------------------------------------------- formulas

// A reference as a formula writes it: two ends, each of whose row and
// column moves with the formula when copied (relative) or stays.
struct PatternBlock {
  static constexpr std::uint8_t kRow1 = 1, kColumn1 = 2, kRow2 = 4, kColumn2 = 8;
  enum Kind : std::uint8_t {
    kCell,   // one cell (the first end)
    kCells,  // a range of cells
    kLines,  // whole columns or whole rows
    kBox,    // a stand-in for several blocks: moves whole, clipped to the sheet
  };
  int32_t row1 = 0, column1 = 0, row2 = 0, column2 = 0;
  std::uint8_t relative = 0;
  Kind kind = kCell;
};

struct ReferencePattern {
  bool unsure = false;
  std::vector<PatternBlock> blocks;
};

// What formula_references reads, before it is placed: its blocks as written.
ReferencePattern reference_pattern(std::string_view formula, std::string_view own_sheet);
// The blocks of cells those references name in the formula moved by rows and
// columns, appended to out.
void place_pattern(const PatternBlock* blocks, std::size_t count, int32_t rows, int32_t columns,
                   std::vector<CellBlock>& out);
// At most limit blocks that hold every cell the blocks name wherever the
// formula is moved.
void coarsen_pattern(std::vector<PatternBlock>& blocks, std::size_t limit);

// ------------------------------------------------------ formula cells

// A formula element's whole text: every text and CDATA run in it, as an XML
// reader joins them. whole is false where it holds elements besides.
std::string formula_text(const pugi::xml_node& f, bool* whole = nullptr);
// Makes text the formula element's only content.
void set_formula_text(pugi::xml_node f, const std::string& text);

inline bool blank(std::string_view s) {
  return trim_xml_space(s).empty();
}

// The block a ref attribute names ("B2:D5", "B2"); nullopt where it names none.
std::optional<CellBlock> ref_block(std::string_view ref);

// A shared formula's master names the group's formula and, by its ref, the
// cells that share it; the others of its si carry no text of their own. A
// cell takes the one master whose block holds it: where none or several
// do, what it computes is anyone's guess.
inline bool shared_master(std::string_view kind, bool has_si, std::string_view ref,
                          std::string_view text) {
  return kind == "shared" && has_si && !blank(ref) && !blank(text);
}

// Array formulas and data tables fill a block of cells with their values.
inline bool fills_block(std::string_view kind) {
  return kind == "array" || kind == "dataTable";
}

// ------------------------------------------------- the stale-value pass

struct CellPosition {
  int32_t row = 0, column = 0;
};

// Which stored values of a sheet are stale: the formula cells in document
// order, each stale or not (or all of them), and the blocks that stale array
// formulas fill.
struct SheetVerdict {
  bool all = false;
  std::vector<CellPosition> positions;
  std::vector<char> stale;  // by position; empty when all
  std::vector<CellBlock> arrays;
  std::uint64_t bytes() const {
    return positions.capacity() * sizeof(CellPosition) + stale.capacity() +
           arrays.capacity() * sizeof(CellBlock);
  }
};

// Tells, for the cells of a sheet in document order, whose stored value goes:
// a stale formula's, or that of a cell without a formula in a block a stale
// array formula fills.
class ValueDropper {
 public:
  explicit ValueDropper(const SheetVerdict& verdict);
  bool drop(int32_t row, int32_t column);

 private:
  bool formula_at(int32_t row, int32_t column);
  void add(int32_t column, int delta);
  int coverage(int32_t column) const;

  const SheetVerdict& verdict_;
  std::size_t next_ = 0;  // into verdict_.positions
  // The stale arrays by their first and by their last row, and how many of
  // those the rows so far have entered cover each column (a Fenwick tree).
  std::vector<const CellBlock*> by_first_, by_last_;
  std::size_t entered_ = 0, left_ = 0;
  std::vector<int> covered_;
};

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
// order, twice or off the sheet are damage. An attribute is given by its
// value (decoded), or nullopt where the element has none.
struct CellPlacer {
  int32_t row = 0, column = 0;  // of the last placed
  bool place_row(std::optional<std::string_view> r);
  bool place_cell(std::optional<std::string_view> r);

 private:
  int32_t next_row_ = 1, last_row_ = 0;
  int32_t next_column_ = 1, last_column_ = 0;
};

// A worksheet's XML read as it comes, in pieces of any size, without a tree:
// a lexer hands its text, tags and comments on as they stand to either a
// noter, which hands each formula cell to on_formula in document order, or
// a rewriter, which writes the part anew into out with the stored values the
// dropper names left out. Rows and cells are placed as the tree reader
// places them.
class SheetStream {
 public:
  enum class Outcome {
    kDone,
    kNoCells,      // no worksheet, or no sheetData
    kDamaged,      // malformed, or rows and cells out of order
    kUnsupported,  // another encoding than UTF-8, or a tag too long: read it as a tree
    kStopped,      // on_formula said so
  };
  using OnFormula = std::function<bool(const FormulaCell&)>;
  explicit SheetStream(OnFormula on_formula);
  SheetStream(ValueDropper& dropper, std::string& out);
  ~SheetStream();
  SheetStream(const SheetStream&) = delete;
  SheetStream& operator=(const SheetStream&) = delete;
  // False once the stream has stopped.
  bool feed(std::string_view bytes);
  Outcome finish();

  struct Stop;
  class Lexer;
  class Reader;

 private:
  std::unique_ptr<Stop> stop_;
  std::unique_ptr<Reader> reader_;
  std::unique_ptr<Lexer> lexer_;
};

// A part the save writes anew, made piece by piece as the archive is
// written, so that no more than a piece of it is held at a time.
class PartWriter {
 public:
  virtual ~PartWriter() = default;
  virtual bool open() = 0;
  // The next piece into out (replacing what it held); done after the last.
  virtual bool next(std::string& out, bool& done) = 0;
  virtual void close() = 0;
  // How long the part will be, where that is known before it is made: it
  // is told to libzip before the part is written, for an entry of unknown
  // size gets the 64-bit extension in its headers, which spreadsheet
  // programs are strict about. False where it is not: the save makes the
  // part once to count it.
  virtual bool size(std::uint64_t& bytes) {
    (void)bytes;
    return false;
  }
};

// A part whose text is made whole when it is written (or given).
class TextPart final : public PartWriter {
 public:
  explicit TextPart(std::string text) : text_(std::move(text)), given_(true) {}
  explicit TextPart(std::function<std::string()> make) : make_(std::move(make)) {}
  bool open() override {
    if (!given_ && !made_) text_ = make_();
    made_ = true;
    sent_ = false;
    return true;
  }
  // The text is made here and kept for open, which follows at once.
  bool size(std::uint64_t& bytes) override {
    if (!given_ && !made_) text_ = make_();
    made_ = true;
    bytes = text_.size();
    return true;
  }
  bool next(std::string& out, bool& done) override {
    out.clear();
    if (!sent_) out = given_ ? text_ : std::move(text_);
    sent_ = true;
    done = true;
    return true;
  }
  void close() override {
    if (given_) return;
    std::string().swap(text_);
    made_ = false;
  }

 private:
  std::string text_;
  std::function<std::string()> make_;
  bool given_ = false;
  bool made_ = false;
  bool sent_ = false;
};

// What the stale-value pass gives the save: the sheets it writes anew, and
// what their verdicts and texts take, counted in parsed until the save ends.
// refused: the part of a sheet that could not be read within the budget.
struct StaleValues {
  std::vector<std::pair<std::string, std::unique_ptr<PartWriter>>> rewritten;
  std::uint64_t held = 0;
  std::string refused;
};

// The parts a save writes anew, by folded part name.
using Replaced = std::map<std::string, std::unique_ptr<PartWriter>>;

// Whether pugixml parses the text where it lies (UTF-8).
bool parsed_in_place(std::string_view xml);

// ---------------------------------------------------------------- budget

// ------------------------------------------------------------ worksheets

struct RowEntry {
  pugi::xml_node node;
  std::map<int32_t, pugi::xml_node> cells;
};

struct SharedFormula {
  int32_t row = 0;
  int32_t column = 0;
  std::string text;
  CellBlock block;  // the cells its ref names
};

struct ColumnStyle {
  int64_t first = 0, last = 0;
  std::string style;
};

struct Sheet {
  std::string name;
  std::string part;
  std::string text;  // the part's text, which doc is parsed in
  pugi::xml_document doc;
  std::uint64_t cost = 0;  // parsed_size of the text
  pugi::xml_node data;     // sheetData
  std::string prefix;      // namespace prefix of its elements ("" or "x:")
  std::map<int32_t, RowEntry> rows;
  std::map<std::string, std::vector<SharedFormula>> shared;  // the masters, by si
  std::vector<ColumnStyle> column_styles;
  bool modified = false;
  // Cells whose value was written or removed since the sheet was read.
  std::map<int32_t, std::set<int32_t>> changed;
  // The blocks of array formulas and data tables whose first cell was
  // written over: their other cells' values go with them at the save.
  std::vector<CellBlock> broken_fills;

  std::string el(const char* local) const { return prefix + local; }

  // The master a cell of group si takes; nullptr where none or several hold it.
  const SharedFormula* master_of(const std::string& si, int32_t row, int32_t column) const;

  pugi::xml_node find(int32_t row, int32_t column) const {
    const auto r = rows.find(row);
    if (r == rows.end()) return {};
    const auto c = r->second.cells.find(column);
    return c == r->second.cells.end() ? pugi::xml_node() : c->second;
  }
};

// What came of reading a sheet's part.
enum class SheetLoad {
  kLoaded,
  kNoCells,  // no part, not a worksheet (a chart sheet), or a worksheet without sheetData
  kRefused,  // more than the budget has left
  kDamaged,  // missing, unreadable or malformed, or rows and cells out of order
};

}  // namespace kelo::platform::xlsx

namespace kelo::platform {

struct Workbook::Impl {
  std::string path;
  std::vector<char> bytes;
  xlsx::ZipReader source;
  // The index of every entry of source by its folded name.
  std::unordered_map<std::string, zip_uint64_t> entries;
  xlsx::FileStamp stamp;  // of the file as read or last saved
  std::string workbook_part;
  std::string workbook_text;
  pugi::xml_document workbook_doc;
  // The parsed_size of what is kept parsed: the workbook part, the shared
  // strings and the sheets loaded; and what is kept of the parts read at
  // opening: the texts of the workbook's relationships, the date styles.
  std::uint64_t parsed = 0;
  std::vector<xlsx::Relationship> workbook_rels;
  std::vector<std::unique_ptr<xlsx::Sheet>> sheets;  // in the workbook's order
  std::vector<std::string> shared_strings;
  std::vector<char> date_styles;  // by cell format index
  bool date1904 = false;
  xlsx::Sheet* current = nullptr;
  bool formulas_removed = false;
  std::string empty_name;
  // The part the budget refused in the save under way: set where a pass of
  // save_to_bytes is refused one, which reports it.
  std::string refused_part;

  bool open_source(std::string& problem);
  zip_int64_t entry_of(const std::string& part) const;
  bool parse_part(const std::string& part, std::string& text, pugi::xml_document& doc,
                  std::uint64_t* cost = nullptr, bool* over_budget = nullptr) const;
  bool relationships_of(const std::string& part, std::vector<xlsx::Relationship>& rels,
                        std::uint64_t& kept, std::string& problem) const;
  bool load(std::string& problem);
  // What is not kLoaded leaves part of the sheet's cost counted until
  // unload_sheet gives it back.
  xlsx::SheetLoad load_sheet(xlsx::Sheet& sheet);
  void unload_sheet(xlsx::Sheet& sheet);

  CellValue value_of(const xlsx::Sheet& sheet, int32_t row, int32_t column, int depth) const;
  CellValue cached_value(const pugi::xml_node& cell) const;
  std::optional<xlsx::Address> plain_reference(const xlsx::Sheet& sheet, const pugi::xml_node& cell,
                                               int32_t row, int32_t column) const;

  pugi::xml_node cell_for_writing(xlsx::Sheet& sheet, int32_t row, int32_t column);
  void remove_value(xlsx::Sheet& sheet, pugi::xml_node cell, int32_t row, int32_t column);
  // The master of group si at row, column written over: the cells it is
  // shared with get their own copy of its formula.
  void unshare(xlsx::Sheet& sheet, const std::string& si, int32_t row, int32_t column);
  // A block an array formula or a data table fills that the batch wrote
  // into goes, as a formula written over does: the formula and the values
  // of the cells the batch did not write. Those cells count as changed.
  void clear_written_fills(xlsx::Sheet& sheet);
  // Every stored formula value of a sheet loaded as a tree but not indexed,
  // its rows or cells out of order or twice; false when none went.
  bool drop_every_formula_value(xlsx::Sheet& sheet);
  bool drop_stale_values(xlsx::StaleValues& out);
  class StalePass;  // its walk over the sheets
  std::string new_cell_style(const xlsx::Sheet& sheet, const xlsx::RowEntry& row,
                             int32_t column) const;

  // For the save, once formulas were removed: the calculation chain's parts
  // put into dropped, the content types and the workbook's relationships
  // without them into replaced (both by folded part name). False, naming the
  // part in error and in refused_part, when the budget refuses either part
  // (workbook_save.cpp).
  bool drop_calc_chain(xlsx::Replaced& replaced, std::set<std::string>& dropped,
                       std::string& error);
};

}  // namespace kelo::platform
