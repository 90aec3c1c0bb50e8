// A sheet's encoding is decided once, and every reader and writer of the
// program takes it alike: a table of encoding forms (byte order marks or
// none, declarations or none, blanks before the root, both byte orders of
// UTF-16, aliases and code pages), each judged by a reader of the test's
// own (Python's expat, which reads code pages through Python's codecs), read
// by the program, saved both ways with stale values dropped and an array's
// block cleared, and opened again. Forms no reader takes are refused as
// damaged at opening, naming the part.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/encoding.h"
#include "platform/workbook/stream.h"
#include "stale_shapes.h"
#include "support/oracle_programs.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
namespace stale = test::stale;

const std::string kPart = "xl/worksheets/sheet2.xml";
const std::string kExpat = "xml.parsers.expat";

// A1 and the array of B1:C1 read the written sheet: their values go
// whichever way the sheet is saved, C1's plain value with the block. D1
// reads E1, which nothing writes: its value stays. A2 holds the text.
std::string sheet(const std::string& lead, const std::string& text) {
  return lead + "<worksheet xmlns=\"" + stale::kMain +
         "\"><sheetData><row r=\"1\"><c r=\"A1\"><f>Data!C5*2</f><v>2</v></c>"
         "<c r=\"B1\"><f t=\"array\" ref=\"B1:C1\">Data!C5*{1,2}</f><v>2</v></c>"
         "<c r=\"C1\" t=\"n\"><v>4</v></c><c r=\"D1\"><f>E1+1</f><v>8</v></c>"
         "<c r=\"E1\"><v>7</v></c></row><row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" +
         text + "</t></is></c></row></sheetData></worksheet>";
}

// UTF-8 as UTF-16 in either byte order, a character beyond the basic plane
// as a pair of surrogates. Each kLone in the text becomes the unit lone.
constexpr char kLone = '\x01';
std::string utf16(const std::string& utf8, bool big_endian, bool bom, unsigned lone = 0) {
  std::string out;
  const auto unit = [&](unsigned u) {
    out += static_cast<char>(big_endian ? u >> 8 : u & 0xFF);
    out += static_cast<char>(big_endian ? u & 0xFF : u >> 8);
  };
  if (bom) unit(0xFEFF);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    unsigned u = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
    for (std::size_t k = 1; k < n; ++k)
      u = (u << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    if (u >= 0x10000) {
      unit(0xD800 + ((u - 0x10000) >> 10));
      unit(0xDC00 + ((u - 0x10000) & 0x3FF));
    } else {
      unit(utf8[i] == kLone ? lone : u);
    }
    i += n;
  }
  return out;
}

std::string declaration(const std::string& encoding) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\" standalone=\"yes\"?>";
}

struct Form {
  std::string name;
  std::string part;
  std::string text;  // A2's, in UTF-8; empty: the form is refused
};

const std::string kText = "Zubeh\xC3\xB6r \xE2\x82\xAC";  // "Zubehör €"
const std::string kBom8 = "\xEF\xBB\xBF";

