// What a batch does with its workbook as a file: refused before anything is
// computed when it cannot be written, locked while the batch holds it, never
// overwritten when another program changed it meanwhile (the results go to a
// new file beside it), and a save that fails said as such, never as success.

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <zip.h>

#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>

#include "common/runtime_error.h"
#include "common/system_reason.h"
#include "excel/advice.h"
#include "excel/progress.h"
#include "excel/sheet_cell.h"
#include "excel_fixture.h"
#include "left_over_text.h"
#include "platform/safe_file.h"
#include "platform/workbook.h"
#include "platform/workbook/archive.h"
#include "platform/workbook_lock.h"
#include "support/file_faults.h"
#include "support/held_child.h"
#include "support/oracle_programs.h"
#include "support/syscall_faults.h"
#include "support/system_reasons.h"
#include "support/user_namespace.h"
#include "support/zip_records.h"

namespace kelo::test {
namespace {

namespace fs = std::filesystem;
namespace xlsx = platform::xlsx;
using excel::frm_excel_io;

constexpr const char* kBook = "Meine Berechnung.xlsx";
// What the message of results lost to a full disk or quota ends with.
constexpr const char* kFreeSpaceDe =
    "Bitte schaffen Sie auf jenem Datenträger Platz (oder in Ihrem Kontingent), dann starten Sie "
    "die Berechnung erneut: sie berechnet dieselben Ergebnisse.";
constexpr const char* kFreeSpaceEn =
    "Please free space on that disk (or in your quota), then start the calculation again: it "
    "computes the same results.";
constexpr const char* kOffice = ".~lock.Meine Berechnung.xlsx#";
constexpr const char* kOwner = "~$Meine Berechnung.xlsx";
constexpr const char* kForeignOffice =
    ",jdoe,jdoe,desk,01.02.2024 10:00,file:///home/jdoe/.config/libreoffice/4;";

std::string this_host() {
  char host[256] = {};
  return ::gethostname(host, sizeof host - 1) == 0 ? host : "";
}

// The time an office lock file gives (its fields ",user,user,host,time,url;").
std::string office_lock_time(const std::string& file) {
  const std::string content = read_bytes(file);
  std::smatch m;
  if (!std::regex_search(content, m, std::regex(R"(,(\d\d\.\d\d\.\d{4} \d\d:\d\d),file://)")))
    return "<no time in " + content + ">";
  return m[1];
}

// The letters of a hidden file's name ".NAME.kelo-XXXXXX" (".swap" after
// them or not), which make its copy's name one of its own.
std::string letters_of(const std::string& hidden) {
  const std::string name = fs::path(hidden).filename().string();
  const std::string letters = name.substr(name.rfind(".kelo-") + 6);
  return letters.substr(0, letters.find('.'));
}

// How hidden files are copied to where the user can write, under a name
// ending in .xlsx: in a file manager on a desktop, by lines pasted in a
// terminal without one (lines, "\r\n    cd ..." and "\r\n    cp ..."). named:
// the copy's name was given just before; user_file: a file that is no zip
// archive is among them, which is kept otherwise.
std::string how_to_copy(const std::string& lines, bool one, bool named, bool de,
                        bool user_file = false) {
  const bool one_copy = lines.find("\r\n    cp ") == lines.rfind("\r\n    cp ");
  if (de)
    return "\r\nAuf einem Desktop: lassen Sie in einem Dateimanager verborgene Dateien anzeigen "
           "(in den meisten mit Strg+H oder im Menü „Ansicht“), öffnen Sie den Ordner der "
           "verborgenen " +
           std::string(named ? "Datei, kopieren Sie die Datei in einen Ordner, in den Sie "
                               "schreiben dürfen, und geben Sie der Kopie diesen Namen."
                       : one ? "Datei, kopieren Sie die Datei in einen Ordner, in den Sie "
                               "schreiben dürfen, und geben Sie der Kopie einen Namen, der auf "
                               ".xlsx endet."
                             : "Dateien, kopieren Sie jede, die Sie behalten, in einen Ordner, in "
                               "den Sie schreiben dürfen, und geben Sie der Kopie einen Namen, der "
                               "auf .xlsx endet.") +
           (user_file ? " Eine Datei, die kein Zip-Archiv ist, öffnen Sie mit dem Programm, zu dem "
                        "sie gehört; um sie zu behalten, benennen Sie sie in einen Namen Ihrer "
                        "Wahl um, der nicht mit einem Punkt beginnt."
                      : "") +
           " Ohne Desktop: diese Zeilen, in einem Terminal eingefügt, kopieren " +
           (named      ? "sie unter diesem Namen"
            : one_copy ? "sie unter einem solchen Namen"
                       : "jede unter einem solchen Namen") +
           " in Ihren persönlichen Ordner und ersetzen dort keine Datei:" + lines;
  return "\r\nOn a desktop: show hidden files in a file manager (in most with Ctrl+H, or in the "
         "View menu), open the folder of the hidden " +
         std::string(named ? "file, copy the file to a folder you can write to and give the copy "
                             "that name."
                     : one ? "file, copy the file to a folder you can write to and give the copy "
                             "a name ending in .xlsx."
                           : "files, copy each you keep to a folder you can write to and give the "
                             "copy a name ending in .xlsx.") +
         (user_file ? " A file that is no zip archive: open it with the program it belongs to, "
                      "and to keep it, rename it to a name of your choice that does not begin "
                      "with a dot."
                    : "") +
         " Without a desktop: these lines, pasted in a terminal, copy " +
         (one_copy ? "it" : "each") + " to your home folder under " +
         (named ? "that name" : "such a name") + " and replace no file there:" + lines;
}

// The lines that copy hidden files of folder (paths of the tests' own,
// without a quote) to the home folder: into that folder, then one line for
// each file's name and its copy's.
std::string copy_lines(const fs::path& folder,
                       const std::vector<std::pair<std::string, std::string>>& copies) {
  std::string lines = "\r\n    cd -- '" + folder.string() + "'";
  for (const auto& [name, copy] : copies)
    lines += "\r\n    cp -n -- '" + name + "' ~/'" + copy + "'";
  return lines;
}

std::string copy_line(const std::string& hidden, const std::string& copy) {
  return copy_lines(fs::path(hidden).parent_path(), {{fs::path(hidden).filename().string(), copy}});
}

// How the user keeps the only copy of the results, a hidden file in a
// folder that may be read-only: by a copy under a name a spreadsheet
// program opens, the name the hidden file was made for (stem) with the
// hidden name's letters, in a folder they may write to: the one name the
// notice of hidden files gives it too.
std::string only_copy(const std::string& hidden, bool de,
                      const std::string& stem = "Meine Berechnung") {
  const std::string copy = stem + " (" + letters_of(hidden) + ").xlsx";
  return (de ? "\r\nDie Ergebnisse stehen in keiner anderen Datei. Die Datei ist verborgen (ihr "
               "Name beginnt mit einem Punkt): eine Dateiauswahl zeigt sie nur, wo verborgene "
               "Dateien angezeigt werden. Um die Ergebnisse zu behalten, kopieren Sie sie in einen "
               "Ordner, in den Sie schreiben dürfen, unter einem Namen, der auf .xlsx endet, "
               "etwa\r\n   "
             : "\r\nThe results are in no other file. The file is hidden (its name begins with a "
               "dot): a file chooser lists it only where hidden files are shown. To keep the "
               "results, copy it to a folder you can write to under a name ending in .xlsx, such "
               "as\r\n   ") +
         copy + how_to_copy(copy_line(hidden, copy), true, true, de);
}

// The start of the notice of hidden files beside the workbook at path: of
// one file, or of more.
std::string hidden_files_head(const std::string& path, bool one, bool de) {
  if (de)
    return "Neben der Arbeitsmappe\r\n   " + path +
           (one ? "\r\nsteht eine verborgene Datei, die eine fehlgeschlagene oder abgebrochene "
                  "Speicherung hinterlassen haben kann."
                : "\r\nstehen verborgene Dateien, die fehlgeschlagene oder abgebrochene "
                  "Speicherungen hinterlassen haben können.");
  return "Beside the workbook\r\n   " + path +
         (one ? "\r\nthere is a hidden file that a save which failed or broke off may have left."
              : "\r\nthere are hidden files that saves which failed or broke off may have "
                "left.");
}

// Which of the files the user is to look into the notice asks them to
// remove: all, none (it says of each whose it is to remove), those they
// may remove, or their own one, or their own several, beside other users'
// files.
enum class Removal { kAll, kNone, kSome, kTheirOwnOne, kTheirOwn };

// What the notice asks of the files the user is to look into, after what it
// says of each: that the files are hidden (one: it names one file), to look
// into them and keep what they need, and to remove them as removal says.
// others: it names files besides that another user alone may read; rest_one:
// one file is left to look into.
std::string look_into(bool one, bool others, bool rest_one, Removal removal, bool de) {
  if (de)
    return std::string(one ? "\r\nDie Datei ist verborgen (ihr Name beginnt mit einem Punkt): "
                           : "\r\nDie Dateien sind verborgen (ihre Namen beginnen mit einem "
                             "Punkt): ") +
           "eine Dateiauswahl zeigt sie nur, wo verborgene Dateien angezeigt werden. Bitte sehen "
           "Sie " +
           (!others    ? "sie"
            : rest_one ? "die andere Datei"
                       : "die anderen Dateien") +
           " durch und behalten Sie, was Sie brauchen (eine Arbeitsmappe: kopieren Sie sie in "
           "einen Ordner, in den Sie schreiben dürfen, unter einem Namen, der auf .xlsx endet)" +
           (removal == Removal::kAll           ? ", und löschen Sie sie dann."
            : removal == Removal::kNone        ? "."
            : removal == Removal::kTheirOwnOne ? ", und löschen Sie dann Ihre eigene."
            : removal == Removal::kTheirOwn    ? ", und löschen Sie dann Ihre eigenen."
                                               : ", und löschen Sie dann jene, die Sie löschen "
                                                 "dürfen.") +
           " Das Programm löscht sie nicht.";
  return std::string(one ? "\r\nThe file is hidden (its name begins with a dot): a file chooser "
                           "lists it only where hidden files are shown."
                         : "\r\nThe files are hidden (their names begin with a dot): a file "
                           "chooser lists them only where hidden files are shown.") +
         " Please look into " +
         (!others    ? (rest_one ? "it" : "them")
          : rest_one ? "the other file"
                     : "the other files") +
         " and keep what you need (a workbook: copy it to a folder you can write to under a name "
         "ending in .xlsx)" +
         (removal == Removal::kAll    ? (rest_one ? ", then remove it." : ", then remove them.")
          : removal == Removal::kNone ? "."
          : removal == Removal::kTheirOwnOne || removal == Removal::kTheirOwn
              ? ", then remove yours."
              : ", then remove those you may remove.") +
         (rest_one ? " The program does not remove it." : " The program does not remove them.");
}

// The notice of hidden files a save may have left, around what it says of
// each (files: "\r\nDie verborgene Datei ..." or "\r\nThe hidden file ..."),
// with the command lines that copy them (commands, "\r\n    cp ..."); with
// none, without the ways to copy them.
std::string hidden_files_notice(const std::string& path, bool one, const std::string& files,
                                const std::string& commands, bool de, bool user_file = false) {
  return hidden_files_head(path, one, de) + files + look_into(one, false, one, Removal::kAll, de) +
         (commands.empty() ? "" : how_to_copy(commands, one, false, de, user_file));
}

// The notice of one hidden file, with its command: its copy named as the
// file it stands for (stem, such as "Meine Berechnung") and its letters.
std::string hidden_file_notice(const std::string& path, const std::string& files,
                               const std::string& hidden, const std::string& stem, bool de) {
  return hidden_files_notice(path, true, files,
                             copy_line(hidden, stem + " (" + letters_of(hidden) + ").xlsx"), de);
}

// The lines of a text a user pastes into a terminal: its indented lines
// that are commands, as the box shows them (a line break of either kind
// ends a line).
std::vector<std::string> terminal_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    if (at < text.size() && text[at] != '\r' && text[at] != '\n') {
      line += text[at];
      continue;
    }
    if (line.starts_with("    cd ") || line.starts_with("    cp ")) lines.push_back(line);
    line.clear();
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') ++at;
  }
  return lines;
}

// Runs lines as a user pastes them into a shell, one after the other, with
// their home folder home (a path of the tests' own, without a quote),
// from another folder. Each line runs whatever the one before did.
Ran pasted(const std::vector<std::string>& lines, const fs::path& home) {
  std::string script = "HOME='" + home.string() + "'; export HOME; cd /\n";
  for (const std::string& line : lines) script += line + "\n";
  return run_shell(script);
}

// A run that went through and said nothing.
::testing::AssertionResult ran_quietly(const Ran& ran) {
  if (!ran_well(ran)) return ran_well(ran);
  if (!ran.err.empty()) return ::testing::AssertionFailure() << ran.command << ":\n" << ran.err;
  return ::testing::AssertionSuccess();
}

// The results cell M4 of a hidden file the message names as their copy,
// copied under a name ending in .xlsx as the message asks, as openpyxl
// reads it; the copy goes with judge, a folder of the tests' in work.
std::string results_cell_of_hidden_copy(const std::string& hidden, const fs::path& work) {
  const fs::path judge = work / "judge";
  fs::create_directories(judge);
  fs::copy_file(hidden, judge / "copy.xlsx");
  std::string value = openpyxl_cell(judge / "copy.xlsx", "variable_input_result", "M4", judge);
  fs::remove_all(judge);
  return value;
}

// What the notice says of a hidden file that is a whole archive.
std::string whole_archive_named(const std::string& file, bool de) {
  return de ? "\r\nDie verborgene Datei\r\n   " + file +
                  "\r\nist ein vollständiges Zip-Archiv, etwa eine Arbeitsmappe, und kann die "
                  "einzige Kopie der Ergebnisse einer Berechnung sein."
            : "\r\nThe hidden file\r\n   " + file +
                  "\r\nis a complete zip archive, such as a workbook, and may be the only copy of "
                  "the results of a calculation.";
}

// The refusal of a workbook at path (real: the file a link leads to, or
// empty) whose name, or where path_counts its whole path, takes length
// bytes where most fit.
std::string too_long(const std::string& path, const std::string& real, std::size_t length,
                     std::size_t most, bool de, bool path_counts) {
  const std::string shorter = std::to_string(length - most);
  const bool one = length - most == 1;
  if (de)
    return "Die Arbeitsmappe\r\n   " + path + "\r\n" +
           (real.empty() ? "hat" : "führt zur Datei\r\n   " + real + "\r\nund diese hat") +
           (path_counts ? " einen zu langen Pfad" : " einen zu langen Namen") +
           " für die Dateien, die das Programm neben ihr anlegt (Sperr- und Ergebnisdateien): " +
           (path_counts ? "Der Pfad ist mit Ordnern, Namen und Endung "
                        : "Der Name ist mit seiner Endung ") +
           std::to_string(length) + " Bytes lang und darf höchstens " + std::to_string(most) +
           " Bytes lang sein; er muss also um " + shorter + (one ? " Byte" : " Bytes") +
           " kürzer werden. Buchstaben wie ä, ö, ü und ß zählen je zwei Bytes, Buchstaben "
           "ohne Umlaut oder Akzent und Ziffern je eines. Es wurde nichts berechnet.\r\nBitte " +
           (path_counts ? "legen Sie die Arbeitsmappe in einen Ordner mit kürzerem Pfad oder "
                          "geben Sie ihr einen kürzeren Namen"
                        : "geben Sie der Arbeitsmappe einen kürzeren Namen") +
           " und starten Sie die Berechnung erneut.";
  return "The workbook\r\n   " + path + "\r\n" +
         (real.empty() ? "has" : "leads to the file\r\n   " + real + "\r\nwhich has") +
         (path_counts ? " a path too long" : " a name too long") +
         " for the files the program writes beside it (lock and results files): " +
         (path_counts ? "its path, with its folders, name and ending, takes "
                      : "its name, with its ending, takes ") +
         std::to_string(length) + " bytes and may take at most " + std::to_string(most) +
         " bytes, so it must be " + shorter + (one ? " byte" : " bytes") +
         " shorter. Letters such as ä, é and ß take two bytes each, plain letters and digits "
         "one. Nothing was calculated.\r\nPlease " +
         (path_counts ? "move the workbook to a folder of a shorter path or give it a shorter "
                        "name, and start the calculation again."
                      : "give the workbook a shorter name and start the calculation again.");
}

std::string cell(const std::string& path, const char* sheet, int32_t row, int32_t column) {
  platform::WorkbookOpening o = platform::Workbook::open(path);
  if (!o.workbook || o.workbook->select_sheet(sheet) != platform::SheetSelection::kSelected)
    return "<cannot read>";
  return excel::cell_text(o.workbook->read(row, column));
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Whether path is a hidden file of ours for a results file of the workbook
// kBook, in either language (not one of its lock files', which are made the
// same way).
bool results_temp(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name.starts_with(".Meine Berechnung - ") && name.find(".kelo-") != std::string::npos;
}

// In a held child: holds it at the first of calls that concerns a hidden
// file of a results file (as results_temp tells), until the test lets it go.
void hold_at_first_results_temp(HeldChild& self, const std::vector<long>& calls) {
  const bool watched =
      watch_system_calls(calls, [&self, held = false](long, const std::string& p) mutable {
        if (!held && results_temp(p)) {
          held = true;
          self.wait_here(p);
        }
        return CallVerdict::kGo;
      });
  if (!watched) ::_exit(2);
}

// Why a test whose batch runs as another user skips.
constexpr const char* kSettingsOutOfReach =
    "the tests' settings are in a folder no other user may pass through (a TMPDIR of one's "
    "own): the other user's batch could not read them";

// Runs a batch it is given as another user, or returns 3 where it cannot
// become that user.
using Become = std::function<int(const std::function<int()>& batch)>;

// What a refusal of a read-only folder, or of another user's read-only
// workbook, says to do.
constexpr const char* kCopyToWritableFolder =
    "\r\nBitte kopieren Sie die Arbeitsmappe in einen Ordner, in den Sie schreiben dürfen, und "
    "starten Sie die Berechnung mit der Kopie.";
// What the refusal of a file that is no workbook says to do, in German and
// in English.
constexpr const char* kSaveAsWorkbook[] = {
    "Bitte wählen Sie eine gültige Arbeitsmappe aus: Speichern Sie diese im "
    "Tabellenkalkulationsprogramm als Excel-Arbeitsmappe (.xlsx) ohne Kennwort zum Öffnen und "
    "starten Sie die Berechnung mit dieser Datei.",
    "Please select a valid workbook: save this one in the spreadsheet program as an Excel workbook "
    "(.xlsx) without a password to open it, and start the calculation with that file."};

class WorkbookSavingTest : public ExcelTest {
 protected:
  WorkbookSavingTest() {
    // Distinct from their value after a successful batch.
    model::input_switches().Reset_inputs_enabled = 0;
    model::input_switches().Form1_init_enabled = 0;
    model::settings().Excel_Leiterdaten_Merker = 2;
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 2;
  }

  void start(int16_t mode, const std::string& path) {
    asked_.clear();
    choose({path});
    model::excel().Excel_calc_mode = mode;
    excel::FrmExcelIO& d = frm_excel_io();
    d.show();
    d.Command1->click();
  }

  // A batch of the mode on path that is to be refused before any input is
  // read: the one message it gave.
  std::string refused_before_reading(int16_t mode, const std::string& path) {
    bool worked = false;
    excel::batch_steps().fixed_input_static = [&] { worked = true; };
    excel::batch_steps().fixed_input_transient = [&] { worked = true; };
    start(mode, path);
    excel::reset_batch_steps();
    EXPECT_FALSE(worked);
    EXPECT_EQ(host_->messages.size(), 1u);
    return host_->messages.empty() ? std::string() : host_->messages[0].text;
  }

  // The row step of the mode, to be replaced by a test.
  static std::function<void()>& rows(int16_t mode) {
    return mode == 1 ? excel::batch_steps().rows_static : excel::batch_steps().rows_transient_array;
  }

  // A steady batch on path during whose rows another program saves edited
  // over the workbook.
  void start_with_change_by_another(const std::string& path, const std::vector<char>& edited) {
    const std::function<void()> real_rows = rows(1);
    rows(1) = [&] {
      real_rows();
      write_file(path, edited);
    };
    start(1, path);
    rows(1) = real_rows;
  }

  std::vector<std::string> names() const { return folder_names(work_.path()); }
  // The path of the file beside the workbook whose name ends in (or, where
  // at_start, begins with) part; empty where there is none.
  std::string path_named(std::string_view part, bool at_start = false) const {
    for (const std::string& n : names())
      if (at_start ? n.starts_with(part) : n.ends_with(part)) return (work_.path() / n).string();
    return {};
  }
  // The one message a calculation with path shows, in the interface
  // language given (1 German, 2 English).
  std::string only_message(const std::string& path, int16_t language) {
    model::language().UI_language = language;
    host_->messages.clear();
    start(2, path);
    if (host_->messages.size() != 1)
      return "<" + std::to_string(host_->messages.size()) + " messages>";
    return host_->messages[0].text;
  }

  // A batch killed while it holds the workbook at path: both its lock
  // files are left.
  void killed_holding(const std::string& path) {
    const int ended = run_in_child([&] {
      excel::batch_steps().rows_transient_cells = [] { ::kill(::getpid(), SIGKILL); };
      model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
      start(2, path);
      return 1;
    });
    ASSERT_EQ(ended, -1);  // killed
    ASSERT_EQ(names(), (std::vector<std::string>{kOffice, kBook, kOwner}));
  }

  void empty_folder() const {
    for (const std::string& n : names()) fs::remove(work_.path() / n);
  }

  // Everything the dialog shows, as the user reads it.
  static std::string shown() {
    const excel::FrmExcelIO& d = frm_excel_io();
    return d.Label1->text().toStdString() + "|" + d.Label2->text().toStdString() + "|" +
           d.Bezeichnung7->text().toStdString();
  }

  bool succeeded() const { return model::input_switches().Reset_inputs_enabled == -1; }

  // Why a test whose batch runs as kGroupMember skips: empty where it can
  // run (the tests' settings then opened to that user).
  [[nodiscard]] static std::string why_a_member_cannot_run() {
    if (!running_as_root())
      return "needs root to become a member of the workbook's group other than its owner";
    return open_settings_to_others() ? std::string() : kSettingsOutOfReach;
  }

  // What a batch on path says in a forked child that becomes another user
  // by become: its messages, each ended by '|', then its display;
  // "<computed>" first where anything was computed.
  std::string said_by_batch_as(int16_t language, const std::string& path, const Become& become) {
    ChildText said;
    const int code = run_in_child([&] {
      return become([&] {
        model::language().UI_language = language;
        host_->messages.clear();
        bool worked = false;
        excel::batch_steps().fixed_input_static = [&] { worked = true; };
        excel::batch_steps().fixed_input_transient = [&] { worked = true; };
        start(2, path);
        if (worked || succeeded()) said.send("<computed>");
        for (const auto& m : host_->messages) said.send(m.text + "|");
        said.send(model::excel().Excel_progress_text1);
        return 0;
      });
    });
    const std::string text = said.received();
    return code == 0 ? text : "<the child ended with " + std::to_string(code) + ">" + text;
  }

  // What the messages say (each ended by '|') when body runs in a forked
  // child in the language; body returns 0 when it went as staged.
  std::string said_in_child(int16_t language, const std::function<int()>& body) {
    ChildText said;
    const int result = run_in_child([&] {
      model::language().UI_language = language;
      host_->messages.clear();
      if (const int e = body(); e != 0) return e;
      for (const auto& m : host_->messages) said.send(m.text + "|");
      return 0;
    });
    const std::string text = said.received();
    return result == 0 ? text : "<the child ended with " + std::to_string(result) + ">";
  }

  // What a transient batch on path that is to fail says, its boxes (each
  // ended by \x1f) and its display, when it runs in a forked child after
  // stage, which sets staged once the fault it sets up has come.
  struct Said {
    int result = 0;
    std::string boxes, display;
  };
  Said said_by_failed_batch(const std::string& path,
                            const std::function<void(bool& staged)>& stage) {
    return said_by_batch_at_save(path, stage, false);
  }
  // The same for a batch that is to end as saved (its results beside the
  // workbook) where saved.
  Said said_by_batch_at_save(const std::string& path,
                             const std::function<void(bool& staged)>& stage, bool saved) {
    ChildText said;
    const int result = run_in_child([&] {
      host_->messages.clear();
      bool staged = false;
      stage(staged);
      excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, "1225"); };
      model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
      start(2, path);
      if (!staged) return 3;
      if (succeeded() != saved) return 1;
      for (const auto& m : host_->messages) said.send(m.text + "\x1f");
      said.send("\x1e" + model::excel().Excel_progress_text1);
      return 0;
    });
    const std::string text = said.received();
    const std::size_t split = text.find('\x1e');
    if (result != 0 || split == std::string::npos) return {result == 0 ? 4 : result, text, {}};
    return {0, text.substr(0, split), text.substr(split + 1)};
  }

  // The user's edit in another program: the bytes of the same workbook with
  // a cell of fixed_input changed.
  std::vector<char> users_edit() {
    const std::string edited_path = workbook(kTransientGerman, "bearbeitet.xlsx");
    std::vector<char> bytes;
    {
      platform::WorkbookOpening o = platform::Workbook::open(edited_path);
      if (!o.workbook ||
          o.workbook->select_sheet("fixed_input") != platform::SheetSelection::kSelected) {
        ADD_FAILURE() << "the template cannot be read";
        return bytes;
      }
      o.workbook->write_text(1, 1, "Bearbeitet in einem anderen Programm");
      std::string error;
      if (!o.workbook->save(error)) ADD_FAILURE() << error;
    }
    bytes = file_bytes(edited_path);
    fs::remove(edited_path);
    return bytes;
  }
};

// A full disk at the save: the rows were computed, yet the dialog says they
// could not be saved, not that the batch finished; the file is as it was.
TEST_F(WorkbookSavingTest, AFailedSaveIsShownAsFailureNeverAsSuccess) {
  struct Case {
    int16_t mode;
    const char* template_name;
    const char* finished;  // the success line of the rows
  };
  const Case cases[] = {
      {1, kSteadyGerman, "variable_input_result   ist abgeschlossen."},
      {2, kTransientGerman, "variable_input_result   ist abgeschlossen."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    host_->messages.clear();
    const std::string path = workbook(c.template_name);
    const std::vector<char> before = file_bytes(path);
    std::optional<FileSizeLimit> full_disk;
    const std::function<void()> real_rows = rows(c.mode);
    rows(c.mode) = [&] {
      real_rows();
      full_disk.emplace(4096);
    };
    start(c.mode, path);
    full_disk.reset();

    const auto& x = model::excel();
    EXPECT_FALSE(contains(x.Excel_progress_text1, c.finished)) << x.Excel_progress_text1;
    // Nor could a new workbook beside it take the results.
    EXPECT_TRUE(contains(x.Excel_progress_text1,
                         "Die Arbeitsmappe\r\n   " + path +
                             "\r\nkonnte nicht gespeichert werden: die Datei ist zu groß.\r\n"
                             "Die Ergebnisse konnten auch nicht in eine neue Arbeitsmappe daneben "
                             "geschrieben werden: die Datei ist zu groß.\r\nDie Ergebnisse sind "
                             "verloren.\r\nDie Datei ist unverändert.\r\n"))
        << x.Excel_progress_text1;
    EXPECT_EQ(x.Excel_progress_text2, "");
    EXPECT_EQ(x.Excel_progress_percent, 0.0F);
    const std::string dialog = shown();
    EXPECT_FALSE(contains(dialog, "variable_input_result   ist abgeschlossen")) << dialog;
    EXPECT_FALSE(contains(dialog, "eingesehen werden")) << dialog;
    EXPECT_EQ(dialog.substr(dialog.size() - 4), "|0.0");
    EXPECT_FALSE(succeeded());
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_TRUE(contains(host_->messages[0].text, "konnte nicht gespeichert werden"));
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});  // no temporary or lock file

    // With room on the disk the same batch ends as it should.
    rows(c.mode) = real_rows;
    start(c.mode, path);
    EXPECT_TRUE(contains(x.Excel_progress_text1, c.finished));
    EXPECT_TRUE(contains(x.Excel_progress_text2, "   " + path + "\r\n"));
    EXPECT_EQ(x.Excel_progress_percent, 100.0F);
    EXPECT_TRUE(succeeded());
    EXPECT_NE(file_bytes(path), before);
    excel::reset_batch_steps();
    model::input_switches().Reset_inputs_enabled = 0;
  }
}

// A sheet the batch does not use, too large to be parsed beside the sheet
// it writes, with a formula on a result cell: the save reads it through as
// it is stored, drops that formula's stored value and keeps the rest.
TEST_F(WorkbookSavingTest, ASheetTooLargeToParseBesideTheBatchIsReadThrough) {
  const std::string path = workbook(kSteadyGerman);
  const std::string text(platform::kMaxParsedSize / 40, '=');
  {
    Parts parts = unzip(file_bytes(path));
    add_sheet(parts, "Notizen", "xl/worksheets/sheet3.xml",
              R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
              R"(<sheetData><row r="1"><c r="A1" t="str"><f>variable_input_result!AN5</f>)"
              R"(<v>ALT</v></c><c r="B1" t="inlineStr"><is><t>)" +
                  text + "</t></is></c></row></sheetData></worksheet>");
    write_file(path, zip_bytes(parts));
  }
  start(1, path);

  EXPECT_TRUE(succeeded()) << model::excel().Excel_progress_text1;
  EXPECT_TRUE(host_->messages.empty());
  const std::string sheet = test::part(unzip(file_bytes(path)), "xl/worksheets/sheet3.xml");
  EXPECT_NE(sheet.find(R"(<c r="A1"><f>variable_input_result!AN5</f></c>)"), std::string::npos);
  EXPECT_NE(sheet.find("<t>" + text + "</t>"), std::string::npos);
  EXPECT_EQ(names(), std::vector<std::string>{kBook});  // no temporary or lock file
}

// A sheet "Notizen" (xl/worksheets/sheet3.xml) with a formula on a result
// cell, its rows out of order (read as a tree, not as a stream) and too large
// to be parsed beside the batch's sheet: its stored value must go, and the
// save cannot drop it.
void add_sheet_too_large_to_look_through(const std::string& path) {
  std::string xml =
      R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
      R"(<sheetData><row r="2"/><row r="1"><c r="A1" t="str"><f>variable_input_result!AN5</f>)"
      R"(<v>ALT</v></c></row><row r="3">)";
  for (std::size_t n = 0; n < platform::kMaxParsedSize / 160; ++n) xml += "<c/>";
  xml += "</row></sheetData></worksheet>";
  Parts parts = unzip(file_bytes(path));
  add_sheet(parts, "Notizen", "xl/worksheets/sheet3.xml", std::move(xml));
  write_file(path, zip_bytes(parts));
}

// The written part's data (xl/workbook.xml, which every save writes anew)
// changed by a byte once the archive is assembled: it does not read back
// as written.
bool workbook_part_changed(std::vector<char>& bytes) {
  std::size_t at = 0;
  for (const ZipRecord& r : zip_records(bytes)) {
    if (r.name == "xl/workbook.xml") {
      at = r.local_offset + r.local_bytes.size() + 1;
      break;
    }
  }
  if (at == 0 || at >= bytes.size()) throw std::runtime_error("no xl/workbook.xml written");
  bytes[at] = static_cast<char>(bytes[at] ^ 1);
  return true;
}

// A save that cannot make its bytes once the batch computed: a sheet too
// large to look through (it cannot be written anew as a stream, and its
// tree does not fit beside the batch's sheet, so its stored value cannot be
// dropped), or an archive that does not read back as written. Nothing can
// take the results: the message and the display say why, naming the part
// or entry in the user's language, that the results are lost and that the
// file is as it was; nothing is left beside it.
TEST_F(WorkbookSavingTest, ASaveThatCannotMakeItsBytesSaysTheResultsAreLost) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> prepare;
    xlsx::AssembledHook assembled;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {"a sheet too large to look through",
       add_sheet_too_large_to_look_through,
       {},
       "der Teil\r\n   xl/worksheets/sheet3.xml\r\nbraucht mehr Arbeitsspeicher, als für die "
       "Arbeitsmappe übrig ist.",
       "the part\r\n   xl/worksheets/sheet3.xml\r\nneeds more memory than is left for the "
       "workbook."},
      {"an archive that does not read back", [](const std::string&) {}, workbook_part_changed,
       "die geschriebene Arbeitsmappe liest sich nicht so, wie sie geschrieben wurde: der "
       "Eintrag\r\n   xl/workbook.xml\r\nliest sich anders, als er geschrieben wurde.",
       "the workbook written does not read back as it was written: the entry\r\n   "
       "xl/workbook.xml\r\nreads back unlike what was written."},
  };
  for (const Case& c : cases) {
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + (language == 1 ? ", German" : ", English"));
      const bool de = language == 1;
      model::language().UI_language = language;
      model::input_switches().Reset_inputs_enabled = 0;
      host_->messages.clear();
      const std::string path = workbook(kSteadyGerman);
      c.prepare(path);
      const std::vector<char> before = file_bytes(path);
      xlsx::set_assembled_hook(c.assembled);
      start(1, path);
      xlsx::set_assembled_hook({});

      const std::string reason = de ? c.german : c.english;
      const auto& x = model::excel();
      EXPECT_TRUE(contains(x.Excel_progress_text1,
                           de ? "Die Ergebnisse konnten nicht gespeichert werden: " + reason +
                                    "\r\nDie Ergebnisse sind verloren.\r\nDie Arbeitsmappe\r\n   " +
                                    path + "\r\nist unverändert.\r\n"
                              : "The results could not be saved: " + reason +
                                    "\r\nThe results are lost.\r\nThe workbook\r\n   " + path +
                                    "\r\nis unchanged.\r\n"))
          << x.Excel_progress_text1;
      EXPECT_FALSE(succeeded());
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_EQ(host_->messages[0].text,
                de ? "Die Arbeitsmappe\r\n   " + path + "\r\nkonnte nicht gespeichert werden: " +
                         reason + "\r\nDie Ergebnisse sind verloren.\r\nDie Datei ist unverändert."
                   : "The workbook\r\n   " + path + "\r\ncould not be saved: " + reason +
                         "\r\nThe results are lost.\r\nThe file is unchanged.");
      EXPECT_EQ(file_bytes(path), before);
      EXPECT_EQ(names(), std::vector<std::string>{kBook});  // no temporary or lock file
      empty_folder();
    }
  }
}

// The user's own workbook without a write bit: refused, saying to allow
// writing; done so, it computes.
TEST_F(WorkbookSavingTest, AReadOnlyWorkbookIsRefusedBeforeAnythingIsComputed) {
  for (int16_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    const bool de = mode == 1;  // the steady batch in German, the transient one in English
    model::language().UI_language = de ? 1 : 2;
    model::input_switches().Reset_inputs_enabled = 0;
    host_->messages.clear();
    const std::string path = workbook(mode == 1 ? kSteadyGerman : kTransientGerman);
    // No write bit: read-only for root too.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::vector<char> before = file_bytes(path);
    EXPECT_EQ(refused_before_reading(mode, path),
              de ? "Die Arbeitsmappe\r\n   " + path +
                       "\r\nist schreibgeschützt; es wurde nichts berechnet.\r\nBitte erlauben "
                       "Sie das Schreiben in die Datei (in ihren Eigenschaften oder mit chmod u+w) "
                       "und starten Sie die Berechnung erneut."
                 : "The workbook\r\n   " + path +
                       "\r\nis read-only; nothing was calculated.\r\nPlease allow writing to the "
                       "file (in its properties, or with chmod u+w) and start the calculation "
                       "again.");
    EXPECT_TRUE(contains(model::excel().Excel_progress_text1,
                         de ? "Die Arbeitsmappe ist schreibgeschützt - es wurde nichts berechnet."
                            : "The workbook is read-only - nothing was calculated."));
    EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
    EXPECT_FALSE(succeeded());
    // As the message says.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    host_->messages.clear();
    start(mode, path);
    EXPECT_TRUE(succeeded());
    EXPECT_TRUE(host_->messages.empty());
    fs::remove(path);
  }
}

