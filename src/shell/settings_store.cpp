/*
 * Reads and writes the program's settings, moving keys of an INI file into the model's settings
 * cells and grouping writes into SettingsWrites scopes. Each write_ini call joins the thread's
 * outermost scope, or opens one of its own. It records only that scope's first failure and stops
 * waiting for the file lock once a wait ran out. The outermost scope's destructor then shows one
 * message built by settings_write_failure_text. read_settings_file runs each read as a separate
 * statement through the caller's runner: paths get the missing marker or data-folder defaults, and
 * switches get in-range numbers or their defaults.
 */
#include "shell/settings_store.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <memory>

#include "common/convert.h"
#include "common/host.h"
#include "common/system_reason.h"
#include "model/model.h"
#include "model/setting_codes.h"
#include "model/settings.h"
#include "platform/ini_file.h"
#include "platform/user_settings.h"

namespace kelo::shell {

using platform::kIniLongValue;
using platform::kIniShortValue;

// Filled only by the outermost scope; the failure details are taken from the first failed write
// alone, so the message names that file and reason and later failures never overwrite them.
struct SettingsWrites::State {
  Origin origin = kUser;
  bool failed = false;
  std::string path;  // of the first failure
  platform::FileResult failure;
  std::chrono::milliseconds lock_wait{0};  // how long the first failure waited for the lock
  // Set when a write failed with EWOULDBLOCK; later writes of the same scope then try without
  // waiting, so a batch of writes against a held lock costs at most one full wait.
  bool lock_ran_out = false;
};

namespace {

// The outermost scope of this thread, or nullptr.
thread_local SettingsWrites::State* current_scope = nullptr;

// Shared by all threads as a raw millisecond count so it can be atomic; it starts at the platform
// default and changes only through set_settings_lock_wait.
std::atomic<std::chrono::milliseconds::rep> lock_wait_ms{platform::kIniLockWait.count()};

// Whether the program's own writes told of a failure in this run.
std::atomic<bool> own_failure_told{false};

// A wait as the message words it: in whole seconds where it is some, else in
// milliseconds (a test's short wait), so the number is the wait as it was.
std::string wait_words(std::chrono::milliseconds wait, bool german) {
  const long long ms = wait.count();
  // For example, 3000 ms gives "3 seconds" and 1000 ms gives "1 second"; 1500 ms is not whole
  // seconds and gives "1500 milliseconds", so no fraction is rounded away.
  const bool seconds = ms % 1000 == 0;
  const long long n = seconds ? ms / 1000 : ms;
  const char* unit =
      seconds ? (german ? (n == 1 ? "Sekunde" : "Sekunden") : (n == 1 ? "second" : "seconds"))
              : (german ? (n == 1 ? "Millisekunde" : "Millisekunden")
                        : (n == 1 ? "millisecond" : "milliseconds"));
  return std::to_string(n) + " " + unit;
}

}  // namespace

// Builds a headline with the file on its own line, then a reason sentence. With a lock wait of
// 5000 ms in English, the reason reads "Another program is writing the settings: the file was not
// free within 5 seconds."
std::string settings_write_failure_text(const std::string& path,
                                        const platform::FileResult& failure,
                                        std::chrono::milliseconds lock_wait, int16_t ui_language) {
  const bool german = ui_language == 1;
  std::string why;
  // Only a system fault with EWOULDBLOCK is worded as another program's lock; every other failure
  // goes to the platform's reason sentence.
  if (failure.fault == platform::FileFault::kSystem && failure.error_number == EWOULDBLOCK) {
    // A write that did not wait only found the file taken.
    if (german)
      why = "Ein anderes Programm schreibt gerade die Einstellungen: die Datei war " +
            (lock_wait.count() > 0 ? "innerhalb von " + wait_words(lock_wait, true) + " " : "") +
            "nicht frei.";
    else
      why = "Another program is writing the settings: the file was not free" +
            (lock_wait.count() > 0 ? " within " + wait_words(lock_wait, false) : "") + ".";
  } else {
    why = platform::file_reason_sentence(failure, german);
  }
  return (german ? "Die Einstellungen konnten nicht gespeichert werden in der Datei"
                 : "The settings could not be saved to the file") +
         name_on_own_line(path) + "\r\n" + why;
}

// Only the first scope on a thread allocates State and becomes current. A scope made while one is
// open keeps outer_ null and adds nothing, so the outer scope's origin decides how failures are
// told.
SettingsWrites::SettingsWrites(Origin origin) {
  if (current_scope != nullptr) return;
  outer_ = new State;
  outer_->origin = origin;
  current_scope = outer_;
}

SettingsWrites::~SettingsWrites() {
  if (outer_ == nullptr) return;
  // Cleared first, so that the next SettingsWrites on this thread becomes outermost again.
  current_scope = nullptr;
  // Takes ownership, so State is freed on every return below, the early ones included.
  const std::unique_ptr<State> state(outer_);
  if (!state->failed) return;
  // For kProgram scopes the exchange lets only the run's first reported failure through; kUser
  // failures are told each time.
  if (state->origin == kProgram && own_failure_told.exchange(true)) return;
  try {
    message_box(settings_write_failure_text(state->path, state->failure, state->lock_wait,
                                            model::language().UI_language),
                mb::kOk + mb::kExclamation);
  } catch (...) {
    // A message that cannot be shown must not end the program from here.
  }
}

bool write_ini(std::string_view section, std::string_view key, std::string_view value) {
  const SettingsWrites one;  // a scope of its own when the caller opened none
  // current_scope is non-null here, because one either became it or found it already set.
  SettingsWrites::State& scope = *current_scope;
  auto& s = model::settings();
  // Zero once the scope's lock ran out; otherwise the shared wait is read afresh for each write.
  const std::chrono::milliseconds wait(scope.lock_ran_out ? 0 : lock_wait_ms.load());
  const platform::FileResult written =
      platform::ini_write(s.Ini_file_path, section, key, value, wait);
  if (written) return true;
  // Marks the lock as run out for every later write of this scope, even after the first failure
  // was already recorded.
  if (written.error_number == EWOULDBLOCK) scope.lock_ran_out = true;
  // Later failures still return false but leave the report unchanged; the wait recorded is the one
  // this write used, which is 0 when the lock had already run out.
  if (!scope.failed) {
    scope.failed = true;
    scope.path = s.Ini_file_path;
    scope.failure = written;
    scope.lock_wait = wait;
  }
  return false;
}

bool write_tumi(std::string_view key, std::string_view value) {
  return write_ini("Tumi", key, value);
}

bool store_choice(std::string_view key, int16_t value, int16_t& cell, std::string& text) {
  // The key is written before the cells change; the text is exactly the digits written, so 2 gives
  // "2".
  const std::string stored = std::to_string(value);
  if (!write_tumi(key, stored)) return false;
  cell = value;
  text = stored;
  return true;
}

bool store_print_preview(int16_t mode) {
  if (!store_choice("Druckvorschau", mode, model::print_control().Druckvorschau,
                    model::settings().Druckvorschau_text))
    return false;
  // Preview off (2) also selects printer output (Print_output 1); preview on leaves Print_output
  // as it was.
  if (mode == 2) model::print_control().Print_output = 1;
  return true;
}

std::chrono::milliseconds set_settings_lock_wait(std::chrono::milliseconds wait) {
  // Returns the previous wait; the new one applies to writes started afterwards.
  return std::chrono::milliseconds(lock_wait_ms.exchange(wait.count()));
}

void forget_settings_failure_told() {
  own_failure_told = false;
}

void save_multilang(std::string_view key, std::string_view value) {
  platform::save_setting(platform::kSettingsApp, "MultiLang", key, value);
}

std::string get_multilang(std::string_view key, std::string_view def) {
  return platform::get_setting(platform::kSettingsApp, "MultiLang", key, def);
}

bool parse_switch(std::string_view text, int lo, int hi, int16_t& out) {
  const std::string t = trim(text);
  if (t.empty()) return false;
  int value = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars takes an optional minus but no plus sign. ptr != last rejects trailing text, so
  // "2x" and "1.5" fail; a value too large for int fails with result_out_of_range, and any value
  // outside [lo, hi] fails as well.
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || value < lo || value > hi) return false;
  // out is changed only on success; every failure leaves it as it was.
  out = static_cast<int16_t>(value);
  return true;
}

