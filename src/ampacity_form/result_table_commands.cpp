// The result page's table, step, print and measured-value commands.

#include "ampacity_form/result_table_commands.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/form1.h"
#include "ampacity_form/form1_result_page.h"
#include "ampacity_form/steady_report_entry.h"
#include "common/host.h"
#include "model/checks.h"
#include "model/error_handler.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/result_table.h"
#include "platform/busy_pointer.h"
#include "rating/steady/varied_inputs.h"
#include "results/core/result_table.h"

namespace kelo::form {
namespace {

using results::TableKind;

QString u(const std::string& text) {
  return QString::fromStdString(text);
}

// Enter moves on to the table command; a step is only ever chosen from the
// list, so typed characters go nowhere (digits only into an editable list).
class StepListKeys : public QObject {
 public:
  StepListKeys(QComboBox* list, QPushButton* next) : QObject(list), list_(list), next_(next) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      if (can_take_focus(next_)) next_->setFocus(Qt::OtherFocusReason);
      return true;
    }
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isPrint()) return QObject::eventFilter(watched, event);
    const bool digit = text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
    if (digit && list_->isEditable()) return QObject::eventFilter(watched, event);
    return true;
  }

 private:
  QComboBox* list_;
  QPushButton* next_;
};

// Keeps every grid column under its heading: column 0 under the row-value
// caption, columns 1 to 6 under the wind-speed boxes, whatever the window's
// width.
class ColumnsUnderBoxes : public QObject {
 public:
  explicit ColumnsUnderBoxes(Form1& f) : QObject(f.Grid1), f_(f) {
    f.Grid1->viewport()->installEventFilter(this);
    for (QLineEdit* box : boxes()) box->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::Resize || t == QEvent::Move || t == QEvent::Show) align();
    return QObject::eventFilter(watched, event);
  }

 private:
  std::array<QLineEdit*, 6> boxes() const {
    return {f_.Text8, f_.Text9, f_.Text10, f_.Text12, f_.Text13, f_.Text38};
  }

  void align() {
    QWidget* view = f_.Grid1->viewport();
    if (!view->isVisible()) return;
    std::array<int, 8> left{};
    const auto b = boxes();
    for (std::size_t k = 0; k < b.size(); ++k)
      left[k + 1] = view->mapFromGlobal(b[k]->mapToGlobal(QPoint(0, 0))).x();
    left[7] = view->width();  // the last column ends with the view: no sideways scrolling
    // Not laid out yet: keep the widths the form was prepared with.
    for (std::size_t k = 0; k < 7; ++k) {
      if (left[k + 1] - left[k] < 16) return;
    }
    for (int c = 0; c <= 6; ++c)
      f_.Grid1->setColumnWidth(
          c, left[static_cast<std::size_t>(c) + 1] - left[static_cast<std::size_t>(c)]);
  }

  Form1& f_;
};

struct Step {
  const char* text;
  double value;
};
constexpr Step kTemperatureSteps[] = {{"10", 10}, {"5", 5}, {"2", 2}, {"1", 1}};
constexpr Step kCurrentSteps[] = {{"100", 100}, {"50", 50}, {"20", 20}, {"10", 10},
                                  {"5", 5},     {"2", 2},   {"1", 1}};

template <std::size_t N>
void store_step(model::TableRange& range, const Step (&steps)[N], int position) {
  if (position < 0 || position >= static_cast<int>(N)) return;
  const Step& s = steps[position];
  range.step = {s.text, s.value};
}

void focus(Form1& f, const std::string& name) {
  auto* target = f.findChild<QWidget*>(u(name));
  if (target != nullptr && can_take_focus(target)) target->setFocus(Qt::OtherFocusReason);
}

void store_wind_speed_list(const results::WindSpeedList& list) {
  model::ResultTableCells& c = model::result_table();
  c.Wind_speed_list = list.values;
  c.Wind_speed_count = list.count;
  c.Wind_speed_last_index = list.last_index;
  c.Wind_speed_min = list.min;
  c.Wind_speed_max = list.max;
}

