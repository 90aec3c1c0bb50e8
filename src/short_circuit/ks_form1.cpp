// The short-circuit form's life: loading, activation, placement, the single
// instance and the hook that lets the main window open it.

#include "short_circuit/ks_form1.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <algorithm>
#include <initializer_list>

#include "model/model.h"
#include "model/settings.h"
#include "model/short_circuit.h"
#include "shell/form_main.h"
#include "shell/hooks.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

void KS_Form1::Form_Load() {
  Set_captions_by_language();
  SSTab1->setCurrentIndex(0);
  setWindowTitle(QString::fromUtf8("Thermische Kurzschlußstromfestigkeit nach IEC 865-1"));
  model::short_circuit().Standard_case_mode = 0;

  // Filling an empty list selects its first entry on its own: fill quietly,
  // then select entry 0 so that its click handling runs once.
  auto fill = [this](QComboBox* list, std::initializer_list<const char*> entries) {
    {
      const QSignalBlocker quiet(list);
      list->clear();
      for (const char* e : entries) list->addItem(QString::fromUtf8(e));
    }
    select_entry(list, 0);
  };
  fill(Combo1, {"", "nein", "ja "});
  members.Combo1_index = 0;
  fill(Combo2, {"", "generatornah ", "generatorfern"});
  members.Combo2_index = 0;
  fill(Combo3, {"", "1 ", "2", "3 "});
  members.Combo3_index = 0;
  fill(Combo5, {"", "blanker Leiter", "elektrisches Betriebsmittel "});
  members.Combo5_index = 0;
  {
    const QSignalBlocker quiet(Combo4);
    Combo4->clear();
    for (const Material& m : materials()) Combo4->addItem(look::qs(m.entry));
  }
  select_entry(Combo4, 0);
  members.Combo4_index = 0;
  // Placed once the captions and lists give the pages their room.
  place_window();
}

QSize KS_Form1::natural_size() {
  // The pages' room changes with their captions and list entries; the
  // layouts keep their last answer until told.
  // Layouts of pages not shown keep the sizes their widgets had before the
  // captions and lists were filled, until told.
  for (QWidget* w : findChildren<QWidget*>()) w->updateGeometry();
  if (layout() != nullptr) layout()->activate();
  QSize size = sizeHint();
  if (const QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
  return size;
}

void KS_Form1::place_window() {
  const int16_t mode = model::settings().Vollbildmodus;
  resize(natural_size());
  if (mode == 1) {
    // Full screen also where no window manager maximises it.
    if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
  } else if (mode == 2 && shell::form_main_loaded()) {
    // A window over the main window, as large as it is.
    const QRect main = shell::form_main().geometry();
    setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(QRect(main.topLeft(), main.size().expandedTo(minimumSizeHint())));
  }
}

void KS_Form1::Form_Activate() {
  const model::Language& lang = model::language();
  if (lang.UI_language == 1) {
    m_userinterface_german->setChecked(true);
  } else if (lang.UI_language == 2) {
    m_userinterface_german->setChecked(false);
  }
  const int16_t print = lang.Print_language;
  if (print >= 1 && print <= 4) {
    m_printer_german->setChecked(print == 1);
    m_printer_english->setChecked(print == 2);
    m_printer_french->setChecked(print == 3);
    m_printer_spanish->setChecked(print == 4);
  }
  const int16_t preview = model::print_control().Druckvorschau;
  if (preview == 1 || preview == 2) {
    mDruckvorschau_ein->setChecked(preview == 1);
    mDruckvorschau_aus->setChecked(preview == 2);
  }
}

void KS_Form1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!activated_once_) {
    activated_once_ = true;
    Form_Activate();
    // Only now, with captions and lists filled, do the pages know their room:
    // a window that is not maximised grows to show them without scrolling.
    if ((windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) == 0) {
      const QSize want = size().expandedTo(natural_size());
      if (want != size()) resize(want);
      if (const QScreen* s = screen()) {
        const QRect avail = s->availableGeometry();
        const QRect frame = frameGeometry();
        move(std::clamp(frame.left(), avail.left(),
                        std::max(avail.left(), avail.right() - frame.width() + 1)),
             std::clamp(frame.top(), avail.top(),
                        std::max(avail.top(), avail.bottom() - frame.height() + 1)));
      }
    }
  }
}

void KS_Form1::keyPressEvent(QKeyEvent* event) {
  // Enter that no control took presses no button, and Escape does not close
  // the form: either would throw the case away behind the user's back.
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      event->accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

// ---- the single instance ----

namespace {
KS_Form1* g_form = nullptr;
}

KS_Form1& ks_form1() {
  if (g_form == nullptr) {
    g_form = new KS_Form1();
    // An owner window that goes first takes the form with it.
    QObject::connect(g_form, &QObject::destroyed, [](QObject* gone) {
      if (gone == g_form) g_form = nullptr;
    });
    g_form->Form_Load();
  }
  return *g_form;
}

bool ks_form1_loaded() {
  return g_form != nullptr;
}

void unload_ks_form1() {
  if (g_form == nullptr) return;
  KS_Form1* f = g_form;
  g_form = nullptr;
  f->hide();
  f->deleteLater();
}

void open_short_circuit_form(QWidget* owner) {
  KS_Form1& f = ks_form1();
  if (owner != nullptr && f.parentWidget() != owner) {
    const QRect where = f.geometry();
    f.setParent(owner, f.windowFlags());
    f.setGeometry(where);
  }
  shell::exec_modal(f);
  // Closing the window unloads the form as "Zurück" does.
  unload_ks_form1();
}

}  // namespace kelo::short_circuit

namespace kelo {

void install_short_circuit_form_hooks() {
  shell::window_hooks().open_short_circuit_form = [] {
    QWidget* owner = shell::form_main_loaded() ? &shell::form_main() : nullptr;
    short_circuit::open_short_circuit_form(owner);
  };
}

}  // namespace kelo