int16_t get_multilang_number(std::string_view key, int16_t def) {
  // The default goes in as text as well, so a missing key yields def through the same parse; a
  // stored non-number also falls back to def.
  const std::string text = get_multilang(key, std::to_string(def));
  int16_t value = def;
  return parse_switch(text, INT16_MIN, INT16_MAX, value) ? value : def;
}

int16_t get_multilang_bool(std::string_view key, int16_t def) {
  // A missing key reads back as "-1" or "0", depending on def. Any number counts, so "5" gives -1;
  // "TRUE" gives -1 through the word test; "yes" returns def as it was passed.
  const std::string text = trim(get_multilang(key, def ? "-1" : "0"));
  int16_t value = 0;
  if (parse_switch(text, INT16_MIN, INT16_MAX, value)) return value != 0 ? -1 : 0;
  std::string lower;
  // Lowers ASCII letters only, the same in every locale.
  for (char c : text) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "true") return -1;
  if (lower == "false") return 0;
  return def;
}

void set_settings_paths(const std::string& appdata_folder, const std::string& data_folder_name) {
  auto& s = model::settings();
  s.Common_appdata_folder = appdata_folder;
  // All four paths derive from appdata_folder; Ini_file_path has to be set before any read or
  // write, since both use it.
  s.Ini_folder = appdata_folder + "/Lumbase V.6.0";
  s.Ini_file_path = s.Ini_folder + "/ozm_8160.ini";
  s.Data_folder = appdata_folder + "/" + data_folder_name;
}

