#pragma once
// The language choice at program start: German or English, and whether to
// ask again at the next start. OK stores the choice; Cancel ends the program.

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelo::shell {

// A flag that selects its language when clicked.
class FlagBox : public QWidget {
  Q_OBJECT
 public:
  enum Kind { kUnitedKingdom, kGermany };
  FlagBox(Kind kind, QWidget* parent);
 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  Kind kind_;
};

class FrmLanguageselect : public QDialog {
  Q_OBJECT
 public:
  explicit FrmLanguageselect(QWidget* parent = nullptr);

  void Picture1_Click();
  void Picture2_Click();
  void OkButton_Click();
  void CancelButton_Click();

  FlagBox* Picture1 = nullptr;
  FlagBox* Picture2 = nullptr;
  QRadioButton* Option1 = nullptr;  // English
  QRadioButton* Option2 = nullptr;  // German
  QPushButton* OkButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QCheckBox* chkShowOnStartup = nullptr;
};

}  // namespace kelo::shell
