// A part's encoding decided as expat decides it for a document: a byte order
// mark, else UTF-16 where the first or second byte is 0, else UTF-8; then
// the encoding its XML declaration names, which must be of the same width
// and byte order. Besides the names expat knows, the usual aliases and the
// single-byte code pages that other readers take: expat is then told the
// encoding, so that it reads the part as every other reader and writer of
// it does.

#include "platform/workbook/encoding.h"

#include <algorithm>
#include <optional>

#include "common/utf8.h"
#include "platform/workbook/xml.h"

namespace kelo::platform::xlsx {

namespace {

// The encoding the first bytes show; false where they are too few yet.
bool detected(std::string_view head, bool whole, PartEncoding& e) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(head[i]); };
  e = {};
  if (head.size() < 2) return whole;
  if (byte(0) == 0xFE && byte(1) == 0xFF) {
    e.form = PartEncoding::Form::kUtf16Be;
    e.bom = 2;
  } else if (byte(0) == 0xFF && byte(1) == 0xFE) {
    e.form = PartEncoding::Form::kUtf16Le;
    e.bom = 2;
  } else if (byte(0) == 0xEF && byte(1) == 0xBB) {
    if (head.size() < 3) return whole;
    if (byte(2) == 0xBF) e.bom = 3;
  } else if (byte(0) == 0) {
    e.form = PartEncoding::Form::kUtf16Be;
  } else if (byte(1) == 0) {
    e.form = PartEncoding::Form::kUtf16Le;
  }
  return true;
}

// The encoding an XML declaration names: empty where there is none, or
// where the declaration is not one (expat refuses it then); nullopt where
// it is not closed yet.
std::optional<std::string> declared_name(std::string_view text, bool whole) {
  constexpr std::string_view kOpen = "<?xml";
  if (text.size() <= kOpen.size() && !whole && kOpen.starts_with(text)) return std::nullopt;
  if (!text.starts_with(kOpen) || text.size() == kOpen.size() || !is_xml_space(text[kOpen.size()]))
    return std::string();
  const std::size_t end = text.find("?>");
  if (end == std::string_view::npos) return whole ? std::optional<std::string>("") : std::nullopt;
  std::string_view rest = text.substr(kOpen.size(), end - kOpen.size());
  const auto skip_space = [&] {
    while (!rest.empty() && is_xml_space(rest.front())) rest.remove_prefix(1);
  };
  for (;;) {
    skip_space();
    const std::size_t name_end = std::min(rest.find_first_of(" \t\r\n="), rest.size());
    const std::string_view name = rest.substr(0, name_end);
    rest.remove_prefix(name_end);
    skip_space();
    if (name.empty() || rest.empty() || rest.front() != '=') return std::string();
    rest.remove_prefix(1);
    skip_space();
    if (rest.empty() || (rest.front() != '"' && rest.front() != '\'')) return std::string();
    const std::size_t close = rest.find(rest.front(), 1);
    if (close == std::string_view::npos) return std::string();
    if (name == "encoding") return std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
  }
}

// A name of an encoding as the aliases are written: lower case, without
// '-' and '_'.
std::string compact(std::string_view name) {
  std::string out;
  for (const char c : name)
    if (c != '-' && c != '_') out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

}  // namespace

std::string PartEncoding::narrow(std::string_view raw) const {
  if (unit() == 1) return std::string(raw);
  std::string out(raw.size() / 2, '\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    const auto hi = static_cast<unsigned char>(raw[2 * i + (big_endian() ? 0 : 1)]);
    const auto lo = static_cast<unsigned char>(raw[2 * i + (big_endian() ? 1 : 0)]);
    out[i] = hi == 0 && lo < 0x80 ? static_cast<char>(lo) : '\x80';
  }
  return out;
}

std::string PartEncoding::wide(std::string_view ascii) const {
  if (unit() == 1) return std::string(ascii);
  std::string out;
  for (const char c : ascii) {
    out += big_endian() ? '\0' : c;
    out += big_endian() ? c : '\0';
  }
  return out;
}

const char* PartEncoding::expat_name() const {
  switch (form) {
    case Form::kUtf16Le:
      return "UTF-16LE";
    case Form::kUtf16Be:
      return "UTF-16BE";
    case Form::kSingleByte:
      return page->name;
    case Form::kUtf8:
      break;
  }
  return "UTF-8";
}

EncodingDecision decide_encoding(std::string_view head, bool whole, PartEncoding& encoding) {
  PartEncoding e;
  if (!detected(head, whole, e)) return EncodingDecision::kMore;
  // The declaration is read from as few bytes as tell it.
  const std::string_view body = head.substr(std::min(e.bom, head.size()));
  std::optional<std::string> declared;
  for (std::size_t n = 256;; n *= 2) {
    const std::string_view some = body.substr(0, n);
    declared = e.unit() == 1 ? declared_name(some, whole && n >= body.size())
                             : declared_name(e.narrow(some), whole && n >= body.size());
    if (declared || n >= body.size()) break;
  }
  if (!declared) return EncodingDecision::kMore;
  const std::string name = compact(*declared);
  if (name.empty()) {
    encoding = e;
    return EncodingDecision::kDecided;
  }
  // UTF-16 of the order the bytes show.
  if (name == "utf16" || name == "utf16le" || name == "utf16be") {
    if (e.unit() != 2 || (name == "utf16le" && e.big_endian()) ||
        (name == "utf16be" && !e.big_endian()))
      return EncodingDecision::kUnreadable;
    encoding = e;
    return EncodingDecision::kDecided;
  }
  // Any other in one byte a character, after a UTF-8 byte order mark too.
  if (e.unit() != 1) return EncodingDecision::kUnreadable;
  if (name != "utf8") {
    const auto pages = code_pages();
    const auto page = std::find_if(pages.begin(), pages.end(), [&](const CodePage& p) {
      return std::find(std::begin(p.aliases), std::end(p.aliases), name) != std::end(p.aliases);
    });
    if (page == pages.end()) return EncodingDecision::kUnreadable;
    e.form = PartEncoding::Form::kSingleByte;
    e.page = &*page;
  }
  encoding = e;
  return EncodingDecision::kDecided;
}

void SurrogatePairs::feed(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (held_ < 0) {
      held_ = b;
      continue;
    }
    // Only the unit's high byte tells a surrogate.
    const unsigned high = big_endian_ ? static_cast<unsigned>(held_) : b;
    held_ = -1;
    const bool lead = high >= 0xD8 && high <= 0xDB;
    const bool trail = high >= 0xDC && high <= 0xDF;
    // A trail must follow a lead, and only a trail may.
    if (trail != lead_) sound_ = false;
    lead_ = lead;
  }
}

bool code_page_to_utf8(std::string_view bytes, const CodePage& page, std::string& out) {
  out.clear();
  out.reserve(bytes.size() + bytes.size() / 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
      continue;
    }
    const char16_t ch = page.high[b - 0x80];
    if (ch == 0) return false;
    append_utf8(out, ch);
  }
  return true;
}

}  // namespace kelo::platform::xlsx
