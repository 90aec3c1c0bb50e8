// Writes the help documents (PDF) from their Markdown sources:
//   make_help_documents <docs/help> <data/help> [<docs/kelo-at-work.png>]
// The worked numbers come from the program's methods, the screenshots from
// its windows, drawn offscreen. Given a third path, it also draws there the
// README's picture: the input form with the quick tutorial's result.

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ampacity_form/form1.h"
#include "common/host.h"
#include "help_documents.h"
#include "help_examples.h"
#include "help_figures.h"
#include "model/context.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/sample_conductors.h"
#include "shell/form_main.h"
#include "shell/settings_store.h"
#include "shell/startup.h"
#include "short_circuit/ks_form1.h"

namespace {

class SilentHost final : public kelo::Host {
 public:
  int message_box(std::string_view text, int, std::string_view) override {
    last = std::string(text);
    return kelo::mb::kAnswerOk;
  }
  void close_workbook() override {}
  [[noreturn]] void end_program() override { throw kelo::EndProgram(); }
  std::string last;  // the text of the last box, empty while none came
};

// Qt's variables scale the windows, set their style and font resolution,
// load a platform theme or switch off hinting: drop them all, keeping only
// those that say where plugins are and what is logged.
void forget_qt_variables() {
  static const std::set<std::string, std::less<>> kept = {
      "QT_PLUGIN_PATH", "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_DEBUG_PLUGINS", "QT_LOGGING_RULES",
      "QT_MESSAGE_PATTERN"};
  std::vector<std::string> names;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    if (name.starts_with("QT_") && !kept.contains(name)) names.emplace_back(name);
  }
  for (const std::string& name : names) qunsetenv(name.c_str());
}

// Counts what the event loop delivers, to any object, while it lives: as
// long as something arrives, a window may still be changing.
class Deliveries final : public QObject {
 public:
  Deliveries() { QCoreApplication::instance()->installEventFilter(this); }
  ~Deliveries() override { QCoreApplication::instance()->removeEventFilter(this); }
  Deliveries(const Deliveries&) = delete;
  Deliveries& operator=(const Deliveries&) = delete;
  bool eventFilter(QObject*, QEvent*) override {
    ++count;
    return false;
  }
  int count = 0;
};

// Redoes every layout of the window that waits to be redone, the window's
// own first, so that each page is laid out in the room its parent gives it.
bool activate_layouts(QWidget& window) {
  bool redone = false;
  std::vector<QWidget*> widgets{&window};
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    if (QLayout* l = widgets[i]->layout()) redone = l->activate() || redone;
    for (QObject* child : widgets[i]->children())
      if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && !w->isWindow())
        widgets.push_back(w);
  }
  return redone;
}

// Lets the window finish what showing and resizing it started: posted events
// (layout requests, deferred calls, deletions), the window system's answers
// and layouts, until a whole round finds nothing left to do. A fixed number
// of rounds would depend on how busy the machine is.
void settle(QWidget* window = nullptr) {
  Deliveries deliveries;
  for (int round = 0;; ++round) {
    if (round == 1000) throw std::runtime_error("a window does not settle");
    deliveries.count = 0;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const bool redone = window != nullptr && activate_layouts(*window);
    if (deliveries.count == 0 && !redone) return;
  }
}

// A window as it first shows, at least at the given size so that nothing is
// cut off. It is printed printed_width wide (the text is 560), keeping its
// pixels, so that its captions stay legible.
QImage grab(QWidget& w, QSize size, double printed_width) {
  w.resize(w.size().expandedTo(size));
  w.show();
  settle(&w);
  // A window may fit itself to the screen as it shows; the screenshot shows
  // all of it.
  w.resize(w.size().expandedTo(size).expandedTo(w.sizeHint()));
  settle(&w);
  QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
  image.setDevicePixelRatio(std::max(1.0, image.width() / printed_width));
  return image;
}

std::map<QString, QImage> screenshots() {
  std::map<QString, QImage> shots;
  for (const int16_t language : {1, 2}) {
    const QString tag = language == 1 ? QStringLiteral("de") : QStringLiteral("en");
    model::language().UI_language = language;
    model::language().Print_language = language;
    kelo::shell::fill_title_strings();
    kelo::shell::set_current_titles();
    shots[QStringLiteral("screenshot-main-%1.png").arg(tag)] =
        grab(kelo::shell::form_main(), QSize(900, 560), 360);
    kelo::shell::unload_form_main();
    settle();
    shots[QStringLiteral("screenshot-form1-%1.png").arg(tag)] =
        grab(kelo::form1(), QSize(1180, 820), 560);
    kelo::unload_form1();
    settle();
  }
  model::language().UI_language = 1;
  shots[QStringLiteral("screenshot-ks.png")] =
      grab(kelo::short_circuit::ks_form1(), QSize(1000, 700), 560);
  kelo::short_circuit::unload_ks_form1();
  settle();
  return shots;
}

