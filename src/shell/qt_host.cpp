#include "shell/qt_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>
#include <QTextEdit>
#include <QTextOption>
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
// 1000 px, less on most screens, and then breaks lines anywhere; the box
// widens its label to the widest name against that cap. Not by a least
// width on the label: Qt takes that for the width of the unbroken text
// and leaves a box with a short name that narrow, its sentences cut.
// Qt sizes the box anew, to its cap, when it is shown, on every layout
// change and on every toggle of the details; the box takes its width back
// after each and stays centred on its screen.
class HostBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool answer_only = false;
  // The text as the message has it, names whole: what a copy of the whole
  // text gives.
  QString whole_text;
  // The label's least width, that of its widest name.
  int names_width = 0;
  // The breaks laid into lines to paste (see lay_out_names).
  QList<qsizetype> breaks;

  // After Qt's own handling of a click (it connected first), so that a
  // toggle of the details is sized by fit() last.
  void follow_clicks() {
    if (auto* buttons = findChild<QDialogButtonBox*>())
      connect(buttons, &QDialogButtonBox::clicked, this, [this] { fit(false); });
  }

 protected:
  bool event(QEvent* event) override {
    const bool done = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest) fit(false);
    return done;
  }
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    fit(true);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (answer_only && event->matches(QKeySequence::Cancel)) {
      event->accept();
      return;
    }
    // The label never has the focus (the buttons do), so its text is
    // selected and copied from here.
    if (event->matches(QKeySequence::SelectAll)) {
      if (QLabel* text = label()) text->setSelection(0, int(text->text().size()));
      event->accept();
      return;
    }
    if (event->matches(QKeySequence::Copy)) {
      QGuiApplication::clipboard()->setText(copied());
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
  QLabel* label() const { return findChild<QLabel*>(QStringLiteral("qt_msgbox_label")); }

  // What Ctrl+C copies: the part of the text selected with the mouse, or
  // with all or nothing selected, the whole text with its names whole (a
  // shortened name is of no use elsewhere).
  QString copied() const {
    const QLabel* text = label();
    if (text == nullptr || !text->hasSelectedText()) return whole_text;
    if (text->selectedText().size() == text->text().size()) return whole_text;
    return without_breaks(text->text(), breaks, text->selectionStart(),
                          text->selectedText().size());
  }

  void fit(bool shown_now) {
    if (!isVisible() || layout() == nullptr) return;
    layout()->activate();
    // Never narrower than Qt made it, nor its label than its widest name.
    const QLabel* text = label();
    const int names_short = text != nullptr ? names_width - text->width() : 0;
    const int wide =
        std::max({width(), layout()->totalMinimumSize().width(), width() + names_short});
    const int high = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wide)
                                                   : layout()->totalMinimumSize().height();
    if (wide != width() || high != height()) setFixedSize(wide, high);
    // Centred across its screen; down it keeps its top, as Qt does when
    // the details open, and is centred only as it is shown.
    const QRect room = screen()->availableGeometry();
    const QRect frame = frameGeometry();
    const auto within = [](int start, int length, int from, int span) {
      return std::max(from, std::min(start, from + span - length));
    };
    const int left = room.left() + (room.width() - frame.width()) / 2;
    const int top = shown_now ? room.top() + (room.height() - frame.height()) / 2
                              : within(frame.top(), frame.height(), room.top(), room.height());
    if (left != frame.left() || top != frame.top())
      move(std::max(room.left(), left), std::max(room.top(), top));
  }
};

