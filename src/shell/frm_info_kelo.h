#pragma once
// The info box: product title, subtitle and build date.

#include <QDialog>

class QLabel;
class QPushButton;

namespace kelo::shell {

// The program's build date, day.month.year.
std::string Build_date();

class FrmInfoKelo : public QDialog {
  Q_OBJECT
 public:
  explicit FrmInfoKelo(QWidget* parent = nullptr);
  void Set_captions_by_language();

  QLabel* Label2 = nullptr;
  QLabel* Label12 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label7 = nullptr;
  QPushButton* Befehl1 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace kelo::shell
