#pragma once
// The workbook's inner state, which only the workbook's own files see.
//
//   opening.cpp         opening a file and its archive, selecting sheets, reading
//                       and writing cells
//   xml.cpp             names, cell addresses, numbers, texts, dates in the XML
//   zip.cpp             the archive as libzip reads it, entries' data unpacked and
//                       checked as they are read (StoredPart), within the size caps
//   zip_frame.cpp       the frame of a zip file, checked before it is read
//   file_stamp.cpp      the file read with its stamp, which tells another's save
//   part_names.cpp      part names resolved from relationships
//   budget.cpp          the parsed-size estimate and parsing within the budget
//   sheets.cpp          the parts opened, the sheet index and the cells' values
//   masters.cpp         masters of shared formulas written over: the index of a
//                       group's masters, its cells regrouped
//   stale.cpp           stored formula values made stale by a batch
//   reader_index.h      the index of the blocks formulas read, by rows and columns
//   stream.cpp          a sheet read as a stream, noted or written anew; the
//                       verdict's values dropped (verdict.h)
//   layout.cpp          the archive held against libzip's reading
//   save.cpp            the save: the parts written anew, the calculation chain
//                       dropped, the file replaced
//   archive.cpp         the saved archive assembled by libzip, parts deflated
//   formulas.cpp        moved formulas and what a formula depends on
//   formula_tokens.cpp  the formula language read as tokens
//   functions.cpp       the functions the formula language defines

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/archive.h"
#include "platform/workbook/file_stamp.h"
#include "platform/workbook/layout.h"
#include "platform/workbook/part_names.h"
#include "platform/workbook/parts.h"
#include "platform/workbook/sheet.h"
#include "platform/workbook/xml.h"
#include "platform/workbook/zip.h"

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
  // The blocks whose array formula or data table a write took away since
  // the last save, as the report names them.
  std::vector<std::string> removed_fills;
  std::string empty_name;
  // The part the budget refused in the save under way: set where a pass of
  // save_to_bytes is refused one, which reports it.
  std::string refused_part;

  // Opens source on bytes; false where it is no zip archive, where two
  // entries share a name (problem names it) or where the archive can be read
  // otherwise than libzip reads it (fault says how, where given).
  bool open_source(std::string& problem, xlsx::LayoutFault* fault = nullptr);
  zip_int64_t entry_of(const std::string& part) const;
  bool parse_part(const std::string& part, std::string& text, pugi::xml_document& doc,
                  std::uint64_t* cost = nullptr, bool* over_budget = nullptr,
                  bool streamed = false);
  bool relationships_of(const std::string& part, std::vector<xlsx::Relationship>& rels,
                        std::uint64_t& kept, std::string& problem);
  // Opens the archive and reads the parts every workbook needs (sheets.cpp);
  // false, naming the part in problem (fault: how the archive fails), where
  // the workbook is refused.
  bool load(std::string& problem, xlsx::LayoutFault* fault = nullptr);
  // The steps of load, in its order: the archive opened within the caps of
  // its size and frame; the content types read as every part opening reads;
  // the workbook part found through the package's relationships, read with
  // its own relationships; its sheets listed with their parts; each sheet
  // checked by its size and by expat; the shared strings and the date
  // styles, where the workbook has them; last, every entry not read whole
  // yet, read to its end and checked as the save checks what it copies.
  bool open_archive(std::string& problem, xlsx::LayoutFault* fault);
  bool check_content_types(std::string& problem);
  bool find_workbook_part(std::string& problem);
  bool load_workbook_part(std::string& problem);
  bool list_sheets(std::string& problem);
  bool check_sheets(std::string& problem);
  bool load_shared_strings(const std::string& part, std::string& problem);
  bool load_date_styles(const std::string& part, std::string& problem);
  bool check_entries(std::string& problem);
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
  // The master of group si at row, column written over (spelled: its si as
  // its cell writes it): the cells it is shared with stay shared, in groups
  // anchored at new masters within its block (see masters.cpp).
  void unshare(xlsx::Sheet& sheet, std::uint32_t si, std::string_view spelled, int32_t row,
               int32_t column);
  // Room for a sheet's text to grow by text bytes, which the tree holds in
  // held more: counted in parsed and the sheet's cost. False, marking the
  // sheet over_budget, where the part would outgrow kMaxPartSize or the
  // tree kMaxParsedSize: no workbook is saved that could not be opened.
  bool take_growth(xlsx::Sheet& sheet, std::uint64_t text, std::uint64_t held);
  // A block an array formula or a data table fills that the batch wrote
  // into goes, as a formula written over does: the formula and the values
  // of the cells the batch did not write. Those cells count as changed.
  void clear_written_fills(xlsx::Sheet& sheet);
  // Notes a block of several cells whose fill a write took away.
  void note_removed_fill(const xlsx::Sheet& sheet, const CellBlock& block);
  // Every stored formula value of a sheet loaded as a tree but not indexed,
  // its rows or cells out of order or twice; false when none went.
  bool drop_every_formula_value(xlsx::Sheet& sheet);
  bool drop_stale_values(xlsx::StaleValues& out);
  class StalePass;  // its walk over the sheets
  std::string new_cell_style(const xlsx::Sheet& sheet, const xlsx::RowEntry& row,
                             int32_t column) const;

  // The bytes a save writes (Workbook::save_to_bytes); opened, where given,
  // gets them as the read-back opened them (see write_archive).
  bool assemble(std::vector<char>& out_bytes, std::string& error, SaveReport* report,
                xlsx::OpenedArchive* opened);
  // For the save, once formulas were removed: the calculation chain's parts
  // put into dropped, the content types and the workbook's relationships
  // without them into replaced (both by folded part name). False, naming the
  // part in error and in refused_part, when the budget refuses either part,
  // or in error and report's damaged_part, when either nests too deep
  // (save.cpp).
  bool drop_calc_chain(xlsx::Replaced& replaced, std::set<std::string>& dropped, std::string& error,
                       SaveReport* report);
};

}  // namespace kelo::platform