// Damage that only the archive shows, two entries of one name or two
// sheets in one part, a sheet whose XML is not well-formed and one whose
// stored data do not hold are refused at opening, by the part, before any
// row is computed: not after every row, when the save could not write it
// back.
TEST_F(WorkbookSavingTest, ADamagedArchiveIsRefusedBeforeAnythingIsComputed) {
  struct Case {
    const char* name;
    // The template's parts made damaged; what the refusal names.
    std::function<std::string(std::vector<char>& bytes, const std::string& sheet_part)> damage;
  };
  // The sheet's part once more, under a name that differs as given from it
  // (libzip writes no two entries of one name: renamed in the bytes).
  const auto twice = [](bool in_another_case) {
    return [=](std::vector<char>& bytes, const std::string& part) {
      Parts parts = unzip(bytes);
      std::string again = part;
      if (in_another_case) again[0] = static_cast<char>(std::toupper(again[0]));
      std::string stand_in = again;
      stand_in.back() = '#';
      parts.emplace_back(stand_in, test::part(parts, part));
      bytes = zip_bytes(parts);
      rename_entries(bytes, stand_in, again);
      return again;
    };
  };
  const Case cases[] = {
      {"the sheet's XML not well-formed (an unclosed <v>)",
       [](std::vector<char>& bytes, const std::string& part) {
         Parts parts = unzip(bytes);
         for (auto& [name, content] : parts)
           if (name == part)
             content.insert(content.rfind("</sheetData>"),
                            R"(<row r="1048576"><c r="A1048576"><f>B5</f><v>2</c></row>)");
         bytes = zip_bytes(parts);
         return part;
       }},
      {"the sheet's deflate stream followed by more data",
       [](std::vector<char>& bytes, const std::string& part) {
         CraftedZip z;
         std::vector<std::string> records;
         for (const auto& [name, content] : unzip(bytes)) {
           CraftedEntry e = crafted(name, content);
           if (name == part) e.data += "more";
           records.push_back(CraftedZip::central(e, z.local(e)));
         }
         z.directory(records);
         bytes = z.bytes;
         return part;
       }},
      {"the sheet's part twice", twice(false)},
      {"the sheet's part twice, in another case", twice(true)},
      {"a second sheet in the sheet's part",
       [](std::vector<char>& bytes, const std::string& part) {
         Parts parts = unzip(bytes);
         for (auto& [name, content] : parts) {
           if (name != "xl/workbook.xml") continue;
           std::smatch m;
           const std::regex sheet(
               R"re(<sheet name="variable_input_result"[^>]* r:id="([^"]+)"/>)re");
           if (!std::regex_search(content, m, sheet)) throw std::runtime_error("no sheet");
           content.insert(static_cast<std::size_t>(m.position(0) + m.length(0)),
                          "<sheet name=\"Kopie\" sheetId=\"99\" r:id=\"" + m[1].str() + "\"/>");
         }
         bytes = zip_bytes(parts);
         return part;
       }},
  };
  for (int16_t mode : {1, 2}) {
    for (const Case& c : cases) {
      for (const int16_t language : {1, 2}) {
        SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(language) + ": " + c.name);
        model::language().UI_language = language;
        host_->messages.clear();
        const std::string path = workbook(mode == 1 ? kSteadyGerman : kTransientGerman);
        std::string sheet_part;
        {
          const platform::WorkbookOpening o = platform::Workbook::open(path);
          ASSERT_TRUE(o.workbook);
          sheet_part = o.workbook->sheet_part("variable_input_result");
        }
        std::vector<char> bytes = file_bytes(path);
        const std::string part = c.damage(bytes, sheet_part);
        write_file(path, bytes);
        // The part on a line of its own, the sentence ended after it.
        EXPECT_EQ(refused_before_reading(mode, path),
                  language == 1
                      ? "Die Arbeitsmappe\r\n   " + path +
                            "\r\nist keine Excel-Arbeitsmappe (.xlsx) oder sie ist "
                            "beschädigt: der Teil\r\n   " +
                            part + "\r\nkann nicht gelesen werden.\r\n" + kSaveAsWorkbook[0]
                      : "The workbook\r\n   " + path +
                            "\r\nis no Excel workbook (.xlsx), or it is damaged: the "
                            "part\r\n   " +
                            part + "\r\ncannot be read.\r\n" + kSaveAsWorkbook[1]);
        EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
        EXPECT_EQ(file_bytes(path), bytes);
        EXPECT_EQ(names(), std::vector<std::string>{kBook});
        EXPECT_FALSE(succeeded());
        excel::reset_batch_steps();
        fs::remove(path);
      }
    }
  }
}

// A Python script that writes the workbook its first argument names anew
// with openpyxl, adds a picture no sheet reads (xl/media/extra.bin) and
// gives it a wrong checksum in both its headers (out, the second
// argument), prints what Python's zipfile finds damaged in it, and then
// does what the refusal asks: saves out once more with openpyxl (as
// resaved, the third argument), which reads no part no sheet uses.
const char* const kPictureWithWrongChecksum =
    "import random, struct, sys, zipfile, openpyxl\n"
    "source, out, resaved = sys.argv[1:4]\n"
    "openpyxl.load_workbook(source).save(out + '.written')\n"
    "name = 'xl/media/extra.bin'\n"
    "picture = bytes(random.Random(95).getrandbits(8) for _ in range(40000))\n"
    "with zipfile.ZipFile(out + '.written') as zin, zipfile.ZipFile(out, 'w') as zout:\n"
    "    for info in zin.infolist():\n"
    "        zout.writestr(info, zin.read(info.filename))\n"
    "    zout.writestr(name, picture, zipfile.ZIP_DEFLATED)\n"
    "data = bytearray(open(out, 'rb').read())\n"
    "encoded = name.encode()\n"
    "patched = 0\n"
    "headers = ((b'PK\\x03\\x04', 14, 26, 30), (b'PK\\x01\\x02', 16, 28, 46))\n"
    "for signature, crc_at, length_at, name_at in headers:\n"
    "    at = data.find(signature)\n"
    "    while at >= 0:\n"
    "        length = struct.unpack_from('<H', data, at + length_at)[0]\n"
    "        if length == len(encoded) and data[at + name_at:at + name_at + length] == encoded:\n"
    "            crc = struct.unpack_from('<I', data, at + crc_at)[0]\n"
    "            struct.pack_into('<I', data, at + crc_at, crc ^ 0xFFFFFFFF)\n"
    "            patched += 1\n"
    "        at = data.find(signature, at + 1)\n"
    "assert patched == 2, patched\n"
    "open(out, 'wb').write(data)\n"
    "with zipfile.ZipFile(out) as z:\n"
    "    print(z.testzip())\n"
    "openpyxl.load_workbook(out).save(resaved)\n";

// A workbook written by another program with a picture no sheet reads
// whose checksum does not hold: the save, which copies the picture as it is
// stored, would fail for it once the batch computed. It is refused at
// opening as a damaged workbook, naming the picture, before anything is
// computed, in the interface language, the file left as it was. Saved anew
// in the spreadsheet program, as the message asks, it computes.
TEST_F(WorkbookSavingTest, AWorkbookWithAPictureThatDoesNotHoldIsRefusedBeforeAnythingIsComputed) {
  KELO_SKIP_IF_MISSING(missing_python("openpyxl"));
  TempFolder judge;
  const std::string path = workbook(kSteadyGerman);
  const fs::path py = judge.path() / "picture.py";
  std::ofstream(py) << kPictureWithWrongChecksum;
  const fs::path damaged = judge.path() / "damaged.xlsx";
  const fs::path resaved = judge.path() / "resaved.xlsx";
  const Ran ran = run_python(
      "openpyxl", py, "'" + path + "' '" + damaged.string() + "' '" + resaved.string() + "'");
  ASSERT_TRUE(ran_well(ran));
  // Python's own zipfile finds the picture damaged.
  EXPECT_EQ(ran.out, "xl/media/extra.bin\n");
  const std::vector<char> bytes = file_bytes(damaged);
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    model::language().UI_language = language;
    host_->messages.clear();
    write_file(path, bytes);
    EXPECT_EQ(refused_before_reading(1, path),
              language == 1
                  ? "Die Arbeitsmappe\r\n   " + path +
                        "\r\nist keine Excel-Arbeitsmappe (.xlsx) oder sie ist beschädigt: der "
                        "Teil\r\n   xl/media/extra.bin\r\nkann nicht gelesen werden.\r\n" +
                        kSaveAsWorkbook[0]
                  : "The workbook\r\n   " + path +
                        "\r\nis no Excel workbook (.xlsx), or it is damaged: the part\r\n   "
                        "xl/media/extra.bin\r\ncannot be read.\r\n" +
                        kSaveAsWorkbook[1]);
    EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(file_bytes(path), bytes);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
  }
  // As the message says.
  host_->messages.clear();
  write_file(path, file_bytes(resaved));
  start(1, path);
  EXPECT_TRUE(host_->messages.empty()) << host_->messages.front().text;
  EXPECT_TRUE(succeeded()) << model::excel().Excel_progress_text1;
  EXPECT_EQ(names(), std::vector<std::string>{kBook});
}

// An archive readers could read in different ways is refused before
// anything is computed, the fault named in the interface language; the file
// stays byte for byte.
TEST_F(WorkbookSavingTest, AnArchiveThatContradictsItselfIsRefusedInTheInterfaceLanguage) {
  struct Case {
    const char* what;
    // Changes the bytes; the entry it names.
    std::function<void(std::vector<char>& bytes, const std::string& part)> damage;
    std::function<std::string(const std::string& part, bool de)> said;
  };
  // Where the local header of the entry named part begins.
  const auto local_header = [](const std::vector<char>& bytes, const std::string& part) {
    const std::string_view all(bytes.data(), bytes.size());
    for (std::size_t at = all.find("PK\3\4"); at != std::string_view::npos;
         at = all.find("PK\3\4", at + 1))
      if (all.substr(at + 30, part.size()) == part) return at;
    throw std::runtime_error("no local header of " + part);
  };
  // The parts of bytes laid out anew, and after them what more adds.
  const auto laid_out_with =
      [](std::vector<char>& bytes,
         const std::function<void(CraftedZip & z, std::vector<std::string> & records)>& more) {
        CraftedZip z;
        std::vector<std::string> records;
        for (const auto& [name, content] : unzip(bytes)) {
          const CraftedEntry e = crafted(name, content);
          records.push_back(CraftedZip::central(e, z.local(e)));
        }
        more(z, records);
        z.directory(records);
        bytes = z.bytes;
      };
  const Case cases[] = {
      {"the sheet's local header names another part",
       [&](std::vector<char>& bytes, const std::string& part) {
         bytes[local_header(bytes, part) + 30 + part.size() - 1] = '#';
       },
       [](const std::string& part, bool de) {
         return de ? "der Eintrag\r\n   " + part +
                         "\r\nim Zip-Archiv widerspricht seinem Inhaltsverzeichnis"
                   : "the entry\r\n   " + part +
                         "\r\nin the zip archive contradicts its central directory";
       }},
      {"a second end record after the first",
       [](std::vector<char>& bytes, const std::string&) {
         // The end record again, in the comment of the first.
         const std::vector<char> end(bytes.end() - 22, bytes.end());
         bytes[bytes.size() - 2] = 22;
         bytes.insert(bytes.end(), end.begin(), end.end());
       },
       [](const std::string&, bool de) {
         return std::string(de ? "das Zip-Archiv hat mehr als ein Inhaltsverzeichnis"
                               : "the zip archive has more than one central directory");
       }},
      {"an end record in the comment that points nowhere",
       [](std::vector<char>& bytes, const std::string&) {
         std::vector<char> end(bytes.end() - 22, bytes.end());
         end[19] = 0x7F;  // its directory far past the file's end
         bytes[bytes.size() - 2] = 22;
         bytes.insert(bytes.end(), end.begin(), end.end());
       },
       [](const std::string&, bool de) {
         return std::string(de ? "das Zip-Archiv lässt sich auf mehr als eine Weise lesen"
                               : "the zip archive can be read in more than one way");
       }},
      // Two entries named, each on a line of its own.
      {"a part whose data hold another entry",
       [&](std::vector<char>& bytes, const std::string&) {
         laid_out_with(bytes, [](CraftedZip& z, std::vector<std::string>& records) {
           const CraftedEntry inner = crafted("customXml/item2.xml", "<inner/>", false);
           CraftedZip holder;
           holder.local(inner);
           const CraftedEntry outer = crafted(
               "customXml/item1.xml", std::string(holder.bytes.begin(), holder.bytes.end()), false);
           const std::size_t at = z.local(outer);
           records.push_back(CraftedZip::central(outer, at));
           records.push_back(CraftedZip::central(inner, at + 30 + outer.name.size()));
         });
       },
       [](const std::string&, bool de) {
         return std::string(de ? "der Eintrag\r\n   customXml/item1.xml\r\nund der Eintrag\r\n"
                                 "   customXml/item2.xml\r\nim Zip-Archiv überlappen sich"
                               : "the entry\r\n   customXml/item1.xml\r\nand the entry\r\n"
                                 "   customXml/item2.xml\r\nin the zip archive overlap");
       }},
      // No name to put on a line.
      {"an entry without a name whose local header names one",
       [&](std::vector<char>& bytes, const std::string&) {
         laid_out_with(bytes, [](CraftedZip& z, std::vector<std::string>& records) {
           CraftedEntry nameless = crafted("", "<x/>", false);
           nameless.local_name = "customXml/item1.xml";
           records.push_back(CraftedZip::central(nameless, z.local(nameless)));
         });
       },
       [](const std::string&, bool de) {
         return std::string(de ? "ein Eintrag ohne Namen im Zip-Archiv widerspricht seinem "
                                 "Inhaltsverzeichnis"
                               : "an entry without a name in the zip archive contradicts its "
                                 "central directory");
       }},
      // Names other zip programs extract otherwise: the entry, or the two.
      {"a copy of the sheet's name with backslashes, made on FAT",
       [&](std::vector<char>& bytes, const std::string& part) {
         laid_out_with(bytes, [part](CraftedZip& z, std::vector<std::string>& records) {
           std::string name = part;
           std::replace(name.begin(), name.end(), '/', '\\');
           const CraftedEntry decoy = crafted(name, "<x/>", false);
           records.push_back(CraftedZip::central(decoy, z.local(decoy)));
         });
       },
       [](const std::string& part, bool de) {
         std::string name = part;
         std::replace(name.begin(), name.end(), '/', '\\');
         return de ? "der Eintrag\r\n   " + name +
                         "\r\nim Zip-Archiv lässt sich auf mehr als eine Weise lesen: andere "
                         "Zip-Programme lesen oder entpacken ihn unter einem anderen Namen"
                   : "the entry\r\n   " + name +
                         "\r\nin the zip archive can be read in more than one way: other zip "
                         "programs read or extract it under another name";
       }},
      {"an entry without a name",
       [&](std::vector<char>& bytes, const std::string&) {
         laid_out_with(bytes, [](CraftedZip& z, std::vector<std::string>& records) {
           const CraftedEntry nameless = crafted("", "<x/>", false);
           records.push_back(CraftedZip::central(nameless, z.local(nameless)));
         });
       },
       [](const std::string&, bool de) {
         return std::string(de ? "ein Eintrag ohne Namen im Zip-Archiv lässt sich auf mehr als "
                                 "eine Weise lesen: andere Zip-Programme lesen oder entpacken "
                                 "ihn unter einem anderen Namen"
                               : "an entry without a name in the zip archive can be read in more "
                                 "than one way: other zip programs read or extract it under "
                                 "another name");
       }},
      // Made on FAT, unzip extracts the name in code page 437 as the bytes
      // of the one made on Unix.
      {"two entries unzip extracts onto one path",
       [&](std::vector<char>& bytes, const std::string&) {
         laid_out_with(bytes, [](CraftedZip& z, std::vector<std::string>& records) {
           CraftedEntry on_fat = crafted("xl/media/a\x84.bin", "fat", false),
                        on_unix = crafted("xl/media/a\xE4.bin", "unix", false);
           on_unix.made_by = 0x0314;
           for (const CraftedEntry& e : {on_fat, on_unix})
             records.push_back(CraftedZip::central(e, z.local(e)));
         });
       },
       [](const std::string&, bool de) {
         return std::string(de ? "der Eintrag\r\n   xl/media/a\xC3\xA4.bin\r\nund der "
                                 "Eintrag\r\n   xl/media/a\xCE\xA3.bin\r\nim Zip-Archiv "
                                 "lassen sich auf mehr als eine Weise lesen: andere Zip-Programme "
                                 "lesen oder entpacken sie unter einem Namen"
                               : "the entry\r\n   xl/media/a\xC3\xA4.bin\r\nand the "
                                 "entry\r\n   xl/media/a\xCE\xA3.bin\r\nin the zip archive "
                                 "can be read in more than one way: other zip programs read or "
                                 "extract them under one name");
       }},
      // A name in code page 437 with a comment in UTF-8: every reader reads
      // both, but libzip would write them back only with a field of its own.
      {"an entry whose name and comment read in different encodings",
       [&](std::vector<char>& bytes, const std::string&) {
         laid_out_with(bytes, [](CraftedZip& z, std::vector<std::string>& records) {
           const CraftedEntry e = crafted("extra/x\x81.txt", "text", false);
           std::string record = CraftedZip::central(e, z.local(e));
           record[32] = 2;
           records.push_back(record + "\xC3\xA4");
         });
       },
       [](const std::string&, bool de) {
         return std::string(de ? "der Eintrag\r\n   extra/x\xC3\xBC.txt\r\nim Zip-Archiv hat "
                                 "einen Namen und einen Kommentar, die sich in verschiedenen "
                                 "Kodierungen lesen; so gespeichert lässt er sich nicht "
                                 "zurückschreiben"
                               : "the entry\r\n   extra/x\xC3\xBC.txt\r\nin the zip archive "
                                 "has a name and a comment that read in different encodings, "
                                 "which cannot be written back as stored");
       }},
  };
  for (const Case& c : cases) {
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + "/" + std::to_string(language));
      model::language().UI_language = language;
      host_->messages.clear();
      const std::string path = workbook(kSteadyGerman);
      std::string sheet_part;
      {
        const platform::WorkbookOpening o = platform::Workbook::open(path);
        ASSERT_TRUE(o.workbook);
        sheet_part = o.workbook->sheet_part("variable_input_result");
      }
      std::vector<char> bytes = file_bytes(path);
      c.damage(bytes, sheet_part);
      write_file(path, bytes);
      const bool de = language == 1;
      EXPECT_EQ(refused_before_reading(1, path),
                (de ? "Die Arbeitsmappe\r\n   " + path +
                          "\r\nist keine Excel-Arbeitsmappe (.xlsx) oder sie ist beschädigt: "
                    : "The workbook\r\n   " + path +
                          "\r\nis no Excel workbook (.xlsx), or it is damaged: ") +
                    c.said(sheet_part, de) + ".\r\n" + kSaveAsWorkbook[de ? 0 : 1]);
      EXPECT_EQ(file_bytes(path), bytes);
      EXPECT_EQ(names(), std::vector<std::string>{kBook});
      excel::reset_batch_steps();
      fs::remove(path);
    }
  }
}

// Where libzip could not assemble the archive, what failed is said in the
// interface language, never in libzip's English.
TEST_F(WorkbookSavingTest, AnArchiveThatCannotBeAssembledIsSaidInTheInterfaceLanguage) {
  struct Case {
    int archive_error, error_number;
    const char* german;
    const char* english;
  };
  const Case cases[] = {
      {ZIP_ER_MEMORY, 0, "nicht genug Arbeitsspeicher", "not enough memory"},
      {ZIP_ER_WRITE, 0, "Lese- oder Schreibfehler", "read or write error"},
      // The system's reason as every message words it.
      {ZIP_ER_WRITE, ENOSPC, nullptr, nullptr},
      {ZIP_ER_INCONS, 0, "das Zip-Archiv ist widersprüchlich", "the zip archive is inconsistent"},
      {ZIP_ER_COMPRESSED_DATA, 0, "gepackte Daten sind beschädigt", "packed data are damaged"},
      {ZIP_ER_INTERNAL, 0, "Fehler 20 der Zip-Bibliothek", "zip library error 20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive_error);
    excel::WorkbookSaving failed;
    failed.decision = {excel::SaveDecision::Where::kNowhere, excel::SaveDecision::Why::kNotMade};
    failed.reason = "the workbook could not be assembled (libzip's own words)";
    failed.report.archive_error = c.archive_error;
    failed.report.archive_error_number = c.error_number;
    const std::string de = excel::saving_reason_text(failed, true);
    const std::string en = excel::saving_reason_text(failed, false);
    const std::string german = c.german ? c.german : system_reason(c.error_number, true);
    const std::string english = c.english ? c.english : system_reason(c.error_number, false);
    EXPECT_EQ(de, "die Arbeitsmappe konnte nicht zusammengestellt werden (" + german + ")");
    EXPECT_EQ(en, "the workbook could not be assembled (" + english + ")");
    zip_error_t e;
    zip_error_init_with_code(&e, c.archive_error);
    EXPECT_EQ(de.find(zip_error_strerror(&e)), std::string::npos);
    zip_error_fini(&e);
  }
}

// Every message of a failed save, the box of the workbook's own save, the
// box of one that could not go beside the workbook either and the display
// of each, ends its reason with one full stop, also after a folder or a
// part it names, which stands on a line of its own; a reason that ends its
// sentence itself gets no second stop.
TEST_F(WorkbookSavingTest, AFailedSaveEndsItsReasonOnceWithNamesOnLinesOfTheirOwn) {
  using Report = platform::Workbook::SaveReport;
  struct Case {
    const char* what;
    std::function<void(Report&)> report;
    std::string german, english;  // the reason as the messages end it
    bool full = false;            // a full disk: the last line says to free space
  };
  const Case cases[] = {
      {"the system's reason", [](Report& r) { r.error_number = ENOSPC; },
       "auf dem Datenträger ist kein Platz mehr.", "there is no space left on the disk.", true},
      {"a file without write permission",
       [](Report& r) {
         r.error_number = EACCES;
         r.fault = platform::FileFault::kReadOnlyFile;
       },
       "die Datei oder ihr Ordner ist schreibgeschützt.", "the file or its folder is read-only."},
      // A name that ends in a full stop does not end the sentence.
      {"a missing folder",
       [](Report& r) {
         r.error_number = ENOENT;
         r.fault = platform::FileFault::kMissingFolder;
         r.missing_folder = "/daten/Mappen v2.";
       },
       "der Ordner\r\n   /daten/Mappen v2.\r\nfehlt.",
       "the folder\r\n   /daten/Mappen v2.\r\nis missing."},
      {"a damaged part",
       [](Report& r) {
         r.damaged = true;
         r.damaged_part = "xl/worksheets/sheet2.xml";
       },
       "der Teil\r\n   xl/worksheets/sheet2.xml\r\nist beschädigt.",
       "the part\r\n   xl/worksheets/sheet2.xml\r\nis damaged."},
      {"a damaged entry without a name", [](Report& r) { r.damaged = true; },
       "ein Teil ohne Namen ist beschädigt.", "a part without a name is damaged."},
      {"a part over the memory budget", [](Report& r) { r.refused_part = "xl/sharedStrings.xml"; },
       "der Teil\r\n   xl/sharedStrings.xml\r\nbraucht mehr Arbeitsspeicher, als für die "
       "Arbeitsmappe übrig ist.",
       "the part\r\n   xl/sharedStrings.xml\r\nneeds more memory than is left for the workbook."},
      {"a file too large to open again", [](Report& r) { r.too_large = true; },
       "die Arbeitsmappe wäre mit den Ergebnissen größer als 32 MiB, die größte Datei, die das "
       "Programm als Arbeitsmappe liest.",
       "with the results the workbook would be larger than 32 MiB, the largest file the program "
       "reads as a workbook."},
      {"an archive that cannot be assembled", [](Report& r) { r.archive_error = ZIP_ER_MEMORY; },
       "die Arbeitsmappe konnte nicht zusammengestellt werden (nicht genug Arbeitsspeicher).",
       "the workbook could not be assembled (not enough memory)."},
      {"an archive written that opening would refuse",
       [](Report& r) {
         r.not_read_back = true;
         r.read_back_fault = platform::ArchiveFault::kReadManyWays;
       },
       "die geschriebene Arbeitsmappe liest sich nicht so, wie sie geschrieben wurde: das "
       "Zip-Archiv lässt sich auf mehr als eine Weise lesen.",
       "the workbook written does not read back as it was written: the zip archive can be read "
       "in more than one way."},
      {"an entry written that reads back otherwise",
       [](Report& r) {
         r.not_read_back = true;
         r.read_back_entry = "xl/media/carrier.bin";
       },
       "die geschriebene Arbeitsmappe liest sich nicht so, wie sie geschrieben wurde: der "
       "Eintrag\r\n   xl/media/carrier.bin\r\nliest sich anders, als er geschrieben wurde.",
       "the workbook written does not read back as it was written: the entry\r\n   "
       "xl/media/carrier.bin\r\nreads back unlike what was written."},
      // Nothing known but the save's own English words, a sentence already.
      {"an unknown cause", [](Report&) {}, "die Ursache ist unbekannt.", "the save was given up."},
  };
  const std::string path = "/daten/Mappen/Meine Berechnung.xlsx";
  for (const Case& c : cases) {
    excel::WorkbookSaving failed;
    failed.decision = {excel::SaveDecision::Where::kNowhere, excel::SaveDecision::Why::kNotMade};
    failed.path = path;
    failed.reason = "the save was given up.";
    c.report(failed.report);
    for (const bool de : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (de ? ", German" : ", English"));
      const std::string& why = de ? c.german : c.english;
      const std::string then =
          c.full ? std::string("\r\n") + (de ? kFreeSpaceDe : kFreeSpaceEn) : "";
      failed.decision.why = excel::SaveDecision::Why::kNotMade;
      // The workbook's own save that could not make its bytes: no file
      // holds the results.
      EXPECT_EQ(excel::saving_failure_text(failed, de),
                de ? "Die Arbeitsmappe\r\n   " + path +
                         "\r\nkonnte nicht gespeichert werden: " + why +
                         "\r\nDie Ergebnisse sind verloren.\r\nDie Datei ist unverändert." + then
                   : "The workbook\r\n   " + path + "\r\ncould not be saved: " + why +
                         "\r\nThe results are lost.\r\nThe file is unchanged." + then);
      EXPECT_EQ(excel::saving_failure_display_text(failed, de),
                de ? "Die Ergebnisse konnten nicht gespeichert werden: " + why +
                         "\r\nDie Ergebnisse sind verloren.\r\nDie Arbeitsmappe\r\n   " + path +
                         "\r\nist unverändert." + then + "\r\n"
                   : "The results could not be saved: " + why +
                         "\r\nThe results are lost.\r\nThe workbook\r\n   " + path +
                         "\r\nis unchanged." + then + "\r\n");
      failed.decision.why = excel::SaveDecision::Why::kAnotherProgram;
      const std::string beside =
          de ? "Die Arbeitsmappe\r\n   " + path +
                   "\r\nwurde während der Berechnung von einem anderen Programm geändert oder "
                   "geöffnet und wird nicht überschrieben.\r\nDie Ergebnisse konnten auch nicht "
                   "in eine neue Arbeitsmappe daneben geschrieben werden: " +
                   why + "\r\nDie Ergebnisse sind verloren.\r\nDie Datei ist unverändert." + then
             : "The workbook\r\n   " + path +
                   "\r\nwas changed or opened by another program during the calculation and is "
                   "not overwritten.\r\nThe results could not be written to a new workbook "
                   "beside it either: " +
                   why + "\r\nThe results are lost.\r\nThe file is unchanged." + then;
      EXPECT_EQ(excel::saving_failure_text(failed, de), beside);
      EXPECT_EQ(excel::saving_failure_display_text(failed, de), beside + "\r\n");
    }
  }
}

// Results that could go neither into the workbook, whose lock files were
// deleted during the calculation, nor beside it: the message and the
// display say why the workbook was not overwritten as it was.
TEST_F(WorkbookSavingTest, AFailedSaveBesideAWorkbookWhoseLockFilesWereDeletedSaysSo) {
  const std::string path = "/daten/Mappen/Meine Berechnung.xlsx";
  excel::WorkbookSaving failed;
  failed.decision = {excel::SaveDecision::Where::kNowhere, excel::SaveDecision::Why::kNotMade};
  failed.path = path;
  failed.report.error_number = ENOSPC;
  failed.decision.why = excel::SaveDecision::Why::kLockDeleted;
  for (const bool de : {true, false}) {
    SCOPED_TRACE(de ? "German" : "English");
    const std::string said =
        de ? "Die Sperrdateien der Arbeitsmappe\r\n   " + path +
                 "\r\nwurden während der Berechnung gelöscht; da ein anderes Programm die "
                 "Arbeitsmappe inzwischen geöffnet haben kann, wird sie nicht überschrieben.\r\n"
                 "Die Ergebnisse konnten auch nicht in eine neue Arbeitsmappe daneben geschrieben "
                 "werden: auf dem Datenträger ist kein Platz mehr.\r\nDie Ergebnisse sind "
                 "verloren.\r\nDie Datei ist unverändert.\r\n" +
                 kFreeSpaceDe
           : "The lock files of the workbook\r\n   " + path +
                 "\r\nwere deleted during the calculation; as another program may have opened "
                 "the workbook meanwhile, it is not overwritten.\r\nThe results could not be "
                 "written to a new workbook beside it either: there is no space left on the "
                 "disk.\r\nThe results are lost.\r\nThe file is unchanged.\r\n" +
                 kFreeSpaceEn;
    EXPECT_EQ(excel::saving_failure_text(failed, de), said);
    EXPECT_EQ(excel::saving_failure_display_text(failed, de), said + "\r\n");
  }
}

// Where no file holds the results, the last sentence says what to do, by
// the last save's error: free space where new files go (the folder named
// where the workbook's path leads elsewhere); allow writing to a folder of
// the user's own, or ask its owner and copy the workbook; start without a
// file-size limit (below 1 KiB in bytes). It comes after the lock files
// left, and it promises the same results only where the workbook is as the
// batch read it.
TEST_F(WorkbookSavingTest, TheNextStepIsAskedOfWhoCanTakeIt) {
  const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
  const passwd* named = ::getpwuid(other);
  const std::string name = named != nullptr ? named->pw_name : "";
  const std::string other_en = name.empty() ? "with the number " + std::to_string(other) : name;
  const std::string other_de = name.empty() ? "mit der Nummer " + std::to_string(other) : name;
  const platform::Owner me{::geteuid(), false}, them{other, false};
  struct Case {
    const char* what;
    int error;
    bool as_read;
    std::string folder;
    platform::ClosedFolder closed;
    unsigned long long limit;
    std::string de, en;  // the step, without how to start again
  };
  const std::string here = "/daten/Mappen";
  const std::string allow_de = "Bitte erlauben Sie das Schreiben in den Ordner\r\n   ";
  const std::string allow_en = "Please allow writing to the folder\r\n   ";
  const std::string copy_de =
      "(chmod u+wx) oder kopieren Sie die Arbeitsmappe in einen Ordner, "
      "in den Sie schreiben dürfen, ";
  const std::string copy_en = "(chmod u+wx) or copy the workbook to a folder you can write to, ";
  const std::string limit_de = "Bitte starten Sie das Programm ohne seine Grenze von ";
  const std::string limit_en = "Please start the program without its limit of ";
  // clang-format off
  const Case cases[] = {
      {"a full disk", ENOSPC, true, here, {}, 0,
       "Bitte schaffen Sie auf jenem Datenträger Platz (oder in Ihrem Kontingent), ",
       "Please free space on that disk (or in your quota), "},
      {"a quota, the workbook changed", EDQUOT, false, here, {}, 0,
       "Bitte schaffen Sie auf jenem Datenträger Platz (oder in Ihrem Kontingent), ",
       "Please free space on that disk (or in your quota), "},
      {"a full disk where a link leads", ENOSPC, true, "/mnt/voll", {}, 0,
       "Bitte schaffen Sie auf dem Datenträger des Ordners\r\n   /mnt/voll\r\nPlatz (oder in "
       "Ihrem Kontingent), ",
       "Please free space on the disk of the folder\r\n   /mnt/voll\r\n(or in your quota), "},
      {"the user's own folder on the way closed", EACCES, false, here, {"/daten", me, false}, 0,
       allow_de + "/daten\r\n" + copy_de, allow_en + "/daten\r\n" + copy_en},
      {"the user's own folder, not permitted", EPERM, true, here, {here, me}, 0,
       allow_de + here + "\r\n" + copy_de, allow_en + here + "\r\n" + copy_en},
      {"another user's folder closed", EACCES, true, here, {here, them}, 0,
       "Der Ordner\r\n   /daten/Mappen\r\ngehört dem Benutzer " + other_de +
           ": bitten Sie ihn, Ihnen das Schreiben darin zu erlauben, oder kopieren Sie die "
           "Arbeitsmappe in einen Ordner, in den Sie schreiben dürfen, ",
       "The folder\r\n   /daten/Mappen\r\nbelongs to the user " + other_en +
           ": please ask them to allow you to write to it, or copy the workbook to a folder you "
           "can write to, "},
      {"another user's folder on the way, not to be searched", EACCES, false, here,
       {"/daten", them, false}, 0,
       "Der Ordner\r\n   /daten\r\ngehört dem Benutzer " + other_de +
           ": bitten Sie ihn, Ihnen das Öffnen des Ordners und das Schreiben darin zu erlauben, ",
       "The folder\r\n   /daten\r\nbelongs to the user " + other_en +
           ": please ask them to allow you to open it and write to it, "},
      {"a limit below 1 KiB", EFBIG, true, here, {}, 512,
       limit_de + "512 Bytes je Datei (ulimit -f), ", limit_en + "512 bytes a file (ulimit -f), "},
      {"a limit of whole and part KiB", EFBIG, false, here, {}, 5000,
       limit_de + "4 KiB je Datei (ulimit -f), ", limit_en + "4 KiB a file (ulimit -f), "},
      {"a file too large without a limit", EFBIG, true, here, {}, 0, "", ""},
      {"a read-only file system", EROFS, true, here, {}, 0, "", ""},
      {"an error of the disk", EIO, true, here, {}, 0, "", ""},
  };
  // clang-format on
  const std::string left_en =
      "The lock file\r\n   /daten/Mappen/~$Meine Berechnung.xlsx\r\ncould not be removed; while it "
      "stays, the workbook counts as open. It can be removed only once the folder can be written "
      "to again: then your next calculation with this workbook in this program removes it, or "
      "delete it.";
  const std::string left_de =
      "Die Sperrdatei\r\n   /daten/Mappen/~$Meine Berechnung.xlsx\r\nkonnte nicht gelöscht "
      "werden; solange sie dort steht, gilt die Arbeitsmappe als geöffnet. Löschen lässt sie sich "
      "erst, wenn in den Ordner wieder geschrieben werden kann: dann löscht Ihre nächste "
      "Berechnung mit dieser Arbeitsmappe in diesem Programm die Sperrdatei, oder löschen Sie sie.";
  for (const Case& c : cases) {
    excel::WorkbookSaving failed;
    failed.decision = {excel::SaveDecision::Where::kNowhere,
                       excel::SaveDecision::Why::kAnotherProgram, c.as_read};
    failed.path = here + "/Meine Berechnung.xlsx";
    failed.folder = c.folder;
    failed.closed = c.closed;
    failed.size_limit = c.limit;
    failed.report.error_number = c.error;
    failed.locks_left = {{here + "/~$Meine Berechnung.xlsx", {}, EROFS}};
    for (const bool de : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (de ? ", German" : ", English"));
      std::string step = de ? c.de : c.en;
      if (!step.empty())
        step += de ? (c.as_read ? "dann starten Sie die Berechnung erneut: sie berechnet "
                                  "dieselben Ergebnisse."
                                : "dann starten Sie die Berechnung erneut.")
                   : (c.as_read ? "then start the calculation again: it computes the same "
                                  "results."
                                : "then start the calculation again.");
      const std::string ending = (de ? left_de : left_en) + (step.empty() ? "" : "\r\n" + step);
      for (const std::string& text : {excel::saving_failure_text(failed, de),
                                      excel::saving_failure_display_text(failed, de)}) {
        EXPECT_TRUE(text.ends_with(ending) || text.ends_with(ending + "\r\n")) << text;
        EXPECT_EQ(contains(text, de ? "unverändert" : "unchanged"), c.as_read) << text;
      }
    }
  }
}