// The grid: column 0 holds the row values on the button face, columns 1 to
// 6 the cells; everything left and bottom aligned, 9 points.
void write_table(Form1& f, const results::ResultTable& table) {
  QTableWidget* grid = f.Grid1;
  Clear_result_grid();
  grid->setUpdatesEnabled(false);
  grid->setRowCount(table.grid_rows);
  QFont font = grid->font();
  font.setPointSize(9);
  grid->setFont(font);
  const QBrush text = grid->palette().brush(QPalette::WindowText);
  const QBrush fixed = grid->palette().brush(QPalette::Button);
  constexpr auto kAlign = Qt::AlignLeft | Qt::AlignBottom;
  auto put = [&](int row, int col, const std::string& value) {
    auto* item = new QTableWidgetItem(u(value));
    item->setTextAlignment(kAlign);
    item->setForeground(text);
    if (col == 0) {
      item->setBackground(fixed);
      item->setFlags(Qt::ItemIsEnabled);
    } else {
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    grid->setItem(row, col, item);
  };
  const int written = static_cast<int>(table.rows.size());
  for (int r = 0; r < table.grid_rows; ++r) {
    if (r >= written) {
      put(r, 0, {});  // the row-value column stays a fixed column below the rows
      continue;
    }
    const results::TableRow& row = table.rows[static_cast<std::size_t>(r)];
    put(r, 0, row.value_text);
    for (int c = 1; c <= 6; ++c) put(r, c, row.cells[static_cast<std::size_t>(c - 1)]);
  }
  grid->setUpdatesEnabled(true);
  grid->scrollToTop();  // a new table starts at its first row
  f.repaint();
}

// What the central handler says about a run-time error of the table: false
// when the routine leaves; an end of the program unwinds.
bool resume_after(const RuntimeError& error, const char* procedure) {
  model::ErrorContext& ctx = model::error_context();
  ctx.Err_module_name = "TAB_GRAPH_Modul";
  ctx.Err_procedure_name = procedure;
  int16_t line = 0;
  const int16_t act = Handle_runtime_error(error, line, "TAB_GRAPH_Modul", procedure);
  if (act == action::kLeave || act == action::kLeaveProcedure) return false;
  if (act != action::kResumeNext) throw EndProgram();
  return true;
}

void run_table(Form1& f, TableKind kind, const char* procedure) {
  model::checks().Input_ok = -1;
  const int16_t language = model::language().UI_language;
  model::InputData& in = model::input();
  try {
    if (const auto refused = results::check_table_inputs(kind, in, language)) {
      model::checks().Input_ok = 0;
      host().message_box(refused->text, mb::kOk + mb::kCritical, refused->title);
      focus(f, refused->focus);
      return;
    }
    store_wind_speed_list(results::build_wind_speed_list(in.Table_wind_speeds));
    const model::TableRange& range =
        kind == TableKind::kCurrent ? in.Table_temperature_range : in.Table_current_range;
    results::ResultTable table;
    {
      platform::BusyPointer busy;  // while the table is computed
      table = results::compute_result_table(kind, range, in.Table_wind_speeds);
      write_table(f, table);
    }
    if (table.error) {
      if (!resume_after(*table.error, procedure)) return;
    } else if (table.failed_cells > 0) {
      const results::Message m = results::failed_cells_message(table, language);
      host().message_box(m.text, mb::kOk + mb::kExclamation, m.title);
    }
  } catch (const RuntimeError& e) {
    if (!resume_after(e, procedure)) return;
  }
  model::ResultTableCells& cells = model::result_table();
  cells.Table_kind_temperature_rows = kind == TableKind::kCurrent ? -1 : 0;
  cells.Table_kind_current_rows = kind == TableKind::kCurrent ? 0 : -1;
  set_print_caption(f, kind);
}

}  // namespace

