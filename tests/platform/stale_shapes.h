#pragma once
// Workbooks whose formulas make the save's stale-value pass work hard: long
// chains, whole-column sums, shared formulas of long masters, wide blocks
// that many formulas read, very many small formulas, large sheets that must
// be rewritten. The tests build them small, the benchmark at the sizes
// users and crafted files reach.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/workbook.h"
#include "workbook_support.h"

namespace kelo::test::stale {

inline constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// A workbook of the sheets given (name, sheetData's content), in order, each
// in xl/worksheets/sheetN.xml.
inline Parts book(const std::vector<std::pair<std::string, std::string>>& sheets) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string types =
      R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
      R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
      R"(<Default Extension="xml" ContentType="application/xml"/>)"
      R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>)";
  std::string workbook =
      std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + rel + "\"><sheets>";
  std::string rels =
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
  Parts parts;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    types += "<Override PartName=\"/xl/worksheets/sheet" + n +
             ".xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    workbook +=
        "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel +
            "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
  }
  parts.emplace_back("[Content_Types].xml", types + "</Types>");
  parts.emplace_back(
      "_rels/.rels",
      R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
      R"(<Relationship Id="rId1" Type=")" +
          rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)");
  parts.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
  parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
  for (std::size_t i = 0; i < sheets.size(); ++i)
    parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml",
                       std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>" +
                           sheets[i].second + "</sheetData></worksheet>");
  return parts;
}

// A calculation chain of cells (its <c> elements) added to a book, with its
// content type and relationship: the part at index at of parts, or last.
inline void add_calc_chain(Parts& parts, const std::string& cells,
                           std::size_t at = static_cast<std::size_t>(-1)) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  for (auto& [name, content] : parts) {
    if (name == "[Content_Types].xml")
      content.insert(
          content.rfind("</Types>"),
          R"(<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/>)");
    if (name == "xl/_rels/workbook.xml.rels")
      content.insert(
          content.rfind("</Relationships>"),
          R"(<Relationship Id="rId9" Type=")" + rel + R"(/calcChain" Target="calcChain.xml"/>)");
  }
  parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(std::min(at, parts.size())),
               {"xl/calcChain.xml",
                std::string("<calcChain xmlns=\"") + kMain + "\">" + cells + "</calcChain>"});
}

// The sheet "Data" that a batch writes: C5 holds a value.
inline std::pair<std::string, std::string> data_sheet() {
  return {"Data", R"(<row r="5"><c r="C5"><v>1</v></c></row>)"};
}

// A book of Data and S saved once a cell was written: as a stream (Data!C5
// written, S not held) or as a tree (S!D9 written); empty, saying why in
// error, where it did not open or save.
inline std::vector<char> saved_after_a_write(const std::vector<char>& bytes, bool as_tree,
                                             std::string& error) {
  auto wb = platform::Workbook::from_bytes(bytes, "/nowhere/book.xlsx").workbook;
  if (!wb || wb->select_sheet(as_tree ? "S" : "Data") != platform::SheetSelection::kSelected) {
    error = "did not open";
    return {};
  }
  wb->write_number(as_tree ? 9 : 5, as_tree ? 4 : 3, 2.0);
  std::vector<char> out;
  if (!wb->save_to_bytes(out, error)) return {};
  return out;
}

// A chain of n links in column D of a sheet, each link reading the one
// below it, the last reading Data!C5: D_n = Data!C5+1, D_k = D_(k+1)+1. Every
// stored value follows from the written cell; with array, every link is a
// one-cell array formula.
inline std::string reverse_chain(int n, bool array) {
  std::ostringstream s;
  for (int k = 1; k <= n; ++k) {
    const std::string cell = "D" + std::to_string(k);
    const std::string formula = k == n ? "Data!C5+1" : "D" + std::to_string(k + 1) + "+1";
    s << "<row r=\"" << k << "\"><c r=\"" << cell << "\"><f"
      << (array ? " t=\"array\" ref=\"" + cell + "\"" : std::string()) << ">" << formula
      << "</f><v>" << (n - k + 2) << "</v></c></row>";
  }
  return s.str();
}

