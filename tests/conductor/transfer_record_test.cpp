/*
 * Checks how a conductor transfer record is read from bytes and from a file. RecordBuilder lays
 * out the fixed part at its byte offsets, appends ten texts each behind a two-byte little-endian
 * length, and pads with filler to the record length; parse hands those bytes to
 * parse_transfer_record. The tables kFloats, kDoubles and kInts pair each member pointer with its
 * offset, so full_record writes every number member from one loop and the first test reads each
 * back through the same pointer. Later tests cover short, overlong and malformed records, file
 * states given to read_transfer_record, the user error texts and the Windows-1252 conversion.
 */
#include "conductor/transfer_record.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "conductor/windows1252.h"

namespace kelo::conductor {
namespace {

// Builds the bytes of a transfer file: the fixed part at the offsets the
// conductor-database application writes, then the variable texts.
class RecordBuilder {
 public:
  // Zeroes the whole fixed part, then fills the four fixed texts with spaces: 50, 50, 50 and 250
  // bytes wide at offsets 0, 50, 100 and 186. Texts a test never sets therefore read back as
  // spaces, not zero bytes.
  RecordBuilder() : fixed_(kTransferFixedPartLength, 0) {
    text(0, 50, "");
    text(50, 50, "");
    text(100, 50, "");
    text(186, 250, "");
  }

  // Resizing pads s with spaces up to width, or cuts it to width, before the bytes are copied in
  // place. "Ostrich" in a 50-wide field becomes 7 letters and 43 spaces, which is why the first
  // test finds "Ostrich " at the start of the designation.
  RecordBuilder& text(std::size_t offset, std::size_t width, const std::string& s) {
    std::string padded = s;
    padded.resize(width, ' ');
    for (std::size_t i = 0; i < width; ++i) fixed_[offset + i] = static_cast<uint8_t>(padded[i]);
    return *this;
  }
  // Casting through uint16_t keeps the two's-complement bits, so -1 is written as FF FF, low byte
  // first.
  RecordBuilder& i16(std::size_t offset, int16_t v) {
    return le(offset, static_cast<uint16_t>(v), 2);
  }
  RecordBuilder& u32(std::size_t offset, uint32_t v) { return le(offset, v, 4); }
  // bit_cast stores the exact IEEE bit pattern, so tests can place NaN or infinity in a member as
  // well as ordinary values. f64 does the same with eight bytes.
  RecordBuilder& f32(std::size_t offset, float v) {
    return le(offset, std::bit_cast<uint32_t>(v), 4);
  }
  RecordBuilder& f64(std::size_t offset, double v) {
    return le(offset, std::bit_cast<uint64_t>(v), 8);
  }

  // Variable text k (0 to 9) with a length prefix of its own size, or of claimed.
  RecordBuilder& var(int k, const std::string& bytes, std::optional<int16_t> claimed = {}) {
    // The prefix defaults to the real text length. Passing claimed writes a prefix that disagrees
    // with the text, which is how the corrupt cases are built.
    vars_[k] = {bytes, claimed.value_or(static_cast<int16_t>(bytes.size()))};
    return *this;
  }

  // Fixed part, texts, then filler up to 714 bytes (or exactly the data when fill is false).
  std::vector<uint8_t> bytes(bool fill = true) const {
    // Starts from the fixed part, so with all ten texts empty the data ends at the fixed length
    // plus 20 prefix bytes.
    std::vector<uint8_t> out = fixed_;
    for (const Var& v : vars_) {
      // A negative claimed length becomes its unsigned 16-bit pattern here; for example, -1 gives
      // the bytes FF FF.
      auto n = static_cast<uint16_t>(v.claimed);
      out.push_back(static_cast<uint8_t>(n & 0xFF));
      out.push_back(static_cast<uint8_t>(n >> 8));
      out.insert(out.end(), v.bytes.begin(), v.bytes.end());
    }
    // Filler 0xCD is only added up to kTransferRecordLength. Data already at or past that length
    // is returned uncut, so a test can build a record whose texts overrun it.
    if (fill && out.size() < kTransferRecordLength) out.resize(kTransferRecordLength, 0xCD);
    return out;
  }