bool add_default_settings() {
  auto& s = model::settings();
  // With neither section every key is missing, so the writes only add.
  if (platform::ini_has_section(s.Ini_file_path, "Seildatei") ||
      platform::ini_has_section(s.Ini_file_path, "Tumi"))
    return false;
  // One kProgram scope covers the whole batch, so a failing file is told at most once, and after
  // the first lock timeout the remaining writes stop waiting.
  const SettingsWrites own(SettingsWrites::kProgram);
  const std::string& d = s.Data_folder;
  write_ini("Seildatei", "Einseil1_dat", d + "/Einseil1.dat");
  write_tumi("Berechnungsdaten", d + "/kelo01.db");
  write_tumi("startfenster", "1");
  write_tumi("Druckvorschau", "1");
  write_tumi("Vollbildmodus", "1");
  write_tumi("worstcasedatenTumiV81", d + "/worstcas.db");
  write_tumi("Standardfalldaten", d + "/stcas.db");
  write_tumi("Excel_Leiterdaten_Merker", "2");
  write_tumi("Formel_Merker", "2");
  write_tumi("Gravi_merker", "1");
  write_tumi("wi_v_wi_merker", "-1");
  write_tumi("Mess_merker", "0");
  write_tumi("wzsz_merker", "2");
  write_tumi("cigre_TKW_merker", "1");
  write_tumi("Excel_Zelle_Array_Schreiben_Merker", "2");
  // True means the defaults were attempted; a write that failed does not change the result.
  return true;
}

