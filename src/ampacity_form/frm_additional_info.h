#pragma once
// Help-text dialog: one of two explanatory texts ("GMR": the geometric mean
// radius; "KPT": radial thermal conductivity and knee-point temperature) in
// the interface language.

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace kelo::form {

class frm_additional_info : public QDialog {
  Q_OBJECT

 public:
  // topic: "GMR" or "KPT", as the opening button set it; form1 only serves
  // to place the dialog, which has no owner.
  explicit frm_additional_info(const std::string& topic, QWidget* form1 = nullptr);

  QLabel* Label1 = nullptr;         // the text area
  QPushButton* Command1 = nullptr;  // back

  void Set_captions_by_language();
  void Command1_Click();

 protected:
  void showEvent(QShowEvent* event) override;
};

// Shows the dialog for a topic modally and unloads it when it closes.
void show_additional_info(const std::string& topic, QWidget* form1);

}  // namespace kelo::form
