#pragma once
// Qt's own texts (file and print dialogs, standard buttons, context menus)
// in the interface language.

#include <cstdint>

namespace kelo::shell {

// German (1) loads Qt's German translations; any other language loads none,
// so Qt speaks English. Call again whenever the interface language changes.
// False when the German translations are not installed.
bool apply_qt_translations(int16_t ui_language);

}  // namespace kelo::shell
