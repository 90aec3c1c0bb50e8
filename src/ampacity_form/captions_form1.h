#pragma once
// The caption routine of the input form: gives every caption, menu item, tab
// title and bundle-list entry the text of the interface language.

class QString;
class QWidget;

namespace kelo::form {

// Sets the texts of UI_language (1 German, 2 English) on the form's controls,
// found by object name, so any widget tree with the program's control names
// works; with another language it changes nothing. Refills the bundle list
// and selects Bundle_count (1 when outside 1 to 8), which runs the list's
// own selection handling; the window title becomes the current subtitle.
void Set_captions_by_language(QWidget* form);

// Gives the controls the texts the form is laid out with: the German ones,
// but for the few controls designed with another text. They show until the
// caption routine runs with a language it knows.
void set_design_captions(QWidget* form);

// A caption as a label shows it: "&&" is one ampersand, a single "&" only
// marks an access key and is not shown.
QString label_text(const QString& caption);

}  // namespace kelo::form
