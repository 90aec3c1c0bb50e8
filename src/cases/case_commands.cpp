/*
 * Carries out the input form's case-database commands and connects them to the form. Each command
 * runs inside run_interface_action, and all but Befehl5_Click also run inside a trapped handler
 * that names Form1 and the procedure. The file-menu commands ask for a path with a file chooser
 * and record it in the case-database cells. They then build the matching dialog on that path and
 * show it modally only when it loaded or opened its database. Command2_Click writes straight into
 * the quick-access table inside one transaction, which it commits only after the writer has
 * finished the record. The form reaches all five through the pointers that
 * install_case_database_commands sets.
 */
#include "cases/case_commands.h"

#include <string>

#include "ampacity_form/case_commands.h"
#include "ampacity_form/form1.h"
#include "ampacity_form/form1_check_adapter.h"
#include "cases/case_database.h"
#include "cases/core/case_layout.h"
#include "cases/core/record_writer.h"
#include "cases/dialog_support.h"
#include "cases/frm_db_new.h"
#include "cases/frm_db_open.h"
#include "cases/frm_db_save.h"
#include "checks/core/steady_input_check.h"
#include "common/host.h"
#include "model/case_db.h"
#include "model/checks.h"
#include "model/model.h"
#include "model/settings.h"
#include "shell/hooks.h"

namespace kelo::cases {

namespace {

using model::german;

// The file choosers' filter: SQLite files first, then all files, worded in German or English by
// the current language.
std::string filter() {
  return german() ? "SQLite-Datenbank (*.db);;Alle Dateien (*)"
                  : "SQLite database (*.db);;All files (*)";
}

// A dialog whose load failed has said why and is not shown. The input form
// keeps its captions afterwards: the result page's labels stay as the
// steady run wrote them.
template <class Dialog>
void show_modally(Dialog& dialog, bool ready) {
  if (ready) shell::exec_modal(dialog);
}

// Back from the case browser, the input form is active again.
void return_to_input_form() {
  // Nothing is activated when Form1 is not loaded.
  if (form1_loaded()) form1().Form_Activate();
}

// Only languages 1 (German) and 2 (English) get a confirmation; for any other language nothing is
// shown and Msg_text keeps its earlier text.
void confirm_quick_access_save() {
  const int16_t language = model::language().UI_language;
  model::Messages& m = model::messages();
  if (language == 1) {
    m.Msg_text = "Datensatz wurde in Schnellzugriff-Tabelle abgelegt!\r\n";
    host().message_box(m.Msg_text, mb::kInformation, "Speichern des Datensatzes");
  } else if (language == 2) {
    m.Msg_text = "Data were save in Quick-Access-Table!\r\n";
    host().message_box(m.Msg_text, mb::kInformation, "Saving data");
  }
}

}  // namespace

// Unlike the menu commands, this has no trapped handler of its own, and the input form is
// activated again whether or not the dialog was shown.
void Befehl5_Click() {
  run_interface_action([] {
    FrmDbOpen dialog(OpenMode::kQuickAccess, model::settings().Quick_access_db_path, &form1());
    show_modally(dialog, dialog.loaded());
    return_to_input_form();
  });
}

void Command2_Click() {
  run_interface_action([] {
    Form1& f = form1();
    trapped("Form1", "command2_click", [&] {
      form::Form1CheckAdapter adapter(f);
      checks::Check_steady_state_input(adapter);
      // The check leaves Input_ok at -1 only for input it accepts; any other value ends the
      // command here and nothing is written.
      if (model::checks().Input_ok != -1) return;
      BusyPointer busy;
      model::CaseDbCells& c = model::case_db();
      // The quick-access path becomes the standard case database path, so later uses of that cell
      // name this file.
      c.Standard_case_db_path = model::settings().Quick_access_db_path;
      platform::Database db = platform::Database::open_existing(c.Standard_case_db_path);
      // A table with fewer columns than kMinimumWritableFields has an older layout; the user is
      // told, and nothing is written.
      if (db.columns(kQuickAccessTable).size() < kMinimumWritableFields) {
        show_older_format_message();
        return;
      }
      // The commit is reached only after the writer succeeds; every return before it leaves the
      // transaction uncommitted.
      platform::Transaction transaction(db);
      if (!add_case_record(db, kQuickAccessTable, current_case_source(wind_box_texts()))) {
        return;  // the writer said why; nothing is stored and nothing confirmed
      }
      transaction.commit();
      db.close();
      confirm_quick_access_save();
    });
  });
}

void mOeffnendatenbank_Click() {
  run_interface_action([] {
    trapped("Form1", "mOeffnendatenbank_Click", [] {
      shell::FileChoice choice;
      choice.parent = &form1();
      choice.title =
          german() ? "Datenbank (SQLite-Format) oeffnen ..." : "Open database (SQLite format) ...";
      choice.folder = model::settings().Data_folder;
      choice.filter = filter();
      choice.default_suffix = "db";
      const std::optional<std::string> chosen = shell::choose_open_file(choice);
      if (!chosen) return;
      // The chosen path is recorded as Db_path_open before the dialog opens it.
      model::case_db().Db_path_open = *chosen;
      FrmDbOpen dialog(OpenMode::kFile, *chosen, &form1());
      show_modally(dialog, dialog.loaded());
      return_to_input_form();
    });
  });
}

// The chooser starts in Calc_data_dir and proposes Calc_data_db_path; the save dialog appears only
// when it opened its database, and the form is not activated afterwards.
void mbestehendeDatenbank_Click() {
  run_interface_action([] {
    trapped("Form1", "mbestehendeDatenbank_Click", [] {
      const model::Settings& s = model::settings();
      shell::FileChoice choice;
      choice.parent = &form1();
      choice.title = german() ? "Speichern in bestehender Datenbank (SQLite-Format) ..."
                              : "Save in existing database (SQLite format) ...";
      choice.folder = s.Calc_data_dir;
      choice.filter = filter();
      choice.default_suffix = "db";
      choice.file_name = s.Calc_data_db_path;
      const std::optional<std::string> chosen = shell::choose_save_file(choice);
      if (!chosen) return;
      model::case_db().Standard_case_db_path = *chosen;
      FrmDbSave dialog(*chosen, &form1());
      show_modally(dialog, dialog.Db_open());
    });
  });
}

// No file name is proposed here; the chosen path is recorded as Db_path_new.
void mneueDatenbank_Click() {
  run_interface_action([] {
    trapped("Form1", "mneueDatenbank_Click", [] {
      shell::FileChoice choice;
      choice.parent = &form1();
      choice.title = german() ? "Speichern in neuer Datenbank (SQLite-Format)"
                              : "Save in new database (SQLite format)";
      choice.folder = model::settings().Calc_data_dir;
      choice.filter = filter();
      choice.default_suffix = "db";
      const std::optional<std::string> chosen = shell::choose_save_file(choice);
      if (!chosen) return;
      model::case_db().Db_path_new = *chosen;
      FrmDbNew dialog(*chosen, &form1());
      show_modally(dialog, dialog.Db_open());
    });
  });
}

void install_case_database_commands() {
  form::CaseDatabaseCommands& c = form::case_database_commands();
  c.Befehl5_Click = Befehl5_Click;
  c.Command2_Click = Command2_Click;
  c.mOeffnendatenbank_Click = mOeffnendatenbank_Click;
  c.mbestehendeDatenbank_Click = mbestehendeDatenbank_Click;
  c.mneueDatenbank_Click = mneueDatenbank_Click;
}

}  // namespace kelo::cases