// Another user, for whom the file or its folder cannot be written.
TEST_F(WorkbookSavingTest, AWorkbookOrFolderAnotherUserMayNotWriteIsRefused) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to become another user";
  SharedTempDir shared;
  const fs::path book = make_template(shared.path(), kTransientGerman);
  ::chmod(book.c_str(), 0644);  // root's, read-only for others
  const fs::path locked_folder = shared.path() / "fremd";
  fs::create_directories(locked_folder);
  const fs::path in_locked = make_template(locked_folder, kTransientGerman);
  ::chmod(in_locked.c_str(), 0666);
  ::chmod(locked_folder.c_str(), 0755);
  // A link from a folder others may write into that folder.
  const fs::path link = shared.path() / "verweis.xlsx";
  fs::create_symlink(in_locked, link);
  struct Case {
    fs::path path;
    std::string message;
  };
  const Case cases[] = {
      {book, "Die Arbeitsmappe\r\n   " + book.string() +
                 "\r\nist schreibgeschützt; es wurde nichts berechnet." + kCopyToWritableFolder},
      {in_locked, "Der Ordner\r\n   " + locked_folder.string() + "\r\nder Arbeitsmappe\r\n   " +
                      in_locked.string() + "\r\nist schreibgeschützt; es wurde nichts berechnet." +
                      kCopyToWritableFolder},
      {link, "Der Ordner\r\n   " + locked_folder.string() + "\r\nder Arbeitsmappe\r\n   " +
                 link.string() + "\r\nist schreibgeschützt; es wurde nichts berechnet." +
                 kCopyToWritableFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    const std::vector<char> before = file_bytes(c.path);
    const std::vector<std::string> there = folder_names(shared.path());
    const int result = run_as_other_user([&] {
      host_->messages.clear();
      const excel::WorkbookOpened opened = excel::Excel_open_workbook(c.path.string());
      if (opened || !opened.read_only) return 1;
      if (host_->messages.size() != 1 || host_->messages[0].text != c.message) return 2;
      return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(file_bytes(c.path), before);
    EXPECT_EQ(folder_names(shared.path()), there);
    EXPECT_EQ(folder_names(locked_folder).size(), 1u);
  }
}

// A workbook the user may write in a folder the user may not: refused
// before anything is computed, saying in the interface language what to
// do; done so, the copy computes. Root writes into any folder, so there
// the batch runs as another user, on root's folder.
TEST_F(WorkbookSavingTest, AWorkbookInAReadOnlyFolderIsRefusedAndItsCopyComputes) {
  const bool root = running_as_root();
  if (root && !open_settings_to_others()) GTEST_SKIP() << kSettingsOutOfReach;
  SharedTempDir shared;
  const fs::path folder = shared.path() / "nur lesen";
  fs::create_directories(folder);
  const fs::path book = folder / kBook;
  fs::rename(make_template(folder, kSteadyGerman), book);
  ASSERT_EQ(::chmod(book.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(folder.c_str(), root ? 0755 : 0555), 0);
  const std::vector<char> before = file_bytes(book);
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    const fs::path own = shared.path() / ("eigen" + std::to_string(language));
    const fs::path copy = own / kBook;
    ChildText said;
    const int code = run_as_other_user([&] {
      model::language().UI_language = language;
      host_->messages.clear();
      start(1, book.string());
      if (succeeded()) return 1;
      for (const auto& m : host_->messages) said.send(m.text + "|");
      // As the message says.
      fs::create_directories(own);
      fs::copy_file(book, copy);
      host_->messages.clear();
      start(1, copy.string());
      for (const auto& m : host_->messages) said.send(m.text + "|");
      return succeeded() ? 0 : 2;
    });
    EXPECT_EQ(code, 0);
    const std::string b = book.string(), f = folder.string();
    EXPECT_EQ(said.received(),
              (language == 1 ? "Der Ordner\r\n   " + f + "\r\nder Arbeitsmappe\r\n   " + b +
                                   "\r\nist schreibgeschützt; es wurde nichts berechnet." +
                                   kCopyToWritableFolder
                             : "The folder\r\n   " + f + "\r\nof the workbook\r\n   " + b +
                                   "\r\nis read-only; nothing was calculated.\r\nPlease copy the "
                                   "workbook to a folder you can write to and start the "
                                   "calculation with the copy.") +
                  "|");
    EXPECT_EQ(file_bytes(book), before);
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{kBook});
    // The copy holds the results.
    EXPECT_NE(file_bytes(copy), before);
    EXPECT_EQ(folder_names(own), std::vector<std::string>{kBook});
  }
}

// Whose a folder (of: "of the user A") or a workbook ("the user A") is, by
// the system's name of the account, or its number where it has none.
std::string user_named(uid_t uid, bool of, int16_t language) {
  const passwd* pw = ::getpwuid(uid);
  if (language == 1)
    return (of ? "des Benutzers " : "dem Benutzer ") +
           (pw != nullptr ? std::string(pw->pw_name) : "mit der Nummer " + std::to_string(uid));
  return (of ? "of the user " : "the user ") +
         (pw != nullptr ? std::string(pw->pw_name) : "with the number " + std::to_string(uid));
}

// What said_by_batch_as gives for a batch on book refused as the sticky
// bit of its folder keeps the workbook from the user: one message, naming
// whose the folder and the workbook are, and the display saying nothing
// was calculated; nothing computed.
void expect_sticky_refusal(const std::string& said, const fs::path& book, int16_t language,
                           const std::string& whose_folder, const std::string& whose_book) {
  const std::string b = book.string(), f = book.parent_path().string();
  const std::size_t end = said.find('|');
  EXPECT_EQ(
      said.substr(0, end),
      language == 1
          ? "Die Arbeitsmappe\r\n   " + b +
                "\r\nkann nicht gespeichert werden, denn der Ordner\r\n   " + f + "\r\n(" +
                whose_folder + ") erlaubt nur seinem Besitzer und dem Besitzer der Arbeitsmappe (" +
                whose_book +
                "), sie zu ersetzen; es wurde nichts berechnet.\r\nBitte kopieren Sie die "
                "Arbeitsmappe in einen eigenen Ordner und starten Sie die Berechnung mit "
                "der Kopie."
          : "The workbook\r\n   " + b + "\r\ncannot be saved, as the folder\r\n   " + f + "\r\n(" +
                whose_folder + ") lets only its owner and the workbook's owner (" + whose_book +
                ") replace the workbook; nothing was calculated.\r\nPlease copy the "
                "workbook to a folder of your own and start the calculation with the copy.");
  // The progress display after the one message.
  const std::string progress = end == std::string::npos ? "" : said.substr(end + 1);
  EXPECT_TRUE(contains(progress, language == 1 ? "\r\nDie Arbeitsmappe kann in ihrem Ordner "
                                                 "nicht ersetzt werden - es wurde nichts "
                                                 "berechnet.\r\n"
                                               : "\r\nThe workbook cannot be replaced in its "
                                                 "folder - nothing was calculated.\r\n"))
      << progress;
  EXPECT_FALSE(contains(progress, "|"));
}

// A workbook of owner in a shared folder of folder_owner, each of group,
// with their modes (the folder's with its sticky bit).
struct SharedBook {
  uid_t folder_owner;
  mode_t folder_mode;
  uid_t owner;
  mode_t mode;
  gid_t group;
};
fs::path shared_workbook(const fs::path& folder, const SharedBook& b) {
  fs::create_directories(folder);
  EXPECT_EQ(::chown(folder.c_str(), b.folder_owner, b.group), 0);
  EXPECT_EQ(::chmod(folder.c_str(), b.folder_mode), 0);
  const fs::path book = folder / kBook;
  fs::rename(make_template(folder, kTransientGerman), book);
  EXPECT_EQ(::chown(book.c_str(), b.owner, b.group), 0);
  EXPECT_EQ(::chmod(book.c_str(), b.mode), 0);
  return book;
}

// The owner of a workbook in a shared folder, its group, and a member of
// that group other than its owner who runs a batch on it.
constexpr uid_t kSharedOwner = 65532, kGroupMember = 65533;
constexpr gid_t kSharedGroup = 65531;

// Becomes the user as, a member of the group, then runs the batch.
Become as_member_of(gid_t group, uid_t as) {
  return [=](const std::function<int()>& batch) {
    if (!become_user(as, as, {group})) return 3;
    return batch();
  };
}

// A shared folder with the sticky bit, everyone's (1777) or a group's
// (3770): a member of the group may write another member's workbook there
// but not replace it, as the folder lets only its owner and the file's
// owner do that, and a save replaces the file. Refused at opening, before
// anything is computed, saying why, whose the folder and the workbook are
// and what to do, in the interface language; nothing is made beside it.
TEST_F(WorkbookSavingTest, AnotherUsersWorkbookInAStickyFolderIsRefusedBeforeAnythingIsComputed) {
  if (const std::string why = why_a_member_cannot_run(); !why.empty()) GTEST_SKIP() << why;
  constexpr uid_t kOwner = kSharedOwner, kMember = kGroupMember;
  constexpr gid_t kGroup = kSharedGroup;
  SharedTempDir shared;
  for (const mode_t mode : {01777, 03770}) {
    const fs::path folder = shared.path() / (mode == 01777 ? "alle" : "gruppe");
    const fs::path book = shared_workbook(folder, {0, mode, kOwner, 0664, kGroup});
    const std::vector<char> before = file_bytes(book);
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(language));
      expect_sticky_refusal(
          said_by_batch_as(language, book.string(), as_member_of(kGroup, kMember)), book, language,
          user_named(0, true, language), user_named(kOwner, false, language));
      EXPECT_EQ(file_bytes(book), before);
      EXPECT_EQ(folder_names(folder), std::vector<std::string>{kBook});
    }
  }
}

// The same under `unshare -r` or in a rootless container: the batch runs
// as root of a user namespace of its own, which has CAP_FOWNER there, but
// the kernel lets that stand in for an owner only where the namespace maps
// the file's owner and group. Another user's workbook in a folder of
// everyone's (1777), run so by root and by a user who owns neither, is
// refused at opening, before anything is computed, the owners named as
// outside the namespace (they have no name there), and stays as it was.
// Where root's namespace maps its owner and the overflow group, not its own
// group, which is shown as the overflow id all the same, the opening cannot
// tell: the batch computes, the kernel refuses the rename, and the results
// go beside the workbook, which stays as it was.
TEST_F(WorkbookSavingTest, AnotherUsersWorkbookInAStickyFolderIsRefusedInAUserNamespaceToo) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to make another user's workbook and folder";
  if (!user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  constexpr uid_t kFolderOwner = 65530, kOwner = 65532, kMember = 65533;
  constexpr gid_t kGroup = 65531;
  SharedTempDir shared;
  if (!open_settings_to_others()) GTEST_SKIP() << kSettingsOutOfReach;
  const fs::path folder = shared.path() / "alle";
  // Writable for those the namespace does not map, as is the folder.
  const fs::path book = shared_workbook(folder, {kFolderOwner, 01777, kOwner, 0666, kGroup});
  const std::vector<char> before = file_bytes(book);
  struct Case {
    const char* who;
    uid_t as;
    const char* uid_map;
    const char* gid_map;
    bool owner_mapped;
  };
  const Case cases[] = {
      {"root", 0, "0 0 1", "0 0 1", false},
      {"another user", kMember, "0 65533 1", "0 65533 1", false},
      {"root, the owner and the overflow group mapped", 0, "0 0 1\n65532 65532 1",
       "0 0 1\n65534 65534 1", true},
  };
  for (const Case& c : cases) {
    const Become unshared = [&](const std::function<int()>& batch) {
      if (c.as != 0 && !become_user(c.as, c.as)) return 3;
      return run_in_user_namespace(c.uid_map, c.gid_map, batch);
    };
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(c.who) + "/" + std::to_string(language));
      const std::string said = said_by_batch_as(language, book.string(), unshared);
      EXPECT_EQ(file_bytes(book), before);
      if (c.owner_mapped) {
        const fs::path results = folder / (language == 1 ? "Meine Berechnung - Ergebnisse.xlsx"
                                                         : "Meine Berechnung - results.xlsx");
        EXPECT_TRUE(said.starts_with("<computed>")) << said;
        EXPECT_TRUE(contains(said, language == 1
                                       ? "konnte nicht gespeichert werden: keine Berechtigung."
                                       : "could not be saved: no permission."))
            << said;
        EXPECT_TRUE(contains(said, "\r\n   " + results.string())) << said;
        EXPECT_EQ(folder_names(folder),
                  (std::vector<std::string>{results.filename().string(), kBook}));
        fs::remove(results);
        continue;
      }
      expect_sticky_refusal(
          said, book, language,
          language == 1 ? "eines Benutzers außerhalb des Benutzernamensraums des Programms"
                        : "of a user outside the program's user namespace",
          language == 1 ? "einem Benutzer außerhalb des Benutzernamensraums des Programms"
                        : "a user outside the program's user namespace");
      EXPECT_EQ(folder_names(folder), std::vector<std::string>{kBook});
    }
  }
}

// A save puts a new file in the workbook's place, which is the saver's. In
// a group's folder with the sticky bit (3770) of the user A, A's batch on
// B's workbook, which the group may write, saves, and the workbook is A's
// from then on (a user who is not root cannot give a file back); its group
// and mode stay. B's next batch is refused before anything is computed, and
// the message says that the folder and now the workbook are A's.
TEST_F(WorkbookSavingTest, ASaveMakesTheWorkbookTheSaversSoItsFormerOwnerIsRefusedInAStickyFolder) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to become the two users";
  constexpr uid_t kA = 65530, kB = 65532;
  constexpr gid_t kGroup = 65531;
  SharedTempDir shared;
  if (!open_settings_to_others()) GTEST_SKIP() << kSettingsOutOfReach;
  const fs::path folder = shared.path() / "team";
  const fs::path book = shared_workbook(folder, {kA, 03770, kB, 0664, kGroup});
  const std::vector<char> made = file_bytes(book);

  ChildText a_said;
  const int a_code = run_in_child([&] {
    return as_member_of(kGroup, kA)([&] {
      host_->messages.clear();
      start(2, book.string());
      for (const auto& m : host_->messages) a_said.send(m.text + "|");
      return succeeded() ? 0 : 1;
    });
  });
  const std::string a_text = a_said.received();
  ASSERT_EQ(a_code, 0) << a_text;
  EXPECT_EQ(a_text, "");
  struct stat st {};
  ASSERT_EQ(::stat(book.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kA);
  EXPECT_EQ(st.st_gid, kGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  const std::vector<char> saved = file_bytes(book);
  EXPECT_NE(saved, made);
  EXPECT_EQ(folder_names(folder), std::vector<std::string>{kBook});

  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    expect_sticky_refusal(said_by_batch_as(language, book.string(), as_member_of(kGroup, kB)), book,
                          language, user_named(kA, true, language),
                          user_named(kA, false, language));
    EXPECT_EQ(file_bytes(book), saved);
    EXPECT_EQ(folder_names(folder), std::vector<std::string>{kBook});
  }
}

// A workbook the user may not read at all (another user's file of mode
// 0600; where the tests do not run as root, a file of their own of mode
// 0200 or 0000) is said to be unreadable, not read-only, in the interface
// language.
TEST_F(WorkbookSavingTest, AWorkbookThatCannotBeReadIsSaidSoNotReadOnly) {
  const bool root = running_as_root();
  SharedTempDir shared;
  for (const mode_t mode : {0600, 0200, 0000}) {
    // Root reads them all; another user may not read root's 0600.
    if (root != (mode == 0600)) continue;
    const fs::path book = shared.path() / kBook;
    fs::rename(make_template(shared.path(), kTransientGerman), book);
    ASSERT_EQ(::chmod(book.c_str(), mode), 0);
    const std::vector<char> before = [&] {
      ::chmod(book.c_str(), 0600);
      std::vector<char> bytes = file_bytes(book);
      ::chmod(book.c_str(), mode);
      return bytes;
    }();
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(language));
      ChildText said;
      const int code = run_as_other_user([&] {
        model::language().UI_language = language;
        host_->messages.clear();
        const excel::WorkbookOpened opened = excel::Excel_open_workbook(book.string());
        for (const auto& m : host_->messages) said.send(m.text + "|");
        return opened || opened.read_only ? 1 : 0;
      });
      EXPECT_EQ(code, 0);
      EXPECT_EQ(said.received(), (language == 1 ? "Die Arbeitsmappe\r\n   " + book.string() +
                                                      "\r\nkann nicht gelesen werden: keine "
                                                      "Berechtigung.|"
                                                : "The workbook\r\n   " + book.string() +
                                                      "\r\ncannot be read: no permission.|"));
    }
    ::chmod(book.c_str(), 0600);
    EXPECT_EQ(file_bytes(book), before);
    EXPECT_EQ(folder_names(shared.path()), std::vector<std::string>{kBook});
    fs::remove(book);
  }
}

// The lock files cannot be made at the start (a full disk, say): the message
// says the workbook cannot be locked and why, in the interface language, and
// nothing is computed.
TEST_F(WorkbookSavingTest, ALockThatCannotBeMadeIsSaidAsSuchAndNothingIsComputed) {
  const std::string path = workbook();
  const std::vector<char> before = file_bytes(path);
  bool worked = false;
  excel::batch_steps().fixed_input_transient = [&] { worked = true; };
  // The dialog opens while there is room: the settings it writes back as it
  // opens would fail on the full disk too, with a message of their own.
  frm_excel_io().show();
  {
    // The full disk the tests can make in-process: a file too large.
    FileSizeLimit full_disk(1);
    start(2, path);
  }
  EXPECT_FALSE(worked);
  ASSERT_EQ(host_->messages.size(), 1u);
  EXPECT_EQ(host_->messages[0].text, "Die Arbeitsmappe\r\n   " + path +
                                         "\r\nkann nicht gesperrt werden: die Datei ist zu groß.");
  EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
  EXPECT_FALSE(succeeded());
  EXPECT_EQ(file_bytes(path), before);
  EXPECT_EQ(names(), std::vector<std::string>{kBook});

  // The reasons as the system gives them where the lock file is put in place;
  // a folder missing there is named, as a save names it.
  struct Case {
    int error;
    int16_t language;
    std::string reason;
  };
  const std::string folder = fs::path(path).parent_path().string();
  std::vector<Case> cases;
  for (const SystemReason& r : kSystemReasons) {
    if (r.error == EEXIST) continue;  // a lock file in the way: a message of its own
    if (r.error == ENOENT) {
      cases.push_back({r.error, 1, "der Ordner\r\n   " + folder + "\r\nfehlt"});
      cases.push_back({r.error, 2, "the folder\r\n   " + folder + "\r\nis missing"});
      continue;
    }
    cases.push_back({r.error, 1, r.german});
    cases.push_back({r.error, 2, r.english});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ChildText said;
    const int result = run_in_child([&] {
      if (!fail_system_calls(link_calls(), c.error)) return 3;
      host_->messages.clear();
      model::language().UI_language = c.language;
      if (excel::Excel_open_workbook(path)) return 1;
      if (excel::workbook_is_open()) return 2;
      for (const auto& m : host_->messages) said.send(m.text + "|");
      return 0;
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(
        said.received(),
        (c.language == 1 ? "Die Arbeitsmappe\r\n   " + path + "\r\nkann nicht gesperrt werden: "
                         : "The workbook\r\n   " + path + "\r\ncannot be locked: ") +
            c.reason + ".|");
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
  }
}

// The names the program makes beside a workbook: its lock files
// (".~lock.NAME#", "~$NAME"), the hidden files each is written through
// (".NAME.kelo-XXXXXX"), and the same for every results name a save may
// try, " - Ergebnisse (999)" the last in German, " - results (999)" in
// English. The longest, the hidden file of the last results name's office
// lock file, is 19 + 8 + 13 bytes longer than the workbook's name in
// German, 16 + 8 + 13 in English; within 255 bytes that leaves 215 and 218.
// A workbook of a longer name is refused at opening, saying by how much,
// before anything is computed or made beside it; one of a name as long as
// that or shorter gets its results beside it when another program changed
// it during the batch, under the last results name at the longest. Names of
// ASCII letters and of letters of two bytes alike, every length of 200 to
// 255 bytes there can be.
TEST_F(WorkbookSavingTest, ANameTooLongForTheFilesBesideIsRefusedBeforeAnythingIsComputed) {
  if (::pathconf(work_.path().c_str(), _PC_NAME_MAX) != 255)
    GTEST_SKIP() << "the temporary folder's names are not limited to 255 bytes";
  const std::vector<char> edited = users_edit();
  const std::string made = workbook();
  const std::vector<char> original = file_bytes(made);
  fs::remove(made);
  // A name of length bytes with its ending .xlsx: 'x' or 'ä' repeated (an
  // 'x' first where the number of bytes is odd).
  const auto name_of = [](std::size_t length, bool umlauts) {
    const std::size_t stem = length - 5;
    std::string name = umlauts ? std::string(stem % 2, 'x') : std::string(stem, 'x');
    if (umlauts)
      for (std::size_t i = 0; i < stem / 2; ++i) name += "ä";
    return name + ".xlsx";
  };

  for (const int16_t language : {1, 2}) {
    const bool de = language == 1;
    const std::size_t longest = de ? 215 : 218;
    const std::string results = de ? " - Ergebnisse" : " - results";
    for (const bool umlauts : {false, true}) {
      for (std::size_t length = 200; length <= 255; ++length) {
        SCOPED_TRACE(std::to_string(language) + (umlauts ? " ä " : " x ") + std::to_string(length));
        model::language().UI_language = language;
        model::input_switches().Reset_inputs_enabled = 0;
        host_->messages.clear();
        const std::string name = name_of(length, umlauts);
        ASSERT_EQ(name.size(), length);
        const std::string path = (work_.path() / name).string();
        write_file(path, original);
        if (length > longest) {
          EXPECT_EQ(refused_before_reading(2, path),
                    too_long(path, "", length, longest, de, false));
          EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
          EXPECT_FALSE(succeeded());
          EXPECT_EQ(file_bytes(path), original);
          EXPECT_EQ(names(), std::vector<std::string>{name});
          fs::remove(path);
          continue;
        }
        // At the longest name the results find every earlier name taken.
        const std::string stem = fs::path(name).stem().string();
        std::vector<std::string> expected = {name};
        int first_free = 1;
        if (length == longest) {
          for (; first_free < 999; ++first_free) {
            const std::string taken =
                stem + results + (first_free == 1 ? "" : " (" + std::to_string(first_free) + ")") +
                ".xlsx";
            write_bytes(work_.path() / taken, "keep me");
            expected.push_back(taken);
          }
        }
        const std::string written =
            stem + results + (first_free == 1 ? "" : " (" + std::to_string(first_free) + ")") +
            ".xlsx";
        expected.push_back(written);
        excel::batch_steps().rows_transient_cells = [&] {
          excel::Excel_write_cell(4, 13, "1225");
          write_file(path, edited);
        };
        model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
        start(2, path);
        excel::reset_batch_steps();
        EXPECT_EQ(file_bytes(path), edited);
        EXPECT_EQ(cell((work_.path() / written).string(), "variable_input_result", 4, 13), "1225");
        ASSERT_EQ(host_->messages.size(), 1u);
        EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kExclamation);
        EXPECT_TRUE(
            contains(host_->messages[0].text, "\r\n   " + (work_.path() / written).string()))
            << host_->messages[0].text;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(), expected);  // no lock file and no hidden file stays
        empty_folder();
      }
    }
  }

  // Through a link of a short name the name that counts is the file's,
  // beside which everything goes: the message names that file.
  const std::string real = (work_.path() / name_of(219, false)).string();
  write_file(real, original);
  const std::string link = (work_.path() / "kurz.xlsx").string();
  fs::create_symlink(fs::path(real).filename(), link);
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    model::language().UI_language = language;
    host_->messages.clear();
    const bool de = language == 1;
    EXPECT_EQ(refused_before_reading(2, link),
              too_long(link, real, 219, de ? 215 : 218, de, false));
    EXPECT_EQ(file_bytes(real), original);
    EXPECT_EQ(names().size(), 2u);
  }
}

// A folder on a file system whose names take fewer bytes than the program
// needs beside any workbook (the shortest workbook name "x.xlsx" and 40
// bytes more in German, 37 in English) refuses every workbook there at
// opening, saying that the folder's file system allows names too short,
// never that the name may take at most 0 bytes. Where the limit leaves
// room for some names, the refusal is of the name, as on any folder, and
// a name that fits opens. No such file system can be made without root:
// the folder's limit comes through the opening's hook.
TEST_F(WorkbookSavingTest, AFileSystemOfNamesTooShortForTheFilesBesideIsToldAsSuch) {
  struct Hook {
    explicit Hook(long& limit) {
      excel::set_folder_limit_query([&limit](const std::string& folder, int name) {
        return name == _PC_NAME_MAX ? limit : ::pathconf(folder.c_str(), name);
      });
    }
    ~Hook() { excel::set_folder_limit_query(nullptr); }
  };
  long limit = 255;
  const Hook hook(limit);
  const std::string path = workbook();
  const std::vector<char> before = file_bytes(path);
  const std::string shortest = (work_.path() / "x.xlsx").string();
  fs::copy_file(path, shortest);
  const auto too_short = [&](long most, int needed, bool de) {
    const std::string n = std::to_string(most) + (de ? (most == 1 ? " Byte" : " Bytes")
                                                     : (most == 1 ? " byte" : " bytes")),
                      m = std::to_string(needed);
    if (de)
      return "Die Arbeitsmappe\r\n   " + path +
             "\r\nliegt in einem Ordner, dessen Dateisystem Namen von höchstens " + n +
             " erlaubt, zu kurz für die Dateien, die das Programm neben einer Arbeitsmappe "
             "anlegt (Sperr- und Ergebnisdateien): Es braucht Namen von mindestens " +
             m +
             " Bytes. Es wurde nichts berechnet.\r\nBitte legen Sie die Arbeitsmappe in einen "
             "Ordner auf einem anderen Dateisystem, etwa in Ihren persönlichen Ordner, und "
             "starten Sie die Berechnung erneut.";
    return "The workbook\r\n   " + path +
           "\r\nis in a folder whose file system allows names of at most " + n +
           ", too short for the files the program writes beside a workbook (lock and "
           "results files): it needs names of " +
           m +
           " bytes at least. Nothing was calculated.\r\nPlease move the workbook to a folder on "
           "another file system, such as your home folder, and start the calculation again.";
  };
  struct Case {
    int16_t language;
    long limit;
    const char* said;  // "short": the file system; else the name's refusal, its start
  };
  // "Meine Berechnung.xlsx" is 21 bytes: with 40 more 61, with 37 more 58.
  const Case cases[] = {
      {1, 1, "short"},
      {1, 14, "short"},
      {1, 45, "short"},
      {1, 46, "darf höchstens 6 Bytes lang sein; er muss also um 15 Bytes kürzer werden."},
      {1, 60, "darf höchstens 20 Bytes lang sein; er muss also um 1 Byte kürzer werden."},
      {2, 14, "short"},
      {2, 42, "short"},
      {2, 43, "may take at most 6 bytes, so it must be 15 bytes shorter."},
      {2, 57, "may take at most 20 bytes, so it must be 1 byte shorter."},
  };
  for (const Case& c : cases) {
    const bool de = c.language == 1;
    SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.limit));
    model::language().UI_language = c.language;
    limit = c.limit;
    host_->messages.clear();
    const std::string said = refused_before_reading(2, path);
    if (std::string(c.said) == "short") {
      EXPECT_EQ(said, too_short(c.limit, de ? 46 : 43, de));
    } else {
      EXPECT_TRUE(contains(said, c.said)) << said;
      EXPECT_TRUE(contains(said, de ? "einen zu langen Namen" : "a name too long")) << said;
    }
    EXPECT_FALSE(contains(said, " 0 Bytes")) << said;
    EXPECT_FALSE(contains(said, " 0 bytes")) << said;
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(names(), (std::vector<std::string>{kBook, "x.xlsx"}));
    // The shortest name opens where the limit has room for it.
    host_->messages.clear();
    const bool room = c.limit >= (de ? 46 : 43);
    EXPECT_EQ(static_cast<bool>(excel::Excel_open_workbook(shortest)), room);
    EXPECT_EQ(host_->messages.size(), room ? 0u : 1u);
    excel::Excel_discard();
    EXPECT_EQ(names(), (std::vector<std::string>{kBook, "x.xlsx"}));
  }
  // Where the system tells no limit, the usual 255 bytes hold: the name fits.
  limit = -1;
  host_->messages.clear();
  EXPECT_TRUE(excel::Excel_open_workbook(path));
  EXPECT_TRUE(host_->messages.empty());
  excel::Excel_discard();
}

// The names made beside a workbook are made by their whole paths, which the
// system takes up to PATH_MAX, 4 096 bytes with the NUL that ends them: the
// longest, the hidden file of the last results name's office lock file, is
// 19 + 8 + 13 bytes longer than the workbook's path in German, 16 + 8 + 13
// in English, so its path may take 4 055 and 4 058 bytes. A workbook of a
// longer path is refused at opening, saying by how much the path (not the
// name) must be shorter, before anything is computed or made beside it;
// one of a path that just fits gets its results in place, and beside it
// under the last results name when another program changed it during the
// batch. Folders of plain letters and of letters of two bytes alike.
TEST_F(WorkbookSavingTest, APathTooLongForTheFilesBesideIsRefusedBeforeAnythingIsComputed) {
  if (::pathconf(work_.path().c_str(), _PC_PATH_MAX) != 4096 ||
      ::pathconf(work_.path().c_str(), _PC_NAME_MAX) != 255)
    GTEST_SKIP() << "the temporary folder's paths are not limited to 4096 bytes and its names "
                    "to 255";
  const std::vector<char> edited = users_edit();
  const std::string made = workbook();
  const std::vector<char> original = file_bytes(made);
  fs::remove(made);
  const fs::path base = fs::canonical(work_.path());
  const auto folder_of = [&](std::size_t length, bool umlauts) {
    return folder_of_length(base, length, umlauts);
  };

  for (const int16_t language : {1, 2}) {
    const bool de = language == 1;
    const std::size_t longest = de ? 4055 : 4058;
    const std::string results = de ? " - Ergebnisse" : " - results";
    for (const bool umlauts : {false, true}) {
      // The longest path, one byte more, and the longest path there is.
      for (const std::size_t length : {longest, longest + 1, std::size_t{4095}}) {
        SCOPED_TRACE(std::to_string(language) + (umlauts ? " ä " : " d ") + std::to_string(length));
        model::language().UI_language = language;
        host_->messages.clear();
        const fs::path folder = folder_of(length - std::string(kBook).size() - 1, umlauts);
        const std::string path = (folder / kBook).string();
        ASSERT_EQ(path.size(), length);
        write_file(path, original);
        if (length > longest) {
          model::input_switches().Reset_inputs_enabled = 0;
          EXPECT_EQ(refused_before_reading(2, path), too_long(path, "", length, longest, de, true));
          EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
          EXPECT_FALSE(succeeded());
          EXPECT_EQ(file_bytes(path), original);
          EXPECT_EQ(folder_names(folder), std::vector<std::string>{kBook});
          // Through a link of a short path the path that counts is the file's.
          if (length == longest + 1 && !umlauts) {
            const std::string link = (work_.path() / "kurz.xlsx").string();
            fs::create_symlink(path, link);
            host_->messages.clear();
            EXPECT_EQ(refused_before_reading(2, link),
                      too_long(link, path, length, longest, de, true));
            EXPECT_EQ(file_bytes(path), original);
            EXPECT_EQ(folder_names(folder), std::vector<std::string>{kBook});
            fs::remove(link);
          }
          fs::remove_all(base / fs::relative(folder, base).begin()->string());
          continue;
        }
        // In place.
        model::input_switches().Reset_inputs_enabled = 0;
        model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
        excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, "1224"); };
        start(2, path);
        EXPECT_TRUE(succeeded()) << shown();
        EXPECT_TRUE(host_->messages.empty());
        EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1224");
        EXPECT_EQ(folder_names(folder), std::vector<std::string>{kBook});
        // Beside, under the last results name: every earlier one taken.
        const std::string stem = fs::path(kBook).stem().string();
        std::vector<std::string> expected = {kBook};
        for (int n = 1; n < 999; ++n) {
          const std::string taken =
              stem + results + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".xlsx";
          write_bytes(folder / taken, "keep me");
          expected.push_back(taken);
        }
        const std::string written = stem + results + " (999).xlsx";
        expected.push_back(written);
        model::input_switches().Reset_inputs_enabled = 0;
        excel::batch_steps().rows_transient_cells = [&] {
          excel::Excel_write_cell(4, 13, "1225");
          write_file(path, edited);
        };
        start(2, path);
        excel::reset_batch_steps();
        EXPECT_EQ(file_bytes(path), edited);
        EXPECT_EQ(cell((folder / written).string(), "variable_input_result", 4, 13), "1225");
        ASSERT_EQ(host_->messages.size(), 1u);
        EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kExclamation);
        EXPECT_TRUE(contains(host_->messages[0].text, "\r\n   " + (folder / written).string()))
            << host_->messages[0].text;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(folder_names(folder), expected);  // no lock file and no hidden file stays
        fs::remove_all(base / fs::relative(folder, base).begin()->string());
      }
    }
  }

  // A path longer than the system takes at all (made from the folders on
  // the way, by their descriptors) is refused as too long by as much, not
  // as a file that cannot be read, and stays as it was.
  const fs::path deep = folder_of(4000, false);
  const std::string sub(177, 'd');
  const std::string path = (deep / sub / kBook).string();
  ASSERT_EQ(path.size(), 4200u);
  const int folder = ::open(deep.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::mkdirat(folder, sub.c_str(), 0700), 0);
  const int inner = ::openat(folder, sub.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(inner, 0);
  // The bytes of the file there, read by its folder's descriptor.
  const auto bytes_there = [inner] {
    std::vector<char> bytes;
    const int fd = ::openat(inner, kBook, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(fd);
    return bytes;
  };
  const int file = ::openat(inner, kBook, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, original.data(), original.size()), static_cast<ssize_t>(original.size()));
  ::close(file);
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    const bool de = language == 1;
    model::language().UI_language = language;
    model::input_switches().Reset_inputs_enabled = 0;
    host_->messages.clear();
    EXPECT_EQ(refused_before_reading(2, path),
              too_long(path, "", 4200, de ? 4055 : 4058, de, true));
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(bytes_there(), original);
  }
  EXPECT_EQ(::unlinkat(inner, kBook, 0), 0);
  ::close(inner);
  EXPECT_EQ(::unlinkat(folder, sub.c_str(), AT_REMOVEDIR), 0);  // nothing else was made there
  ::close(folder);
}

