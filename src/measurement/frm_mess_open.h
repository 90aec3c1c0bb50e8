#pragma once
// The browser of stored measurement records. No measurement table exists yet:
// it opens no file, lists nothing, and its commands do nothing. Only its
// table strip is visible; the record area stays hidden.

#include <QDialog>
#include <array>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenuBar;
class QPushButton;
class QScrollBar;

namespace kelo::measurement {

class FrmMessOpen : public QDialog {
  Q_OBJECT
 public:
  explicit FrmMessOpen(QWidget* parent = nullptr);

  void Set_captions_by_language();
  // Centres the browser over the main window.
  void Form_Activate();
  // Back: closes the browser. It opened no database, so it closes none.
  void mBack_Click();

  // Selection strip.
  QFrame* Picture2 = nullptr;
  std::array<QLabel*, 2> Label8{};
  QComboBox* Combo1 = nullptr;
  QFrame* Picture1 = nullptr;
  QScrollBar* HScroll1 = nullptr;
  QLabel* Label9 = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* Command3 = nullptr;

  // Record area.
  QFrame* Picture4 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QGroupBox* Frame5 = nullptr;
  QGroupBox* Frame4 = nullptr;
  QGroupBox* Rahmen1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel *Label30 = nullptr, *Label29 = nullptr, *Label32 = nullptr, *Bezeichnung30 = nullptr,
         *Label31 = nullptr, *Bezeichnung27 = nullptr;
  QLabel *Label40 = nullptr, *Label78 = nullptr, *Label42 = nullptr, *Label81 = nullptr,
         *Label41 = nullptr;
  QLabel *Label38 = nullptr, *Label28 = nullptr, *Label34 = nullptr, *Label35 = nullptr;
  QLabel *Label39 = nullptr, *Label33 = nullptr, *Label36 = nullptr, *Label37 = nullptr;
  QLabel *Bezeichnung11 = nullptr, *Label80 = nullptr, *Label79 = nullptr, *Label77 = nullptr;
  std::array<QLabel*, 23> Label14{};  // elements 0, 10, 17, 18, 20, 21, 22
  std::array<QLabel*, 10> Label27{};  // elements 6 to 9
  std::array<QLabel*, 4> Label53{};

  QMenuBar* menu_bar = nullptr;
  QAction* mBack = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void build();
  bool shown_once_ = false;
};

}  // namespace kelo::measurement
