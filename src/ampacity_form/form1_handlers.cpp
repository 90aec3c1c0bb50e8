// Event handlers of the input form: frame, method boxes, calculation
// direction, resistance model, bundle, input aids and menus.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <string>

#include "ampacity_form/boxes_binding.h"
#include "ampacity_form/captions_form1.h"
#include "ampacity_form/case_commands.h"
#include "ampacity_form/colours.h"
#include "ampacity_form/form1.h"
#include "ampacity_form/form1_command6.h"
#include "ampacity_form/form1_result_page.h"
#include "ampacity_form/frm_additional_info.h"
#include "ampacity_form/frm_emissivity.h"
#include "ampacity_form/mod01.h"
#include "ampacity_form/takeover_commands.h"
#include "common/host.h"
#include "common/system_reason.h"
#include "model/input_data.h"
#include "model/model.h"
#include "model/settings.h"
#include "platform/app_paths.h"
#include "platform/busy_pointer.h"
#include "platform/shell.h"
#include "platform/shipped_data.h"
#include "platform/user_settings.h"
#include "shell/frm_info_kelo.h"
#include "shell/frm_prog_config.h"
#include "shell/frm_select_path.h"
#include "shell/help_documents.h"
#include "shell/helpers.h"
#include "shell/hooks.h"
#include "shell/qt_translations.h"
#include "shell/settings_store.h"

