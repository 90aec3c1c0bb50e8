// One definition of a well-formed sheet for every way a sheet is read: a
// table of sheet forms, each judged by a conforming XML reader of the
// test's own (Python's expat, without namespaces), then opened and saved
// once with the sheet read as a stream (the batch writes another sheet)
// and once as a tree (the batch selects it). A well-formed form saves alike
// both ways, the stream changing only the value that goes; any other is
// refused as damaged at opening, naming its part, and the stream refuses it
// too.

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/runtime_error.h"
#include "platform/workbook.h"
#include "platform/workbook/stream.h"
#include "stale_shapes.h"
#include "support/oracle_programs.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::Parts;
namespace stale = test::stale;

const std::string kPart = "xl/worksheets/sheet2.xml";
const std::string kHead = std::string("<worksheet xmlns=\"") + stale::kMain + "\">";
// A1 reads the written sheet: its value goes, whichever way the sheet is
// read. B1 reads C1, which nothing writes: its value stays.
const std::string kA1 = R"(<c r="A1"><f>Data!C5*2</f><v>2</v></c>)";
const std::string kB1C1 = R"(<c r="B1"><f>C1+1</f><v>8</v></c><c r="C1"><v>7</v></c>)";
const std::string kRow = "<row r=\"1\">" + kA1 + kB1C1 + "</row>";
// What the stream leaves out of every well-formed form.
const std::string kGone = "<v>2</v>";

std::string sheet(const std::string& rows) {
  return kHead + "<sheetData>" + rows + "</sheetData></worksheet>";
}

std::string utf16le(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (const char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

struct Form {
  std::string name;
  std::string part;
  std::string gone = kGone;  // what the stream leaves out, where well-formed
};

// Every form of the table; the reader of the test says which are well-formed.
std::vector<Form> forms() {
  const std::string a1_open = R"(<c r="A1"><f>Data!C5*2</f>)";
  std::vector<Form> f = {
      {"the plain sheet", sheet(kRow)},
      {"prefixed", std::string("<x:worksheet xmlns:x=\"") + stale::kMain +
                       R"("><x:sheetData><x:row r="1"><x:c r="A1"><x:f>Data!C5*2</x:f>)" + kGone +
                       R"(</x:c><x:c r="B1"><x:f>C1+1</x:f><x:v>8</x:v></x:c><x:c r="C1">)"
                       R"(<x:v>7</x:v></x:c></x:row></x:sheetData></x:worksheet>)"},
      {"a declaration, a document type, comments and processing instructions",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!DOCTYPE worksheet>"
       "<!-- made by hand --><?app keep?>" +
           kHead + "<!-- a > b --><sheetData><?app in?><row r=\"1\"><!-- x -->" + kA1 +
           "<?app row?>" + kB1C1 + "</row></sheetData></worksheet><!-- end -->\n"},
      {"a byte order mark", "\xEF\xBB\xBF" + sheet(kRow)},
      {"quotes of both kinds, spaces and line ends in tags, '>' in a value",
       kHead + "<sheetData\n><row r = '1' spans=\"1:3\" ht='a>b/c'\r\n>" + kA1 +
           "<c r='B1'\t><f>C1+1</f><v>8</v></c ><c\nr=\"C1\"><v>7</v></c></row></sheetData></"
           "worksheet >"},
      {"CDATA and references in the formula, references in the cell's name",
       sheet(R"(<row r="1"><c r="&#65;1"><f><![CDATA[Data!C5*]]>&#50;</f>)" + kGone + "</c>" +
             kB1C1 + "</row>")},
      {"cells and rows without their names",
       sheet("<row>" + a1_open + kGone + "</c><c><f>C1+1</f><v>8</v></c><c><v>7</v></c></row>")},
      {"markup nested in the value left out",
       sheet(R"(<row r="1"><c r="A1"><f>Data!C5*2</f><v>2<b><i/></b></v></c>)" + kB1C1 + "</row>"),
       "<v>2<b><i/></b></v>"},
      {"Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" +
                      sheet(kRow + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Zubeh\xF6r"
                                   "</t></is></c></row>")},
      {"UTF-16", utf16le(sheet(kRow))},
      // Damage that no reader of the standard opens.
      {"an unclosed <v>",
       sheet(R"(<row r="1"><c r="A1"><f>W!C5*2</f><v>2</c>)" + kB1C1 + "</row>")},
      {"a missing </row>", sheet("<row r=\"1\">" + kA1 + kB1C1)},
      {"a missing </sheetData>", kHead + "<sheetData>" + kRow + "</worksheet>"},
      {"a tag closed twice", sheet("<row r=\"1\">" + kA1 + "</c>" + kB1C1 + "</row>")},
      {"an unclosed comment", sheet(kRow + "<!-- note")},
      {"a NUL in a value",
       sheet("<row r=\"1\">" + a1_open + std::string("<v>2\0</v></c>", 13) + kB1C1 + "</row>")},
      {"end tags matched by depth, not by name",
       sheet("<row r=\"1\">" + a1_open + "<v>2</v></row>" + kB1C1 + "</c>")},
      {"an end tag of another name",
       sheet("<row r=\"1\">" + a1_open + "<v>2</v></zz>" + kB1C1 + "</row>")},
      {"an end tag of another prefix",
       sheet("<row r=\"1\">" + a1_open + "<v>2</v></x:c>" + kB1C1 + "</row>")},
      {"an end tag with an attribute",
       sheet("<row r=\"1\">" + a1_open + "<v>2</v></c r=\"A1\">" + kB1C1 + "</row>")},
      {"an attribute without quotes",
       sheet(R"(<row r="1"><c r=A1><f>Data!C5*2</f><v>2</v></c>)" + kB1C1 + "</row>")},
      {"an attribute without a value",
       sheet(R"(<row r="1"><c r="A1" hidden><f>Data!C5*2</f><v>2</v></c>)" + kB1C1 + "</row>")},
      {"an attribute twice",
       sheet(R"(<row r="1"><c r="A1" r="B2"><f>Data!C5*2</f><v>2</v></c>)" + kB1C1 + "</row>")},
      {"a NUL in a name", sheet("<row r=\"1\">" + std::string("<c\0 r=\"A1\">", 11) +
                                "<f>Data!C5*2</f><v>2</v></c>" + kB1C1 + "</row>")},
      {"a NUL in a formula",
       sheet("<row r=\"1\"><c r=\"A1\">" + std::string("<f>Data!C5\0*2</f>", 17) + "<v>2</v></c>" +
             kB1C1 + "</row>")},
      {"a space after '<'",
       sheet(R"(<row r="1">< c r="A1"><f>Data!C5*2</f><v>2</v></c>)" + kB1C1 + "</row>")},
      {"'<' in a value",
       sheet(R"(<row r="1"><c r="A<1"><f>Data!C5*2</f><v>2</v></c>)" + kB1C1 + "</row>")},
      {"an unknown entity",
       sheet(R"(<row r="1"><c r="A1"><f>Data!C5*2&x;</f><v>2</v></c>)" + kB1C1 + "</row>")},
      {"a character that XML has not", sheet(R"(<row r="1"><c r="A1"><f>Data!C5*2&#0;</f>)"
                                             R"(<v>2</v></c>)" +
                                             kB1C1 + "</row>")},
      {"bytes that are no UTF-8",
       sheet(R"(<row r="1"><c r="A1"><f>Data!C5*2</f><v>2</v></c>)" + kB1C1 +
             "<c r=\"D1\" t=\"inlineStr\"><is><t>\xFF\xFE</t></is></c></row>")},
      {"a second root", sheet(kRow) + kHead + "</worksheet>"},
      {"a declaration after a blank", " " + std::string("<?xml version=\"1.0\"?>") + sheet(kRow)},
      {"text after the root", sheet(kRow) + "x"},
      {"an empty part", ""},
  };
  return f;
}

// What Python's expat makes of each file part0, part1 ... in folder: one
// line each, "bad", or "ok" and, for each cell of the sheet data in order,
// its value ("-" where it has none).
std::vector<std::string> judged(const fs::path& folder, std::size_t count) {
  const std::string script = R"(import sys, xml.parsers.expat
def judge(data):
    cells, path = [], []
    p = xml.parsers.expat.ParserCreate()
    def local(n): return n.split(':')[-1]
    def start(n, a):
        path.append(local(n))
        if path[1:] == ['sheetData', 'row', 'c']: cells.append(None)
        if path[1:] == ['sheetData', 'row', 'c', 'v'] and cells[-1] is None: cells[-1] = ''
    def end(n): path.pop()
    def text(t):
        if path[1:] == ['sheetData', 'row', 'c', 'v']: cells[-1] += t
    p.StartElementHandler, p.EndElementHandler, p.CharacterDataHandler = start, end, text
    try:
        p.Parse(data, True)
    except xml.parsers.expat.ExpatError:
        return 'bad'
    return 'ok ' + ' '.join('-' if c is None else c for c in cells)
for k in range()" + std::to_string(count) +
                             R"():
    print(judge(open(sys.argv[0].replace('judge.py', 'part%d' % k), 'rb').read()))
)";
  return test::python_lines("xml.parsers.expat", folder, script);
}