// Sets the box's text with its names whole. The text can be selected with
// the mouse, or whole with Ctrl+A, and copied with Ctrl+C; where a name had
// to be shortened, the box's details hold it whole, names apart by a blank
// line, to read and copy.
void set_text_with_names(HostBox& box, const QString& body, bool german) {
  box.whole_text = body;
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
  const NamesLaidOut laid = lay_out_names(body, label->fontMetrics(), room);
  if (laid.names_width == 0) return;
  box.setText(laid.text);
  box.breaks = laid.breaks;
  keep_copies_whole(label, laid.breaks);
  // A pixel more than the advance: the label lays out in fractions.
  box.names_width = laid.names_width + 1;
  if (laid.shortened.isEmpty()) return;
  box.setDetailedText(laid.shortened.join(QStringLiteral("\n\n")));
  auto* details = box.findChild<QTextEdit*>();
  if (details != nullptr) {
    // Qt keeps the focus out of the details; with it, Ctrl+A and Ctrl+C
    // work there as in any text.
    details->setFocusPolicy(Qt::StrongFocus);
    // A name wider than the details goes on at the next line's start,
    // never broken at a blank, where it would read as two.
    details->setWordWrapMode(QTextOption::WrapAnywhere);
  }
  if (!german) return;
  // Qt's own words are English without its translations installed.
  const QString show = QStringLiteral("Details einblenden ...");
  const QString hide = QStringLiteral("Details ausblenden ...");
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

NamesLaidOut lay_out_names(const QString& text, const QFontMetrics& metrics, int room) {
  const QString indent = QString::fromUtf8(kNameIndent.data(), qsizetype(kNameIndent.size()));
  const QString paste = QString::fromUtf8(kPasteIndent.data(), qsizetype(kPasteIndent.size()));
  NamesLaidOut laid;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (i > 0) laid.text += QLatin1Char('\n');
    if (line.startsWith(paste)) {
      const int wide = metrics.horizontalAdvance(line);
      laid.names_width = std::max(laid.names_width, std::min(wide, room));
      if (wide <= room) {
        laid.text += line;
        continue;
      }
      // Word wrap breaks a line at its blanks and after a slash or a dash;
      // a run between them too wide for a line gets a break after each of
      // its letters.
      QTextBoundaryFinder at(QTextBoundaryFinder::Line, line);
      qsizetype start = 0;
      for (qsizetype end = at.toNextBoundary(); end > 0; end = at.toNextBoundary()) {
        const QString run = line.mid(start, end - start);
        if (metrics.horizontalAdvance(run) * 4 <= room * 3) {
          laid.text += run;
        } else {
          QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, run);
          qsizetype from = 0;
          for (qsizetype to = letters.toNextBoundary(); to > 0; to = letters.toNextBoundary()) {
            laid.text += run.mid(from, to - from);
            if (to < run.size()) {
              laid.breaks << laid.text.size();
              laid.text += QChar(0x200B);
            }
            from = to;
          }
        }
        start = end;
      }
      continue;
    }
    if (line.startsWith(indent)) {
      if (metrics.horizontalAdvance(line) > room) {
        laid.shortened << line.mid(indent.size());
        line = indent + metrics.elidedText(line.mid(indent.size()), Qt::ElideMiddle,
                                           room - metrics.horizontalAdvance(indent));
      }
      laid.names_width = std::max(laid.names_width, metrics.horizontalAdvance(line));
    }
    laid.text += line;
  }
  return laid;
}

QString without_breaks(const QString& laid, const QList<qsizetype>& breaks, qsizetype from,
                       qsizetype length) {
  QString whole;
  auto next = std::lower_bound(breaks.begin(), breaks.end(), from);
  for (qsizetype at = from; at < from + length && at < laid.size(); ++at) {
    if (next != breaks.end() && *next == at) {
      ++next;
      continue;
    }
    // A selection breaks its lines with the paragraph separator.
    whole += laid[at] == QChar::ParagraphSeparator ? QChar(QLatin1Char('\n')) : laid[at];
  }
  return whole;
}

namespace {

// Mends what the label's own copy put in the clipboard or the selection:
// it copies the text as shown, breaks and all. A press on the selection
// starts a new one: it would drag the text as shown.
class PasteBreaks final : public QObject {
 public:
  explicit PasteBreaks(QLabel* label) : QObject(label), label_(label) {
    setObjectName(QStringLiteral("kelo_paste_breaks"));
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &PasteBreaks::mend);
    label->installEventFilter(this);
  }
  QList<qsizetype> breaks;

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && !breaks.isEmpty() &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && label_->hasSelectedText())
      label_->setSelection(0, 0);
    return false;
  }

 private:
  void mend(QClipboard::Mode mode) {
    if (breaks.isEmpty() || !label_->hasSelectedText()) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    QString shown = label_->selectedText();
    shown.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (clipboard->text(mode) != shown) return;
    const QString whole = without_breaks(label_->text(), breaks, label_->selectionStart(),
                                         label_->selectedText().size());
    if (whole != shown) clipboard->setText(whole, mode);
  }

  QLabel* label_;
};

}  // namespace

void keep_copies_whole(QLabel* label, const QList<qsizetype>& breaks) {
  auto* mender = label->findChild<PasteBreaks*>(QStringLiteral("kelo_paste_breaks"),
                                                Qt::FindDirectChildrenOnly);
  if (mender == nullptr) {
    if (breaks.isEmpty()) return;
    mender = new PasteBreaks(label);
  }
  mender->breaks = breaks;
}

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
  box.follow_clicks();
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