namespace kelo {

namespace {

// Dereferences the box, so callers must pass a non-null pointer.
bool ticked(const QCheckBox* box) {
  return box->isChecked();
}

}  // namespace

// A function-local static, created on first use and shared by Command1_Click and Command10_Click;
// it keeps the last topic shown.
std::string& Additional_info_topic() {
  static std::string topic;
  return topic;
}

// Must run only once: each further call would add a second connection and run every handler twice.
void Form1::connect_handlers() {
  // toggled fires on ticking and unticking, and also when code calls setChecked with a changed
  // state, so these handlers also run for programmatic changes such as Check6_Click unticking
  // Check2.
  connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
  connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
  connect(Check3, &QCheckBox::toggled, this, [this] { Check3_Click(); });
  connect(Check4, &QCheckBox::toggled, this, [this] { Check4_Click(); });
  connect(Check5, &QCheckBox::toggled, this, [this] { Check5_Click(); });
  connect(Check6, &QCheckBox::toggled, this, [this] { Check6_Click(); });
  connect(Check7, &QCheckBox::toggled, this, [this] { Check7_Click(); });
  auto on_select = [this](QRadioButton* option, void (Form1::*handler)()) {
    // Radio buttons also emit toggled for the option that is switched off; only the one switched
    // on runs its handler, so one click runs exactly one handler.
    connect(option, &QRadioButton::toggled, this, [this, handler](bool on) {
      if (on) (this->*handler)();
    });
  };
  on_select(Option1, &Form1::Option1_Click);
  on_select(Option2, &Form1::Option2_Click);
  on_select(Option9, &Form1::Option9_Click);
  on_select(Option10, &Form1::Option10_Click);
  on_select(Option11, &Form1::Option11_Click);
  connect(Combo3, &QComboBox::currentIndexChanged, this, [this] { Combo3_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
  connect(Command15, &QPushButton::clicked, this, [this] { Command15_Click(); });
  connect(Command16, &QPushButton::clicked, this, [this] { Command16_Click(); });
  // currentChanged fires on every page switch, including the setCurrentIndex calls in Form_Load
  // and mneu_Click and the adapter's select_page.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this] { SSTab1_Click(); });
  connect(Command3, &QPushButton::clicked, this, [] { form::Command3_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { form::Command4_Click(this); });
  connect(Command6, &QPushButton::clicked, this, [this] { form::Command6_Click(*this); });
  connect_change_of_state_page();

  connect(mneu, &QAction::triggered, this, [this] { mneu_Click(); });
  connect(mZurueck, &QAction::triggered, this, [this] { mZurueck_Click(); });
  // Each window opened here returns to this form, which then activates again.
  auto opens_window = [this](QAction* item, auto open) {
    // Form_Activate runs as soon as open returns, refreshing captions and menu marks from the
    // stored settings.
    connect(item, &QAction::triggered, this, [this, open] {
      open();
      Form_Activate();
    });
  };
  // The mode is stored in the settings before the dialog is built; the three path items below pass
  // 1, 2 and 3.
  auto path_dialog = [this](int16_t mode) {
    model::settings().Path_dialog_mode = mode;
    shell::FrmSelectPath dialog(this);
    shell::exec_modal(dialog);
  };
  opens_window(mVerzeichnispfad, [path_dialog] { path_dialog(1); });
  opens_window(mVerzeichnispfad_berech, [path_dialog] { path_dialog(2); });
  // The element index of the item is of no account.
  opens_window(mVerzeichnispfad_worstc[194], [path_dialog] { path_dialog(3); });
  opens_window(mBerechnungs_e, [this] {
    shell::FrmProgConfig dialog(this);
    shell::exec_modal(dialog);
  });
  opens_window(mMeßwertaufnahme, [] {
    // With an empty hook, the item only reactivates the form.
    if (shell::window_hooks().open_measurement_window)
      shell::window_hooks().open_measurement_window();
  });
  opens_window(mInfo1, [this] {
    shell::FrmInfoKelo dialog(this);
    shell::exec_modal(dialog);
  });
  // A help document opens in another program: coming back from it is no
  // return to this form, so it does not activate again (its captions would
  // overwrite the result page).
  auto opens_document = [this](QAction* item, int slot, std::size_t german, std::size_t english) {
    // The slot and both file indexes are fixed for each item; for example, the user book uses slot
    // 3 with entry 2 for German and entry 5 for English, and both names are handed to
    // Open_help_document.
    connect(item, &QAction::triggered, this, [this, slot, german, english] {
      const auto& t = model::titles();
      shell::Open_help_document(this, slot, t.Pdf_file_names[german], t.Pdf_file_names[english]);
    });
  };
  opens_document(muserbook, 3, 2, 5);
  opens_document(mquicktutorial, 1, 0, 3);
  opens_document(mshortdescription, 2, 1, 4);
  connect(mBeenden, &QAction::triggered, this, [] { shell::Confirm_quit(); });
  // 1 and 2 are the Druckvorschau codes that Form_Activate reads back: 1 for on, 2 for off.
  connect(mDruckvorschau_ein, &QAction::triggered, this, [this] { set_print_preview(1); });
  connect(mDruckvorschau_aus, &QAction::triggered, this, [this] { set_print_preview(2); });
  connect(mstart_startfenster, &QAction::triggered, this, [this] { set_start_window(1); });
  connect(mstartMesswertaufnahme, &QAction::triggered, this, [this] { set_start_window(2); });
  // Language codes are 1 for German and 2 for English, as set_ui_language and Form_Activate use
  // them.
  connect(m_userinterface_english, &QAction::triggered, this, [this] { set_ui_language(2); });
  connect(m_userinterface_german, &QAction::triggered, this, [this] { set_ui_language(1); });
  connect(m_printer_english, &QAction::triggered, this, [this] { set_print_language(2); });
  connect(m_printer_german, &QAction::triggered, this, [this] { set_print_language(1); });
  connect(m_sprachwahlprogrammstart, &QAction::triggered, this,
          [this] { toggle_language_dialog(); });
  connect_case_commands();
}

// ---- case databases ----

form::CaseDatabaseCommands& form::case_database_commands() {
  // A single command table, empty until something assigns its members; the buttons look it up only
  // when clicked.
  static CaseDatabaseCommands commands;
  return commands;
}

void Form1::connect_case_commands() {
  using Command = std::function<void()> form::CaseDatabaseCommands::*;
  // The member is read at click time, not at connect time, so a command assigned after
  // connect_case_commands still runs, and an unassigned one does nothing.
  auto run = [](Command command) {
    return [command] {
      const std::function<void()>& f = form::case_database_commands().*command;
      if (f) f();
    };
  };
  connect(Befehl5, &QPushButton::clicked, this, run(&form::CaseDatabaseCommands::Befehl5_Click));
  // Every button of the Command2 array runs the same command; the button's index is not passed on.
  for (const auto& [index, button] : Command2.items()) {
    connect(button, &QPushButton::clicked, this, run(&form::CaseDatabaseCommands::Command2_Click));
  }
  connect(mOeffnendatenbank, &QAction::triggered, this,
          run(&form::CaseDatabaseCommands::mOeffnendatenbank_Click));
  connect(mbestehendeDatenbank, &QAction::triggered, this,
          run(&form::CaseDatabaseCommands::mbestehendeDatenbank_Click));
  connect(mneueDatenbank, &QAction::triggered, this,
          run(&form::CaseDatabaseCommands::mneueDatenbank_Click));
  // Enter on the quick-access button goes on to the save button.
  Befehl5->installEventFilter(this);
}

// ---- frame ----

void Form1::Form_Load() {
  // Lives until Form_Load returns, so the busy pointer covers all the steps below.
  platform::BusyPointer busy;  // hourglass while the form loads
  // Saving into a database waits for a successful steady run.
  mSpeicherndatenbank->menuAction()->setEnabled(false);
  SSTab1->setCurrentIndex(0);
  Prepare_form1_on_open();
  update();
  Reset_all_inputs();
  update();
}

// Also runs after each dialog opened from this form returns; it reapplies the captions and sets
// the menu marks from the stored settings.
void Form1::Form_Activate() {
  Set_captions_by_language();
  Picture2->setVisible(true);
  // When Mess_merker is -1, Text46 and its label show if current is calculated from temperature
  // (mode -1); otherwise Text47 and its label show.
  if (model::settings().Mess_merker == -1) {
    const bool current_measured = model::input().Mode_current_from_temperature == -1;
    Label92->setVisible(current_measured);
    Text46->setVisible(current_measured);
    Label93->setVisible(!current_measured);
    Text47->setVisible(!current_measured);
  }
  const int16_t ui = model::language().UI_language;
  // Values 2 to 4 only untick German and leave the English mark alone; any other value leaves both
  // marks as they are.
  if (ui == 1) {
    m_userinterface_german->setChecked(true);
  } else if (ui >= 2 && ui <= 4) {
    m_userinterface_german->setChecked(false);
  }
  const int16_t print = model::language().Print_language;
  // Only 1 and 2 are known here; any other stored value leaves the marks unchanged, as with the
  // start window and preview blocks below.
  if (print == 1 || print == 2) {
    m_printer_german->setChecked(print == 1);
    m_printer_english->setChecked(print == 2);
  }
  const int16_t start = model::settings().startfenster;
  if (start == 1 || start == 2) {
    mstart_startfenster->setChecked(start == 1);
    mstartMesswertaufnahme->setChecked(start == 2);
  }
  const int16_t preview = model::print_control().Druckvorschau;
  if (preview == 1 || preview == 2) {
    mDruckvorschau_ein->setChecked(preview == 1);
    mDruckvorschau_aus->setChecked(preview == 2);
  }
}

// Marks the form as unloaded, then empties the input texts, sets both direction modes to 0 and
// zeroes the conductor data.
void Form1::Form_Unload() {
  unloaded_ = true;
  model::InputData& d = model::input();
  for (std::string* text : {&d.Altitude_text,           &d.Conductor_angle_south_text,
                            &d.Conductor_azimuth_text,  &d.Latitude_text,
                            &d.Longitude_text,          &d.Time_zone_longitude_text,
                            &d.Wind_speed_text,         &d.Wind_angle_south_text,
                            &d.Wind_azimuth_text,       &d.Ambient_temperature_text,
                            &d.Ground_temperature_text, &d.Albedo_text,
                            &d.Global_radiation_text,   &d.Clearness_ratio_text,
                            &d.Calc_day_text,           &d.Calc_month_text,
                            &d.Calc_hour_text,          &d.Calc_minute_text,
                            &d.Span_length_text,        &d.Height_difference_text,
                            &d.Frequency_text,          &d.Emissivity_text,
                            &d.Absorptivity_text}) {
    text->clear();
  }
  d.Mode_current_from_temperature = 0;
  d.Mode_temperature_from_current = 0;
  d.Conductor_temperature_text.clear();
  d.Current_text.clear();
  d.Cond_cross_section = 0.0;
  d.Conductor_diameter = 0.0;
  d.DC_resistance_20C = 0.0;
  d.Cond_rated_current = 0.0;
}

// If UI_language is neither 1 nor 2, the Msg_text left from before is shown unchanged.
void Form1::mneu_Click() {
  model::Messages& m = model::messages();
  if (model::language().UI_language == 1) {
    m.Msg_text =
        "Alle ungespeicherten Daten der aktuellen Berechnung gehen verloren! "
        "Wollen Sie wirklich eine neue Berechnung durchfuehren ?";
  } else if (model::language().UI_language == 2) {
    m.Msg_text =
        "All unsaved input data of this calculation will be lost! "
        "Do you really want to start new calculation ?";
  }
  m.Msg_answer = static_cast<int16_t>(host().message_box(m.Msg_text, mb::kYesNo + mb::kExclamation,
                                                         model::titles().Title_strings_current[2]));
  // Only an explicit No keeps the data; any other answer resets the form.
  if (m.Msg_answer == mb::kAnswerNo) return;
  // The tab control is shown again, the inputs are reset and page 0 is selected before focus goes
  // to Text4.
  SSTab1->setVisible(true);
  Reset_all_inputs();
  SSTab1->setCurrentIndex(0);
  Text4->setFocus();
}

void Form1::mZurueck_Click() {
  // The inputs are reset before unloading, so nothing entered carries over to the next opening.
  Reset_all_inputs();
  unload_form1();
}

// ---- method boxes ----

void Form1::show_resistance_group(bool visible) {
  // The DC (Option11) and AC (Option10) resistance choices with their captions, matching what
  // resistance_model_refresh reads.
  for (QWidget* w : std::initializer_list<QWidget*>{Option11, Label2[74], Label2[75], Option10,
                                                    Label46, Label2[81]}) {
    w->setVisible(visible);
  }
}

void Form1::show_ac_table(bool visible) {
  // Indices into the Label2 array; only the set matters, not the order.
  for (int i : {57, 10, 69, 60, 58, 70, 66, 62, 71, 67, 64, 73, 68, 65, 72, 59, 82, 83}) {
    Label2[i]->setVisible(visible);
  }
  for (QLabel* l : {Label29, Label31, Label34, Label35, Label38, Label30, Label40, Label41, Label42,
                    Label43, Label44, Label47}) {
    l->setVisible(visible);
  }
  for (int i : {57, 58, 66, 67, 68, 51}) Label1[i]->setVisible(visible);
}

void Form1::show_gmr_group(bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{Check7, Text41, Label2[61], Command1}) {
    w->setVisible(visible);
  }
}

void Form1::show_knee_point_group(bool visible) {
  for (QWidget* w :
       std::initializer_list<QWidget*>{Frame8, Text23, Label2[55], Label1[49], Text7, Label2[54],
                                       Label1[40], Text40, Label2[56], Label1[50]}) {
    w->setVisible(visible);
  }
}

namespace {

void show_quadratic_rows(Form1& f, bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{f.Label68[6], f.Label2[9], f.Label2[77],
                                                    f.Label68[11], f.Label2[76], f.Label2[78]}) {
    w->setVisible(visible);
  }
}

void show_core_surface_results(Form1& f, bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{f.Label36[1], f.Label9, f.Label62[24],
                                                    f.Label36[2], f.Label16, f.Label62[2]}) {
    w->setVisible(visible);
  }
}

void show_cross_section_row(Form1& f, bool visible) {
  for (QWidget* w : std::initializer_list<QWidget*>{f.Label2[5], f.Bezeichnung5, f.Label2[6]}) {
    w->setVisible(visible);
  }
}

}  // namespace

void Form1::no_overhead_method_step() {
  // The resistance choice and AC table are hidden only when none of the four overhead method boxes
  // is ticked, so unticking one keeps them for the others.
  if (!ticked(Check2) && !ticked(Check3) && !ticked(Check4) && !ticked(Check5)) {
    show_resistance_group(false);
    show_ac_table(false);
  }
}

// Shared by Check2 to Check4. flag is that method's field in the input model; is_tb207 marks
// Check2, whose unticking also disables the transient tab unless Check5 is still ticked.
void Form1::overhead_method_click(QCheckBox* box, int16_t& flag, bool is_tb207) {
  model::InputData& d = model::input();
  if (ticked(box)) {
    flag = 1;
    d.Method_Puffer = 0;
    // Emits toggled only if Check6 was ticked, which would run Check6_Click's untick branch before
    // the lines below.
    Check6->setChecked(false);
    Check6->setEnabled(false);
    show_resistance_group(true);
    Option11->setEnabled(true);
    // With TB601 off, DC is forced (Resistance_mode 1, Option11 on) and the AC option is unticked
    // and locked; with TB601 on, both stay selectable. Any other value leaves the options alone.
    if (d.Method_TB601 == 1) {
      Option10->setEnabled(true);
    } else if (d.Method_TB601 == 0) {
      d.Resistance_mode = 1;
      set_option(Option11, true);
      set_option(Option10, false);
      Option10->setEnabled(false);
    }
    show_ac_table(true);
  } else {
    flag = 0;
    bool others_unticked = true;
    // Check6 is offered again only when no other box among Check2 to Check5 is still ticked.
    for (QCheckBox* other : {Check2, Check3, Check4, Check5}) {
      if (other != box && ticked(other)) others_unticked = false;
    }
    if (others_unticked) Check6->setEnabled(true);
    if (is_tb207 && !ticked(Check5)) set_transient_tab_enabled(false);
  }
  // Runs in both branches; after a tick it changes nothing, because box itself is ticked.
  no_overhead_method_step();
}

void Form1::Check2_Click() {
  overhead_method_click(Check2, model::input().Method_TB207, true);
}
void Form1::Check3_Click() {
  overhead_method_click(Check3, model::input().Method_Webs, false);
}
void Form1::Check4_Click() {
  overhead_method_click(Check4, model::input().Method_Kirn, false);
}

void Form1::Check5_Click() {
  model::InputData& d = model::input();
  if (ticked(Check5)) {
    d.Method_TB601 = 1;
    d.Method_Puffer = 0;
    Check6->setChecked(false);
    Check6->setEnabled(false);
    show_gmr_group(true);
    show_knee_point_group(true);
    Option11->setVisible(true);
    Option11->setEnabled(true);
    Label2[74]->setVisible(true);
    Label2[75]->setVisible(true);
    Option10->setEnabled(true);
    Option10->setVisible(true);
    Label46->setVisible(true);
    Label2[81]->setVisible(true);
    show_ac_table(true);
    // For Conductor_type 1, only Frame8, Text23 and their captions of the knee-point group stay;
    // the other six widgets are hidden again.
    if (d.Conductor_type == 1) {
      for (QWidget* w : std::initializer_list<QWidget*>{Text7, Label2[54], Label1[40], Text40,
                                                        Label2[56], Label1[50]}) {
        w->setVisible(false);
      }
    }
    show_quadratic_rows(*this, true);
    show_core_surface_results(*this, true);
  } else {
    d.Method_TB601 = 0;
    if (!ticked(Check2) && !ticked(Check3) && !ticked(Check4)) Check6->setEnabled(true);
    // The transient tab stays available only while Check2 is ticked, mirroring the is_tb207 case.
    if (!ticked(Check2)) set_transient_tab_enabled(false);
    show_gmr_group(false);
    show_knee_point_group(false);
    show_quadratic_rows(*this, false);
    show_core_surface_results(*this, false);
  }
  no_overhead_method_step();
}

void Form1::Check6_Click() {
  model::InputData& d = model::input();
  if (ticked(Check6)) {
    d.Method_Puffer = 1;
    d.Method_TB601 = 0;
    // Each setChecked(false) that changes a box emits toggled, so that box's own untick handler
    // runs here before the next line; the model flag is cleared first.
    Check5->setChecked(false);
    Check5->setEnabled(false);
    d.Method_TB207 = 0;
    Check2->setChecked(false);
    Check2->setEnabled(false);
    d.Method_Webs = 0;
    Check3->setChecked(false);
    Check3->setEnabled(false);
    d.Method_Kirn = 0;
    Check4->setChecked(false);
    Check4->setEnabled(false);
    // Unticking runs Check7_Click, which only reopens Text41 because Method_TB601 is already 0;
    // that is why the GMR fields are cleared explicitly below.
    Check7->setChecked(false);
    d.GMR_text.clear();
    d.GMR_entered = 0;
    d.GMR = 0.0F;
    show_gmr_group(false);
    show_cross_section_row(*this, false);
    show_resistance_group(false);
    show_ac_table(false);
  } else {
    d.Method_Puffer = 0;
    for (QCheckBox* box : {Check2, Check3, Check4, Check5}) box->setEnabled(true);
    // The transient tab is disabled on every untick; the four method boxes come back enabled, with
    // their ticks left as they are.
    set_transient_tab_enabled(false);
    show_cross_section_row(*this, true);
    show_resistance_group(true);
    show_ac_table(true);
  }
}

void Form1::Check7_Click() {
  model::InputData& d = model::input();
  // GMR_entered follows the box. Only under TB601 does unticking lock Text41 and discard the GMR
  // entry; otherwise the box stays open either way.
  d.GMR_entered = ticked(Check7) ? 1 : 0;
  if (d.Method_TB601 == 1 && !ticked(Check7)) {
    Text41->setEnabled(false);
    colours::set_back_colour(Text41, colours::button_face());
    Text41->clear();
    d.GMR_text.clear();
    d.GMR = 0.0F;
  } else {
    Text41->setEnabled(true);
    colours::set_back_colour(Text41, colours::kWhite);
  }
  Label1[55]->setVisible(true);
}

void Form1::Check1_Click() {
  model::InputData& d = model::input();
  d.Ambient_temperature_flag = ticked(Check1) ? 1 : 0;
  // With the Kirn method and Check1 ticked, Text36 is locked and takes a one-time copy of Text19's
  // text; the two are not kept in step afterwards.
  if (d.Method_Kirn == 1 && ticked(Check1)) {
    Text36->setEnabled(false);
    colours::set_back_colour(Text36, colours::kLightGrey);
    Text36->setText(Text19->text());
  } else {
    Text36->setEnabled(true);
    colours::set_back_colour(Text36, colours::kWhite);
  }
  Label1[55]->setVisible(true);
}

// ---- calculation direction ----

namespace {

void clear_range(model::TableRange& range) {
  // Resets every field of the range to its default.
  range = model::TableRange{};
}

void show_measured_pair(Form1& f, bool current) {
  // Acts only when Mess_merker is -1; current true shows Label92 and Text46 and hides Label93 and
  // Text47, and false does the reverse.
  if (model::settings().Mess_merker != -1) return;
  f.Label92->setVisible(current);
  f.Text46->setVisible(current);
  f.Label93->setVisible(!current);
  f.Text47->setVisible(!current);
}

// clear() runs before setEnabled(false), so any textChanged handler still sees the box enabled.
void close_box(QLineEdit* box) {
  colours::set_back_colour(box, colours::kLightGrey);
  box->clear();
  box->setEnabled(false);
}

// Unlike close_box, this keeps the box's text.
void open_box(QLineEdit* box) {
  colours::set_back_colour(box, colours::window_background());
  box->setEnabled(true);
}

// Leaving the temperature direction drops the result table's temperature range.
void leave_temperature_direction(Form1& f) {
  model::InputData& d = model::input();
  // Acts only when the temperature direction (-1) is the current one; otherwise the range and its
  // boxes are left as they are.
  if (d.Mode_current_from_temperature != -1) return;
  d.Table_temperature_range.start = {};
  f.Text5->clear();
  d.Table_temperature_range.end = {};
  f.Text6->clear();
  d.Table_temperature_range.step = {};
  f.Combo1->setCurrentIndex(-1);
  clear_range(d.Table_temperature_range);
}

}  // namespace

void Form1::Option1_Click() {
  model::InputData& d = model::input();
  // Only when coming from temperature-from-current (set by Option2 or Option9) are the current
  // range and its three boxes emptied and focus moved to Combo1.
  if (d.Mode_temperature_from_current == -1) {
    clear_range(d.Table_current_range);
    Text5->clear();
    Text6->clear();
    Combo1->setCurrentIndex(-1);
    clear_range(d.Table_current_range);
    Combo1->setFocus();
  }
  open_box(Text16);
  close_box(Text18);
  // The per-subconductor and bundle current texts become "0", while the entered texts are emptied.
  d.Current_per_subconductor_text = "0";
  d.Current_text.clear();
  close_box(Text39);
  d.Bundle_current_text = "0";
  d.Bundle_current_input_text.clear();
  // Each direction handler sets exactly one of the two mode fields to -1; Current_is_bundle_total
  // is -1 only after Option9.
  d.Mode_current_from_temperature = -1;
  d.Mode_temperature_from_current = 0;
  d.Current_is_bundle_total = 0;
  show_measured_pair(*this, true);
  Label1[55]->setVisible(true);
}

// Option2 and Option9 share the temperature-from-current mode and differ in the box that takes the
// current: Text18 per sub-conductor or Text39 for the bundle.
void Form1::Option2_Click() {
  model::InputData& d = model::input();
  leave_temperature_direction(*this);
  close_box(Text16);
  d.Conductor_temperature = 0.0;
  d.Conductor_temperature_text.clear();
  open_box(Text18);
  close_box(Text39);
  d.Bundle_current_text = "0";
  d.Bundle_current_input_text.clear();
  d.Mode_current_from_temperature = 0;
  d.Mode_temperature_from_current = -1;
  d.Current_is_bundle_total = 0;
  show_measured_pair(*this, false);
  Label1[55]->setVisible(true);
}

void Form1::Option9_Click() {
  model::InputData& d = model::input();
  leave_temperature_direction(*this);
  close_box(Text16);
  d.Conductor_temperature = 0.0;
  d.Conductor_temperature_text.clear();
  close_box(Text18);
  d.Current_per_subconductor_text = "0";
  d.Current_text.clear();
  open_box(Text39);
  d.Mode_current_from_temperature = 0;
  d.Mode_temperature_from_current = -1;
  d.Current_is_bundle_total = -1;
  show_measured_pair(*this, false);
  Label1[55]->setVisible(true);
}

void Form1::Rahmen3_MouseMove() {
  Bezeichnung17->clear();
}

// ---- resistance model ----

namespace {

void resistance_model_refresh(Form1& f) {
  // Reads both options, not just the clicked one. Exactly one ticked gives mode 1 (DC) or 2 (AC)
  // and greys the other side; none or both ticked give mode 0 with everything black.
  const bool dc = f.Option11->isChecked();
  const bool ac = f.Option10->isChecked();
  int16_t mode = 0;
  QColor dc_colour = colours::kBlack;
  QColor ac_colour = colours::kBlack;
  if (dc && !ac) {
    mode = 1;
    ac_colour = colours::kGrey;
  } else if (ac && !dc) {
    mode = 2;
    dc_colour = colours::kGrey;
  }
  model::input().Resistance_mode = mode;
  for (QWidget* w : std::initializer_list<QWidget*>{f.Option11, f.Bezeichnung14, f.Label2[75]}) {
    colours::set_fore_colour(w, dc_colour);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{f.Option10, f.Label46})
    colours::set_fore_colour(w, ac_colour);
  // Only these Label2 entries of the AC table take the colour; 10, 58, 62, 64, 65 and 82 keep
  // theirs.
  for (int i : {57, 69, 60, 70, 66, 71, 67, 73, 68, 72, 59, 83})
    colours::set_fore_colour(f.Label2[i], ac_colour);
  for (QLabel* l : {f.Label29, f.Label31, f.Label34, f.Label35, f.Label38, f.Label30, f.Label40,
                    f.Label41, f.Label42, f.Label43, f.Label44, f.Label47}) {
    colours::set_fore_colour(l, ac_colour);
  }
}

}  // namespace

void Form1::Option10_Click() {
  resistance_model_refresh(*this);
}
void Form1::Option11_Click() {
  resistance_model_refresh(*this);
}

// ---- bundle and input aids ----

void Form1::Combo3_Click() {
  const int entry = Combo3->currentIndex();
  // Entries 0 to 7 give 1 to 8 sub-conductors (entry 3 sets Bundle_count to 4); index -1 or any
  // other value leaves the count unchanged.
  if (entry >= 0 && entry <= 7) model::input().Bundle_count = static_cast<int16_t>(entry + 1);
  // The transient rows recompute their currents per sub-conductor, also while
  // their page is unavailable.
  for (int row = 1; row <= 6; ++row) {
    // Emitting textChanged with the unchanged text runs the row's connected handlers although
    // nothing changed; boxes that form::enabled_itself rejects are skipped.
    QLineEdit* current = state_boxes(row)[0];
    if (form::enabled_itself(current)) emit current->textChanged(current->text());
  }
  Label1[55]->setVisible(true);
}

void Form1::Command1_Click() {
  // The topic is stored in the shared static before the dialog opens, and it keeps that value
  // after the dialog closes.
  Additional_info_topic() = "GMR";
  form::show_additional_info(Additional_info_topic(), this);
  Form_Activate();
}

void Form1::Command10_Click() {
  Additional_info_topic() = "KPT";
  form::show_additional_info(Additional_info_topic(), this);
  Form_Activate();
}

void Form1::Command8_Click() {
  form::show_emissivity_dialog(this);
  Form_Activate();
}

void Form1::Set_captions_by_language() {
  form::Set_captions_by_language(this);
}

void Form1::Command15_Click() {
  open_input_document(15);
}
void Form1::Command16_Click() {
  open_input_document(16);
}

void Form1::open_input_document(int button) {
  // Button 15 picks entry 6 for German and 9 for English, button 16 picks 7 and 10.
  const int16_t ui = model::language().UI_language;
  model::Titles& t = model::titles();
  int entry = 0;
  if (ui == 1) {
    entry = button == 15 ? 6 : 7;
  } else if (ui == 2) {
    entry = button == 15 ? 9 : 10;
  }
  // For any other UI language, Pdf_paths[2] keeps its earlier path, and that path is opened.
  if (entry != 0) {
    t.Pdf_paths[2] =
        platform::help_document_path(t.Pdf_file_names[static_cast<std::size_t>(entry)]);
  }
  // The window state of the viewer (maximised, minimised) is the viewer's own here.
  const std::string path = t.Pdf_paths[2];
  const bool german = ui == 1;
  // The callback captures the path and language by value. Result kOpenNoApplication gets the
  // data-sheet wording plus viewer advice; any other result gets the shared failure text.
  shell::open_help_file(path, [path, german](int r) {
    model::Messages& m = model::messages();
    const int16_t language = german ? 1 : 2;
    if (r == platform::kOpenNoApplication) {
      // The data sheets word the viewer they ask for their own way.
      m.Msg_text = std::string(kNameIndent) + path + "\r\n" +
                   (german ? "ist nicht mit einer Anwendung verknüpft.\r\n"
                             "Zum Lesen dieses Dokumentes ist die Installation\r\n"
                             "eines PDF-Leseprogrammes auf ihrem PC erforderlich.\r\n"
                             "(bspw. Adobe Reader / www.adobe.com) .\r\n"
                           : "is not associated with an application.\r\n"
                             "Please install a PDF-Document Reader\r\n"
                             "like Adobe Reader (www.adobe.com) on your PC.\r\n") +
                   shell::pdf_viewer_advice(language);
    } else {
      m.Msg_text = shell::help_open_failure_text(path, r, language);
    }
    host().message_box(m.Msg_text, mb::kCritical, german ? "Fehlermeldung" : "Error");
  });
}

// ---- menus ----

void Form1::set_ui_language(int16_t language) {
  // The language is set in memory, in the Qt translations and in the settings store before the
  // menu marks and titles follow.
  model::language().UI_language = language;
  shell::apply_qt_translations(language);
  platform::save_setting(platform::kSettingsApp, "MultiLang", "LangId", std::to_string(language));
  m_userinterface_english->setChecked(language == 2);
  m_userinterface_german->setChecked(language == 1);
  model::Titles& t = model::titles();
  // Any language other than 1 takes the English set; title slots 2 and 3 take entries 0 and 3 of
  // it.
  const auto& set = language == 1 ? t.Title_strings_german : t.Title_strings_english;
  t.Title_strings_current[2] = set[0];
  t.Title_strings_current[3] = set[3];
  if (language == 1) {
    t.Title_strings_current[0] = "Stromstärke- / Temperaturberechnung von Seilen und Stromschienen";
    t.Title_strings_current[1] = "Stromstärke- /Temperaturberechnung von Seilen und Stromschienen";
    t.Shortcircuit_title_strings = {"Thermische Kurzschlußfestigkeit nach IEC 865-1", "Ferb V.2.0"};
  } else {
    t.Title_strings_current[0] =
        "Current and temperature calculations of overhead conductors and busbars";
    t.Title_strings_current[1] = t.Title_strings_current[0];
    t.Shortcircuit_title_strings = {
        "Short-circuit current - Thermal effect on bare conductors and equipment", "Hask V.2.0"};
  }
  Set_captions_by_language();
  // The caption routine leaves the texts of the result display in the old
  // language; a visit would calculate again and may ask, so they are written
  // from what the last run showed.
  Rewrite_result_page_texts(*this);
}

void Form1::set_print_language(int16_t language) {
  // Unlike set_ui_language, this leaves the titles and the result page texts unchanged.
  model::language().Print_language = language;
  platform::save_setting(platform::kSettingsApp, "MultiLang", "LangId_print",
                         std::to_string(language));
  m_printer_english->setChecked(language == 2);
  m_printer_german->setChecked(language == 1);
  Set_captions_by_language();
}

// The value is stored first: when the settings file cannot take it, the
// setting keeps its value and its mark, and the user is told.
void Form1::set_print_preview(int16_t mode) {
  shell::store_print_preview(mode);
  const int16_t now = model::print_control().Druckvorschau;
  mDruckvorschau_ein->setChecked(now == 1);
  mDruckvorschau_aus->setChecked(now == 2);
}

void Form1::set_start_window(int16_t mode) {
  auto& s = model::settings();
  // store_choice updates s.startfenster; the marks are then read back from it, as in
  // set_print_preview.
  shell::store_choice("startfenster", mode, s.startfenster, s.Start_window_text);
  const int16_t now = model::settings().startfenster;
  mstart_startfenster->setChecked(now == 1);
  mstartMesswertaufnahme->setChecked(now == 2);
}

void Form1::toggle_language_dialog() {
  // The item toggled its own mark before this runs: the mark it had is the opposite.
  const bool was_marked = !m_sprachwahlprogrammstart->isChecked();
  // A now-ticked item stores -1 and a now-unticked one stores 0; the final setChecked keeps the
  // state the item already toggled to.
  const int16_t value = was_marked ? 0 : -1;
  model::language().Show_language_dialog = value;
  platform::save_setting(platform::kSettingsApp, "MultiLang", "ShowDialog", std::to_string(value));
  m_sprachwahlprogrammstart->setChecked(!was_marked);
}

// ---- opening from the main window ----

void open_input_form(QWidget* owner) {
  model::session().Calc_caller_mode = 1;
  Prepare_form1_on_open();
  Reset_all_inputs();
  Form1& f = form1();
  // Passing the form's own flags keeps it a separate window; setParent with only a parent would
  // drop the window type and embed the form in its owner.
  if (owner != nullptr && f.parentWidget() != owner) f.setParent(owner, f.windowFlags());
  f.update();
  shell::exec_modal(f);
  // Closing the window unloads the form; the next opening loads it afresh.
  unload_form1();
}

void install_input_form_hooks() {
  shell::WindowHooks& hooks = shell::window_hooks();
  hooks.load_input_form = [] { form1(); };
  hooks.select_input_form_first_page = [] { form1().SSTab1->setCurrentIndex(0); };
  shell::set_input_form_opener([] {
    QWidget* owner = nullptr;
    // Scans all top-level windows for the name form_main; if several match, the last one wins, and
    // if none matches, the form opens without an owner.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("form_main")) owner = w;
    }
    open_input_form(owner);
  });
}

}  // namespace kelo