// The workbook of "Data" and the form as the sheet "S".
std::vector<char> book_with(const std::string& part) {
  Parts parts = stale::book({stale::data_sheet(), {"S", ""}});
  for (auto& [name, content] : parts)
    if (name == kPart) content = part;
  return test::zip_bytes(parts);
}

// The sheet's part as saved: streamed once Data!C5 was written, or as a
// tree once S!D9 was; empty where it did not save.
std::string saved(const std::vector<char>& bytes, bool as_tree, std::string& error) {
  const std::vector<char> out = stale::saved_after_a_write(bytes, as_tree, error);
  return out.empty() ? std::string() : test::part(test::unzip(out), kPart);
}

// A form the stream refuses as damaged, and opening too, by its part.
void expect_refused(const std::string& part) {
  xlsx::SheetStream stream;
  stream.feed(part);
  EXPECT_EQ(stream.finish(), xlsx::SheetStream::Outcome::kDamaged);
  const WorkbookOpening o = Workbook::from_bytes(book_with(part), "/nowhere/book.xlsx");
  EXPECT_FALSE(o.workbook);
  EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
  EXPECT_EQ(o.detail, kPart);
}

TEST(WellFormedSheet, EveryFormSavesAlikeBothWaysOrIsRefusedAsDamaged) {
  KELO_SKIP_IF_MISSING(test::missing_python("xml.parsers.expat"));
  test::TempFolder folder;
  const std::vector<Form> table = forms();
  for (std::size_t k = 0; k < table.size(); ++k)
    test::write_file(folder.path() / ("part" + std::to_string(k)),
                     {table[k].part.begin(), table[k].part.end()});
  const std::vector<std::string> verdicts = judged(folder.path(), table.size());
  ASSERT_EQ(verdicts.size(), table.size());

  // The reader of the test judges the forms as they were meant.
  std::size_t well_formed = 0;
  for (const std::string& v : verdicts) well_formed += v.starts_with("ok");
  EXPECT_EQ(well_formed, 10U);

  std::vector<std::string> outputs;  // of the well-formed forms: streamed, tree
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Form& form = table[k];
    SCOPED_TRACE(form.name);
    const bool ok = verdicts[k].starts_with("ok");
    // The stream, as the save reads a sheet it does not hold, agrees.
    xlsx::SheetStream stream;
    stream.feed(form.part);
    EXPECT_EQ(stream.finish(),
              ok ? xlsx::SheetStream::Outcome::kDone : xlsx::SheetStream::Outcome::kDamaged);
    const std::vector<char> bytes = book_with(form.part);
    if (!ok) {
      const WorkbookOpening o = Workbook::from_bytes(bytes, "/nowhere/book.xlsx");
      EXPECT_FALSE(o.workbook);
      EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
      EXPECT_EQ(o.detail, kPart);
      continue;
    }
    std::string error;
    const std::string streamed = saved(bytes, false, error);
    ASSERT_FALSE(streamed.empty()) << error;
    // Only the value that goes is gone, every other byte as it stood.
    std::string expected = form.part;
    const std::string gone = form.name == "UTF-16" ? utf16le(form.gone).substr(2) : form.gone;
    expected.erase(expected.find(gone), gone.size());
    EXPECT_EQ(streamed, expected);
    const std::string tree = saved(bytes, true, error);
    ASSERT_FALSE(tree.empty()) << error;
    outputs.push_back(streamed);
    outputs.push_back(tree);
  }
  // Both ways: A1's value gone, B1's and C1's kept, each read by the
  // test's own reader (the tree's written D9 last).
  fs::remove_all(folder.path());
  fs::create_directories(folder.path());
  for (std::size_t k = 0; k < outputs.size(); ++k)
    test::write_file(folder.path() / ("part" + std::to_string(k)),
                     {outputs[k].begin(), outputs[k].end()});
  const std::vector<std::string> after = judged(folder.path(), outputs.size());
  ASSERT_EQ(after.size(), outputs.size());
  for (std::size_t k = 0; k < after.size(); ++k) {
    SCOPED_TRACE(outputs[k]);
    EXPECT_TRUE(after[k].starts_with("ok - 8 7")) << after[k];
  }
}

