#include "shell/startup.h"

#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <memory>

#include "model/error_handler.h"
#include "common/host.h"
#include "model/case_db.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/app_paths.h"
#include "platform/sample_conductors.h"
#include "platform/shipped_data.h"
#include "shell/form_main.h"
#include "shell/frm_languageselect.h"
#include "shell/helpers.h"
#include "shell/hooks.h"
#include "shell/qt_translations.h"
#include "shell/settings_store.h"
#include "shell/twips.h"

namespace kelo::shell {

ShippedDatabases& shipped_databases() {
  static ShippedDatabases databases;
  return databases;
}

void fill_title_strings() {
  auto& t = model::titles();
  t.Title_strings_german = {
      "Tumi V.8.1", "Stromstärke- / Temperaturberechnung von Seilen und Stromschienen",
      "Stromstärke- /Temperaturberechnung von Seilen und Stromschienen", "Version 8.1"};
  t.Title_strings_english = {
      "Kelo V.8.1", "Current and temperature calculations of overhead conductors and busbars",
      "Current and temperature calculations of overhead conductors and busbars", "Version 8.1"};
  t.Pdf_file_names = {
      "tumi_kurzanleitung.pdf", "tumi_kurzbeschreibung.pdf", "tumi_benutzerhandbuch.pdf",
      "kelo_quicktutorial.pdf", "kelo_shortdescription.pdf", "kelo_usermanual.pdf",
      "tumi_eingabedaten1.pdf", "tumi_leiterdaten1_2.pdf",   "",
      "tumi_eingabedaten1.pdf", "tumi_leiterdaten1_2.pdf"};
  t.Ks_pdf_names = {"ferb_benutzerhandbuch.pdf", "ferb_kurzbeschreibung.pdf"};
  t.Data_folder_name = t.Title_strings_english[0];
}

void set_current_titles() {
  auto& t = model::titles();
  const int16_t lang = model::language().UI_language;
  if (lang != 1 && lang != 2) return;
  const auto& set = lang == 1 ? t.Title_strings_german : t.Title_strings_english;
  t.Title_strings_current = {set[1], set[2], set[0], set[3]};
  if (lang == 1)
    t.Shortcircuit_title_strings = {"Thermische Kurzschlußfestigkeit nach IEC 865-1", "Ferb V.3.0"};
  else
    t.Shortcircuit_title_strings = {
        "Short-circuit current - Thermal effect on bare conductors and equipment", "Hask V.3.0"};
}

namespace {

// The stored interface language. Only German and English exist; any other
// stored value is taken as German and left in the store as it is.
int16_t stored_ui_language() {
  const int16_t lang = get_multilang_number("LangId", 1);
  return lang == 2 ? int16_t{2} : int16_t{1};
}

// Start-up's error trap. Every statement runs through it. After an error the
// central handler decides: go on with the next statement, leave start-up (the
// statements still to come are skipped), or end the program. Assignments of
// fixed values cannot fail and share a statement.
class StartupTrap {
 public:
  StartupTrap() = default;
  // One trap per run of start-up: a copy would not see that start-up is left.
  StartupTrap(const StartupTrap&) = delete;
  StartupTrap& operator=(const StartupTrap&) = delete;

  void operator()(const Statement& statement) {
    if (left_) return;
    try {
      statement();
    } catch (const RuntimeError& e) {
      handle(e);
    }
  }
  bool left() const { return left_; }

 private:
  void handle(const RuntimeError& e) {
    auto& ctx = model::error_context();
    ctx.Err_module_name = "MODUL01";
    ctx.Err_procedure_name = "S00_Start_Programminitialisierung";
    int16_t line = 0;
    ctx.Err_action = Handle_runtime_error(e, line, ctx.Err_module_name, ctx.Err_procedure_name);
    switch (ctx.Err_action) {
      case action::kResumeNext:
        return;
      case action::kLeaveProcedure:
      case action::kLeave:
        left_ = true;
        return;
      default:
        break;
    }
    host().end_program();
  }