namespace {

// A path value that is empty or begins with the marker counts as missing.
bool path_missing(const std::string& value) {
  // rfind from position 0 can match only at the start, which makes this a prefix test: the marker
  // itself, or any text beginning with it, counts as missing.
  return value.empty() || value.rfind(kMissingMarker, 0) == 0;
}

// A path key, stored as read.
void read_path(std::string_view section, std::string_view key, std::string& out) {
  auto& s = model::settings();
  // read_switch passes Ini_default_text as its default, so a switch read after any path read gets
  // the marker for a missing key; parse_switch rejects the marker, which yields def.
  s.Ini_default_text = std::string(kMissingMarker);
  out = platform::ini_read(s.Ini_file_path, section, key, kMissingMarker, kIniLongValue);
}

// A switch key: a whole number in its range, else the default.
void read_switch(std::string_view key, std::size_t max_chars, int lo, int hi, int16_t def,
                 int16_t& cell, std::string& text) {
  auto& s = model::settings();
  const std::string value =
      platform::ini_read(s.Ini_file_path, "Tumi", key, s.Ini_default_text, max_chars);
  // On success, text keeps the string as read; on failure both cells take def. For example, a
  // stored "3" for a 1..2 switch with default 1 gives cell 1 and text "1".
  if (parse_switch(value, lo, hi, cell)) {
    text = value;
  } else {
    cell = def;
    text = std::to_string(def);
  }
}

// A calculation setting: a code of its table, else the table's standard.
void read_switch(std::string_view key, std::size_t max_chars, const model::SettingCodes& codes,
                 int16_t& cell, std::string& text) {
  // The table supplies the range (first to last) and the fallback (standard).
  read_switch(key, max_chars, codes.first, codes.last, codes.standard, cell, text);
}

// The databases were once Access files named .mdb. A stored default name of
// those days whose file is not there stands for its .db sibling: read so and
// stored so.
void take_db_sibling(std::string_view key, std::string& path) {
  static constexpr std::string_view kOldNames[] = {"kelo01.mdb", "worstcas.mdb", "stcas.mdb"};
  const auto slash = path.find_last_of('/');
  const std::string_view name =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  bool old_default = false;
  // Only the bare file name is compared, and case matters: a folder of any name matches, but
  // "KELO01.MDB" does not.
  for (std::string_view old_name : kOldNames) old_default = old_default || name == old_name;
  std::error_code ec;
  // An error inside exists makes it return false, which counts as the file missing.
  if (!old_default || std::filesystem::exists(path, ec)) return;
  // Drops the four characters ".mdb", so "/x/stcas.mdb" becomes "/x/stcas.db".
  path = path.substr(0, path.size() - 4) + ".db";
  // The new path is written back under a kProgram scope, or inside a scope already open; the
  // in-memory path changes even when that write fails.
  const SettingsWrites own(SettingsWrites::kProgram);
  write_tumi(key, path);
}

void show_plain(const std::string& text) {
  host().message_box(text, mb::kOk, kAppTitle);
}

}  // namespace

