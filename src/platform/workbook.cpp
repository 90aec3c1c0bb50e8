#include "platform/workbook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <system_error>
#include <utility>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "platform/safe_file.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kMaxRow = 1048576;
constexpr int32_t kMaxColumn = 16384;
constexpr int kMaxReferenceChain = 64;
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata;

// ---------------------------------------------------------------- names

std::string_view local_name(const char* name) {
  std::string_view n(name);
  const auto colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

std::string prefix_of(const char* name) {
  std::string_view n(name);
  const auto colon = n.find(':');
  return colon == std::string_view::npos ? std::string() : std::string(n.substr(0, colon + 1));
}

bool is(const pugi::xml_node& node, std::string_view name) {
  return node.type() == pugi::node_element && local_name(node.name()) == name;
}

pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (is(c, name)) return c;
  return {};
}

// An attribute by its local name; unprefixed names first.
pugi::xml_attribute attribute(const pugi::xml_node& node, std::string_view name) {
  if (pugi::xml_attribute a = node.attribute(std::string(name).c_str())) return a;
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (local_name(a.name()) == name) return a;
  return {};
}

bool ends_with_ci(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) ==
                             std::tolower(static_cast<unsigned char>(b));
                    });
}

bool equal_ci(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ends_with_ci(a, b);
}

// ------------------------------------------------------- cell addresses

std::string column_name(int32_t column) {
  std::string s;
  while (column > 0) {
    const int32_t rem = (column - 1) % 26;
    s.insert(s.begin(), static_cast<char>('A' + rem));
    column = (column - 1) / 26;
  }
  return s;
}

struct Address {
  int32_t row = 0;
  int32_t column = 0;
  bool absolute_row = false;
  bool absolute_column = false;
};

// "A1", "$B$7", "xfd1048576"; columns and rows within the sheet.
std::optional<Address> parse_address(std::string_view s) {
  Address a;
  std::size_t i = 0;
  if (i < s.size() && s[i] == '$') {
    a.absolute_column = true;
    ++i;
  }
  const std::size_t letters = i;
  int64_t column = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])) && i - letters < 3) {
    column = column * 26 + (std::toupper(static_cast<unsigned char>(s[i])) - 'A' + 1);
    ++i;
  }
  if (i == letters) return std::nullopt;
  if (i < s.size() && s[i] == '$') {
    a.absolute_row = true;
    ++i;
  }
  const std::size_t digits = i;
  int64_t row = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - digits < 8) {
    row = row * 10 + (s[i] - '0');
    ++i;
  }
  if (i == digits || i != s.size()) return std::nullopt;
  if (column < 1 || column > kMaxColumn || row < 1 || row > kMaxRow) return std::nullopt;
  a.row = static_cast<int32_t>(row);
  a.column = static_cast<int32_t>(column);
  return a;
}

bool parse_int(std::string_view s, int64_t& value) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size();
}

// ------------------------------------------------------------- numbers

std::string_view trim_xml_space(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// A number as XML stores it: always with a point, in any notation of
// xsd:double ("1", "-0.5", "1.5E-3", "+2", ".5").
std::optional<double> parse_xml_number(std::string_view s) {
  s = trim_xml_space(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty() || s.front() == '+') return std::nullopt;
  double value = 0.0;
  const auto [end, ec] =
      std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string xml_number(double value) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// ---------------------------------------------------------------- texts

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool escape_at(std::string_view s, std::size_t i, uint32_t& cp) {
  if (i + 7 > s.size() || s[i] != '_' || s[i + 1] != 'x' || s[i + 6] != '_') return false;
  uint32_t v = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const int h = hex_value(s[i + k]);
    if (h < 0) return false;
    v = v * 16 + static_cast<uint32_t>(h);
  }
  cp = v;
  return true;
}

// Characters XML cannot hold are stored as _xHHHH_; such a literal text has
// its underscore stored as _x005F_.
std::string decode_escapes(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    if (escape_at(s, i, cp)) {
      append_utf8(out, cp);
      i += 7;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// Valid UTF-8 with every character XML 1.0 cannot hold escaped.
std::string encode_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    if (escape_at(s, i, cp)) {
      out += "_x005F_";
      ++i;
      continue;
    }
    if (c < 0x80) {
      if (c < 0x20 && c != '\t' && c != '\n') {
        char buf[8];
        std::snprintf(buf, sizeof buf, "_x%04X_", c);
        out += buf;
      } else {
        out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    bool ok = len > 0 && c < 0xF5 && i + len <= s.size();
    for (std::size_t k = 1; ok && k < len; ++k)
      ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += "\xEF\xBF\xBD";  // a byte that starts no character
      ++i;
    }
  }
  return out;
}

// The text of a string item: its own <t>, or the <t> of its runs; phonetic
// runs are no part of it.
std::string string_item_text(const pugi::xml_node& item) {
  std::string text;
  for (pugi::xml_node n = item.first_child(); n; n = n.next_sibling()) {
    if (is(n, "t")) {
      text += n.text().get();
    } else if (is(n, "r")) {
      if (pugi::xml_node t = child(n, "t")) text += t.text().get();
    }
  }
  return decode_escapes(text);
}

// ---------------------------------------------------------------- dates

bool builtin_date_format(int64_t id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
         (id >= 50 && id <= 58);
}

// A custom format shows a date or time when its first section has a date or
// time code outside quotes, escapes and brackets (elapsed [h], [mm], [ss]
// count as time).
bool custom_date_format(std::string_view code) {
  bool quoted = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
      continue;
    }
    if (c == '[') {
      const auto close = code.find(']', i);
      if (close == std::string_view::npos) return false;
      std::string inside(code.substr(i + 1, close - i - 1));
      for (char& ch : inside) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (inside == "h" || inside == "hh" || inside == "m" || inside == "mm" || inside == "s" ||
          inside == "ss")
        return true;
      i = close;
      continue;
    }
    if (c == ';') break;
    switch (std::tolower(static_cast<unsigned char>(c))) {
      case 'd':
      case 'm':
      case 'y':
      case 'h':
      case 's':
        return true;
      default:
        break;
    }
  }
  return false;
}

// A date cell: its day count and what it shows; a date beyond the calendar
// shows "#DATE".
void set_date(CellValue& v, double days) {
  v.kind = CellKind::kRefused;
  try {
    v.text = date_value_text(days, "yyyy-mm-dd");
    v.refused = RefusedValue::kDate;
    v.number = days;
  } catch (const RuntimeError&) {
    v.text = "#DATE";
  }
}

void set_error(CellValue& v, std::string code) {
  v.kind = CellKind::kRefused;
  v.refused = RefusedValue::kError;
  v.text = std::move(code);
}

// -------------------------------------------------------- zip archives

struct ZipReader {
  zip_t* zip = nullptr;
  ~ZipReader() {
    if (zip) zip_discard(zip);
  }
};

// Part names are compared without regard to case.
zip_int64_t locate(zip_t* z, const std::string& name) {
  return zip_name_locate(z, name.c_str(), ZIP_FL_NOCASE);
}

