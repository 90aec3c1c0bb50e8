// The XML text of a workbook's parts: element and attribute names without
// their prefixes, cell addresses, numbers, texts with their escapes, date
// formats and date values, and pugixml's output as a string.

#include "platform/workbook/xml.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/convert.h"
#include "common/runtime_error.h"
#include "common/utf8.h"

namespace kelo::platform::xlsx {

// ---------------------------------------------------------------- names

std::string_view local_name(std::string_view name) {
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

RawAttribute raw_attribute(std::string_view attributes, std::string_view name) {
  const std::string_view& a = attributes;
  std::size_t i = 0;
  for (;;) {
    const std::size_t from = i;
    while (i < a.size() && is_xml_space(a[i])) ++i;
    const std::size_t name_at = i;
    while (i < a.size() && a[i] != '=' && !is_xml_space(a[i])) ++i;
    const std::string_view n = a.substr(name_at, i - name_at);
    while (i < a.size() && is_xml_space(a[i])) ++i;
    if (n.empty() || i >= a.size() || a[i] != '=') return {};
    ++i;
    while (i < a.size() && is_xml_space(a[i])) ++i;
    if (i >= a.size() || (a[i] != '"' && a[i] != '\'')) return {};
    const std::size_t close = a.find(a[i], i + 1);
    if (close == std::string_view::npos) return {};
    if (n == name) return {from, close + 1, a.substr(i + 1, close - i - 1), true};
    i = close + 1;
  }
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

std::optional<std::uint32_t> group_number(std::string_view si) {
  si = trim_xml_space(si);
  bool minus = false;
  if (!si.empty() && (si.front() == '+' || si.front() == '-')) {
    minus = si.front() == '-';
    si.remove_prefix(1);
  }
  std::uint32_t n = 0;
  // from_chars takes no sign for an unsigned number, and says where it
  // would not fit.
  const auto [end, ec] = std::from_chars(si.data(), si.data() + si.size(), n);
  if (si.empty() || ec != std::errc() || end != si.data() + si.size() || (minus && n != 0))
    return std::nullopt;
  return n;
}

// ------------------------------------------------------------- numbers

std::string_view trim_xml_space(std::string_view s) {
  while (!s.empty() && is_xml_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_xml_space(s.back())) s.remove_suffix(1);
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

namespace {

// "_xHHHH" at s[i], an escape where an underscore follows.
bool escape_head_at(std::string_view s, std::size_t i, uint32_t& cp) {
  if (i + 6 > s.size() || s[i] != '_' || s[i + 1] != 'x') return false;
  uint32_t v = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const int h = hex_value(s[i + k]);
    if (h < 0) return false;
    v = v * 16 + static_cast<uint32_t>(h);
  }
  cp = v;
  return true;
}

bool escape_at(std::string_view s, std::size_t i, uint32_t& cp) {
  return i + 7 <= s.size() && s[i + 6] == '_' && escape_head_at(s, i, cp);
}

}  // namespace

// Characters XML cannot hold are stored as _xHHHH_, a character beyond the
// basic plane by the escapes of its two surrogates; such a literal text has
// its underscore stored as _x005F_. A surrogate escaped out of its pair has
// no character in UTF-8: it reads as U+FFFD.
std::string decode_escapes(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    if (!escape_at(s, i, cp)) {
      out += s[i++];
      continue;
    }
    i += 7;
    uint32_t trail = 0;
    if (cp >= 0xD800 && cp <= 0xDBFF && escape_at(s, i, trail) && trail >= 0xDC00 &&
        trail <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (trail - 0xDC00);
      i += 7;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    append_utf8(out, cp);
  }
  return out;
}

namespace {

// The length of the UTF-8 character at s[i], 0 where none starts there: a
// byte of no character, a cut or overlong form, a surrogate, or a code
// point beyond U+10FFFF.
std::size_t utf8_length(std::string_view s, std::size_t i, uint32_t& cp) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = byte(0);
  const std::size_t len = c < 0x80                ? 1
                          : c >= 0xC2 && c < 0xE0 ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
  if (len == 0 || i + len > s.size()) return 0;
  cp = len == 1 ? c : len == 2 ? c & 0x1Fu : len == 3 ? c & 0x0Fu : c & 0x07u;
  for (std::size_t k = 1; k < len; ++k) {
    if ((byte(k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(k) & 0x3Fu);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Characters XML 1.0 cannot hold (the controls but tab and line feed, and
// U+FFFE and U+FFFF; a carriage return, which XML reads as a line feed, too).
bool stored_as_escape(uint32_t cp) {
  return (cp < 0x20 && cp != '\t' && cp != '\n') || cp == 0xFFFE || cp == 0xFFFF;
}

// Whether a reader takes the literal underscore at s[i] for the start of an
// escape, as the text is written: "_xHHHH" and, written next, an
// underscore, the text's own or the first of the next character's escape.
bool read_as_escape(std::string_view s, std::size_t i) {
  uint32_t cp = 0;
  if (i + 7 > s.size() || !escape_head_at(s, i, cp)) return false;
  return s[i + 6] == '_' || (utf8_length(s, i + 6, cp) != 0 && stored_as_escape(cp));
}

}  // namespace

// Characters XML cannot hold escaped as spreadsheet programs write them, and
// the underscore of what would read as an escape in the written text as
// _x005F_; false where the text is not UTF-8.
bool encode_text(std::string_view s, std::string& out) {
  out.clear();
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (read_as_escape(s, i)) {
      out += "_x005F_";
      ++i;
      continue;
    }
    uint32_t cp = 0;
    const std::size_t len = utf8_length(s, i, cp);
    if (len == 0) return false;
    if (stored_as_escape(cp)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "_x%04X_", static_cast<unsigned>(cp));
      out += buf;
    } else {
      out.append(s.substr(i, len));
    }
    i += len;
  }
  return true;
}

std::string element_text(const pugi::xml_node& e) {
  std::string text;
  for (pugi::xml_node n = e.first_child(); n && n.type() != pugi::node_element;
       n = n.next_sibling())
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
  return text;
}

// The text of a string item: its own <t>, or the <t> of its runs; phonetic
// runs are no part of it.
std::string string_item_text(const pugi::xml_node& item) {
  std::string text;
  for (pugi::xml_node n = item.first_child(); n; n = n.next_sibling()) {
    if (is(n, "t")) {
      text += element_text(n);
    } else if (is(n, "r")) {
      if (pugi::xml_node t = child(n, "t")) text += element_text(t);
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

// Writes pugixml's output into a string.
struct StringWriter final : pugi::xml_writer {
  std::string out;
  void write(const void* data, size_t size) override {
    out.append(static_cast<const char*>(data), size);
  }
};

// Every element is checked where the walk reaches it, first child or not:
// a text or a comment before each one must not hide the nesting.
bool within_depth(const pugi::xml_document& doc) {
  int depth = 1;  // of n
  pugi::xml_node n = doc.first_child();
  while (n) {
    if (depth > kMaxXmlDepth && n.type() == pugi::node_element) return false;
    if (pugi::xml_node c = n.first_child()) {
      ++depth;
      n = c;
      continue;
    }
    while (n && !n.next_sibling()) {
      n = n.parent();
      --depth;
    }
    if (n) n = n.next_sibling();
  }
  return true;
}

namespace {

// pugixml writes a carriage return in a text as it stands, which every
// reader takes for a line feed, and a reader takes a tab or a line end in an
// attribute's value for a space. Within the document element this writer
// puts a character reference in their place, whatever pugixml's version
// escapes itself (older versions write a tab in a value raw). Comments,
// processing instructions and CDATA sections go as they are: no reference
// holds there, and a raw CR that parsing left in an instruction reads as it
// did. pugixml quotes every value with '"' and writes that character
// within one as a reference; the pieces it hands on may end anywhere.
class ReferencingWriter final : public pugi::xml_writer {
 public:
  explicit ReferencingWriter(std::string& out) : out_(out) {}

  void write(const void* data, size_t size) override {
    const std::string_view in(static_cast<const char*>(data), size);
    std::size_t run = 0;  // where the bytes not yet appended start
    const auto put = [&](std::size_t i, std::string_view reference) {
      out_.append(in.substr(run, i - run));
      out_.append(reference);
      run = i + 1;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
      // Most of it is text or a tag outside its values, passed over at once.
      if (at_ == At::kText)
        while (i < in.size() && in[i] != '<' && in[i] != '\r') ++i;
      else if (at_ == At::kTag)
        while (i < in.size() && in[i] != '"' && in[i] != '>') ++i;
      if (i == in.size()) break;
      const char c = in[i];
      switch (at_) {
        case At::kText:
          if (c == '\r') put(i, "&#13;");
          if (c == '<') at_ = At::kOpen;
          break;
        case At::kOpen:
          at_ = c == '?' ? At::kPi : c == '!' ? At::kBang : At::kTag;
          last_ = {0, 0};
          break;
        case At::kBang:  // "<!--" or "<![CDATA["
          at_ = c == '-' ? At::kComment : At::kCdata;
          break;
        case At::kTag:
          if (c == '"') at_ = At::kValue;
          if (c == '>') at_ = At::kText;
          break;
        case At::kValue:
          if (c == '"') at_ = At::kTag;
          if (c == '\t') put(i, "&#9;");
          if (c == '\n') put(i, "&#10;");
          if (c == '\r') put(i, "&#13;");
          break;
        case At::kComment:
        case At::kPi:
        case At::kCdata: {
          const bool closes =
              c == '>' && (at_ == At::kPi        ? last_[1] == '?'
                           : at_ == At::kComment ? last_[0] == '-' && last_[1] == '-'
                                                 : last_[0] == ']' && last_[1] == ']');
          last_ = {last_[1], c};
          if (closes) at_ = At::kText;
          break;
        }
      }
    }
    out_.append(in.substr(run));
  }

 private:
  enum class At { kText, kOpen, kBang, kTag, kValue, kComment, kPi, kCdata };
  std::string& out_;
  At at_ = At::kText;
  std::array<char, 2> last_{};  // the last two characters of a comment, PI or CDATA section
};

}  // namespace

std::string serialize(pugi::xml_document& doc) {
  // What is written is UTF-8, whatever the part was read in.
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    if (n.type() == pugi::node_declaration && n.attribute("encoding"))
      n.attribute("encoding") = "UTF-8";
  // The nodes before and after the document element go as pugixml writes
  // them: a reference has no place in a document type.
  StringWriter w;
  ReferencingWriter element(w.out);
  for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling())
    n.print(n.type() == pugi::node_element ? static_cast<pugi::xml_writer&>(element) : w, "",
            pugi::format_raw, pugi::encoding_utf8);
  return w.out;
}

}  // namespace kelo::platform::xlsx