// Forms the standard's readers open, which the program refuses all the same
// as damaged: nesting deeper than any spreadsheet program writes (that
// crashed the save as it took the tree apart), also on a sheet whose rows
// stand out of order, which is read as a tree; entities the document type
// declares, used or not, which the tree reader would not expand as the
// stream does.
// Refused at opening, naming the part, whichever sheet the batch selects.
TEST(WellFormedSheet, DeepNestingAndDeclaredEntitiesAreRefusedAsDamaged) {
  const auto deep = [](int levels) {
    std::string open, close;
    for (int i = 0; i < levels; ++i) {
      open += "<x>";
      close += "</x>";
    }
    return "<v>" + open + close + "2</v>";
  };
  const std::string a1 = R"(<c r="A1"><f>Data!C5*2</f>)";
  struct Case {
    std::string name, part;
  };
  const Case cases[] = {
      {"200 000 elements in a value",
       sheet("<row r=\"1\">" + a1 + deep(200000) + "</c>" + kB1C1 + "</row>")},
      {"200 000 elements in a value, rows out of order",
       sheet("<row r=\"2\"/><row r=\"1\">" + a1 + deep(200000) + "</c>" + kB1C1 + "</row>")},
      {"a declared entity",
       "<!DOCTYPE worksheet [<!ENTITY e \"C5\">]>" +
           sheet("<row r=\"1\"><c r=\"A1\"><f>Data!&e;*2</f><v>2</v></c>" + kB1C1 + "</row>")},
      // The declaration alone, which no reference to it gives away.
      {"a declared entity, not used", "<!DOCTYPE worksheet [<!ENTITY e \"C5\">]>" + sheet(kRow)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_refused(c.part);
  }
  // Nesting at the limit opens and saves both ways.
  const std::vector<char> bytes =
      book_with(sheet("<row r=\"1\">" + a1 + deep(250) + "</c>" + kB1C1 + "</row>"));
  for (const bool as_tree : {false, true}) {
    std::string error;
    EXPECT_FALSE(saved(bytes, as_tree, error).empty()) << error;
  }
  // A part read as a tree only is refused alike, the tree taken apart
  // without a crash.
  Parts parts = stale::book({stale::data_sheet()});
  std::string nested;
  for (int i = 0; i < 200000; ++i) nested += "<r>";
  for (auto& [name, content] : parts)
    if (name == "xl/_rels/workbook.xml.rels")
      content.insert(content.rfind("</Relationships>"),
                     "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/"
                     "officeDocument/2006/relationships/sharedStrings\" "
                     "Target=\"sharedStrings.xml\"/>");
  std::string closing;
  for (int i = 0; i < 200000; ++i) closing += "</r>";
  parts.emplace_back("xl/sharedStrings.xml", std::string("<sst xmlns=\"") + stale::kMain +
                                                 "\"><si>" + nested + closing + "</si></sst>");
  const WorkbookOpening o = Workbook::from_bytes(test::zip_bytes(parts), "/nowhere/book.xlsx");
  EXPECT_FALSE(o.workbook);
  EXPECT_EQ(o.detail, "xl/sharedStrings.xml");
}

// A formula's si is the number of its shared group, an unsigned 32-bit
// number as the schema types it: between spaces, with leading zeros or a
// plus sign (a minus only before zero), it opens and saves both ways; any
// other text, on a group's master, on one of its cells or on another
// formula, also where rows stand out of order, is damage, refused at
// opening by the part and by the stream.
TEST(WellFormedSheet, AnSiThatIsNoGroupNumberIsRefusedAsDamaged) {
  const auto shared = [](const std::string& master, const std::string& cell) {
    return R"(<row r="1"><c r="A1"><f t="shared" ref="A1:A2" si=")" + master +
           R"(">Data!C5*2</f><v>2</v></c></row><row r="2"><c r="A2"><f t="shared" si=")" + cell +
           R"("/><v>4</v></c></row>)";
  };
  for (const char* si : {" 7 ", "+7", "-0", "007", "4294967295", "0"}) {
    SCOPED_TRACE(si);
    const std::vector<char> bytes = book_with(sheet(shared(si, si)));
    ASSERT_TRUE(Workbook::from_bytes(bytes, "/nowhere/book.xlsx").workbook);
    for (const bool as_tree : {false, true}) {
      std::string error;
      EXPECT_FALSE(saved(bytes, as_tree, error).empty()) << error;
    }
  }
  std::vector<Form> damaged;
  for (const char* si : {"x", "", " ", "-1", "-01", "4294967296", "18446744073709551616", "1.0",
                         "0x1", "1 2", "+-1", "++1", "1e3", "\xEF\xBC\x91"}) {
    damaged.push_back({std::string("a master's si \"") + si + "\"", sheet(shared(si, si))});
    damaged.push_back({std::string("a cell's si \"") + si + "\"", sheet(shared("0", si))});
  }
  damaged.push_back(
      {"an array formula's si",
       sheet(R"(<row r="1"><c r="A1"><f t="array" ref="A1" si="a">1</f></c></row>)")});
  damaged.push_back({"rows out of order", sheet(R"(<row r="3"/>)" + shared("0", "-1"))});
  for (const Form& form : damaged) {
    SCOPED_TRACE(form.name);
    expect_refused(form.part);
  }
}

