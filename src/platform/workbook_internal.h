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

std::string_view local_name(const char* name);
std::string prefix_of(const char* name);
bool is(const pugi::xml_node& node, std::string_view name);
pugi::xml_node child(const pugi::xml_node& node, std::string_view name);
// An attribute by its local name; unprefixed names first.
pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view name);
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

// ------------------------------------------------------------ worksheets

struct RowEntry {
  pugi::xml_node node;
  std::map<int32_t, pugi::xml_node> cells;
};

struct SharedFormula {
  int32_t row = 0;
  int32_t column = 0;
  std::string text;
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
  std::map<std::string, SharedFormula> shared;  // by si
  std::vector<ColumnStyle> column_styles;
  bool modified = false;
  // Cells whose value was written or removed since the sheet was read.
  std::map<int32_t, std::set<int32_t>> changed;

  std::string el(const char* local) const { return prefix + local; }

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
  void unshare(xlsx::Sheet& sheet, const std::string& si);
  bool drop_stale_values(std::vector<std::pair<std::string, std::string>>& rewritten,
                         std::string& refused);
  std::string new_cell_style(const xlsx::Sheet& sheet, const xlsx::RowEntry& row,
                             int32_t column) const;

  // For the save, once formulas were removed: the calculation chain's parts
  // put into dropped, the content types and the workbook's relationships
  // without them into replaced (both by folded part name). False, naming the
  // part in error and in refused_part, when the budget refuses either part
  // (workbook_save.cpp).
  bool drop_calc_chain(std::map<std::string, std::string>& replaced, std::set<std::string>& dropped,
                       std::string& error);
};

}  // namespace kelo::platform
