#include "diagrams/diagram_window.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "diagrams/twips_panel.h"
#include "model/model.h"
#include "shell/handler_trap.h"

namespace kelo::diagrams {

DiagramWindow::DiagramWindow(QWidget* owner, const QString& object_name)
    : QDialog(nullptr), owner_(owner) {
  setObjectName(object_name);
  setModal(true);
}

QPushButton* DiagramWindow::bar_button(const QString& object_name, double left, double top,
                                       double width) {
  auto* b = new QPushButton(this);
  b->setObjectName(object_name);
  b->setAutoDefault(false);
  place(b, left, top, width, 420);
  return b;
}

void DiagramWindow::trapped(const char* procedure, const std::function<void()>& work) {
  shell::run_handler(objectName().toStdString(), procedure, work);
}

print::PrintoutEnd DiagramWindow::hand_to_print(int16_t print_kind) {
  model::print_control().Print_kind = print_kind;
  const int16_t preview = model::print_control().Druckvorschau;
  if (preview == 1) return print::show_print_preview(this);
  if (preview == 2) return print::show_print_select(this);
  return print::PrintoutEnd::kDone;
}

void DiagramWindow::done(int result) {
  restore_on_close();
  QDialog::done(result);
}

void DiagramWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (placed_) return;
  placed_ = true;
  centre_over(*this, owner_);
}

QString element_name(const char* base, int index) {
  return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

void set_caption(QWidget* w, const char* text) {
  if (auto* b = qobject_cast<QPushButton*>(w))
    b->setText(QString::fromUtf8(text));
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(QString::fromUtf8(text));
}

}  // namespace kelo::diagrams
