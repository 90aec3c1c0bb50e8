#pragma once
// The calculation and display settings: each option applies at once and
// writes its key of the settings file.

#include <QDialog>
#include <array>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelo::shell {

class FrmProgConfig : public QDialog {
  Q_OBJECT
 public:
  explicit FrmProgConfig(QWidget* parent = nullptr);

  void Set_captions_by_language();
  void Command4_Click();  // standard settings
  void Command3_Click();  // back

  // Option1 .. Option19; element 0 unused.
  std::array<QRadioButton*, 20> Option{};
  std::array<QGroupBox*, 10> Frame{};  // Frame1 .. Frame9; element 0 unused
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* Command3 = nullptr;
  QPushButton* Command4 = nullptr;

 private:
  void Form_Load();
  void option_clicked(int index);
  // Selects the buttons of the stored values; quietly: without running their handlers.
  void check_stored(bool quietly);
};

// Puts the standard settings into the open dialog, the cells and the settings file.
void Reset_program_settings(FrmProgConfig& dialog);

}  // namespace kelo::shell