// Reads an entry of at most limit bytes, uncompressed; a larger one is not
// unpacked.
bool read_entry(zip_t* z, zip_uint64_t index, std::uint64_t limit, std::string& out) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(z, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
  if (st.size > std::min(limit, kMaxPartSize)) return false;
  zip_file_t* f = zip_fopen_index(z, index, 0);
  if (f == nullptr) return false;
  out.assign(static_cast<std::size_t>(st.size), '\0');
  std::size_t done = 0;
  bool ok = true;
  while (done < out.size()) {
    const zip_int64_t n = zip_fread(f, out.data() + done, out.size() - done);
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // Reading on to the end lets libzip check the checksum.
  if (ok) {
    char extra;
    ok = zip_fread(f, &extra, 1) == 0;
  }
  zip_fclose(f);
  return ok;
}

// Whether pugixml parses the text where it lies: UTF-8, marked, declared or
// by default. Any other encoding is converted into a new buffer first.
bool parsed_in_place(std::string_view xml) {
  if (xml.starts_with("\xEF\xBB\xBF")) return true;
  if (xml.size() < 2 || xml[0] != '<' || xml[1] == '\0') return false;
  if (!xml.starts_with("<?xml")) return true;
  const std::string_view declaration = xml.substr(0, xml.find("?>"));
  const auto encoding = declaration.find("encoding");
  if (encoding == std::string_view::npos) return true;
  const auto quote = declaration.find_first_of("\"'", encoding);
  return quote != std::string_view::npos && equal_ci(declaration.substr(quote + 1, 5), "utf-8");
}

// Whether the attributes of a tag (the text after its name) name a
// reference ("r"), read as the parser reads them; false where they cannot be
// read to the end of what is given.
bool has_reference(std::string_view attributes) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  std::size_t i = 0;
  for (;;) {
    while (i < attributes.size() && space(attributes[i])) ++i;
    const std::size_t name = i;
    while (i < attributes.size() && attributes[i] != '=' && !space(attributes[i])) ++i;
    const std::string_view n = attributes.substr(name, i - name);
    while (i < attributes.size() && space(attributes[i])) ++i;
    if (n.empty() || i >= attributes.size() || attributes[i] != '=') return false;
    ++i;
    while (i < attributes.size() && space(attributes[i])) ++i;
    if (i >= attributes.size() || (attributes[i] != '"' && attributes[i] != '\'')) return false;
    const std::size_t close = attributes.find(attributes[i], i + 1);
    if (close == std::string_view::npos) return false;
    if (n == "r") return true;
    i = close + 1;
  }
}

// What a part takes in memory once parsed in place and indexed, at most,
// counted from its text before anything is parsed: the text itself, a node
// for each tag, text run and other markup, an attribute for each '=', a
// copy of every text run (shared strings, formulas), and what the sheet
// index, the string table and the relationships add per element. A tag ends
// here at its first '>' even where an attribute value holds one; what
// follows then counts as text, which only adds.
std::uint64_t parsed_size(std::string_view xml) {
  constexpr std::uint64_t kNode = 64;       // pugixml's node
  constexpr std::uint64_t kAttribute = 40;  // and attribute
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
  if (!parsed_in_place(xml)) size += 2 * xml.size();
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
      if ((local == "c" || local == "row") && !has_reference(tag.substr(name.size())))
        size += kReference;
    }
    i = end + 1;
  }
  return size + kAttribute * static_cast<std::uint64_t>(std::count(xml.begin(), xml.end(), '='));
}

// ------------------------------------------------------------ part names

std::string percent_decoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex_value(s[i + 1]) >= 0 && hex_value(s[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(s[i + 1]) * 16 + hex_value(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string folder_of(const std::string& part) {
  const auto slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name (no leading slash, no "..").
std::string resolve_target(const std::string& source_part, std::string_view target) {
  std::string t = percent_decoded(target);
  std::string joined = !t.empty() && t.front() == '/' ? t.substr(1) : folder_of(source_part) + t;
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    const auto slash = joined.find('/', start);
    const std::string seg =
        joined.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segments.push_back(seg);
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string out;
  for (const auto& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string rels_part_of(const std::string& part) {
  const auto slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // resolved part name
  bool external = false;
};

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

// Reads the rows and cells of a sheet into the index. Rows and cells without
// their reference attribute take the place after the one before and get the
// attribute written, so that a changed sheet always carries it.
bool index_sheet(Sheet& sheet) {
  int32_t next_row = 1;
  int32_t last_row = 0;
  for (pugi::xml_node row = sheet.data.first_child(); row; row = row.next_sibling()) {
    if (!is(row, "row")) continue;
    int32_t r = next_row;
    if (pugi::xml_attribute ra = row.attribute("r")) {
      int64_t v = 0;
      if (!parse_int(trim_xml_space(ra.value()), v) || v < 1 || v > kMaxRow) return false;
      r = static_cast<int32_t>(v);
    } else {
      if (r > kMaxRow) return false;
      row.append_attribute("r") = std::to_string(r).c_str();
    }
    if (r <= last_row) return false;  // rows out of order or twice
    last_row = r;
    next_row = r + 1;
    RowEntry& entry = sheet.rows[r];
    entry.node = row;
    int32_t next_column = 1;
    int32_t last_column = 0;
    for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
      if (!is(c, "c")) continue;
      int32_t col = next_column;
      if (pugi::xml_attribute ca = c.attribute("r")) {
        const std::optional<Address> a = parse_address(trim_xml_space(ca.value()));
        if (!a || a->row != r) return false;
        col = a->column;
      } else {
        if (col > kMaxColumn) return false;
        c.append_attribute("r") = cell_name(r, col).c_str();
      }
      if (col <= last_column) return false;
      last_column = col;
      next_column = col + 1;
      entry.cells[col] = c;
      if (pugi::xml_node f = child(c, "f")) {
        if (std::string_view(f.attribute("t").value()) == "shared" && f.attribute("si") &&
            *f.text().get() != '\0')
          sheet.shared[f.attribute("si").value()] = {r, col, f.text().get()};
      }
    }
  }
  return true;
}

void read_column_styles(Sheet& sheet, const pugi::xml_node& root) {
  const pugi::xml_node cols = child(root, "cols");
  for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
    if (!is(c, "col") || !c.attribute("style")) continue;
    ColumnStyle s;
    if (!parse_int(c.attribute("min").value(), s.first) ||
        !parse_int(c.attribute("max").value(), s.last))
      continue;
    s.style = c.attribute("style").value();
    sheet.column_styles.push_back(s);
  }
}

// Writes pugixml's output into a string.
struct StringWriter final : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

std::string serialize(pugi::xml_document& doc) {
  // What is written is UTF-8, whatever the part was read in.
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_declaration && n.attribute("encoding"))
      n.attribute("encoding") = "UTF-8";
  StringWriter w;
  doc.save(w, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return w.out;
}

// What tells whether the file is still the one that was read: a change of
// any of these means someone else wrote it.
struct FileStamp {
  bool known = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
};

FileStamp stamp_of(const struct stat& st) {
  return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool same_stamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.modified.tv_sec == b.modified.tv_sec && a.modified.tv_nsec == b.modified.tv_nsec;
}

// More entries than a zip archive without its 64-bit extension holds; libzip
// keeps a few hundred bytes for each, before any part is read.
constexpr std::uint64_t kMaxZipEntries = 0xFFFF;

std::uint64_t little_endian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
  return v;
}

// Reads count bytes at offset; false when there are not that many.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t count, unsigned char* out)>;

// Whether the bytes have the frame of a zip archive that may be a workbook,
// seen from their first bytes (a part's header) and their end (the end
// records of the central directory), so that a file which is none is never
// read whole. Every end record that libzip would try is checked for the
// number of entries it announces.
bool zip_frame_fits(std::uint64_t size, const ReadAt& read_at) {
  constexpr std::size_t kEndRecord = 22;
  constexpr std::size_t kLocator = 20;  // of a 64-bit end record, just before the end record
  constexpr std::size_t kEndRecord64 = 56;
  unsigned char head[4];
  if (size < sizeof head + kEndRecord || !read_at(0, sizeof head, head) ||
      std::memcmp(head, "PK\3\4", 4) != 0)
    return false;
  // The end record is followed by a comment of at most 64 KiB.
  const auto tail_size =
      static_cast<std::size_t>(std::min<std::uint64_t>(size, 0xFFFF + kEndRecord + kLocator));
  std::vector<unsigned char> tail(tail_size);
  if (!read_at(size - tail_size, tail_size, tail.data())) return false;
  bool found = false;
  for (std::size_t i = 0; i + kEndRecord <= tail_size; ++i) {
    if (std::memcmp(&tail[i], "PK\5\6", 4) != 0) continue;
    found = true;
    if (i < kLocator || std::memcmp(&tail[i - kLocator], "PK\6\7", 4) != 0) continue;
    const std::uint64_t at = little_endian(&tail[i - kLocator + 8], 8);
    unsigned char record[kEndRecord64];
    if (at > size - kEndRecord64 || !read_at(at, sizeof record, record) ||
        std::memcmp(record, "PK\6\6", 4) != 0)
      continue;  // no end record libzip could use
    if (little_endian(record + 24, 8) > kMaxZipEntries ||
        little_endian(record + 32, 8) > kMaxZipEntries)
      return false;
  }
  return found;
}

// Reads the file and what it was when read; errno on failure, else 0. A
// file larger than kMaxFileSize, or without the frame of a zip archive, is
// not read: bytes stay empty, which no workbook is.
int read_workbook_file(const std::string& path, std::vector<char>& bytes, FileStamp& stamp) {
  bytes.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    return e;
  }
  stamp = stamp_of(st);
  const auto size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  int error = 0;
  const ReadAt read_at = [&](std::uint64_t offset, std::size_t count, unsigned char* out) {
    for (std::size_t done = 0; done < count;) {
      const ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n < 0) error = errno;
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    return true;
  };
  if (size > kMaxFileSize || !zip_frame_fits(size, read_at)) {
    ::close(fd);
    return error;
  }
  bytes.reserve(static_cast<std::size_t>(size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      bytes.clear();
      return e;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
    // Grown past the cap since it was measured.
    if (bytes.size() > kMaxFileSize) {
      bytes.clear();
      break;
    }
  }
  ::close(fd);
  return 0;
}

}  // namespace

// ================================================================= Impl

struct Workbook::Impl {
  std::string path;
  std::vector<char> bytes;
  ZipReader source;
  FileStamp stamp;  // of the file as read or last saved
  std::string workbook_part;
  std::string workbook_text;
  pugi::xml_document workbook_doc;
  // The parsed_size of what is kept parsed: the workbook part, the shared
  // strings and the sheets loaded.
  std::uint64_t parsed = 0;
  std::vector<Relationship> workbook_rels;
  std::vector<std::unique_ptr<Sheet>> sheets;  // in the workbook's order
  std::vector<std::string> shared_strings;
  std::vector<char> date_styles;  // by cell format index
  bool date1904 = false;
  Sheet* current = nullptr;
  bool formulas_removed = false;
  std::string empty_name;

  bool open_source(std::string& problem);
  bool parse_part(const std::string& part, std::string& text, pugi::xml_document& doc,
                  std::uint64_t* cost = nullptr) const;
  std::vector<Relationship> relationships_of(const std::string& part) const;
  bool load(std::string& problem);
  bool load_sheet(Sheet& sheet);
  void unload_sheet(Sheet& sheet);

  CellValue value_of(const Sheet& sheet, int32_t row, int32_t column, int depth) const;
  CellValue cached_value(const pugi::xml_node& cell) const;
  std::optional<Address> plain_reference(const Sheet& sheet, const pugi::xml_node& cell,
                                         int32_t row, int32_t column) const;

  pugi::xml_node cell_for_writing(Sheet& sheet, int32_t row, int32_t column);
  void remove_value(Sheet& sheet, pugi::xml_node cell, int32_t row, int32_t column);
  void unshare(Sheet& sheet, const std::string& si);
  void drop_stale_values();
  std::string new_cell_style(const Sheet& sheet, const RowEntry& row, int32_t column) const;
};

bool Workbook::Impl::open_source(std::string& problem) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &err);
  // Not a zip archive at all: no part to name.
  if (src == nullptr) {
    problem.clear();
    zip_error_fini(&err);
    return false;
  }
  source.zip = zip_open_from_source(src, ZIP_RDONLY, &err);
  if (source.zip == nullptr) {
    zip_source_free(src);
    problem.clear();
    zip_error_fini(&err);
    return false;
  }
  zip_error_fini(&err);
  return true;
}

