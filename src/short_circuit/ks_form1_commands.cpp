// The commands of the short-circuit form: menus, buttons and the conductor
// take-over.

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <string>

#include "common/host.h"
#include "conductor/conductor_import.h"
#include "model/model.h"
#include "model/settings.h"
#include "model/short_circuit.h"
#include "platform/app_paths.h"
#include "platform/shell.h"
#include "platform/shipped_data.h"
#include "platform/transfer_file.h"
#include "platform/user_settings.h"
#include "shell/frm_info_kelo.h"
#include "shell/frm_prog_config.h"
#include "shell/frm_select_path.h"
#include "shell/help_documents.h"
#include "shell/helpers.h"
#include "shell/hooks.h"
#include "shell/qt_translations.h"
#include "shell/settings_store.h"
#include "short_circuit/conductor_takeover.h"
#include "short_circuit/ks_entries.h"
#include "short_circuit/ks_form1.h"
#include "short_circuit/ks_handler.h"
#include "short_circuit/ks_look.h"

namespace kelo::short_circuit {

// Every list, the tab, each button and each menu item is wired here, and each call goes through
// run_handler under the name "<objectName>_Click". A list change of any origin reaches
// list_clicked, so an index set by code (select_entry) runs the same release and grey handling as
// a click.
void KS_Form1::connect_handlers() {
  for (QComboBox* list : {Combo1, Combo2, Combo3, Combo4, Combo5}) {
    connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
      run_handler(list->objectName().toStdString() + "_Click", [&] { list_clicked(list); });
    });
  }
  connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
  // Buttons take a member-function pointer, which the connection copies and calls on this; menu
  // items take a lambda instead, so an item can pass arguments or run several steps.
  auto on_click = [this](QPushButton* button, void (KS_Form1::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
      run_handler(button->objectName().toStdString() + "_Click", [&] { (this->*handler)(); });
    });
  };
  on_click(Command3, &KS_Form1::Command3_Click);
  on_click(Command4, &KS_Form1::Command4_Click);
  on_click(Befehl5, &KS_Form1::Befehl5_Click);
  on_click(Befehl6, &KS_Form1::Befehl6_Click);
  on_click(Command2, &KS_Form1::Command2_Click);

  auto on_item = [this](QAction* item, auto handler) {
    connect(item, &QAction::triggered, this,
            [item, handler] { run_handler(item->objectName().toStdString() + "_Click", handler); });
  };
  on_item(mneu, [this] { mneu_Click(); });
  // Opening a case from a database rewrites the form, so Form_Activate runs after it, as after
  // every dialog in this file.
  on_item(mOeffnendatenbank, [this] {
    open_case_database(*this);
    Form_Activate();
  });
  // A case is saved from the members: a field still incomplete is checked first.
  on_item(mbestehendeDatenbank, [this] {
    // check_incomplete_field returns false when a material constant left pending while typing is
    // still out of range; it has then shown the message and put the focus back on the field, so
    // the save is skipped.
    if (!check_incomplete_field()) return;
    save_into_existing_database(*this);
    Form_Activate();
  });
  on_item(mneueDatenbank, [this] {
    if (!check_incomplete_field()) return;
    save_into_new_database(*this);
    Form_Activate();
  });
  on_item(mBeenden, [this] { mBeenden_Click(); });
  on_item(mZurueck, [this] { mZurueck_Click(); });
  // The mode goes into the settings before the dialog opens; 1, 2 and 4 select which path the
  // dialog edits.
  on_item(mVerzeichnispfad, [this] { open_path_dialog(1); });
  on_item(mVerzeichnispfad_berech, [this] { open_path_dialog(2); });
  on_item(mVerzeichnispfad_worstc, [this] { open_path_dialog(4); });
  on_item(mBerechnungs_e, [this] { mBerechnungs_e_Click(); });
  on_item(mDruckvorschau_ein, [this] { mDruckvorschau_ein_Click(); });
  on_item(mDruckvorschau_aus, [this] { mDruckvorschau_aus_Click(); });
  on_item(m_userinterface_german, [this] { m_userinterface_german_Click(); });
  // The print language numbers follow the menu: 1 German, 2 English, 3 French, 4 Spanish, as
  // set_print_language checks them.
  on_item(m_printer_german, [this] { set_print_language(1); });
  on_item(m_printer_english, [this] { set_print_language(2); });
  on_item(m_printer_french, [this] { set_print_language(3); });
  on_item(m_printer_spanish, [this] { set_print_language(4); });
  on_item(m_userbook_ferb, [this] { m_userbook_ferb_Click(); });
  on_item(m_shortdescription_ferb, [this] { m_shortdescription_ferb_Click(); });
  on_item(mInfo1, [this] { mInfo1_Click(); });
}

