#include "shell/qt_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/system_reason.h"
#include "model/model.h"

namespace kelo::shell {

namespace {

// Room the box leaves free on its screen for the window's frame.
constexpr int kFrameRoom = 32;

// A box whose question must be answered with one of its buttons: Escape and
// the window's close button do nothing. Qt would otherwise take them for No,
// and some questions end the program on No.
//
// It also holds its names whole (see lay_out_names): Qt caps a box at
// 1000 px, less on most screens, and then breaks lines anywhere; the
// label's least width, that of the widest name, holds against that cap.
class HostBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool answer_only = false;

 protected:
  bool event(QEvent* event) override {
    const bool done = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) widen();
    return done;
  }
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    widen();
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (answer_only && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (answer_only) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  // Qt sizes the box on every layout change; this runs after it.
  void widen() {
    if (!isVisible() || layout() == nullptr) return;
    layout()->activate();
    const int least = layout()->totalMinimumSize().width();
    if (width() >= least) return;
    const int grown = least - width();
    setFixedSize(least, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(least)
                                                      : layout()->totalMinimumSize().height());
    // Grown about its middle, within its screen.
    const QRect room = screen()->availableGeometry();
    move(
        std::clamp(x() - grown / 2, room.left(), std::max(room.left(), room.right() + 1 - width())),
        y());
  }
};

struct LaidOut {
  QString text;
  int names_width = 0;    // of the widest name line, indent included
  QStringList shortened;  // the names shortened, whole
};

// A line that begins with the names' indent is a name (a workbook, a part,
// a folder, a file): word wrap would break it at a blank, mid-name, so it
// stands whole on its line, and the box grows for it. A name wider than
// room is shortened in the middle.
LaidOut lay_out_names(const QString& body, const QFontMetrics& metrics, int room) {
  const QString indent = QString::fromUtf8(kNameIndent.data(), qsizetype(kNameIndent.size()));
  LaidOut laid;
  QStringList lines = body.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (!line.startsWith(indent)) continue;
    if (metrics.horizontalAdvance(line) > room) {
      laid.shortened << line.mid(indent.size());
      line = indent + metrics.elidedText(line.mid(indent.size()), Qt::ElideMiddle,
                                         room - metrics.horizontalAdvance(indent));
    }
    laid.names_width = std::max(laid.names_width, metrics.horizontalAdvance(line));
  }
  laid.text = lines.join(QLatin1Char('\n'));
  return laid;
}

// Sets the box's text with its names whole. The text can be selected and
// copied with the mouse; where a name had to be shortened, the box's
// details hold it whole, names apart by a blank line, to read and copy.
void set_text_with_names(HostBox& box, const QString& body, bool german) {
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.setText(body);
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr || box.layout() == nullptr) return;
  box.ensurePolished();
  label->ensurePolished();
  box.layout()->activate();
  // What the box needs beside its text: margins, icon, spacing.
  const int beside = box.width() - label->width();
  const QScreen* screen = box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
  const int room = screen->availableGeometry().width() - kFrameRoom - beside;
  const LaidOut laid = lay_out_names(body, label->fontMetrics(), room);
  if (laid.names_width == 0) return;
  box.setText(laid.text);
  // A pixel more than the advance: the label lays out in fractions.
  label->setMinimumWidth(laid.names_width + 1);
  if (laid.shortened.isEmpty()) return;
  box.setDetailedText(laid.shortened.join(QStringLiteral("\n\n")));
  if (!german) return;
  // Qt's own words are English without its translations installed.
  const QString show = QStringLiteral("Details einblenden ...");
  const QString hide = QStringLiteral("Details ausblenden ...");
  auto* details = box.findChild<QTextEdit*>();
  for (QPushButton* button : box.findChildren<QPushButton*>()) {
    if (box.buttonRole(button) != QMessageBox::ActionRole ||
        box.standardButton(button) != QMessageBox::NoButton)
      continue;
    // Qt sizes the button for its own words.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = hide;
    button->setMinimumSize(button->style()->sizeFromContents(
        QStyle::CT_PushButton, &option, button->fontMetrics().size(Qt::TextShowMnemonic, hide),
        button));
    button->setText(show);
    // After Qt's own toggle, which names it in English.
    QObject::connect(
        button, &QPushButton::clicked, button,
        [button, details, show, hide] {
          button->setText(details != nullptr && details->isVisible() ? hide : show);
        },
        Qt::QueuedConnection);
  }
}

}  // namespace

