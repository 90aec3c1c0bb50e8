#pragma once
// Checking and changing one of the four stored paths, chosen by
// Path_dialog_mode (1 conductor-database program, 2 calculation data,
// 3 quick-access table, 4 short-circuit standard cases).

#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace kelo::shell {

// The folder the file dialog starts in: the current path up to its last
// separator, or the home folder when fewer than two characters remain.
std::string initial_folder(const std::string& current_path);

class FrmSelectPath : public QDialog {
  Q_OBJECT
 public:
  explicit FrmSelectPath(QWidget* parent = nullptr);

  void Form_Activate();
  void Befehl3_Click();  // choose a path
  void Befehl2_Click();  // back

  QLabel* Bezeichnung1 = nullptr;
  QLabel* Bezeichnung2 = nullptr;
  QPushButton* Befehl3 = nullptr;
  QPushButton* Befehl2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The file name the file dialog keeps between choices in this dialog.
  std::string file_name_;
};

}  // namespace kelo::shell
