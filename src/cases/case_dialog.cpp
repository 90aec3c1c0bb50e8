/*
 * Builds the parts that the case-database dialogs share. CaseDialog makes a modal dialog with a
 * vertical frame and a menu bar holding Back. Every way of closing it passes through done, which
 * calls close_database and then closing before Qt ends the dialog. CaseSaveDialog and
 * CaseNewDialog add their controls to that frame and route each signal through
 * run_interface_action to the handler of the same name. Each keeps its save button hidden until
 * the open database and the chosen table or typed name allow a save. Subclasses supply the
 * captions and the Combo1_Click and Command1_Click handlers.
 */
#include "cases/case_dialog.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/host.h"
#include "model/model.h"
#include "shell/helpers.h"

namespace kelo::cases {

namespace {

// The explicit length means the view need not be null-terminated.
QString utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QLabel* named_label(QWidget* parent, const QString& name) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

// The save button, hidden until there is something to save, right-aligned
// in a row of its own.
QPushButton* save_button(QDialog& dialog, QVBoxLayout& frame) {
  auto* b = new QPushButton(&dialog);
  b->setObjectName(QStringLiteral("Command1"));
  // With autoDefault off, the button does not become the dialog's default, so Enter typed in the
  // name box does not press it.
  b->setAutoDefault(false);
  b->setVisible(false);
  shell::keep_room_when_hidden(b);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(b);
  frame.addLayout(row);
  return b;
}

}  // namespace

CaseDialog::CaseDialog(QWidget* parent, const QString& name, CaseTables tables, std::string path)
    : QDialog(parent), tables_(tables), path_(std::move(path)) {
  setObjectName(name);
  setModal(true);
  frame_ = new QVBoxLayout(this);
  menu_bar = new QMenuBar(this);
  menu_bar->setObjectName(QStringLiteral("menu_bar"));
  mBack = menu_bar->addAction(QString());
  mBack->setObjectName(QStringLiteral("mBack"));
  frame_->setMenuBar(menu_bar);
  // Back goes through run_interface_action like every other handler.
  connect(mBack, &QAction::triggered, this,
          [this] { run_interface_action([&] { mBack_Click(); }); });
}

CaseDialog::~CaseDialog() = default;

void CaseDialog::close_database() {
  db_.close();
}

void CaseDialog::mBack_Click() {
  close_database();
  reject();
}

// accept, reject, Escape and the window's close box all end in done, so the connection closes
// however the dialog ends, and closing always runs after that.
void CaseDialog::done(int result) {
  close_database();
  closing();
  QDialog::done(result);
}

void CaseDialog::end_layout(int minimum_width) {
  frame_->addStretch();
  setMinimumWidth(minimum_width);
}

QLineEdit* CaseDialog::table_name_box(bool (*refused)(char32_t)) {
  auto* box = new QLineEdit(this);
  box->setObjectName(QStringLiteral("Text1"));
  box->setMaxLength(30);
  // The filter is parented to the box, so it is deleted along with it.
  box->installEventFilter(new shell::RefusedCharacterFilter(refused, box));
  return box;
}

void CaseDialog::list_tables(QComboBox& combo) {
  // The blocker keeps clear, addItem and setCurrentIndex(-1) from emitting currentIndexChanged, so
  // Combo1_Click never runs while the list is rebuilt.
  const QSignalBlocker block(&combo);
  combo.clear();
  for (const std::string& table : tables_.names(db_)) combo.addItem(utf8(table));
  combo.setCurrentIndex(-1);
}

bool CaseDialog::store_case(
    std::string_view table, bool new_table,
    const std::function<bool(platform::Database&, std::string_view)>& add_record) {
  // When add_record returns false or throws, the commit is not reached, so a table created on the
  // line below does not stay without its record.
  platform::Transaction transaction(db_);
  if (new_table) tables_.create(db_, table);
  if (!add_record(db_, table)) return false;
  transaction.commit();
  return true;
}

bool CaseDialog::confirmed(const std::string& text, int style, std::string_view title) {
  model::Messages& m = model::messages();
  m.Msg_text = text;
  // Only an explicit No counts as a refusal; any other answer, for example OK, returns true.
  m.Msg_answer = static_cast<int16_t>(host().message_box(m.Msg_text, style, title));
  return m.Msg_answer != mb::kAnswerNo;
}

CaseSaveDialog::CaseSaveDialog(QWidget* parent, const QString& name, CaseTables tables,
                               std::string path, bool (*name_key_refused)(char32_t))
    : CaseDialog(parent, name, tables, std::move(path)) {
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* options = new QHBoxLayout(Frame1);
  Option1 = new QRadioButton(Frame1);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(Frame1);
  Option2->setObjectName(QStringLiteral("Option2"));
  options->addWidget(Option1);
  options->addWidget(Option2);
  options->addStretch();
  frame_->addWidget(Frame1);

  auto* grid = new QGridLayout;
  // Both headings start hidden, and the list and the name box stay hidden until a mode is chosen.
  for (int i : {0, 1}) {
    headings_[i] = named_label(this, QStringLiteral("Label8_%1").arg(i));
    headings_[i]->setVisible(false);
  }
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setMinimumContentsLength(30);
  Combo1->setVisible(false);
  Text1 = table_name_box(name_key_refused);
  Text1->setVisible(false);
  // The table list and the name box take turns in one row.
  grid->addWidget(headings_[0], 0, 0);
  grid->addWidget(Combo1, 0, 1);
  // The second heading and Text1 share the cells of the first heading and Combo1; show_mode shows
  // only one pair at a time.
  grid->addWidget(headings_[1], 0, 0);
  grid->addWidget(Text1, 0, 1);
  grid->setColumnStretch(1, 1);
  frame_->addLayout(grid);
  Command1 = save_button(*this, *frame_);

  // toggled fires for the option turning on and for the one turning off; reacting only to on gives
  // exactly one Click for each switch.
  connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) run_interface_action([&] { Option1_Click(); });
  });
  connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) run_interface_action([&] { Option2_Click(); });
  });
  // An index of -1 means nothing is chosen, which is why no Combo1_Click follows it.
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) run_interface_action([&] { Combo1_Click(); });
  });
  connect(Text1, &QLineEdit::textChanged, this,
          [this] { run_interface_action([&] { Text1_Change(); }); });
  connect(Command1, &QPushButton::clicked, this,
          [this] { run_interface_action([&] { Command1_Click(); }); });
}