int QtHost::message_box(std::string_view text, int style, std::string_view title) {
  QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  body.replace(QLatin1String("\n\r"), QLatin1String("\n"));
  body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  HostBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  switch (style & 0x70) {
    case mb::kCritical:
      box.setIcon(QMessageBox::Critical);
      break;
    case mb::kQuestion:
      box.setIcon(QMessageBox::Question);
      break;
    case mb::kExclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case mb::kInformation:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  struct Choice {
    QMessageBox::StandardButton button;
    int answer;
  };
  std::vector<Choice> choices;
  switch (style & 7) {
    case mb::kOkCancel:
      choices = {{QMessageBox::Ok, mb::kAnswerOk}, {QMessageBox::Cancel, mb::kAnswerCancel}};
      break;
    case mb::kAbortRetryIgnore:
      choices = {{QMessageBox::Abort, mb::kAnswerAbort},
                 {QMessageBox::Retry, mb::kAnswerRetry},
                 {QMessageBox::Ignore, mb::kAnswerIgnore}};
      break;
    case mb::kYesNoCancel:
      choices = {{QMessageBox::Yes, mb::kAnswerYes},
                 {QMessageBox::No, mb::kAnswerNo},
                 {QMessageBox::Cancel, mb::kAnswerCancel}};
      break;
    case mb::kYesNo:
      choices = {{QMessageBox::Yes, mb::kAnswerYes}, {QMessageBox::No, mb::kAnswerNo}};
      box.answer_only = true;
      break;
    case mb::kRetryCancel:
      choices = {{QMessageBox::Retry, mb::kAnswerRetry}, {QMessageBox::Cancel, mb::kAnswerCancel}};
      break;
    default:
      choices = {{QMessageBox::Ok, mb::kAnswerOk}};
      break;
  }
  QMessageBox::StandardButtons buttons;
  for (const auto& c : choices) buttons |= c.button;
  box.setStandardButtons(buttons);
  // Qt's own button texts are English; the German interface answers in German.
  if (model::language().UI_language == 1) {
    const std::pair<QMessageBox::StandardButton, const char*> german[] = {
        {QMessageBox::Yes, "Ja"},
        {QMessageBox::No, "Nein"},
        {QMessageBox::Cancel, "Abbrechen"},
        {QMessageBox::Abort, "Abbrechen"},
        {QMessageBox::Retry, "Wiederholen"},
        {QMessageBox::Ignore, "Ignorieren"}};
    for (const auto& [button, text] : german)
      if (QAbstractButton* b = box.button(button)) b->setText(QString::fromUtf8(text));
  }
  // Laid out last: the icon and the buttons take their room first.
  set_text_with_names(box, body, model::language().UI_language == 1);
  // Styles 256/512 pick the second or third button as default.
  const std::size_t def = static_cast<std::size_t>((style >> 8) & 3);
  if (def < choices.size()) box.setDefaultButton(choices[def].button);
  const int pressed = box.exec();
  for (const auto& c : choices)
    if (pressed == c.button) return c.answer;
  // Closed with Escape or the window's close button (a Yes/No box only by
  // being taken down from outside).
  for (const auto& c : choices)
    if (c.answer == mb::kAnswerCancel || c.answer == mb::kAnswerNo) return c.answer;
  return choices.front().answer;
}

void QtHost::close_workbook() {
  if (workbook_closer) workbook_closer();
}

// Callers that must save the workbook close it themselves before ending;
// an end ordered by the error handler ends without saving.
void QtHost::end_program() {
  // Stop at once. Static destructors would delete the loaded windows after
  // Qt's own statics are gone and crash on the way out; the settings are
  // already on disk, each write being synced when made.
  std::fflush(nullptr);
  std::_Exit(0);
}

QtHost& qt_host() {
  static QtHost h;
  return h;
}

}  // namespace kelo::shell