// A master formula of about chars characters of plain references to cells
// of columns AA..AZ, rows 1..100, which nothing writes.
inline std::string long_master(std::size_t chars) {
  std::string f;
  for (int k = 0; f.size() < chars; ++k)
    f += (f.empty() ? "" : "+") + std::string("A") + static_cast<char>('A' + k % 26) +
         std::to_string(1 + (k * 7) % 100);
  return f;
}

// One shared formula in column B, its master in B1 (master's text given),
// shared over cells rows 1..n; each cell stores a value.
inline std::string shared_over(const std::string& master, int n) {
  std::ostringstream s;
  s << "<row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:B" << n << "\" si=\"0\">" << master
    << "</f><v>1</v></c></row>";
  for (int k = 2; k <= n; ++k)
    s << "<row r=\"" << k << "\"><c r=\"B" << k
      << "\"><f t=\"shared\" si=\"0\"/><v>1</v></c></row>";
  return s.str();
}

// n distinct formulas, each the master above with a number of its own added.
inline std::string distinct_formulas(const std::string& master, int n) {
  std::ostringstream s;
  for (int k = 1; k <= n; ++k)
    s << "<row r=\"" << k << "\"><c r=\"B" << k << "\"><f>" << master << "+" << k
      << "</f><v>1</v></c></row>";
  return s.str();
}

// A formula on Data!C5 in A1 (its value stale once C5 is written) beside an
// inline text of n characters in B1.
inline std::string formula_beside_text(std::size_t n) {
  return R"(<row r="1"><c r="A1" t="str"><f>Data!C5&amp;"x"</f><v>OLD</v></c>)"
         R"(<c r="B1" t="inlineStr"><is><t>)" +
         std::string(n, 'x') + "</t></is></c></row>";
}

// A workbook of the sheet "Data" and a sheet "S" of about mib MiB: rows of a
// number, a text and, on every 64th row, a formula on Data!C5 with its
// stored value.
inline std::vector<char> large_sheet_book(std::size_t mib) {
  std::string rows;
  rows.reserve((mib << 20) + 4096);
  for (int r = 1; rows.size() < (mib << 20); ++r) {
    const std::string n = std::to_string(r);
    rows +=
        "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + ".25</v></c><c r=\"B" + n +
        "\" t=\"inlineStr\"><is><t>Leiterseil 564-AL1/72-ST1A &amp; Zubeh\xC3\xB6r</t></is></c>";
    if (r % 64 == 0) rows += "<c r=\"C" + n + "\"><f>Data!C5*A" + n + "</f><v>7</v></c>";
    rows += "</row>";
  }
  return zip_bytes(book({data_sheet(), {"S", rows}}));
}

// A column's letters, 1 = A.
inline std::string column_letters(int column) {
  std::string s;
  for (; column > 0; column = (column - 1) / 26)
    s.insert(s.begin(), static_cast<char>('A' + (column - 1) % 26));
  return s;
}

// One group (si 0) of tall masters C1 over C1:C(rows), D1 over D1:D(rows)
// ... (tall of them, their masters' cells alone, each A1*3) beside a master
// in A(r) over A(r):B(r) on each row r (Z(r)*2), whose B(r) shares it: no
// cell lies in two blocks. Each cell stores a value.
inline std::string tall_beside_rows(int tall, int rows) {
  std::ostringstream s;
  for (int r = 1; r <= rows; ++r) {
    s << "<row r=\"" << r << "\"><c r=\"A" << r << "\"><f t=\"shared\" ref=\"A" << r << ":B" << r
      << "\" si=\"0\">Z" << r << "*2</f><v>1</v></c><c r=\"B" << r
      << "\"><f t=\"shared\" si=\"0\"/><v>1</v></c>";
    if (r == 1)
      for (int c = 3; c < 3 + tall; ++c) {
        const std::string column = column_letters(c);
        s << "<c r=\"" << column << "1\"><f t=\"shared\" ref=\"" << column << "1:" << column << rows
          << "\" si=\"0\">A1*3</f><v>3</v></c>";
      }
    s << "</row>";
  }
  return s.str();
}