// ---- buttons ----

void KS_Form1::Befehl5_Click() {
  // The mode is set to -1 in the shared short-circuit model before the browser opens, then the
  // form is refreshed from it.
  model::short_circuit().Standard_case_mode = -1;
  show_standard_case_browser(*this);
  Form_Activate();
}

void KS_Form1::Command2_Click() {
  // The same pending-field check as the database saves: a refused value stops the save into the
  // standard-case table.
  if (!check_incomplete_field()) return;
  save_into_standard_case_table(*this);
}

void KS_Form1::Befehl6_Click() {
  if (!check_incomplete_field()) return;
  {
    // The short-circuit report is German whatever the print language; the
    // language comes back however the printout ends.
    model::Language& lang = model::language();
    // Restores Print_language in its destructor, so the kept value returns when the block ends,
    // whether the printout returns or throws.
    struct KeepLanguage {
      model::Language& lang;
      int16_t kept;
      ~KeepLanguage() { lang.Print_language = kept; }
    } keep{lang, lang.Print_language};
    model::PrintControl& print = model::print_control();
    const int16_t preview = print.Druckvorschau;
    // With preview 1 the report preview is shown and Print_output becomes 2; with 2 the print
    // window is shown and it becomes 1; any other value shows nothing, yet the language is still
    // restored.
    lang.Print_language = 1;
    print.Print_kind = 5;
    if (preview == 1) {
      show_report_preview(*this);
      print.Print_output = 2;
    } else if (preview == 2) {
      show_print_window(*this);
      print.Print_output = 1;
    }
  }
  // Outside the block, so the form is refreshed with the user's print language already back.
  Form_Activate();
}

// ---- conductor database ----

void KS_Form1::Command3_Click() {
  // start_program returning true means the program started; otherwise one message covers both
  // causes, no path set or no program at the path.
  if (platform::start_program(model::settings().Conductor_db_program_path)) return;
  std::string& msg = model::messages().Msg_text;
  // Msg_text is shared model state, so it is emptied before the lines are appended, each ending in
  // CR LF.
  msg.clear();
  for (const char* line :
       {"Für das Seildatenbank-Programm wurde bisher kein Pfad festgelegt.",
        "Sie müssen zunächst einen Pfad im Menü festlegen !", " ", " oder :", " ",
        "Unter dem festgelegten Pfad befindet sich ", "kein entsprechendes Programm mehr.",
        "Legen Sie bitte den Pfad neu fest !"}) {
    msg += line;
    msg += "\r\n";
  }
  host().message_box(msg, mb::kOk | mb::kExclamation, " Fehler bei Programmstart...");
}