template <class W>
W& control(QWidget& form, const std::string& name) {
  if (auto* w = form.findChild<W*>(QString::fromStdString(name))) return *w;
  throw std::runtime_error("the input form has no control " + name);
}

// Does on the input form what a line of an example's input table says, as a
// user does it (the form runs with a decimal point).
void enter(kelo::Form1& f, const kelo::help::Input& in, const std::string& transfer_file) {
  using kelo::help::Act;
  f.SSTab1->setCurrentIndex(in.page);
  for (const kelo::help::Entry& e : in.entries) {
    switch (e.act) {
      case Act::kType:
        control<QLineEdit>(f, e.control).setText(QString::fromStdString(e.value));
        break;
      case Act::kTick:
      case Act::kUntick:
        control<QCheckBox>(f, e.control).setChecked(e.act == Act::kTick);
        break;
      case Act::kChoose:
        control<QRadioButton>(f, e.control).setChecked(true);
        break;
      case Act::kPick:
        control<QComboBox>(f, e.control).setCurrentIndex(std::stoi(e.value));
        break;
      case Act::kPress:
        if (e.control == "Command4")
          std::filesystem::copy_file(
              std::filesystem::path(kelo::platform::sample_conductor_folder()) / e.value,
              transfer_file, std::filesystem::copy_options::overwrite_existing);
        control<QPushButton>(f, e.control).click();
        break;
    }
  }
}

// The README's picture: the input form in English with the quick tutorial's
// first result (the overhead-line example at 80 °C) on its result page, as a
// user sees it after following the tutorial.
QImage form_at_work(SilentHost& host, const std::string& appdata) {
  model::language().UI_language = 2;
  model::language().Print_language = 2;
  kelo::shell::fill_title_strings();
  kelo::shell::set_current_titles();
  model::session().Gravity = 9.80665;
  model::session().Calc_caller_mode = 1;
  model::session().Decimal_separator_mode = 2;
  model::input_switches().Reset_inputs_enabled = -1;
  model::input_switches().Form1_init_enabled = -1;
  model::settings().Transfer_file_path = appdata + "/Einseil1.dat";
  kelo::Form1& f = kelo::form1();
  f.resize(f.size().expandedTo(QSize(1180, 820)));
  f.show();
  settle(&f);
  host.last.clear();
  for (const kelo::help::Input& in : kelo::help::inputs_up_to(kelo::help::example("overhead"), 0))
    enter(f, in, model::settings().Transfer_file_path);
  // The result page runs the steady check and the calculation.
  f.SSTab1->setCurrentIndex(0);
  f.SSTab1->setCurrentIndex(2);
  if (!host.last.empty())
    throw std::runtime_error("the input form said, as the picture was made: " + host.last);
  if (f.SSTab1->currentIndex() != 2)
    throw std::runtime_error("the input form did not show its result page");
  QImage image = grab(f, QSize(1180, 820), 560);
  image.setDevicePixelRatio(1);
  kelo::unload_form1();
  settle();
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fputs("usage: make_help_documents <docs/help> <data/help> [<docs/kelo-at-work.png>]\n",
               stderr);
    return 2;
  }
  // Always offscreen: a display's resolution would change how the text
  // wraps, and the shipped documents must read as a build anywhere does.
  forget_qt_variables();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The windows read and write settings: keep them away from the user's.
  QTemporaryDir appdata;
  qputenv("KELO_APPDATA", appdata.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", appdata.path().toLocal8Bit());
  // The fonts the documents were laid out with, and no other of their names.
  try {
    kelo::help::use_only_document_font_files(appdata.path().toStdString());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_help_documents: %s\n", e.what());
    return 1;
  }
  model::bind_interface_thread();
  QApplication app(argc, argv);
  SilentHost host;
  kelo::set_host(&host);
  const QString sources = QString::fromLocal8Bit(argv[1]);
  const QDir out(QString::fromLocal8Bit(argv[2]));
  try {
    kelo::shell::set_settings_paths(appdata.path().toStdString(), "Kelo V.8.1");
    const auto figures = kelo::help::compute_figures();
    const QByteArray hash = kelo::help::sources_hash(sources, figures);
    const auto shots = screenshots();
    if (!out.exists() && !QDir().mkpath(out.path()))
      throw std::runtime_error("cannot create " + out.path().toStdString());
    for (const kelo::help::HelpDocument& doc : kelo::help::help_documents())
      kelo::help::write_pdf(sources, doc, out.filePath(QString::fromStdString(doc.pdf_name)),
                            figures, hash, shots);
    if (argc == 4) {
      const QString picture = QString::fromLocal8Bit(argv[3]);
      if (!form_at_work(host, appdata.path().toStdString()).save(picture, "PNG"))
        throw std::runtime_error("cannot write " + picture.toStdString());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_help_documents: %s\n", e.what());
    return 1;
  }
  return 0;
}
