// Nesting beyond what any spreadsheet program writes, in every part the
// program reads: each element counts, whatever stands before it (a text, a
// comment), so that no tree the program holds is deep enough for a walk or
// a removal to exhaust the stack. A part nested too deep is refused as
// damaged, at opening where opening reads it, else at the save, naming it;
// the file stays byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "platform/workbook.h"
#include "platform/workbook/xml.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::Parts;

constexpr int kLimit = 256;  // the deepest an element may stand, the document element at 1

// What stands before each nested element.
struct Form {
  const char* name;
  const char* before;
};
const Form kForms[] = {
    {"text first", "a"},
    {"comment first", "<!--c-->"},
    {"processing instruction first", "<?p?>"},
    {"element first", ""},
};

// levels elements <x>, each inside the one before, each after what form puts
// before it.
std::string nest(const Form& form, int levels) {
  std::string open, close;
  open.reserve(static_cast<std::size_t>(levels) * 16);
  close.reserve(static_cast<std::size_t>(levels) * 4);
  for (int i = 0; i < levels; ++i) {
    open += form.before;
    open += "<x>";
    close += "</x>";
  }
  return open + close;
}

TEST(XmlDepth, EveryElementCountsWhateverStandsBeforeIt) {
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    struct Case {
      const char* name;
      std::string xml;
      bool within;
    };
    // The root at 1, so levels below it reach 1 + levels.
    const Case cases[] = {
        {"at the limit", "<r>" + nest(form, kLimit - 1) + "</r>", true},
        {"one past it", "<r>" + nest(form, kLimit) + "</r>", false},
        {"two branches at the limit",
         "<r>" + nest(form, kLimit - 1) + nest(form, kLimit - 1) + "</r>", true},
        {"the second branch one past it",
         "<r>" + nest(form, kLimit - 1) + nest(form, kLimit) + "</r>", false},
        {"after an empty element", "<r><e/>" + nest(form, kLimit) + "</r>", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_buffer(c.xml.data(), c.xml.size(), xlsx::kParseOptions));
      EXPECT_EQ(xlsx::within_depth(doc), c.within);
    }
  }
}

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kMark = "@NEST@";  // where a part's nesting goes

// A workbook of every part the program reads and of a calculation chain,
// each part with kMark where its nesting goes. Data holds a shared string in
// A1, C5 and a formula on it in C6; S reads Data!C5, so the save streams it
// anew; writing over C6 drops the chain and edits the content types.
Parts marked_book() {
  const std::string types = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
  const auto override_of = [&](const std::string& part, const std::string& type) {
    return "<Override PartName=\"/" + part + "\" ContentType=\"" + types + type + "+xml\"/>";
  };
  const auto relationship = [&](int id, const std::string& type, const std::string& target) {
    return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + kRel + "/" + type +
           "\" Target=\"" + target + "\"/>";
  };
  const std::string relationships =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  return {
      {"[Content_Types].xml",
       R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
       R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
       R"(<Default Extension="xml" ContentType="application/xml"/>)" +
           override_of("xl/workbook.xml", "sheet.main") +
           override_of("xl/worksheets/sheet1.xml", "worksheet") +
           override_of("xl/worksheets/sheet2.xml", "worksheet") +
           override_of("xl/sharedStrings.xml", "sharedStrings") +
           override_of("xl/styles.xml", "styles") + "<Override PartName=\"/xl/calcChain.xml\" " +
           "ContentType=\"" + types + "calcChain+xml\">" + kMark + "</Override></Types>"},
      {"_rels/.rels", relationships + relationship(1, "officeDocument", "xl/workbook.xml") + kMark +
                          "</Relationships>"},
      {"xl/workbook.xml", "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRel +
                              "\"><sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
                              "<sheet name=\"S\" sheetId=\"2\" r:id=\"rId2\"/>" +
                              kMark + "</sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       relationships + relationship(1, "worksheet", "worksheets/sheet1.xml") +
           relationship(2, "worksheet", "worksheets/sheet2.xml") +
           relationship(3, "sharedStrings", "sharedStrings.xml") +
           relationship(4, "styles", "styles.xml") + "<Relationship Id=\"rId5\" Type=\"" + kRel +
           "/calcChain\" Target=\"calcChain.xml\">" + kMark + "</Relationship></Relationships>"},
      {"xl/sharedStrings.xml", "<sst xmlns=\"" + kMain +
                                   "\" count=\"1\" uniqueCount=\"1\"><si><t>Leiterseil</t>" +
                                   kMark + "</si></sst>"},
      {"xl/styles.xml", "<styleSheet xmlns=\"" + kMain +
                            "\"><cellXfs count=\"1\"><xf numFmtId=\"0\"/></cellXfs>" + kMark +
                            "</styleSheet>"},
      {"xl/worksheets/sheet1.xml",
       "<worksheet xmlns=\"" + kMain +
           R"("><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c></row>)"
           R"(<row r="5"><c r="C5"><v>1</v></c></row>)"
           R"(<row r="6"><c r="C6"><f>C5*2</f><v>2</v></c></row></sheetData>)" +
           kMark + "</worksheet>"},
      {"xl/worksheets/sheet2.xml",
       "<worksheet xmlns=\"" + kMain +
           R"("><sheetData><row r="1"><c r="A1"><f>Data!C5+1</f><v>2</v></c>)"
           R"(<c r="B1"><v>9</v></c></row></sheetData>)" +
           kMark + "</worksheet>"},
      {"xl/calcChain.xml",
       "<calcChain xmlns=\"" + kMain + R"("><c r="C6" i="1"/>)" + kMark + "</calcChain>"},
  };
}