 private:
  struct Var {
    std::string bytes;
    int16_t claimed = 0;
  };
  // Writes the n low bytes of v, least significant first, so one helper serves the 2, 4 and 8 byte
  // members.
  RecordBuilder& le(std::size_t offset, uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) fixed_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  // Holds kTransferFixedPartLength bytes; texts and numbers are written over it in place.
  std::vector<uint8_t> fixed_;
  // Indexed by text number 0 to 9, which is also the order the texts are appended.
  std::array<Var, 10> vars_{};
};

// Tests that do not look at the message leave the path empty. The refusal test passes a path so it
// can look for it in the message.
TransferReadResult parse(const std::vector<uint8_t>& bytes, const std::string& path = {}) {
  return parse_transfer_record(std::as_bytes(std::span(bytes)), path);
}

// Every Single member the program uses, with its offset.
struct FloatMember {
  // The member number: the values written and checked are derived from it, and it names the member
  // when a check fails.
  int number;
  std::size_t offset;
  float Conductor_transfer_record::*field;
};

// Offsets step by the member's size, four bytes between neighbouring Singles (154, 158, …). Gaps
// appear where other members sit between; for example, 506 follows the Integer at 504.
const FloatMember kFloats[] = {
    {6, 154, &Conductor_transfer_record::Conductor_type},
    {7, 158, &Conductor_transfer_record::Conductor_shape},
    {8, 162, &Conductor_transfer_record::Cond_cross_section},
    {9, 166, &Conductor_transfer_record::Conductor_diameter},
    {10, 170, &Conductor_transfer_record::Tube_wall_thickness},
    {15, 436, &Conductor_transfer_record::DC_resistance_20C},
    {16, 440, &Conductor_transfer_record::GMR},
    {17, 444, &Conductor_transfer_record::AC_resistance_frequency},
    {30, 496, &Conductor_transfer_record::Cond_rated_current},
    {31, 500, &Conductor_transfer_record::Cond_max_temperature},
    {33, 506, &Conductor_transfer_record::Layer_wire_diameter},
    {35, 512, &Conductor_transfer_record::Layer_cross_section},
    {39, 540, &Conductor_transfer_record::Layer_dc_resistivity_20C},
    {41, 552, &Conductor_transfer_record::Layer_resistivity_beta},
    {43, 558, &Conductor_transfer_record::Core_wire_diameter},
    {44, 562, &Conductor_transfer_record::Core_diameter},
    {45, 566, &Conductor_transfer_record::Core_cross_section},
    {49, 594, &Conductor_transfer_record::Core_dc_resistivity_20C},
    {51, 606, &Conductor_transfer_record::Core_resistivity_beta},
};

struct DoubleMember {
  int number;
  std::size_t offset;
  double Conductor_transfer_record::*field;
};

// Doubles are eight bytes apart (516, 524, 532), with the Single at 540 between 532 and 544.
const DoubleMember kDoubles[] = {
    {36, 516, &Conductor_transfer_record::Layer_density},
    {37, 524, &Conductor_transfer_record::Layer_heat_capacity},
    {38, 532, &Conductor_transfer_record::Layer_heat_capacity_tc},
    {40, 544, &Conductor_transfer_record::Layer_resistivity_alpha},
    {46, 570, &Conductor_transfer_record::Core_density},
    {47, 578, &Conductor_transfer_record::Core_heat_capacity},
    {48, 586, &Conductor_transfer_record::Core_heat_capacity_tc},
    {50, 598, &Conductor_transfer_record::Core_resistivity_alpha},
};

struct IntMember {
  std::size_t offset;
  int16_t Conductor_transfer_record::*field;
  int16_t value;
};

// Values are given directly instead of derived. The -1 at offset 152 checks that the sign survives
// being written as FF FF and read back.
const IntMember kInts[] = {
    {150, &Conductor_transfer_record::Cond_standard_year, 2003},
    {152, &Conductor_transfer_record::Cond_standard_month, -1},  // two's complement
    {504, &Conductor_transfer_record::Layer_wire_count, 26},
    {510, &Conductor_transfer_record::Layer_count, 2},
    {556, &Conductor_transfer_record::Core_wire_count, 7},
};

// A full record: each number member holds a value derived from its member number.
RecordBuilder full_record() {
  RecordBuilder b;
  b.text(0, 50, "264-AL1/34-ST1A").text(50, 50, "Ostrich").text(100, 50, "EN 50182");
  // The remark carries the bytes 0xFC and 0x80 so the first test can check that they come back as
  // UTF-8.
  b.text(186, 250, "Bemerkung: M\xFCller \x80 5");
  // 0.25 times a small integer is exact in float, and the doubles use the same expression 0.1 *
  // number when written and when checked. The tests can therefore compare with exact equality.
  for (const FloatMember& m : kFloats) b.f32(m.offset, 0.25F * static_cast<float>(m.number));
  for (const DoubleMember& m : kDoubles) b.f64(m.offset, 0.1 * m.number);
  for (const IntMember& m : kInts) b.i16(m.offset, m.value);
  // Twelve Singles at offsets 448 to 492, ending just before Cond_rated_current at 496.
  for (int i = 0; i < 12; ++i) b.f32(448 + 4 * i, 100.0F + static_cast<float>(i));  // R1, T1 …
  // NaN goes only into the unused Singles at 174, 178 and 182. The same value at 154 makes the
  // record corrupt in the refusal test.
  for (int i = 0; i < 3; ++i) b.f32(174 + 4 * i, std::numeric_limits<float>::quiet_NaN());
  // Sixteen words at offsets 610 to 670 end at byte 674, the end of the fixed part. Values up to
  // 0xFFFFFFFF check that they are kept unsigned.
  for (int i = 0; i < 16; ++i) b.u32(610 + 4 * i, 0xFFFFFFF0U + static_cast<uint32_t>(i));
  return b;
}

TEST(TransferRecord, ReadsEveryMemberAtItsOffset) {
  // Only texts 0 and 9 get content; the others stay empty to check that an empty text between them
  // reads as "".
  auto res = parse(full_record().var(0, "ab").var(9, "xyz").bytes());
  ASSERT_TRUE(res.record) << res.message;
  EXPECT_EQ(res.error, TransferReadError::none);
  EXPECT_TRUE(res.message.empty());
  const Conductor_transfer_record& r = *res.record;

  // Fixed texts keep their trailing spaces: 15 characters plus 35 spaces make up the 50-byte
  // field.
  EXPECT_EQ(r.Cond_designation_1, "264-AL1/34-ST1A" + std::string(35, ' '));  // padding kept
  EXPECT_EQ(r.Cond_designation_2.substr(0, 8), "Ostrich ");
  // The remark check below expects 229 spaces because its 21 characters take 21 of the 250 bytes.
  // The ü and the euro sign still grow to several UTF-8 bytes each, so the result is longer than
  // 250.
  EXPECT_EQ(r.Cond_standard.size(), 50u);
  // Windows-1252 becomes UTF-8: 0xFC is ü, 0x80 the euro sign.
  EXPECT_EQ(r.Cond_remark, "Bemerkung: M\xC3\xBCller \xE2\x82\xAC 5" + std::string(229, ' '));

  for (const FloatMember& m : kFloats)
    EXPECT_EQ(r.*m.field, 0.25F * static_cast<float>(m.number)) << "member " << m.number;
  for (const DoubleMember& m : kDoubles)
    EXPECT_EQ(r.*m.field, 0.1 * m.number) << "member " << m.number;
  for (const IntMember& m : kInts) EXPECT_EQ(r.*m.field, m.value) << "offset " << m.offset;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(r.AC_RT_pairs[i], 100.0F + static_cast<float>(i));
  EXPECT_TRUE(std::isnan(r.Unused_11_13[2]));  // unused members may hold anything
  // The first and last of the sixteen words, 0xFFFFFFF0 and 0xFFFFFFFF, show that the full
  // unsigned range comes through.
  EXPECT_EQ(r.Unused_52_67[0], 0xFFFFFFF0U);
  EXPECT_EQ(r.Unused_52_67[15], 0xFFFFFFFFU);
  EXPECT_EQ(r.Unused_texts_68_77[0], "ab");
  // Text 1 was never set, so its zero prefix gives an empty string.
  EXPECT_EQ(r.Unused_texts_68_77[1], "");
  EXPECT_EQ(r.Unused_texts_68_77[9], "xyz");
}

TEST(TransferRecord, EmptyTextsEndTheDataAtByte694AndTheFillerIsNotRead) {
  RecordBuilder b = full_record();
  // 674 bytes of fixed part plus ten empty texts of two prefix bytes each give 694; no filler is
  // appended when fill is false.
  EXPECT_EQ(b.bytes(false).size(), 694u);
  EXPECT_TRUE(parse(b.bytes(false)).record);  // file ends after the data
  std::vector<uint8_t> two_records = b.bytes();
  // 1428 bytes in all: the full first record, then a second one of 0x55. Only the first
  // kTransferRecordLength bytes may be read.
  two_records.resize(2 * kTransferRecordLength, 0x55);  // record 2 is ignored
  EXPECT_TRUE(parse(two_records).record);
}

TEST(TransferRecord, TextsMayFillTheWholeRecord) {
  RecordBuilder b = full_record();
  // The 20 spare bytes between 694 and 714 are used up, so bytes() adds no filler, as the next
  // assertion confirms.
  b.var(0, std::string(19, 'a')).var(9, "z");  // 674 + 20 prefix bytes + 20 characters
  std::vector<uint8_t> bytes = b.bytes();
  ASSERT_EQ(bytes.size(), kTransferRecordLength);
  auto res = parse(bytes);
  ASSERT_TRUE(res.record) << res.message;
  EXPECT_EQ(res.record->Unused_texts_68_77[9], "z");
}

struct BadRecord {
  const char* what;
  std::vector<uint8_t> bytes;
  TransferReadError error;
};

// Takes the vector by value and cuts the copy to its first n bytes, leaving the caller's record as
// built.
std::vector<uint8_t> first(std::vector<uint8_t> bytes, std::size_t n) {
  bytes.resize(n);
  return bytes;
}

TEST(TransferRecord, RefusesTruncatedAndCorruptRecordsWhole) {
  // A 21-character text 0 puts the data end at 694 + 21 = 715, one byte past the record, so
  // bytes() adds no filler.
  std::vector<uint8_t> past_record = full_record().var(0, std::string(21, 'a')).bytes();
  past_record.resize(800, ' ');  // the file is long enough, the record is not
  // Files cut short count as truncated. Lengths reaching past the record, or numbers that are not
  // finite, count as corrupt. For example, text 0 claiming 39 bytes ends at 674 + 2 + 39 = 715,
  // while 674 + 8 + 3 keeps four prefixes but only 3 of the 5 bytes of text 3.
  const BadRecord cases[] = {
      {"empty file", {}, TransferReadError::truncated},
      {"one byte", {0x41}, TransferReadError::truncated},
      {"inside the remark", first(full_record().bytes(), 300), TransferReadError::truncated},
      {"fixed part less one byte", first(full_record().bytes(), 673), TransferReadError::truncated},
      {"no text prefixes", first(full_record().bytes(), 674), TransferReadError::truncated},
      {"half a prefix", first(full_record().bytes(), 675), TransferReadError::truncated},
      {"text shorter than its prefix",
       first(full_record().var(3, "abcde").bytes(false), 674 + 8 + 3),
       TransferReadError::truncated},
      {"last prefix missing", first(full_record().bytes(false), 692), TransferReadError::truncated},
      {"prefix beyond the record", full_record().var(0, "", 39).bytes(),
       TransferReadError::corrupt},
      {"texts beyond the record", past_record, TransferReadError::corrupt},
      {"huge prefix", full_record().var(5, "", 32767).bytes(), TransferReadError::corrupt},
      {"negative prefix", full_record().var(2, "", -1).bytes(), TransferReadError::corrupt},
      {"type not a number", full_record().f32(154, std::numeric_limits<float>::quiet_NaN()).bytes(),
       TransferReadError::corrupt},
      {"density infinite", full_record().f64(516, std::numeric_limits<double>::infinity()).bytes(),
       TransferReadError::corrupt},
  };
  // Every case must yield no record at all, the expected error, and a message naming the path
  // given to parse.
  for (const BadRecord& c : cases) {
    auto res = parse(c.bytes, "/x/Einseil1.dat");
    EXPECT_FALSE(res.record) << c.what;
    EXPECT_EQ(res.error, c.error) << c.what;
    EXPECT_NE(res.message.find("/x/Einseil1.dat"), std::string::npos) << res.message;
  }
}

TEST(TransferRecord, FileProblemsGiveAnErrorAndNoRecord) {
  using State = TransferFile::State;
  struct Case {
    State state;
    TransferReadError error;
    const char* detail;
  };
  const Case cases[] = {
      {State::kMissing, TransferReadError::missing, "the file is missing"},
      {State::kFolder, TransferReadError::unreadable, "the path names a folder"},
      {State::kNotAFile, TransferReadError::unreadable, "the path names no regular file"},
      {State::kCannotOpen, TransferReadError::unreadable, "the file cannot be opened"},
      {State::kCannotRead, TransferReadError::unreadable, "the file cannot be read"},
      {State::kRead, TransferReadError::truncated, "the file is empty"},
  };
  for (const Case& c : cases) {
    TransferFile file{"/d/Einseil1.dat", c.state, {}};
    // Every state but kRead gets a full record of zero bytes, so the error can come only from the
    // state. kRead keeps its empty bytes, and the empty file is reported as truncated.
    if (c.state != State::kRead) file.bytes.assign(kTransferRecordLength, std::byte{0});
    const TransferReadResult res = read_transfer_record(file);
    EXPECT_FALSE(res.record) << c.detail;
    EXPECT_EQ(res.error, c.error) << c.detail;
    // The message is a fixed prefix with the quoted path, followed by the case's detail text.
    EXPECT_EQ(res.message, std::string("Conductor transfer file \"/d/Einseil1.dat\": ") + c.detail);
  }
}

TEST(TransferRecord, ReadsTheBytesOfAFileThatWasRead) {
  const std::vector<uint8_t> bytes = full_record().var(4, "Lumbase").bytes();
  // TransferFile holds std::byte, so the builder's uint8_t data is viewed as bytes and copied into
  // the vector it takes.
  const auto as_read = std::as_bytes(std::span(bytes));
  auto res = read_transfer_record({"/d/Einseil1.dat", TransferFile::State::kRead,
                                   std::vector<std::byte>(as_read.begin(), as_read.end())});
  ASSERT_TRUE(res.record) << res.message;
  EXPECT_EQ(res.record->Cond_designation_2.substr(0, 7), "Ostrich");
  EXPECT_EQ(res.record->Unused_texts_68_77[4], "Lumbase");
}

TEST(TransferRecord, ErrorTextsForTheUser) {
  // The last argument picks the language: 1 gives the German text checked here, 2 the English one.
  // Lines end in CR LF, and the path is indented by three spaces.
  const std::string de = transfer_error_text(TransferReadError::truncated, "/d/E.dat", 1);
  EXPECT_EQ(de,
            "Der Leiter kann nicht aus der \xC3\x9C"
            "bergabedatei gelesen werden:\r\n   /d/E.dat\r\nDie Datei ist unvollst\xC3\xA4ndig.\r\n"
            "Bitte w\xC3\xA4hlen Sie den Leiter in der Seildatenbank erneut aus.\r\n");
  const std::string en = transfer_error_text(TransferReadError::missing, "/d/E.dat", 2);
  EXPECT_NE(en.find("The file was not found."), std::string::npos);
  // With no error there is nothing to tell, so the text is empty.
  EXPECT_EQ(transfer_error_text(TransferReadError::none, "/d/E.dat", 2), "");
}

TEST(Windows1252, ConvertsTheUpperHalf) {
  // ASCII passes through unchanged.
  EXPECT_EQ(windows1252_to_utf8("abc"), "abc");
  // Bytes A0 to FF map to U+00A0 to U+00FF, so each becomes a two-byte UTF-8 sequence.
  EXPECT_EQ(windows1252_to_utf8("\xE4\xF6\xFC\xDF\xB0"),
            "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F\xC2\xB0");
  // In the range 0x80 to 0x9F the defined bytes map elsewhere: 0x80 to the euro sign, 0x96 to the
  // en dash and 0x9F to Y with diaeresis.
  EXPECT_EQ(windows1252_to_utf8("\x80\x96\x9F"), "\xE2\x82\xAC\xE2\x80\x93\xC5\xB8");
  EXPECT_EQ(windows1252_to_utf8("\x81"), "\xC2\x81");  // undefined: the control character
  // An embedded NUL is copied like any other byte; the string_view length is given explicitly so
  // the NUL is part of both strings.
  EXPECT_EQ(windows1252_to_utf8(std::string_view("a\0b", 3)), std::string_view("a\0b", 3));
}

}  // namespace
}  // namespace kelo::conductor