std::vector<Form> forms() {
  std::vector<Form> f;
  // UTF-16: every lead before the root, with and without a byte order mark.
  const std::pair<std::string, std::string> leads[] = {
      {"nothing", ""},
      {"a blank", " "},
      {"a line end and a blank", "\r\n "},
      {"a declaration", declaration("UTF-16") + "\n"},
      {"a declaration without encoding", "<?xml version=\"1.0\"?>"},
  };
  for (const bool big_endian : {false, true})
    for (const bool bom : {true, false})
      for (const auto& [lead_name, lead] : leads)
        f.push_back({std::string("UTF-16") + (big_endian ? "BE" : "LE") +
                         (bom ? " with a byte order mark, " : ", ") + lead_name,
                     utf16(sheet(lead, kText), big_endian, bom), kText});
  f.push_back(
      {"UTF-16LE declared so", utf16(sheet(declaration("UTF-16LE"), kText), false, false), kText});
  // Surrogates: a pair is one character beyond the basic plane; a unit out
  // of its pair is read apart by the readers (expat takes a lead with the
  // '<' after it), so the part is refused. Python's codecs refuse it too.
  const std::string beyond = kText + " \xF0\x9F\x98\x80";  // U+1F600
  std::string hidden = sheet("", "x");
  hidden.replace(hidden.find("<f>Data!C5*2</f>"), 16,
                 std::string(1, kLone) + "<f>Data!C5*2" + kLone + "</f>");
  for (const bool big_endian : {false, true}) {
    const std::string order = big_endian ? "UTF-16BE" : "UTF-16LE";
    f.push_back({order + ", a pair beyond the basic plane",
                 utf16(sheet("", beyond), big_endian, true), beyond});
    f.push_back({order + ", a lone lead before a formula's tags",
                 utf16(hidden, big_endian, true, 0xD800), ""});
    f.push_back({order + ", a lone lead in a text",
                 utf16(sheet("", std::string("a") + kLone + "bc"), big_endian, true, 0xDBFF), ""});
    f.push_back({order + ", a lead before a lead",
                 utf16(sheet("", std::string("a") + kLone + kLone), big_endian, false, 0xD801),
                 ""});
    f.push_back({order + ", a lone trail in a text",
                 utf16(sheet("", std::string("a") + kLone + "bc"), big_endian, true, 0xDC00), ""});
    f.push_back({order + ", a lead at the end",
                 utf16(sheet("", "x") + kLone, big_endian, true, 0xD800), ""});
  }
  f.push_back({"UTF-16BE declared utf-16be",
               utf16(sheet(declaration("utf-16be"), kText), true, true), kText});
  // UTF-8 and its aliases.
  for (const char* name : {"UTF-8", "UTF8", "utf8", "utf_8"}) {
    f.push_back({std::string("declared ") + name, sheet(declaration(name), kText), kText});
    f.push_back({std::string("declared ") + name + " after a byte order mark",
                 kBom8 + sheet(declaration(name), kText), kText});
  }
  f.push_back({"UTF-8 without a declaration", sheet("", kText), kText});
  f.push_back({"UTF-8, a byte order mark and a blank", kBom8 + sheet("\n ", kText), kText});
  // Code pages: the usual names of Latin-1, and pages whose upper half
  // differs from it.
  for (const char* name : {"ISO-8859-1", "latin1", "ISO8859-1", "ISO_8859-1", "l1", "Latin-1"})
    f.push_back({std::string("declared ") + name, sheet(declaration(name), "Zubeh\xF6r \xB5"),
                 "Zubeh\xC3\xB6r \xC2\xB5"});
  for (const char* name : {"windows-1252", "cp1252", "CP1252"})
    f.push_back({std::string("declared ") + name, sheet(declaration(name), "\x80 \x9C \xF6"),
                 "\xE2\x82\xAC \xC5\x93 \xC3\xB6"});
  f.push_back({"windows-1252 after a UTF-8 byte order mark",
               kBom8 + sheet(declaration("windows-1252"), "\x80"), "\xE2\x82\xAC"});
  f.push_back(
      {"windows-1252 declared past the first piece",
       sheet("<?xml version=\"1.0\"" + std::string(70000, ' ') + "encoding=\"windows-1252\"?>",
             "\x80"),
       "\xE2\x82\xAC"});
  f.push_back({"windows-1250",
               sheet(declaration("windows-1250"),
                     "\xA3\xF3"
                     "d\x9F"),
               "\xC5\x81\xC3\xB3"
               "d\xC5\xBA"});  // Łódź
  f.push_back({"ISO-8859-2",
               sheet(declaration("ISO-8859-2"),
                     "\xA3\xF3"
                     "d\xBC"),
               "\xC5\x81\xC3\xB3"
               "d\xC5\xBA"});
  f.push_back({"latin9", sheet(declaration("latin9"), "\xA4"), "\xE2\x82\xAC"});
  f.push_back({"ISO-8859-5", sheet(declaration("ISO-8859-5"), "\xBC\xDE\xE1\xDA\xD2\xD0"),
               "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"});  // Москва
  f.push_back({"US-ASCII", sheet(declaration("US-ASCII"), "plain"), "plain"});
  // What no reader takes.
  f.push_back({"an unknown encoding", sheet(declaration("bogus"), "x"), ""});
  f.push_back(
      {"an encoding of several bytes a character", sheet(declaration("Shift_JIS"), "x"), ""});
  f.push_back({"UTF-16 declared in one byte a character", sheet(declaration("UTF-16"), "x"), ""});
  f.push_back(
      {"UTF-8 declared in UTF-16", utf16(sheet(declaration("UTF-8"), "x"), false, true), ""});
  f.push_back({"a code page declared in UTF-16",
               utf16(sheet(declaration("windows-1252"), "x"), true, false), ""});
  f.push_back({"UTF-16BE declared in UTF-16LE",
               utf16(sheet(declaration("UTF-16BE"), "x"), false, true), ""});
  f.push_back({"UTF-16 of an odd length", utf16(sheet(" ", "x"), false, false) + "<", ""});
  f.push_back(
      {"a byte windows-1252 leaves undefined", sheet(declaration("windows-1252"), "\x81"), ""});
  f.push_back({"a byte above ASCII in US-ASCII", sheet(declaration("US-ASCII"), "\xE9"), ""});
  f.push_back({"UTF-8 that is not", sheet(declaration("UTF8"), "\xE9"), ""});
  return f;
}