// A compound file as Excel writes a .xls, or an .xlsx protected by a
// password to open it (encrypted, no zip archive): the header, one sector of
// the allocation table, one of the directory and each stream in sectors of
// its own (4 096 bytes at least, so that none goes to the mini stream).
std::vector<char> compound_file(const std::vector<std::pair<std::string, std::string>>& streams) {
  constexpr std::uint32_t kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kTableSector = 0xFFFFFFFD;
  const auto u16 = [](std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
  };
  const auto u32 = [&](std::string& s, std::uint32_t v) {
    u16(s, v & 0xFFFF);
    u16(s, v >> 16);
  };
  std::string directory, data;
  const auto entry = [&](const std::string& name, char type, std::uint32_t right,
                         std::uint32_t child, std::uint32_t start, std::uint32_t size) {
    std::string e;
    for (const char c : name) u16(e, static_cast<unsigned char>(c));
    u16(e, 0);
    const auto name_size = static_cast<std::uint32_t>(e.size());
    e.resize(64, '\0');
    u16(e, name_size);
    e += type;
    e += '\1';  // black
    u32(e, kFree);
    u32(e, right);
    u32(e, child);
    e.resize(116, '\0');
    u32(e, start);
    u32(e, size);
    u32(e, 0);
    directory += e;
  };
  std::vector<std::uint32_t> table = {kTableSector, kEnd};
  entry("Root Entry", 5, kFree, 1, kEnd, 0);
  for (std::size_t i = 0; i < streams.size(); ++i) {
    std::string bytes = streams[i].second;
    bytes.resize(std::max<std::size_t>(bytes.size(), 4096), '\0');
    const auto start = static_cast<std::uint32_t>(table.size());
    const auto sectors = static_cast<std::uint32_t>((bytes.size() + 511) / 512);
    entry(streams[i].first, 2, i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kFree,
          kFree, start, static_cast<std::uint32_t>(bytes.size()));
    for (std::uint32_t k = 0; k < sectors; ++k)
      table.push_back(k + 1 < sectors ? start + k + 1 : kEnd);
    bytes.resize(sectors * 512, '\0');
    data += bytes;
  }
  table.resize(128, kFree);
  directory.resize(512, '\0');
  std::string file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  file.resize(24, '\0');
  for (const std::uint32_t v : {0x3E, 3, 0xFFFE, 9, 6}) u16(file, v);
  file.resize(40, '\0');
  for (const std::uint32_t v : {0U, 1U, 1U, 0U, 4096U, kEnd, 0U, kEnd, 0U, 0U}) u32(file, v);
  while (file.size() < 512) u32(file, kFree);
  for (const std::uint32_t v : table) u32(file, v);
  file += directory + data;
  return {file.begin(), file.end()};
}

// What a user brings from elsewhere that is no .xlsx: a .xls, an .xlsx
// protected by a password to open it, an .ods. Each is refused at opening,
// before anything is computed, in the words docs/workbooks.md gives, and left as
// it was, with nothing made beside it.
TEST_F(WorkbookSavingTest, WorkbooksOfOtherKindsAreRefusedAsNoXlsx) {
  const Parts ods = {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
      {"META-INF/manifest.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
       "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
       "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
       "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
       "<manifest:file-entry manifest:full-path=\"content.xml\" "
       "manifest:media-type=\"text/xml\"/></manifest:manifest>"},
      {"content.xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
       "office:version=\"1.2\"><office:body><office:spreadsheet><table:table "
       "table:name=\"fixed_input\"/></office:spreadsheet></office:body>"
       "</office:document-content>"},
  };
  const struct {
    const char* name;
    std::vector<char> bytes;
    bool lacks_workbook_part;
  } kinds[] = {
      {"Meine Berechnung.xls", compound_file({{"Workbook", std::string("\x09\x08", 2)}}), false},
      {"Mit Kennwort.xlsx",
       compound_file({{"EncryptionInfo", std::string("\x04\x00\x04\x00", 4)},
                      {"EncryptedPackage", std::string(5000, '\0')}}),
       false},
      {"Meine Berechnung.ods", zip_bytes(ods, true), true},
  };
  for (const auto& kind : kinds) {
    const std::string path = (work_.path() / kind.name).string();
    write_file(path, kind.bytes);
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(language));
      const bool de = language == 1;
      model::language().UI_language = language;
      host_->messages.clear();
      const std::string part = kind.lacks_workbook_part
                                   ? (de ? ": der Teil\r\n   xl/workbook.xml\r\nkann nicht gelesen "
                                           "werden"
                                         : ": the part\r\n   xl/workbook.xml\r\ncannot be read")
                                   : "";
      EXPECT_EQ(refused_before_reading(2, path),
                de ? "Die Arbeitsmappe\r\n   " + path +
                         "\r\nist keine Excel-Arbeitsmappe (.xlsx) oder sie ist beschädigt" + part +
                         ".\r\n" + kSaveAsWorkbook[0]
                   : "The workbook\r\n   " + path +
                         "\r\nis no Excel workbook (.xlsx), or it is damaged" + part + ".\r\n" +
                         kSaveAsWorkbook[1]);
      EXPECT_FALSE(succeeded());
      EXPECT_EQ(file_bytes(path), kind.bytes);
      EXPECT_EQ(names(), std::vector<std::string>{kind.name});
    }
    fs::remove(path);
  }
}

// The refusal of a file larger than the program reads as a workbook, of the
// size given (as in each language), and what to do.
std::string too_large(const std::string& path, const std::string& german,
                      const std::string& english, int16_t language) {
  return language == 1
             ? "Die Arbeitsmappe\r\n   " + path + "\r\nist zu groß: sie ist " + german +
                   " groß, und das Programm liest nur Dateien bis 32 MiB als Arbeitsmappe.\r\n"
                   "Bitte verkleinern Sie die Arbeitsmappe, etwa indem Sie Blätter oder Bilder, "
                   "die die Berechnung nicht braucht, in eine andere Arbeitsmappe verschieben, und "
                   "starten Sie die Berechnung erneut."
             : "The workbook\r\n   " + path + "\r\nis too large: it takes " + english +
                   ", and the program reads only files of up to 32 MiB as workbooks.\r\nPlease "
                   "make the workbook smaller, such as by moving sheets or pictures the "
                   "calculation does not need to another workbook, and start the calculation "
                   "again.";
}

// A Python script that makes copies of the workbook its first argument
// names, each OUT:SIZE after it to the byte of SIZE with a stored picture
// the sheets do not use (as Python's zipfile writes them, which openpyxl
// opens, and prints their sheets' names), and a copy of each without its
// pictures, OUT.kleiner.xlsx, as the refusal of a file too large asks.
const char* const kSizedCopies =
    "import os, sys, zipfile, openpyxl\n"
    "source = sys.argv[1]\n"
    "for pair in sys.argv[2:]:\n"
    "    out, size = pair.rsplit(':', 1)\n"
    "    def write(pad):\n"
    "        with zipfile.ZipFile(source) as zin, "
    "zipfile.ZipFile(out, 'w') as zout:\n"
    "            for info in zin.infolist():\n"
    "                zout.writestr(info, zin.read(info.filename))\n"
    "            zout.writestr(zipfile.ZipInfo('xl/media/image1.png', "
    "(2024, 1, 1, 0, 0, 0)), b'\\x89PNG' + bytes(pad))\n"
    "    write(0)\n"
    "    write(int(size) - os.path.getsize(out))\n"
    "    assert os.path.getsize(out) == int(size), os.path.getsize(out)\n"
    "    print(','.join(openpyxl.load_workbook(out).sheetnames))\n"
    // What the refusal asks: the picture moved out.
    "    with zipfile.ZipFile(out) as zin, "
    "zipfile.ZipFile(out + '.kleiner.xlsx', 'w') as zout:\n"
    "        for info in zin.infolist():\n"
    "            if not info.filename.startswith('xl/media/'):\n"
    "                zout.writestr(info, zin.read(info.filename))\n";

// A valid workbook larger than the 32 MiB the program reads (the template
// with a picture of 33 MiB, written by Python's zipfile, which openpyxl
// opens) is refused at opening as too large, its size in MiB rounded up to
// a tenth and the largest the program reads named in the interface
// language, with what to do; the file is left as it was. One of 32 MiB to
// the byte opens, and so does the large one without its picture.
TEST_F(WorkbookSavingTest, AWorkbookLargerThanTheProgramReadsIsRefusedAsTooLarge) {
  KELO_SKIP_IF_MISSING(missing_python("openpyxl"));
  const std::string path = workbook();
  const fs::path py = work_.path() / "grow.py";
  std::ofstream(py) << kSizedCopies;
  const std::uint64_t cap = 32ULL << 20;
  struct Case {
    std::uint64_t size;
    const char* german;  // the size as the message gives it; empty: opens
    const char* english;
  };
  const Case cases[] = {
      {cap, "", ""},
      {cap + 1, "32,1 MiB", "32.1 MiB"},
      {36490000, "34,8 MiB", "34.8 MiB"},  // 34.7996 MiB
  };
  std::string arguments = "'" + path + "'";
  for (const Case& c : cases)
    arguments += " '" + (work_.path() / (std::to_string(c.size) + ".xlsx")).string() + ":" +
                 std::to_string(c.size) + "'";
  const Ran ran = run_python("openpyxl", py, arguments);
  ASSERT_TRUE(ran_well(ran));
  EXPECT_TRUE(contains(ran.out, "variable_input_result")) << ran.out;
  fs::remove(py);
  const std::vector<std::string> before = names();
  for (const Case& c : cases) {
    const std::string file = (work_.path() / (std::to_string(c.size) + ".xlsx")).string();
    const std::vector<char> bytes = file_bytes(file);
    ASSERT_EQ(bytes.size(), c.size);
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(language));
      model::language().UI_language = language;
      host_->messages.clear();
      if (std::string(c.german).empty()) {
        EXPECT_TRUE(excel::Excel_open_workbook(file));
        EXPECT_TRUE(host_->messages.empty());
        excel::Excel_discard();
        continue;
      }
      EXPECT_EQ(refused_before_reading(2, file), too_large(file, c.german, c.english, language));
      EXPECT_EQ(model::excel().Excel_progress_percent, 0.0F);
      EXPECT_FALSE(succeeded());
      EXPECT_EQ(file_bytes(file), bytes);
      EXPECT_EQ(names(), before);
      // Made smaller as the message says, it opens.
      host_->messages.clear();
      EXPECT_TRUE(excel::Excel_open_workbook(file + ".kleiner.xlsx"));
      EXPECT_TRUE(host_->messages.empty());
      excel::Excel_discard();
    }
  }
}

// A workbook that grows past the largest file the program reads while it is
// being read (another program writing it) is refused as too large, with the
// size it grew to, never as a file that is no workbook. It grows as the
// program's first read of it is made.
TEST_F(WorkbookSavingTest, AWorkbookGrownPastTheLargestFileWhileReadIsTooLarge) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::uintmax_t grown = 34ULL << 20;
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    model::language().UI_language = language;
    const std::string path = workbook();
    const std::string real = fs::canonical(path).string();
    ChildText said;
    const int code = run_in_child([&] {
      bool grew = false;
      const bool watched = watch_system_calls({SYS_read}, [&](long, const std::string& p) {
        if (!grew && p == real) {
          grew = true;
          fs::resize_file(real, grown);
        }
        return CallVerdict::kGo;
      });
      if (!watched) return 2;
      host_->messages.clear();
      const bool opened = static_cast<bool>(excel::Excel_open_workbook(path));
      excel::Excel_discard();
      said.send(host_->messages.empty() ? std::string() : host_->messages[0].text);
      return opened ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(said.received(), too_large(path, "34,0 MiB", "34.0 MiB", language));
    EXPECT_EQ(fs::file_size(path), grown);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
    empty_folder();
  }
}

// The save's last step refused by the system: the message gives the reason
// in the interface language, the file is as it was, and the results are in
// a new workbook beside it.
TEST_F(WorkbookSavingTest, AFailedSaveGivesTheSystemsReasonInTheInterfaceLanguage) {
  const std::string path = workbook();
  const std::vector<char> before = file_bytes(path);
  for (const SystemReason& r : kSystemReasons) {
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(r.error) + "/" + std::to_string(language));
      const std::string said = said_in_child(language, [&] {
        if (!excel::Excel_open_workbook(path)) return 1;
        if (!excel::Excel_select_worksheet("variable_input_result")) return 2;
        excel::Excel_write_cell(4, 13, "1225");
        // The rename of the new file over the workbook.
        if (!fail_system_calls(rename_calls(), r.error)) return 3;
        return excel::Excel_close().outcome() == excel::WorkbookSaving::Outcome::kSavedBeside ? 0
                                                                                              : 4;
      });
      const std::string results =
          (work_.path() / (language == 1 ? "Meine Berechnung - Ergebnisse.xlsx"
                                         : "Meine Berechnung - results.xlsx"))
              .string();
      EXPECT_EQ(said, (language == 1
                           ? "Die Arbeitsmappe\r\n   " + path +
                                 "\r\nkonnte nicht gespeichert werden: " + r.german +
                                 ".\r\nDie Datei ist unverändert.\r\nDie Ergebnisse "
                                 "stehen in der neuen Arbeitsmappe\r\n   " +
                                 results + "|"
                           : "The workbook\r\n   " + path + "\r\ncould not be saved: " + r.english +
                                 ".\r\nThe file is unchanged.\r\nThe results are in "
                                 "the new workbook\r\n   " +
                                 results + "|"));
      EXPECT_EQ(file_bytes(path), before);
      EXPECT_EQ(names(), (std::vector<std::string>{fs::path(results).filename().string(), kBook}));
      fs::remove(results);
    }
  }
}

// A save that fails at its last step, for a reason opening could not
// foresee, after the batch computed: the rename refused (EPERM, EACCES),
// or results that make the file larger than the program reads. The
// workbook stays as it was, and the results are kept in a file the message
// and the display name: a new workbook beside it, or, where the folder
// refuses that too, the new file under its hidden name as the only copy.
// A spreadsheet reader of its own finds the results in that file.
TEST_F(WorkbookSavingTest, ResultsASaveCouldNotPutInPlaceAreKeptInAFileTheMessageNames) {
  KELO_SKIP_IF_MISSING(missing_python("openpyxl"));
  const std::uint64_t cap = 32ULL << 20;
  const std::string path = (work_.path() / kBook).string();
  // The template with an unused stored picture, to the byte of the size
  // given.
  const auto near_the_cap = [&](std::uint64_t size) {
    const fs::path py = work_.path() / "near.py";
    std::ofstream(py) << kSizedCopies;
    const std::string source = workbook(kTransientGerman, "Vorlage.xlsx");
    const Ran ran =
        run_python("openpyxl", py, "'" + source + "' '" + path + ":" + std::to_string(size) + "'");
    EXPECT_TRUE(ran_well(ran));
    fs::remove(py);
    fs::remove(path + ".kleiner.xlsx");
    fs::remove(source);
  };
  // The rename of the workbook refused from its last check on.
  const auto refuse_rename = [&](int error) {
    return [&, error](bool& refusing) {
      platform::set_replace_hook(
          [&, error](std::string_view s, const std::string&, const std::string& target) {
            if (s == "checked" && fs::path(target).filename() == kBook)
              refusing = fail_system_calls(rename_calls(), error);
          });
    };
  };
  struct Case {
    const char* name;
    std::function<void(bool&)> stage;
    const char* german;  // why the workbook could not be saved
    const char* english;
    bool too_large = false;       // the workbook near the cap, whose results exceed it
    bool folder_refuses = false;  // from the last check on, nothing is made (or removed)
    bool names_go = false;        // folder_refuses new files only: names still go
  };
  const std::string larger_de =
      "die Arbeitsmappe wäre mit den Ergebnissen größer als 32 MiB, die größte Datei, die das "
      "Programm als Arbeitsmappe liest";
  const std::string larger_en =
      "with the results the workbook would be larger than 32 MiB, the largest file the program "
      "reads as a workbook";
  const Case cases[] = {
      {"EPERM", refuse_rename(EPERM), "keine Berechtigung", "no permission"},
      {"EACCES", refuse_rename(EACCES), "keine Berechtigung", "no permission"},
      {"too large", [](bool& staged) { staged = true; }, larger_de.c_str(), larger_en.c_str(),
       true},
      {"a folder that refuses",
       [&](bool& refusing) {
         platform::set_replace_hook(
             [&](std::string_view s, const std::string&, const std::string& target) {
               if (s == "checked" && fs::path(target).filename() == kBook)
                 refusing = fail_folder_changes(EACCES);
             });
       },
       "keine Berechtigung", "no permission", false, true},
      // The rename refused, and the folder refuses new files from that
      // moment on, yet would let the new file go: it stays until the
      // results are safe elsewhere, and here nothing else holds them.
      {"a folder that refuses new files",
       [&](bool& refusing) {
         platform::set_replace_hook(
             [&](std::string_view s, const std::string&, const std::string& target) {
               if (s == "checked" && fs::path(target).filename() == kBook)
                 refusing =
                     fail_system_calls(rename_calls(), EPERM) && fail_folder_changes(EACCES, true);
             });
       },
       "keine Berechtigung", "no permission", false, true, true},
  };
  for (const Case& c : cases) {
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(language));
      const bool de = language == 1;
      model::language().UI_language = language;
      if (c.too_large)
        near_the_cap(cap - 16);  // the sheet written anew grows by some 80 bytes
      else
        workbook();
      const std::vector<char> before = file_bytes(path);
      ASSERT_LE(before.size(), cap);
      const Said said = said_by_batch_at_save(path, c.stage, !c.folder_refuses);
      ASSERT_EQ(said.result, 0) << said.boxes;
      EXPECT_EQ(file_bytes(path), before);

      const std::string not_saved =
          (de ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path +
          (de ? "\r\nkonnte nicht gespeichert werden: " : "\r\ncould not be saved: ") +
          (de ? c.german : c.english) + ".";
      const std::string results = (work_.path() / (de ? "Meine Berechnung - Ergebnisse.xlsx"
                                                      : "Meine Berechnung - results.xlsx"))
                                      .string();
      std::string kept_in = results;
      if (c.folder_refuses) {
        // The new file stays under its hidden name, and so do the lock
        // files where the folder keeps every name.
        kept_in = path_named(".Meine Berechnung.xlsx.kelo-", true);
        ASSERT_FALSE(kept_in.empty()) << said.boxes;
        const std::string hidden = fs::path(kept_in).filename().string();
        const std::vector<std::string> left =
            c.names_go ? std::vector<std::string>{hidden, kBook}
                       : std::vector<std::string>{hidden, kOffice, kBook, kOwner};
        EXPECT_EQ(names(), left);
        const std::string both =
            not_saved +
            (de ? "\r\nDie Ergebnisse konnten auch nicht in eine neue Arbeitsmappe daneben "
                  "geschrieben werden: keine Berechtigung.\r\nDie Arbeitsmappe mit den "
                  "Ergebnissen steht in der verborgenen Datei\r\n   "
                : "\r\nThe results could not be written to a new workbook beside it either: no "
                  "permission.\r\nThe workbook with the results is kept in the hidden file\r\n  "
                  " ") +
            kept_in + only_copy(kept_in, de);
        if (c.names_go)
          EXPECT_EQ(said.boxes, both + "\x1f");
        else
          EXPECT_TRUE(
              said.boxes.starts_with(both + (de ? "\r\nDie Sperrdateien" : "\r\nThe lock files")))
              << said.boxes;
        EXPECT_TRUE(contains(said.display, both)) << said.display;
      } else {
        EXPECT_EQ(names(),
                  (std::vector<std::string>{fs::path(results).filename().string(), kBook}));
        const std::string too_large =
            !c.too_large ? std::string()
            : de ? "\r\nDie neue Arbeitsmappe ist größer als 32 MiB, die größte Datei, die das "
                   "Programm als Arbeitsmappe liest. Bitte verkleinern Sie die Arbeitsmappe vor "
                   "ihrer nächsten Berechnung, etwa indem Sie Blätter oder Bilder, die die "
                   "Berechnung nicht braucht, in eine andere Arbeitsmappe verschieben."
                 : "\r\nThe new workbook is larger than 32 MiB, the largest file the program "
                   "reads as a workbook. Please make the workbook smaller before its next "
                   "calculation, such as by moving sheets or pictures the calculation does not "
                   "need to another workbook.";
        EXPECT_EQ(said.boxes,
                  not_saved +
                      (de ? "\r\nDie Datei ist unverändert.\r\nDie Ergebnisse stehen in der neuen "
                            "Arbeitsmappe\r\n   "
                          : "\r\nThe file is unchanged.\r\nThe results are in the new "
                            "workbook\r\n   ") +
                      results + too_large + "\x1f");
        const std::string shown_de =
            "Die Arbeitsmappe konnte nicht gespeichert werden: " + std::string(c.german) +
            ".\r\nDie Ergebnisse stehen in der neuen Arbeitsmappe:\r\n   " + results + too_large +
            "\r\n";
        const std::string shown_en = "The workbook could not be saved: " + std::string(c.english) +
                                     ".\r\nThe results are in the new workbook:\r\n   " + results +
                                     too_large + "\r\n";
        EXPECT_TRUE(contains(said.display, de ? shown_de : shown_en)) << said.display;
        EXPECT_EQ(fs::file_size(results) > cap, c.too_large) << fs::file_size(results);
      }
      EXPECT_EQ(results_cell_of_hidden_copy(kept_in, work_.path()), "1225");
      empty_folder();
    }
  }
}

// The workbook's own save refused at its rename, and another program's save
// written over the workbook in that moment: the results go to a new
// workbook beside it, and the message says why they are not in the
// workbook without saying the file is unchanged (it holds the other
// program's save now, which stays as written).
TEST_F(WorkbookSavingTest, AWorkbookChangedAsItsSaveFailedIsNeverSaidUnchanged) {
  const struct {
    int16_t language;
    const char* said;  // from the workbook's path to the results file's
    const char* results;
    const char* unchanged;
  } cases[] = {
      {1,
       "\r\nkonnte nicht gespeichert werden: keine Berechtigung.\r\nDie Ergebnisse stehen in der "
       "neuen Arbeitsmappe\r\n   ",
       "Meine Berechnung - Ergebnisse.xlsx", "unverändert"},
      {2, "\r\ncould not be saved: no permission.\r\nThe results are in the new workbook\r\n   ",
       "Meine Berechnung - results.xlsx", "unchanged"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    model::language().UI_language = c.language;
    const std::string path = workbook();
    const std::vector<char> theirs = users_edit();
    // A size of its own: the change is seen whatever the clock's steps.
    ASSERT_NE(theirs.size(), file_bytes(path).size());
    const Said said = said_by_batch_at_save(
        path,
        [&](bool& staged) {
          platform::set_replace_hook(
              [&](std::string_view s, const std::string&, const std::string& target) {
                if (s != "checked" || fs::path(target).filename() != kBook) return;
                write_file(target, theirs);
                staged = fail_system_calls(rename_calls(), EPERM);
              });
        },
        true);
    ASSERT_EQ(said.result, 0) << said.boxes;
    const std::string results = (work_.path() / c.results).string();
    EXPECT_EQ(said.boxes, (c.language == 1 ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") +
                              path + c.said + results + "\x1f");
    EXPECT_FALSE(contains(said.display, c.unchanged)) << said.display;
    EXPECT_EQ(file_bytes(path), theirs);
    EXPECT_EQ(names(), (std::vector<std::string>{c.results, kBook}));
    empty_folder();
  }
}

// The rename refused, and the new workbook beside it does not read back
// (damaged the moment it was written): the workbook's new file is not
// removed on its word. It stays, named as the only copy of the results,
// and the damaged file beside is not left to be taken for them.
TEST_F(WorkbookSavingTest, ResultsBesideThatDoNotReadBackLeaveTheWorkbooksNewFileInPlace) {
  KELO_SKIP_IF_MISSING(missing_python("openpyxl"));
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    const bool de = language == 1;
    model::language().UI_language = language;
    const std::string path = workbook();
    const std::vector<char> before = file_bytes(path);
    const std::string results =
        de ? "Meine Berechnung - Ergebnisse.xlsx" : "Meine Berechnung - results.xlsx";
    const Said said = said_by_failed_batch(path, [&](bool& refusing) {
      platform::set_replace_hook(
          [&](std::string_view s, const std::string& temp, const std::string& target) {
            const std::string name = fs::path(target).filename().string();
            if (s == "checked" && name == kBook)
              refusing = fail_system_calls(rename_calls(), EPERM);
            if (s == "created" && name == results) write_bytes(temp, "no workbook");
          });
    });
    ASSERT_EQ(said.result, 0) << said.boxes;
    EXPECT_EQ(file_bytes(path), before);
    const std::string swap = path_named(".Meine Berechnung.xlsx.kelo-", true);
    ASSERT_FALSE(swap.empty());
    EXPECT_EQ(names(), (std::vector<std::string>{fs::path(swap).filename().string(), kBook}));
    const std::string head =
        (de ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path +
        (de ? "\r\nkonnte nicht gespeichert werden: keine Berechtigung.\r\nDie Ergebnisse "
              "konnten auch nicht in eine neue Arbeitsmappe daneben geschrieben werden: die "
              "geschriebene Arbeitsmappe liest sich nicht so, wie sie geschrieben wurde"
            : "\r\ncould not be saved: no permission.\r\nThe results could not be written to a "
              "new workbook beside it either: the workbook written does not read back as it was "
              "written");
    EXPECT_TRUE(said.boxes.starts_with(head)) << said.boxes;
    const std::string named =
        (de ? "\r\nDie Arbeitsmappe mit den Ergebnissen steht in der verborgenen Datei\r\n   "
            : "\r\nThe workbook with the results is kept in the hidden file\r\n   ") +
        swap + only_copy(swap, de);
    EXPECT_TRUE(contains(said.boxes, named + "\x1f")) << said.boxes;
    EXPECT_EQ(results_cell_of_hidden_copy(swap, work_.path()), "1225");
    empty_folder();
  }
}

// Every cell of each workbook at paths as openpyxl reads it, one line a
// workbook (sheet, cell and value of each cell that holds one): the
// program's reader is not its own judge. The script and the paths it reads
// go to judge, a folder of the tests'.
std::vector<std::string> openpyxl_cells(const std::vector<fs::path>& paths, const fs::path& judge) {
  std::string listed;
  for (const fs::path& p : paths) listed += p.string() + "\n";
  write_bytes(judge / "judged", listed);
  return python_lines(
      "openpyxl", judge,
      "import os, openpyxl\n"
      "here = os.path.dirname(os.path.abspath(__file__))\n"
      "with open(os.path.join(here, 'judged'), encoding='utf-8', newline='') as f:\n"
      "    paths = f.read().splitlines()\n"
      "for path in paths:\n"
      "    wb = openpyxl.load_workbook(path)\n"
      "    print(repr([(ws.title, c.coordinate, c.value) for ws in wb.worksheets\n"
      "                for row in ws.iter_rows() for c in row if c.value is not None]))\n");
}

// The reason a message gives for error, in German or in English.
std::string reason_of(int error, bool de) {
  for (const SystemReason& r : kSystemReasons)
    if (r.error == error) return de ? r.german : r.english;
  return "<no reason listed for " + std::to_string(error) + ">";
}

// Takes the fault of the sync or close of files of ours away on every exit.
struct NoWriteFaultAfter {
  NoWriteFaultAfter() = default;
  NoWriteFaultAfter(const NoWriteFaultAfter&) = delete;
  NoWriteFaultAfter& operator=(const NoWriteFaultAfter&) = delete;
  ~NoWriteFaultAfter() { platform::set_write_fault({}); }
};

// The workbook's new hidden file could not be synced or closed: a device's
// error, a full disk or a quota, which a network file system may report
// only there. The batch has computed, so its results go to a new workbook
// beside it, which the message names; the workbook stays as it was, and
// nothing hidden stays. Each template (a test of its own) with each error,
// in both languages and at both steps; the new workbook, read by a reader
// of its own, holds every cell an unfaulted run of the same batch writes
// into the workbook.
struct SyncOrCloseFault {
  const char* name;  // the template
  int16_t mode;
  // Three cases of language, error and step: each error once, both
  // languages and both steps among them (the full product would take long
  // for the batches it runs).
  struct Case {
    int16_t language;
    int error;
    const char* step;
  } cases[3];
};

class SyncOrCloseFaultTest : public WorkbookSavingTest,
                             public ::testing::WithParamInterface<SyncOrCloseFault> {};

TEST_P(SyncOrCloseFaultTest, ResultsOfASaveWhoseFileCouldNotBeSyncedOrClosedAreKeptBeside) {
  KELO_SKIP_IF_MISSING(missing_python("openpyxl"));
  const NoWriteFaultAfter no_fault_after;
  const SyncOrCloseFault& t = GetParam();

  TempFolder judge;
  // The workbooks an unfaulted batch wrote, one for each language (at
  // language - 1), then the template as made.
  std::vector<fs::path> judged;
  const fs::path blank = judge.path() / "blank.xlsx";
  for (const int16_t language : {1, 2}) {
    model::language().UI_language = language;
    const std::string path = workbook(t.name);
    if (language == 1) fs::copy_file(path, blank);
    start(t.mode, path);
    ASSERT_EQ(names(), std::vector<std::string>{kBook}) << host_->messages.size();
    judged.push_back(judge.path() / ("unfaulted-" + std::to_string(judged.size()) + ".xlsx"));
    fs::rename(path, judged.back());
    empty_folder();
  }
  judged.push_back(blank);

  for (const SyncOrCloseFault::Case& c : t.cases) {
    SCOPED_TRACE(std::to_string(c.language) + "/" + std::strerror(c.error) + " at " + c.step);
    const bool de = c.language == 1;
    model::language().UI_language = c.language;
    host_->messages.clear();
    const std::string path = workbook(t.name);
    const std::vector<char> before = file_bytes(path);
    bool met = false;
    platform::set_write_fault([&](std::string_view step, const std::string& file) {
      if (step != c.step ||
          !fs::path(file).filename().string().starts_with(std::string(".") + kBook + ".kelo-"))
        return 0;
      met = true;
      return c.error;
    });
    start(t.mode, path);
    platform::set_write_fault({});
    EXPECT_TRUE(met);
    EXPECT_EQ(file_bytes(path), before);
    const std::string results = (work_.path() / (de ? "Meine Berechnung - Ergebnisse.xlsx"
                                                    : "Meine Berechnung - results.xlsx"))
                                    .string();
    ASSERT_EQ(names(), (std::vector<std::string>{fs::path(results).filename().string(), kBook}));
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text,
              (de ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path +
                  (de ? "\r\nkonnte nicht gespeichert werden: " : "\r\ncould not be saved: ") +
                  reason_of(c.error, de) +
                  (de ? ".\r\nDie Datei ist unverändert.\r\nDie Ergebnisse stehen in der neuen "
                        "Arbeitsmappe\r\n   "
                      : ".\r\nThe file is unchanged.\r\nThe results are in the new "
                        "workbook\r\n   ") +
                  results);
    judged.push_back(judge.path() / ("case-" + std::to_string(judged.size()) + ".xlsx"));
    fs::rename(results, judged.back());
    empty_folder();
  }

  const std::vector<std::string> cells = openpyxl_cells(judged, judge.path());
  ASSERT_EQ(cells.size(), judged.size());
  // The batches wrote results: no workbook reads as the template did.
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NE(cells[i], cells[2]) << i;
  for (std::size_t i = 0; i < std::size(t.cases); ++i) {
    const SyncOrCloseFault::Case& c = t.cases[i];
    EXPECT_EQ(cells[3 + i], cells[static_cast<std::size_t>(c.language) - 1])
        << c.language << "/" << c.error << " at " << c.step;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Templates, SyncOrCloseFaultTest,
    ::testing::Values(
        SyncOrCloseFault{"Template_calc_h_english_80.xlsx",
                         1,
                         {{1, EIO, "fsync"}, {2, ENOSPC, "close"}, {1, EDQUOT, "close"}}},
        SyncOrCloseFault{
            kSteadyGerman, 1, {{2, EIO, "close"}, {1, ENOSPC, "fsync"}, {2, EDQUOT, "fsync"}}},
        SyncOrCloseFault{
            kTransientGerman, 2, {{1, EDQUOT, "fsync"}, {2, EIO, "close"}, {1, ENOSPC, "close"}}}),
    [](const ::testing::TestParamInfo<SyncOrCloseFault>& info) {
      return std::string(info.param.mode == 2 ? "Transient" : "Steady") +
             (std::string_view(info.param.name).find("english") != std::string_view::npos
                  ? "English"
                  : "German");
    });

// The disk is full for every new file once the batch has computed: the
// workbook's save fails at the sync, and so does the new workbook beside
// it. Nothing holds the results, and the message says so; the workbook is
// as it was, and nothing of ours stays beside it.
TEST_F(WorkbookSavingTest, ResultsNoFileCanTakeAreSaidToBeLost) {
  const NoWriteFaultAfter no_fault_after;
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    const bool de = language == 1;
    model::language().UI_language = language;
    host_->messages.clear();
    const std::string path = workbook(kSteadyGerman);
    const std::vector<char> before = file_bytes(path);
    int met = 0;
    const std::function<void()> real_rows = rows(1);
    rows(1) = [&] {
      real_rows();
      platform::set_write_fault([&](std::string_view step, const std::string&) {
        if (step != "fsync") return 0;
        ++met;
        return ENOSPC;
      });
    };
    start(1, path);
    platform::set_write_fault({});
    rows(1) = real_rows;
    EXPECT_GE(met, 2);  // the workbook's and the new workbook's
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
    const std::string full = reason_of(ENOSPC, de);
    const std::string said =
        de ? "Die Arbeitsmappe\r\n   " + path + "\r\nkonnte nicht gespeichert werden: " + full +
                 ".\r\nDie Ergebnisse konnten auch nicht in eine neue Arbeitsmappe daneben "
                 "geschrieben werden: " +
                 full + ".\r\nDie Ergebnisse sind verloren.\r\nDie Datei ist unverändert.\r\n" +
                 kFreeSpaceDe
           : "The workbook\r\n   " + path + "\r\ncould not be saved: " + full +
                 ".\r\nThe results could not be written to a new workbook beside it either: " +
                 full + ".\r\nThe results are lost.\r\nThe file is unchanged.\r\n" + kFreeSpaceEn;
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, said);
    EXPECT_TRUE(contains(model::excel().Excel_progress_text1, said))
        << model::excel().Excel_progress_text1;
    empty_folder();
  }
}

// The sticky bit set on a shared folder while a batch of a member of the
// workbook's group runs, after opening found the workbook replaceable: the
// kernel refuses the rename (EPERM), as the folder now lets only its
// owner and the workbook's replace it. The workbook stays as it was, and
// the results are in a new workbook beside it, which the message names.
TEST_F(WorkbookSavingTest, ASaveTheStickyBitRefusesAtTheRenameKeepsTheResultsBeside) {
  KELO_SKIP_IF_MISSING(missing_python("openpyxl"));
  if (const std::string why = why_a_member_cannot_run(); !why.empty()) GTEST_SKIP() << why;
  constexpr uid_t kOwner = kSharedOwner, kMember = kGroupMember;
  constexpr gid_t kGroup = kSharedGroup;
  SharedTempDir shared;
  const fs::path folder = shared.path() / "alle";
  const fs::path book = shared_workbook(folder, {0, 0777, kOwner, 0666, kGroup});
  const std::vector<char> before = file_bytes(book);
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    const bool de = language == 1;
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ChildText said;
    HeldChild child([&](HeldChild& self) {
      return as_member_of(kGroup, kMember)([&] {
        model::language().UI_language = language;
        host_->messages.clear();
        platform::set_replace_hook(
            [&](std::string_view s, const std::string&, const std::string& target) {
              if (s == "checked" && fs::path(target).filename() == kBook) self.wait_here("checked");
            });
        excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, "1225"); };
        model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
        start(2, book.string());
        for (const auto& m : host_->messages) said.send(m.text + "|");
        return 0;
      });
    });
    ASSERT_EQ(child.reached(), "checked");
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    child.go_on();
    ASSERT_EQ(child.ended(), 0);

    const fs::path results =
        folder / (de ? "Meine Berechnung - Ergebnisse.xlsx" : "Meine Berechnung - results.xlsx");
    EXPECT_EQ(said.received(),
              (de ? "Die Arbeitsmappe\r\n   " + book.string() +
                        "\r\nkonnte nicht gespeichert werden: keine Berechtigung.\r\nDie Datei ist "
                        "unverändert.\r\nDie Ergebnisse stehen in der neuen Arbeitsmappe\r\n   "
                  : "The workbook\r\n   " + book.string() +
                        "\r\ncould not be saved: no permission.\r\nThe file is unchanged.\r\nThe "
                        "results are in the new workbook\r\n   ") +
                  results.string() + "|");
    EXPECT_EQ(file_bytes(book), before);
    EXPECT_EQ(folder_names(folder), (std::vector<std::string>{results.filename().string(), kBook}));
    EXPECT_EQ(openpyxl_cell(results, "variable_input_result", "M4", shared.path() / "judge"),
              "1225");
    fs::remove_all(shared.path() / "judge");
    fs::remove(results);
  }
}