// The marked book with part's mark replaced by nesting whose deepest element
// stands at depth (the element holding the mark at holder), every other mark
// by nothing.
std::vector<char> nested_book(const std::string& part, int holder, const Form& form, int depth) {
  Parts parts = marked_book();
  for (auto& [name, content] : parts)
    content.replace(content.find(kMark), kMark.size(),
                    name == part ? nest(form, depth - holder) : std::string());
  return test::zip_bytes(parts);
}

TEST(XmlDepth, APartNestedTooDeepIsRefusedAsDamagedInEveryPartTheProgramReads) {
  enum class TooDeep {
    kRefusedAtOpening,
    kDropped,  // never read: the save drops it whole
  };
  struct Case {
    std::string part;
    int holder;  // the depth of the element that holds the nesting
    TooDeep too_deep;
  };
  const Case cases[] = {
      {"[Content_Types].xml", 2, TooDeep::kRefusedAtOpening},  // in the chain's override
      {"_rels/.rels", 1, TooDeep::kRefusedAtOpening},
      {"xl/workbook.xml", 2, TooDeep::kRefusedAtOpening},
      {"xl/_rels/workbook.xml.rels", 2, TooDeep::kRefusedAtOpening},  // in the chain's
      {"xl/sharedStrings.xml", 2, TooDeep::kRefusedAtOpening},
      {"xl/styles.xml", 1, TooDeep::kRefusedAtOpening},
      {"xl/worksheets/sheet1.xml", 1, TooDeep::kRefusedAtOpening},  // loaded as a tree
      {"xl/worksheets/sheet2.xml", 1, TooDeep::kRefusedAtOpening},  // streamed anew
      {"xl/calcChain.xml", 1, TooDeep::kDropped},
  };
  // Each form at the limit and one past it; text first far past it too, as
  // a crafted file of a few kilobytes has it (which took the stack of the
  // save's removal of the chain's override).
  struct Nesting {
    const Form& form;
    int depth;
  };
  std::vector<Nesting> nestings;
  for (const Form& form : kForms)
    for (const int depth : {kLimit, kLimit + 1}) nestings.push_back({form, depth});
  nestings.push_back({kForms[0], 400000});
  test::TempFolder folder;
  const fs::path file = folder.path() / "book.xlsx";
  for (const Case& c : cases)
    for (const auto& [form, depth] : nestings) {
      SCOPED_TRACE(c.part + ", " + form.name + ", depth " + std::to_string(depth));
      const std::vector<char> input = nested_book(c.part, c.holder, form, depth);
      test::write_file(file, input);
      const bool within = depth <= kLimit;
      WorkbookOpening o = Workbook::open(file.string());
      if (!within && c.too_deep == TooDeep::kRefusedAtOpening) {
        EXPECT_FALSE(o.workbook);
        EXPECT_EQ(o.problem, WorkbookProblem::kNotAWorkbook);
        EXPECT_EQ(o.detail, c.part);
        EXPECT_EQ(test::file_bytes(file), input);
        continue;
      }
      ASSERT_TRUE(o.workbook) << o.detail;
      Workbook& wb = *o.workbook;
      ASSERT_EQ(wb.select_sheet("Data"), SheetSelection::kSelected);
      wb.write_number(6, 3, 4.0);  // over C6's formula: the chain goes
      std::string error;
      Workbook::SaveReport report;
      const Workbook::SaveOutcome saved = wb.save_if_unchanged(error, &report);
      ASSERT_EQ(saved, Workbook::SaveOutcome::kSaved) << error;
      const Parts after = test::unzip(test::file_bytes(file));
      EXPECT_EQ(test::dangling_references(after), std::vector<std::string>{});
      for (const auto& [name, content] : after) {
        EXPECT_NE(name, "xl/calcChain.xml");
        EXPECT_EQ(content.find("calcChain"), std::string::npos) << name;
      }
      WorkbookOpening again = Workbook::open(file.string());
      ASSERT_TRUE(again.workbook) << again.detail;
      ASSERT_EQ(again.workbook->select_sheet("Data"), SheetSelection::kSelected);
      EXPECT_EQ(again.workbook->read(6, 3).number, 4.0);
      EXPECT_EQ(again.workbook->read(1, 1).text, "Leiterseil");
    }
}

}  // namespace
}  // namespace kelo::platform
