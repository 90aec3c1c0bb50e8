#pragma once
// Emissivity estimator: estimates a bare conductor's emissivity from its age
// and, on request, takes the estimate over into the input form's emissivity
// box Text2.

#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo::form {

class frm_emissivity : public QDialog {
  Q_OBJECT

 public:
  // form1: the input form, for placing the dialog and for the take-over;
  // the dialog itself has no owner.
  explicit frm_emissivity(QWidget* form1 = nullptr);

  QFrame* Figur1 = nullptr;  // frame of the part for bare conductors
  QLabel* Bezeichnung6 = nullptr;
  QLabel* Bezeichnung9 = nullptr;
  QLabel* Bezeichnung2 = nullptr;
  QLabel* Bezeichnung3 = nullptr;
  QLabel* Bezeichnung4 = nullptr;
  QLabel* Bezeichnung5 = nullptr;
  QLabel* Bezeichnung10 = nullptr;  // the formula
  QLabel* Bezeichnung14 = nullptr;  // caption of the age box
  QLineEdit* Text1 = nullptr;       // conductor age
  QLabel* Bezeichnung12 = nullptr;  // caption of the result
  QLabel* Bezeichnung15 = nullptr;  // the estimate
  QPushButton* Befehl1 = nullptr;   // compute
  QPushButton* Befehl2 = nullptr;   // take over
  QPushButton* Command1 = nullptr;  // back
  QFrame* Figur2 = nullptr;         // frame of the part for coated conductors
  QLabel* Bezeichnung7 = nullptr;
  QLabel* Bezeichnung8 = nullptr;

  void Set_captions_by_language();
  void Text1_Change();
  void Befehl1_Click();
  void Befehl2_Click();
  void Command1_Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void place();
  QWidget* form1_;
  bool placed_ = false;
};

// Shows the dialog modally and unloads it when it closes.
void show_emissivity_dialog(QWidget* form1);

}  // namespace kelo::form
