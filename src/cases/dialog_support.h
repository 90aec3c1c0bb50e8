#pragma once
// What the case-database dialogs and commands share: the error trap of an
// event handler, the busy pointer, placing a dialog and the texts both save
// paths show.

#include <QString>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/busy_pointer.h"
#include "shell/handler_trap.h"
#include "shell/helpers.h"

class QDialog;
class QWidget;

namespace kelo::platform {
class Database;
}

namespace kelo::cases {

// The program's busy pointer and handler trap, under the names the dialogs use.
using platform::BusyPointer;
using shell::trapped;

// Centres a sized dialog over the input form (always, or in window mode
// only), else on the screen.
void place_case_dialog(QDialog& dialog, bool always_over_input_form);

// Makes the input form's pages visible again, as every case dialog does
// when it closes.
void show_input_form_pages();

// The texts of the input form's six wind-speed boxes of the result table.
std::array<std::string, 6> wind_box_texts();

// Runs a save under the busy pointer and the error trap of module's
// procedure. True when save stored the case (or has nothing more to store):
// the dialog may then close.
bool trapped_save(std::string_view module, std::string_view procedure,
                  const std::function<bool()>& save);

// Writes the case in work, with the input form's wind boxes, as a new
// record of table (add_case_record).
bool add_case_in_work(platform::Database& db, std::string_view table);

// The message for a table of the earlier layout, which is never written.
void show_older_format_message();

using shell::keep_room_when_hidden;

QString qs(std::string_view text);

}  // namespace kelo::cases
