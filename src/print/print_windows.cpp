/*
 * Runs the two print windows and the entry functions that open them. show_print_select draws the
 * printout for the current Print_kind and opens a small modal window. That window delivers the
 * printout to the printer once, after it first appears, and the function then reports any error.
 * show_print_preview draws and reports the printout first and stops if it was abandoned. Otherwise
 * it shows the sheets as images in a scrolling PageStrip, with menu commands to print, save as PDF
 * or set up the printer. While the preview is open, Print_output is 2; it is 1 only during a print
 * started from it.
 */
#include "print/print_windows.h"

#include <QEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "model/model.h"
#include "print/delivery.h"
#include "print/print_entries.h"
#include "shell/handler_trap.h"
#include "shell/hooks.h"
#include "shell/twips.h"

namespace kelo::print {
namespace {

constexpr int kGap = 16;  // pixels around and between the sheets

// Over the window that opened it, or in the middle of the screen; never
// off the screen.
void centre(QWidget& window, const QWidget* owner) {
  // Without a screen the area is invalid. The window then moves only when an owner is visible, and
  // is not clamped.
  const QRect area = window.screen() != nullptr ? window.screen()->availableGeometry() : QRect();
  QRect r = window.frameGeometry();
  if (owner != nullptr && owner->isVisible())
    r.moveCenter(owner->frameGeometry().center());
  else if (area.isValid())
    r.moveCenter(area.center());
  if (area.isValid()) {
    // std::max is applied last, so a frame larger than the area is pinned to the area's left or
    // top edge.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width())));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height())));
  }
  window.move(r.topLeft());
}

void report_printer_error(const RuntimeError& e, int16_t kind) {
  report_error(e, sheet_procedure(kind), sheet_module(kind));
}

// A printout that was not abandoned is done. An abandoned one either closes the steady diagram or
// is only abandoned.
PrintoutEnd end_of(const Printout& p) {
  if (!p.abandoned) return PrintoutEnd::kDone;
  return p.close_diagram ? PrintoutEnd::kCloseDiagram : PrintoutEnd::kAbandoned;
}

}  // namespace

// ---- frm_print_select ----

frm_print_select::frm_print_select(QWidget* owner) : QDialog(owner), owner_(owner) {
  setObjectName(QStringLiteral("frm_print_select"));
  setModal(true);
  setWindowTitle(QStringLiteral("Drucken"));
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  Picture1->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
  Picture1->setGeometry(shell::twips_to_px(960, *this), shell::twips_to_px(120, *this),
                        shell::twips_to_px(615, *this), shell::twips_to_px(510, *this));
  // The size is given in twips and converted for this window's screen, like the icon's place.
  setFixedSize(shell::twips_to_px(2745, *this), shell::twips_to_px(885, *this));
}

void frm_print_select::Set_captions_by_language() {
  const int16_t language = model::language().UI_language;
  // Languages other than 1 and 2 keep the German title set in the constructor.
  if (language == 1) setWindowTitle(QStringLiteral("Drucken"));
  if (language == 2) setWindowTitle(QStringLiteral("Print"));
}

void frm_print_select::Form_Load() {
  Set_captions_by_language();
}

void frm_print_select::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  centre(*this, owner_);
  // A zero-delay timer runs the printing after the window has appeared. ran_ keeps a later show
  // from queuing it again.
  if (!ran_) QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frm_print_select::Form_Activate() {
  // ran_ is set before drawing, so neither the timer nor the fallback after exec_modal can run the
  // printout twice.
  if (ran_) return;
  ran_ = true;
  printout_ = draw_printout(model::print_control().Print_kind);
  if (!printout_.abandoned) {
    try {
      deliver_to_printer(printout_.document, printout_.kind, this);
    } catch (const RuntimeError& e) {
      // The error is only stored here. show_print_select reports it after the window has closed.
      delivery_error_ = e;
    }
  }
  // accept ends the modal loop right after delivery, whether it succeeded or not.
  accept();
}

PrintoutEnd show_print_select(QWidget* owner) {
  frm_print_select window(owner);
  // Captions are set before the window is shown.
  window.Form_Load();
  shell::exec_modal(window);
  // A window that never showed still prints.
  if (!window.ran()) window.Form_Activate();
  const Printout& p = window.printout();
  // A delivery error is reported instead of the printout's own report, and the result is
  // abandoned.
  if (window.delivery_error()) {
    report_printer_error(*window.delivery_error(), p.kind);
    return PrintoutEnd::kAbandoned;
  }
  report(p);
  return end_of(p);
}

// ---- PageStrip ----

PageStrip::PageStrip(const platform::Document& doc, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Pages"));
  // The resolution falls back to 96 dpi when the logical resolution is zero or less.
  const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  // On a scaled screen the sheets are drawn at its device resolution, so
  // their texts stay sharp.
  const double ratio = std::max(1.0, devicePixelRatioF());
  for (std::size_t i = 0; i < doc.size(); ++i) {
    // Each page is rendered at the device resolution and then tagged with the ratio, so it lays
    // out at its logical size. Example: 96 dpi at ratio 1.5 renders at 144 dpi.
    QImage page = platform::sheet_image(doc.sheet(i), dpi * ratio);
    page.setDevicePixelRatio(ratio);
    pages_.push_back(std::move(page));
  }
  setMinimumSize(sizeHint());
}

QSize PageStrip::sizeHint() const {
  int width = 0, height = kGap;
  for (const QImage& p : pages_) {
    // Device-independent sizes keep layout in logical pixels, whatever the ratio.
    const QSize s = p.deviceIndependentSize().toSize();
    width = std::max(width, s.width());
    height += s.height() + kGap;
  }
  // The width is the widest page plus a gap on each side. The height stacks the pages, each
  // followed by a gap, below an initial gap.
  return {width + 2 * kGap, height};
}

QRect PageStrip::page_rect(int i) const {
  int top = kGap;
  for (int k = 0; k < i; ++k)
    top += pages_.at(static_cast<std::size_t>(k)).deviceIndependentSize().toSize().height() + kGap;
  const QSize s = pages_.at(static_cast<std::size_t>(i)).deviceIndependentSize().toSize();
  // Pages are centred horizontally. The top is found by adding the heights and gaps of all earlier
  // pages.
  return {(width() - s.width()) / 2, top, s.width(), s.height()};
}

void PageStrip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0x80, 0x80, 0x80));
  for (int i = 0; i < page_count(); ++i) {
    const QRect r = page_rect(i);
    // A dark copy of the rectangle, 4 pixels down and right, is drawn first and shows as a shadow.
    painter.fillRect(r.translated(4, 4), QColor(0x50, 0x50, 0x50));
    painter.drawImage(r.topLeft(), page(i));
  }
}