// Parses a part where it lies in text, which must live as long as doc. A
// part that would take more memory than is left of kMaxParsedSize, besides
// what is kept parsed, is refused before it is parsed (and, when its size
// alone is too much, before it is unpacked). cost: its parsed_size.
bool Workbook::Impl::parse_part(const std::string& part, std::string& text, pugi::xml_document& doc,
                                std::uint64_t* cost) const {
  const std::uint64_t left = kMaxParsedSize - parsed;
  const zip_int64_t index = locate(source.zip, part);
  if (index < 0 || !read_entry(source.zip, static_cast<zip_uint64_t>(index), left, text))
    return false;
  const std::uint64_t size = parsed_size(text);
  if (size > left || !doc.load_buffer_inplace(text.data(), text.size(), kParseOptions)) {
    doc.reset();
    std::string().swap(text);
    return false;
  }
  if (cost) *cost = size;
  return true;
}

std::vector<Relationship> Workbook::Impl::relationships_of(const std::string& part) const {
  std::vector<Relationship> rels;
  std::string text;
  pugi::xml_document doc;
  if (!parse_part(rels_part_of(part), text, doc)) return rels;
  const pugi::xml_node root = doc.document_element();
  for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
    if (!is(r, "Relationship")) continue;
    Relationship rel;
    rel.id = r.attribute("Id").value();
    rel.type = r.attribute("Type").value();
    rel.external = equal_ci(r.attribute("TargetMode").value(), "External");
    rel.target = rel.external ? r.attribute("Target").value()
                              : resolve_target(part, r.attribute("Target").value());
    rels.push_back(rel);
  }
  return rels;
}