// What Python's expat makes of each file part0, part1 ... in folder: one
// line each, "bad", or "ok" and each cell of the sheet data as REF=value
// (its <v> or inline text, in UTF-8). Python's expat reads no alias of
// UTF-8 (it takes them as one byte a character): those it is told.
std::vector<std::string> judged(const fs::path& folder, std::size_t count) {
  const std::string script = R"(import re, sys, xml.parsers.expat
def judge(data):
    cells, path = [], []
    # UTF-16 must be so to Python's codecs, whatever expat makes of it.
    if data[:2] in (b'\xff\xfe', b'\xfe\xff') or b'\0' in data[:2]:
        le = data[:2] == b'\xff\xfe' or (data[:2] != b'\xfe\xff' and data[1:2] == b'\0')
        try:
            data.decode('utf-16-le' if le else 'utf-16-be')
        except UnicodeDecodeError:
            return 'bad'

    m = re.match(rb'^(\xef\xbb\xbf)?<\?xml[^>]*encoding=["\']([^"\']*)', data)
    utf8 = m and m.group(2).lower().replace(b'-', b'').replace(b'_', b'') == b'utf8'
    p = xml.parsers.expat.ParserCreate('utf-8' if utf8 else None)
    def start(n, a):
        path.append(n)
        if path[1:] == ['sheetData', 'row', 'c']: cells.append([a.get('r', '?'), ''])
    def end(n): path.pop()
    def text(t):
        if path[1:] in (['sheetData', 'row', 'c', 'v'], ['sheetData', 'row', 'c', 'is', 't']):
            cells[-1][1] += t
    p.StartElementHandler, p.EndElementHandler, p.CharacterDataHandler = start, end, text
    try:
        p.Parse(data, True)
    except (xml.parsers.expat.ExpatError, ValueError, LookupError):
        return 'bad'
    return 'ok ' + ' '.join(r + '=' + v for r, v in cells)
for k in range()" + std::to_string(count) +
                             R"():
    line = judge(open(sys.argv[0].replace('judge.py', 'part%d' % k), 'rb').read())
    sys.stdout.buffer.write(line.encode('utf-8') + b'\n')
)";
  return test::python_lines(kExpat, folder, script);
}

std::vector<char> book_with(const std::string& part) {
  test::Parts parts = stale::book({stale::data_sheet(), {"S", ""}});
  for (auto& [name, content] : parts)
    if (name == kPart) content = part;
  return test::zip_bytes(parts);
}

// A2's text and D1's value as the program reads them; what went wrong
// where it does not open.
std::string read_back(const std::vector<char>& bytes) {
  const WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/book.xlsx");
  if (!o.workbook) return "not opened: " + o.detail;
  if (o.workbook->select_sheet("S") != SheetSelection::kSelected) return "not selected";
  const CellValue a2 = o.workbook->read(2, 1), d1 = o.workbook->read(1, 4);
  return a2.text + " " + std::to_string(static_cast<int>(d1.number));
}

void write_parts(const fs::path& folder, const std::vector<std::string>& parts) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (std::size_t k = 0; k < parts.size(); ++k)
    test::write_file(folder / ("part" + std::to_string(k)), {parts[k].begin(), parts[k].end()});
}

TEST(SheetEncoding, EveryFormIsReadAndSavedInOneEncodingOrRefused) {
  KELO_SKIP_IF_MISSING(test::missing_python(kExpat));
  test::TempFolder folder;
  const std::vector<Form> table = forms();
  std::vector<std::string> parts;
  for (const Form& f : table) parts.push_back(f.part);
  write_parts(folder.path() / "in", parts);
  const std::vector<std::string> before = judged(folder.path() / "in", table.size());
  ASSERT_EQ(before.size(), table.size());

  std::vector<std::string> outputs, expected;  // saved parts, both ways, and their verdicts
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Form& form = table[k];
    SCOPED_TRACE(form.name);
    const bool readable = !form.text.empty();
    // The test's reader takes the form as it was meant.
    EXPECT_EQ(before[k], readable ? "ok A1=2 B1=2 C1=4 D1=8 E1=7 A2=" + form.text : "bad");
    // The stream decides alike in pieces of a byte.
    xlsx::SheetStream stream;
    for (const char c : form.part) stream.feed(std::string_view(&c, 1));
    EXPECT_EQ(stream.finish(),
              readable ? xlsx::SheetStream::Outcome::kDone : xlsx::SheetStream::Outcome::kDamaged);
    const std::vector<char> bytes = book_with(form.part);
    if (!readable) {
      EXPECT_EQ(read_back(bytes), "not opened: " + kPart);
      continue;
    }
    EXPECT_EQ(read_back(bytes), form.text + " 8");
    for (const bool as_tree : {false, true}) {
      SCOPED_TRACE(as_tree ? "saved as a tree" : "saved as a stream");
      std::string error;
      const std::vector<char> out = stale::saved_after_a_write(bytes, as_tree, error);
      if (out.empty()) {
        ADD_FAILURE() << "not saved: " << error;
        continue;
      }
      // The program opens what it saved and reads it as before.
      EXPECT_EQ(read_back(out), form.text + " 8");
      const std::string part = test::part(test::unzip(out), kPart);
      // A sheet written as a stream stays in its encoding: UTF-16 in whole
      // code units.
      if (!as_tree && form.name.starts_with("UTF-16")) {
        EXPECT_EQ(part.size() % 2, 0U);
      }
      outputs.push_back(part);
      expected.push_back("ok A1= B1= C1= D1=8 E1=7 A2=" + form.text + (as_tree ? " D9=2" : ""));
    }
  }
  // The test's reader takes every part saved as the program meant it.
  write_parts(folder.path() / "out", outputs);
  const std::vector<std::string> after = judged(folder.path() / "out", outputs.size());
  ASSERT_EQ(after.size(), outputs.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_EQ(after[k], expected[k]) << k;
}