// ---- frm_print_preview ----

frm_print_preview::frm_print_preview(Printout printout, QWidget* owner)
    : QDialog(owner), owner_(owner), printout_(std::move(printout)) {
  setObjectName(QStringLiteral("frm_print_preview"));
  setModal(true);
  setWindowTitle(QStringLiteral("Druckvorschau"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  menu = new QMenuBar(this);
  menu->setObjectName(QStringLiteral("menu"));
  mPrint = menu->addAction(QStringLiteral("&Drucken"));
  mPrint->setObjectName(QStringLiteral("mPrint"));
  mPdf = menu->addAction(QStringLiteral("Als &PDF speichern ..."));
  mPdf->setObjectName(QStringLiteral("mPdf"));
  mDruckereinrichtung = menu->addAction(QStringLiteral("Drucker &einrichten"));
  mDruckereinrichtung->setObjectName(QStringLiteral("mDruckereinrichtung"));
  mback = menu->addAction(QStringLiteral("&Zur\u00fcck"));
  mback->setObjectName(QStringLiteral("mback"));
  layout->setMenuBar(menu);
  VScroll1 = new QScrollArea(this);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->setBackgroundRole(QPalette::Dark);
  VScroll1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Pages = new PageStrip(printout_.document, VScroll1);
  VScroll1->setWidget(Pages);
  VScroll1->setWidgetResizable(true);
  layout->addWidget(VScroll1);

  // A portrait printout opens in the report's size, a landscape one wide
  // enough for its sheet.
  const bool portrait = printout_.document.empty() ||
                        printout_.document.sheet(0).orientation == platform::Orientation::kPortrait;
  // An empty document counts as portrait here.
  const int frame_w =
      portrait ? shell::twips_to_px(12015, *this) : shell::twips_to_px(17000, *this);
  const int frame_h = portrait ? shell::twips_to_px(8415, *this) : shell::twips_to_px(11500, *this);
  // The window is made wider than the frame when the widest page plus 24 pixels needs it.
  resize(std::max(frame_w, Pages->sizeHint().width() + 24), frame_h);

  connect(mPrint, &QAction::triggered, this, [this] { mPrint_Click(); });
  connect(mPdf, &QAction::triggered, this, [this] { mPdf_Click(); });
  connect(mDruckereinrichtung, &QAction::triggered, this, [this] { mDruckereinrichtung_Click(); });
  connect(mback, &QAction::triggered, this, [this] { mback_Click(); });
  Set_captions_by_language();
  // The model's Print_output is set to 2 as soon as the preview exists.
  model::print_control().Print_output = 2;
}

void frm_print_preview::Set_captions_by_language() {
  const int16_t language = model::language().UI_language;
  if (language != 1 && language != 2) return;
  const bool g = language == 1;
  setWindowTitle(g ? QStringLiteral("Druckvorschau") : QStringLiteral("Print Preview"));
  mPrint->setText(g ? QStringLiteral("Drucken") : QStringLiteral("Print"));
  mPdf->setText(g ? QStringLiteral("Als PDF speichern ...") : QStringLiteral("Save as PDF ..."));
  mDruckereinrichtung->setText(g ? QStringLiteral("Drucker einrichten")
                                 : QStringLiteral("Printer configuration"));
  mback->setText(g ? QStringLiteral("Zur\u00fcck") : QStringLiteral("Back"));
}

bool frm_print_preview::event(QEvent* e) {
  // Each activation sets Print_output back to 2, e.g. after the printer dialog closes.
  if (e->type() == QEvent::WindowActivate) model::print_control().Print_output = 2;
  return QDialog::event(e);
}

void frm_print_preview::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // placed_ makes the window centre only on its first show, so a later show keeps the place the
  // user moved it to.
  if (placed_) return;
  placed_ = true;
  centre(*this, owner_);
}

// The sheets as they are shown, not drawn again.
void frm_print_preview::print_now() {
  // Print_output is 1 only while delivering, and is set back to 2 after the trapped delivery
  // returns.
  model::print_control().Print_output = 1;
  run_interface_action([&] {
    shell::trapped([&] { deliver_to_printer(printout_.document, printout_.kind, this); },
                   [&](const RuntimeError& e) { report_printer_error(e, printout_.kind); });
  });
  model::print_control().Print_output = 2;
}

void frm_print_preview::mPrint_Click() {
  print_now();
}

void frm_print_preview::mPdf_Click() {
  // An empty document opens no save dialog.
  if (!printout_.document.empty()) save_as_pdf(printout_.document, printout_.kind, this);
}

void frm_print_preview::mDruckereinrichtung_Click() {
  QPrintDialog dialog(&app_printer(), this);
  // A cancel ends the command without printing.
  if (shell::exec_modal(dialog) != QDialog::Accepted) return;
  print_now();
}

void frm_print_preview::mback_Click() {
  close();
}

PrintoutEnd show_print_preview(QWidget* owner) {
  model::print_control().Print_output = 2;
  // The printout is drawn and reported before any window opens, so an abandoned printout never
  // shows a preview.
  Printout p = draw_printout(model::print_control().Print_kind);
  report(p);
  if (p.abandoned) return end_of(p);
  frm_print_preview window(std::move(p), owner);
  shell::exec_modal(window);
  // The preview always ends as done: printing errors inside it are reported there and do not end
  // it.
  return PrintoutEnd::kDone;
}

}  // namespace kelo::print