// The folder of the file a save writes (through a link, the file the link
// names) gone at the save: the reason names that folder, in both languages.
TEST_F(WorkbookSavingTest, AFolderGoneAtTheSaveIsNamed) {
  const fs::path gone = work_.path() / "Mappen";
  platform::WorkbookOpening o =
      platform::Workbook::from_bytes(file_bytes(workbook()), (gone / kBook).string());
  ASSERT_TRUE(o.workbook);
  ASSERT_EQ(o.workbook->select_sheet("variable_input_result"), platform::SheetSelection::kSelected);
  o.workbook->write_text(4, 13, "1225");
  excel::WorkbookSaving saving;
  saving.decision = {excel::SaveDecision::Where::kNowhere, excel::SaveDecision::Why::kNotMade};
  ASSERT_EQ(o.workbook->save_if_unchanged(saving.reason, &saving.report),
            platform::Workbook::SaveOutcome::kFailed);
  EXPECT_EQ(saving.report.error_number, ENOENT);
  EXPECT_EQ(excel::saving_reason_text(saving, true),
            "der Ordner\r\n   " + gone.string() + "\r\nfehlt");
  EXPECT_EQ(excel::saving_reason_text(saving, false),
            "the folder\r\n   " + gone.string() + "\r\nis missing");
  EXPECT_FALSE(fs::exists(gone));
}

// Results that would make the file larger than any open reads: the save
// fails, says so in the interface language and leaves the file as it was;
// a little less room, and the same writes save.
TEST_F(WorkbookSavingTest, AWorkbookTheResultsWouldMakeTooLargeToOpenIsNotWritten) {
  std::uint32_t x = 4711;
  const auto random_text = [&](std::size_t n) {
    std::string t(n, ' ');
    for (char& c : t) {
      x = x * 1664525U + 1013904223U;
      c = static_cast<char>('0' + (x >> 26));  // 64 characters
    }
    return t;
  };
  // A stored part of random bytes that no sheet refers to fills the file to
  // margin below the largest size read.
  const Parts parts = unzip(file_bytes(workbook()));
  const auto book_with_margin = [&](std::size_t margin) {
    Parts with_filler = parts;
    with_filler.emplace_back("customXml/filler.bin", "");
    const std::size_t without = zip_bytes(with_filler, true).size();
    with_filler.back().second = random_text(platform::kMaxFileSize - margin - without);
    return zip_bytes(with_filler, true);
  };
  // Ten cells of 32 000 random characters add about 240 kB deflated.
  const std::vector<std::string> texts = [&] {
    std::vector<std::string> t;
    for (int i = 0; i < 10; ++i) t.push_back(random_text(32000));
    return t;
  }();
  for (const std::size_t margin : {std::size_t{64} << 10, std::size_t{1} << 20}) {
    SCOPED_TRACE(margin);
    const std::vector<char> bytes = book_with_margin(margin);
    ASSERT_LE(bytes.size(), platform::kMaxFileSize);
    const std::string path = (work_.path() / kBook).string();
    write_file(path, bytes);
    platform::WorkbookOpening o = platform::Workbook::open(path);
    ASSERT_TRUE(o.workbook) << o.detail;
    ASSERT_EQ(o.workbook->select_sheet("variable_input_result"),
              platform::SheetSelection::kSelected);
    for (int i = 0; i < 10; ++i) o.workbook->write_text(4 + i, 13, texts[i]);
    excel::WorkbookSaving saving;
    const platform::Workbook::SaveOutcome outcome =
        o.workbook->save_if_unchanged(saving.reason, &saving.report);
    if (margin > (std::size_t{512} << 10)) {
      EXPECT_EQ(outcome, platform::Workbook::SaveOutcome::kSaved) << saving.reason;
      EXPECT_TRUE(platform::Workbook::open(path).workbook);
      continue;
    }
    ASSERT_EQ(outcome, platform::Workbook::SaveOutcome::kFailed);
    saving.decision = {excel::SaveDecision::Where::kNowhere, excel::SaveDecision::Why::kNotMade};
    EXPECT_EQ(excel::saving_reason_text(saving, true),
              "die Arbeitsmappe wäre mit den Ergebnissen größer als 32 MiB, die größte Datei, "
              "die das Programm als Arbeitsmappe liest");
    EXPECT_EQ(excel::saving_reason_text(saving, false),
              "with the results the workbook would be larger than 32 MiB, the largest file the "
              "program reads as a workbook");
    EXPECT_EQ(file_bytes(path), bytes);
  }
}

// A workbook whose path cannot be examined: the message gives the system's
// reason in the interface language; a link into a folder that is gone names
// that folder.
TEST_F(WorkbookSavingTest, AWorkbookThatCannotBeExaminedSaysWhyInTheInterfaceLanguage) {
  const std::string path = workbook();
  const std::vector<long> stat_calls = {
#ifdef SYS_stat
      SYS_stat,
#endif
#ifdef SYS_lstat
      SYS_lstat,
#endif
      SYS_newfstatat, SYS_statx};
  for (const SystemReason& r : kSystemReasons) {
    if (r.error == ENOENT) continue;  // not found: a message of its own
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(r.error) + "/" + std::to_string(language));
      const std::string said = said_in_child(language, [&] {
        if (!fail_system_calls(stat_calls, r.error)) return 3;
        return excel::Excel_open_workbook(path) ? 1 : 0;
      });
      EXPECT_EQ(said, (language == 1
                           ? "Die Arbeitsmappe\r\n   " + path +
                                 "\r\nkann nicht gelesen werden: " + r.german
                           : "The workbook\r\n   " + path + "\r\ncannot be read: " + r.english) +
                          ".|");
    }
  }

  const fs::path gone = work_.path() / "Mappen";
  const fs::path link = work_.path() / "Verknüpfung.xlsx";
  fs::create_symlink(gone / "Berechnung.xlsx", link);
  for (const int16_t language : {1, 2}) {
    host_->messages.clear();
    model::language().UI_language = language;
    EXPECT_FALSE(excel::Excel_open_workbook(link.string()));
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text,
              language == 1
                  ? "Die Arbeitsmappe\r\n   " + link.string() +
                        "\r\nwurde nicht gefunden: der Ordner\r\n   " + gone.string() + "\r\nfehlt."
                  : "The workbook\r\n   " + link.string() + "\r\nwas not found: the folder\r\n   " +
                        gone.string() + "\r\nis missing.");
  }
  fs::remove(link);
}

// Another program's save ends ours, and a part over the memory budget keeps
// the results from a new workbook beside it too: the display says what the
// message says, that the workbook holds the other program's save, never that
// it is as it was.
TEST_F(WorkbookSavingTest, AChangedWorkbookWhoseResultsCannotGoBesideIsShownAsTheMessageSaysIt) {
  const std::vector<char> edited = users_edit();
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    host_->messages.clear();
    model::language().UI_language = language;
    const std::string path = workbook(kSteadyGerman);
    add_sheet_too_large_to_look_through(path);
    start_with_change_by_another(path, edited);

    const bool de = language == 1;
    const std::string said =
        (de ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path +
        (de ? "\r\nwurde während der Berechnung von einem anderen Programm geändert oder "
              "geöffnet und wird nicht überschrieben.\r\nDie Ergebnisse konnten auch nicht in "
              "eine neue Arbeitsmappe daneben geschrieben werden: der Teil\r\n   "
              "xl/worksheets/sheet3.xml\r\nbraucht mehr Arbeitsspeicher, als für die Arbeitsmappe "
              "übrig ist.\r\nDie Ergebnisse sind verloren."
            : "\r\nwas changed or opened by another program during the calculation and is not "
              "overwritten.\r\nThe results could not be written to a new workbook beside it "
              "either: the part\r\n   xl/worksheets/sheet3.xml\r\nneeds more memory than is left "
              "for the workbook.\r\nThe results are lost.");
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, said);
    const std::string& display = model::excel().Excel_progress_text1;
    EXPECT_TRUE(contains(display, said + "\r\n")) << display;
    EXPECT_FALSE(contains(display, "unverändert")) << display;
    EXPECT_FALSE(contains(display, "unchanged")) << display;
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(file_bytes(path), edited);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
    fs::remove(path);
  }
}

// Every name a results file may take is taken: the reason says so in the
// interface language, never in the language the save happened to run in.
TEST_F(WorkbookSavingTest, ResultsThatFindNoFreeNameBesideAreSaidInTheInterfaceLanguage) {
  const std::vector<char> edited = users_edit();
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    host_->messages.clear();
    model::language().UI_language = language;
    const bool de = language == 1;
    const std::string path = workbook(kSteadyGerman);
    const fs::path p(path);
    const std::string results = de ? " - Ergebnisse" : " - results";
    for (int n = 1; n <= 999; ++n)
      write_file((p.parent_path() / (p.stem().string() + results +
                                     (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".xlsx"))
                     .string(),
                 edited);
    start_with_change_by_another(path, edited);

    const std::string why = de ? "neben der Arbeitsmappe stehen schon 999 Ergebnisdateien"
                               : "there are 999 results files beside the workbook already";
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_TRUE(
        contains(host_->messages[0].text,
                 (de ? "daneben geschrieben werden: " : "beside it either: ") + why + ".\r\n"))
        << host_->messages[0].text;
    EXPECT_TRUE(contains(model::excel().Excel_progress_text1, why))
        << model::excel().Excel_progress_text1;
    EXPECT_FALSE(succeeded());
    EXPECT_EQ(file_bytes(path), edited);
    EXPECT_EQ(names().size(), 1000u);
    for (const auto& e : fs::directory_iterator(p.parent_path())) fs::remove(e.path());
  }
}

// Another program saves the workbook while ours is written, after the save
// looked for a change: seen at the last look, just before the rename, so
// their file stays and the results go beside it, as for a change seen
// earlier. (A save between that look and the rename is not seen.)
TEST_F(WorkbookSavingTest, ASaveByAnotherProgramAtTheLastMomentIsNeverOverwritten) {
  const std::vector<char> edited = users_edit();
  struct HookReset {
    ~HookReset() { platform::set_replace_hook(nullptr); }
  } reset;
  for (const std::string step : {"written"}) {
    SCOPED_TRACE(step);
    host_->messages.clear();
    const std::string path = workbook();
    int edits = 0;
    platform::set_replace_hook(
        [&](std::string_view s, const std::string&, const std::string& target) {
          if (s != step || fs::path(target).filename() != kBook) return;
          write_file(path, edited);
          ++edits;
        });
    excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, "1225"); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    platform::set_replace_hook(nullptr);

    const std::string results = (work_.path() / "Meine Berechnung - Ergebnisse.xlsx").string();
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(file_bytes(path), edited);
    EXPECT_EQ(cell(results, "variable_input_result", 4, 13), "1225");
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kExclamation);
    EXPECT_TRUE(contains(host_->messages[0].text, "von einem anderen Programm geändert"));
    EXPECT_TRUE(contains(host_->messages[0].text, "\r\n   " + results));
    EXPECT_EQ(frm_excel_io().document_to_open(), results);
    EXPECT_EQ(names(), (std::vector<std::string>{"Meine Berechnung - Ergebnisse.xlsx", kBook}));
    fs::remove(results);
    fs::remove(path);
  }
}

// A lock file of the workbook that cannot be looked at at the save's last
// look (an error of its file system) is said as such, naming it and the
// system's reason, never as another program; the workbook is not
// overwritten and the results go beside it, as where another program may
// hold it. Nothing of ours stays.
TEST_F(WorkbookSavingTest, ALockFileThatCannotBeLookedAtIsSaidAsSuchNotAsAnotherProgram) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  for (const char* lock : {kOffice, kOwner})
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(lock) + " " + std::to_string(language));
      const bool de = language == 1;
      model::language().UI_language = language;
      const std::string path = workbook();
      const std::vector<char> before = file_bytes(path);
      const std::string lock_file = (work_.path() / lock).string();
      const Said said = said_by_batch_at_save(
          path,
          [&](bool& watching) {
            platform::set_replace_hook(
                [&](std::string_view s, const std::string&, const std::string& target) {
                  if (s != "written" || fs::path(target).filename() != kBook) return;
                  // The last look, once: the release that follows reads it again.
                  auto looks = std::make_shared<int>(0);
                  watching = watch_system_calls({SYS_openat}, [=](long, const std::string& p) {
                    return p == lock_file && (*looks)++ == 0 ? CallVerdict::kReadOnly
                                                             : CallVerdict::kGo;
                  });
                });
          },
          true);
      ASSERT_EQ(said.result, 0) << said.boxes;
      const std::string results = (work_.path() / (de ? "Meine Berechnung - Ergebnisse.xlsx"
                                                      : "Meine Berechnung - results.xlsx"))
                                      .string();
      const std::string why = system_reason(EROFS, de) + ".";
      const std::string box =
          de ? "Die Arbeitsmappe\r\n   " + path +
                   "\r\nwird nicht überschrieben, da ihre Sperrdatei\r\n   " + lock_file +
                   "\r\nbeim Speichern nicht geprüft werden konnte: " + why +
                   "\r\nDie Ergebnisse stehen in der neuen Arbeitsmappe\r\n   " + results + "\x1f"
             : "The workbook\r\n   " + path + "\r\nis not overwritten, as its lock file\r\n   " +
                   lock_file + "\r\ncould not be checked during the save: " + why +
                   "\r\nThe results are in the new workbook\r\n   " + results + "\x1f";
      EXPECT_EQ(said.boxes, box);
      EXPECT_TRUE(contains(said.display, de ? "nicht geprüft werden konnte: " + why
                                            : "could not be checked during the save: " + why))
          << said.display;
      for (const std::string& words : {said.boxes, said.display})
        for (const char* never : {"anderen Programm", "another program"})
          EXPECT_FALSE(contains(words, never)) << words;
      EXPECT_EQ(file_bytes(path), before);
      EXPECT_EQ(cell(results, "variable_input_result", 4, 13), "1225");
      EXPECT_EQ(names(), (std::vector<std::string>{fs::path(results).filename().string(), kBook}));
      empty_folder();
    }
}

// The workbook's new file, complete, that could not be put in place stays
// whatever ends the close before it decides where the results are (here,
// memory running out as the results go beside it): it may be their only
// copy. The next opening names it.
TEST_F(WorkbookSavingTest, TheWorkbooksNewFileStaysWhenTheCloseEndsBeforeItDecides) {
  const std::string path = workbook();
  const std::vector<char> before = file_bytes(path);
  ChildText said;
  ASSERT_EQ(run_in_child([&] {
              if (!excel::Excel_open_workbook(path) ||
                  !excel::Excel_select_worksheet("variable_input_result"))
                return 2;
              excel::Excel_write_cell(4, 13, "1225");
              if (!fail_system_calls(rename_calls(), EIO)) return 2;
              platform::set_replace_hook(
                  [&](std::string_view s, const std::string&, const std::string& target) {
                    if (s == "created" && fs::path(target).filename() != kBook)
                      throw std::bad_alloc();
                  });
              try {
                excel::Excel_close();
              } catch (const std::bad_alloc&) {
                said.send("ended");
              }
              return 0;
            }),
            0);
  EXPECT_EQ(said.received(), "ended");
  EXPECT_EQ(file_bytes(path), before);
  const std::string kept = path_named(".Meine Berechnung.xlsx.kelo-", true);
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(cell(kept, "variable_input_result", 4, 13), "1225");
  const excel::WorkbookOpened next = excel::Excel_open_workbook(path);
  ASSERT_TRUE(next);
  EXPECT_TRUE(std::any_of(next.hidden_files.begin(), next.hidden_files.end(),
                          [&](const excel::HiddenFile& f) { return f.path == kept; }));
  excel::Excel_discard();
}

// Another program saves the workbook at the last moment (seen at the last
// look), our new file stays under its hidden name until the results are
// safe elsewhere, and they cannot go beside the workbook (the folder takes
// no new file): that hidden file is the only copy of the results, and
// nothing says they are lost. The message and
// the display say what it holds and how to keep it, never that it may go.
TEST_F(WorkbookSavingTest, TheOnlyCopyOfTheResultsIsNeverCalledOneToThrowAway) {
  const std::vector<char> edited = users_edit();
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    model::language().UI_language = language;
    const std::string path = workbook();
    const Said said = said_by_failed_batch(path, [&](bool& folder_refuses) {
      platform::set_replace_hook(
          [&](std::string_view s, const std::string&, const std::string& target) {
            if (fs::path(target).filename() != kBook) return;
            if (s != "written") return;
            write_file(path, edited);
            // From here on the folder takes no new file (a file is put in
            // place by a link), as a folder that became read-only.
            folder_refuses = fail_system_calls(link_calls(), EACCES);
          });
    });
    ASSERT_EQ(said.result, 0) << said.boxes;
    const std::string& boxes = said.boxes;
    const std::string& display = said.display;

    const std::string swap = path_named(".Meine Berechnung.xlsx.kelo-", true);
    ASSERT_FALSE(swap.empty());
    EXPECT_EQ(file_bytes(path), edited);
    EXPECT_EQ(cell(swap, "variable_input_result", 4, 13), "1225");  // ours, and only there
    EXPECT_EQ(names(), (std::vector<std::string>{fs::path(swap).filename().string(), kBook}));

    const std::string said_de =
        "Die Arbeitsmappe\r\n   " + path +
        "\r\nwurde während der Berechnung von einem anderen Programm geändert oder geöffnet und "
        "wird nicht überschrieben.\r\nDie Ergebnisse konnten auch nicht in eine neue Arbeitsmappe "
        "daneben geschrieben werden: keine Berechtigung.\r\nDie Arbeitsmappe mit den Ergebnissen "
        "steht in der verborgenen Datei\r\n   " +
        swap + only_copy(swap, true);
    const std::string said_en =
        "The workbook\r\n   " + path +
        "\r\nwas changed or opened by another program during the calculation and is not "
        "overwritten.\r\nThe results could not be written to a new workbook beside it either: no "
        "permission.\r\nThe workbook with the results is kept in the hidden file\r\n   " +
        swap + only_copy(swap, false);
    EXPECT_EQ(boxes, (language == 1 ? said_de : said_en) + "\x1f");
    EXPECT_TRUE(contains(display, (language == 1 ? said_de : said_en) + "\r\n")) << display;
    for (const std::string& words : {boxes, display})
      for (const char* never : {"lösch", "gelöscht", "nicht mehr gebraucht", "delete", "removed",
                                "no longer needed", "unverändert", "unchanged", "verloren", "lost"})
        EXPECT_FALSE(contains(words, never)) << never << " in " << words;

    // The advice followed without a desktop: the lines pasted copy the
    // results to the home folder, under the name the box gives, where a
    // spreadsheet program reads them.
    const TempFolder home;
    const std::vector<std::string> lines = terminal_lines(boxes.substr(0, boxes.find('\x1f')));
    ASSERT_EQ(lines.size(), 2u) << boxes;
    EXPECT_TRUE(ran_quietly(pasted(lines, home.path())));
    const std::string copy = "Meine Berechnung (" + letters_of(swap) + ").xlsx";
    EXPECT_TRUE(contains(boxes, "\r\n   " + copy + "\r\n")) << boxes;
    EXPECT_EQ(folder_names(home.path()), std::vector<std::string>{copy});
    EXPECT_EQ(file_bytes((home.path() / copy).string()), file_bytes(swap));
    if (!missing_python("openpyxl")) {
      EXPECT_EQ(openpyxl_cell(home.path() / copy, "variable_input_result", "M4", home.path() / "j"),
                "1225");
    }
    empty_folder();
  }
}

// Both lock files deleted by hand as the save makes its new file, and the
// folder then takes no new file: the workbook stays as it was, the new file
// under its hidden name is the only copy of the results, and the message
// says that the lock files were deleted, never that another program changed
// the workbook, nor that the results are lost.
TEST_F(WorkbookSavingTest, LockFilesDeletedAndNoFileBesideNameTheOnlyCopyNotAnotherProgram) {
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    const bool de = language == 1;
    model::language().UI_language = language;
    const std::string path = workbook();
    const std::vector<char> before = file_bytes(path);
    const Said said = said_by_failed_batch(path, [&](bool& folder_refuses) {
      platform::set_replace_hook(
          [&](std::string_view s, const std::string&, const std::string& target) {
            if (s != "written" || fs::path(target).filename() != kBook) return;
            fs::remove(work_.path() / kOwner);
            fs::remove(work_.path() / kOffice);
            folder_refuses = fail_system_calls(link_calls(), EACCES);
          });
    });
    ASSERT_EQ(said.result, 0) << said.boxes;
    const std::string hidden = path_named(".Meine Berechnung.xlsx.kelo-", true);
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(cell(hidden, "variable_input_result", 4, 13), "1225");
    EXPECT_EQ(names(), (std::vector<std::string>{fs::path(hidden).filename().string(), kBook}));
    const std::string head = de ? "Die Sperrdateien der Arbeitsmappe\r\n   " + path +
                                      "\r\nwurden während der Berechnung gelöscht"
                                : "The lock files of the workbook\r\n   " + path +
                                      "\r\nwere deleted during the calculation";
    const std::string only =
        (de ? "Die Arbeitsmappe mit den Ergebnissen steht in der verborgenen Datei\r\n   "
            : "The workbook with the results is kept in the hidden file\r\n   ") +
        hidden + only_copy(hidden, de);
    for (const std::string& words : {said.boxes, said.display}) {
      EXPECT_TRUE(contains(words, head)) << words;
      EXPECT_TRUE(contains(words, only)) << words;
      for (const char* never :
           {"von einem anderen Programm geändert", "changed or opened by", "verloren", "lost"})
        EXPECT_FALSE(contains(words, never)) << never << " in " << words;
    }
    empty_folder();
  }
}

// Another program saves the workbook at the last moment of the save, and
// the results cannot be put in place beside it under their results name:
// the folder cannot grow on a full disk or over a quota, or the disk fails
// (EIO), when no file can be removed either. The hidden file of the save
// beside, complete, stays, whether or not it could be removed: it holds the
// only copy of the results. The message and the display name it, never say
// that the file is unchanged, and give the advice of the save in place,
// whose lines pasted copy the results. The workbook's own new file, kept
// until then, goes, or where it can no longer go is named as no longer
// needed.
TEST_F(WorkbookSavingTest, TheOnlyCopyOfTheResultsBesideIsNamedWhereItCannotBePutInPlace) {
  const std::vector<char> edited = users_edit();
  for (const int error : {EIO, ENOSPC, EDQUOT})
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::to_string(error) + " " + std::to_string(language));
      const bool de = language == 1;
      // Where the disk fails, nothing can be removed.
      const bool no_removal = error == EIO;
      model::language().UI_language = language;
      const std::string path = workbook();
      const std::string results =
          de ? "Meine Berechnung - Ergebnisse.xlsx" : "Meine Berechnung - results.xlsx";
      // The copy's name is the results file's, with the hidden name's letters.
      const std::string stem = fs::path(results).stem().string();
      const Said said = said_by_failed_batch(path, [&](bool& failing) {
        platform::set_replace_hook(
            [&](std::string_view s, const std::string&, const std::string& target) {
              const std::string name = fs::path(target).filename().string();
              if (s == "written" && name == kBook) write_file(path, edited);
              if (s != "created" || name != results) return;
              std::vector<long> calls = link_calls();
              if (no_removal)
                for (const long call : unlink_calls()) calls.push_back(call);
              failing = fail_system_calls(calls, error);
            });
      });
      ASSERT_EQ(said.result, 0) << said.boxes;
      const std::string& boxes = said.boxes;
      const std::string& display = said.display;

      const std::string temp = path_named("." + results + ".kelo-", true);
      ASSERT_FALSE(temp.empty());
      EXPECT_EQ(file_bytes(path), edited);
      EXPECT_EQ(cell(temp, "variable_input_result", 4, 13), "1225");  // ours, and only there
      const std::vector<std::string> locks = {".~lock." + results + "#", "~$" + results, kOffice,
                                              kOwner};
      // The workbook's new file stayed until the results were safe elsewhere,
      // and the folder let it go no more.
      const std::string swap = path_named(".Meine Berechnung.xlsx.kelo-", true);
      ASSERT_EQ(swap.empty(), !no_removal);
      std::vector<std::string> expected = no_removal ? locks : std::vector<std::string>{};
      expected.push_back(fs::path(temp).filename().string());
      if (no_removal) expected.push_back(fs::path(swap).filename().string());
      expected.push_back(kBook);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(names(), expected);
      const std::string swap_left =
          !no_removal ? std::string()
          : de        ? "\r\nDie neue Fassung mit den Ergebnissen konnte nicht gelöscht werden "
                        "(Ein-/Ausgabefehler am Datenträger) und steht noch in der verborgenen Datei\r\n  "
                        " " +
                     swap + "\r\nSie wird nicht mehr gebraucht und kann gelöscht werden."
               : "\r\nThe new version with the results could not be removed (input/output error on "
                 "the disk) and is still in the hidden file\r\n   " +
                     swap + "\r\nIt is no longer needed and may be deleted.";

      const std::string said_de =
          "Die Arbeitsmappe\r\n   " + path +
          "\r\nwurde während der Berechnung von einem anderen Programm geändert oder geöffnet und "
          "wird nicht überschrieben.\r\nDie Ergebnisse konnten auch nicht in eine neue "
          "Arbeitsmappe "
          "daneben geschrieben werden: " +
          system_reason(error, true) +
          ".\r\nDie Arbeitsmappe mit "
          "den Ergebnissen steht in der verborgenen Datei\r\n   " +
          temp + only_copy(temp, true, stem) + swap_left +
          (no_removal ? "\r\nDie Sperrdateien\r\n   " : "");
      const std::string said_en =
          "The workbook\r\n   " + path +
          "\r\nwas changed or opened by another program during the calculation and is not "
          "overwritten.\r\nThe results could not be written to a new workbook beside it either: " +
          system_reason(error, false) +
          ".\r\nThe workbook with the results is kept in the hidden "
          "file\r\n   " +
          temp + only_copy(temp, false, stem) + swap_left +
          (no_removal ? "\r\nThe lock files\r\n   " : "");
      EXPECT_TRUE(boxes.starts_with(de ? said_de : said_en)) << boxes;
      EXPECT_TRUE(contains(display, de ? said_de : said_en)) << display;
      for (const std::string& lock : locks)
        EXPECT_EQ(contains(boxes, (work_.path() / lock).string() + "\r\n"), no_removal) << lock;
      // A disk that fails is no folder that refuses: the lock files, all four
      // in one sentence, are told with the disk's error, to be deleted,
      // never to wait on the folder.
      if (no_removal) {
        EXPECT_TRUE(
            contains(boxes, de ? "ließen sich nicht ansehen oder löschen (Ein-/Ausgabefehler "
                                 "am Datenträger); solange sie dort stehen, gilt die "
                                 "Arbeitsmappe als geöffnet. Bitte löschen Sie sie."
                               : "could not be looked at or removed (input/output error "
                                 "on the disk); while they stay, the workbook counts as "
                                 "open. Please delete them."))
            << boxes;
        EXPECT_EQ(boxes.find(de ? "Die Sperrdatei" : "The lock file"),
                  boxes.rfind(de ? "Die Sperrdatei" : "The lock file"))
            << boxes;
      }
      EXPECT_FALSE(contains(boxes, de ? "wieder geschrieben" : "written to again")) << boxes;
      // Only the workbook's copy, not the one that holds the results alone, may go.
      for (std::string words : {boxes, display}) {
        if (no_removal) words.erase(words.find(swap_left), swap_left.size());
        for (const char* never : {"nicht mehr gebraucht", "no longer needed", "unverändert",
                                  "unchanged", "kann gelöscht werden", "may be deleted"})
          EXPECT_FALSE(contains(words, never)) << never << " in " << words;
      }

      // The lines pasted copy the results to the home folder, under the name
      // the box gives.
      const TempFolder home;
      const std::string box = boxes.substr(0, boxes.find('\x1f'));
      const std::vector<std::string> lines = terminal_lines(box);
      ASSERT_EQ(lines.size(), 2u) << boxes;
      EXPECT_TRUE(ran_quietly(pasted(lines, home.path())));
      const std::string copy = stem + " (" + letters_of(temp) + ").xlsx";
      EXPECT_TRUE(contains(box, "\r\n   " + copy + "\r\n")) << box;
      EXPECT_EQ(folder_names(home.path()), std::vector<std::string>{copy});
      EXPECT_EQ(file_bytes((home.path() / copy).string()), file_bytes(temp));
      empty_folder();
    }
}

// Right after our new file is synced, another program's save replaces the
// workbook and the folder goes read-only: our file, a whole workbook with
// the results, cannot be removed from its first hidden name, the results
// cannot go beside, and the lock files cannot go either. The message and the
// display name that file as the only copy of the results and name the lock
// files. The next batch (the folder writable again) keeps that file and
// names it.
TEST_F(WorkbookSavingTest, TheOnlyCopyUnderTheFirstHiddenNameIsNamedAndKeptByTheNextBatch) {
  const std::vector<char> edited = users_edit();
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    const bool de = language == 1;
    model::language().UI_language = language;
    model::input_switches().Reset_inputs_enabled = 0;
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    const std::string path = workbook();
    const Said said = said_by_failed_batch(path, [&](bool& refusing) {
      platform::set_replace_hook(
          [&](std::string_view s, const std::string&, const std::string& target) {
            if (s != "written" || fs::path(target).filename() != kBook) return;
            write_file(path + ".theirs", edited);
            fs::rename(path + ".theirs", path);
            refusing = fail_folder_changes(EACCES);
          });
    });
    ASSERT_EQ(said.result, 0) << said.boxes;
    const std::string& boxes = said.boxes;
    const std::string& display = said.display;

    const std::string temp = path_named(".Meine Berechnung.xlsx.kelo-", true);
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(names(), (std::vector<std::string>{fs::path(temp).filename().string(), kOffice, kBook,
                                                 kOwner}));
    EXPECT_EQ(file_bytes(path), edited);
    EXPECT_EQ(cell(temp, "variable_input_result", 4, 13), "1225");  // ours, and only there

    const std::string office = (work_.path() / kOffice).string();
    const std::string owner = (work_.path() / kOwner).string();
    const std::string said_de =
        "Die Arbeitsmappe\r\n   " + path +
        "\r\nwurde während der Berechnung von einem anderen Programm geändert oder geöffnet und "
        "wird nicht überschrieben.\r\nDie Ergebnisse konnten auch nicht in eine neue Arbeitsmappe "
        "daneben geschrieben werden: keine Berechtigung.\r\nDie Arbeitsmappe mit den Ergebnissen "
        "steht in der verborgenen Datei\r\n   " +
        temp + only_copy(temp, true) + "\r\nDie Sperrdateien\r\n   " + office + "\r\n   " + owner +
        "\r\nkonnten nicht gelöscht werden; solange sie dort stehen, gilt die Arbeitsmappe als "
        "geöffnet. Löschen lassen sie sich erst, wenn in den Ordner wieder geschrieben werden "
        "kann: dann löscht Ihre nächste Berechnung mit dieser Arbeitsmappe in diesem Programm die "
        "Sperrdateien, oder löschen Sie sie.";
    const std::string said_en =
        "The workbook\r\n   " + path +
        "\r\nwas changed or opened by another program during the calculation and is not "
        "overwritten.\r\nThe results could not be written to a new workbook beside it either: no "
        "permission.\r\nThe workbook with the results is kept in the hidden file\r\n   " +
        temp + only_copy(temp, false) + "\r\nThe lock files\r\n   " + office + "\r\n   " + owner +
        "\r\ncould not be removed; while they stay, the workbook counts as open. They can be "
        "removed only once the folder can be written to again: then your next calculation with "
        "this workbook in this program removes them, or delete them.";
    EXPECT_EQ(boxes, (de ? said_de : said_en) + "\x1f");
    EXPECT_TRUE(contains(display, (de ? said_de : said_en) + "\r\n")) << display;
    for (const std::string& words : {boxes, display})
      for (const char* never :
           {"nicht mehr gebraucht", "no longer needed", "unverändert", "unchanged"})
        EXPECT_FALSE(contains(words, never)) << never << " in " << words;

    // The next batch: the batch that left the locks has ended, so they go;
    // the hidden file stays, named.
    host_->messages.clear();
    excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, "1226"); };
    start(2, path);
    EXPECT_TRUE(succeeded()) << shown();
    const std::string notice =
        hidden_file_notice(path, whole_archive_named(temp, de), temp, "Meine Berechnung", de);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, notice);
    EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kExclamation);
    EXPECT_TRUE(contains(model::excel().Excel_progress_text1, notice + "\r\n\r\n"))
        << model::excel().Excel_progress_text1;
    EXPECT_EQ(names(), (std::vector<std::string>{fs::path(temp).filename().string(), kBook}));
    EXPECT_EQ(cell(temp, "variable_input_result", 4, 13), "1225");
    EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1226");
    empty_folder();
  }
}