void KS_Form1::Command4_Click() {
  // Bild1 is shown first and stays visible on every return below.
  Bild1->setVisible(true);
  const conductor::TransferFile file =
      platform::read_transfer_file(model::settings().Transfer_file_path);
  const int16_t language = model::language().UI_language;
  // Three refusals in order: no conductor chosen, a record that cannot be read, a take-over
  // refused by take_over_conductor; each returns before any member or widget changes.
  if (!conductor::conductor_chosen(file)) {
    conductor::show_no_conductor_selected();
    return;
  }
  const conductor::TransferReadResult read = conductor::read_transfer_record(file);
  if (!read.record) {
    conductor::show_transfer_read_error(read.error, file.path);
    return;
  }
  const TakeoverResult taken = take_over_conductor(*read.record, language);
  if (!taken.conductor) {
    host().message_box(
        taken.refusal, mb::kOk | mb::kCritical,
        language == 1 ? "Leiterdaten nicht übernommen" : "Conductor data not taken over");
    return;
  }
  const TakenConductor& c = *taken.conductor;
  KsFormMembers& m = members;
  m.Label12_text = c.Label12_text;
  m.Label13_text = c.Label13_text;
  m.Bezeichnung54_text = c.Bezeichnung54_text;
  m.Label15_value = c.Label15_value;
  m.Bezeichnung4_value = c.Bezeichnung4_value;
  m.Bezeichnung5_value = c.Bezeichnung5_value;
  m.Bezeichnung14_value = c.Bezeichnung14_value;
  // User-defined values: the writes below are not checked as typed ones.
  select_entry(Combo4, 0);
  m.Text8_value = c.Text8_value;
  m.Text8_text = c.Text8_text;
  m.Text9_value = c.Text9_value;
  m.Text9_text = c.Text9_text;
  m.Text10_value = c.Text10_value;
  m.Text10_text = c.Text10_text;
  m.Text12_value = c.Text12_value;
  m.Text12_text = c.Text12_text;
  Label12->setText(look::qs(c.Label12));
  Label13->setText(look::qs(c.Label13));
  Bezeichnung54->setText(look::qs(c.Bezeichnung54));
  Label15->setText(look::qs(c.Label15));
  Bezeichnung4->setText(look::qs(c.Bezeichnung4));
  Bezeichnung5->setText(look::qs(c.Bezeichnung5));
  Bezeichnung14->setText(look::qs(c.Bezeichnung14));
  Text5->setText(look::qs(c.Text5));  // its change handling sets Text5_text and _value
  Text8->setText(look::qs(c.Text8));
  Text9->setText(look::qs(c.Text9));
  Text10->setText(look::qs(c.Text10));
  Text12->setText(look::qs(c.Text12));
}

// ---- menu commands ----

void KS_Form1::mneu_Click() {
  model::Messages& msg = model::messages();
  const int16_t language = model::language().UI_language;
  // Only UI languages 1 and 2 ask; the answer goes into the shared Msg_answer, and No leaves the
  // form untouched.
  if (language == 1 || language == 2) {
    msg.Msg_text = language == 1 ? "Alle ungespeicherten Daten der aktuellen Berechnung gehen "
                                   "verloren! Wollen Sie wirklich eine neue Berechnung "
                                   "durchfuehren ?"
                                 : "All unsaved input data of this calculation will be lost! "
                                   "Do you really want to start new calculation ?";
    msg.Msg_answer = static_cast<int16_t>(host().message_box(
        msg.Msg_text, mb::kYesNo | mb::kExclamation, model::titles().Title_strings_current[2]));
  }
  if (msg.Msg_answer == mb::kAnswerNo) return;

  KsFormMembers& m = members;
  SSTab1->setVisible(true);
  // The free-text boxes need only their text cleared: their change handling copies the empty text
  // into the members.
  for (QLineEdit* box : {Text4, Text21, Text20, Text22}) box->setText(QString());
  // For numeric boxes the value and text members are zeroed directly, before the box is emptied.
  for (QLineEdit* box :
       {Text3, Text15, Text16, Text24, Text25, Text26, Text27, Text1, Text2, Text11, Text14}) {
    const NumericField* field = find_numeric_field(box->objectName().toStdString());
    m.*field->value = 0.0;
    (m.*field->text).clear();
    box->setText(QString());
  }
  // Each list is reset through select_entry so its click handling runs for index 0 (Combo1
  // releases the computed group); the index members are also set outright.
  select_entry(Combo1, 0);
  m.Combo1_index = 0;
  select_entry(Combo2, 0);
  m.Combo2_index = 0;
  select_entry(Combo3, 0);
  m.Combo3_index = 0;
  for (QLabel* label :
       {Label12, Label13, Label15, Bezeichnung54, Bezeichnung4, Bezeichnung5, Bezeichnung14}) {
    label->setText(QString());
  }
  // The conductor goes with its labels: a later run or save must not use it.
  m.Label12_text.clear();
  m.Label13_text.clear();
  m.Bezeichnung54_text.clear();
  m.Label15_value = 0;
  m.Bezeichnung4_value = 0;
  m.Bezeichnung5_value = 0.0;
  m.Bezeichnung14_value = 0.0;
  m.Text5_value = 0.0;
  m.Text5_text.clear();
  Text5->setText(QString());
  // After Combo4_Click the material flag is 0, so emptying the constant boxes would not clear
  // their members; that is why the loop below clears them itself.
  select_entry(Combo4, 0);
  m.Combo4_index = 0;
  // The material constants go with their fields, texts and values alike.
  for (QLineEdit* box : {Text8, Text10, Text9, Text12}) {
    const NumericField* field = find_numeric_field(box->objectName().toStdString());
    m.*field->value = 0.0;
    (m.*field->text).clear();
    box->setText(QString());
  }
  // Back to the first page with the focus on Text4, where the Enter chain starts.
  SSTab1->setCurrentIndex(0);
  Text4->setFocus(Qt::OtherFocusReason);
}