void read_settings_file(const StatementRunner& run) {
  auto& s = model::settings();
  auto& lang = model::language();
  auto& msg = model::messages();
  auto& print = model::print_control();

  // Each lambda is one statement for run, so an error in one read does not stop the later ones;
  // their order matters, because later statements use cells the earlier ones set.
  run([&] { read_path("Seildatei", "Seildatenbanknamepluspfad", s.Conductor_db_program_path); });
  run([&] {
    if (!path_missing(s.Conductor_db_program_path)) return;
    // A value that only begins with the marker is reset to the bare marker.
    s.Conductor_db_program_path = std::string(kMissingMarker);
    // Only UI languages 2 and 1 get a message; any other language leaves the marker without
    // telling the user.
    if (lang.UI_language == 2) {
      msg.Msg_text =
          "There is no filepath selected for using the conductor database Lumbase !\r\n"
          "Please select it unter the menu item:\r\n"
          "< Settings / Specify path for conductor database (Lumbase)...>\r\n";
      show_plain(msg.Msg_text);
    } else if (lang.UI_language == 1) {
      msg.Msg_text =
          "Es wurde bisher kein Verzeichnispfad zum Zugriff auf die Seildatenbank festgelegt !\r\n"
          "Bitte tun Sie dieses im Menüpunkt  <Einstellungen/Verzeichnispfad der Seildatenbank "
          "festlegen>\r\n";
      show_plain(msg.Msg_text);
    }
  });

  run([&] { read_path("Seildatei", "Einseil1_dat", s.Transfer_file_path); });
  run([&] {
    if (!path_missing(s.Transfer_file_path)) return;
    // Unlike the database message, every language other than German gets the English text here.
    if (lang.UI_language == 1) {
      msg.Msg_text =
          "Es wurde bisher keine Verbindungsdatei und Pfad zum Datenaustasuch der Programme Tumi "
          "und Lumbase definiert!\r\n"
          "Das Programm Tumi wird nun beendet, bitte starten Sie zunächst einmalig das Programm "
          "Lumbase.\r\n"
          "Hiermit wird automatisch die benötigte Verbindung zwischen den beiden Programmen "
          "definiert.\r\n";
    } else {
      msg.Msg_text =
          "There is no connection file and path defined for communication between Kelo and "
          "Lumbase !\r\n"
          "This application will be closed now, please start the application Lumbase one time.\r\n"
          "This will auto-define the connection between both applications.\r\n";
    }
    show_plain(msg.Msg_text);
  });
  // Also when the message could not be shown.
  run([&] {
    if (path_missing(s.Transfer_file_path)) host().end_program();
  });

  run([&] {
    read_path("Tumi", "Berechnungsdaten", s.Calc_data_db_path);
    if (!path_missing(s.Calc_data_db_path)) {
      // The .mdb-to-.db swap comes first, so the folder is taken from the final path.
      take_db_sibling("Berechnungsdaten", s.Calc_data_db_path);
      const auto slash = s.Calc_data_db_path.find_last_of('/');
      // A bare file name has no folder of its own: it is looked for in the data folder.
      s.Calc_data_dir =
          slash == std::string::npos ? s.Data_folder : s.Calc_data_db_path.substr(0, slash);
    } else {
      // The fallback is used in memory only; it is not written back to the file.
      s.Calc_data_db_path = s.Data_folder + "/kelo01.db";
      s.Calc_data_dir = s.Data_folder;
    }
  });

  run([&] {
    read_switch("startfenster", kIniLongValue, 1, 2, 1, s.startfenster, s.Start_window_text);
  });
  run([&] {
    read_switch("Druckvorschau", kIniLongValue, 1, 2, 1, print.Druckvorschau, s.Druckvorschau_text);
  });
  run([&] {
    // Must follow the Druckvorschau read; preview off selects printer output, as
    // store_print_preview does.
    if (print.Druckvorschau == 2) print.Print_output = 1;
  });
  run([&] {
    read_switch("Vollbildmodus", kIniLongValue, 1, 2, 1, s.Vollbildmodus, s.Vollbildmodus_text);
  });

  // The print language falls back to UI_language as it stands when this statement runs.
  run([&] { lang.Print_language = get_multilang_number("LangId_print", lang.UI_language); });

  run([&] {
    read_path("Tumi", "worstcasedatenTumiV81", s.Quick_access_db_path);
    if (path_missing(s.Quick_access_db_path))
      s.Quick_access_db_path = s.Data_folder + "/worstcas.db";
    else
      take_db_sibling("worstcasedatenTumiV81", s.Quick_access_db_path);
  });
  run([&] {
    read_path("Tumi", "Standardfalldaten", s.Standard_case_db_file);
    if (path_missing(s.Standard_case_db_file))
      s.Standard_case_db_file = s.Data_folder + "/stcas.db";
    else
      take_db_sibling("Standardfalldaten", s.Standard_case_db_file);
  });

  run([&] {
    // These switches are read with kIniShortValue as the character limit instead of kIniLongValue.
    read_switch("Excel_Leiterdaten_Merker", kIniShortValue, 1, 2, 2, s.Excel_Leiterdaten_Merker,
                s.Excel_Leiterdaten_Merker_text);
  });
  run([&] {
    read_switch("Formel_Merker", kIniLongValue, model::kFormulaCodes,
                model::session().Formel_merker, s.Formel_merker_text);
  });
  run([&] {
    read_switch("Gravi_merker", kIniLongValue, model::kGravityCodes, s.Gravi_merker,
                s.Gravi_merker_text);
  });
  // Must follow the Gravi_merker read, because Gravity is derived from the value just stored, its
  // default included.
  run([&] { model::session().Gravity = model::gravity_of(s.Gravi_merker); });

  run([&] {
    // This switch and Mess_merker use -1 and 0 as their only values; wi_v_wi defaults to -1,
    // Mess_merker to 0.
    read_switch("wi_v_wi_merker", kIniShortValue, -1, 0, -1, model::session().wi_v_wi_merker,
                s.wi_v_wi_merker_text);
  });
  run([&] {
    read_switch("Mess_merker", kIniShortValue, -1, 0, 0, s.Mess_merker, s.Mess_merker_text);
  });
  run([&] {
    read_switch("wzsz_merker", kIniShortValue, model::kSummerTimeCodes,
                model::session().wzsz_merker, s.wzsz_merker_text);
  });
  // Heat capacity without its temperature coefficient lasts only while the program runs.
  run([&] {
    model::session().cigre_TKW_merker = 1;
    s.cigre_TKW_merker_text = "1";
  });
  run([&] {
    read_switch("Excel_Zelle_Array_Schreiben_Merker", kIniShortValue, 1, 2, 2,
                s.Excel_Zelle_Array_Schreiben_Merker, s.Excel_Zelle_Array_Schreiben_Merker_text);
  });
}

}  // namespace kelo::shell
