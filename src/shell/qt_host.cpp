#include "shell/qt_host.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionButton>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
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
  // The label's least width, that of its widest name.
  int names_width = 0;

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
    // With a button in focus, Ctrl+A and Ctrl+C act on the text as they do
    // once it is clicked into (see keep_copies_whole).
    if (QLabel* text = label(); text != nullptr && (event->matches(QKeySequence::SelectAll) ||
                                                    event->matches(QKeySequence::Copy))) {
      QCoreApplication::sendEvent(text, event);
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

// Gives the box's details the copies of its text: each name as it is.
void keep_details_copies_whole(QTextEdit* details);

// Sets the box's text with its names whole. The text is copied as
// keep_copies_whole says; where a name had to be shortened, the box's
// details hold it whole, names apart by a blank line, to read and copy.
void set_text_with_names(HostBox& box, const QString& body, bool german) {
  box.setTextFormat(Qt::PlainText);
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.setText(body);
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr) return;
  keep_copies_whole(label, body, {});
  if (box.layout() == nullptr) return;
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
  keep_copies_whole(label, body, laid.breaks);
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
    keep_details_copies_whole(details);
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

// What a selection [from, from + length) of a text laid out from whole
// stands for (see keep_copies_whole).
QString copied_text(const QString& laid, const QString& whole, const QList<qsizetype>& breaks,
                    qsizetype from, qsizetype length) {
  const QStringList lines = whole.split(QLatin1Char('\n'));
  if (lines.size() != laid.count(QLatin1Char('\n')) + 1)
    return without_breaks(laid, breaks, from, length);
  const qsizetype to = std::min(from + length, laid.size());
  QString copy;
  qsizetype start = 0;
  for (const QString& line : lines) {
    if (start > to) break;
    qsizetype end = laid.indexOf(QLatin1Char('\n'), start);
    if (end < 0) end = laid.size();
    if (from <= start && to >= end && end > start)
      copy += line;
    else if (std::max(from, start) < std::min(to, end))
      copy += without_breaks(laid, breaks, std::max(from, start),
                             std::min(to, end) - std::max(from, start));
    if (end < to && end >= from) copy += QLatin1Char('\n');
    start = end + 1;
  }
  return copy;
}

// The copies users make of a text a widget of Qt's shows (a label, the
// box's details): a right-click opens a menu with Copy and Select All,
// Ctrl+C copies, Ctrl+A selects all, and what is selected, by the mouse,
// Ctrl+A or Select All, goes into the selection a middle click pastes
// where the platform has one. Every copy is copied(): Qt's own copies the
// text as shown, a no-break space as a blank, so that a name copied is not
// the file's; a label of plain text has no menu at all. Key events come to
// `keys`, the mouse's to `mouse` (a scroll area's viewport).
class TextCopies : public QObject {
 public:
  TextCopies(QWidget* keys, QWidget* mouse) : QObject(keys), keys_(keys), mouse_(mouse) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            [this](QClipboard::Mode mode) {
              if (in_widget_ && !copied_by_widget_.contains(mode)) copied_by_widget_ << mode;
            });
    keys->installEventFilter(this);
    if (mouse != keys) mouse->installEventFilter(this);
  }

 protected:
  // What a copy gives: the selection, or the whole text where none.
  virtual QString copied() const = 0;
  virtual bool empty() const = 0;
  virtual bool has_selection() const = 0;
  virtual void select_everything() = 0;
  virtual void clear_selection() = 0;
  // Whether Qt's drag of the selection carries what a copy gives.
  virtual bool drags_as_copied() const = 0;
  // The widget's own handling of a mouse event on `watched`.
  virtual void own_handling(QObject* watched, QEvent* event) = 0;

  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::SelectAll))
          select_all();
        else if (key->matches(QKeySequence::Copy))
          copy();
        else
          return false;
        key->accept();
        return true;
      }
      case QEvent::ContextMenu:
        show_menu(static_cast<QContextMenuEvent*>(event)->globalPos());
        event->accept();
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseButtonRelease:
        if (watched != mouse_) return false;
        through_widget(watched, static_cast<QMouseEvent*>(event));
        return true;
      default:
        return false;
    }
  }

 private:
  // The widget's own handling of a click, run here to learn what it copied
  // into the selection a middle click pastes, and to put the copy there in
  // its place. A press on the selection starts a new one where a drag
  // would carry the text as shown, but for the third press of a triple
  // click.
  void through_widget(QObject* watched, QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonDblClick) {
      double_click_.start();
      double_click_at_ = event->position().toPoint();
    } else if (event->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress &&
               has_selection() && !drags_as_copied() && !third_press(*event)) {
      clear_selection();
    }
    copied_by_widget_.clear();
    in_widget_ = true;
    own_handling(watched, event);
    in_widget_ = false;
    if (!has_selection()) return;
    for (const QClipboard::Mode mode : std::as_const(copied_by_widget_))
      QGuiApplication::clipboard()->setText(copied(), mode);
  }

  // A press soon after a double click and where it was: Qt takes it for
  // the third of a triple click.
  bool third_press(const QMouseEvent& event) const {
    return double_click_.isValid() &&
           !double_click_.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval()) &&
           (event.position().toPoint() - double_click_at_).manhattanLength() <
               QGuiApplication::styleHints()->startDragDistance();
  }

  void copy() { QGuiApplication::clipboard()->setText(copied()); }
  // All selected, the copy is what a middle click pastes, as a selectable
  // label of Qt's own puts it there on Ctrl+A.
  void select_all() {
    select_everything();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (has_selection() && clipboard->supportsSelection())
      clipboard->setText(copied(), QClipboard::Selection);
  }

  void show_menu(const QPoint& at) {
    const bool german = model::language().UI_language == 1;
    auto* menu = new QMenu(keys_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(german ? QStringLiteral("&Kopieren\tStrg+C")
                                           : QStringLiteral("&Copy\tCtrl+C"));
    copy->setEnabled(!empty());
    connect(copy, &QAction::triggered, this, &TextCopies::copy);
    menu->addSeparator();
    QAction* all = menu->addAction(german ? QStringLiteral("&Alles auswählen\tStrg+A")
                                          : QStringLiteral("Select &All\tCtrl+A"));
    all->setEnabled(!empty());
    connect(all, &QAction::triggered, this, &TextCopies::select_all);
    menu->popup(at);
  }

  QWidget* keys_;
  QWidget* mouse_;
  bool in_widget_ = false;
  QList<QClipboard::Mode> copied_by_widget_;
  QElapsedTimer double_click_;
  QPoint double_click_at_;
};