// A sheet of rows 1..n: a key in BA, a small table of keys and values in C
// and D, and where lookups, in BB a lookup of the row's key in the whole
// table C1:AZn: every lookup reads the one wide block.
inline std::string lookups(int n, bool with_lookups) {
  std::ostringstream s;
  for (int r = 1; r <= n; ++r) {
    s << "<row r=\"" << r << "\"><c r=\"C" << r << "\"><v>" << r << "</v></c><c r=\"D" << r
      << "\"><v>" << 2 * r << "</v></c><c r=\"BA" << r << "\"><v>" << r << "</v></c>";
    if (with_lookups)
      s << "<c r=\"BB" << r << "\"><f>VLOOKUP($BA" << r << ",$C$1:$AZ$" << n << ",2,FALSE)</f><v>"
        << 2 * r << "</v></c>";
    s << "</row>";
  }
  return s.str();
}

// A sheet of rows 1..n: a number in C, and where sums, in BB the sum of the
// block C1:AZn: n formulas read the one wide block.
inline std::string block_sums(int n, bool with_sums) {
  std::ostringstream s;
  for (int r = 1; r <= n; ++r) {
    s << "<row r=\"" << r << "\"><c r=\"C" << r << "\"><v>1</v></c>";
    if (with_sums)
      s << "<c r=\"BB" << r << "\"><f>SUM($C$1:$AZ$" << n << ")</f><v>" << n << "</v></c>";
    s << "</row>";
  }
  return s.str();
}

// rows rows of columns formulas, each A1+B2+C3+D4+E5+F6+G7+H8 with a
// value: a small file whose formulas are many.
inline std::string offset_sums(int rows, int columns) {
  std::string s;
  for (int r = 1; r <= rows; ++r) {
    const std::string row = std::to_string(r);
    s += "<row r=\"" + row + "\">";
    for (int c = 1; c <= columns; ++c)
      s += "<c r=\"" + column_letters(c) + row + "\"><f>A1+B2+C3+D4+E5+F6+G7+H8</f><v>36</v></c>";
    s += "</row>";
  }
  return s;
}

// The steady template with conductor data per row, with `columns` more
// columns from CE on rows 5..last_row, each cell `formula`.
inline void add_formula_columns(const std::filesystem::path& file, int columns,
                                const std::string& formula, int last_row = 10004) {
  Parts parts = unzip(file_bytes(file));
  for (auto& [name, content] : parts) {
    if (name != "xl/worksheets/sheet2.xml") continue;
    pugi::xml_document doc;
    if (!doc.load_string(content.c_str())) throw std::runtime_error("sheet2");
    pugi::xml_node data = doc.document_element().child("sheetData");
    pugi::xml_node row = data.first_child();
    for (int r = 5; r <= last_row; ++r) {
      while (row && row.attribute("r").as_int() < r) row = row.next_sibling();
      if (!row || row.attribute("r").as_int() != r) {
        pugi::xml_node added =
            row ? data.insert_child_before("row", row) : data.append_child("row");
        added.append_attribute("r") = r;
        row = added;
      }
      for (int k = 0; k < columns; ++k) {
        pugi::xml_node c = row.append_child("c");
        c.append_attribute("r") = (column_letters(83 + k) + std::to_string(r)).c_str();  // CE on
        c.append_child("f").text().set(formula.c_str());
        c.append_child("v").text().set("0");
      }
      row.remove_attribute("spans");
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    content = out.str();
  }
  write_file(file, zip_bytes(parts));
}

}  // namespace kelo::test::stale
