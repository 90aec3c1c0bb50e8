/*
 * Carries out the short-circuit form's database and report commands. Each entry runs inside
 * run_interface_action, and most also run under a trapped error site. Each database entry takes a
 * path from the settings or a file chooser, keeps it in the case-database cells, and then writes a
 * record or opens a browser or save dialog on it. Report commands pass straight to the common
 * print windows.
 */
#include "short_circuit/ks_entries.h"

#include <optional>
#include <string>

#include "cases/case_database.h"
#include "common/host.h"
#include "model/case_db.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/short_circuit.h"
#include "print/print_entries.h"
#include "shell/hooks.h"
#include "short_circuit/ks_case_database.h"
#include "short_circuit/ks_case_table.h"
#include "short_circuit/ks_dialog_support.h"
#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_form3.h"
#include "short_circuit/ks_form4.h"
#include "short_circuit/ks_form8.h"

namespace kelo::short_circuit {

namespace {

// Interface language 2 picks the English filter text, and any other value the German one; every
// file chooser here pairs it with the suffix db.
std::string filter() {
  return model::language().UI_language == 2 ? "SQLite database (*.db);;All files (*)"
                                            : "SQLite-Datenbank (*.db);;Alle Dateien (*)";
}

// A dialog whose load failed has said why and is not shown.
template <class Dialog>
void show_when_ready(Dialog& dialog, bool ready) {
  if (ready) shell::exec_modal(dialog);
}

}  // namespace

void show_standard_case_browser(KS_Form1& form) {
  run_interface_action([&] {
    Ks_Form4 browser(form, BrowserMode::kStandardCase, model::settings().Standard_case_db_file);
    show_when_ready(browser, browser.loaded());
  });
  // Whatever happened, the next browser opens in the file mode unless asked.
  model::short_circuit().Standard_case_mode = 0;
}

void save_into_standard_case_table(KS_Form1& form) {
  run_interface_action([&] {
    model::CaseDbCells& cells = model::case_db();
    // The site carries no head text and no flags, unlike the menu entries below.
    const TrapSite site{{}, "KS_Form1", "Command2_Click"};
    bool stored = false;
    trapped(
        site,
        [&] {
          BusyPointer busy;
          // The path goes into the cells before opening, so the missing-database message below can
          // name it.
          cells.Standard_case_db_path = model::settings().Standard_case_db_file;
          platform::Database db = platform::Database::open_existing(cells.Standard_case_db_path);
          const std::optional<std::string> table = db.find_table(kStandardCaseTable);
          // A database without st_cases throws table-not-found, which the own handler does not
          // claim, so it goes on to the general report.
          if (!table) throw RuntimeError(err::kTableNotFound, std::string(kStandardCaseTable));
          // One record or none: a writer that stops leaves the table as it was.
          platform::Transaction transaction(db);
          // Returning here skips commit and leaves stored false, so no success message follows.
          if (!add_short_circuit_case_record(db, *table, form.members)) return;
          transaction.commit();
          stored = true;
        },
        [&cells](const RuntimeError& e) {
          // Only the missing-database error is claimed here; any other one is reported with the
          // trailing line that nothing was saved.
          if (e.number() != err::kDatabaseNotFound) return false;
          model::messages().Msg_text =
              error_line(e.number()) + "\r\nDie Standardfall-Datenbank\r\n   " +
              cells.Standard_case_db_path +
              "\r\nist nicht vorhanden. Der Datensatz wurde nicht gespeichert.";
          host().message_box(model::messages().Msg_text, mb::kCritical, " Fehlerhafte Eingabe");
          return true;
        },
        "Der Datensatz wurde nicht gespeichert.\r\n");
    // stored becomes true only after commit, so a trapped error, a missing table or a refused
    // writer all end here without the information box.
    if (!stored) return;
    model::Messages& m = model::messages();
    m.Msg_line_break =
        "Datensatz wurde in Standardfall-Datenbank\r\n"
        "in Tabelle:  st_cases  abgelegt!\r\n";
    host().message_box(m.Msg_line_break, mb::kInformation, "Speichern des Datensatzes");
  });
}

void open_case_database(KS_Form1& form) {
  run_interface_action([&] {
    const TrapSite site{" Fehler in Funktion Form1_mDateioeffnen_mdb_click",
                        "KS_Form1",
                        "mOeffnendatenbank_Click",
                        {true, true}};
    trapped(site, [&] {
      shell::FileChoice choice;
      choice.parent = &form;
      choice.title = "Datenbank (SQLite-Format) oeffnen ...";
      choice.folder = model::settings().Calc_data_dir;
      choice.filter = filter();
      choice.default_suffix = "db";
      const std::optional<std::string> chosen = shell::choose_open_file(choice);
      // A cancelled chooser gives no path, and the command ends without any message.
      if (!chosen) return;
      model::case_db().Db_path_open = *chosen;
      Ks_Form4 browser(form, BrowserMode::kFile, *chosen);
      show_when_ready(browser, browser.loaded());
    });
  });
}

void save_into_existing_database(KS_Form1& form) {
  run_interface_action([&] {
    const TrapSite site{" Fehler in Funktion Form1_Dateispeichern_mdb",
                        "KS_Form1",
                        "mbestehendeDatenbank_Click",
                        {true, true}};
    trapped(site, [&] {
      const model::Settings& s = model::settings();
      shell::FileChoice choice;
      choice.parent = &form;
      choice.title = "Speichern in bestehender Datenbank (SQLite-Format) ...";
      choice.folder = s.Calc_data_dir;
      choice.filter = filter();
      choice.default_suffix = "db";
      choice.file_name = s.Calc_data_db_path;
      const std::optional<std::string> chosen = shell::choose_save_file(choice);
      if (!chosen) return;
      // The chosen file goes into Standard_case_db_path, the same cell the standard-case save
      // fills.
      model::case_db().Standard_case_db_path = *chosen;
      Ks_Form3 dialog(form, *chosen);
      show_when_ready(dialog, dialog.Db_open());
    });
  });
}

void save_into_new_database(KS_Form1& form) {
  run_interface_action([&] {
    const TrapSite site{" Fehler in Funktion Form1_mneueDatenbank_Click",
                        "KS_Form1",
                        "mneueDatenbank_Click",
                        {true, true}};
    trapped(site, [&] {
      shell::FileChoice choice;
      choice.parent = &form;
      choice.title = model::language().UI_language == 2
                         ? "Save in new database (SQLite format)"
                         : "Speichern in neuer Datenbank (SQLite-Format)";
      choice.folder = model::settings().Calc_data_dir;
      choice.filter = filter();
      choice.default_suffix = "db";
      const std::optional<std::string> chosen = shell::choose_save_file(choice);
      if (!chosen) return;
      // The new database's path is kept in Db_path_new, and Ks_Form8 is built on that same path.
      model::case_db().Db_path_new = *chosen;
      Ks_Form8 dialog(form, *chosen);
      show_when_ready(dialog, dialog.Db_open());
    });
  });
}

// The short-circuit report goes through the program's common preview and
// print windows, which show its one message if it fails.
void show_report_preview(KS_Form1& form) {
  print::show_print_preview(&form);
}

void show_print_window(KS_Form1& form) {
  print::show_print_select(&form);
}

}  // namespace kelo::short_circuit