// The tree keeps what the stream keeps: comments, processing instructions
// and the document type survive a sheet written anew as a tree.
TEST(WellFormedSheet, ATreeWrittenAnewKeepsCommentsAndProcessingInstructions) {
  const std::string part = "<!DOCTYPE worksheet><!-- made by hand --><?app keep?>" + kHead +
                           "<sheetData><!-- rows --><row r=\"1\"><?app row?>" + kA1 + kB1C1 +
                           "</row></sheetData></worksheet>";
  std::string error;
  const std::string tree = saved(book_with(part), true, error);
  ASSERT_FALSE(tree.empty()) << error;
  for (const char* kept : {"<!DOCTYPE worksheet>", "<!-- made by hand -->", "<?app keep?>",
                           "<!-- rows -->", "<?app row?>"})
    EXPECT_NE(tree.find(kept), std::string::npos) << kept << " in " << tree;
}

// A text or an attribute's value that holds a carriage return, a tab or a
// line feed by reference reads the same once its sheet is saved, streamed
// or as a tree: a raw CR reads as a line feed, and a raw tab or line end in
// a value as a space. Python's expat reads the sheet before and after; the
// comment, the processing instruction and the CDATA section around them
// hold quotes and '>', which must not lead the writer astray, and the
// processing instruction a raw line end, which must stay raw. Rows of
// such instructions of many lengths put them across the pieces in which
// pugixml hands its output on.
TEST(WellFormedSheet, KeptReturnsTabsAndLineFeedsReadTheSameOnceSaved) {
  std::string rows;
  for (int k = 2; k <= 1000; ++k)
    rows += "<row r=\"" + std::to_string(k) + "\"><?app " + std::string(k % 37, '>') +
            "\r\n?><c r=\"A" + std::to_string(k) +
            "\" t=\"inlineStr\"><is><t>&#13;</t></is></c></row>";
  const std::string part =
      kHead + "<sheetData><row r=\"1\">" + kA1 + kB1C1 +
      R"(<c r="E1" t="inlineStr"><is><t>a&#13;&#10;b</t></is></c>)"
      R"(<c r="F1" t="inlineStr"><is><r><t>&#13;</t></r><!-- " > --><r><t>c&#13;</t></r></is></c>)"
      R"(<c r="G1" t="inlineStr"><is><t><![CDATA[">"]]]]></t></is></c>)"
      "<?app a>\"?\r\n?>"
      R"(<c r="H1" t="inlineStr"><is><t>&#13;x</t></is></c></row>)" +
      rows +
      "</sheetData><dataValidations count=\"1\"><dataValidation sqref=\"E1\" "
      R"(prompt="tab&#9;lf&#10;cr&#13;crlf&#13;&#10;&gt;&quot;" promptTitle="&#13;"/>)"
      "</dataValidations><headerFooter><oddHeader>&amp;Ca&#13;b</oddHeader></headerFooter>"
      "</worksheet>";
  // Every text and value, comments and processing instructions too, in
  // document order as UTF-8 in hex, but the stale value the stream leaves
  // out and the cell written.
  const std::string script = R"(import sys, xml.etree.ElementTree as ET
for k in range(3):
    builder = ET.TreeBuilder(insert_comments=True, insert_pis=True)
    root = ET.parse(sys.argv[0].replace('judge.py', 'part%d' % k),
                    ET.XMLParser(target=builder)).getroot()
    kept = []
    for e in root.iter():
        name = e.tag.split('}')[-1] if isinstance(e.tag, str) else e.tag.__name__
        if name == 'v' and e.text == '2' or e.get('r') in ('9', 'D9'): continue
        kept += [name] + [a + '=' + v.encode('utf-8').hex() for a, v in sorted(e.attrib.items())]
        if e.text: kept.append(e.text.encode('utf-8').hex())
    print(' '.join(kept))
)";
  test::TempFolder folder;
  test::write_file(folder.path() / "part0", {part.begin(), part.end()});
  for (const bool as_tree : {false, true}) {
    std::string error;
    const std::string out = saved(book_with(part), as_tree, error);
    ASSERT_FALSE(out.empty()) << error;
    test::write_file(folder.path() / ("part" + std::to_string(as_tree ? 2 : 1)),
                     {out.begin(), out.end()});
  }
  const std::vector<std::string> read =
      test::python_lines("xml.etree.ElementTree", folder.path(), script);
  ASSERT_EQ(read.size(), 3U);
  // The sheet holds what is to be kept: "a\r\nb", "tab\t", "a>\"?\n".
  EXPECT_NE(read[0].find(" 610d0a62 "), std::string::npos) << read[0];
  EXPECT_NE(read[0].find("prompt=74616209"), std::string::npos) << read[0];
  EXPECT_NE(read[0].find("ProcessingInstruction 61707020613e223f0a"), std::string::npos) << read[0];
  EXPECT_EQ(read[1], read[0]) << "streamed";
  EXPECT_EQ(read[2], read[0]) << "as a tree";
}