void set_print_caption(Form1& f, TableKind kind) {
  const int16_t language = model::language().UI_language;
  const bool current = kind == TableKind::kCurrent;
  if (language == 1) {
    f.Befehl6->setText(current ? QString::fromUtf8("Ausdruck : &Tabelle Stromst\u00e4rkeberechnung")
                               : QStringLiteral("Ausdruck : &Tabelle Temperaturberechnung"));
  } else if (language == 2) {
    f.Befehl6->setText(current ? QStringLiteral("Print: table current calculation")
                               : QStringLiteral("Print: table temperature calculation"));
  }
}

void Combo1_Click(Form1& f) {
  model::InputData& d = model::input();
  const int position = f.Combo1->currentIndex();
  if (d.Mode_current_from_temperature == -1) {
    store_step(d.Table_temperature_range, kTemperatureSteps, position);
  } else if (d.Mode_temperature_from_current == -1) {
    store_step(d.Table_current_range, kCurrentSteps, position);
  }
}

void S10_tab_strom_1_eingabepruefung(Form1& f) {
  run_table(f, TableKind::kCurrent, "S10_tab_strom_1_eingabepruefung");
}

void S10_tab_temp_1_eingabepruefung(Form1& f) {
  run_table(f, TableKind::kTemperature, "S10_tab_temp_1_eingabepruefung");
}

void Command5_Click(Form1& f) {
  model::session().Show_heat_balance = 0;
  const model::InputData& d = model::input();
  if (d.Mode_current_from_temperature == -1) {
    S10_tab_strom_1_eingabepruefung(f);
  } else if (d.Mode_temperature_from_current == -1) {
    S10_tab_temp_1_eingabepruefung(f);
  }
}

void Befehl6_Click(Form1& f) {
  // The report recalculates single points; the case is back afterwards,
  // the current text as typed.
  VariedInputsGuard saved(VariedInputsGuard::CurrentText::kVerbatim);
  model::session().Show_heat_balance = 0;
  model::PrintControl& print = model::print_control();
  print.Print_kind = 1;
  if (print.Druckvorschau == 1) {
    Show_steady_report(true, &f);
    print.Print_output = 2;
  } else if (print.Druckvorschau == 2) {
    Show_steady_report(false, &f);
    print.Print_output = 1;
  }
}

void Command9_Click() {
  const int16_t language = model::language().UI_language;
  model::Messages& m = model::messages();
  if (language == 1) {
    m.Msg_text = "Es ist keine Me\u00dfwerttabelle mit Me\u00dfwerten vorhanden!\r\n";
    host().message_box(m.Msg_text, mb::kOk + mb::kCritical, "Me\u00dfwerttabelle");
  } else if (language == 2) {
    m.Msg_text = "There is no measuring data table available!\r\n";
    host().message_box(m.Msg_text, mb::kOk + mb::kCritical, "measuring data table");
  }
}

void bind_result_table_commands(Form1& f) {
  // The grid shows results; nothing in it is typed.
  f.Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  new ColumnsUnderBoxes(f);
  f.Combo1->installEventFilter(new StepListKeys(f.Combo1, f.Command5));
  QObject::connect(f.Combo1, &QComboBox::currentIndexChanged, &f,
                   [&f] { run_interface_action([&] { Combo1_Click(f); }); });
  QObject::connect(f.Command5, &QPushButton::clicked, &f,
                   [&f] { run_interface_action([&] { Command5_Click(f); }); });
  QObject::connect(f.Befehl6, &QPushButton::clicked, &f,
                   [&f] { run_interface_action([&] { Befehl6_Click(f); }); });
  QObject::connect(f.Command9, &QPushButton::clicked, &f,
                   [] { run_interface_action([] { Command9_Click(); }); });
}

}  // namespace kelo::form