bool Workbook::Impl::load(std::string& problem) {
  const ReadAt read_bytes = [this](std::uint64_t offset, std::size_t count, unsigned char* out) {
    if (offset > bytes.size() || count > bytes.size() - offset) return false;
    std::memcpy(out, bytes.data() + offset, count);
    return true;
  };
  if (bytes.size() > kMaxFileSize || !zip_frame_fits(bytes.size(), read_bytes) ||
      !open_source(problem))
    return false;
  for (const Relationship& r : relationships_of(""))
    if (ends_with_ci(r.type, "/officeDocument") && !r.external) workbook_part = r.target;
  if (workbook_part.empty()) workbook_part = "xl/workbook.xml";
  std::uint64_t cost = 0;
  if (!parse_part(workbook_part, workbook_text, workbook_doc, &cost)) {
    problem = workbook_part;
    return false;
  }
  parsed += cost;
  const pugi::xml_node root = workbook_doc.document_element();
  if (!is(root, "workbook")) {
    problem = workbook_part;
    return false;
  }
  workbook_rels = relationships_of(workbook_part);
  const pugi::xml_attribute d1904 = attribute(child(root, "workbookPr"), "date1904");
  date1904 = std::string_view(d1904.value()) == "1" || std::string_view(d1904.value()) == "true";

  for (pugi::xml_node s = child(child(root, "sheets"), "sheet"); s; s = s.next_sibling()) {
    if (!is(s, "sheet")) continue;
    auto sheet = std::make_unique<Sheet>();
    sheet->name = s.attribute("name").value();
    std::string rid;
    for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
      if (local_name(a.name()) == "id" && std::string_view(a.name()).find(':') != std::string::npos)
        rid = a.value();
    for (const Relationship& r : workbook_rels)
      if (r.id == rid && !r.external) sheet->part = r.target;
    sheets.push_back(std::move(sheet));
  }
  // A sheet too large to be one of ours is refused now, by its name, not
  // when a batch comes to it.
  for (const auto& sheet : sheets) {
    if (sheet->part.empty()) continue;
    const zip_int64_t index = locate(source.zip, sheet->part);
    zip_stat_t st;
    zip_stat_init(&st);
    if (index >= 0 && zip_stat_index(source.zip, static_cast<zip_uint64_t>(index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && st.size > kMaxPartSize) {
      problem = sheet->part;
      return false;
    }
  }

  for (const Relationship& r : workbook_rels) {
    if (r.external) continue;
    if (ends_with_ci(r.type, "/sharedStrings")) {
      std::string text;
      pugi::xml_document sst;
      if (!parse_part(r.target, text, sst, &cost)) {
        problem = r.target;
        return false;
      }
      parsed += cost;  // what the strings keep, at most
      for (pugi::xml_node si = sst.document_element().first_child(); si; si = si.next_sibling())
        if (is(si, "si")) shared_strings.push_back(string_item_text(si));
    } else if (ends_with_ci(r.type, "/styles")) {
      std::string text;
      pugi::xml_document styles;
      if (!parse_part(r.target, text, styles)) {
        problem = r.target;
        return false;
      }
      const pugi::xml_node sroot = styles.document_element();
      std::set<int64_t> custom_dates;
      for (pugi::xml_node f = child(child(sroot, "numFmts"), "numFmt"); f; f = f.next_sibling()) {
        int64_t id = 0;
        if (is(f, "numFmt") && parse_int(f.attribute("numFmtId").value(), id) &&
            custom_date_format(f.attribute("formatCode").value()))
          custom_dates.insert(id);
      }
      for (pugi::xml_node xf = child(child(sroot, "cellXfs"), "xf"); xf; xf = xf.next_sibling()) {
        if (!is(xf, "xf")) continue;
        int64_t id = 0;
        const bool has_id = parse_int(xf.attribute("numFmtId").value(), id);
        date_styles.push_back(has_id && (builtin_date_format(id) || custom_dates.count(id) > 0));
      }
    }
  }
  return true;
}

bool Workbook::Impl::load_sheet(Sheet& sheet) {
  if (sheet.part.empty() || !parse_part(sheet.part, sheet.text, sheet.doc, &sheet.cost))
    return false;
  parsed += sheet.cost;
  const pugi::xml_node root = sheet.doc.document_element();
  if (!is(root, "worksheet")) return false;
  sheet.data = child(root, "sheetData");
  if (!sheet.data) return false;
  sheet.prefix = prefix_of(sheet.data.name());
  read_column_styles(sheet, root);
  return index_sheet(sheet);
}

void Workbook::Impl::unload_sheet(Sheet& sheet) {
  parsed -= sheet.cost;
  sheet.cost = 0;
  sheet.doc.reset();
  std::string().swap(sheet.text);  // frees it, which an assignment may not
  sheet.data = {};
  sheet.prefix.clear();
  sheet.rows.clear();
  sheet.shared.clear();
  sheet.column_styles.clear();
}

namespace {

// Whether a formula cell holds its value: an inline string, or a <v> that
// is not empty. Writers that leave the value to the spreadsheet program
// write no <v>, or an empty one (also in a text cell).
bool stores_value(const pugi::xml_node& cell) {
  if (std::string_view(cell.attribute("t").value()) == "inlineStr")
    return static_cast<bool>(child(cell, "is"));
  const pugi::xml_node v = child(cell, "v");
  return v && !trim_xml_space(v.text().get()).empty();
}

}  // namespace

CellValue Workbook::Impl::cached_value(const pugi::xml_node& cell) const {
  CellValue v;
  const std::string_view type = cell.attribute("t").value();
  if (type == "inlineStr") {
    if (pugi::xml_node inline_string = child(cell, "is")) {
      v.kind = CellKind::kText;
      v.text = string_item_text(inline_string);
    }
    return v;
  }
  const pugi::xml_node vnode = child(cell, "v");
  if (!vnode) return v;
  const std::string raw = vnode.text().get();
  if (type == "s") {
    int64_t index = -1;
    if (parse_int(trim_xml_space(raw), index) && index >= 0 &&
        static_cast<uint64_t>(index) < shared_strings.size()) {
      v.kind = CellKind::kText;
      v.text = shared_strings[static_cast<std::size_t>(index)];
    } else {
      set_error(v, "#REF!");
    }
  } else if (type == "str") {
    v.kind = CellKind::kText;
    v.text = decode_escapes(raw);
  } else if (type == "b") {
    const std::string_view b = trim_xml_space(raw);
    if (b == "1" || b == "0") {
      v.kind = CellKind::kRefused;
      v.refused = RefusedValue::kTruth;
      v.number = b == "1" ? 1.0 : 0.0;
      v.text = b == "1" ? "TRUE" : "FALSE";
    } else {
      set_error(v, "#VALUE!");
    }
  } else if (type == "e") {
    set_error(v, raw.empty() ? std::string("#N/A") : raw);
  } else if (type == "d") {
    const std::optional<double> days = days_from_iso_text(trim_xml_space(raw));
    if (days) set_date(v, *days);
    // What the file says, as it says it.
    v.kind = CellKind::kRefused;
    v.text = raw.empty() ? std::string("#DATE") : raw;
  } else if (type.empty() || type == "n") {
    const std::optional<double> number = parse_xml_number(raw);
    if (!number) {
      set_error(v, "#NUM!");
      return v;
    }
    int64_t style = 0;
    const bool styled = parse_int(cell.attribute("s").value(), style);
    if (styled && style >= 0 && static_cast<uint64_t>(style) < date_styles.size() &&
        date_styles[static_cast<std::size_t>(style)]) {
      // A time of day alone is the same in both date systems.
      const bool time_only = *number >= 0.0 && *number < 1.0;
      set_date(v, *number + (date1904 && !time_only ? 1462.0 : 0.0));
      return v;
    }
    v.kind = CellKind::kNumber;
    v.number = *number;
  } else {
    set_error(v, "#VALUE!");
  }
  return v;
}

std::optional<Address> Workbook::Impl::plain_reference(const Sheet& sheet,
                                                       const pugi::xml_node& cell, int32_t row,
                                                       int32_t column) const {
  const pugi::xml_node f = child(cell, "f");
  if (!f) return std::nullopt;
  std::string text = f.text().get();
  if (std::string_view(f.attribute("t").value()) == "shared" && text.empty()) {
    const auto master = sheet.shared.find(f.attribute("si").value());
    if (master == sheet.shared.end()) return std::nullopt;
    text = shift_formula(master->second.text, row - master->second.row,
                         column - master->second.column);
  }
  std::string_view s = trim_xml_space(text);
  if (!s.empty() && s.front() == '=') s = trim_xml_space(s.substr(1));
  // Optionally qualified by this sheet's own name.
  if (const auto bang = s.rfind('!'); bang != std::string_view::npos) {
    std::string_view qualifier = s.substr(0, bang);
    std::string name;
    if (qualifier.size() >= 2 && qualifier.front() == '\'' && qualifier.back() == '\'') {
      const std::string_view q = qualifier.substr(1, qualifier.size() - 2);
      for (std::size_t i = 0; i < q.size(); ++i) {
        name += q[i];
        if (q[i] == '\'' && i + 1 < q.size() && q[i + 1] == '\'') ++i;
      }
    } else {
      name = std::string(qualifier);
    }
    if (name != sheet.name) return std::nullopt;
    s = s.substr(bang + 1);
  }
  return parse_address(s);
}

CellValue Workbook::Impl::value_of(const Sheet& sheet, int32_t row, int32_t column,
                                   int depth) const {
  const pugi::xml_node cell = sheet.find(row, column);
  if (!cell) return {};
  if (depth < kMaxReferenceChain)
    if (const std::optional<Address> ref = plain_reference(sheet, cell, row, column))
      return value_of(sheet, ref->row, ref->column, depth + 1);
  if (const pugi::xml_node f = child(cell, "f"); f && !stores_value(cell)) {
    // Neither empty nor a number: the value is whatever the formula gives,
    // and the workbook does not say.
    CellValue v;
    v.kind = CellKind::kRefused;
    v.formula_without_value = true;
    std::string text = f.text().get();
    v.text = text.empty() ? std::string("=") : "=" + text;
    return v;
  }
  return cached_value(cell);
}

std::string Workbook::Impl::new_cell_style(const Sheet& sheet, const RowEntry& row,
                                           int32_t column) const {
  const std::string_view custom = row.node.attribute("customFormat").value();
  if ((custom == "1" || custom == "true") && row.node.attribute("s"))
    return row.node.attribute("s").value();
  for (const ColumnStyle& c : sheet.column_styles)
    if (column >= c.first && column <= c.last) return c.style;
  return {};
}

pugi::xml_node Workbook::Impl::cell_for_writing(Sheet& sheet, int32_t row, int32_t column) {
  auto r = sheet.rows.lower_bound(row);
  if (r == sheet.rows.end() || r->first != row) {
    pugi::xml_node node = r == sheet.rows.end() ? sheet.data.append_child(sheet.el("row").c_str())
                                                : sheet.data.insert_child_before(
                                                      sheet.el("row").c_str(), r->second.node);
    node.append_attribute("r") = std::to_string(row).c_str();
    r = sheet.rows.emplace_hint(r, row, RowEntry{node, {}});
  }
  RowEntry& entry = r->second;
  auto c = entry.cells.lower_bound(column);
  if (c != entry.cells.end() && c->first == column) return c->second;
  // The row's span hint may no longer cover its cells; it is optional.
  entry.node.remove_attribute("spans");
  pugi::xml_node node = c == entry.cells.end()
                            ? entry.node.append_child(sheet.el("c").c_str())
                            : entry.node.insert_child_before(sheet.el("c").c_str(), c->second);
  node.append_attribute("r") = cell_name(row, column).c_str();
  const std::string style = new_cell_style(sheet, entry, column);
  if (!style.empty()) node.append_attribute("s") = style.c_str();
  entry.cells.emplace_hint(c, column, node);
  return node;
}

// A shared formula whose first cell changes: every cell of the group gets
// its own copy of the formula.
void Workbook::Impl::unshare(Sheet& sheet, const std::string& si) {
  const auto group = sheet.shared.find(si);
  if (group == sheet.shared.end()) return;
  const SharedFormula master = group->second;
  sheet.shared.erase(group);
  for (auto& [r, entry] : sheet.rows) {
    if (r < master.row) continue;
    for (auto& [col, cell] : entry.cells) {
      pugi::xml_node f = child(cell, "f");
      if (!f || std::string_view(f.attribute("t").value()) != "shared" ||
          si != f.attribute("si").value())
        continue;
      const std::string text = shift_formula(master.text, r - master.row, col - master.column);
      f.remove_attribute("t");
      f.remove_attribute("si");
      f.remove_attribute("ref");
      f.text().set(text.c_str());
    }
  }
}

void Workbook::Impl::remove_value(Sheet& sheet, pugi::xml_node cell, int32_t row, int32_t column) {
  sheet.changed[row].insert(column);
  if (pugi::xml_node f = child(cell, "f")) {
    const std::string si = f.attribute("si").value();
    if (std::string_view(f.attribute("t").value()) == "shared" && !si.empty()) {
      const auto group = sheet.shared.find(si);
      if (group != sheet.shared.end() && group->second.row == row && group->second.column == column)
        unshare(sheet, si);
    }
    formulas_removed = true;
  }
  for (const char* name : {"f", "v", "is"})
    while (pugi::xml_node n = child(cell, name)) cell.remove_child(n);
  for (const char* name : {"t", "cm", "vm"}) cell.remove_attribute(name);
  sheet.modified = true;
}

namespace {

bool touches(const std::map<int32_t, std::set<int32_t>>& cells, const CellBlock& b) {
  for (auto r = cells.lower_bound(b.first_row); r != cells.end() && r->first <= b.last_row; ++r) {
    const auto c = r->second.lower_bound(b.first_column);
    if (c != r->second.end() && *c <= b.last_column) return true;
  }
  return false;
}

void drop_stored_value(pugi::xml_node cell) {
  while (pugi::xml_node v = child(cell, "v")) cell.remove_child(v);
  cell.remove_attribute("t");
}

}  // namespace

// A formula's stored value is what a spreadsheet program computed when it
// last saved. Once a cell it may depend on changed, that value is stale:
// readers of stored values (and programs that do not recompute on load)
// would show it beside the new results. Such values are dropped, following
// formulas that depend on dropped ones; where a formula may reach beyond
// its own sheet's cells, its value is dropped as well.
void Workbook::Impl::drop_stale_values() {
  std::map<const Sheet*, std::map<int32_t, std::set<int32_t>>> dirty;
  for (const auto& s : sheets)
    if (!s->changed.empty()) dirty[s.get()] = s->changed;
  if (dirty.empty()) return;

  struct Formula {
    Sheet* sheet;
    pugi::xml_node cell;
    int32_t row, column;
    FormulaReferences refs;
    std::optional<CellBlock> array;  // the cells an array formula fills
  };
  std::vector<Formula> formulas;
  for (auto& s : sheets) {
    if (!s->data) {
      if (s->part.empty() || !load_sheet(*s)) {
        unload_sheet(*s);
        continue;
      }
    }
    for (const auto& [r, entry] : s->rows)
      for (const auto& [col, cell] : entry.cells) {
        const pugi::xml_node f = child(cell, "f");
        if (!f) continue;
        std::string text = f.text().get();
        const std::string_view kind = f.attribute("t").value();
        if (kind == "shared" && text.empty()) {
          const auto master = s->shared.find(f.attribute("si").value());
          if (master != s->shared.end())
            text = shift_formula(master->second.text, r - master->second.row,
                                 col - master->second.column);
        }
        Formula formula{s.get(), cell, r, col, formula_references(text, s->name), std::nullopt};
        if (text.empty()) formula.refs.unsure = true;
        if (kind == "array") {
          const std::string_view ref = f.attribute("ref").value();
          const auto colon = ref.find(':');
          const auto a = parse_address(ref.substr(0, colon));
          const auto b = colon == std::string_view::npos ? a : parse_address(ref.substr(colon + 1));
          if (a && b) formula.array = CellBlock{a->row, a->column, b->row, b->column};
        }
        formulas.push_back(std::move(formula));
      }
  }

  std::vector<char> dropped(formulas.size(), 0);
  for (bool more = true; more;) {
    more = false;
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      if (dropped[i]) continue;
      Formula& f = formulas[i];
      bool stale = f.refs.unsure;
      if (const auto own = dirty.find(f.sheet); !stale && own != dirty.end())
        stale = std::any_of(f.refs.blocks.begin(), f.refs.blocks.end(),
                            [&](const CellBlock& b) { return touches(own->second, b); });
      if (!stale) continue;
      dropped[i] = 1;
      more = true;
      drop_stored_value(f.cell);
      f.sheet->modified = true;
      auto& cells = dirty[f.sheet];
      cells[f.row].insert(f.column);
      if (f.array)
        for (int32_t r = f.array->first_row; r <= f.array->last_row; ++r)
          for (int32_t c = f.array->first_column; c <= f.array->last_column; ++c)
            if (const pugi::xml_node cell = f.sheet->find(r, c); cell && !child(cell, "f")) {
              drop_stored_value(cell);
              cells[r].insert(c);
            }
    }
  }
}

// ============================================================= Workbook

Workbook::Workbook(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Workbook::~Workbook() = default;

WorkbookOpening Workbook::open(const std::string& path) {
  WorkbookOpening result;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    result.problem = ec && ec != std::errc::no_such_file_or_directory ? WorkbookProblem::kUnreadable
                                                                      : WorkbookProblem::kNotFound;
    if (result.problem == WorkbookProblem::kUnreadable) result.detail = ec.message();
    return result;
  }
  if (!fs::is_regular_file(st)) {
    result.problem = WorkbookProblem::kNotAFile;
    return result;
  }
  // A lock we left behind in a crash does not keep the workbook from the user.
  remove_stale_own_lock(path);
  if (std::string lock = workbook_lock_file(path); !lock.empty()) {
    result.problem = WorkbookProblem::kLocked;
    result.detail = lock;
    return result;
  }
  std::vector<char> bytes;
  FileStamp stamp;
  if (const int e = read_workbook_file(path, bytes, stamp); e != 0) {
    result.problem = WorkbookProblem::kUnreadable;
    result.detail = std::strerror(e);
    return result;
  }
  // Saving replaces the file the path leads to, also through a link.
  const fs::path real = fs::canonical(path, ec);
  result = from_bytes(std::move(bytes), ec ? path : real.string());
  if (result.workbook) result.workbook->impl_->stamp = stamp;
  return result;
}

WorkbookOpening Workbook::from_bytes(std::vector<char> bytes, const std::string& path) {
  WorkbookOpening result;
  auto impl = std::make_unique<Impl>();
  impl->path = path;
  impl->bytes = std::move(bytes);
  std::string problem;
  if (!impl->load(problem)) {
    result.problem = WorkbookProblem::kNotAWorkbook;
    result.detail = problem;
    return result;
  }
  result.workbook.reset(new Workbook(std::move(impl)));
  return result;
}

const std::string& Workbook::path() const {
  return impl_->path;
}

std::vector<std::string> Workbook::sheet_names() const {
  std::vector<std::string> names;
  for (const auto& s : impl_->sheets) names.push_back(s->name);
  return names;
}

SheetSelection Workbook::select_sheet(std::string_view name) {
  impl_->current = nullptr;
  for (auto& s : impl_->sheets) {
    if (s->name != name) continue;
    if (!s->data) {
      if (s->part.empty()) return SheetSelection::kMissing;
      if (!impl_->load_sheet(*s)) {
        // Not a worksheet at all (a chart sheet) is no sheet to work on.
        const pugi::xml_node root = s->doc.document_element();
        const bool chart = root && !is(root, "worksheet");
        impl_->unload_sheet(*s);
        return chart ? SheetSelection::kMissing : SheetSelection::kDamaged;
      }
    }
    impl_->current = s.get();
    return SheetSelection::kSelected;
  }
  return SheetSelection::kMissing;
}

std::string Workbook::sheet_part(std::string_view name) const {
  for (const auto& s : impl_->sheets)
    if (s->name == name) return s->part;
  return {};
}

bool Workbook::has_current_sheet() const {
  return impl_->current != nullptr;
}

const std::string& Workbook::current_sheet_name() const {
  return impl_->current ? impl_->current->name : impl_->empty_name;
}

namespace {

void check_address(int32_t row, int32_t column) {
  if (row < 1 || row > kMaxRow || column < 1 || column > kMaxColumn)
    throw RuntimeError(1004, "Application-defined or object-defined error");
}

}  // namespace

CellValue Workbook::read(int32_t row, int32_t column) const {
  if (impl_->current == nullptr) throw RuntimeError(91);
  check_address(row, column);
  return impl_->value_of(*impl_->current, row, column, 0);
}

void Workbook::write_text(int32_t row, int32_t column, std::string_view text) {
  if (impl_->current == nullptr) throw RuntimeError(91);
  check_address(row, column);
  Sheet& sheet = *impl_->current;
  pugi::xml_node cell = impl_->cell_for_writing(sheet, row, column);
  impl_->remove_value(sheet, cell, row, column);
  cell.append_attribute("t") = "inlineStr";
  pugi::xml_node is_node = cell.append_child(sheet.el("is").c_str());
  pugi::xml_node t = is_node.append_child(sheet.el("t").c_str());
  const std::string encoded = encode_text(text);
  if (!encoded.empty() && (encoded.front() == ' ' || encoded.back() == ' ' ||
                           encoded.find_first_of("\t\n") != std::string::npos ||
                           encoded.find("  ") != std::string::npos))
    t.append_attribute("xml:space") = "preserve";
  t.text().set(encoded.c_str());
}

void Workbook::write_number(int32_t row, int32_t column, double value) {
  if (impl_->current == nullptr) throw RuntimeError(91);
  check_address(row, column);
  if (!std::isfinite(value)) throw RuntimeError(err::kOverflow);
  Sheet& sheet = *impl_->current;
  pugi::xml_node cell = impl_->cell_for_writing(sheet, row, column);
  impl_->remove_value(sheet, cell, row, column);
  cell.append_child(sheet.el("v").c_str()).text().set(xml_number(value).c_str());
}

void Workbook::clear(int32_t first_row, int32_t first_column, int32_t rows, int32_t columns) {
  if (impl_->current == nullptr) throw RuntimeError(91);
  if (rows <= 0 || columns <= 0) return;
  check_address(first_row, first_column);
  check_address(first_row + rows - 1, first_column + columns - 1);
  Sheet& sheet = *impl_->current;
  const int32_t last_row = first_row + rows - 1;
  const int32_t last_column = first_column + columns - 1;
  for (auto r = sheet.rows.lower_bound(first_row); r != sheet.rows.end() && r->first <= last_row;
       ++r) {
    auto& cells = r->second.cells;
    for (auto c = cells.lower_bound(first_column); c != cells.end() && c->first <= last_column;) {
      pugi::xml_node cell = c->second;
      const bool has_value = child(cell, "v") || child(cell, "is") || child(cell, "f");
      if (has_value) impl_->remove_value(sheet, cell, r->first, c->first);
      if (!cell.attribute("s")) {
        r->second.node.remove_child(cell);
        c = cells.erase(c);
        sheet.modified = true;
      } else {
        ++c;
      }
    }
  }
}

bool Workbook::modified() const {
  for (const auto& s : impl_->sheets)
    if (s->modified) return true;
  return false;
}

bool Workbook::changed_on_disk() const {
  const FileStamp& was = impl_->stamp;
  if (!was.known) return false;
  struct stat st {};
  if (::stat(impl_->path.c_str(), &st) != 0) return true;
  return !same_stamp(was, stamp_of(st));
}

bool Workbook::save_to_bytes(std::vector<char>& out_bytes, std::string& error) {
  Impl& d = *impl_;
  d.drop_stale_values();
  std::map<std::string, std::string> replaced;  // by lower-case part name
  std::set<std::string> dropped;
  const auto key = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };

  for (const auto& s : d.sheets) {
    if (!s->modified) continue;
    // The used range as it is now.
    int32_t top = 0, bottom = 0, left = 0, right = 0;
    for (const auto& [r, entry] : s->rows) {
      if (entry.cells.empty()) continue;
      if (top == 0) top = r;
      bottom = r;
      const int32_t first = entry.cells.begin()->first;
      const int32_t last = entry.cells.rbegin()->first;
      if (left == 0 || first < left) left = first;
      if (last > right) right = last;
    }
    const std::string range = top == 0
                                  ? std::string("A1")
                                  : (top == bottom && left == right
                                         ? cell_name(top, left)
                                         : cell_name(top, left) + ":" + cell_name(bottom, right));
    if (pugi::xml_node dim = child(s->doc.document_element(), "dimension")) {
      if (dim.attribute("ref"))
        dim.attribute("ref") = range.c_str();
      else
        dim.append_attribute("ref") = range.c_str();
    }
    replaced[key(s->part)] = serialize(s->doc);
  }

  // A spreadsheet program recalculates on load what refers to changed cells.
  pugi::xml_node root = d.workbook_doc.document_element();
  pugi::xml_node calc = child(root, "calcPr");
  if (!calc) {
    pugi::xml_node after;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
      if (is(n, "sheets") || is(n, "functionGroups") || is(n, "externalReferences") ||
          is(n, "definedNames"))
        after = n;
    const std::string name = prefix_of(root.name()) + "calcPr";
    calc = after ? root.insert_child_after(name.c_str(), after) : root.append_child(name.c_str());
  }
  if (calc.attribute("fullCalcOnLoad"))
    calc.attribute("fullCalcOnLoad") = "1";
  else
    calc.append_attribute("fullCalcOnLoad") = "1";
  replaced[key(d.workbook_part)] = serialize(d.workbook_doc);

  // Formulas replaced by values leave the calculation chain pointing at
  // cells without formula, which spreadsheet programs report as damage; it
  // is rebuilt on load without it.
  if (d.formulas_removed) {
    for (auto r = d.workbook_rels.begin(); r != d.workbook_rels.end(); ++r) {
      if (!ends_with_ci(r->type, "/calcChain") || r->external) continue;
      const std::string chain = r->target;
      dropped.insert(key(chain));
      std::string rels_text;
      pugi::xml_document rels;
      const std::string rels_part = rels_part_of(d.workbook_part);
      if (d.parse_part(rels_part, rels_text, rels)) {
        pugi::xml_node rroot = rels.document_element();
        for (pugi::xml_node n = rroot.first_child(); n;) {
          pugi::xml_node next = n.next_sibling();
          if (is(n, "Relationship") && r->id == n.attribute("Id").value()) rroot.remove_child(n);
          n = next;
        }
        replaced[key(rels_part)] = serialize(rels);
      }
      std::string types_text;
      pugi::xml_document types;
      if (d.parse_part("[Content_Types].xml", types_text, types)) {
        pugi::xml_node troot = types.document_element();
        for (pugi::xml_node n = troot.first_child(); n;) {
          pugi::xml_node next = n.next_sibling();
          std::string_view part_name = n.attribute("PartName").value();
          if (!part_name.empty() && part_name.front() == '/') part_name.remove_prefix(1);
          if (is(n, "Override") && equal_ci(part_name, chain)) troot.remove_child(n);
          n = next;
        }
        replaced[key("[Content_Types].xml")] = serialize(types);
      }
      break;
    }
  }

  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* out_src = zip_source_buffer_create(nullptr, 0, 0, &err);
  if (out_src == nullptr) {
    error = zip_error_strerror(&err);
    zip_error_fini(&err);
    return false;
  }
  zip_source_keep(out_src);
  zip_t* out = zip_open_from_source(out_src, ZIP_TRUNCATE, &err);
  if (out == nullptr) {
    error = zip_error_strerror(&err);
    zip_error_fini(&err);
    zip_source_free(out_src);
    return false;
  }
  zip_error_fini(&err);

  bool ok = true;
  const zip_int64_t entries = zip_get_num_entries(d.source.zip, 0);
  for (zip_int64_t i = 0; ok && i < entries; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw_name = zip_get_name(d.source.zip, index, 0);
    if (raw_name == nullptr) continue;
    const std::string name(raw_name);
    if (dropped.count(key(name)) > 0) continue;
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(d.source.zip, index, 0, &st);
    if (!name.empty() && name.back() == '/') {
      ok = zip_dir_add(out, name.c_str(), 0) >= 0;
      continue;
    }
    const auto rep = replaced.find(key(name));
    zip_source_t* src = nullptr;
    if (rep != replaced.end())
      src = zip_source_buffer(out, rep->second.data(), rep->second.size(), 0);
    else
      src = zip_source_zip(out, d.source.zip, index, 0, 0, -1);  // copied as it is stored
    if (src == nullptr) {
      ok = false;
      break;
    }
    const zip_int64_t added = zip_file_add(out, name.c_str(), src, 0);
    if (added < 0) {
      zip_source_free(src);
      ok = false;
      break;
    }
    if (rep != replaced.end() && (st.valid & ZIP_STAT_MTIME))
      zip_file_set_mtime(out, static_cast<zip_uint64_t>(added), st.mtime, 0);
    // A rewritten part is deflated at the fastest level: libzip's default,
    // the strongest, takes about six times as long on a sheet of ten
    // thousand rows for a file a third smaller.
    if (rep != replaced.end())
      zip_set_file_compression(out, static_cast<zip_uint64_t>(added), ZIP_CM_DEFLATE, 1);
  }
  if (!ok) {
    error = zip_strerror(out);
    zip_discard(out);
    zip_source_free(out_src);
    return false;
  }
  if (zip_close(out) != 0) {
    error = zip_strerror(out);
    zip_discard(out);
    zip_source_free(out_src);
    return false;
  }
  std::vector<char> bytes;
  if (zip_source_open(out_src) == 0) {
    zip_source_seek(out_src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(out_src);
    zip_source_seek(out_src, 0, SEEK_SET);
    if (size > 0) {
      bytes.resize(static_cast<std::size_t>(size));
      ok = zip_source_read(out_src, bytes.data(), bytes.size()) == size;
    } else {
      ok = false;
    }
    zip_source_close(out_src);
  } else {
    ok = false;
  }
  zip_source_free(out_src);
  if (!ok) {
    error = "the archive could not be written";
    return false;
  }
  out_bytes = std::move(bytes);
  return true;
}

bool Workbook::save(std::string& error) {
  return save_if_unchanged(error) == SaveOutcome::kSaved;
}

Workbook::SaveOutcome Workbook::save_if_unchanged(std::string& error) {
  if (!modified()) return SaveOutcome::kSaved;
  const std::string changed_text = "the file was changed by another program";
  if (changed_on_disk()) {
    error = changed_text;
    return SaveOutcome::kChangedOnDisk;
  }
  std::vector<char> bytes;
  if (!save_to_bytes(bytes, error)) return SaveOutcome::kFailed;
  // Building and syncing the bytes takes a while: another program's save
  // meanwhile is looked for once more just before the rename.
  bool changed = false;
  if (const FileResult written =
          replace_file_checked(impl_->path, std::string_view(bytes.data(), bytes.size()),
                               [&]() -> FileResult {
                                 if (!changed_on_disk()) return {};
                                 changed = true;
                                 return {false, 0, changed_text};
                               });
      !written) {
    error = written.reason;
    return changed ? SaveOutcome::kChangedOnDisk : SaveOutcome::kFailed;
  }
  // From here on the file is what the workbook holds.
  Impl& d = *impl_;
  struct stat st {};
  if (d.stamp.known && ::stat(d.path.c_str(), &st) == 0) d.stamp = stamp_of(st);
  std::vector<char> old_bytes = std::move(d.bytes);
  ZipReader old;
  std::swap(old.zip, d.source.zip);
  d.bytes = std::move(bytes);
  std::string problem;
  if (!d.open_source(problem)) {
    // Cannot happen with what was just written; keep reading the old parts.
    d.bytes = std::move(old_bytes);
    std::swap(old.zip, d.source.zip);
  }
  for (auto& s : d.sheets) {
    s->modified = false;
    s->changed.clear();
  }
  if (d.formulas_removed)
    std::erase_if(d.workbook_rels, [](const Relationship& r) {
      return !r.external && ends_with_ci(r.type, "/calcChain");
    });
  d.formulas_removed = false;
  return SaveOutcome::kSaved;
}

// ======================================================= free functions

std::string cell_text(const CellValue& value) {
  switch (value.kind) {
    case CellKind::kEmpty:
      return {};
    case CellKind::kNumber:
      return number_text(value.number);
    case CellKind::kText:
    case CellKind::kRefused:
      return value.text;
  }
  return {};
}

std::string cell_name(int32_t row, int32_t column) {
  return column_name(column) + std::to_string(row);
}

namespace {

// A character of a name or a reference in a formula.
bool formula_ident(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$' ||
         c == '\\';
}

// A whole column ("$C") or a whole row ("7") as one end of a range: its
// number, or nothing when the text is none.
std::optional<int32_t> whole_line(std::string_view t, bool letters) {
  std::size_t k = !t.empty() && t[0] == '$' ? 1 : 0;
  if (k == t.size()) return std::nullopt;
  int64_t v = 0;
  for (; k < t.size(); ++k) {
    const char ch = t[k];
    if (letters) {
      if (!std::isalpha(static_cast<unsigned char>(ch)) || k > 3) return std::nullopt;
      v = v * 26 + (std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1);
    } else {
      if (!std::isdigit(static_cast<unsigned char>(ch)) || k > 8) return std::nullopt;
      v = v * 10 + (ch - '0');
    }
  }
  if (v < 1 || v > (letters ? kMaxColumn : kMaxRow)) return std::nullopt;
  return static_cast<int32_t>(v);
}

}  // namespace

std::string shift_formula(std::string_view f, int32_t rows, int32_t columns) {
  std::string out;
  out.reserve(f.size() + 8);
  const auto ident = formula_ident;
  std::size_t i = 0;
  while (i < f.size()) {
    const char c = f[i];
    if (c == '"' || c == '\'') {  // string literal or quoted sheet name
      const std::size_t start = i++;
      while (i < f.size()) {
        if (f[i] == c) {
          if (i + 1 < f.size() && f[i + 1] == c) {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
      out.append(f.substr(start, i - start));
      continue;
    }
    if (c == '[') {  // structured reference or external book
      const std::size_t start = i;
      int depth = 0;
      while (i < f.size()) {
        if (f[i] == '[') ++depth;
        if (f[i] == ']' && --depth == 0) {
          ++i;
          break;
        }
        ++i;
      }
      out.append(f.substr(start, i - start));
      continue;
    }
    if (!ident(c)) {
      out += c;
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < f.size() && ident(f[i])) ++i;
    const std::string_view token = f.substr(start, i - start);
    const char next = i < f.size() ? f[i] : '\0';
    const bool after_ident = start > 0 && ident(f[start - 1]);
    std::optional<Address> a;
    if (next != '(' && next != '!' && !after_ident) a = parse_address(token);
    if (!a) {
      // Whole columns (A:C) and whole rows (2:5).
      if (next == ':' && !after_ident) {
        std::size_t j = i + 1;
        while (j < f.size() && ident(f[j])) ++j;
        const std::string_view second = f.substr(i + 1, j - i - 1);
        const auto whole = [&](std::string_view t, bool letters, int32_t by, int32_t limit,
                               std::string& shifted) {
          const std::optional<int32_t> line = whole_line(t, letters);
          if (!line) return false;
          const bool absolute = t[0] == '$';
          int64_t v = *line;
          if (!absolute) v += by;
          if (v < 1 || v > limit) {
            shifted = "#REF!";
            return true;
          }
          shifted = (absolute ? "$" : "") +
                    (letters ? column_name(static_cast<int32_t>(v)) : std::to_string(v));
          return true;
        };
        std::string s1, s2;
        if ((whole(token, true, columns, kMaxColumn, s1) &&
             whole(second, true, columns, kMaxColumn, s2)) ||
            (whole(token, false, rows, kMaxRow, s1) && whole(second, false, rows, kMaxRow, s2))) {
          out += (s1 == "#REF!" || s2 == "#REF!") ? std::string("#REF!") : s1 + ":" + s2;
          i = j;
          continue;
        }
      }
      out.append(token);
      continue;
    }
    int64_t r = a->row, col = a->column;
    if (!a->absolute_row) r += rows;
    if (!a->absolute_column) col += columns;
    if (r < 1 || r > kMaxRow || col < 1 || col > kMaxColumn) {
      out += "#REF!";
      continue;
    }
    out += (a->absolute_column ? "$" : "") + column_name(static_cast<int32_t>(col)) +
           (a->absolute_row ? "$" : "") + std::to_string(r);
  }
  return out;
}

FormulaReferences formula_references(std::string_view f, std::string_view own_sheet) {
  FormulaReferences out;
  const auto ident = formula_ident;
  const auto line_of = whole_line;
  const auto token_at = [&](std::size_t i) {
    std::size_t j = i;
    while (j < f.size() && ident(f[j])) ++j;
    return f.substr(i, j - i);
  };
  // The reference starting at i (a cell, a block, whole columns or rows);
  // the position after it, or npos when there is none.
  const auto reference_at = [&](std::size_t i, CellBlock& block) -> std::size_t {
    const std::string_view first = token_at(i);
    if (first.empty()) return std::string_view::npos;
    std::size_t end = i + first.size();
    const bool range = end < f.size() && f[end] == ':';
    const std::string_view second = range ? token_at(end + 1) : std::string_view();
    if (const std::optional<Address> a = parse_address(first)) {
      block = {a->row, a->column, a->row, a->column};
      if (range)
        if (const std::optional<Address> b = parse_address(second)) {
          block = {std::min(a->row, b->row), std::min(a->column, b->column),
                   std::max(a->row, b->row), std::max(a->column, b->column)};
          end += 1 + second.size();
        }
      return end;
    }
    if (!range) return std::string_view::npos;
    const auto c1 = line_of(first, true), c2 = line_of(second, true);
    if (c1 && c2) {
      block = {1, std::min(*c1, *c2), kMaxRow, std::max(*c1, *c2)};
      return end + 1 + second.size();
    }
    const auto r1 = line_of(first, false), r2 = line_of(second, false);
    if (r1 && r2) {
      block = {std::min(*r1, *r2), 1, std::max(*r1, *r2), kMaxColumn};
      return end + 1 + second.size();
    }
    return std::string_view::npos;
  };
  // After "qualifier!": a reference of this sheet counts; any other sheet is
  // beyond what we follow.
  const auto qualified = [&](std::string_view sheet, std::size_t i) {
    CellBlock block;
    const std::size_t end = reference_at(i, block);
    if (sheet != own_sheet || end == std::string_view::npos) {
      out.unsure = true;
      return end == std::string_view::npos ? i : end;
    }
    out.blocks.push_back(block);
    return end;
  };

  std::size_t i = !f.empty() && f[0] == '=' ? 1 : 0;
  while (i < f.size() && !out.unsure) {
    const char c = f[i];
    if (c == '"') {  // a string literal
      for (++i; i < f.size(); ++i)
        if (f[i] == '"') {
          if (i + 1 < f.size() && f[i + 1] == '"') {
            ++i;
            continue;
          }
          ++i;
          break;
        }
      continue;
    }
    if (c == '\'') {  // a quoted sheet name, always followed by '!'
      std::string name;
      for (++i; i < f.size(); ++i) {
        if (f[i] == '\'') {
          if (i + 1 < f.size() && f[i + 1] == '\'') {
            name += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        name += f[i];
      }
      if (i >= f.size() || f[i] != '!') {
        out.unsure = true;
        break;
      }
      i = qualified(name, i + 1);
      continue;
    }
    if (c == '[') {  // another workbook or a table
      out.unsure = true;
      break;
    }
    if (c == '#') {  // an error value such as #REF! or #N/A
      for (++i; i < f.size() && (std::isalnum(static_cast<unsigned char>(f[i])) || f[i] == '/' ||
                                 f[i] == '!' || f[i] == '?');
           ++i) {
      }
      continue;
    }
    if (!ident(c)) {
      ++i;
      continue;
    }
    const std::string_view token = token_at(i);
    const char next = i + token.size() < f.size() ? f[i + token.size()] : '\0';
    if (next == '!') {
      i = qualified(token, i + token.size() + 1);
      continue;
    }
    if (next == '(') {
      std::string name(token);
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      for (const char* prefix : {"_XLFN.", "_XLWS."})
        if (name.rfind(prefix, 0) == 0) name.erase(0, std::string_view(prefix).size());
      if (name == "INDIRECT" || name == "OFFSET") out.unsure = true;
      i += token.size();
      continue;
    }
    // A number, including the mantissa of one with an exponent ("1E+5").
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      CellBlock block;
      const std::size_t end = next == ':' ? reference_at(i, block) : std::string_view::npos;
      if (end != std::string_view::npos) {
        out.blocks.push_back(block);
        i = end;
      } else {
        i += token.size();
      }
      continue;
    }
    CellBlock block;
    const std::size_t end = reference_at(i, block);
    if (end != std::string_view::npos) {
      out.blocks.push_back(block);
      i = end;
      continue;
    }
    std::string word(token);
    for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (word != "TRUE" && word != "FALSE") out.unsure = true;  // a defined name
    i += token.size();
  }
  return out;
}

}  // namespace kelo::platform