// ------------------------------------------------- every part, every form

// The workbook of the sheet S, whose A1 is the first shared string, with
// shared strings and styles: every part opening reads.
Parts whole_book() {
  Parts parts = stale::book({{"S", R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"}});
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  const std::string type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  for (auto& [name, content] : parts) {
    if (name == "xl/_rels/workbook.xml.rels")
      content.insert(content.rfind("</"), "<Relationship Id=\"rId8\" Type=\"" + rel +
                                              "sharedStrings\" Target=\"sharedStrings.xml\"/>"
                                              "<Relationship Id=\"rId9\" Type=\"" +
                                              rel + "styles\" Target=\"styles.xml\"/>");
    if (name == "[Content_Types].xml")
      content.insert(content.rfind("</"),
                     "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + type +
                         "sharedStrings+xml\"/><Override PartName=\"/xl/styles.xml\" "
                         "ContentType=\"" +
                         type + "styles+xml\"/>");
  }
  parts.emplace_back("xl/sharedStrings.xml", std::string("<sst xmlns=\"") + stale::kMain +
                                                 "\" count=\"1\" uniqueCount=\"1\"><si><t>Text"
                                                 "</t></si></sst>");
  parts.emplace_back("xl/styles.xml", std::string("<styleSheet xmlns=\"") + stale::kMain +
                                          "\"><cellXfs count=\"1\"><xf numFmtId=\"0\"/>"
                                          "</cellXfs></styleSheet>");
  return parts;
}

std::string utf16be(const std::string& ascii) {
  std::string out = "\xFE\xFF";
  for (const char c : ascii) {
    out += '\0';
    out += c;
  }
  return out;
}

// A form of a part: text put into it (the shared string's text, the root's
// text before its end tag in any other part), or the whole part made anew.
struct PartForm {
  std::string name;
  std::string text;
  std::string (*whole)(const std::string&) = nullptr;
};

std::string with_text_after_the_root(const std::string& p) {
  return p + "x";
}
std::string with_an_element_after_the_root(const std::string& p) {
  return p + "<a/>";
}
std::string in_utf16(const std::string& p) {
  return utf16le(p);
}
std::string in_utf16_with_an_odd_last_byte(const std::string& p) {
  return utf16le(p) + "\n";
}
std::string in_utf16_with_a_lone_lead_last(const std::string& p) {
  return utf16le(p) + std::string("\x00\xD8", 2);
}
std::string in_utf16be_with_a_lone_lead_last(const std::string& p) {
  return utf16be(p) + std::string("\xDB\xFF", 2);
}
std::string in_utf16_with_a_lone_lead_in_it(const std::string& p) {
  std::string u = utf16le(p);
  return u.insert(u.rfind(std::string("<\0/\0", 4)), std::string("\x00\xD8", 2));
}

// Every character XML 1.0 allows, and forms of those it does not.
const PartForm kPartForms[] = {
    {"plain text", "a"},
    {"a character beyond the basic plane", "\xF0\x9F\x98\x80"},
    {"a reference beyond the basic plane", "&#x1F600;"},
    {"the edges of what XML allows, referenced", "&#xD7FF;&#xE000;&#xFFFD;&#x10FFFF;"},
    {"tab, line feed and carriage return, referenced", "&#9;&#10;&#13;"},
    {"a C1 control, raw and referenced", "\xC2\x85&#x86;"},
    {"UTF-16", "", &in_utf16},
    {"a reference to a lead surrogate", "&#xD800;"},
    {"a reference to a trail surrogate", "&#xDFFF;"},
    {"a pair as two references", "&#xD83D;&#xDE00;"},
    {"a reference above U+10FFFF", "&#x110000;"},
    {"a reference to NUL", "&#0;"},
    {"references to C0 controls", "&#1;&#x1F;"},
    {"a raw C0 control", "\x01"},
    {"a raw vertical tab", "\x0B"},
    {"a reference to U+FFFE", "&#xFFFE;"},
    {"a reference to U+FFFF", "&#xFFFF;"},
    {"a raw U+FFFE", "\xEF\xBF\xBE"},
    {"a raw U+FFFF", "\xEF\xBF\xBF"},
    {"the UTF-8 bytes of a surrogate", "\xED\xA0\x80"},
    {"a CESU-8 pair", "\xED\xA0\xBD\xED\xB8\x80"},
    {"an overlong form", "\xC0\xAF"},
    {"text after the root", "", &with_text_after_the_root},
    {"an element after the root", "", &with_an_element_after_the_root},
    {"UTF-16 with an odd last byte", "", &in_utf16_with_an_odd_last_byte},
    {"UTF-16 with a lone lead as its last unit", "", &in_utf16_with_a_lone_lead_last},
    {"UTF-16BE with a lone lead as its last unit", "", &in_utf16be_with_a_lone_lead_last},
    {"UTF-16 with a lone lead before the end tag", "", &in_utf16_with_a_lone_lead_in_it},
};

std::string formed(const std::string& name, std::string content, const PartForm& form) {
  if (form.whole != nullptr) return form.whole(content);
  const std::size_t at =
      name == "xl/sharedStrings.xml" ? content.find("</t>") : content.rfind("</");
  return content.insert(at, form.text);
}

// What Python's expat (through ElementTree) makes of each file part0,
// part1 ... in folder: "bad", or "ok" and the text of its first <t> as
// UTF-8 in hex.
std::vector<std::string> judged_parts(const fs::path& folder, std::size_t count) {
  const std::string script = R"(import sys, xml.etree.ElementTree as ET
def judge(data):
    try:
        root = ET.fromstring(data)
    except ET.ParseError:
        return 'bad'
    t = [e for e in root.iter() if e.tag.split('}')[-1] == 't']
    return 'ok ' + (''.join(t[0].itertext()).encode('utf-8').hex() if t else '')
for k in range()" + std::to_string(count) +
                             R"():
    print(judge(open(sys.argv[0].replace('judge.py', 'part%d' % k), 'rb').read()))
)";
  return test::python_lines("xml.etree.ElementTree", folder, script);
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += digits[static_cast<unsigned char>(c) >> 4];
    out += digits[static_cast<unsigned char>(c) & 15];
  }
  return out;
}

// Every part opening reads, the content types too, is held to expat's
// verdict: a form it refuses is refused at opening, naming the part, the
// file byte for byte; one it reads opens, reads the shared string as it
// does, and saves a file the program opens again.
TEST(WellFormedPart, EveryPartIsReadAsExpatReadsItOrRefusedNamed) {
  KELO_SKIP_IF_MISSING(test::missing_python("xml.etree.ElementTree"));
  const std::string parts[] = {"[Content_Types].xml",  "_rels/.rels",
                               "xl/workbook.xml",      "xl/_rels/workbook.xml.rels",
                               "xl/sharedStrings.xml", "xl/styles.xml"};
  struct Case {
    std::string part;
    const PartForm* form;
    std::vector<char> book;
    std::string content;
  };
  std::vector<Case> cases;
  for (const std::string& part : parts)
    for (const PartForm& form : kPartForms) {
      Parts book = whole_book();
      std::string content;
      for (auto& [name, c] : book)
        if (name == part) content = c = formed(name, c, form);
      cases.push_back({part, &form, test::zip_bytes(book), content});
    }
  test::TempFolder folder;
  for (std::size_t k = 0; k < cases.size(); ++k)
    test::write_file(folder.path() / ("part" + std::to_string(k)),
                     {cases[k].content.begin(), cases[k].content.end()});
  const std::vector<std::string> verdicts = judged_parts(folder.path(), cases.size());
  ASSERT_EQ(verdicts.size(), cases.size());
  const fs::path file = folder.path() / "book.xlsx";
  std::size_t well_formed = 0;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.part + ": " + c.form->name + " (" + verdicts[k] + ")");
    test::write_file(file, c.book);
    const WorkbookOpening o = Workbook::open(file.string());
    if (verdicts[k] == "bad") {
      EXPECT_FALSE(o.workbook);
      EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
      EXPECT_EQ(o.detail, c.part);
      EXPECT_EQ(test::file_bytes(file), c.book);
      continue;
    }
    ++well_formed;
    ASSERT_TRUE(o.workbook) << o.detail;
    Workbook& wb = *o.workbook;
    ASSERT_EQ(wb.select_sheet("S"), SheetSelection::kSelected);
    const std::string text = wb.read(1, 1).text;
    if (c.part == "xl/sharedStrings.xml")
      EXPECT_EQ("ok " + hex(text), verdicts[k]);
    else
      EXPECT_EQ(text, "Text");
    wb.write_text(1, 2, text);
    std::vector<char> saved;
    std::string error;
    ASSERT_TRUE(wb.save_to_bytes(saved, error)) << error;
    const WorkbookOpening again = Workbook::from_bytes(saved, "/nowhere/book.xlsx");
    ASSERT_TRUE(again.workbook) << again.detail;
    ASSERT_EQ(again.workbook->select_sheet("S"), SheetSelection::kSelected);
    EXPECT_EQ(again.workbook->read(1, 2).text, text);
  }
  // The test's reader judges the forms as they were meant: the first seven.
  EXPECT_EQ(well_formed, 7 * std::size(parts));
}

