/*
 * Puts an Excel batch's progress on the dialog: the percentage, the bar width and two texts. For
 * the two texts, one NameLines filter object is attached to each label on first use and found
 * again later by its object name. It keeps each name on its own line whenever the label's width
 * changes. The file also writes the elapsed-time line and builds and shows the message for a
 * refused cell. The language comes from model::language(): only 1 (German) and 2 (English) produce
 * any text.
 */
#include "excel/progress.h"

#include <QEvent>
#include <QLabel>
#include <chrono>
#include <ctime>

#include "common/convert.h"
#include "common/elapsed_time.h"
#include "common/host.h"
#include "common/system_reason.h"
#include "excel/frm_excel_io.h"
#include "model/model.h"
#include "shell/qt_host.h"
#include "shell/twips.h"

namespace kelo::excel {
namespace {

// The size is passed explicitly, so a string holding a zero byte is converted whole rather than
// cut off there.
QString q(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Line breaks as the labels show them.
QString shown(const std::string& s) {
  QString t = q(s);
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t;
}

// Keeps the names of a progress text on their own lines (see
// shell::lay_out_names) at the label's width, laid out anew from the text as
// it came whenever that width changes. A text the dialog set itself (a
// cleared display) is left as it is.
class NameLines final : public QObject {
 public:
  // Parented to the label, so it is deleted with it. The object name is how set_with_names finds
  // this filter again instead of adding a second one.
  explicit NameLines(QLabel* label) : QObject(label), label_(label) {
    setObjectName(QStringLiteral("kelo_name_lines"));
    label->installEventFilter(this);
  }
  void set(const QString& text) {
    text_ = text;
    lay_out();
  }

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    // The layout is redone only while the label still shows the text this object last laid out, so
    // a text set by someone else survives a resize. Returning false lets the label handle the
    // event as usual.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) &&
        label_->text() == laid_)
      lay_out();
    return false;
  }

 private:
  void lay_out() {
    // Hidden, the label has no width of its own yet: whole until shown.
    // A pixel less than the width: the label lays out in fractions.
    shell::NamesLaidOut laid;
    laid.text = text_;
    if (label_->isVisible())
      laid = shell::lay_out_names(text_, label_->fontMetrics(), label_->contentsRect().width() - 1);
    laid_ = laid.text;
    // The text is set only when it differs, which avoids needless label updates each time a resize
    // or show reruns the layout.
    if (label_->text() != laid_) label_->setText(laid_);
    shell::keep_copies_whole(label_, text_, laid.breaks);
  }

  QLabel* label_;
  QString text_;
  QString laid_;
};

void set_with_names(QLabel* label, const QString& text) {
  // Only NameLines objects are given this name as a direct child of a label, which is what makes
  // the static_cast hold.
  auto* lines = static_cast<NameLines*>(
      label->findChild<QObject*>(QStringLiteral("kelo_name_lines"), Qt::FindDirectChildrenOnly));
  if (lines == nullptr) lines = new NameLines(label);
  lines->set(text);
}

}  // namespace

int16_t progress_bar_width(float percent) {
  // For example, 50 % gives 50 × 109 = 5450 twips, and 100 % gives 10900.
  return to_int16(static_cast<double>(percent) * 109.0);
}

void Show_excel_progress(float percent, const std::string& text1, const std::string& text2) {
  const int16_t width = progress_bar_width(percent);
  FrmExcelIO& d = frm_excel_io();
  d.Bezeichnung7->setText(q(format_single(percent, "##0.0")));
  d.set_bar_width(width);
  set_with_names(d.Label1, shown(text1));
  set_with_names(d.Label2, shown(text2));
}

void show_progress_record() {
  const auto& x = model::excel();
  Show_excel_progress(x.Excel_progress_percent, x.Excel_progress_text1, x.Excel_progress_text2);
}

double current_time_in_days() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Local time as days since 30 December 1899, the way date-time values count.
  const std::time_t as_utc = timegm(&local);
  return static_cast<double>(as_utc) / 86400.0 + 25569.0;
}

void Show_elapsed_time(double start, const std::string& suffix_german,
                       const std::string& suffix_english) {
  const int16_t lang = model::language().UI_language;
  // For any other language the time line is left as it was and stays hidden if it was hidden.
  if (lang != 1 && lang != 2) return;
  const std::string t = Format_elapsed_time(current_time_in_days(), start);
  FrmExcelIO& d = frm_excel_io();
  d.Label6->setVisible(true);
  d.Label6->setText(q(lang == 1 ? "aktuelle Berechnungsdauer: " + t + suffix_german
                                : "elapsed calculation time: " + t + suffix_english));
}

std::string incorrect_cell_text(int32_t row, int32_t column, const std::string& value,
                                const std::string& explanation) {
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return {};
  const bool de = lang == 1;
  const auto& x = model::excel();
  const std::string br = "\r\n";
  std::string m;
  m += (de ? "Es wurde in der Excel-Arbeitsmappe:" : "In excel work book:") + br;
  m += std::string(kNameIndent) + x.Excel_workbook_path + br;
  m += (de ? "im Arbeitsblatt:" : "at worksheet:") + br;
  m += x.Excel_sheet_name + br;
  m += (de ? "keine korrekte Eingabe" : "there was an incorrect input") + br;
  // The German sentence closes with its verb and a full stop; the English line has no full stop.
  m += de ? "in Spalte " + std::to_string(column) + " / Zeile " + std::to_string(row) + " gemacht."
          : "in column " + std::to_string(column) + " / row " + std::to_string(row);
  m += br + br;
  m += (de ? "Inkorrekter Eingabewert:" : "Incorrect input value:") + br;
  m += value + br;
  m += explanation + br;
  m += de ? "Bitte korrigieren Sie ihre Eingabe !" : "Please correct your input !";
  return m;
}

void Show_incorrect_cell_message(int32_t row, int32_t column, const std::string& value,
                                 const std::string& explanation) {
  const std::string text = incorrect_cell_text(row, column, value, explanation);
  if (text.empty()) return;
  // The text is kept in the message record as well as shown.
  model::messages().Msg_text = text;
  // Only languages 1 and 2 get this far, so any language other than 1 gets the English title.
  host().message_box(text, mb::kOk + mb::kCritical,
                     model::language().UI_language == 1 ? "Falsche Eingabe" : "Incorrect input");
}

}  // namespace kelo::excel
