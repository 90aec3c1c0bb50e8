#include "shell/qt_host.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "model/model.h"

namespace kelo::shell {

namespace {

// A box whose question must be answered with one of its buttons: Escape and
// the window's close button do nothing. Qt would otherwise take them for No,
// and some questions end the program on No.
class AnswerOnlyBox : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  bool answer_only = false;

 protected:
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
};

}  // namespace

int QtHost::message_box(std::string_view text, int style, std::string_view title) {
  QString body = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  body.replace(QLatin1String("\n\r"), QLatin1String("\n"));
  body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  AnswerOnlyBox box(QApplication::activeWindow());
  box.setWindowTitle(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
  box.setText(body);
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