  bool left_ = false;
};

}  // namespace

bool S00_Start_Programminitialisierung(bool use_dialog_setting) {
  auto& s = model::settings();
  auto& lang = model::language();
  StartupTrap run;

  // The language dialog is created on first use, as a form loads on first access.
  std::unique_ptr<FrmLanguageselect> dialog;
  auto language_dialog = [&dialog]() -> FrmLanguageselect& {
    if (!dialog) dialog = std::make_unique<FrmLanguageselect>();
    return *dialog;
  };

  run([&] {
    s.Measurement_menu_switch = 2;
    model::excel().Excel_form_height = 10700;
  });
  run([&] {
    s.Common_appdata_folder = platform::common_appdata_folder();
    if (window_hooks().load_input_form) window_hooks().load_input_form();
  });
  run([&] {
    // The folder belongs to the conductor-database program: neither created nor checked.
    s.Ini_folder = s.Common_appdata_folder + "/Lumbase V.6.0";
    s.Ini_file_path = s.Ini_folder + "/ozm_8160.ini";
  });

  // Language: preset the dialog, show it when asked for, then take what is stored.
  run([&] { language_dialog(); });
  run([&] { lang.UI_language = stored_ui_language(); });
  run([&] {
    if (lang.UI_language == 2)
      language_dialog().Option1->setChecked(true);
    else
      language_dialog().Option2->setChecked(true);
  });
  run([&] { lang.Show_language_dialog = get_multilang_bool("ShowDialog", -1); });
  run([&] { language_dialog().chkShowOnStartup->setChecked(lang.Show_language_dialog != 0); });
  run([&] {
    language_dialog().OkButton->setText(QStringLiteral("OK"));
    language_dialog().CancelButton->setText(lang.UI_language == 2 ? QStringLiteral("Cancel")
                                                                  : QStringLiteral("Abbrechen"));
  });
  run([&] {
    if (lang.Show_language_dialog != 0 || !use_dialog_setting) exec_modal(language_dialog());
    dialog.reset();
  });
  run([&] {
    lang.UI_language = stored_ui_language();
    apply_qt_translations(lang.UI_language);
  });
  run([&] { lang.Show_language_dialog = get_multilang_bool("ShowDialog", -1); });

  run([&] { fill_title_strings(); });
  run([&] { set_current_titles(); });
  run([&] {
    // The program runs on every kernel this build supports.
    s.Os_version_major = QSysInfo::kernelVersion().section(QLatin1Char('.'), 0, 0).toStdString();
  });

  // The main window loads on first access.
  run([&] { form_main(); });
  run([&] {
    FormMain& f = form_main();
    f.mDauerstrom->menuAction()->setEnabled(true);
    for (QLabel* l : {f.Label2, f.Label3, f.Label4, f.Label5}) l->setVisible(true);
    f.mkurzschlussfestigkeit->setVisible(true);
    f.mkurzschlussfestigkeit->setEnabled(true);
    for (QLabel* l : {f.Label6[0], f.Label6[1]}) l->setVisible(true);
    f.Label7->setVisible(true);
    f.Label10->setVisible(true);
    f.Label7->move(f.Label7->x(), twips_to_px(5010, f));
    f.Label10->move(f.Label10->x(), twips_to_px(5020, f));
    f.Label6[0]->move(f.Label6[0]->x(), twips_to_px(5880, f));
    f.Label6[1]->move(f.Label6[1]->x(), twips_to_px(5890, f));
    f.Label8->setVisible(true);
    f.Label9->setVisible(true);
  });

  run([&] { s.Common_appdata_folder = platform::common_appdata_folder(); });
  run([&] { s.Data_folder = s.Common_appdata_folder + "/" + model::titles().Data_folder_name; });
  run([&] {
    model::input_switches().Reset_inputs_enabled = -1;
    model::input_switches().Form1_init_enabled = -1;
  });

  // The settings, key by key.
  run([&] { add_default_settings(); });
  read_settings_file([&run](const Statement& statement) { run(statement); });
  // No companion program writes a conductor on Linux: give a new user a
  // sample conductor to start from.
  run([&] {
    platform::ensure_sample_transfer_file(s.Transfer_file_path,
                                          platform::sample_conductor_folder());
  });
  // The workbook templates; a user's file of the same name stays as it is.
  run([&] { platform::copy_missing_files(platform::shipped_folder("templates"), s.Data_folder); });
  // The quick-access and standard-case databases come with the program:
  // made when missing, never touched when there.
  run([&] {
    if (const auto& make = shipped_databases().quick_access) make(s.Quick_access_db_path);
  });
  run([&] {
    if (const auto& make = shipped_databases().standard_case) make(s.Standard_case_db_file);
  });
  run([&] { form_main().tick_start_window(s.startfenster); });
  run([&] { form_main().tick_print_preview(model::print_control().Druckvorschau); });
  run([&] { form_main().tick_full_screen(s.Vollbildmodus); });
  run([&] { form_main().tick_print_language(lang.Print_language); });
  run([&] {
    const std::string sep = Get_locale_info(0, kLocaleDecimalSeparator);
    if (sep == ",")
      model::session().Decimal_separator_mode = 1;
    else if (sep == ".")
      model::session().Decimal_separator_mode = 2;
    else
      model::session().Decimal_separator_mode = 0;  // neither: no key filter
  });
  run([&] {
    auto& c = model::start_cells();
    model::session().Table_run_active = 0;
    model::case_db().Db_field_missing = 0;
    c.Umgebtemp_merker1 = 9999;
    c.Umgebtemp_merker2 = 9999;
    c.Graph_fore_colour = 0xFFFFFF;
    model::input().Measured_temperature = 9999.0;
    model::input().Measured_current = 9999.0;
  });
  if (run.left()) return false;

  // From here on errors are ignored. The case database needs no workspace.
  model::session().Calc_caller_mode = 0;
  model::input().Conductor_type = 0;
  try {
    Apply_main_window_mode();
  } catch (const RuntimeError&) {
  }
  form_main().show();
  if (window_hooks().select_input_form_first_page) window_hooks().select_input_form_first_page();
  auto& x = model::excel();
  x.Excel_calc_mode = 0;
  x.Excel_abort_requested = 0;
  x.Excel_busy = 0;
  return true;
}

}  // namespace kelo::shell
