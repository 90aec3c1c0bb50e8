#pragma once
// The two windows of a printout: the print window, a small notice while the
// printout goes to the printer, and the preview window, which shows every
// sheet of a printout as it will come out and prints it, saves it as PDF or
// lets the user set up the printer.

#include <QDialog>
#include <optional>

#include "common/runtime_error.h"
#include "print/printout.h"

class QAction;
class QLabel;
class QMenuBar;
class QScrollArea;

namespace kelo::print {

class frm_print_select : public QDialog {
  Q_OBJECT

 public:
  explicit frm_print_select(QWidget* owner = nullptr);

  QLabel* Picture1 = nullptr;  // the printer symbol

  void Form_Load();
  void Set_captions_by_language();
  // Draws the printout of Print_kind and sends it to the printer, then
  // closes the window. Runs once, when the window first shows.
  void Form_Activate();

  bool ran() const { return ran_; }
  const Printout& printout() const { return printout_; }
  // An error of the printer itself.
  const std::optional<RuntimeError>& delivery_error() const { return delivery_error_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QWidget* owner_;
  bool ran_ = false;
  Printout printout_;
  std::optional<RuntimeError> delivery_error_;
};

// The sheets of a printout, one below the other, each drawn once.
class PageStrip : public QWidget {
  Q_OBJECT

 public:
  PageStrip(const platform::Document& doc, QWidget* parent);
  QSize sizeHint() const override;
  int page_count() const { return static_cast<int>(pages_.size()); }
  // Where page i lies in the strip.
  QRect page_rect(int i) const;
  const QImage& page(int i) const { return pages_.at(static_cast<std::size_t>(i)); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<QImage> pages_;
};

class frm_print_preview : public QDialog {
  Q_OBJECT

 public:
  frm_print_preview(Printout printout, QWidget* owner = nullptr);

  QMenuBar* menu = nullptr;
  QAction* mPrint = nullptr;
  QAction* mPdf = nullptr;
  QAction* mDruckereinrichtung = nullptr;
  QAction* mback = nullptr;
  QScrollArea* VScroll1 = nullptr;  // scrolls the sheets
  PageStrip* Pages = nullptr;

  void Set_captions_by_language();
  void mPrint_Click();
  void mPdf_Click();
  void mDruckereinrichtung_Click();
  void mback_Click();

  const platform::Document& document() const { return printout_.document; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void print_now();

  QWidget* owner_;
  Printout printout_;
  bool placed_ = false;
};

}  // namespace kelo::print