// A document type that gives an attribute by default gives it to every
// element of that name in the readers built on expat (a cell's type, a
// relationship's TargetMode), while the tree reader adds none: any part
// opening reads that declares a default, fixed or not, is refused at
// opening, naming it; one that declares attributes without a default
// opens. The test's reader shows what the default makes of the sheet.
TEST(WellFormedPart, AttributeDefaultsOfADocumentTypeAreRefusedNamed) {
  const std::string parts[] = {"[Content_Types].xml",     "_rels/.rels",
                               "xl/workbook.xml",         "xl/_rels/workbook.xml.rels",
                               "xl/sharedStrings.xml",    "xl/styles.xml",
                               "xl/worksheets/sheet1.xml"};
  struct Declared {
    std::string list;
    bool refused;
  };
  const Declared declared[] = {
      {"<!ATTLIST c t CDATA \"s\">", true},
      {"<!ATTLIST Relationship TargetMode CDATA \"External\">", true},
      {"<!ATTLIST x y CDATA #FIXED \"z\">", true},
      {"<!ELEMENT c ANY><!ATTLIST c t CDATA #IMPLIED cm CDATA #REQUIRED>", false},
  };
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  for (const std::string& part : parts)
    for (const Declared& d : declared) {
      SCOPED_TRACE(part + ": " + d.list);
      Parts book = whole_book();
      for (auto& [name, content] : book)
        if (name == part) content.insert(0, "<!DOCTYPE x [" + d.list + "]>");
      const std::vector<char> bytes = test::zip_bytes(book);
      test::write_file(file, bytes);
      const WorkbookOpening o = Workbook::open(file.string());
      if (!d.refused) {
        ASSERT_TRUE(o.workbook) << o.detail;
        ASSERT_EQ(o.workbook->select_sheet("S"), SheetSelection::kSelected);
        EXPECT_EQ(o.workbook->read(1, 1).text, "Text");
        continue;
      }
      EXPECT_FALSE(o.workbook);
      EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
      EXPECT_EQ(o.detail, part);
      EXPECT_EQ(test::file_bytes(file), bytes);
    }
  // Python's expat gives a cell with no type of its own the declared one.
  KELO_SKIP_IF_MISSING(test::missing_python("xml.etree.ElementTree"));
  const std::string typed_part = "<!DOCTYPE worksheet [<!ATTLIST c t CDATA \"s\">]>" +
                                 sheet(R"(<row r="2"><c r="A2"><v>0</v></c></row>)");
  test::write_file(folder.path() / "part0", {typed_part.begin(), typed_part.end()});
  const std::vector<std::string> typed =
      test::python_lines("xml.etree.ElementTree", folder.path(),
                         "import sys, xml.etree.ElementTree as ET\n"
                         "root = ET.parse(sys.argv[0].replace('judge.py', 'part0')).getroot()\n"
                         "print([e.get('t') for e in root.iter() if e.tag.endswith('}c')])\n");
  EXPECT_EQ(typed, std::vector<std::string>{"['s']"});
}

