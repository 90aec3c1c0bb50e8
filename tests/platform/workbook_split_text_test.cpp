// A value or a text is the whole character data of its element: a comment,
// a processing instruction or a CDATA section that splits it splits nothing,
// in a cell's value, its inline string and a shared string. The forms stand
// in one workbook, one a row; the program reads them as the sheet opens and
// again after saves that wrote the sheet anew as a stream and as a tree, and
// shows what openpyxl shows (and LibreOffice, where it is installed).

#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "stale_shapes.h"
#include "support/oracle_programs.h"
#include "support/second_reader.h"
#include "workbook_support.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;
using test::Parts;
namespace stale = test::stale;

struct Form {
  std::string name;
  std::string type;     // the cell's t, where it has one
  std::string content;  // what stands in the cell; {s}: the index of the form's shared string
  std::string shared;   // the form's string item, where it has one
  std::string shown;    // what every reader shows
  bool office = true;   // whether LibreOffice is asked too
};

// Formulas whose stored value is their result, so that a reader that
// computes them on load shows the same.
const Form kForms[] = {
    {"a number split by a comment", "", "<v>1<!--c-->2</v>", "", "12"},
    {"a number split by a processing instruction", "", "<v>1<?p x?>2</v>", "", "12"},
    {"a number in CDATA sections", "", "<v>1<![CDATA[2]]><![CDATA[]]>3</v>", "", "123"},
    {"a number after a blank and a comment", "", "<v> <!--c-->4.5</v>", "", "4.5"},
    {"a formula's value split by a comment", "", "<f>6+6</f><v>1<!--c-->2</v>", "", "12"},
    // Read as no value, the formula would stand for it.
    {"a formula's value after a blank and a comment", "", "<f>2*3</f><v> <!--c-->6</v>", "", "6"},
    {"a formula's text split", "str", "<v>a<!--c-->b<?p?>c</v>", "", "abc"},
    {"an error value split", "e", "<v>#N/<!--c-->A</v>", "", "#N/A"},
    {"a truth value after a blank", "b", "<v> <?p?>1</v>", "", "TRUE"},
    {"an inline string split by an empty CDATA section", "inlineStr",
     "<is><t>in<![CDATA[]]>line</t></is>", "", "inline"},
    {"an inline string's runs split", "inlineStr",
     "<is><r><t>ru<!--c-->n</t></r><r><t>s<?p?>!</t></r></is>", "", "runs!"},
    {"a shared string split by a processing instruction", "s", "<v>{s}</v>",
     "<si><t>sh<?p x?>ared</t></si>", "shared"},
    {"a shared string split by a comment and CDATA", "s", "<v>{s}</v>",
     "<si><t>sh<!--c-->a<![CDATA[r]]>ed</t></si>", "shared"},
    {"a shared string's runs split", "s", "<v>{s}</v>",
     "<si><r><t>a<!--c-->b</t></r><r><t>c<?p?>d</t></r></si>", "abcd"},
    {"a shared string's index after a blank", "s", "<v> <?p?>{s}</v>", "<si><t>indexed</t></si>",
     "indexed"},
    // Text after a child element is no part of the value: not as openpyxl reads it.
    {"a number around an element", "", "<v>1<x/>2</v>", "", "1", false},
};

