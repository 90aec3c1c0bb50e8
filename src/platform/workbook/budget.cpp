// What parts cost in memory once parsed, estimated from their text, and
// parsing a part only within what the workbook's budget has left.

#include <algorithm>
#include <utility>

#include "platform/workbook/encoding.h"
#include "platform/workbook/impl.h"
#include "platform/workbook/part_names.h"
#include "platform/workbook/sheet.h"
#include "platform/workbook/stream.h"
#include "platform/workbook/xml.h"
#include "platform/workbook/zip.h"

namespace kelo::platform::xlsx {

namespace {

constexpr std::uint64_t kNode = 64;       // pugixml's node
constexpr std::uint64_t kAttribute = 40;  // and attribute

}  // namespace

std::uint64_t written_size(std::string_view text) {
  std::uint64_t n = text.size();
  for (const char c : text)
    n += c == '&' || c == '\r' ? 4 : c == '<' || c == '>' ? 3 : c == '"' ? 5 : 0;
  return n;
}

std::uint64_t parsed_growth(std::uint64_t text, std::uint64_t nodes, std::uint64_t attributes) {
  return 2 * text + kNode * nodes + kAttribute * attributes;
}

namespace {

// What a part takes in memory once parsed in place and indexed, at most,
// counted from its text before anything is parsed: the text itself, a node
// for each tag, text run and other markup, an attribute for each '=', a
// copy of every text run (shared strings, formulas), and what the sheet
// index, the string table and the relationships add per element. A tag ends
// here at its first '>' even where an attribute value holds one; what
// follows then counts as text, which only adds. in_place: whether pugixml
// parses the text where it lies (UTF-8 as decided); any other is converted
// into a new text first.
std::uint64_t parsed_size(std::string_view xml, bool in_place) {
  constexpr std::uint64_t kReference = 72;  // added to a row or cell without one
  struct Extra {
    std::string_view name;
    std::uint64_t bytes;
  };
  constexpr Extra kExtras[] = {
      {"c", 64},              // a cell's place in the sheet index
      {"row", 112},           // a row's
      {"f", 160},             // a shared formula's first cell
      {"si", 96},             // a string of the table, with the table's growth
      {"numFmt", 48},         // a date format
      {"Relationship", 320},  // a relationship kept, its texts copied
      {"sheet", 1024},        // a sheet of the workbook, before it is read
  };
  std::uint64_t size = xml.size();
  if (!in_place) size += 2 * xml.size();
  for (std::size_t i = 0; i < xml.size();) {
    if (xml[i] != '<') {
      const std::size_t end = std::min(xml.find('<', i), xml.size());
      size += kNode + (end - i);
      i = end;
      continue;
    }
    const std::size_t end = std::min(xml.find('>', i), xml.size());
    if (i + 1 < xml.size() && xml[i + 1] != '/') {
      size += kNode;
      const std::string_view tag = xml.substr(i + 1, end - i - 1);
      const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n/"));
      const std::string_view local = name.substr(name.find(':') + 1);
      for (const Extra& e : kExtras)
        if (local == e.name) size += e.bytes;
      if ((local == "c" || local == "row") && !raw_attribute(tag.substr(name.size()), "r").found)
        size += kReference;
    }
    i = end + 1;
  }
  return size + kAttribute * static_cast<std::uint64_t>(std::count(xml.begin(), xml.end(), '='));
}

// pugixml parses a part in the encoding decided for it (e), after its byte
// order mark; a code page is converted to UTF-8 first, in place of the part.
bool load_in_encoding(std::string& text, pugi::xml_document& doc, PartEncoding e) {
  pugi::xml_encoding as = pugi::encoding_utf8;
  if (e.form == PartEncoding::Form::kSingleByte) {
    std::string converted;
    if (!code_page_to_utf8(std::string_view(text).substr(e.bom), *e.page, converted)) return false;
    text.swap(converted);
    e.bom = 0;
  } else if (e.form != PartEncoding::Form::kUtf8) {
    as = e.big_endian() ? pugi::encoding_utf16_be : pugi::encoding_utf16_le;
  }
  return doc.load_buffer_inplace(text.data() + e.bom, text.size() - e.bom, kParseOptions, as);
}

// Whether expat reads the part as well-formed, as it reads a sheet: pugixml
// takes characters XML has not (a reference to a surrogate or to NUL, a
// UTF-8 surrogate, U+FFFE), text after the root and a cut last unit, which
// would then be held and written again. expat takes what is left of the
// budget besides the text: the window the stream holds for a token cut by a
// piece's end is never larger than what expat holds of it, so each gets
// half. A part it could not read within that is over budget, not damaged.
bool expat_reads(std::string_view text, std::uint64_t left, bool& over_budget) {
  SheetStream check((left - std::min<std::uint64_t>(left, text.size())) / 2);
  for (std::size_t at = 0; at < text.size(); at += kStreamPiece)
    if (!check.feed(text.substr(at, kStreamPiece))) break;
  const bool read = check.finish() != SheetStream::Outcome::kDamaged;
  over_budget = check.out_of_room();
  return read;
}

}  // namespace

}  // namespace kelo::platform::xlsx