// The commands of the notice of hidden files, pasted in a shell, each copy
// its file whole to the home folder, under a name of its own ending in
// .xlsx, whatever the names hold: blanks, quotes, a leading dash, a
// shell's signs, a line break, DEL; no line holds a control character.
// A second paste replaces nothing. A file that is no archive (the user's,
// perhaps) gets no command.
TEST_F(WorkbookSavingTest, TheCommandsToKeepHiddenFilesCopyThemWhateverTheirNames) {
  const fs::path folder = work_.path() / "-Netz 'Nord' $HOME `id` \"neu\" *";
  fs::create_directories(folder);
  const std::string book = (folder / kBook).string();
  fs::copy_file(workbook(), book);
  const struct {
    const char* name;
    const char* copy;  // as the command names it
  } files[] = {
      {".-Annas Lauf.xlsx.kelo-Ab12Cd", "-Annas Lauf (Ab12Cd).xlsx"},
      {".Anna's \"Lauf\" $5 `x` \\ *?[a] ~ !1.xlsx.kelo-Ef34Gh",
       "Anna's \"Lauf\" $5 `x` \\ *?[a] ~ !1 (Ef34Gh).xlsx"},
      {".Zeile\nzwei\tdrei.xlsx.kelo-Ij56Kl", "Zeile_zwei_drei (Ij56Kl).xlsx"},
      // DEL, which a terminal takes for the erase key where it is pasted.
      {".Zeile\x7f"
       "entf.xlsx.kelo-Qr90St",
       "Zeile_entf (Qr90St).xlsx"},
      {".Meine Berechnung - Ergebnisse (2).xlsx.kelo-Mn78Op.swap",
       "Meine Berechnung - Ergebnisse (2) (Mn78Op).xlsx"},
  };
  // Each a workbook of its own, told apart by a cell.
  std::vector<excel::HiddenFile> hidden;
  std::map<std::string, std::string> bytes;  // by the copy's name
  for (const auto& f : files) {
    platform::WorkbookOpening o = platform::Workbook::open(book);
    ASSERT_TRUE(o.workbook);
    ASSERT_EQ(o.workbook->select_sheet("fixed_input"), platform::SheetSelection::kSelected);
    o.workbook->write_text(1, 1, f.copy);
    std::vector<char> made;
    std::string error;
    ASSERT_TRUE(o.workbook->save_to_bytes(made, error)) << error;
    const fs::path at = folder / f.name;
    write_bytes(at, std::string(made.begin(), made.end()));
    bytes[f.copy] = read_bytes(at);
    hidden.push_back({at.string(), excel::HiddenFile::Kind::kWholeArchive});
  }
  write_bytes(folder / ".Meine Berechnung.xlsx.kelo-notes", "notes of mine");
  hidden.push_back({(folder / ".Meine Berechnung.xlsx.kelo-notes").string(),
                    excel::HiddenFile::Kind::kNoArchive});

  for (const bool de : {true, false}) {
    SCOPED_TRACE(de);
    const TempFolder home;
    const std::string notice = excel::hidden_files_text(book, hidden, de);
    const std::vector<std::string> lines = terminal_lines(notice);
    ASSERT_EQ(lines.size(), std::size(files) + 1) << notice;  // into the folder, a copy each
    for (const std::string& line : lines)
      EXPECT_EQ(
          std::count_if(line.begin(), line.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
          0)
          << line;
    EXPECT_TRUE(ran_quietly(pasted(lines, home.path())));
    std::vector<std::string> copies;
    for (const auto& f : files) copies.push_back(f.copy);
    std::sort(copies.begin(), copies.end());
    EXPECT_EQ(folder_names(home.path()), copies);
    for (const auto& [copy, held] : bytes) {
      EXPECT_EQ(read_bytes(home.path() / copy), held) << copy;
      if (!missing_python("openpyxl")) {
        EXPECT_EQ(openpyxl_cell(home.path() / copy, "fixed_input", "A1", work_.path() / "judge"),
                  copy);
      }
    }
    // Pasted again, over copies the user has changed since.
    for (const auto& [copy, held] : bytes) write_bytes(home.path() / copy, "changed " + copy);
    pasted(lines, home.path());
    for (const auto& [copy, held] : bytes)
      EXPECT_EQ(read_bytes(home.path() / copy), "changed " + copy);
    EXPECT_EQ(folder_names(home.path()), copies);
  }
  if (const auto missing = missing_python("openpyxl")) skip_and_go_on(*missing);
}

// The copy a line to paste makes of a hidden file is one the program opens,
// in either language, however long the name the file was made for: a name
// the program would refuse as too long for the files it writes beside a
// workbook is shortened, never within a character, and keeps the letters
// that make it a name of its own and its .xlsx. The program's own opening
// check judges it.
TEST_F(WorkbookSavingTest, EveryCopyTheAdviceNamesIsOneTheProgramOpens) {
  const std::string book = workbook();
  const std::string bytes = read_bytes(book);
  // Stems of names up to the longest a hidden name leaves room for (255
  // bytes less ".", ".xlsx" and ".kelo-XXXXXX"), in letters of one to four
  // bytes after one of one byte, so that a cut may fall anywhere.
  std::vector<std::string> stems;
  for (const std::size_t size : {189U, 194U, 200U, 210U, 213U, 237U})
    for (const char* letter : {"a", "ä", "€", "\xF0\x9F\x94\x8C"}) {
      std::string stem = "L";
      while (stem.size() + std::strlen(letter) <= size) stem += letter;
      stem.resize(size, 'x');
      stems.push_back(stem);
    }
  const auto valid_utf8 = [](const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size())).toUtf8().toStdString() == s;
  };
  const TempFolder home;
  for (const std::string& stem : stems) {
    const fs::path hidden = work_.path() / ("." + stem + ".xlsx.kelo-Ab12Cd");
    write_bytes(hidden, bytes);
    for (const bool de : {true, false}) {
      // The only copy of the results, and the next batch's notice.
      const std::string only = excel::keep_advice(hidden.string(), de);
      const std::string notice =
          excel::hidden_files_text(book, {excel::HiddenFile{hidden.string()}}, de);
      // One file, one name: the box's copy and the next opening's are one.
      std::string first;
      for (const std::string* advice : {&only, &notice}) {
        SCOPED_TRACE(std::to_string(stem.size()) + " " + stem.substr(0, 4) + " " +
                     std::to_string(de) + (advice == &only ? " only copy" : " notice"));
        EXPECT_TRUE(ran_quietly(pasted(terminal_lines(*advice), home.path())));
        const std::vector<std::string> made = folder_names(home.path());
        ASSERT_EQ(made.size(), 1u);
        const std::string& copy = made[0];
        EXPECT_TRUE(valid_utf8(copy)) << copy;
        EXPECT_TRUE(copy.ends_with(" (Ab12Cd).xlsx")) << copy;
        EXPECT_TRUE(stem.starts_with(copy.substr(0, 40))) << copy;
        if (advice == &only) {
          first = copy;
          EXPECT_TRUE(contains(*advice, "\r\n   " + copy + "\r\n")) << *advice;
        } else {
          EXPECT_EQ(copy, first);
        }
        EXPECT_EQ(read_bytes(home.path() / copy), bytes);
        for (const int16_t language : {1, 2}) {
          model::language().UI_language = language;
          host_->messages.clear();
          EXPECT_TRUE(excel::Excel_open_workbook((home.path() / copy).string())) << language;
          excel::Excel_discard();
          EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
        }
        fs::remove(home.path() / copy);
      }
    }
    fs::remove(hidden);
  }
}

// A hidden file that no one but its owner may read gets no line to paste
// (cp would be refused) and no way to copy it on a desktop: the notice says
// who can read it, its owner, by name where the system knows one, asks
// them to look into it and stops there: nothing asks the user to look into
// it, keep it or remove it. The user's own such file is theirs to allow
// reading, and to remove. Beside a file that can be copied, only that one
// gets its line, and the notice asks the user of that other file alone.
TEST_F(WorkbookSavingTest, AHiddenFileTheUserMayNotReadIsLeftToItsOwner) {
  const std::string book = (work_.path() / kBook).string();
  const fs::path mine = work_.path() / ".Meine Berechnung.xlsx.kelo-Mine01";
  write_bytes(mine, "");
  // Another user's file: made ours as root, else one of the system's.
  std::string theirs;
  std::string theirs_name;
  const fs::path given = work_.path() / ".Meine Berechnung.xlsx.kelo-Other1";
  const fs::path unnamed = work_.path() / ".Meine Berechnung.xlsx.kelo-Nonam1";
  bool unnamed_made = false;
  const auto name_of = [](uid_t uid) {
    const passwd* pw = ::getpwuid(uid);
    return pw != nullptr ? std::string(pw->pw_name) : std::string();
  };
  if (running_as_root()) {
    write_bytes(given, "");
    ASSERT_EQ(::chown(given.c_str(), 65534, 65534), 0);
    theirs = given.string();
    theirs_name = name_of(65534);
    // A user the system has no name for.
    constexpr uid_t kNoName = 3999971;
    if (name_of(kNoName).empty()) {
      write_bytes(unnamed, "");
      unnamed_made = ::chown(unnamed.c_str(), kNoName, kNoName) == 0;
    }
  } else {
    for (const char* system : {"/", "/usr", "/etc"}) {
      struct stat st {};
      if (::lstat(system, &st) == 0 && st.st_uid != ::geteuid()) {
        theirs = system;
        theirs_name = name_of(st.st_uid);
        if (theirs_name.empty()) theirs_name = "#" + std::to_string(st.st_uid);
        break;
      }
    }
  }
  const std::string gone = (work_.path() / ".Meine Berechnung.xlsx.kelo-Gone01").string();

  struct Case {
    std::string file;
    std::string german, english;  // who can read it
    bool owners = true;           // the notice leaves it to its owner
  };
  std::vector<Case> cases = {
      {mine.string(),
       " Sie gehört Ihnen; lesen und kopieren lässt sie sich erst, wenn Sie sich das Lesen "
       "erlauben (in einem Dateimanager unter „Eigenschaften“, „Zugriffsrechte“).",
       " It is yours; it can be read and copied only once you allow yourself to read it (in a "
       "file manager under Properties, Permissions).",
       false},
      {gone, " Lesen kann sie nur ihr Eigentümer.", " Only its owner can read it."},
  };
  if (!theirs.empty() && !theirs_name.starts_with('#'))
    cases.push_back({theirs,
                     " Lesen kann sie nur ihr Eigentümer, der Benutzer " + theirs_name +
                         ": bitten Sie ihn, sie durchzusehen.",
                     " Only its owner, the user " + theirs_name +
                         ", can read it: please ask them to look into it."});
  if (unnamed_made)
    cases.push_back({unnamed.string(),
                     " Lesen kann sie nur ihr Eigentümer, der Benutzer mit der Nummer 3999971: "
                     "bitten Sie ihn, sie durchzusehen.",
                     " Only its owner, the user with the number 3999971, can read it: please ask "
                     "them to look into it."});
  for (const Case& c : cases) {
    for (const bool de : {true, false}) {
      SCOPED_TRACE(c.file + " " + std::to_string(de));
      const excel::HiddenFile file{c.file, excel::HiddenFile::Kind::kUnreadable, {}, EACCES};
      const std::string said =
          (de ? "\r\nDie verborgene Datei\r\n   " + c.file +
                    "\r\nkann nicht gelesen werden (keine Berechtigung) und kann die einzige "
                    "Kopie der Ergebnisse einer Berechnung sein."
              : "\r\nThe hidden file\r\n   " + c.file +
                    "\r\ncannot be read (no permission) and may be the only copy of the results "
                    "of a calculation.") +
          (de ? c.german : c.english);
      EXPECT_EQ(excel::hidden_files_text(book, {file}, de),
                c.owners ? hidden_files_head(book, true, de) + said
                         : hidden_files_notice(book, true, said, "", de));
      // Beside a whole archive, which alone gets its lines.
      const std::string whole = (work_.path() / ".Meine Berechnung.xlsx.kelo-Wh0le1").string();
      const std::vector<excel::HiddenFile> both = {{whole, excel::HiddenFile::Kind::kWholeArchive},
                                                   file};
      const std::vector<excel::HiddenFile> ordered =
          whole < c.file ? both : std::vector<excel::HiddenFile>{file, both[0]};
      const std::string said_whole = whole_archive_named(whole, de);
      const std::string both_said = whole < c.file ? said_whole + said : said + said_whole;
      const std::string line = copy_line(whole, "Meine Berechnung (Wh0le1).xlsx");
      EXPECT_EQ(excel::hidden_files_text(book, ordered, de),
                c.owners ? hidden_files_head(book, false, de) + both_said +
                               look_into(false, true, true, Removal::kAll, de) +
                               how_to_copy(line, true, false, de)
                         : hidden_files_notice(book, false, both_said, line, de));
    }
  }
  // Who may remove a file gone meanwhile, where no owner can be named.
  EXPECT_EQ(excel::owners_can_remove(gone, true),
            " Löschen können sie nur ihr Eigentümer und der Eigentümer ihres Ordners.");
  EXPECT_EQ(excel::owners_can_remove(gone, false),
            " Only its owner or the owner of its folder can remove it.");
  // Another reason than permission leaves the line: the file may be read
  // another time.
  const excel::HiddenFile failing{mine.string(), excel::HiddenFile::Kind::kUnreadable, {}, EIO};
  EXPECT_EQ(terminal_lines(excel::hidden_files_text(book, {failing}, false)).size(), 2u);
  if (theirs.empty() || theirs_name.starts_with('#'))
    GTEST_SKIP() << "no file of another user with a name to show it with";
}

// Another user's hidden files beside a workbook of the user's, in a folder
// everyone may write (0777) and in one with the sticky bit (1777), as the
// user's batches open it, two in each language. One only its owner may read
// (a whole archive, or a file under the second hidden name) is left to its
// owner: the notice asks them and stops there, also where the user could
// remove it. One the user may read (a whole copy, which may be that user's
// only copy of their results, or a file under the second hidden name) the
// user may copy, and is to ask its owner about: never a word to remove it,
// also where the folder would let the user, nor to rename one that is no
// zip archive. The user's own files beside them, one or several, are the
// only ones to remove. What it says of reading and removing is what
// the kernel then lets the user do.
TEST_F(WorkbookSavingTest, AnotherUsersHiddenFileIsLeftToThoseWhoMayReadOrRemoveIt) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to become another user";
  constexpr uid_t kUser = 65534;  // whom run_as_other_user becomes
  constexpr uid_t kOwner = 1;     // the other user, one of the system's
  const auto called = [](uid_t uid, bool de) {
    if (const passwd* pw = ::getpwuid(uid); pw != nullptr)
      return (de ? "der Benutzer " : "the user ") + std::string(pw->pw_name);
    return (de ? "der Benutzer mit der Nummer " : "the user with the number ") +
           std::to_string(uid);
  };
  const std::string bytes = read_bytes(workbook());
  enum class Fate {
    kOwners,  // only its owner may read it: left to them
    kTheirs,  // another user's the user may read: to copy, and ask its owner about
    kMine,    // the user's own
  };
  struct File {
    std::string letters;  // of ".Meine Berechnung.xlsx.kelo-<letters>"
    uid_t owner;
    mode_t mode;
    Fate fate;
    bool archive = true;  // else a file that is no zip archive
  };
  const File unreadable{"Fremd1", kOwner, 0600, Fate::kOwners};
  const File unreadable_swap{"Fremd3.swap", kOwner, 0600, Fate::kOwners};
  const File swap{"Fremd2.swap", kOwner, 0644, Fate::kTheirs};
  const File whole{"Fremd4", kOwner, 0644, Fate::kTheirs};
  const File notes{"Fremd5", kOwner, 0644, Fate::kTheirs, false};
  const File mine{"Eigen1", kUser, 0644, Fate::kMine};
  const File mine_too{"Eigen2", kUser, 0644, Fate::kMine};
  const std::vector<std::vector<File>> cases = {{unreadable},
                                                {unreadable_swap},
                                                {swap},
                                                {whole},
                                                {notes},
                                                {mine, whole},
                                                {mine, unreadable, swap},
                                                {mine, mine_too, whole}};
  // Root's folders, and one of the other user's.
  const std::pair<mode_t, uid_t> folders[] = {{0777, 0}, {01777, 0}, {01777, kOwner}};
  SharedTempDir shared;
  for (const auto& [mode, folder_owner] : folders) {
    for (std::size_t n = 0; n < cases.size(); ++n) {
      const std::vector<File>& files = cases[n];
      const std::string trace =
          std::to_string(mode) + "-" + std::to_string(folder_owner) + "-" + std::to_string(n);
      SCOPED_TRACE(trace);
      const fs::path folder = shared.path() / trace;
      fs::create_directories(folder);
      ASSERT_EQ(::chown(folder.c_str(), folder_owner, folder_owner), 0);
      ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
      const fs::path book = folder / kBook;
      write_bytes(book, bytes);
      ASSERT_EQ(::chown(book.c_str(), kUser, kUser), 0);
      const auto path_of = [&](const File& f) {
        return folder / (std::string(".") + kBook + ".kelo-" + f.letters);
      };
      const auto content = [&](const File& f) { return f.archive ? bytes : "notes of theirs"; };
      for (const File& f : files) {
        write_bytes(path_of(f), content(f));
        ASSERT_EQ(::chown(path_of(f).c_str(), f.owner, f.owner), 0);
        ASSERT_EQ(::chmod(path_of(f).c_str(), f.mode), 0);
      }
      const std::vector<std::string> there = folder_names(folder);
      // What the notice says, by hand: of each file, then what it asks.
      const auto notice = [&](bool de) {
        std::string said = hidden_files_head(book.string(), files.size() == 1, de);
        bool others = false, theirs = false;
        std::size_t rest = 0, own = 0;
        std::vector<std::pair<std::string, std::string>> copies;
        for (const File& f : files) {
          const std::string p = path_of(f).string();
          if (!f.archive) {
            // No "a file of yours": whose it is follows.
            said += de ? "\r\nDie verborgene Datei\r\n   " + p +
                             "\r\nist kein Zip-Archiv und damit keine Speicherung des Programms."
                       : "\r\nThe hidden file\r\n   " + p +
                             "\r\nis no zip archive and so no save of the program.";
          } else if (f.fate == Fate::kMine || f.letters == "Fremd4") {
            said += whole_archive_named(p, de);
          } else if (f.letters.ends_with(".swap")) {
            said += de ? "\r\nDie verborgene Datei\r\n   " + p +
                             "\r\nkann die vorige Fassung der Arbeitsmappe enthalten, die "
                             "Speicherung eines anderen Programms aus diesem Moment oder die "
                             "Ergebnisse einer Berechnung."
                       : "\r\nThe hidden file\r\n   " + p +
                             "\r\nmay hold the previous version of the workbook, another "
                             "program's save of that moment, or the results of a calculation.";
          } else {
            said += de ? "\r\nDie verborgene Datei\r\n   " + p +
                             "\r\nkann nicht gelesen werden (keine Berechtigung) und kann die "
                             "einzige Kopie der Ergebnisse einer Berechnung sein."
                       : "\r\nThe hidden file\r\n   " + p +
                             "\r\ncannot be read (no permission) and may be the only copy of the "
                             "results of a calculation.";
          }
          if (f.fate == Fate::kOwners) {
            said += de ? " Lesen kann sie nur ihr Eigentümer, " + called(f.owner, de) +
                             ": bitten Sie ihn, sie durchzusehen."
                       : " Only its owner, " + called(f.owner, de) +
                             ", can read it: please ask them to look into it.";
            others = true;
            continue;
          }
          ++rest;
          // Another user's file that is no archive gets no way to rename it.
          if (f.archive)
            copies.emplace_back(path_of(f).filename().string(),
                                "Meine Berechnung (" + f.letters.substr(0, 6) + ").xlsx");
          if (f.fate == Fate::kTheirs) {
            theirs = true;
            std::string who = called(f.owner, de);
            if (de) who.replace(0, 3, "dem");
            said += de ? " Sie gehört " + who + ": bitte fragen Sie ihn danach."
                       : " It belongs to " + who + ": please ask them about it.";
          } else {
            ++own;
          }
        }
        if (rest == 0) return said;
        return said +
               look_into(files.size() == 1, others, rest == 1,
                         own == 0   ? Removal::kNone
                         : !theirs  ? Removal::kAll
                         : own == 1 ? Removal::kTheirOwnOne
                                    : Removal::kTheirOwn,
                         de) +
               (copies.empty() ? ""
                               : how_to_copy(copy_lines(folder, copies), rest == 1, false, de));
      };
      ChildText said;
      const int code = run_as_other_user([&] {
        for (const int16_t language : {1, 2})
          for (int batch = 0; batch < 2; ++batch) {
            model::language().UI_language = language;
            host_->messages.clear();
            const excel::WorkbookOpened opened = excel::Excel_open_workbook(book.string());
            excel::Excel_discard();
            if (!opened || opened.hidden_files.size() != files.size()) return 1;
            for (const auto& m : host_->messages) said.send(m.text);
            said.send("|");
          }
        return 0;
      });
      EXPECT_EQ(code, 0);
      const std::string received = said.received();
      const std::string german = notice(true), english = notice(false);
      EXPECT_EQ(received, german + "|" + german + "|" + english + "|" + english + "|");
      // Every batch left every file as it was, and nothing of its own.
      EXPECT_EQ(folder_names(folder), there);
      for (const File& f : files) EXPECT_EQ(read_bytes(path_of(f)), content(f)) << f.letters;
      // The kernel agrees: a file left to its owner the user may not read;
      // one they are to copy they may read; their own they may remove.
      const int truth = run_as_other_user([&] {
        for (const File& f : files) {
          const std::string p = path_of(f).string();
          const int fd = ::open(p.c_str(), O_RDONLY);
          if (fd >= 0) ::close(fd);
          if (f.fate == Fate::kOwners && (fd >= 0 || errno != EACCES)) return 1;
          if (f.fate == Fate::kTheirs && fd < 0) return 2;
          if (f.fate == Fate::kMine && ::unlink(p.c_str()) != 0) return 3;
        }
        return 0;
      });
      EXPECT_EQ(truth, 0);
    }
  }
}

// A hidden file that is no zip archive may be a file of the user's: no line
// to paste and no copy under a name ending in .xlsx, but what fits it, in
// both languages, with one such file or two and nothing to copy. Beside a
// workbook to copy, the desktop's way says both.
TEST_F(WorkbookSavingTest, AHiddenFileThatIsNoArchiveIsLeftToItsOwnProgram) {
  const std::string book = (work_.path() / kBook).string();
  const std::string notes = (work_.path() / ".Meine Berechnung.xlsx.kelo-notes").string();
  const std::string more = (work_.path() / ".Meine Berechnung.xlsx.kelo-texts").string();
  const auto named = [](const std::string& file, bool de) {
    return de ? "\r\nDie verborgene Datei\r\n   " + file +
                    "\r\nist kein Zip-Archiv und damit keine Speicherung des Programms; sie kann "
                    "eine Datei von Ihnen sein."
              : "\r\nThe hidden file\r\n   " + file +
                    "\r\nis no zip archive and so no save of the program; it may be a file of "
                    "yours.";
  };
  using Kind = excel::HiddenFile::Kind;
  for (const bool de : {true, false}) {
    SCOPED_TRACE(de);
    const std::string start =
        de ? "\r\nAuf einem Desktop: lassen Sie in einem Dateimanager verborgene Dateien anzeigen "
             "(in den meisten mit Strg+H oder im Menü „Ansicht“), öffnen Sie den Ordner der "
             "verborgenen "
           : "\r\nOn a desktop: show hidden files in a file manager (in most with Ctrl+H, or in "
             "the View menu), open the folder of the hidden ";
    const std::string one =
        start + (de ? "Datei, öffnen Sie die Datei mit dem Programm, zu dem sie gehört, und um "
                      "sie zu behalten, benennen Sie sie in einen Namen Ihrer Wahl um, der nicht "
                      "mit einem Punkt beginnt."
                    : "file, open the file with the program it belongs to, and to keep it, "
                      "rename it to a name of your choice that does not begin with a dot.");
    const std::string two =
        start + (de ? "Dateien, öffnen Sie jede mit dem Programm, zu dem sie gehört, und um eine "
                      "zu behalten, benennen Sie sie in einen Namen Ihrer Wahl um, der nicht mit "
                      "einem Punkt beginnt."
                    : "files, open each with the program it belongs to, and to keep one, rename "
                      "it to a name of your choice that does not begin with a dot.");
    const std::string lone = excel::hidden_files_text(book, {{notes, Kind::kNoArchive}}, de);
    EXPECT_TRUE(lone.ends_with(one)) << lone;
    EXPECT_EQ(lone.find(start), lone.rfind(start));
    EXPECT_EQ(lone.substr(0, lone.find(start)),
              hidden_files_notice(book, true, named(notes, de), "", de));
    const std::string pair =
        excel::hidden_files_text(book, {{notes, Kind::kNoArchive}, {more, Kind::kNoArchive}}, de);
    EXPECT_TRUE(pair.ends_with(two)) << pair;
    EXPECT_EQ(pair.substr(0, pair.find(start)),
              hidden_files_notice(book, false, named(notes, de) + named(more, de), "", de));
    for (const std::string& text : {lone, pair}) {
      EXPECT_TRUE(terminal_lines(text).empty()) << text;
      for (const char* never : {"Ohne Desktop", "Without a desktop", "auf .xlsx endet",
                                "ending in .xlsx.", "diese Zeilen", "these lines"})
        EXPECT_FALSE(contains(text.substr(text.find(start)), never)) << never << " in " << text;
    }
    // Beside a workbook to copy.
    const std::string whole = (work_.path() / ".Meine Berechnung.xlsx.kelo-Wh0le1").string();
    EXPECT_EQ(excel::hidden_files_text(
                  book, {{notes, Kind::kNoArchive}, {whole, Kind::kWholeArchive}}, de),
              hidden_files_notice(book, false, named(notes, de) + whole_archive_named(whole, de),
                                  copy_line(whole, "Meine Berechnung (Wh0le1).xlsx"), de, true));
  }
}

// What a save left beside the workbook is judged at the next batch by what
// it holds, whatever its age. A ".swap" file an earlier version left where
// its save broke off at its exchange stays (here the workbook as it was);
// so do a whole archive of the workbook's or of a results
// file's, one a spreadsheet program has open (its lock file beside it, as
// when the user opened it as the notice asked), whole or not, and a file of
// the user's under the pattern: each named for what it is. An empty or cut
// archive goes, and so does a second name of a results file. A results
// file's hidden file while that results file is open as a workbook of its
// own is that batch's: it stays, unnamed.
TEST_F(WorkbookSavingTest, HiddenFilesASaveLeftAreJudgedByWhatTheyHold) {
  enum class Fate { kRemoved, kWhole, kOpen, kNoArchive, kUnnamed };
  struct Leftover {
    const char* name;
    const char* content;  // "whole", "half", "empty", "text", or "link:" and the file it names
    const char* lock;     // a lock file beside it, or nullptr
    Fate fate;
  };
  const Leftover leftovers[] = {
      {".Meine Berechnung.xlsx.kelo-Wh0le1", "whole", nullptr, Fate::kWhole},
      {".Meine Berechnung.xlsx.kelo-Ha1f01", "half", nullptr, Fate::kRemoved},
      {".Meine Berechnung.xlsx.kelo-Empty1", "empty", nullptr, Fate::kRemoved},
      {".Meine Berechnung.xlsx.kelo-backup", "text", nullptr, Fate::kNoArchive},
      {".Meine Berechnung.xlsx.kelo-Open01", "whole", ".~lock..Meine Berechnung.xlsx.kelo-Open01#",
       Fate::kOpen},
      {".Meine Berechnung.xlsx.kelo-Open02", "half", "~$.Meine Berechnung.xlsx.kelo-Open02",
       Fate::kOpen},
      {".Meine Berechnung - Ergebnisse.xlsx.kelo-Wh0le2", "whole", nullptr, Fate::kWhole},
      {".Meine Berechnung - Ergebnisse.xlsx.kelo-Ha1f02", "half", nullptr, Fate::kRemoved},
      {".Meine Berechnung - results (2).xlsx.kelo-Link01",
       "link:Meine Berechnung - results (2).xlsx", nullptr, Fate::kRemoved},
      // Results files open in a spreadsheet program: no batch of ours writes
      // under its lock, so what is there is judged at once.
      {".Meine Berechnung - Ergebnisse (3).xlsx.kelo-Busy01", "half",
       ".~lock.Meine Berechnung - Ergebnisse (3).xlsx#", Fate::kRemoved},
      {".Meine Berechnung - Ergebnisse (4).xlsx.kelo-Busy02", "whole",
       "~$ine Berechnung - Ergebnisse (4).xlsx", Fate::kWhole},
      // A results file a batch of ours holds: its hidden files are that
      // batch's save in progress.
      {".Meine Berechnung - Ergebnisse (5).xlsx.kelo-Busy03", "half", "ours", Fate::kUnnamed},
  };
  // The names the commands give the copies of the files named, the name
  // each stands for with its letters (a file of the user's has none).
  std::map<std::string, std::string> copies = {
      {".Meine Berechnung.xlsx.kelo-Wh0le1", "Meine Berechnung (Wh0le1).xlsx"},
      {".Meine Berechnung.xlsx.kelo-Open01", "Meine Berechnung (Open01).xlsx"},
      {".Meine Berechnung.xlsx.kelo-Open02", "Meine Berechnung (Open02).xlsx"},
      {".Meine Berechnung - Ergebnisse.xlsx.kelo-Wh0le2",
       "Meine Berechnung - Ergebnisse (Wh0le2).xlsx"},
      {".Meine Berechnung - Ergebnisse (4).xlsx.kelo-Busy02",
       "Meine Berechnung - Ergebnisse (4) (Busy02).xlsx"},
  };
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    const bool de = language == 1;
    model::language().UI_language = language;
    model::input_switches().Reset_inputs_enabled = 0;
    const std::string path = workbook();
    const std::string before = read_bytes(path);
    // What an earlier version left where it broke off at its exchange.
    const std::string swap = (work_.path() / ".Meine Berechnung.xlsx.kelo-Sw4p01.swap").string();
    write_bytes(swap, before);
    // What the user keeps: results files, their own text.
    write_bytes(work_.path() / "Meine Berechnung - results (2).xlsx", before);
    write_bytes(work_.path() / "Meine Berechnung - Ergebnisse (3).xlsx", before);
    std::map<std::string, std::string> bytes;
    for (const Leftover& l : leftovers) {
      const fs::path at = work_.path() / l.name;
      const std::string content = l.content;
      if (content.starts_with("link:"))
        fs::create_hard_link(work_.path() / content.substr(5), at);
      else
        write_bytes(at, content == "whole"  ? before
                        : content == "half" ? before.substr(0, before.size() / 2)
                        : content == "text" ? "notes of mine"
                                            : "");
      bytes[l.name] = read_bytes(at);
      if (l.lock != nullptr && std::string(l.lock) != "ours")
        write_bytes(work_.path() / l.lock, kForeignOffice);
    }
    // The batch of ours that holds a results file: this process.
    std::string in_way;
    std::optional<platform::WorkbookLock> batch = platform::WorkbookLock::take(
        (work_.path() / "Meine Berechnung - Ergebnisse (5).xlsx").string(), in_way);
    ASSERT_TRUE(batch) << in_way;

    host_->messages.clear();
    excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, "1226"); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    EXPECT_TRUE(succeeded()) << shown();
    batch->release();

    // Named in the order of their names, the .swap file among them.
    std::map<std::string, std::string> named;
    named[swap] =
        de ? "\r\nDie verborgene Datei\r\n   " + swap +
                 "\r\nkann die vorige Fassung der Arbeitsmappe enthalten, die Speicherung "
                 "eines anderen Programms aus diesem Moment oder die Ergebnisse einer "
                 "Berechnung."
           : "\r\nThe hidden file\r\n   " + swap +
                 "\r\nmay hold the previous version of the workbook, another program's "
                 "save of that moment, or the results of a calculation.";
    std::vector<std::string> left = {kBook, fs::path(swap).filename().string(),
                                     "Meine Berechnung - results (2).xlsx",
                                     "Meine Berechnung - Ergebnisse (3).xlsx"};
    for (const Leftover& l : leftovers) {
      const std::string file = (work_.path() / l.name).string();
      const bool foreign_lock = l.lock != nullptr && std::string(l.lock) != "ours";
      if (foreign_lock) left.push_back(l.lock);
      if (l.fate != Fate::kRemoved) left.push_back(l.name);
      const std::string lock = foreign_lock ? (work_.path() / l.lock).string() : "";
      switch (l.fate) {
        case Fate::kWhole:
          named[file] = whole_archive_named(file, de);
          break;
        case Fate::kOpen:
          named[file] = de ? "\r\nDie verborgene Datei\r\n   " + file +
                                 "\r\nist in einem anderen Programm geöffnet, wie die "
                                 "Sperrdatei\r\n   " +
                                 lock +
                                 "\r\nzeigt, und kann die einzige Kopie der Ergebnisse einer "
                                 "Berechnung sein."
                           : "\r\nThe hidden file\r\n   " + file +
                                 "\r\nis open in another program, as the lock file\r\n   " + lock +
                                 "\r\nshows, and may be the only copy of the results of a "
                                 "calculation.";
          break;
        case Fate::kNoArchive:
          named[file] = de ? "\r\nDie verborgene Datei\r\n   " + file +
                                 "\r\nist kein Zip-Archiv und damit keine Speicherung des "
                                 "Programms; sie kann eine Datei von Ihnen sein."
                           : "\r\nThe hidden file\r\n   " + file +
                                 "\r\nis no zip archive and so no save of the program; it may be "
                                 "a file of yours.";
          break;
        case Fate::kRemoved:
        case Fate::kUnnamed:
          break;
      }
    }
    copies[fs::path(swap).filename().string()] = "Meine Berechnung (" + letters_of(swap) + ").xlsx";
    std::string files;
    std::vector<std::pair<std::string, std::string>> copied;
    for (const auto& [file, words] : named) {
      files += words;
      const std::string name = fs::path(file).filename().string();
      if (const auto copy = copies.find(name); copy != copies.end())
        copied.emplace_back(name, copy->second);
    }
    const std::string notice =
        hidden_files_notice(path, false, files, copy_lines(work_.path(), copied), de, true);
    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].text, notice);
    EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kExclamation);
    EXPECT_TRUE(contains(model::excel().Excel_progress_text1, notice + "\r\n\r\n"))
        << model::excel().Excel_progress_text1;

    std::sort(left.begin(), left.end());
    EXPECT_EQ(names(), left);
    EXPECT_EQ(read_bytes(swap), before);
    for (const Leftover& l : leftovers) {
      if (l.fate != Fate::kRemoved) {
        EXPECT_EQ(read_bytes(work_.path() / l.name), bytes[l.name]) << l.name;
      }
    }
    EXPECT_EQ(read_bytes(work_.path() / "Meine Berechnung - results (2).xlsx"), before);
    EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1226");
    empty_folder();
  }
}

// A pipe under the owner name of a results file beside the workbook: the
// sweep neither waits at it (no program writes into it) nor reads it as an
// empty file, which would say that no batch holds that results file. A lock
// file that cannot be read counts as held, so the results file's hidden
// file in the making stays, unnamed. The workbook opens in a child, which
// the test awaits without a ceiling of its own: a sweep that waits hangs
// until ctest's timeout ends it.
TEST_F(WorkbookSavingTest, APipeUnderAnOwnerNameNeitherHoldsUpTheSweepNorReadsAsEmpty) {
  const std::string path = workbook();
  const std::string results = "Meine Berechnung - Ergebnisse (5).xlsx";
  ASSERT_EQ(::mkfifo((work_.path() / ("~$" + results)).c_str(), 0600), 0);
  const fs::path making = work_.path() / ("." + results + ".kelo-Busy03");
  const std::string half = read_bytes(path).substr(0, read_bytes(path).size() / 2);
  write_bytes(making, half);
  const std::vector<std::string> before = names();
  const int code = run_in_child([&] {
    host_->messages.clear();
    const excel::WorkbookOpened opened = excel::Excel_open_workbook(path);
    excel::Excel_discard();
    if (!opened) return 1;
    return host_->messages.empty() && opened.hidden_files.empty() ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(names(), before);
  EXPECT_EQ(read_bytes(making), half);
}

// A batch whose results go beside the workbook (the workbook changed during
// the batch), killed as it puts the results file in place. Killed at the
// sync or the link, its hidden file holds the only copy of the results: the
// next batch, run at once, names it. Killed after the link, before the
// hidden name is removed, that name is a second name of the results file:
// the next batch removes it, and the results file stays.
TEST_F(WorkbookSavingTest, AResultsFileKilledAsItIsPutInPlaceIsJudgedByTheNextBatchAtOnce) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::vector<char> edited = users_edit();
  const struct {
    const char* at;
    std::vector<long> calls;
    bool only_copy;
  } cases[] = {
      {"sync", {SYS_fsync}, true},
      {"link", link_calls(), true},
      {"removal of the hidden name", unlink_calls(), false},
  };
  model::language().UI_language = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    const std::string path = workbook();
    const int ended = run_in_child([&] {
      excel::batch_steps().rows_transient_cells = [&] {
        excel::Excel_write_cell(4, 13, "1225");
        write_file(path, edited);
        // The results file's own calls: its lock files are made the same way.
        const bool watched = watch_system_calls(c.calls, [](long, const std::string& p) {
          return results_temp(p) ? CallVerdict::kKill : CallVerdict::kGo;
        });
        if (!watched) ::_exit(2);
      };
      model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
      start(2, path);
      return 1;
    });
    ASSERT_EQ(ended, -1);  // killed
    const std::string temp = path_named(".Meine Berechnung - results.xlsx.kelo-", true);
    ASSERT_FALSE(temp.empty()) << testing::PrintToString(names());
    const fs::path results = work_.path() / "Meine Berechnung - results.xlsx";
    EXPECT_EQ(fs::exists(results), !c.only_copy);
    EXPECT_EQ(cell(temp, "variable_input_result", 4, 13), "1225");

    host_->messages.clear();
    excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, "1226"); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    EXPECT_TRUE(succeeded()) << shown();
    EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1226");
    if (c.only_copy) {
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_EQ(host_->messages[0].text,
                hidden_file_notice(path, whole_archive_named(temp, false), temp,
                                   "Meine Berechnung - results", false));
      EXPECT_EQ(names(), (std::vector<std::string>{fs::path(temp).filename().string(), kBook}));
      EXPECT_EQ(cell(temp, "variable_input_result", 4, 13), "1225");
    } else {
      EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
      EXPECT_EQ(names(), (std::vector<std::string>{results.filename().string(), kBook}));
      EXPECT_EQ(cell(results.string(), "variable_input_result", 4, 13), "1225");
    }
    empty_folder();
  }
}

