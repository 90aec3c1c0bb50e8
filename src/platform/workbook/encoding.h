#pragma once
// The encoding of a part's XML, decided once from its first bytes and its
// declaration as expat decides it, and then told to every reader and writer
// of the part: expat reading it as a stream, pugixml reading it as a tree,
// and the writers, which write their markup in the part's own encoding.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelo::platform::xlsx {

// A code page of one byte a character: ASCII below 0x80, and the characters
// of the bytes 0x80 to 0xFF (0: the byte has none).
struct CodePage {
  const char* name;  // as expat is told it
  // Its names in a declaration, in lower case without '-' and '_'.
  std::string_view aliases[3];
  char16_t high[128];
};

// Every code page a part may be written in besides UTF-8 and UTF-16.
std::span<const CodePage> code_pages();
// Code page 437, which zip readers take an entry's name in where it is
// neither flagged UTF-8 nor UTF-8.
const CodePage& zip_name_page();

struct PartEncoding {
  enum class Form : std::uint8_t { kUtf8, kUtf16Le, kUtf16Be, kSingleByte };
  Form form = Form::kUtf8;
  std::size_t bom = 0;             // the bytes of its byte order mark
  const CodePage* page = nullptr;  // kSingleByte

  // The bytes of a code unit; markup characters are each one unit.
  std::size_t unit() const { return form == Form::kUtf16Le || form == Form::kUtf16Be ? 2 : 1; }
  bool big_endian() const { return form == Form::kUtf16Be; }
  // Markup in one byte a character, which the attributes of a tag are read
  // from: a code unit above 0x7F becomes 0x80, which is no markup.
  std::string narrow(std::string_view raw) const;
  // ASCII markup written in the part's encoding.
  std::string wide(std::string_view ascii) const;
  // What expat is told, and the bytes it skips: a UTF-8 byte order mark
  // before the declaration of a code page, which expat would otherwise take
  // as UTF-8's.
  const char* expat_name() const;
  std::size_t expat_skips() const { return form == Form::kSingleByte ? bom : 0; }
};

enum class EncodingDecision {
  kDecided,
  kMore,        // the bytes so far do not tell it: an XML declaration not closed yet
  kUnreadable,  // the declaration names an encoding not known, or of other bytes than these
};

// The encoding of a part from its first bytes (whole: all of them): a byte
// order mark, or the first two bytes (UTF-16 where either is 0), then the
// declaration's encoding, which must agree with them.
EncodingDecision decide_encoding(std::string_view head, bool whole, PartEncoding& encoding);

// UTF-16 code units taken as they come, a piece at a time: a surrogate
// stands only in a pair, a lead followed by a trail. Readers part on one
// that does not: expat takes a lead with whatever unit follows it as a pair
// (a '<' or a quote after it then vanishes from what it reads), pugixml
// drops the lone unit. A part holding one is damaged.
class SurrogatePairs {
 public:
  explicit SurrogatePairs(bool big_endian) : big_endian_(big_endian) {}
  void feed(std::string_view bytes);
  // Whether every surrogate so far stands in its pair; whole: the part is
  // at its end, which no lead may be.
  bool sound(bool whole) const { return sound_ && !(whole && lead_); }

 private:
  bool big_endian_;
  bool sound_ = true;
  bool lead_ = false;  // the last unit was a lead
  int held_ = -1;      // a unit's first byte, its second still to come
};

// The bytes of a part in a code page as UTF-8; false where one has no
// character in it.
bool code_page_to_utf8(std::string_view bytes, const CodePage& page, std::string& out);

}  // namespace kelo::platform::xlsx