// ------------------------------------------------------- texts written

// A text is written so that it reads back as it was, by the program and by
// the format's own escapes: characters XML has not as _xHHHH_, a literal
// escape's underscore as _x005F_. The saved sheet is judged by Python's
// expat, its cells read by openpyxl (which leaves the escapes as they stand:
// the script undoes them with openpyxl's own unescape). A text that is not
// UTF-8 has no such form: write_text refuses it, the cell as it was.
TEST(WrittenText, ReadsBackAsWrittenOrIsRefusedBeforeTheCellChanges) {
  KELO_SKIP_IF_MISSING(test::missing_python("openpyxl"));
  const std::string texts[] = {
      std::string("\x00", 1),
      "a\x01\x0B\x1F"
      "b",
      "tab\tline\nreturn\r\n",
      "\xEF\xBF\xBE\xEF\xBF\xBF",
      "_x0041_ stays, _x005F_ too, _x00_ and _X0041_ are no escapes",
      "\xF0\x9F\x98\x80 \xC2\x85 \xEF\xBF\xBD",
      " two  spaces ",
  };
  const std::string not_utf8[] = {"\xFF",
                                  "\x80",
                                  "a\xE2\x82",
                                  "\xC0\xAF",
                                  "\xED\xA0\x80",
                                  "\xED\xA0\xBD\xED\xB8\x80",
                                  "\xF4\x90\x80\x80"};
  // The shared string holds escapes of a pair and of a surrogate out of
  // its pair, which reads as U+FFFD: what is read is UTF-8, and is written
  // back as it reads.
  Parts book = whole_book();
  for (auto& [name, content] : book)
    if (name == "xl/sharedStrings.xml")
      content.replace(content.find("Text"), 4, "_xD83D__xDE00_|_xD800_|_x005F_x0041_");
  auto wb = Workbook::from_bytes(test::zip_bytes(book), "/nowhere/book.xlsx").workbook;
  ASSERT_TRUE(wb);
  ASSERT_EQ(wb->select_sheet("S"), SheetSelection::kSelected);
  const std::string shared = wb->read(1, 1).text;
  EXPECT_EQ(shared, "\xF0\x9F\x98\x80|\xEF\xBF\xBD|_x0041_");
  std::vector<std::string> written(std::begin(texts), std::end(texts));
  written.push_back(shared);
  for (std::size_t k = 0; k < written.size(); ++k)
    wb->write_text(2, static_cast<int32_t>(k + 1), written[k]);
  for (const std::string& bad : not_utf8) {
    SCOPED_TRACE(hex(bad));
    try {
      wb->write_text(1, 1, bad);
      ADD_FAILURE() << "written";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), err::kInvalidCall);
    }
    EXPECT_EQ(wb->read(1, 1).text, shared);
  }
  std::vector<char> saved;
  std::string error;
  ASSERT_TRUE(wb->save_to_bytes(saved, error)) << error;

  const auto again = Workbook::from_bytes(saved, "/nowhere/book.xlsx").workbook;
  ASSERT_TRUE(again);
  ASSERT_EQ(again->select_sheet("S"), SheetSelection::kSelected);
  for (std::size_t k = 0; k < written.size(); ++k)
    EXPECT_EQ(again->read(2, static_cast<int32_t>(k + 1)).text, written[k]) << k;

  test::TempFolder folder;
  test::write_file(folder.path() / "book.xlsx", saved);
  const std::string sheet_part = test::part(test::unzip(saved), "xl/worksheets/sheet1.xml");
  test::write_file(folder.path() / "part0", {sheet_part.begin(), sheet_part.end()});
  const std::vector<std::string> verdicts = judged_parts(folder.path(), 1);
  ASSERT_EQ(verdicts.size(), 1U);
  EXPECT_TRUE(verdicts[0].starts_with("ok")) << verdicts[0];
  const std::vector<std::string> read = test::python_lines(
      "openpyxl", folder.path(),
      "import sys, openpyxl\nfrom openpyxl.utils.escape import unescape\n"
      "ws = openpyxl.load_workbook(sys.argv[0].replace('judge.py', 'book.xlsx'))['S']\n"
      "for c in ws[2]: print(unescape(c.value or '').encode('utf-8').hex())\n");
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t k = 0; k < written.size(); ++k) EXPECT_EQ(read[k], hex(written[k])) << k;
}