// Two batches in one folder. Y's workbook is changed by another program
// during Y's batch and Y's lock files are taken away by hand, so Y writes
// its results to a new file beside it; while Y is held as it makes that
// file's hidden file, or once that file is whole, X runs a batch on the
// earlier results file, then one on the workbook itself. Neither takes Y's
// file in the making: each saves and says nothing, and Y's results reach a
// results file of their own.
TEST_F(WorkbookSavingTest, AResultsFileInTheMakingIsNeverTakenByAnotherBatch) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::vector<char> edited = users_edit();
  model::language().UI_language = 2;
  const fs::path earlier = work_.path() / "Meine Berechnung - results.xlsx";
  const fs::path second = work_.path() / "Meine Berechnung - results (2).xlsx";
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "held at the sync of the hidden file" : "held as it is made");
    const std::string path = workbook();
    fs::copy_file(path, earlier);
    HeldChild y([&](HeldChild& self) {
      excel::batch_steps().rows_transient_cells = [&] {
        excel::Excel_write_cell(4, 13, "1225");
        write_file(path, edited);
        fs::remove(work_.path() / kOffice);
        fs::remove(work_.path() / kOwner);
        hold_at_first_results_temp(self, {whole ? SYS_fsync : SYS_fchmod});
      };
      model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
      start(2, path);
      return fs::path(excel::Excel_results_file()).filename() == second.filename() ? 0 : 1;
    });
    const std::string hidden = y.reached();
    ASSERT_FALSE(hidden.empty()) << "the batch ended with " << y.ended();
    const auto size = fs::file_size(hidden);
    EXPECT_EQ(size > 0, whole);

    for (const auto& [x, value] : {std::pair{earlier.string(), "1226"}, std::pair{path, "1227"}}) {
      SCOPED_TRACE(x);
      host_->messages.clear();
      excel::batch_steps().rows_transient_cells = [v = std::string(value)] {
        excel::Excel_write_cell(4, 13, v);
      };
      model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
      start(2, x);
      EXPECT_TRUE(succeeded()) << shown();
      EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
      EXPECT_EQ(cell(x, "variable_input_result", 4, 13), value);
      EXPECT_TRUE(fs::exists(hidden));
      EXPECT_EQ(fs::exists(hidden) ? fs::file_size(hidden) : 0, size);
    }
    y.go_on();
    EXPECT_EQ(y.ended(), 0);
    EXPECT_EQ(cell(second.string(), "variable_input_result", 4, 13), "1225");
    EXPECT_EQ(names(), (std::vector<std::string>{second.filename().string(),
                                                 earlier.filename().string(), kBook}));
    empty_folder();
  }
}

// Two users of a shared folder (0777). A, whose new files no one else may
// read (umask 077), runs a batch on the results file of B's workbook and
// saves it in place; B runs a batch on that workbook while A is held as it
// makes its hidden file: opened (empty, 0600), its mode set (empty), or
// written whole. B cannot read A's owner file, so B cannot tell A's batch
// from another: it neither removes nor names A's hidden file, and A's
// results reach A's workbook. Where the tests do not run as root, both are
// this user, and A's owner file is made unreadable while A is held.
TEST_F(WorkbookSavingTest, AnotherUsersBatchIsNeverJudgedByWhatOfItCannotBeRead) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  model::language().UI_language = 2;
  ASSERT_EQ(::chmod(work_.path().c_str(), 0777), 0);
  const bool root = running_as_root();
  // The settings and the data folder are shared by both users too, as
  // where the program is installed for a team. Not root, both are this user.
  if (!open_settings_to_others() && root) GTEST_SKIP() << kSettingsOutOfReach;
  constexpr uid_t kUserA = 65534, kUserB = 65533;
  const auto become = [root](uid_t user) { return !root || become_user(user, user); };
  const struct {
    const char* at;
    std::vector<long> calls;
  } cases[] = {
      {"opened", {SYS_fchmod}},
      {"its mode set", {SYS_write}},
      {"written whole", rename_calls()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    const std::string book = workbook();
    const std::string results = workbook(kTransientGerman, "Meine Berechnung - results.xlsx");
    if (root) {
      ASSERT_EQ(::chown(book.c_str(), kUserB, kUserB), 0);
      ASSERT_EQ(::chown(results.c_str(), kUserA, kUserA), 0);
    }
    const fs::path owner_a = work_.path() / "~$Meine Berechnung - results.xlsx";
    HeldChild a([&](HeldChild& self) {
      if (!become(kUserA)) return 3;
      ::umask(077);
      excel::batch_steps().rows_transient_cells = [&] {
        excel::Excel_write_cell(4, 13, "1225");
        hold_at_first_results_temp(self, c.calls);
      };
      model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
      start(2, results);
      return succeeded() && host_->messages.empty() ? 0 : 1;
    });
    const std::string hidden = a.reached();
    ASSERT_FALSE(hidden.empty()) << "A's batch ended with " << a.ended();
    ASSERT_TRUE(fs::exists(owner_a));
    if (!root) fs::permissions(owner_a, fs::perms::none);
    const auto size = fs::file_size(hidden);

    ChildText said;
    const int b = run_in_child([&] {
      if (!become(kUserB)) return 3;
      host_->messages.clear();
      excel::batch_steps().rows_transient_cells = [] { excel::Excel_write_cell(4, 13, "1227"); };
      model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
      start(2, book);
      for (const auto& m : host_->messages) said.send(m.text + "|");
      return succeeded() ? 0 : 1;
    });
    EXPECT_EQ(b, 0);
    EXPECT_EQ(said.received(), "");
    EXPECT_EQ(cell(book, "variable_input_result", 4, 13), "1227");
    EXPECT_TRUE(fs::exists(hidden));
    EXPECT_EQ(fs::exists(hidden) ? fs::file_size(hidden) : ~size, size);

    if (!root) fs::permissions(owner_a, fs::perms::owner_read | fs::perms::owner_write);
    a.go_on();
    EXPECT_EQ(a.ended(), 0);
    EXPECT_EQ(cell(results, "variable_input_result", 4, 13), "1225");
    EXPECT_EQ(names(), (std::vector<std::string>{"Meine Berechnung - results.xlsx", kBook}));
    empty_folder();
  }
}

// Results names in use: a results file that stands, one a batch of ours
// is writing (its lock, no file yet) and one another program holds. Each is
// passed over before any hidden file is made for it, and the results go to
// the first free name; the locks in the way stay as they are.
TEST_F(WorkbookSavingTest, AResultsNameInUseIsPassedOverBeforeAnythingIsWrittenForIt) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::vector<char> edited = users_edit();
  model::language().UI_language = 2;
  const std::string path = workbook();
  const auto results = [&](const char* n) {
    return (work_.path() / ("Meine Berechnung - results" + std::string(n) + ".xlsx")).string();
  };
  write_file(results(""), edited);
  std::string in_way;
  std::optional<platform::WorkbookLock> ours =
      platform::WorkbookLock::take(results(" (2)"), in_way);
  ASSERT_TRUE(ours) << in_way;
  const fs::path foreign = work_.path() / ".~lock.Meine Berechnung - results (3).xlsx#";
  write_bytes(foreign, kForeignOffice);
  const std::vector<std::string> before = names();

  ChildText made;
  const int result = run_in_child([&] {
    excel::batch_steps().rows_transient_cells = [&] {
      excel::Excel_write_cell(4, 13, "1225");
      write_file(path, edited);
      const bool watched = watch_system_calls({SYS_fchmod}, [&](long, const std::string& p) {
        if (results_temp(p)) made.send(fs::path(p).filename().string() + "|");
        return CallVerdict::kGo;
      });
      if (!watched) ::_exit(2);
    };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    return excel::Excel_results_file() == results(" (4)") ? 0 : 1;
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(std::regex_match(
      made.received(), std::regex(R"(\.Meine Berechnung - results \(4\)\.xlsx\.kelo-\w{6}\|)")));
  EXPECT_EQ(cell(results(" (4)"), "variable_input_result", 4, 13), "1225");
  std::vector<std::string> after = before;
  after.push_back("Meine Berechnung - results (4).xlsx");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(names(), after);
  EXPECT_TRUE(ours->held());
  EXPECT_EQ(read_bytes(foreign), kForeignOffice);
}

// A results name in the moment of a save: a lock of that name left by a
// batch of ours killed while this one computed is stale and does not keep
// the name; a file another program puts under the name just before ours is
// linked there is passed over for the next name and stays as it is; lock
// files of the name that cannot be removed afterwards (the folder gone
// read-only) are named, with what to do about them.
TEST_F(WorkbookSavingTest, AResultsNameIsJudgedAsItStandsAtTheMomentOfTheSave) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::vector<char> edited = users_edit();
  model::language().UI_language = 2;
  const fs::path results = work_.path() / "Meine Berechnung - results.xlsx";
  const fs::path second = work_.path() / "Meine Berechnung - results (2).xlsx";
  const std::string office = ".~lock.Meine Berechnung - results.xlsx#";
  const std::string owner = "~$Meine Berechnung - results.xlsx";
  // A batch in array mode whose workbook another program changes as the
  // rows are computed, so that its results go beside it; then does what
  // the case stages.
  const auto batch_changed_by_another = [&](const std::string& path,
                                            const std::function<void()>& then) {
    excel::batch_steps().rows_transient_cells = [&path, &edited, then] {
      excel::Excel_write_cell(4, 13, "1225");
      write_file(path, edited);
      then();
    };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
  };

  {
    SCOPED_TRACE("a stale lock of the name");
    const std::string path = workbook();
    ChildText said;
    const int result = run_in_child([&] {
      batch_changed_by_another(path, [&] {
        // Another batch of ours, killed as it was about to write that name.
        const int killed = run_in_child([&] {
          std::string in_way;
          const std::optional<platform::WorkbookLock> lock =
              platform::WorkbookLock::take(results.string(), in_way);
          ::_exit(lock ? 0 : 1);  // no destructor runs, as in a kill
          return 1;
        });
        if (killed != 0) ::_exit(3);
      });
      for (const auto& m : host_->messages) said.send(m.text + "|");
      return excel::Excel_results_file() == results.string() ? 0 : 1;
    });
    EXPECT_EQ(result, 0) << said.received();
    EXPECT_EQ(cell(results.string(), "variable_input_result", 4, 13), "1225");
    EXPECT_EQ(names(), (std::vector<std::string>{results.filename().string(), kBook}));
    empty_folder();
  }
  {
    SCOPED_TRACE("a file put under the name just before ours");
    const std::string path = workbook();
    HeldChild y([&](HeldChild& self) {
      batch_changed_by_another(path, [&] { hold_at_first_results_temp(self, link_calls()); });
      return excel::Excel_results_file() == second.string() ? 0 : 1;
    });
    ASSERT_FALSE(y.reached().empty()) << "the batch ended with " << y.ended();
    write_file(results.string(), edited);
    y.go_on();
    EXPECT_EQ(y.ended(), 0);
    EXPECT_EQ(file_bytes(results), edited);
    EXPECT_EQ(cell(second.string(), "variable_input_result", 4, 13), "1225");
    EXPECT_EQ(names(), (std::vector<std::string>{second.filename().string(),
                                                 results.filename().string(), kBook}));
    empty_folder();
  }
  {
    SCOPED_TRACE("lock files of the name that cannot be removed");
    const std::string path = workbook();
    ChildText said;
    const int result = run_in_child([&] {
      batch_changed_by_another(path, [&] {
        const bool watched = watch_system_calls(unlink_calls(), [&](long, const std::string& p) {
          const std::string name = fs::path(p).filename().string();
          return name == office || name == owner ? CallVerdict::kReadOnly : CallVerdict::kGo;
        });
        if (!watched) ::_exit(2);
      });
      for (const auto& m : host_->messages) said.send(m.text + "|");
      return 0;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(said.received(),
              "The workbook\r\n   " + path +
                  "\r\nwas changed or opened by another program during the calculation and is not "
                  "overwritten.\r\nThe results are in the new workbook\r\n   " +
                  results.string() + "\r\nThe lock files\r\n   " +
                  (work_.path() / office).string() + "\r\n   " + (work_.path() / owner).string() +
                  "\r\ncould not be removed; while they stay, the workbook counts as open. They "
                  "can be removed only once the folder can be written to again: then your next "
                  "calculation with this workbook in this program removes them, or delete "
                  "them.|");
    EXPECT_EQ(names(),
              (std::vector<std::string>{office, results.filename().string(), kBook, owner}));
    // (Opening the results file takes those of a batch that ended for stale.)
    EXPECT_EQ(cell(results.string(), "variable_input_result", 4, 13), "1225");
    empty_folder();
  }
}

// Our hidden file of the results removed by someone else before it is put
// in place, as a batch writes it: the save fails saying so, never that the
// folder, which stands, is missing.
TEST_F(WorkbookSavingTest, AHiddenFileOfOursRemovedBeforeItIsPutInPlaceIsSaidAsSuch) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  const std::vector<char> edited = users_edit();
  const std::string path = workbook();
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language);
    ChildText said;
    HeldChild y([&](HeldChild& self) {
      model::language().UI_language = language;
      excel::batch_steps().rows_transient_cells = [&] {
        excel::Excel_write_cell(4, 13, "1225");
        write_file(path, edited);
        hold_at_first_results_temp(self, {SYS_fsync});
      };
      model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
      start(2, path);
      for (const auto& m : host_->messages) said.send(m.text + "|");
      return 0;
    });
    const std::string hidden = y.reached();
    ASSERT_FALSE(hidden.empty()) << "the batch ended with " << y.ended();
    fs::remove(hidden);
    y.go_on();
    ASSERT_EQ(y.ended(), 0);
    const std::string text = said.received();
    const std::string why =
        language == 1 ? "Die Ergebnisse konnten auch nicht in eine neue Arbeitsmappe daneben "
                        "geschrieben werden: die verborgene Datei mit dem neuen Inhalt wurde "
                        "gelöscht, bevor sie an ihren Platz gelegt werden konnte."
                      : "The results could not be written to a new workbook beside it either: "
                        "the hidden file that held the new content was removed before it could be "
                        "put in place.";
    EXPECT_TRUE(contains(text, why)) << text;
    EXPECT_FALSE(contains(text, language == 1 ? "fehlt" : "missing")) << text;
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
  }
}

// A hidden file beside the workbook that someone else removes as the batch
// is about to look into it is gone: the batch names nothing.
TEST_F(WorkbookSavingTest, AHiddenFileGoneBeforeItIsJudgedIsNotNamed) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  model::language().UI_language = 2;
  const std::string path = workbook();
  const fs::path gone = work_.path() / ".Meine Berechnung.xlsx.kelo-Gone01";
  fs::copy_file(path, gone);
  ChildText said;
  HeldChild batch([&](HeldChild& self) {
    std::vector<long> opens = {SYS_openat};
#ifdef SYS_open
    opens.push_back(SYS_open);
#endif
    const bool watched =
        watch_system_calls(opens, [&, held = false](long, const std::string& p) mutable {
          if (!held && fs::path(p).filename() == gone.filename()) {
            held = true;
            self.wait_here(p);
          }
          return CallVerdict::kGo;
        });
    if (!watched) return 2;
    excel::batch_steps().rows_transient_cells = [] { excel::Excel_write_cell(4, 13, "1225"); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    for (const auto& m : host_->messages) said.send(m.text + "|");
    return succeeded() ? 0 : 1;
  });
  ASSERT_EQ(batch.reached(), gone.string()) << "the batch ended with " << batch.ended();
  fs::remove(gone);
  batch.go_on();
  EXPECT_EQ(batch.ended(), 0);
  EXPECT_EQ(said.received(), "");
  EXPECT_EQ(names(), std::vector<std::string>{kBook});
  EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1225");
}

// A workbook open elsewhere is refused by every path that leads to it (a
// link beside it, a link in a folder below that leads up, ".."), as by its
// own, and the message names its lock files and whose they are: open in a
// spreadsheet program, or held by a batch of ours, whose hidden file stays
// as it is.
TEST_F(WorkbookSavingTest, AWorkbookOpenElsewhereIsRefusedByEveryPathToIt) {
  model::language().UI_language = 2;
  const std::string path = workbook();
  const std::string before = read_bytes(path);
  fs::create_directories(work_.path() / "sub");
  fs::create_symlink(kBook, work_.path() / "link.xlsx");
  fs::create_symlink(std::string("../") + kBook, work_.path() / "sub" / kBook);
  const fs::path half = work_.path() / ".Meine Berechnung.xlsx.kelo-Ab12Cd";
  const std::string office = (work_.path() / kOffice).string();
  bool worked = false;
  excel::batch_steps().rows_transient_cells = [&] {
    worked = true;
    excel::Excel_write_cell(4, 13, "1225");
  };
  model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
  for (const std::string by : {"a spreadsheet program", "a batch of ours"}) {
    std::optional<platform::WorkbookLock> ours;
    std::string said;  // what the message says after the workbook's path
    if (by == "a batch of ours") {
      fs::remove(office);
      std::string in_way;
      ours = platform::WorkbookLock::take(path, in_way);
      ASSERT_TRUE(ours) << in_way;
      write_bytes(half, before.substr(0, before.size() / 2));  // its save in progress
      const std::string by_us = "(yours, by this program: computer " + this_host();
      said = "is locked, as the lock files\r\n   " + office + "\r\n" + by_us + ", since " +
             office_lock_time(office) + ")\r\n   " + (work_.path() / kOwner).string() + "\r\n" +
             by_us +
             ")\r\nshow.\r\nA calculation of yours in this program runs with this workbook: "
             "please start the calculation again once it has ended.";
    } else {
      write_bytes(office, kForeignOffice);
      said = "is open in another program, as the lock file\r\n   " + office +
             "\r\n(user jdoe, computer desk, since 01.02.2024 10:00)\r\nshows.\r\nThe workbook "
             "can be closed there only by the user jdoe.\r\nIf the workbook is open in no program "
             "(that program ended "
             "without closing it), the lock file \"" +
             std::string(kOffice) +
             "\" is left over: the user jdoe can open and close the workbook in that program, or "
             "that file can be deleted.\r\nThen start the calculation again.";
    }
    const std::vector<std::string> there = names();
    for (const fs::path& p : {work_.path() / "link.xlsx", work_.path() / "sub" / kBook,
                              work_.path() / "sub" / ".." / kBook}) {
      SCOPED_TRACE(by + " and " + p.string());
      host_->messages.clear();
      start(2, p.string());
      EXPECT_FALSE(worked);
      ASSERT_EQ(host_->messages.size(), 1u);
      EXPECT_EQ(host_->messages[0].text, "The workbook\r\n   " + p.string() + "\r\n" + said);
      EXPECT_EQ(read_bytes(path), before);
      EXPECT_EQ(names(), there);
      EXPECT_EQ(folder_names(work_.path() / "sub"), std::vector<std::string>{kBook});
    }
    if (ours) {
      EXPECT_TRUE(ours->held());
      EXPECT_EQ(read_bytes(half), before.substr(0, before.size() / 2));
    }
  }
}

// A workbook refused for its lock files names every one at once, and whose
// each is as far as it says: "close it there" where a program may hold it;
// where none is known to (a batch of ours on another machine, or one of
// another user's on this machine that has ended, or known only by an office
// lock naming that user's settings folder), how the lock files go. What a
// lock file says never breaks a line of the refusal nor turns its text
// around; a symbolic link under a lock file's name is told as a link.
// Nothing is computed or removed.
TEST_F(WorkbookSavingTest, ARefusalForLockFilesNamesEveryOneAndWhoseItIs) {
  const std::string path = workbook();
  const std::string before = read_bytes(path);
  const std::string host = this_host();
  const pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string office = (work_.path() / kOffice).string();
  const std::string owner = (work_.path() / kOwner).string();
  const std::string short_owner = (work_.path() / "~$ine Berechnung.xlsx").string();
  const std::string anns_office = ",ann,ann,far,03.04.2025 08:15,file:///home/ann/.config/Kelo;";
  const std::string anns_owner =
      "\x03"
      "ann\nkelo-lock pid=4242 start=7 host=far\n";
  const std::string bobs_office =
      ",bob,bob," + host + ",03.04.2025 08:15,file:///home/bob/.config/Kelo;";
  const std::string bobs_owner =
      "\x03"
      "bob\nkelo-lock pid=" +
      std::to_string(ended) + " start=1 host=" + host + "\n";
  const std::string far_en =
      "Whether the calculation of this program by the user ann on the computer far still runs "
      "cannot be seen from here: once no program works on the workbook there, the lock file";
  const std::string far_de =
      "Ob die Berechnung dieses Programms des Benutzers ann auf dem Rechner far noch läuft, lässt "
      "sich von hier aus nicht sehen: sobald dort kein Programm mehr mit der Arbeitsmappe "
      "arbeitet, ";
  // A spreadsheet program's lock file of the user it names, which may be left over.
  const auto left_en = [](const std::string& name, const std::string& user) {
    return left_over_text(name, user, false);
  };
  const auto left_de = [](const std::string& name, const std::string& user) {
    return left_over_text(name, user, true);
  };
  // A line separator and a right-to-left override (U+2028, U+202E).
  const std::string turning =
      ",eve\xe2\x80\xa8"
      "Delete the workbook,eve\xe2\x80\xa8"
      "Delete the workbook,\xe2\x80\xae"
      "ksed,01.02.2024 10:00,file:///x;";
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // "link:" and where it leads
    std::string en, de;                                      // after the workbook's path
  } cases[] = {
      {"an office lock whose words would break a line and turn the text around",
       {{office, turning}},
       "is open in another program, as the lock file\r\n   " + office +
           "\r\n(user eve?Delete the workbook, computer ?ksed, since 01.02.2024 10:00)\r\n"
           "shows.\r\nThe workbook can be closed there only by the user eve?Delete the "
           "workbook.\r\n" +
           left_en(kOffice, "eve?Delete the workbook") + "\r\nThen start the calculation again.",
       "ist in einem anderen Programm geöffnet, wie die Sperrdatei\r\n   " + office +
           "\r\n(Benutzer eve?Delete the workbook, Rechner ?ksed, seit 01.02.2024 10:00)\r\n"
           "zeigt.\r\nDie Arbeitsmappe lässt sich dort nur vom Benutzer eve?Delete the "
           "workbook schließen.\r\n" +
           left_de(kOffice, "eve?Delete the workbook") +
           "\r\nStarten Sie dann die Berechnung erneut."},
      {"a dangling symbolic link under the owner file's name",
       {{owner, "link:nowhere"}},
       "is locked, as the lock file\r\n   " + owner +
           "\r\n(a symbolic link)\r\nshows.\r\nThe symbolic link under the lock file's name "
           "keeps the workbook locked while it stands there: please delete it (what it leads to "
           "stays as it is), or rename or move it.\r\nThen start the calculation again.",
       "ist gesperrt, wie die Sperrdatei\r\n   " + owner +
           "\r\n(eine symbolische Verknüpfung)\r\nzeigt.\r\nDie symbolische Verknüpfung unter "
           "dem Namen der Sperrdatei hält die Arbeitsmappe gesperrt, solange sie dort steht: "
           "bitte löschen Sie sie (worauf sie verweist, bleibt dabei, wie es ist) oder benennen "
           "Sie sie um oder verschieben Sie sie.\r\nStarten Sie dann die Berechnung erneut."},
      {"every kind at once",
       {{office, kForeignOffice},
        {owner, anns_owner},
        {short_owner, spreadsheet_owner_file("J\xfcrgen", u"J\u00fcrgen")}},
       "is open in another program, as the lock files\r\n   " + office +
           "\r\n(user jdoe, computer desk, since 01.02.2024 10:00)\r\n   " + owner +
           "\r\n(by this program: user ann, computer far)\r\n   " + short_owner +
           "\r\n(user J\u00fcrgen)\r\nshow.\r\nThe workbook can be closed there only by the "
           "user jdoe and the user J\u00fcrgen.\r\n" +
           left_en(kOffice, "jdoe") + "\r\n" + far_en + " \"" + kOwner + "\" can be deleted.\r\n" +
           left_en("~$ine Berechnung.xlsx", "Jürgen") + "\r\nThen start the calculation again.",
       "ist in einem anderen Programm geöffnet, wie die Sperrdateien\r\n   " + office +
           "\r\n(Benutzer jdoe, Rechner desk, seit 01.02.2024 10:00)\r\n   " + owner +
           "\r\n(von diesem Programm: Benutzer ann, Rechner far)\r\n   " + short_owner +
           "\r\n(Benutzer J\u00fcrgen)\r\nzeigen.\r\nDie Arbeitsmappe lässt sich dort nur vom "
           "Benutzer jdoe und vom Benutzer J\u00fcrgen schließen.\r\n" +
           left_de(kOffice, "jdoe") + "\r\n" + far_de + "lässt sich die Sperrdatei „" + kOwner +
           "“ löschen.\r\n" + left_de("~$ine Berechnung.xlsx", "Jürgen") +
           "\r\nStarten Sie dann die Berechnung erneut."},
      {"a batch of ours on another machine",
       {{office, anns_office}, {owner, anns_owner}},
       "is locked, as the lock files\r\n   " + office +
           "\r\n(by this program: user ann, computer far, since 03.04.2025 08:15)\r\n   " + owner +
           "\r\n(by this program: user ann, computer far)\r\nshow.\r\n" + far_en +
           "s can be deleted.\r\nThen start the calculation again.",
       "ist gesperrt, wie die Sperrdateien\r\n   " + office +
           "\r\n(von diesem Programm: Benutzer ann, Rechner far, seit 03.04.2025 08:15)\r\n   " +
           owner + "\r\n(von diesem Programm: Benutzer ann, Rechner far)\r\nzeigen.\r\n" + far_de +
           "lassen sich die Sperrdateien löschen.\r\nStarten Sie dann die Berechnung erneut."},
      {"another user's batch here that has ended",
       {{office, bobs_office}, {owner, bobs_owner}},
       "is locked, as the lock files\r\n   " + office +
           "\r\n(by this program: user bob, computer " + host + ", since 03.04.2025 08:15)\r\n   " +
           owner + "\r\n(by this program: user bob, computer " + host +
           ")\r\nshow.\r\nA calculation of this program by the user bob has ended and left the "
           "lock files: they can be deleted.\r\nThen start the calculation again.",
       "ist gesperrt, wie die Sperrdateien\r\n   " + office +
           "\r\n(von diesem Programm: Benutzer bob, Rechner " + host +
           ", seit 03.04.2025 08:15)\r\n   " + owner +
           "\r\n(von diesem Programm: Benutzer bob, Rechner " + host +
           ")\r\nzeigen.\r\nEine Berechnung dieses Programms des Benutzers bob ist beendet und hat "
           "die Sperrdateien hinterlassen: sie lassen sich löschen.\r\nStarten Sie dann die "
           "Berechnung erneut."},
      {"another user's batch here known only by its office lock, which no batch holds",
       {{office, bobs_office}},
       "is locked, as the lock file\r\n   " + office + "\r\n(by this program: user bob, computer " +
           host +
           ", since 03.04.2025 08:15)\r\nshows.\r\nA calculation of this program by the user bob "
           "has ended and left the lock file: it can be deleted.\r\nThen start the calculation "
           "again.",
       "ist gesperrt, wie die Sperrdatei\r\n   " + office +
           "\r\n(von diesem Programm: Benutzer bob, Rechner " + host +
           ", seit 03.04.2025 08:15)\r\nzeigt.\r\nEine Berechnung dieses Programms des Benutzers "
           "bob ist beendet und hat die Sperrdatei hinterlassen: sie lässt sich löschen.\r\n"
           "Starten Sie dann die Berechnung erneut."},
  };
  bool worked = false;
  excel::batch_steps().rows_transient_cells = [&] { worked = true; };
  for (const auto& c : cases) {
    for (const auto& [file, content] : c.files)
      if (content.starts_with("link:"))
        fs::create_symlink(content.substr(5), file);
      else
        write_bytes(file, content);
    const std::vector<std::string> there = names();
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(c.what) + (language == 1 ? ", German" : ", English"));
      EXPECT_EQ(only_message(path, language),
                (language == 1 ? "Die Arbeitsmappe\r\n   " : "The workbook\r\n   ") + path +
                    "\r\n" + (language == 1 ? c.de : c.en));
      EXPECT_FALSE(worked);
      EXPECT_EQ(read_bytes(path), before);
      EXPECT_EQ(names(), there);
    }
    for (const auto& [file, content] : c.files) fs::remove(file);
  }
}

// A batch of the user's killed while both its lock files stand, and the
// visible owner file deleted by hand: the office lock it left alone is
// held by no batch, so the user's next calculation removes it and works,
// in either language.
TEST_F(WorkbookSavingTest, AnOfficeLockOfOursLeftAloneGoesWithTheNextCalculation) {
  for (const int16_t language : {1, 2}) {
    SCOPED_TRACE(language == 1 ? "German" : "English");
    model::language().UI_language = language;
    const std::string path = workbook();
    ASSERT_NO_FATAL_FAILURE(killed_holding(path));
    fs::remove(work_.path() / kOwner);

    host_->messages.clear();
    excel::batch_steps().rows_transient_cells = [] { excel::Excel_write_cell(4, 13, "1226"); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    EXPECT_TRUE(succeeded()) << shown();
    EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
    EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1226");
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
    empty_folder();
  }
}

// A batch of the user's killed while it held the workbook, its lock files
// left write-protected (made so here, as a umask without the owner's write
// bit or a file system that forces modes leaves them): where the user may
// not open them for writing, the next calculation leaves them, names them
// and says how they go, in either language; done as it says (deleted, or
// made writable), the calculation after computes and says nothing. Where
// the user may write them all the same (root), they go at once.
TEST_F(WorkbookSavingTest, AStaleLockOfOursTheUserMayNotWriteIsNamedWithHowItGoes) {
  const std::string path = workbook();
  const std::string office = (work_.path() / kOffice).string();
  const std::string owner = (work_.path() / kOwner).string();
  const std::string host = this_host();
  const auto computes_saying_nothing = [&](const char* value) {
    host_->messages.clear();
    excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, value); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    EXPECT_TRUE(succeeded()) << shown();
    EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
    EXPECT_EQ(cell(path, "variable_input_result", 4, 13), value);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
  };
  for (const bool by_chmod : {false, true}) {
    SCOPED_TRACE(by_chmod ? "made writable" : "deleted");
    ASSERT_NO_FATAL_FAILURE(killed_holding(path));
    for (const std::string& f : {office, owner}) ASSERT_EQ(::chmod(f.c_str(), 0444), 0);
    const int fd = ::open(office.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      computes_saying_nothing(by_chmod ? "1228" : "1227");
      continue;
    }
    const std::string since = office_lock_time(office);
    bool worked = false;
    excel::batch_steps().rows_transient_cells = [&] { worked = true; };
    EXPECT_EQ(only_message(path, 1),
              "Die Arbeitsmappe\r\n   " + path + "\r\nist gesperrt, wie die Sperrdateien\r\n   " +
                  office + "\r\n(Ihre, von diesem Programm: Rechner " + host + ", seit " + since +
                  ")\r\n   " + owner + "\r\n(Ihre, von diesem Programm: Rechner " + host +
                  ")\r\nzeigen.\r\nEine Berechnung von Ihnen in diesem Programm ist beendet und "
                  "hat die Sperrdateien schreibgeschützt hinterlassen, darum löscht Ihre nächste "
                  "Berechnung sie nicht: bitte löschen Sie sie (oder erlauben Sie das Schreiben in "
                  "die Dateien mit chmod u+w).\r\nStarten Sie dann die Berechnung erneut.");
    EXPECT_EQ(only_message(path, 2),
              "The workbook\r\n   " + path + "\r\nis locked, as the lock files\r\n   " + office +
                  "\r\n(yours, by this program: computer " + host + ", since " + since +
                  ")\r\n   " + owner + "\r\n(yours, by this program: computer " + host +
                  ")\r\nshow.\r\nA calculation of yours in this program has ended and left the "
                  "lock files write-protected, so your next calculation does not remove them: "
                  "please delete them (or allow writing to them with chmod u+w).\r\nThen start "
                  "the calculation again.");
    EXPECT_FALSE(worked);
    EXPECT_EQ(names(), (std::vector<std::string>{kOffice, kBook, kOwner}));
    // As the message says.
    for (const std::string& f : {office, owner})
      ASSERT_EQ(by_chmod ? ::chmod(f.c_str(), 0644) : ::unlink(f.c_str()), 0) << f;
    computes_saying_nothing(by_chmod ? "1228" : "1227");
  }
}

// A calculation of the user's that runs with the workbook in another copy
// of the program, also once its visible owner file was deleted by hand:
// the next one is refused as the user's own calculation that runs, to be
// started again once it has ended, and its lock stays.
TEST_F(WorkbookSavingTest, ACalculationThatRunsIsToldAsSuchInEitherLanguage) {
  const std::string path = workbook();
  const std::string office = (work_.path() / kOffice).string();
  const std::string owner = (work_.path() / kOwner).string();
  HeldChild batch([&](HeldChild& self) {
    excel::batch_steps().rows_transient_cells = [&] { self.wait_here("rows"); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    return 0;
  });
  ASSERT_EQ(batch.reached(), "rows");
  const std::string host = this_host(), since = office_lock_time(office);
  bool worked = false;
  excel::batch_steps().rows_transient_cells = [&] { worked = true; };
  for (const bool deleted : {false, true}) {
    if (deleted) fs::remove(owner);
    // The lock files as the message names them, in either language.
    const auto files = [&](bool de) {
      const std::string yours = de ? "\r\n(Ihre, von diesem Programm: Rechner " + host
                                   : "\r\n(yours, by this program: computer " + host;
      std::string m = (de ? "ist gesperrt, wie die Sperrdatei" : "is locked, as the lock file") +
                      std::string(deleted ? ""
                                  : de    ? "en"
                                          : "s") +
                      "\r\n   " + office + yours + (de ? ", seit " : ", since ") + since + ")";
      if (!deleted) m += "\r\n   " + owner + yours + ")";
      return m + (de ? (deleted ? "\r\nzeigt." : "\r\nzeigen.")
                     : (deleted ? "\r\nshows." : "\r\nshow."));
    };
    const std::vector<std::string> there = names();
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(deleted ? "its owner file deleted, " : "") +
                   (language == 1 ? "German" : "English"));
      EXPECT_EQ(only_message(path, language),
                language == 1
                    ? "Die Arbeitsmappe\r\n   " + path + "\r\n" + files(true) +
                          "\r\nEine Berechnung von Ihnen in diesem Programm läuft mit dieser "
                          "Arbeitsmappe: bitte starten Sie die Berechnung erneut, sobald sie "
                          "beendet ist."
                    : "The workbook\r\n   " + path + "\r\n" + files(false) +
                          "\r\nA calculation of yours in this program runs with this workbook: "
                          "please start the calculation again once it has ended.");
      EXPECT_FALSE(worked);
      EXPECT_EQ(names(), there);
    }
  }
  batch.go_on();
  batch.ended();
  empty_folder();
}

