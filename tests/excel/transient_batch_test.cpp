// The transient batch as the user runs it: a copy of the shipped template
// started from the Excel dialog, in cell and in array mode, with what lands
// in the saved workbook and what the dialog shows.

#include <QLabel>
#include <QPushButton>
#include <tuple>

#include "common/convert.h"
#include "excel/core/transient_sheet.h"
#include "excel/sheet_cell.h"
#include "excel_fixture.h"
#include "platform/workbook.h"
#include "support/locale_switch.h"
#include "support/second_reader.h"

namespace kelo::test {
namespace {

using excel::frm_excel_io;

class TransientBatchTest : public ExcelTest {
 protected:
  TransientBatchTest() {
    // The user's own settings and case, which the batch leaves alone.
    model::session().Gravity = 9.78;
    model::session().Formel_merker = 2;
    model::session().wzsz_merker = 2;
    model::input().Method_TB207 = 1;
    model::input().Altitude = 1234.0;
  }
  ~TransientBatchTest() override { excel::transient_batch_threads() = 0; }

  void start(int16_t mode, const std::string& path) {
    model::settings().Excel_Zelle_Array_Schreiben_Merker = mode;
    asked_.clear();
    choose({path});
    model::excel().Excel_calc_mode = 2;
    frm_excel_io().show();
    frm_excel_io().Command1->click();
  }

  // Results M4:P6 of the saved workbook.
  static std::vector<std::string> results(const std::string& path) {
    std::vector<std::string> r;
    platform::WorkbookOpening o = platform::Workbook::open(path);
    if (!o.workbook ||
        o.workbook->select_sheet("variable_input_result") != platform::SheetSelection::kSelected)
      return {"<cannot read>"};
    for (int32_t row = 2; row <= 7; ++row)
      for (int32_t column = 13; column <= 17; ++column)
        r.push_back(excel::cell_text(o.workbook->read(row, column)));
    return r;
  }

