#include "cases/case_browser.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>

#include "cases/case_database.h"
#include "common/host.h"
#include "common/runtime_error.h"
#include "shell/helpers.h"

namespace kelo::cases {

CaseBrowser::CaseBrowser(QWidget* parent, const QString& name, CaseTables tables, std::string path,
                         bool tables_deletable)
    : CaseDialog(parent, name, tables, std::move(path)), tables_deletable_(tables_deletable) {
  auto widget = [this](auto* w, const char* object_name) {
    w->setObjectName(QString::fromLatin1(object_name));
    return w;
  };
  Picture2 = widget(new QWidget(this), "Picture2");
  Picture1 = widget(new QWidget(this), "Picture1");
  Picture4 = widget(new QWidget(this), "Picture4");
  headings_[0] = widget(new QLabel(this), "Label8_0");
  headings_[1] = widget(new QLabel(this), "Label8_1");
  Combo1 = widget(new QComboBox(this), "Combo1");
  Combo1->setMinimumContentsLength(30);
  HScroll1 = widget(new QScrollBar(Qt::Horizontal, this), "HScroll1");
  Label9 = widget(new QLabel(this), "Label9");
  Command1 = widget(new QPushButton(this), "Command1");
  Command2 = widget(new QPushButton(this), "Command2");
  Command3 = widget(new QPushButton(this), "Command3");
  for (QPushButton* b : {Command1, Command2, Command3}) b->setAutoDefault(false);
  // Hidden until a table is shown; the dialog has its full size from the
  // start, so nothing moves when one is.
  for (QWidget* w :
       std::initializer_list<QWidget*>{headings_[1], Picture1, Picture4, Command1, Command2}) {
    w->setVisible(false);
    shell::keep_room_when_hidden(w);
  }

  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) run_interface_action([&] { Combo1_Click(); });
  });
  connect(HScroll1, &QScrollBar::valueChanged, this,
          [this] { run_interface_action([&] { HScroll1_Change(); }); });
  connect(Command1, &QPushButton::clicked, this,
          [this] { run_interface_action([&] { Command1_Click(); }); });
  connect(Command2, &QPushButton::clicked, this,
          [this] { run_interface_action([&] { Command2_Click(); }); });
  connect(Command3, &QPushButton::clicked, this,
          [this] { run_interface_action([&] { Command3_Click(); }); });
}

void CaseBrowser::show_table() {
  record_.reset();
  table_shown_ = false;
  columns_ = db_.columns(Table_name);
  row_ids_ = db_.row_ids(Table_name);
  Record_count = static_cast<int32_t>(row_ids_.size());
  table_shown_ = true;
  Command3->setEnabled(tables_deletable_);
  {
    const QSignalBlocker block(HScroll1);
    HScroll1->setMinimum(0);
    HScroll1->setMaximum(std::max(0, Record_count - 1));
    HScroll1->setValue(0);
    // A handle that shows how much of the table one step is, as a record browser's does.
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(std::clamp(Record_count / 20, 1, 1000));
    HScroll1->setEnabled(Record_count > 1);
  }
  headings_[1]->setVisible(true);
  Picture1->setVisible(true);
  Command1->setVisible(true);
  Command2->setVisible(true);
  show_record(0);
}

void CaseBrowser::show_record(int32_t position) {
  position_ = position;
  record_.reset();
  if (position >= 0 && position < Record_count) {
    record_ =
        read_case_record(db_, Table_name, columns_, row_ids_[static_cast<std::size_t>(position)]);
  }
  write_position_text();
  // Without a record there is nothing to take over or delete.
  Command1->setEnabled(record_.has_value());
  Command2->setEnabled(record_.has_value());
  Picture4->setVisible(record_.has_value());
  if (!record_) return;
  try {
    preview(*record_);
  } catch (const RuntimeError&) {
    apply_view();  // what the preview wrote before it stopped stays
    throw;
  }
  apply_view();
}

void CaseBrowser::write_position_text(int16_t language) {
  const int32_t shown = Record_count > 0 ? position_ + 1 : 0;
  if (language == 1) {
    Label9->setText(QStringLiteral("Datensatz %1 von %2").arg(shown).arg(Record_count));
  } else if (language == 2) {
    Label9->setText(QStringLiteral("Data record %1 of %2").arg(shown).arg(Record_count));
  }
}

void CaseBrowser::show_no_table() {
  Table_name.clear();
  Db_record_index = -1;
  table_shown_ = false;
  columns_.clear();
  row_ids_.clear();
  Record_count = 0;
  record_.reset();
  Picture4->setVisible(false);
  Picture1->setVisible(false);
  headings_[1]->setVisible(false);
  Command1->setVisible(false);
  Command2->setVisible(false);
  Command3->setEnabled(false);
}

void CaseBrowser::delete_shown_record() {
  db_.delete_row(Table_name, row_ids_[static_cast<std::size_t>(position_)]);
  show_table();
}

void CaseBrowser::drop_shown_table() {
  record_.reset();
  db_.drop_table(Table_name);
  {
    const QSignalBlocker block(Combo1);
    Combo1->removeItem(Db_record_index);
    Combo1->setCurrentIndex(-1);
  }
  show_no_table();
}

void CaseBrowser::close_after_take_over(QTabWidget* pages, QWidget* first_box) {
  record_.reset();
  db_.close();
  if (pages != nullptr) {
    pages->setVisible(true);
    pages->setCurrentIndex(0);
  }
  accept();
  // Once the form is active again, which gives the focus back to where it was.
  if (first_box != nullptr) {
    QTimer::singleShot(0, first_box, [first_box] { first_box->setFocus(); });
    first_box->setFocus();
  }
}

}  // namespace kelo::cases