// A surrogate out of its pair is damage in every part the program reads,
// held as a tree (pugixml would drop it) or streamed (expat would pair it
// with what follows): refused at opening, the part named, the file byte for
// byte. The same parts in UTF-16 without it open.
TEST(SheetEncoding, ALoneSurrogateInAnyPartIsRefusedAtOpening) {
  const std::string parts[] = {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                               "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  for (const std::string& name : parts)
    for (const bool big_endian : {false, true})
      for (const unsigned lone : {0U, 0xD800U, 0xDBFFU, 0xDC00U}) {
        SCOPED_TRACE(name + (big_endian ? " BE " : " LE ") + std::to_string(lone));
        test::Parts book =
            stale::book({stale::data_sheet(), {"S", R"(<row r="1"><c r="A1"><v>3</v></c></row>)"}});
        for (auto& [part, content] : book)
          if (part == name)
            // In the root's text, before its end tag.
            content = utf16(content.insert(content.rfind("</"), lone ? "a\x01" : "a"), big_endian,
                            true, lone);
        const std::vector<char> input = test::zip_bytes(book);
        test::write_file(file, input);
        const WorkbookOpening o = Workbook::open(file.string());
        if (lone == 0) {
          ASSERT_TRUE(o.workbook) << o.detail;
          ASSERT_EQ(o.workbook->select_sheet("S"), SheetSelection::kSelected);
          EXPECT_EQ(o.workbook->read(1, 1).number, 3.0);
          continue;
        }
        EXPECT_FALSE(o.workbook);
        EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
        EXPECT_EQ(o.detail, name);
        EXPECT_EQ(test::file_bytes(file), input);
      }
}

// Every code page, and that of zip entries' names, decodes its bytes as
// Python's codecs do, under its name and each of its aliases that Python
// knows; a byte Python leaves undefined
// has no character. A declaration names a page by any of its aliases, in any
// case.
TEST(SheetEncoding, CodePagesDecodeAsPythonsCodecs) {
  KELO_SKIP_IF_MISSING(test::missing_python("codecs"));
  test::TempFolder folder;
  const std::string script = R"(import codecs
for name, *aliases in PAGES:
    c = codecs.lookup(name).name
    for a in aliases:
        try:
            if codecs.lookup(a).name != c: print('alias', a, 'is', codecs.lookup(a).name)
        except LookupError:
            pass
    out = []
    for b in range(0x80, 0x100):
        try: out.append('%04X' % ord(bytes([b]).decode(c)))
        except UnicodeDecodeError: out.append('0000')
    print(name, ''.join(out))
)";
  std::string pages;
  std::vector<std::string> expected;
  std::vector<const xlsx::CodePage*> all;
  for (const xlsx::CodePage& page : xlsx::code_pages()) all.push_back(&page);
  all.push_back(&xlsx::zip_name_page());
  for (const xlsx::CodePage* listed : all) {
    const xlsx::CodePage& page = *listed;
    std::string line = std::string(page.name) + " ";
    for (const char16_t c : page.high) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(c));
      line += hex;
    }
    expected.push_back(line);
    pages += std::string("['") + page.name + "'";
    for (const std::string_view alias : page.aliases) {
      if (alias.empty()) continue;
      pages += ",'" + std::string(alias) + "'";
      std::string spelled(alias);
      for (char& ch : spelled) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      xlsx::PartEncoding e;
      ASSERT_EQ(xlsx::decide_encoding("<?xml version=\"1.0\" encoding=\"" + spelled + "\"?><a/>",
                                      true, e),
                xlsx::EncodingDecision::kDecided)
          << alias;
      EXPECT_EQ(e.page, &page) << alias;
    }
    pages += "],";
  }
  const std::vector<std::string> lines =
      test::python_lines("codecs", folder.path(), "PAGES = [" + pages + "]\n" + script);
  EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace kelo::platform