  // Writes texts into variable_input_result as another program would.
  static void edit(const std::string& path,
                   std::vector<std::tuple<int32_t, int32_t, std::string>> cells) {
    platform::WorkbookOpening o = platform::Workbook::open(path);
    ASSERT_TRUE(o.workbook);
    ASSERT_EQ(o.workbook->select_sheet("variable_input_result"),
              platform::SheetSelection::kSelected);
    for (const auto& [row, column, text] : cells) o.workbook->write_text(row, column, text);
    std::string error;
    ASSERT_TRUE(o.workbook->save(error)) << error;
  }
};

TEST_F(TransientBatchTest, TheTemplateRunsInBothModesWithTheSameCurrents) {
  KELO_SKIP_IF_MISSING(test::second_reader_missing());
  const model::InputData before = model::input();
  std::vector<std::vector<std::string>> got;
  for (int16_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    host_->messages.clear();
    const std::string path = workbook(kTransientGerman, "Lauf " + std::to_string(mode) + ".xlsx");
    start(mode, path);
    EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
    got.push_back(results(path));
    const auto& x = model::excel();
    EXPECT_EQ(x.Excel_progress_percent, 100.0F);
    EXPECT_NE(x.Excel_progress_text1.find("Anzahl aktiver Berechnungszeilen: 3\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(x.Excel_progress_text2.rfind("Es wurden insgesamt   3 Datensätze verarbeitet\r\n", 0),
              0u);
    const std::string time = frm_excel_io().Label6->text().toStdString();
    EXPECT_EQ(time.rfind("aktuelle Berechnungsdauer: 0 h 00 min", 0), 0u) << time;
    EXPECT_NE(time.find(mode == 1 ? "(Zeile für Zeile)" : "(Array)"), std::string::npos);
    EXPECT_EQ(frm_excel_io().Bezeichnung7->text().toStdString(), "100.0");
    EXPECT_EQ(model::input_switches().Reset_inputs_enabled, -1);
    // Another reader finds texts where the results are, in both modes.
    EXPECT_EQ(
        second_reader(path, "variable_input_result", {"M4", "N4", "P4", "M6", "P6"}, Shown::kType),
        "'s'\n's'\n's'\n's'\n's'\n");
  }
  EXPECT_EQ(got[0], got[1]);
  const std::vector<std::string>& r = got[0];
  // Row 2: the headings of the three preloads, the fourth emptied.
  EXPECT_EQ(r[1], "TATL after 50% PATL Preload");
  EXPECT_EQ(r[3], "TATL after 90% PATL Preload");
  EXPECT_EQ(r[4], "");
  // Rows 4 to 6 hold whole amperes; row 7 nothing.
  for (std::size_t k = 10; k < 25; ++k) {
    if (k % 5 == 4) continue;  // column Q: no fourth preload
    EXPECT_TRUE(is_numeric(r[k])) << k << ": " << r[k];
    EXPECT_EQ(r[k].find('.'), std::string::npos);
  }
  for (std::size_t k = 25; k < 30; ++k) EXPECT_EQ(r[k], "");
  // Each TATL above its row's PATL, falling with the preload.
  for (std::size_t row = 2; row <= 4; ++row) {
    const double patl = to_double(r[row * 5]);
    EXPECT_GT(to_double(r[row * 5 + 1]), to_double(r[row * 5 + 2]));
    EXPECT_GT(to_double(r[row * 5 + 2]), to_double(r[row * 5 + 3]));
    EXPECT_GT(to_double(r[row * 5 + 3]), patl);
  }
  // The user's settings and case are as they were.
  EXPECT_EQ(model::session().Gravity, 9.78);
  EXPECT_EQ(model::session().Formel_merker, 2);
  EXPECT_EQ(model::session().wzsz_merker, 2);
  EXPECT_EQ(model::input(), before);
}

TEST_F(TransientBatchTest, ARefusedCellKeepsTheRowsBeforeItInTheSavedWorkbook) {
  ScopedSeparator point(kPoint);
  model::language().UI_language = 2;
  const std::string path = workbook();
  // A script wrote the emissivity of row 5 in comma notation.
  edit(path, {{5, 6, "0,5"}});
  start(1, path);
  ASSERT_EQ(host_->messages.size(), 1u);
  const std::string& m = host_->messages[0].text;
  EXPECT_NE(m.find("in column 6 / row 5"), std::string::npos) << m;
  EXPECT_NE(m.find("Incorrect input value:\r\n0,5\r\n"
                   "The input value is not a number (decimal separator: point).\r\n"),
            std::string::npos)
      << m;
  const std::vector<std::string> r = results(path);
  EXPECT_TRUE(is_numeric(r[10]));  // M4
  EXPECT_TRUE(is_numeric(r[13]));  // P4
  EXPECT_EQ(r[15], "");            // M5
  EXPECT_EQ(r[20], "");            // M6
  EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
  EXPECT_EQ(model::input_switches().Reset_inputs_enabled, -1);
}

// The notice that the rows may take hours stands while they run and goes
// however they end.
TEST_F(TransientBatchTest, TheDurationNoticeStandsWhileTheRowsRun) {
  for (int16_t language : {1, 2})
    for (int16_t mode : {1, 2}) {
      SCOPED_TRACE(testing::Message() << "language " << language << ", mode " << mode);
      excel::unload_frm_excel_io();  // captioned in the language when it loads
      model::language().UI_language = language;
      const std::string path =
          workbook(kTransientGerman, "Dauer " + std::to_string(language * 10 + mode) + ".xlsx");
      edit(path, {{5, 6, "Nord"}});  // a refused cell: its box comes while the rows run
      std::vector<bool> shown;
      host_->on_message = [&](const MessageCall&) {
        shown.push_back(!frm_excel_io().Label5->isHidden());
      };
      start(mode, path);
      host_->on_message = nullptr;
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_TRUE(shown[0]);
      EXPECT_TRUE(frm_excel_io().Label5->isHidden());
      EXPECT_EQ(frm_excel_io().Label5->text().toStdString().rfind(
                    language == 1 ? "Die Dauer der Berechnung" : "The response time", 0),
                0u);
      // A run to its end hides it as well.
      start(mode,
            workbook(kTransientGerman, "Ende " + std::to_string(language * 10 + mode) + ".xlsx"));
      EXPECT_TRUE(frm_excel_io().Label5->isHidden());
    }
}

// Puts cells into fixed_input as a spreadsheet program stores them: each
// (row of column C, what goes inside <c>, with a date style or not).
void store_raw_cells(const std::string& path,
                     const std::vector<std::tuple<int32_t, std::string, bool>>& cells) {
  {
    platform::WorkbookOpening o = platform::Workbook::open(path);
    ASSERT_TRUE(o.workbook);
    ASSERT_EQ(o.workbook->select_sheet("fixed_input"), platform::SheetSelection::kSelected);
    for (const auto& [row, inside, dated] : cells)
      o.workbook->write_text(row, 3, "@" + std::to_string(row) + "@");
    std::string error;
    ASSERT_TRUE(o.workbook->save(error)) << error;
  }
  Parts parts = unzip(file_bytes(path));
  std::string date_style;
  for (auto& [name, content] : parts) {
    if (name != "xl/styles.xml") continue;
    const std::string count = R"(<cellXfs count=")";
    const std::size_t at = content.find(count) + count.size();
    const std::size_t end = content.find('"', at);
    date_style = content.substr(at, end - at);
    content.replace(at, end - at, std::to_string(std::stoi(date_style) + 1));
    content.insert(content.find("</cellXfs>"), R"(<xf numFmtId="14" fontId="0" fillId="0" )"
                                               R"(borderId="0" xfId="0" applyNumberFormat="1"/>)");
  }
  ASSERT_FALSE(date_style.empty());
  for (auto& [name, content] : parts)
    for (const auto& [row, inside, dated] : cells) {
      const std::size_t mark = content.find("@" + std::to_string(row) + "@");
      if (mark == std::string::npos) continue;
      const std::size_t from = content.rfind("<c ", mark);
      const std::size_t to = content.find("</c>", mark) + 4;
      content.replace(from, to - from,
                      "<c r=\"C" + std::to_string(row) + "\"" +
                          (dated ? " s=\"" + date_style + "\"" : std::string()) + inside + "</c>");
    }
  write_file(path, zip_bytes(parts));
}

// A truth value, an error value or a date among the preloads is quoted as a
// spreadsheet program of the interface language shows it.
TEST_F(TransientBatchTest, RefusedPreloadsAreQuotedInTheInterfaceLanguage) {
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    excel::unload_frm_excel_io();
    model::language().UI_language = language;
    host_->messages.clear();
    const std::string path =
        workbook(kTransientGerman, "Vorlast " + std::to_string(language) + ".xlsx");
    // 45413: 1 May 2024.
    store_raw_cells(path, {{65, R"( t="b"><v>1</v>)", false},
                           {66, R"( t="e"><f>NA()</f><v>#N/A</v>)", false},
                           {67, "><v>45413</v>", true}});
    start(2, path);
    const std::string value =
        language == 1 ? "Inkorrekter Eingabewert:\r\n" : "Incorrect input value:\r\n";
    const std::vector<std::string> shown =
        language == 1 ? std::vector<std::string>{"WAHR", "#NV", "01.05.2024"}
                      : std::vector<std::string>{"TRUE", "#N/A", "2024-05-01"};
    ASSERT_EQ(host_->messages.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      const std::string& m = host_->messages[k].text;
      EXPECT_NE(m.find((language == 1 ? "Zeile " : "row ") + std::to_string(65 + k)),
                std::string::npos)
          << m;
      // The value alone, without a hint at the decimal separator.
      EXPECT_NE(m.find(value + shown[k] + "\r\n\r\n"), std::string::npos) << m;
    }
  }
}

TEST_F(TransientBatchTest, TextsInTheUsersNotationAreNumbers) {
  ScopedSeparator point(kPoint);
  const std::string reference = workbook(kTransientGerman, "Zahlen.xlsx");
  const std::string texts = workbook(kTransientGerman, "Texte.xlsx");
  // The same row 4, typed as texts with a point.
  edit(texts, {{4, 2, "1"},
               {4, 4, "0.6"},
               {4, 5, "90"},
               {4, 6, "0.5"},
               {4, 7, "0.5"},
               {4, 8, "35"},
               {4, 9, "900"},
               {4, 10, "80"},
               {4, 11, "900"}});
  start(2, reference);
  start(2, texts);
  EXPECT_TRUE(host_->messages.empty());
  EXPECT_EQ(results(texts), results(reference));
}

}  // namespace
}  // namespace kelo::test