// Each text written into column A of S from row 2 on, the workbook saved:
// what the program reads back, and what openpyxl reads (undoing the escapes
// with its own unescape), one line each, UTF-8 in hex.
struct ReadBack {
  std::vector<std::string> program, openpyxl;
};
ReadBack written_and_read_back(const std::vector<std::string>& texts) {
  ReadBack back;
  auto wb = Workbook::from_bytes(test::zip_bytes(whole_book()), "/nowhere/book.xlsx").workbook;
  if (!wb || wb->select_sheet("S") != SheetSelection::kSelected) {
    ADD_FAILURE() << "did not open";
    return back;
  }
  for (std::size_t k = 0; k < texts.size(); ++k)
    wb->write_text(static_cast<int32_t>(k + 2), 1, texts[k]);
  std::vector<char> saved;
  std::string error;
  if (!wb->save_to_bytes(saved, error)) {
    ADD_FAILURE() << error;
    return back;
  }
  const auto again = Workbook::from_bytes(saved, "/nowhere/book.xlsx").workbook;
  if (!again || again->select_sheet("S") != SheetSelection::kSelected) {
    ADD_FAILURE() << "did not open again";
    return back;
  }
  for (std::size_t k = 0; k < texts.size(); ++k)
    back.program.push_back(hex(again->read(static_cast<int32_t>(k + 2), 1).text));
  test::TempFolder folder;
  test::write_file(folder.path() / "book.xlsx", saved);
  back.openpyxl = test::python_lines(
      "openpyxl", folder.path(),
      "import sys, openpyxl\nfrom openpyxl.utils.escape import unescape\n"
      "ws = openpyxl.load_workbook(sys.argv[0].replace('judge.py', 'book.xlsx'))['S']\n"
      "for (c,) in ws.iter_rows(min_row=2, max_col=1):\n"
      "    print(unescape(c.value or '').encode('utf-8', 'surrogatepass').hex())\n");
  return back;
}

void expect_read_back_as_written(const std::vector<std::string>& texts) {
  const ReadBack back = written_and_read_back(texts);
  ASSERT_EQ(back.program.size(), texts.size());
  ASSERT_EQ(back.openpyxl.size(), texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    EXPECT_EQ(back.program[k], hex(texts[k])) << "the program, text " << k;
    EXPECT_EQ(back.openpyxl[k], hex(texts[k])) << "openpyxl, text " << k;
  }
}

// A literal "_xHHHH" without its closing underscore, right before a
// character written as an escape: the escape's own underscore would close
// it, and the pair would read as another character and a broken escape.
TEST(WrittenText, ALiteralEscapeClosedByTheNextEscapeReadsBackAsWritten) {
  KELO_SKIP_IF_MISSING(test::missing_python("openpyxl"));
  expect_read_back_as_written({
      "_x0041\x01",
      "_x0041\x02",
      "_x0041\xEF\xBF\xBE",
      "_x0041\xEF\xBF\xBF",
      "_x0041\r",
      "_x0041\r\n",
      "_xD83D\x01",
      "_xd83d_xDE00\x01",
      "_x0041_x0042\x1F",
      std::string("a_x00Ff\x00", 8),
      "_x0041_x005F_\x01_x0041",
      // Tab and line feed are written as they are: no escape follows.
      "_x0041\t",
      "_x0041\n",
      // No escape: an upper-case X, three digits, a digit that is not hex.
      "_X0041\x01",
      "_x041\x01",
      "_x004G\x01",
  });
}

// Random texts of underscores, x and X, hex digits, controls and U+FFFE,
// with many "_xHHHH" among them, written, saved and read back.
TEST(WrittenText, RandomTextsOfEscapePiecesReadBackAsWritten) {
  KELO_SKIP_IF_MISSING(test::missing_python("openpyxl"));
  const std::string digits = "0123456789abcdefABCDEFg";
  std::mt19937 random(20240611);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::vector<std::string> texts;
  for (int k = 0; k < 4000; ++k) {
    std::string t;
    for (std::size_t n = pick(12); n > 0; --n) {
      switch (pick(8)) {
        case 0:
          t += '_';
          break;
        case 1:
          t += pick(2) == 0 ? 'x' : 'X';
          break;
        case 2:
          t += digits[pick(digits.size())];
          break;
        case 3:
          t += static_cast<char>(pick(32));
          break;
        case 4:
          t += "\xEF\xBF\xBE";
          break;
        default:
          t += "_x";
          for (int d = 0; d < 4; ++d) t += digits[pick(digits.size() - 1)];
          break;
      }
    }
    texts.push_back(t);
  }
  expect_read_back_as_written(texts);
}

}  // namespace
}  // namespace kelo::platform