namespace kelo::platform {

using namespace xlsx;

// Parses a part where it lies in text, which must live as long as doc. A
// part that would take more memory than is left of kMaxParsedSize, besides
// what is kept parsed, is refused before it is parsed (and, when its size
// alone is too much, before it is unpacked). cost: its parsed_size.
// over_budget: whether a refusal was for want of what is left, not a part
// that is missing or damaged. A part is damaged where expat refuses it, or
// where it nests deeper than kMaxXmlDepth; streamed: expat has read it
// already, as opening reads every sheet.
bool Workbook::Impl::parse_part(const std::string& part, std::string& text, pugi::xml_document& doc,
                                std::uint64_t* cost, bool* over_budget, bool streamed) {
  if (over_budget) *over_budget = false;
  const std::uint64_t left = kMaxParsedSize - parsed;
  const zip_int64_t index = entry_of(part);
  if (index < 0) return false;
  if (!read_entry(source, static_cast<zip_uint64_t>(index), left, text)) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (over_budget && zip_stat_index(source.zip, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE))
      *over_budget = st.size > left;
    return false;
  }
  // Its encoding decided once, for the estimate and the parse.
  PartEncoding e;
  const bool decided = decide_encoding(text, true, e) == EncodingDecision::kDecided;
  const std::uint64_t size = parsed_size(text, decided && e.form == PartEncoding::Form::kUtf8);
  // A part nested deeper than any spreadsheet program writes is damage
  // (pugixml's removal of a node recurses into it).
  bool no_room = size > left;
  const bool well_formed = !no_room && decided && (streamed || expat_reads(text, left, no_room)) &&
                           load_in_encoding(text, doc, e);
  if (!well_formed || !within_depth(doc)) {
    if (over_budget) *over_budget = no_room;
    doc.reset();
    std::string().swap(text);
    return false;
  }
  if (cost) *cost = size;
  return true;
}

bool Workbook::Impl::take_growth(Sheet& sheet, std::uint64_t text, std::uint64_t held) {
  const std::uint64_t left = kMaxParsedSize - std::min(parsed, kMaxParsedSize);
  if (sheet.text.size() + sheet.grown + text > kMaxPartSize || held > left) {
    sheet.over_budget = true;
    return false;
  }
  sheet.grown += text;
  sheet.cost += held;
  parsed += held;
  return true;
}

// The relationships of a part; none when it has no relationship part. A
// relationship part that cannot be read within the budget, together with
// the texts kept from it, or that holds a relationship with an Id, Type or
// Target longer than kMaxRelationshipText, is damage: false, with the part
// named in problem. kept: what the texts of rels take.
bool Workbook::Impl::relationships_of(const std::string& part, std::vector<Relationship>& rels,
                                      std::uint64_t& kept, std::string& problem) {
  rels.clear();
  kept = 0;
  const std::string rels_part = rels_part_of(part);
  if (entry_of(rels_part) < 0) return true;
  std::string text;
  pugi::xml_document doc;
  std::uint64_t cost = 0;
  if (!parse_part(rels_part, text, doc, &cost)) {
    problem = rels_part;
    return false;
  }
  const std::uint64_t left = kMaxParsedSize - parsed - cost;
  const pugi::xml_node root = doc.document_element();
  for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
    if (!is(r, "Relationship")) continue;
    const std::string_view id = r.attribute("Id").value();
    const std::string_view type = r.attribute("Type").value();
    const std::string_view target = r.attribute("Target").value();
    if (id.size() > kMaxRelationshipText || type.size() > kMaxRelationshipText ||
        target.size() > kMaxRelationshipText) {
      rels.clear();
      problem = rels_part;
      return false;
    }
    Relationship rel;
    rel.id = id;
    rel.type = type;
    rel.external = equal_ci(r.attribute("TargetMode").value(), "External");
    rel.target = rel.external ? std::string(target) : resolve_target(part, target);
    // The vector may hold twice the room its relationships take.
    kept += 2 * sizeof(Relationship) + rel.id.size() + rel.type.size() + rel.target.size();
    if (kept > left) {
      rels.clear();
      problem = rels_part;
      return false;
    }
    rels.push_back(std::move(rel));
  }
  return true;
}

}  // namespace kelo::platform