// A label's copies (see keep_copies_whole): its text as shown may hold
// breaks laid in and names shortened.
class LabelCopies final : public TextCopies {
 public:
  explicit LabelCopies(QLabel* label) : TextCopies(label, label), label_(label) {
    setObjectName(QStringLiteral("kelo_label_copies"));
  }
  void set(const QString& whole, const QList<qsizetype>& breaks) {
    whole_ = whole;
    shown_ = label_->text();
    breaks_ = breaks;
  }

 protected:
  QString copied() const override {
    if (!label_->hasSelectedText()) return whole_text();
    const bool laid = label_->text() == shown_;
    return copied_text(label_->text(), whole_text(), laid ? breaks_ : QList<qsizetype>{},
                       label_->selectionStart(), label_->selectedText().size());
  }
  bool empty() const override { return label_->text().isEmpty(); }
  bool has_selection() const override { return label_->hasSelectedText(); }
  void select_everything() override { label_->setSelection(0, int(label_->text().size())); }
  void clear_selection() override { label_->setSelection(0, 0); }
  bool drags_as_copied() const override { return label_->text() == whole_text(); }
  void own_handling(QObject* watched, QEvent* event) override { watched->event(event); }

 private:
  // The text whole, or the label's own where the label was given another
  // since (a display cleared).
  QString whole_text() const { return label_->text() == shown_ ? whole_ : label_->text(); }

  QLabel* label_;
  QString whole_;
  QString shown_;
  QList<qsizetype> breaks_;
};

// The details of a box, its names whole: copied as they stand, no-break
// spaces and all, lines apart by "\n".
class DetailsCopies final : public TextCopies {
 public:
  explicit DetailsCopies(QTextEdit* details)
      : TextCopies(details, details->viewport()), details_(details) {}

 protected:
  QString copied() const override {
    QTextCursor cursor = details_->textCursor();
    if (!cursor.hasSelection()) cursor.select(QTextCursor::Document);
    // Qt's selected text keeps each character, paragraphs apart by the
    // paragraph separator.
    const QString text = cursor.selectedText();
    return without_breaks(text, {}, 0, text.size());
  }
  bool empty() const override { return details_->document()->isEmpty(); }
  bool has_selection() const override { return details_->textCursor().hasSelection(); }
  void select_everything() override { details_->selectAll(); }
  void clear_selection() override {
    QTextCursor cursor = details_->textCursor();
    cursor.clearSelection();
    details_->setTextCursor(cursor);
  }
  bool drags_as_copied() const override { return false; }
  // The viewport's events are the scroll area's to handle, in a filter of
  // its own that this one runs before.
  void own_handling(QObject* watched, QEvent* event) override {
    struct Area : QAbstractScrollArea {
      static bool viewport_event(QAbstractScrollArea* area, QEvent* event) {
        return (area->*&Area::viewportEvent)(event);
      }
    };
    if (!Area::viewport_event(details_, event)) watched->event(event);
  }

 private:
  QTextEdit* details_;
};
void keep_details_copies_whole(QTextEdit* details) {
  new DetailsCopies(details);
}

}  // namespace

void keep_copies_whole(QLabel* label, const QString& whole, const QList<qsizetype>& breaks) {
  auto* copies = label->findChild<LabelCopies*>(QStringLiteral("kelo_label_copies"),
                                                Qt::FindDirectChildrenOnly);
  if (copies == nullptr) copies = new LabelCopies(label);
  copies->set(whole, breaks);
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