void CaseSaveDialog::Option1_Click() {
  show_mode(true);
}

void CaseSaveDialog::Option2_Click() {
  show_mode(false);
}

// The table list in the existing-table mode, the name box in the new-table mode.
void CaseSaveDialog::show_mode(bool existing) {
  existing_mode_ = existing;
  headings_[0]->setVisible(existing);
  Combo1->setVisible(existing);
  headings_[1]->setVisible(!existing);
  Text1->setVisible(!existing);
  update_save_button();
}

void CaseSaveDialog::Text1_Change() {
  Table_name_new = Text1->text().toStdString();
  update_save_button();
}

bool CaseSaveDialog::save_ready() const {
  // For example, in the new-table mode with the database open and "A" typed, this is true; in the
  // existing-table mode the answer is table_chosen.
  return db_.is_open() && (existing_mode_ ? table_chosen() : !Text1->text().isEmpty());
}

void CaseSaveDialog::update_save_button() {
  Command1->setVisible(save_ready());
}

CaseNewDialog::CaseNewDialog(QWidget* parent, const QString& name, CaseTables tables,
                             std::string path, bool (*name_key_refused)(char32_t))
    : CaseDialog(parent, name, tables, std::move(path)) {
  auto* grid = new QGridLayout;
  for (int i : {0, 1, 2}) labels_[i] = named_label(this, QStringLiteral("Label8_%1").arg(i));
  // The sunken, selectable panel shows the new database's path, so the user can copy it but not
  // edit it.
  labels_[2]->setFrameShape(QFrame::Panel);
  labels_[2]->setFrameShadow(QFrame::Sunken);
  labels_[2]->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Text1 = table_name_box(name_key_refused);
  grid->addWidget(labels_[0], 0, 0);
  grid->addWidget(labels_[2], 0, 1);
  grid->addWidget(labels_[1], 1, 0);
  grid->addWidget(Text1, 1, 1);
  grid->setColumnStretch(1, 1);
  frame_->addLayout(grid);
  Command1 = save_button(*this, *frame_);

  connect(Text1, &QLineEdit::textChanged, this,
          [this] { run_interface_action([&] { Text1_Change(); }); });
  connect(Command1, &QPushButton::clicked, this,
          [this] { run_interface_action([&] { Command1_Click(); }); });
}

void CaseNewDialog::Text1_Change() {
  Table_name_new = Text1->text().toStdString();
  // This is the same rule as save_ready, with no modes: an open database and a non-empty name.
  Command1->setVisible(db_.is_open() && !Table_name_new.empty());
}

}  // namespace kelo::cases