// The workbook of "Data" and "S": form k in S!A(k+1), its shared string
// in the table; below them a formula on Data!C5, so that a save that writes
// Data writes S anew as a stream.
std::vector<char> book() {
  std::string rows, strings;
  int count = 0;
  for (std::size_t k = 0; k < std::size(kForms); ++k) {
    const Form& f = kForms[k];
    std::string content = f.content;
    if (!f.shared.empty()) {
      content.replace(content.find("{s}"), 3, std::to_string(count++));
      strings += f.shared;
    }
    const std::string r = std::to_string(k + 1);
    rows += "<row r=\"" + r + "\"><c r=\"A" + r + "\"" +
            (f.type.empty() ? "" : " t=\"" + f.type + "\"") + ">" + content + "</c></row>";
  }
  const std::string last = std::to_string(std::size(kForms) + 1);
  rows += "<row r=\"" + last + "\"><c r=\"A" + last + "\"><f>Data!C5*2</f><v>2</v></c></row>";
  Parts parts = stale::book({stale::data_sheet(), {"S", rows}});
  for (auto& [name, content] : parts) {
    if (name == "xl/_rels/workbook.xml.rels")
      content.insert(content.rfind("</"),
                     "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/"
                     "officeDocument/2006/relationships/sharedStrings\" "
                     "Target=\"sharedStrings.xml\"/>");
    if (name == "[Content_Types].xml")
      content.insert(content.rfind("</"),
                     "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                     "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>");
  }
  parts.emplace_back("xl/sharedStrings.xml",
                     std::string("<sst xmlns=\"") + stale::kMain + "\">" + strings + "</sst>");
  return test::zip_bytes(parts);
}

// A value as a reader shows it: a number in its shortest form.
std::string shown(const CellValue& v) {
  if (v.kind != CellKind::kNumber) return v.text;
  char buf[32];
  const auto end = std::to_chars(buf, buf + sizeof buf, v.number).ptr;
  return std::string(buf, end);
}

// The workbook as it opens, and saved once written anew as a stream (Data
// written) and once as a tree (S written), in files of folder.
std::vector<fs::path> books(const fs::path& folder) {
  const std::vector<char> bytes = book();
  std::vector<fs::path> files{folder / "opened.xlsx"};
  test::write_file(files.back(), bytes);
  for (const bool as_tree : {false, true}) {
    std::string error;
    const std::vector<char> saved = stale::saved_after_a_write(bytes, as_tree, error);
    EXPECT_FALSE(saved.empty()) << error;
    files.push_back(folder / (as_tree ? "tree.xlsx" : "streamed.xlsx"));
    test::write_file(files.back(), saved);
  }
  return files;
}

TEST(SplitText, IsReadWholeAsOpenpyxlReadsIt) {
  KELO_SKIP_IF_MISSING(test::missing_python("openpyxl"));
  test::TempFolder folder;
  const std::vector<fs::path> files = books(folder.path());
  std::string script =
      "import openpyxl\n"
      "for f in [";
  for (const fs::path& f : files) script += "'" + f.string() + "',";
  script +=
      "]:\n"
      "    ws = openpyxl.load_workbook(f, data_only=True)['S']\n"
      "    for r in range(1, " +
      std::to_string(std::size(kForms) + 1) +
      "):\n"
      "        v = ws.cell(r, 1).value\n"
      "        print('TRUE' if v is True else 'FALSE' if v is False else "
      "'' if v is None else v)\n";
  const std::vector<std::string> read = test::python_lines("openpyxl", folder.path(), script);
  ASSERT_EQ(read.size(), files.size() * std::size(kForms));
  for (std::size_t b = 0; b < files.size(); ++b) {
    const auto opening = Workbook::open(files[b].string());
    ASSERT_TRUE(opening.workbook) << files[b] << ": " << opening.detail;
    Workbook& wb = *opening.workbook;
    ASSERT_EQ(wb.select_sheet("S"), SheetSelection::kSelected);
    for (std::size_t k = 0; k < std::size(kForms); ++k) {
      SCOPED_TRACE(files[b].filename().string() + ": " + kForms[k].name);
      EXPECT_EQ(read[b * std::size(kForms) + k], kForms[k].shown);
      EXPECT_EQ(shown(wb.read(static_cast<int32_t>(k + 1), 1)), kForms[k].shown);
    }
  }
}

TEST(SplitText, IsReadWholeAsLibreOfficeReadsIt) {
  if (test::find_program("soffice").empty())
    GTEST_SKIP() << "no soffice installed (LibreOffice is not part of the setup)";
  test::TempFolder folder;
  for (const fs::path& file : books(folder.path())) {
    const auto sheet = test::office_sheet(file, "S");
    ASSERT_TRUE(sheet);
    for (std::size_t k = 0; k < std::size(kForms); ++k) {
      if (!kForms[k].office) continue;
      SCOPED_TRACE(file.filename().string() + ": " + kForms[k].name);
      ASSERT_GT(sheet->size(), k);
      EXPECT_EQ((*sheet)[k].front(), kForms[k].shown);
    }
  }
}

}  // namespace
}  // namespace kelo::platform