void KS_Form1::mZurueck_Click() {
  unload_ks_form1();
}

void KS_Form1::mBeenden_Click() {
  shell::Confirm_quit();
}

// The dialog reads the mode from the settings, so it must be stored before the dialog is built;
// Form_Activate runs once the modal dialog has closed.
void KS_Form1::open_path_dialog(int16_t mode) {
  model::settings().Path_dialog_mode = mode;
  shell::FrmSelectPath dialog(this);
  shell::exec_modal(dialog);
  Form_Activate();
}

void KS_Form1::mBerechnungs_e_Click() {
  shell::FrmProgConfig dialog(this);
  shell::exec_modal(dialog);
  Form_Activate();
}

// The value is stored first: when the settings file cannot take it, the
// setting keeps its value and its mark, and the user is told.
void KS_Form1::mDruckvorschau_ein_Click() {
  set_print_preview(1);
}

void KS_Form1::mDruckvorschau_aus_Click() {
  set_print_preview(2);
}

// Both check marks are read back from print_control after the store, so they show the setting
// actually kept; a value other than 1 or 2 leaves neither checked.
void KS_Form1::set_print_preview(int16_t mode) {
  shell::store_print_preview(mode);
  mDruckvorschau_ein->setChecked(model::print_control().Druckvorschau == 1);
  mDruckvorschau_aus->setChecked(model::print_control().Druckvorschau == 2);
}

void KS_Form1::m_userinterface_german_Click() {
  // The model, the Qt translations and the settings entry "MultiLang"/"LangId" all change to 1
  // before the marks, so the menu shows the language just applied.
  model::language().UI_language = 1;
  shell::apply_qt_translations(1);
  platform::save_setting(platform::kSettingsApp, "MultiLang", "LangId", "1");
  m_userinterface_german->setChecked(true);
  m_userinterface_english->setChecked(false);
}

// The number is saved as decimal text under "LangId_print"; each item is checked only for its own
// number, so at most one mark shows.
void KS_Form1::set_print_language(int16_t language) {
  model::language().Print_language = language;
  platform::save_setting(platform::kSettingsApp, "MultiLang", "LangId_print",
                         std::to_string(language));
  m_printer_german->setChecked(language == 1);
  m_printer_english->setChecked(language == 2);
  m_printer_french->setChecked(language == 3);
  m_printer_spanish->setChecked(language == 4);
}

namespace {

// The document name is turned into a path, and the opening gets the UI language for any message it
// shows.
void open_ks_document(const std::string& name) {
  const std::string path = platform::help_document_path(name);
  shell::open_help_file_saying_why(path, model::language().UI_language);
}

}  // namespace

void KS_Form1::m_userbook_ferb_Click() {
  // Entry 0 of Ks_pdf_names is opened here, entry 1 by the short description item.
  open_ks_document(model::titles().Ks_pdf_names[0]);
}

void KS_Form1::m_shortdescription_ferb_Click() {
  open_ks_document(model::titles().Ks_pdf_names[1]);
}

void KS_Form1::mInfo1_Click() {
  // The info dialog is modal; the form is refreshed once it closes.
  shell::FrmInfoKelo dialog(this);
  shell::exec_modal(dialog);
  Form_Activate();
}

}  // namespace kelo::short_circuit
