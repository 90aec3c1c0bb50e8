#pragma once
// The XML of a workbook's parts as this reader takes it: names and
// attributes, cell addresses, numbers, texts and dates, and what parsing
// a part costs.
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "platform/workbook.h"

namespace kelo::platform::xlsx {

inline constexpr int32_t kMaxRow = 1048576;
inline constexpr int32_t kMaxColumn = 16384;
inline constexpr int kMaxReferenceChain = 64;
// The deepest an element may stand in a part: no spreadsheet program nests
// more than a few dozen levels, and what walks a tree (pugixml's own removal
// of a node among them) then never goes deep enough to exhaust the stack.
inline constexpr int kMaxXmlDepth = 256;
// Comments, processing instructions and the document type are kept: a part
// written anew keeps them, as a sheet written as a stream does.
inline constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration |
                                          pugi::parse_ws_pcdata | pugi::parse_comments |
                                          pugi::parse_pi | pugi::parse_doctype;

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

// A shared formula's group number as its si attribute writes it: an
// xsd:unsignedInt, which may stand between XML spaces and carry leading
// zeros and a plus sign (a minus only before zero). Spreadsheet programs
// take it as that number, so "0", "00" and " +0" name one group (openpyxl
// compares the texts, and takes them for three: where they differ, the
// group has several masters to one of them, and its cells are unsure
// either way). The program groups by the number. nullopt where the text is
// no such number: the part is damaged.
std::optional<std::uint32_t> group_number(std::string_view si);
// Some spreadsheet programs take si as a signed 32-bit number and read it
// from 2^31 up as 0: new groups stay at or below kMaxAlikeSi, and stored
// values are judged as such a reader groups the cells too (folded_si).
inline constexpr std::uint32_t kMaxAlikeSi = 0x7fffffff;
inline std::uint32_t folded_si(std::uint32_t si) {
  return si > kMaxAlikeSi ? 0 : si;
}

// ---------------------------------------------------- numbers and texts

std::string_view trim_xml_space(std::string_view s);
std::optional<double> parse_xml_number(std::string_view s);
std::string xml_number(double value);
int hex_value(char c);
std::string decode_escapes(std::string_view s);
// The text of a value's or a string's element, whole: every text and CDATA
// run before its first child element, across the comments and processing
// instructions that split it (pugixml's text() gives the first run only).
// What stands after a child element is no part of it, as other readers
// take it.
std::string element_text(const pugi::xml_node& e);
// A text as a cell's inline string stores it; false where it is not UTF-8.
bool encode_text(std::string_view s, std::string& out);
std::string string_item_text(const pugi::xml_node& item);

// ---------------------------------------------------------------- dates

bool builtin_date_format(int64_t id);
bool custom_date_format(std::string_view code);
void set_date(CellValue& v, double days);
void set_error(CellValue& v, std::string code);

std::string serialize(pugi::xml_document& doc);

// Whether no element of the document stands deeper than kMaxXmlDepth (the
// document element stands at 1), whatever stands before it; the walk itself
// takes no stack.
bool within_depth(const pugi::xml_document& doc);

// The size of a text as the serializer writes it into an element, at most.
std::uint64_t written_size(std::string_view text);
// What a tree takes more for text bytes added in nodes and attributes, as
// the parsed-size estimate counts it.
std::uint64_t parsed_growth(std::uint64_t text, std::uint64_t nodes, std::uint64_t attributes);

}  // namespace kelo::platform::xlsx