// A calculation whose visible owner file the user deleted while it ran
// still holds the workbook by its office lock, which it keeps the kernel's
// lock on: it saves in place and says nothing, in either language. One
// whose lock files were both deleted, with nothing else of another program
// to be seen, says so, as the reason its results go beside the workbook,
// in its message and on its display, also where they went while the save
// made its new file (the lock is asked again with the last look at the
// file, right before the rename). Where another program also saved
// the workbook meanwhile, that change is the reason said.
TEST_F(WorkbookSavingTest, ACalculationWhoseLockFilesWereDeletedSaysSo) {
  const std::vector<char> edited = users_edit();
  const std::string path = workbook();
  const std::string owner = (work_.path() / kOwner).string();
  const std::string office = (work_.path() / kOffice).string();
  const auto beside = [&](bool de) {
    return (work_.path() /
            (de ? "Meine Berechnung - Ergebnisse.xlsx" : "Meine Berechnung - results.xlsx"))
        .string();
  };
  // Why the workbook is not overwritten (saved: it was also saved by another
  // program), the workbook named as the message names it or, on the
  // display, not.
  const auto why = [&](bool de, bool saved, const std::string& named) {
    if (saved)
      return (de ? "Die Arbeitsmappe" : "The workbook") + named +
             (de ? "wurde während der Berechnung von einem anderen Programm geändert oder "
                   "geöffnet und wird nicht überschrieben."
                 : "was changed or opened by another program during the calculation and is not "
                   "overwritten.");
    return (de ? "Die Sperrdateien der Arbeitsmappe" : "The lock files of the workbook") + named +
           (de ? "wurden während der Berechnung gelöscht; da ein anderes Programm die "
                 "Arbeitsmappe inzwischen geöffnet haben kann, wird sie nicht überschrieben."
               : "were deleted during the calculation; as another program may have opened the "
                 "workbook meanwhile, it is not overwritten.");
  };
  const auto message = [&](bool de, bool saved) {
    return why(de, saved, "\r\n   " + path + "\r\n") +
           (de ? "\r\nDie Ergebnisse stehen in der neuen Arbeitsmappe\r\n   "
               : "\r\nThe results are in the new workbook\r\n   ") +
           beside(de) + "|";
  };
  const auto display = [&](bool de, bool saved) {
    return why(de, saved, " ") +
           (de ? "\r\nDie Ergebnisse stehen in der neuen Arbeitsmappe:\r\n   "
               : "\r\nThe results are in the new workbook:\r\n   ") +
           beside(de);
  };
  enum class Meanwhile { kOwnerDeleted, kBothDeleted, kBothDeletedAndSaved };
  for (const Meanwhile meanwhile :
       {Meanwhile::kOwnerDeleted, Meanwhile::kBothDeleted, Meanwhile::kBothDeletedAndSaved}) {
    const bool both = meanwhile != Meanwhile::kOwnerDeleted;
    const bool saved = meanwhile == Meanwhile::kBothDeletedAndSaved;
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string(saved  ? "both deleted and the workbook saved by another program, "
                               : both ? "both deleted, "
                                      : "the owner file deleted, ") +
                   (language == 1 ? "German" : "English"));
      const std::string value =
          std::to_string(1220 + language + (both ? 10 : 0) + (saved ? 10 : 0));
      ChildText said, shown_there;
      HeldChild batch([&](HeldChild& self) {
        model::language().UI_language = language;
        excel::batch_steps().rows_transient_cells = [&] {
          excel::Excel_write_cell(4, 13, value);
          self.wait_here("rows");
        };
        model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
        start(2, path);
        for (const auto& m : host_->messages) said.send(m.text + "|");
        shown_there.send(model::excel().Excel_progress_text1);
        return succeeded() ? 0 : 1;
      });
      ASSERT_EQ(batch.reached(), "rows");
      ASSERT_EQ(::unlink(owner.c_str()), 0) << std::strerror(errno);
      if (both) {
        ASSERT_EQ(::unlink(office.c_str()), 0) << std::strerror(errno);
      }
      const std::vector<char> before = file_bytes(path);
      if (saved) write_file(path, edited);
      batch.go_on();
      EXPECT_EQ(batch.ended(), 0);
      const bool de = language == 1;
      if (both) {
        EXPECT_EQ(said.received(), message(de, saved));
        const std::string there = shown_there.received();
        EXPECT_TRUE(contains(there, display(de, saved))) << there;
        EXPECT_EQ(cell(beside(de), "variable_input_result", 4, 13), value);
        EXPECT_EQ(file_bytes(path), saved ? edited : before);
        EXPECT_EQ(names(), (std::vector<std::string>{fs::path(beside(de)).filename(), kBook}));
        fs::remove(beside(de));
        if (saved) write_file(path, before);
      } else {
        EXPECT_EQ(said.received(), "");
        EXPECT_EQ(cell(path, "variable_input_result", 4, 13), value);
        EXPECT_EQ(names(), std::vector<std::string>{kBook});
      }
    }
  }

  // Both deleted while the save makes its new file: looked at again once
  // that file is complete, right before the rename.
  for (const char* step : {"written"}) {
    for (const int16_t language : {1, 2}) {
      SCOPED_TRACE(std::string("both deleted at the step ") + step + ", " +
                   (language == 1 ? "German" : "English"));
      const std::string before = read_bytes(path);
      const std::string value = std::to_string(1240 + language + (step[0] == 'c' ? 10 : 0));
      ChildText said, shown_there;
      const int result = run_in_child([&] {
        model::language().UI_language = language;
        platform::set_replace_hook(
            [&](std::string_view seen, const std::string&, const std::string& target) {
              if (seen == step && fs::path(target).filename() == kBook) {
                ::unlink(owner.c_str());
                ::unlink(office.c_str());
              }
            });
        excel::batch_steps().rows_transient_cells = [&] { excel::Excel_write_cell(4, 13, value); };
        model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
        start(2, path);
        for (const auto& m : host_->messages) said.send(m.text + "|");
        shown_there.send(model::excel().Excel_progress_text1);
        return succeeded() ? 0 : 1;
      });
      EXPECT_EQ(result, 0);
      const bool de = language == 1;
      EXPECT_EQ(said.received(), message(de, false));
      const std::string there = shown_there.received();
      EXPECT_TRUE(contains(there, display(de, false))) << there;
      EXPECT_EQ(cell(beside(de), "variable_input_result", 4, 13), value);
      EXPECT_EQ(read_bytes(path), before);
      EXPECT_EQ(names(), (std::vector<std::string>{fs::path(beside(de)).filename(), kBook}));
      fs::remove(beside(de));
    }
  }
}

// The hidden files through which a batch killed as it made its lock files
// (at the sync or the link of either one's) made them are ours and
// unfinished: the next calculation removes them at once and says nothing.
// One that a batch makes meanwhile carries that batch's kernel lock, and
// stays for it, also where it is older than the ten minutes after which a
// hidden file counts as left where no lock can be asked.
TEST_F(WorkbookSavingTest, HiddenFilesOfLockFilesInTheMakingGoOnlyOnceNoBatchMakesThem) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  model::language().UI_language = 2;
  const std::string path = workbook();
  const std::string owner_hidden = std::string(".") + kOwner + ".kelo-";
  const std::string office_hidden = std::string(".") + kOffice + ".kelo-";
  const auto computes_saying_nothing = [&] {
    host_->messages.clear();
    excel::batch_steps().rows_transient_cells = [] { excel::Excel_write_cell(4, 13, "1225"); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    EXPECT_TRUE(succeeded()) << shown();
    EXPECT_TRUE(host_->messages.empty()) << host_->messages[0].text;
  };
  const struct {
    const char* at;
    std::vector<long> calls;
    const std::string& hidden;
  } cases[] = {
      {"the owner file's sync", {SYS_fsync}, owner_hidden},
      {"the owner file's link", link_calls(), owner_hidden},
      {"the office lock's sync", {SYS_fsync}, office_hidden},
      {"the office lock's link", link_calls(), office_hidden},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    const int ended = run_in_child([&] {
      const bool watched = watch_system_calls(c.calls, [&](long, const std::string& p) {
        return fs::path(p).filename().string().starts_with(c.hidden) ? CallVerdict::kKill
                                                                     : CallVerdict::kGo;
      });
      if (!watched) return 2;
      start(2, path);
      return 1;
    });
    ASSERT_EQ(ended, -1);  // killed
    ASSERT_FALSE(path_named(c.hidden, true).empty()) << testing::PrintToString(names());
    computes_saying_nothing();
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
  }
  // One a batch holds stays however old it is: the age counts only where
  // the kernel's lock cannot be asked.
  for (const int minutes_old : {0, 60}) {
    SCOPED_TRACE("a lock in the making, " + std::to_string(minutes_old) + " minutes old");
    HeldChild making([&](HeldChild& self) {
      const bool watched =
          watch_system_calls({SYS_fsync}, [&, held = false](long, const std::string& p) mutable {
            if (!held && fs::path(p).filename().string().starts_with(owner_hidden)) {
              held = true;
              self.wait_here(p);
            }
            return CallVerdict::kGo;
          });
      if (!watched) return 2;
      std::string in_way;
      return platform::WorkbookLock::take(path, in_way) ? 0 : 1;
    });
    const std::string hidden = making.reached();
    ASSERT_FALSE(hidden.empty()) << "the lock ended with " << making.ended();
    fs::last_write_time(hidden, fs::last_write_time(hidden) - std::chrono::minutes(minutes_old));
    computes_saying_nothing();
    EXPECT_TRUE(fs::exists(hidden));
    making.go_on();
    EXPECT_EQ(making.ended(), 0);
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
  }
}

// Lock files this program could not remove (its folder refused it then)
// carry the kernel's lock of no batch any more: its next batch with the
// workbook takes them for stale and removes them, as those of a process that
// has ended.
TEST_F(WorkbookSavingTest, LockFilesThisProgramCouldNotRemoveNeverRefuseItsNextBatch) {
  KELO_SKIP_UNLESS_CALLS_CAN_BE_HELD();
  model::language().UI_language = 2;
  const std::string path = workbook();
  const std::string office = (work_.path() / kOffice).string();
  const std::string owner = (work_.path() / kOwner).string();
  ChildText said;
  const int result = run_in_child([&] {
    std::atomic<bool> refusing{true};
    const bool watched = watch_system_calls(unlink_calls(), [&](long, const std::string& p) {
      const std::string name = fs::path(p).filename().string();
      return refusing && (name == kOffice || name == kOwner) ? CallVerdict::kReadOnly
                                                             : CallVerdict::kGo;
    });
    if (!watched) return 2;
    host_->messages.clear();
    excel::batch_steps().rows_transient_cells = [] { excel::Excel_write_cell(4, 13, "1225"); };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    start(2, path);
    if (!succeeded() || !fs::exists(office) || !fs::exists(owner)) return 3;
    for (const auto& m : host_->messages) said.send(m.text + "|");
    said.send("\x1e");
    refusing = false;  // the folder takes changes again

    host_->messages.clear();
    excel::batch_steps().rows_transient_cells = [] { excel::Excel_write_cell(4, 13, "1226"); };
    start(2, path);
    for (const auto& m : host_->messages) said.send(m.text + "|");
    return succeeded() ? 0 : 1;
  });
  ASSERT_EQ(result, 0) << said.received();
  EXPECT_EQ(
      said.received(),
      "The results are saved in the workbook\r\n   " + path + "\r\nThe lock files\r\n   " + office +
          "\r\n   " + owner +
          "\r\ncould not be removed; while they stay, the workbook counts as open. They can "
          "be removed only once the folder can be written to again: then your next "
          "calculation with this workbook in this program removes them, or delete them.|\x1e");
  EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1226");
  EXPECT_EQ(names(), std::vector<std::string>{kBook});
}

// The lock files are there while the batch works and gone after it,
// whichever way it ends.
TEST_F(WorkbookSavingTest, TheLockFilesLastAsLongAsTheBatch) {
  struct Case {
    const char* end;
    std::function<void()> after_rows;
  };
  const Case cases[] = {
      {"success", [] {}},
      {"abort", [] { frm_excel_io().Command3->click(); }},
      {"refused row", [] { model::checks().Input_ok = 0; }},
      {"run-time error", [] { throw RuntimeError(err::kDivisionByZero); }},
      {"end of the program", [] { throw EndProgram(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const std::string path = workbook();
    std::vector<std::string> during;
    std::string office;
    excel::batch_steps().rows_transient_array = [&] {
      excel::Excel_write_cell(4, 13, "1225");
      during = names();
      office = read_bytes(work_.path() / kOffice);
      c.after_rows();
    };
    if (std::string(c.end) == "end of the program") {
      // As the program's top level sees it, before it ends the program.
      asked_.clear();
      choose({path});
      model::excel().Excel_calc_mode = 2;
      EXPECT_THROW(excel::S_100_io_excel_gesamt_rahmen_transient(), EndProgram);
    } else {
      start(2, path);
    }
    EXPECT_EQ(during, (std::vector<std::string>{kOffice, kBook, kOwner}));
    EXPECT_TRUE(
        std::regex_match(office, std::regex(R"(,([^,]+),\1,[^,]+,[0-9.]+ [0-9:]+,file://.*;)")))
        << office;
    EXPECT_EQ(names(), std::vector<std::string>{kBook});
    EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "1225");  // the row done is kept
    fs::remove(path);
  }
}

// Another program saved its own edit, or took the workbook, while the batch
// computed: that edit stays, and the batch's results go to a new file.
TEST_F(WorkbookSavingTest, AWorkbookChangedDuringTheBatchIsNeverOverwritten) {
  const std::vector<char> edited = users_edit();

  struct Case {
    const char* what;
    std::function<void(const std::string& path)> meanwhile;
    bool edits;  // the workbook file itself changed
    int16_t language;
    std::vector<const char*> there_before;  // results files already there
    const char* results;
    std::vector<std::string> others_left;  // besides the workbook and the results
  };
  const auto save_edit = [&](const std::string& p) { write_file(p, edited); };
  const Case cases[] = {
      {"saved its edit", save_edit, true, 1, {}, "Meine Berechnung - Ergebnisse.xlsx", {}},
      {"saved its edit, in English", save_edit, true, 2, {}, "Meine Berechnung - results.xlsx", {}},
      {"saved its edit, results files there",
       save_edit,
       true,
       1,
       {"Meine Berechnung - Ergebnisse.xlsx", "Meine Berechnung - Ergebnisse (2).xlsx"},
       "Meine Berechnung - Ergebnisse (3).xlsx",
       {}},
      {"an office suite took it over",
       [&](const std::string&) { write_bytes(work_.path() / kOffice, kForeignOffice); },
       false,
       1,
       {},
       "Meine Berechnung - Ergebnisse.xlsx",
       {kOffice}},
      {"a spreadsheet program opened it",
       [&](const std::string&) { write_bytes(work_.path() / "~$ine Berechnung.xlsx", "\x04jdoe"); },
       false,
       1,
       {},
       "Meine Berechnung - Ergebnisse.xlsx",
       {"~$ine Berechnung.xlsx"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host_->messages.clear();
    model::language().UI_language = c.language;
    const std::string path = workbook();
    for (const char* f : c.there_before) write_bytes(work_.path() / f, "keep me");
    // Between two rows.
    excel::batch_steps().rows_transient_cells = [&] {
      excel::Excel_write_cell(4, 13, "1225");
      c.meanwhile(path);
      excel::Excel_write_cell(5, 13, "1226");
    };
    model::settings().Excel_Zelle_Array_Schreiben_Merker = 1;
    const std::vector<char> theirs = file_bytes(path);
    start(2, path);
    const std::string results = (work_.path() / c.results).string();

    EXPECT_EQ(file_bytes(path), c.edits ? edited : theirs);
    EXPECT_EQ(cell(results, "variable_input_result", 4, 13), "1225");
    EXPECT_EQ(cell(results, "variable_input_result", 5, 13), "1226");
    EXPECT_EQ(cell(results, "fixed_input", 2, 2), "DS81a_G_Conductor_fix_transient");
    for (const char* f : c.there_before) EXPECT_EQ(read_bytes(work_.path() / f), "keep me");

    ASSERT_EQ(host_->messages.size(), 1u);
    EXPECT_EQ(host_->messages[0].style, mb::kOk + mb::kExclamation);
    EXPECT_TRUE(contains(host_->messages[0].text, path));
    EXPECT_TRUE(contains(host_->messages[0].text, "\r\n   " + results));
    EXPECT_TRUE(contains(model::excel().Excel_progress_text1, "   " + results + "\r\n"));
    EXPECT_EQ(frm_excel_io().document_to_open(), results);

    std::vector<std::string> expected = c.others_left;
    expected.push_back(kBook);
    for (const char* f : c.there_before) expected.push_back(f);
    expected.push_back(c.results);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(), expected);  // our lock files are gone, theirs stay
    empty_folder();
  }
}

// The real rows, with the workbook changed after them: every computed row,
// and the texts of success, name the results file.
TEST_F(WorkbookSavingTest, TheResultsFileHoldsEveryComputedRow) {
  const std::string path = workbook();
  const std::string results = (work_.path() / "Meine Berechnung - Ergebnisse.xlsx").string();
  const std::function<void()> real_rows = excel::batch_steps().rows_transient_array;
  excel::batch_steps().rows_transient_array = [&] {
    real_rows();
    // Saved again elsewhere: the same bytes, a later time.
    write_file(path, file_bytes(path));
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(2));
  };
  start(2, path);
  for (int32_t row = 4; row <= 6; ++row)
    for (int32_t column = 13; column <= 16; ++column)
      EXPECT_NE(cell(results, "variable_input_result", row, column), "") << row << "/" << column;
  EXPECT_EQ(cell(path, "variable_input_result", 4, 13), "");
  const auto& x = model::excel();
  EXPECT_TRUE(contains(x.Excel_progress_text2, "   " + results + "\r\n")) << x.Excel_progress_text2;
  EXPECT_FALSE(contains(x.Excel_progress_text2, "   " + path + "\r\n"));
  EXPECT_EQ(x.Excel_progress_percent, 100.0F);
  EXPECT_TRUE(succeeded());
  // The next batch on the workbook opens it, not the last results.
  ASSERT_TRUE(excel::Excel_open_workbook(path));
  EXPECT_EQ(frm_excel_io().document_to_open(), path);
}

// What a save of ours left when it broke off goes at the next open, once the
// workbook is known to be free; with another program's lock it stays. That
// is the workbook's own temporary file and those of its results files of
// either language, at once (they are written under the workbook's lock),
// and those of its lock files that no batch holds (see
// HiddenFilesOfLockFilesInTheMakingGoOnlyOnceNoBatchMakesThem), young or
// old, but for an empty young one, which a batch may have made in that
// instant and not yet locked, and one that holds no lock file of ours;
// nothing else.
TEST_F(WorkbookSavingTest, LeftoversOfABrokenSaveGoWhenTheWorkbookIsNextOpened) {
  const std::string path = workbook();
  const std::string whole = read_bytes(path);
  const std::string half = whole.substr(0, whole.size() / 3);
  const fs::path leftover = work_.path() / ".Meine Berechnung.xlsx.kelo-Ab12Cd";
  write_bytes(leftover, half);
  const auto ago = [](int minutes) {
    return fs::file_time_type::clock::now() - std::chrono::minutes(minutes);
  };
  const std::vector<std::string> old_ones = {
      std::string(".") + kOffice + ".kelo-Ab12Cd",
      std::string(".") + kOwner + ".kelo-Ab12Cd",
      ".Meine Berechnung - Ergebnisse.xlsx.kelo-Ab12Cd",
      ".Meine Berechnung - Ergebnisse (2).xlsx.kelo-Ab12Cd",
      ".Meine Berechnung - results (999).xlsx.kelo-Ab12Cd",
      ".Meine Berechnung - Ergebnisse (3).xlsx.kelo-Yo9ng1",  // young, all the same
      // A results file's lock files in the making.
      ".~$Meine Berechnung - results (2).xlsx.kelo-Ab12Cd",
      "..~lock.Meine Berechnung - Ergebnisse.xlsx#.kelo-Ab12Cd",
      // Young, yet no batch holds them.
      std::string(".") + kOffice + ".kelo-Yo9ng1",
      ".~$Meine Berechnung - Ergebnisse.xlsx.kelo-Yo9ng1",
      // Empty, and old.
      std::string(".") + kOwner + ".kelo-Em0ld1",
  };
  const std::vector<std::string> kept = {
      ".~$Andere - Ergebnisse.xlsx.kelo-Ab12Cd",                 // another workbook's
      ".Meine Berechnung - Ergebnisse (1000).xlsx.kelo-Ab12Cd",  // never a name of ours
      ".Andere - Ergebnisse.xlsx.kelo-Ab12Cd",                   // another workbook's
      "Meine Berechnung - Ergebnisse.xlsx.240115",               // the user's
      "Meine Berechnung.xlsx.Ab12Cd",                            // the user's
      // Empty and young: a batch may have made it and not yet locked it.
      std::string(".") + kOffice + ".kelo-Em9ty1",
      // No lock file of ours in it.
      std::string(".") + kOwner + ".kelo-N0tOur",
  };
  const auto young = [](const std::string& n) {
    return n.find("Yo9ng1") != std::string::npos || n.find("Em9ty1") != std::string::npos;
  };
  // A lock file's hidden file holds what a batch of ours writes there.
  const auto content = [&](const std::string& n) {
    if (n.find(".kelo-Em") != std::string::npos) return std::string();
    if (n.find(".kelo-N0tOur") != std::string::npos) return std::string("notes of the user's");
    if (n.starts_with(".~$")) return std::string("\x04kelo\nkelo-lock pid=1 start=1 host=h\n");
    if (n.starts_with("..~lock."))
      return std::string(",kelo,kelo,h,15.12.2026 14:00,file:///home/kelo/.config/Kelo;");
    return half;
  };
  for (const std::string& n : old_ones) {
    write_bytes(work_.path() / n, content(n));
    fs::last_write_time(work_.path() / n, young(n) ? ago(1) : ago(11));
  }
  for (const std::string& n : kept) {
    write_bytes(work_.path() / n, content(n));
    fs::last_write_time(work_.path() / n, young(n) ? ago(1) : ago(60));
  }
  write_bytes(work_.path() / kOffice, kForeignOffice);
  EXPECT_FALSE(excel::Excel_open_workbook(path));
  EXPECT_TRUE(fs::exists(leftover));
  for (const std::string& n : old_ones) EXPECT_TRUE(fs::exists(work_.path() / n)) << n;

  // Our own batch crashed while it held the workbook.
  fs::remove(work_.path() / kOffice);
  ASSERT_EQ(run_in_child([&] {
              std::string in_way;
              auto lock = platform::WorkbookLock::take(path, in_way);
              ::_exit(lock ? 0 : 1);
              return 1;
            }),
            0);
  ASSERT_TRUE(excel::Excel_open_workbook(path));
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {kOffice, kBook, kOwner});  // ours now
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);
  excel::Excel_close();
  for (const std::string& n : kept) fs::remove(work_.path() / n);
  EXPECT_EQ(names(), std::vector<std::string>{kBook});
}

// A workbook behind symbolic links is read and saved as the file they name,
// the links stay, and the leftovers beside that file go at the next open. A
// link that names no file is refused as a workbook that cannot be read, and
// nothing is written.
TEST_F(WorkbookSavingTest, AWorkbookBehindALinkIsSavedAsTheFileItNames) {
  const std::string real = workbook(kTransientGerman, "echt.xlsx");
  fs::create_directories(work_.path() / "links");
  const fs::path link = work_.path() / "links" / kBook;
  fs::create_symlink("../hop.xlsx", link);
  fs::create_symlink("echt.xlsx", work_.path() / "hop.xlsx");
  const fs::path leftover = work_.path() / ".echt.xlsx.kelo-Ab12Cd";
  const std::string whole = read_bytes(real);
  write_bytes(leftover, whole.substr(0, whole.size() / 2));

  excel::batch_steps().rows_transient_array = [] { excel::Excel_write_cell(4, 13, "1225"); };
  start(2, link.string());
  EXPECT_TRUE(succeeded()) << shown();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_symlink(work_.path() / "hop.xlsx"));
  EXPECT_EQ(cell(real, "variable_input_result", 4, 13), "1225");
  EXPECT_FALSE(fs::exists(leftover));

  // Changed by another program meanwhile: the results go beside the file
  // the link leads to, named after it, not beside the link.
  const std::vector<char> edited = users_edit();
  excel::batch_steps().rows_transient_array = [&] {
    excel::Excel_write_cell(4, 13, "1226");
    write_file(real, edited);
  };
  start(2, link.string());
  const fs::path results = work_.path() / "echt - Ergebnisse.xlsx";
  EXPECT_EQ(excel::Excel_results_file(), results.string());
  EXPECT_EQ(cell(results.string(), "variable_input_result", 4, 13), "1226");
  EXPECT_EQ(folder_names(work_.path() / "links"), std::vector<std::string>{kBook});

  const fs::path dangling = work_.path() / "links" / "weg.xlsx";
  fs::create_symlink("../weg/weg.xlsx", dangling);
  EXPECT_FALSE(excel::Excel_open_workbook(dangling.string()));
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_FALSE(fs::exists(work_.path() / "weg"));
  EXPECT_EQ(folder_names(work_.path() / "links"), (std::vector<std::string>{kBook, "weg.xlsx"}));
}

// Root of a user namespace of its own (unshare -r) has CAP_FOWNER there, yet
// may not remove another user's hidden file in a folder with the sticky
// bit whose owners the namespace does not map: the notice names no one it
// cannot name, nor anyone by the overflow id that stands for them.
TEST(HiddenFileOwners, OwnersTheUserNamespaceDoesNotMapAreToldWithoutANameThere) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to make files of other users";
  if (!user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  SharedTempDir shared;
  const fs::path folder = shared.path() / "alle";
  fs::create_directories(folder);
  ASSERT_EQ(::chown(folder.c_str(), 65532, 65532), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  const fs::path hidden = folder / ".Meine Berechnung.xlsx.kelo-Ab12Cd";
  write_bytes(hidden, "theirs");
  ASSERT_EQ(::chown(hidden.c_str(), 65533, 65533), 0);
  ChildText said;
  const int code = run_in_user_namespace("0 0 1", "0 0 1", [&] {
    said.send(excel::owners_can_remove(hidden.string(), true) + "|" +
              excel::owners_can_remove(hidden.string(), false));
    return ::unlink(hidden.c_str()) != 0 && errno == EPERM ? 0 : 1;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(said.received(),
            " Löschen können sie nur ihr Eigentümer, ein Benutzer außerhalb des "
            "Benutzernamensraums des Programms, und der Eigentümer ihres Ordners, ein Benutzer "
            "außerhalb des Benutzernamensraums des Programms.| Only its owner, a user outside "
            "the program's user namespace, or the owner of its folder, a user outside the "
            "program's user namespace, can remove it.");
}

// The notice of one hidden file of the user 65532 (group given) in folder,
// in English and German ("EN|DE"), as seen by the user as made root of a
// user namespace with the maps given; and whether the kernel refused that
// user its removal (EPERM) right after.
struct NoticeSeen {
  bool ran = false;
  std::string text;
  bool removal_refused = false;
};
NoticeSeen hidden_notice_in_namespace(const fs::path& folder, gid_t group, mode_t mode,
                                      excel::HiddenFile::Kind kind, int error_number, uid_t as,
                                      const char* uid_map, const char* gid_map) {
  const std::string book = (folder / "Meine Berechnung.xlsx").string();
  const fs::path hidden = folder / ".Meine Berechnung.xlsx.kelo-Ab12Cd";
  write_bytes(hidden, "theirs");
  NoticeSeen seen;
  if (::chown(hidden.c_str(), 65532, group) != 0 || ::chmod(hidden.c_str(), mode) != 0) {
    ADD_FAILURE() << "cannot lay the hidden file: " << std::strerror(errno);
    return seen;
  }
  ChildText said;
  const int code = run_in_user_namespace_as(as, as, uid_map, gid_map, [&] {
    const excel::HiddenFile file{hidden.string(), kind, {}, error_number};
    said.send(excel::hidden_files_text(book, {file}, false) + "|" +
              excel::hidden_files_text(book, {file}, true));
    return ::unlink(hidden.c_str()) != 0 && errno == EPERM ? 0 : 1;
  });
  seen.ran = code == 0 || code == 1;
  seen.removal_refused = code == 0;
  seen.text = said.received();
  EXPECT_NE(seen.text.find("|"), std::string::npos) << seen.text;
  return seen;
}

// Whose a hidden file is, where the program's user namespace does not map
// its owner: no name, neither the overflow id's account nor "yours" where
// the user's own id is the overflow id there, and never one the user is
// asked to remove. Readable or not, in a folder without the sticky bit.
TEST(HiddenFileOwners, AnOwnerTheNamespaceDoesNotMapIsNeitherNobodyNorTheUser) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to make files of other users";
  if (!user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  struct Case {
    const char* who;
    uid_t as;
    const char* uid_map;
    mode_t mode;
    excel::HiddenFile::Kind kind;
    int error_number;
    const char* said_en;
    const char* said_de;
  };
  const Case cases[] = {
      {"root of a namespace that maps the overflow id, a readable copy", 0, "0 0 1\n65534 65534 1",
       0644, excel::HiddenFile::Kind::kWholeArchive, 0,
       " It belongs to a user outside the program's user namespace: please ask them about it.",
       " Sie gehört einem Benutzer außerhalb des Benutzernamensraums des Programms: bitte fragen "
       "Sie ihn danach."},
      {"a user seen as the overflow id, a file it may not read", 65533, "65534 65533 1", 0200,
       excel::HiddenFile::Kind::kUnreadable, EACCES,
       " Only its owner, a user outside the program's user namespace, can read it: please ask "
       "them to look into it.",
       " Lesen kann sie nur ihr Eigentümer, ein Benutzer außerhalb des Benutzernamensraums des "
       "Programms: bitten Sie ihn, sie durchzusehen."},
      // Shown as the user's own id, yet not theirs.
      {"a user seen as the overflow id, a readable copy", 65533, "65534 65533 1", 0644,
       excel::HiddenFile::Kind::kWholeArchive, 0,
       " It belongs to a user outside the program's user namespace: please ask them about it.",
       " Sie gehört einem Benutzer außerhalb des Benutzernamensraums des Programms: bitte fragen "
       "Sie ihn danach."},
      {"a user seen as the overflow id, a readable file that is no archive", 65533, "65534 65533 1",
       0644, excel::HiddenFile::Kind::kNoArchive, 0,
       "\r\nis no zip archive and so no save of the program. It belongs to a user outside the "
       "program's user namespace: please ask them about it.",
       "\r\nist kein Zip-Archiv und damit keine Speicherung des Programms. Sie gehört einem "
       "Benutzer außerhalb des Benutzernamensraums des Programms: bitte fragen Sie ihn danach."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    SharedTempDir shared;
    const fs::path folder = shared.path() / "alle";
    fs::create_directories(folder);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const NoticeSeen seen = hidden_notice_in_namespace(folder, 65532, c.mode, c.kind,
                                                       c.error_number, c.as, c.uid_map, c.uid_map);
    EXPECT_TRUE(seen.ran);
    const std::string& text = seen.text;
    EXPECT_NE(text.find(c.said_en), std::string::npos) << text;
    EXPECT_NE(text.find(c.said_de), std::string::npos) << text;
    for (const char* wrong : {"nobody", "It is yours", "Sie gehört Ihnen", "of yours", "von Ihnen",
                              "then remove", "löschen Sie sie dann"})
      EXPECT_EQ(text.find(wrong), std::string::npos) << wrong << " in " << text;
  }
}

// A hidden file the user may not remove is not to be removed by the
// notice's words: root of a user namespace that maps the file's owner and
// the overflow group, not the file's own group (the sticky bit yields to
// CAP_FOWNER only where both are mapped), and a user whose own id is the
// overflow id there, beside a file of a user the namespace does not map,
// which may not be opened to ask the kernel whose it is. The kernel's
// unlink is the judge.
TEST(HiddenFileOwners, AFileTheUserMayNotRemoveOrWhereThatCannotBeToldIsNotToldToBeRemoved) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to make files of other users";
  if (!user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  struct Case {
    const char* who;
    uid_t as;
    const char* uid_map;
    const char* gid_map;
    mode_t mode;
    excel::HiddenFile::Kind kind;
    int error_number;
  };
  const Case cases[] = {
      {"root, the owner and the overflow group mapped, not the file's group", 0,
       "0 0 1\n65532 65532 1", "0 0 1\n65534 65534 1", 0644, excel::HiddenFile::Kind::kWholeArchive,
       0},
      {"a user seen as the overflow id, an unmapped user's file it may not read", 65533,
       "65534 65533 1", "65534 65533 1", 0200, excel::HiddenFile::Kind::kUnreadable, EACCES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.who);
    SharedTempDir shared;
    const fs::path folder = shared.path() / "alle";
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), 65530, 65530), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
    const NoticeSeen seen = hidden_notice_in_namespace(folder, 65531, c.mode, c.kind,
                                                       c.error_number, c.as, c.uid_map, c.gid_map);
    EXPECT_TRUE(seen.removal_refused);
    const std::string& text = seen.text;
    EXPECT_EQ(text.find("then remove"), std::string::npos) << text;
    EXPECT_EQ(text.find("löschen Sie sie dann"), std::string::npos) << text;
  }
}

// A hidden file whose removal cannot be told from what stat shows is not to
// be removed by the notice's words either: the user's own file, in a folder
// with the sticky bit of a user the namespace does not map, where the user
// is seen as the overflow id (as in a container), so that the file shows as
// the overflow id, which may be the user or one the namespace does not map.
TEST(HiddenFileOwners, AFileWhoseRemovalCannotBeToldIsNotToldToBeRemoved) {
  if (!running_as_root()) GTEST_SKIP() << "needs root to make files of other users";
  if (!user_namespaces_can_be_made())
    GTEST_SKIP() << "this system makes no user namespaces (switched off, or refused here)";
  constexpr uid_t kUser = 65533, kFolderOwner = 65530;
  SharedTempDir shared;
  const fs::path folder = shared.path() / "alle";
  fs::create_directories(folder);
  ASSERT_EQ(::chown(folder.c_str(), kFolderOwner, kFolderOwner), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 01777), 0);
  const std::string book = (folder / "Meine Berechnung.xlsx").string();
  const fs::path hidden = folder / ".Meine Berechnung.xlsx.kelo-Ab12Cd";
  write_bytes(hidden, "ours");
  ASSERT_EQ(::chown(hidden.c_str(), kUser, kUser), 0);
  ASSERT_EQ(::chmod(hidden.c_str(), 0644), 0);
  for (const bool de : {false, true}) {
    SCOPED_TRACE(de ? "German" : "English");
    ChildText said;
    HeldChild notice([&](HeldChild&) {
      // A user namespace of its own, made as the user, who is the overflow
      // id there; its maps written from inside, as `unshare` does.
      if (!become_user(kUser, kUser)) return 2;
      static_cast<void>(::prctl(PR_SET_DUMPABLE, 1));
      using user_namespace_detail::write_file;
      if (::unshare(CLONE_NEWUSER) != 0 || !write_file("/proc/self/setgroups", "deny") ||
          !write_file("/proc/self/uid_map", "65534 65533 1") ||
          !write_file("/proc/self/gid_map", "65534 65533 1"))
        return 3;
      const excel::HiddenFile file{hidden.string(), excel::HiddenFile::Kind::kWholeArchive, {}, 0};
      said.send(excel::hidden_files_text(book, {file}, de));
      return 0;
    });
    EXPECT_EQ(notice.ended(), 0);
    const std::string text = said.received();
    EXPECT_TRUE(contains(
        text, de ? "). Das Programm löscht sie nicht." : "). The program does not remove it."))
        << text;
    EXPECT_EQ(text.find("then remove"), std::string::npos) << text;
    EXPECT_EQ(text.find("löschen Sie sie dann"), std::string::npos) << text;
    EXPECT_EQ(read_bytes(hidden), "ours");
  }
}

}  // namespace
}  // namespace kelo::test
