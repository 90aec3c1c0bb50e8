/*
 * Turns what happened when a workbook was opened, locked or saved into the sentences shown to the
 * user, in English or in German. Each sentence is a Text id that indexes one of two parallel
 * tables of templates, and fill puts the words into its "{name}" slots; the flag de picks the
 * table. The helpers in the anonymous namespace build the pieces: sizes, names on their own line,
 * zip-archive faults, and the reasons a save failed. The public *_text functions join those pieces
 * with "\r\n". The save messages read a WorkbookSaving, whose SaveDecision chooses where the
 * results are said to be and why they are not in the workbook; on_lines drops the pieces that come
 * out empty.
 */
#include "excel/save_text.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "common/system_reason.h"
#include "excel/advice.h"
#include "excel/excel_layer.h"
#include "excel/lock_text.h"
#include "excel/sentences.h"

namespace kelo::excel {
namespace {

// Every sentence, and the few words that go in slots, in every language.
// "{path}" is a workbook's path on a line of its own (or, on the display, a
// blank), "{file}" and "{folder}" likewise; "{why}" a reason that ends its
// sentence.
enum Text : std::size_t {
  // The order of these ids is the order of the strings in both tables. An id added here needs its
  // sentence at the same place in kEnglish and in kGerman, or every later sentence shifts by one;
  // the static_assert below does not catch a sentence in the wrong place.
  kTitle,
  kResultsName,
  kSizeInMiB,
  kByte,
  kBytes,
  // A part or an entry of the workbook's zip archive.
  kPartDamaged,
  kNamelessPartDamaged,
  kPartUnreadable,
  kPartNeedsMemory,
  kEntry,
  kNamelessEntry,
  // How the zip archive contradicts itself.
  kSecondEndRecord,
  kReadManyWays,
  kHeaderDiffers,
  kRunsIntoDirectory,
  kEntriesOverlap,
  kInconsistentDirectory,
  kNameReadApart,
  kNamesReadAlike,
  kNameAndCommentApart,
  // Why a workbook is not opened.
  kNotFound,
  kNotFoundBecause,
  kNotAFile,
  kUnreadable,
  kNotAWorkbook,
  kNotAWorkbookBecause,
  kSelectValid,
  kTooLarge,
  kWorkbookAnd,
  kCannotLock,
  kOwnersOnly,
  kReadOnlyFile,
  kReadOnlyFolder,
  kCopyToWritable,
  kAllowWriting,
  kViaLink,
  kNamesTooShort,
  kNameTooLong,
  kPathTooLong,
  kLetters,
  kShorterName,
  kShorterPath,
  kSheetUnreadable,
  // Why libzip could not assemble the archive.
  kNoMemory,
  kReadOrWrite,
  kPackedDamaged,
  kArchiveInconsistent,
  kPackedUnsupported,
  kZipError,
  // Why a save failed.
  kTooManyResults,
  kTooLargeWithResults,
  kNotReadBack,
  kEntryReadsBackUnlike,
  kNotAssembled,
  kCauseUnknown,
  // Where the results of a save are.
  kOnlyCopy,
  kNoLongerNeeded,
  kNotSaved,
  kFileUnchanged,
  kSavedIn,
  kInNewWorkbook,
  kChangedByAnother,
  kLockDeleted,
  kLockUnseen,
  kBesideTooLarge,
  kLost,
  kFreeSpace,
  kFreeSpaceIn,
  kFolderNotWritable,
  kFolderOfAnother,
  kFolderOfAnotherClosed,
  kSizeLimit,
  kAgainSame,
  kAgain,
  kNotBesideEither,
  kResultsNotSaved,
  kWorkbookUnchanged,
  kRemovedFills,
  kAndMore,
  // Not a sentence: it counts the ids above and sizes Words, so it must stay last.
  kTextCount,
};

using Words = std::array<std::string_view, kTextCount>;

// Indexed by Text. A slot has no blank around it in the template, so each filler brings its own
// spacing: the nameless entry ends with a blank so that "{entry}in the zip archive" still reads
// apart, and the via-link text ends with "which " for the same reason.
constexpr Words kEnglish = {
    "Excel workbook",
    "{name} - results{n}{ext}",
    "{whole}.{tenth} MiB",
    "{n} byte",
    "{n} bytes",
    "the part{part}is damaged",
    "a part without a name is damaged",
    "the part{part}cannot be read",
    "the part{part}needs more memory than is left for the workbook",
    "the entry{name}",
    "an entry without a name ",
    "the zip archive has more than one central directory",
    "the zip archive can be read in more than one way",
    "{entry}in the zip archive contradicts its central directory",
    "{entry}in the zip archive runs into its central directory",
    "{entry}and {other}in the zip archive overlap",
    "the central directory of the zip archive is inconsistent",
    "{entry}in the zip archive can be read in more than one way: other zip programs read or "
    "extract it under another name",
    "{entry}and {other}in the zip archive can be read in more than one way: other zip programs "
    "read or extract them under one name",
    "{entry}in the zip archive has a name and a comment that read in different encodings, which "
    "cannot be written back as stored",
    "The workbook{path}was not found.",
    "The workbook{path}was not found: {why}",
    "The workbook{path}is not a file.",
    "The workbook{path}cannot be read: {why}",
    "The workbook{path}is no Excel workbook (.xlsx), or it is damaged.",
    "The workbook{path}is no Excel workbook (.xlsx), or it is damaged: {why}",
    "Please select a valid workbook: save this one in the spreadsheet program as an Excel "
    "workbook (.xlsx) without a password to open it, and start the calculation with that file.",
    "The workbook{path}is too large: it takes {size}, and the program reads only files of up to "
    "{largest} as workbooks.\r\nPlease make the workbook smaller, such as by moving sheets or "
    "pictures the calculation does not need to another workbook, and start the calculation "
    "again.",
    "The workbook{path}{then}",
    "The workbook{path}cannot be locked: {why}",
    "The workbook{path}cannot be saved, as the folder{folder}({folder_owner}) lets only its "
    "owner and the workbook's owner ({owner}) replace the workbook; nothing was "
    "calculated.\r\nPlease copy the workbook to a folder of your own and start the calculation "
    "with the copy.",
    "The workbook{path}is read-only; nothing was calculated.",
    "The folder{folder}of the workbook{path}is read-only; nothing was calculated.",
    "Please copy the workbook to a folder you can write to and start the calculation with the "
    "copy.",
    "Please allow writing to the file (in its properties, or with chmod u+w) and start the "
    "calculation again.",
    "leads to the file{file}which ",
    "The workbook{path}{via}is in a folder whose file system allows names of at most {limit}, "
    "too short for the files the program writes beside a workbook (lock and results files): it "
    "needs names of {needed} at least. Nothing was calculated.\r\nPlease move the workbook to a "
    "folder on another file system, such as your home folder, and start the calculation again.",
    "The workbook{path}{via}has a name too long for the files the program writes beside it (lock "
    "and results files): its name, with its ending, takes {size} and may take at most {most}, so "
    "it must be {shorter} shorter.",
    "The workbook{path}{via}has a path too long for the files the program writes beside it (lock "
    "and results files): its path, with its folders, name and ending, takes {size} and may take "
    "at most {most}, so it must be {shorter} shorter.",
    "Letters such as ä, é and ß take two bytes each, plain letters and digits one. Nothing was "
    "calculated.",
    "Please give the workbook a shorter name and start the calculation again.",
    "Please move the workbook to a folder of a shorter path or give it a shorter name, and start "
    "the calculation again.",
    "The worksheet   {sheet}\r\nof the workbook{path}cannot be read: {why}",
    "not enough memory",
    "read or write error",
    "packed data are damaged",
    "the zip archive is inconsistent",
    "a part is packed or encrypted in a way that is not supported",
    "zip library error {n}",
    "there are {n} results files beside the workbook already",
    "with the results the workbook would be larger than {largest}, the largest file the program "
    "reads as a workbook",
    "the workbook written does not read back as it was written: {how}",
    "{entry}reads back unlike what was written",
    "the workbook could not be assembled ({why})",
    // Nothing names the cause: the English text stays for the English box.
    "{error}",
    "The workbook with the results is kept in the hidden file{file}The results are in no other "
    "file. {advice}",
    "The new version with the results could not be removed ({why}) and is still in the hidden "
    "file{file}It is no longer needed and may be deleted.",
    "The workbook{path}could not be saved: {why}",
    "The file is unchanged.",
    "The results are saved in the workbook{path}{kept}",
    "The results are in the new workbook\r\n   {file}",
    "The workbook{path}was changed or opened by another program during the calculation and is "
    "not overwritten.",
    "The lock files of the workbook{path}were deleted during the calculation; as another program "
    "may have opened the workbook meanwhile, it is not overwritten.",
    "The workbook{path}is not overwritten, as its lock file{file}could not be checked during the "
    "save: {why}",
    "The new workbook is larger than {largest}, the largest file the program reads as a "
    "workbook. Please make the workbook smaller before its next calculation, such as by moving "
    "sheets or pictures the calculation does not need to another workbook.",
    "The results are lost.",
    "Please free space on that disk (or in your quota), {again}",
    "Please free space on the disk of the folder{folder}(or in your quota), {again}",
    "Please allow writing to the folder{folder}(chmod u+wx) or copy the workbook to a folder you "
    "can write to, {again}",
    "The folder{folder}belongs to {owner}: please ask them to allow you to write to it, or copy "
    "the workbook to a folder you can write to, {again}",
    "The folder{folder}belongs to {owner}: please ask them to allow you to open it and write to "
    "it, {again}",
    "Please start the program without its limit of {size} a file (ulimit -f), {again}",
    "then start the calculation again: it computes the same results.",
    "then start the calculation again.",
    "The results could not be written to a new workbook beside it either: {why}",
    "The results could not be saved: {why}",
    "The workbook{path}is unchanged.",
    "The calculation wrote into the block of an array formula or data table; its formula was "
    "removed:",
    "and {n} more",
};

// Entry for entry in the same order as kEnglish. The cause-unknown sentence has no {error} slot
// here, so the raw error text reaches only the English message.
constexpr Words kGerman = {
    "Excel-Arbeitsmappe",
    "{name} - Ergebnisse{n}{ext}",
    "{whole},{tenth} MiB",
    "{n} Byte",
    "{n} Bytes",
    "der Teil{part}ist beschädigt",
    "ein Teil ohne Namen ist beschädigt",
    "der Teil{part}kann nicht gelesen werden",
    "der Teil{part}braucht mehr Arbeitsspeicher, als für die Arbeitsmappe übrig ist",
    "der Eintrag{name}",
    "ein Eintrag ohne Namen ",
    "das Zip-Archiv hat mehr als ein Inhaltsverzeichnis",
    "das Zip-Archiv lässt sich auf mehr als eine Weise lesen",
    "{entry}im Zip-Archiv widerspricht seinem Inhaltsverzeichnis",
    "{entry}im Zip-Archiv reicht in sein Inhaltsverzeichnis hinein",
    "{entry}und {other}im Zip-Archiv überlappen sich",
    "das Inhaltsverzeichnis des Zip-Archivs ist widersprüchlich",
    "{entry}im Zip-Archiv lässt sich auf mehr als eine Weise lesen: andere Zip-Programme lesen "
    "oder entpacken ihn unter einem anderen Namen",
    "{entry}und {other}im Zip-Archiv lassen sich auf mehr als eine Weise lesen: andere "
    "Zip-Programme lesen oder entpacken sie unter einem Namen",
    "{entry}im Zip-Archiv hat einen Namen und einen Kommentar, die sich in verschiedenen "
    "Kodierungen lesen; so gespeichert lässt er sich nicht zurückschreiben",
    "Die Arbeitsmappe{path}wurde nicht gefunden.",
    "Die Arbeitsmappe{path}wurde nicht gefunden: {why}",
    "Die Arbeitsmappe{path}ist keine Datei.",
    "Die Arbeitsmappe{path}kann nicht gelesen werden: {why}",
    "Die Arbeitsmappe{path}ist keine Excel-Arbeitsmappe (.xlsx) oder sie ist beschädigt.",
    "Die Arbeitsmappe{path}ist keine Excel-Arbeitsmappe (.xlsx) oder sie ist beschädigt: {why}",
    "Bitte wählen Sie eine gültige Arbeitsmappe aus: Speichern Sie diese im "
    "Tabellenkalkulationsprogramm als Excel-Arbeitsmappe (.xlsx) ohne Kennwort zum Öffnen und "
    "starten Sie die Berechnung mit dieser Datei.",
    "Die Arbeitsmappe{path}ist zu groß: sie ist {size} groß, und das Programm liest nur Dateien "
    "bis {largest} als Arbeitsmappe.\r\nBitte verkleinern Sie die Arbeitsmappe, etwa indem Sie "
    "Blätter oder Bilder, die die Berechnung nicht braucht, in eine andere Arbeitsmappe "
    "verschieben, und starten Sie die Berechnung erneut.",
    "Die Arbeitsmappe{path}{then}",
    "Die Arbeitsmappe{path}kann nicht gesperrt werden: {why}",
    "Die Arbeitsmappe{path}kann nicht gespeichert werden, denn der Ordner{folder}({folder_owner}) "
    "erlaubt nur seinem Besitzer und dem Besitzer der Arbeitsmappe ({owner}), sie zu ersetzen; es "
    "wurde nichts berechnet.\r\nBitte kopieren Sie die Arbeitsmappe in einen eigenen Ordner und "
    "starten Sie die Berechnung mit der Kopie.",
    "Die Arbeitsmappe{path}ist schreibgeschützt; es wurde nichts berechnet.",
    "Der Ordner{folder}der Arbeitsmappe{path}ist schreibgeschützt; es wurde nichts berechnet.",
    "Bitte kopieren Sie die Arbeitsmappe in einen Ordner, in den Sie schreiben dürfen, und "
    "starten Sie die Berechnung mit der Kopie.",
    "Bitte erlauben Sie das Schreiben in die Datei (in ihren Eigenschaften oder mit chmod u+w) "
    "und starten Sie die Berechnung erneut.",
    "führt zur Datei{file}und diese ",
    "Die Arbeitsmappe{path}{via}liegt in einem Ordner, dessen Dateisystem Namen von höchstens "
    "{limit} erlaubt, zu kurz für die Dateien, die das Programm neben einer Arbeitsmappe anlegt "
    "(Sperr- und Ergebnisdateien): Es braucht Namen von mindestens {needed}. Es wurde nichts "
    "berechnet.\r\nBitte legen Sie die Arbeitsmappe in einen Ordner auf einem anderen "
    "Dateisystem, etwa in Ihren persönlichen Ordner, und starten Sie die Berechnung erneut.",
    "Die Arbeitsmappe{path}{via}hat einen zu langen Namen für die Dateien, die das Programm neben "
    "ihr anlegt (Sperr- und Ergebnisdateien): Der Name ist mit seiner Endung {size} lang und darf "
    "höchstens {most} lang sein; er muss also um {shorter} kürzer werden.",
    "Die Arbeitsmappe{path}{via}hat einen zu langen Pfad für die Dateien, die das Programm neben "
    "ihr anlegt (Sperr- und Ergebnisdateien): Der Pfad ist mit Ordnern, Namen und Endung {size} "
    "lang und darf höchstens {most} lang sein; er muss also um {shorter} kürzer werden.",
    "Buchstaben wie ä, ö, ü und ß zählen je zwei Bytes, Buchstaben ohne Umlaut oder Akzent und "
    "Ziffern je eines. Es wurde nichts berechnet.",
    "Bitte geben Sie der Arbeitsmappe einen kürzeren Namen und starten Sie die Berechnung "
    "erneut.",
    "Bitte legen Sie die Arbeitsmappe in einen Ordner mit kürzerem Pfad oder geben Sie ihr einen "
    "kürzeren Namen und starten Sie die Berechnung erneut.",
    "Das Arbeitsblatt   {sheet}\r\nder Arbeitsmappe{path}kann nicht gelesen werden: {why}",
    "nicht genug Arbeitsspeicher",
    "Lese- oder Schreibfehler",
    "gepackte Daten sind beschädigt",
    "das Zip-Archiv ist widersprüchlich",
    "ein Teil ist auf eine nicht unterstützte Weise gepackt oder verschlüsselt",
    "Fehler {n} der Zip-Bibliothek",
    "neben der Arbeitsmappe stehen schon {n} Ergebnisdateien",
    "die Arbeitsmappe wäre mit den Ergebnissen größer als {largest}, die größte Datei, die das "
    "Programm als Arbeitsmappe liest",
    "die geschriebene Arbeitsmappe liest sich nicht so, wie sie geschrieben wurde: {how}",
    "{entry}liest sich anders, als er geschrieben wurde",
    "die Arbeitsmappe konnte nicht zusammengestellt werden ({why})",
    // A German text says no more than we know.
    "die Ursache ist unbekannt",
    "Die Arbeitsmappe mit den Ergebnissen steht in der verborgenen Datei{file}Die Ergebnisse "
    "stehen in keiner anderen Datei. {advice}",
    "Die neue Fassung mit den Ergebnissen konnte nicht gelöscht werden ({why}) und steht noch in "
    "der verborgenen Datei{file}Sie wird nicht mehr gebraucht und kann gelöscht werden.",
    "Die Arbeitsmappe{path}konnte nicht gespeichert werden: {why}",
    "Die Datei ist unverändert.",
    "Die Ergebnisse sind in der Arbeitsmappe{path}gespeichert.\r\n{kept}",
    "Die Ergebnisse stehen in der neuen Arbeitsmappe\r\n   {file}",
    "Die Arbeitsmappe{path}wurde während der Berechnung von einem anderen Programm geändert oder "
    "geöffnet und wird nicht überschrieben.",
    "Die Sperrdateien der Arbeitsmappe{path}wurden während der Berechnung gelöscht; da ein "
    "anderes Programm die Arbeitsmappe inzwischen geöffnet haben kann, wird sie nicht "
    "überschrieben.",
    "Die Arbeitsmappe{path}wird nicht überschrieben, da ihre Sperrdatei{file}beim Speichern nicht "
    "geprüft werden konnte: {why}",
    "Die neue Arbeitsmappe ist größer als {largest}, die größte Datei, die das Programm als "
    "Arbeitsmappe liest. Bitte verkleinern Sie die Arbeitsmappe vor ihrer nächsten Berechnung, "
    "etwa indem Sie Blätter oder Bilder, die die Berechnung nicht braucht, in eine andere "
    "Arbeitsmappe verschieben.",
    "Die Ergebnisse sind verloren.",
    "Bitte schaffen Sie auf jenem Datenträger Platz (oder in Ihrem Kontingent), {again}",
    "Bitte schaffen Sie auf dem Datenträger des Ordners{folder}Platz (oder in Ihrem Kontingent), "
    "{again}",
    "Bitte erlauben Sie das Schreiben in den Ordner{folder}(chmod u+wx) oder kopieren Sie die "
    "Arbeitsmappe in einen Ordner, in den Sie schreiben dürfen, {again}",
    "Der Ordner{folder}gehört {owner}: bitten Sie ihn, Ihnen das Schreiben darin zu erlauben, "
    "oder kopieren Sie die Arbeitsmappe in einen Ordner, in den Sie schreiben dürfen, {again}",
    "Der Ordner{folder}gehört {owner}: bitten Sie ihn, Ihnen das Öffnen des Ordners und das "
    "Schreiben darin zu erlauben, {again}",
    "Bitte starten Sie das Programm ohne seine Grenze von {size} je Datei (ulimit -f), {again}",
    "dann starten Sie die Berechnung erneut: sie berechnet dieselben Ergebnisse.",
    "dann starten Sie die Berechnung erneut.",
    "Die Ergebnisse konnten auch nicht in eine neue Arbeitsmappe daneben geschrieben werden: {why}",
    "Die Ergebnisse konnten nicht gespeichert werden: {why}",
    "Die Arbeitsmappe{path}ist unverändert.",
    "Die Berechnung hat in den Bereich einer Matrixformel oder Datentabelle geschrieben; deren "
    "Formel wurde entfernt:",
    "und {n} weitere",
};

// True when no entry is empty. A braced list shorter than kTextCount leaves the entries after it
// as empty views, so this check also catches a table that lacks its last sentences.
constexpr bool complete(const Words& words) {
  return std::none_of(words.begin(), words.end(), [](std::string_view s) { return s.empty(); });
}
// Checked at compile time, so a language that lacks a sentence does not build.
static_assert(complete(kEnglish) && complete(kGerman), "a sentence is missing in a language");

// The sentence in the language, its slots filled.
std::string say(Text text, bool de, const Slots& slots = {}) {
  // The slots default to none, for sentences that have no slots.
  return fill((de ? kGerman : kEnglish)[text], slots);
}

// A workbook's path for "{path}": on a line of its own where one is given
// (a message box), else a blank (the display).
std::string at(const std::string& path) {
  // An empty path marks the display's wording, and the single blank keeps the words on either side
  // of the slot apart: "The workbook{path}is unchanged." reads "The workbook is unchanged.".
  return path.empty() ? std::string(" ") : name_on_own_line(path);
}

// The texts that are not empty, one after the other on lines of their own.
std::string on_lines(std::initializer_list<std::string> texts) {
  std::string joined;
  for (const std::string& t : texts)
    if (!t.empty()) joined += (joined.empty() ? "" : "\r\n") + t;
  return joined;
}

// The largest file the program reads as a workbook, in MiB.
std::string largest() {
  // The shift by 20 gives the limit in whole MiB, rounded down.
  return std::to_string(platform::kMaxFileSize >> 20) + " MiB";
}

// A file's size in MiB with one decimal, rounded up, so that a file just
// above a limit never reads as the limit.
std::string mib_text(std::uint64_t bytes, bool de) {
  constexpr std::uint64_t kMiB = 1ULL << 20;
  // The whole MiB and the remainder are counted apart, so bytes is never multiplied by ten whole.
  // The remainder's tenths are rounded up: 1 MiB plus 1 byte gives 10 + (10 + 1048575) / 1048576 =
  // 11 tenths, which reads "1.1 MiB", while exactly 1 MiB reads "1.0 MiB".
  const std::uint64_t tenths = bytes / kMiB * 10 + ((bytes % kMiB) * 10 + kMiB - 1) / kMiB;
  return say(kSizeInMiB, de,
             {{"whole", std::to_string(tenths / 10)}, {"tenth", std::to_string(tenths % 10)}});
}

std::string bytes_text(std::size_t n, bool de) {
  // Only n == 1 takes the singular, so 0 reads "0 bytes".
  return say(n == 1 ? kByte : kBytes, de, {{"n", std::to_string(n)}});
}

// "{via}": the file a link leads to, where the path is a link (file given).
std::string via_link(const std::string& file, bool de) {
  // A path that is not a link passes an empty file, so the slot stays empty and the sentence reads
  // straight on.
  return file.empty() ? std::string() : say(kViaLink, de, {{"file", name_on_own_line(file)}});
}

std::string damaged_part_reason(const std::string& part, bool de) {
  // A damaged part without a name still gets a sentence of its own, without the slot.
  if (part.empty()) return say(kNamelessPartDamaged, de);
  return say(kPartDamaged, de, {{"part", name_on_own_line(part)}});
}

// An entry of the zip archive as the subject, on a line of its own.
std::string entry_named(const std::string& name, bool de) {
  // The nameless wording ends with a blank, as the words that follow {entry} start right after the
  // slot.
  if (name.empty()) return say(kNamelessEntry, de);
  return say(kEntry, de, {{"name", name_on_own_line(name)}});
}

// How the workbook's zip archive contradicts itself, naming the entries;
// empty where it does not.
std::string archive_fault_text(platform::ArchiveFault fault, const std::string& entry,
                               const std::string& other, bool de) {
  // Both entries are passed to each named sentence, whichever of the two slots it has.
  const auto named = [&](Text text) {
    return say(text, de, {{"entry", entry_named(entry, de)}, {"other", entry_named(other, de)}});
  };
  switch (fault) {
    case platform::ArchiveFault::kSecondEndRecord:
      return say(kSecondEndRecord, de);
    case platform::ArchiveFault::kReadManyWays:
      return say(kReadManyWays, de);
    case platform::ArchiveFault::kHeaderDiffers:
      return named(kHeaderDiffers);
    case platform::ArchiveFault::kEntriesOverlap:
      // With no other entry, the entry overlaps the central directory itself and gets the
      // runs-into wording; with another entry, the two entries overlap each other.
      return named(other.empty() ? kRunsIntoDirectory : kEntriesOverlap);
    case platform::ArchiveFault::kInconsistent:
      return say(kInconsistentDirectory, de);
    case platform::ArchiveFault::kNamesReadApart:
      // With no other entry, a single entry reads under another name; with another entry, the two
      // entries read under one name.
      return named(other.empty() ? kNameReadApart : kNamesReadAlike);
    case platform::ArchiveFault::kNameAndCommentApart:
      return named(kNameAndCommentApart);
    case platform::ArchiveFault::kNone:
      break;
  }
  // kNone leaves the switch and returns the empty string, which callers take as no known fault and
  // then fall back to other wording.
  return {};
}

// Why libzip could not assemble the archive, by its error code (ZIP_ER_*)
// and the errno behind an error of the system.
std::string archive_reason(int archive_error, int error_number, bool de) {
  // A nonzero errno wins over the libzip code, as it names the system's own cause.
  if (error_number != 0) return system_reason(error_number, de);
  // libzip's codes are grouped into a few plain reasons: I/O failures, damaged packed data, an
  // inconsistent archive, and packing or encryption that is not supported.
  switch (archive_error) {
    case ZIP_ER_MEMORY:
      return say(kNoMemory, de);
    case ZIP_ER_READ:
    case ZIP_ER_WRITE:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL:
    case ZIP_ER_EOF:
      return say(kReadOrWrite, de);
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return say(kPackedDamaged, de);
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
      return say(kArchiveInconsistent, de);
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
      return say(kPackedUnsupported, de);
    default:
      // Any code not grouped above is shown by its number in the zip-library sentence.
      return say(kZipError, de, {{"n", std::to_string(archive_error)}});
  }
}

// Why a save failed, in the interface language: a part the budget refused
// or that is damaged, named; the system's reason in our words; what kept
// libzip from assembling the archive.
std::string reason_text(const std::string& error, const platform::Workbook::SaveReport& report,
                        bool de) {
  // The checks run in a fixed order, and the first that applies gives the only reason said: a part
  // refused for memory, a damaged part, too many results files, a missing folder, a file failure,
  // too large, not read back, not assembled, and last the raw error.
  if (!report.refused_part.empty())
    return say(kPartNeedsMemory, de, {{"part", name_on_own_line(report.refused_part)}});
  // A report flagged as damaged but with no part name still gets the nameless-part sentence.
  if (report.damaged || !report.damaged_part.empty())
    return damaged_part_reason(report.damaged_part, de);
  // This case is known only by the error string equal to kTooManyResultsFiles; the count put in
  // the sentence is kMostResultsFiles, not a number taken from the report.
  if (error == kTooManyResultsFiles)
    return say(kTooManyResults, de, {{"n", std::to_string(kMostResultsFiles)}});
  if (!report.missing_folder.empty()) return missing_folder_reason(report.missing_folder, de);
  // An errno, or any fault other than kSystem, is rebuilt into a FileResult so that file_reason
  // words it as it does for other file operations, with the error string carried along.
  if (report.error_number != 0 || report.fault != platform::FileFault::kSystem) {
    platform::FileResult failure(false, report.error_number, error);
    failure.fault = report.fault;
    return platform::file_reason(failure, de);
  }
  if (report.too_large) return say(kTooLargeWithResults, de, {{"largest", largest()}});
  if (report.not_read_back) {
    std::string how = archive_fault_text(report.read_back_fault, report.read_back_entry,
                                         report.read_back_other, de);
    // Where the read-back found no contradiction in the archive itself, the entry that differed is
    // named instead.
    if (how.empty())
      how = say(kEntryReadsBackUnlike, de, {{"entry", entry_named(report.read_back_entry, de)}});
    return say(kNotReadBack, de, {{"how", how}});
  }
  if (report.archive_error != 0)
    return say(kNotAssembled, de,
               {{"why", archive_reason(report.archive_error, report.archive_error_number, de)}});
  // No cause is known: the English text shows the raw error, the German one only says the cause is
  // unknown.
  return say(kCauseUnknown, de, {{"error", error}});
}

// The hidden file that holds the only copy of the results, where one does:
// never called one to throw away. Its folder may refuse a rename, and a file
// chooser hides it.
std::string only_copy_text(const WorkbookSaving& saving, bool de) {
  using Where = SaveDecision::Where;
  const Where where = saving.decision.where;
  // Only the two places where a file is the sole copy of the results get this sentence; kWorkbook,
  // kBeside and kNowhere give an empty string, which on_lines drops.
  if (where != Where::kUnplacedFile && where != Where::kBesideHidden) return {};
  return say(kOnlyCopy, de,
             {{"file", name_on_own_line(saving.results_kept)},
              {"advice", hidden_file_advice(true, de) + keep_advice(saving.results_kept, de)}});
}

// The workbook's new file that stays under its hidden name, as it could not
// be removed though no longer needed.
std::string no_longer_needed_text(const WorkbookSaving& saving, bool de) {
  // An empty unplaced_left means nothing was left behind, so nothing is said; otherwise
  // unplaced_error words why its removal failed.
  if (saving.unplaced_left.empty()) return {};
  return say(kNoLongerNeeded, de,
             {{"why", system_reason(saving.unplaced_error, de)},
              {"file", name_on_own_line(saving.unplaced_left)}});
}

// Why the results are not in the workbook at path (none: the display's
// words): another program, its lock files deleted or one not to be looked
// at, or its own save that failed at its file, with "The file is
// unchanged." where the decision says so and with_unchanged asks for it.
std::string not_in_workbook_text(const WorkbookSaving& saving, const std::string& path,
                                 bool with_unchanged, bool de) {
  using Why = SaveDecision::Why;
  // The cases of the lock and of the other program each have a full sentence of their own and
  // never add "The file is unchanged."; every other why, kNone and kOwnFileFailed included, falls
  // to the general not-saved sentence with the workbook's own reason.
  switch (saving.decision.why) {
    case Why::kLockDeleted:
      return say(kLockDeleted, de, {{"path", at(path)}});
    case Why::kLockUnseen:
      return say(kLockUnseen, de,
                 {{"path", at(path)},
                  {"file", name_on_own_line(saving.unseen_lock)},
                  {"why", ending_sentence(system_reason(saving.unseen_error, de))}});
    case Why::kAnotherProgram:
      return say(kChangedByAnother, de, {{"path", at(path)}});
    default:
      break;
  }
  // The unchanged sentence is added only where the caller asks for it and the decision found the
  // workbook unchanged. saved_beside_text asks for it; the failure texts pass false, as
  // after_failure_text adds its own unchanged words.
  const bool unchanged = with_unchanged && saving.decision.unchanged;
  return say(
      kNotSaved, de,
      {{"path", at(path)},
       {"why", on_lines({ending_sentence(reason_text(saving.own_reason, saving.own_report, de)),
                         unchanged ? say(kFileUnchanged, de) : std::string()})}});
}

// What to do where no file holds the results: a full disk (where new files go), a folder (by
// its owner, where that is another user), a file-size limit; a calculation anew computes the
// same results where the workbook is as read.
std::string next_step_text(const WorkbookSaving& saving, bool de) {
  // The advice rests on the errno of the save that failed last, its report's error_number, not on
  // the workbook's own save.
  const int e = saving.report.error_number;
  const platform::ClosedFolder& closed = saving.closed;
  const unsigned long long limit = saving.size_limit;
  // Both a full disk and a used-up quota read as lack of space.
  const bool full = e == ENOSPC || e == EDQUOT;
  std::error_code ec;
  // The folder is named only where the new files went to a folder other than the workbook's own;
  // the workbook's folder is made absolute and normalized before the comparison.
  const bool elsewhere =
      !saving.folder.empty() &&
      saving.folder != std::filesystem::absolute(saving.path, ec).parent_path().lexically_normal();
  // The slots are built once for whichever sentence is picked. The folder slot holds the folder
  // that ran full for a full disk, else the folder that refused. The size shows under 1024 in
  // bytes, else in whole KiB rounded down: a limit of 1536 reads "1 KiB".
  const Slots slots = {
      {"again", say(saving.decision.unchanged ? kAgainSame : kAgain, de)},
      {"folder", name_on_own_line(full ? saving.folder : closed.path)},
      {"owner", closed.owner ? user_words(*closed.owner, UserCase::kTo, de) : ""},
      {"size", limit < 1024 ? bytes_text(limit, de) : std::to_string(limit >> 10) + " KiB"}};
  if (full) return say(elsewhere ? kFreeSpaceIn : kFreeSpace, de, slots);
  // A permission error counts here only when its fault is kSystem. Where no owner is known, or the
  // user owns the folder, the user is asked to allow writing. Another user's folder that the user
  // can pass through asks that owner for writing; otherwise the owner is asked for both opening
  // and writing.
  if ((e == EACCES || e == EPERM) && saving.report.fault == platform::FileFault::kSystem)
    return say(!closed.owner || is_user(*closed.owner) ? kFolderNotWritable
               : closed.passable                       ? kFolderOfAnother
                                                       : kFolderOfAnotherClosed,
               de, slots);
  // EFBIG is worded as a file-size limit only when a limit is known; any other error gives no
  // advice, and the empty string is dropped by on_lines.
  return e == EFBIG && limit > 0 ? say(kSizeLimit, de, slots) : std::string();
}

// Where the results are not saved, after why: that they are lost, where no file holds them; the
// file that holds their only copy; a file no longer needed; the workbook unchanged (unchanged: its
// words); the lock files that stay; last, where they are lost, what to do before a new one.
std::string after_failure_text(const WorkbookSaving& saving, const std::string& unchanged,
                               bool de) {
  // The results count as lost only where the decision put them nowhere; that alone brings "The
  // results are lost." at the top and the next step at the bottom.
  const bool lost = saving.decision.where == SaveDecision::Where::kNowhere;
  return on_lines(
      {lost ? say(kLost, de) : std::string(), only_copy_text(saving, de),
       no_longer_needed_text(saving, de), saving.decision.unchanged ? unchanged : std::string(),
       locks_left_text(saving.locks_left, de), lost ? next_step_text(saving, de) : std::string()});
}

}  // namespace

// The name given to workbooks in the user's language.
std::string workbook_title(bool de) {
  return say(kTitle, de);
}

// The first results file has no number, and later ones get " (n)" before the ending: the path
// "a/book.xlsx" with n 2 gives "book - results (2).xlsx" in English.
std::string results_file_name(const std::string& path, int n, bool de) {
  const std::filesystem::path p(path);
  return say(kResultsName, de,
             {{"name", p.stem().string()},
              {"n", n == 1 ? std::string() : " (" + std::to_string(n) + ")"},
              {"ext", p.extension().string()}});
}

std::string open_problem_text(const std::string& path, const platform::WorkbookOpening& opening,
                              bool de) {
  using Problem = platform::WorkbookProblem;
  const std::string& detail = opening.detail;
  // The path is put on its own line once and shared by every case of the switch.
  const std::string on_line = name_on_own_line(path);
  switch (opening.problem) {
    case Problem::kNotFound:
      // A folder missing on the way to the workbook is named as the reason; otherwise the bare
      // not-found sentence is used.
      if (opening.missing_folder.empty()) return say(kNotFound, de, {{"path", on_line}});
      return say(kNotFoundBecause, de,
                 {{"path", on_line},
                  {"why", ending_sentence(missing_folder_reason(opening.missing_folder, de))}});
    case Problem::kNotAFile:
      return say(kNotAFile, de, {{"path", on_line}});
    case Problem::kUnreadable:
      // The errno is worded where there is one; otherwise the detail text is shown as it is.
      return say(kUnreadable, de,
                 {{"path", on_line},
                  {"why", ending_sentence(opening.error_number != 0
                                              ? system_reason(opening.error_number, de)
                                              : detail)}});
    // The detail serves as the first entry's name for an archive fault, and as the part's name
    // where no fault is known.
    case Problem::kNotAWorkbook: {
      // What is wrong, where it is known: the archive's fault, or the part
      // that cannot be read.
      std::string why = archive_fault_text(opening.archive_fault, detail, opening.other_entry, de);
      if (why.empty() && !detail.empty())
        why = say(kPartUnreadable, de, {{"part", name_on_own_line(detail)}});
      // Both wordings end with the advice to save the workbook again as a valid .xlsx file.
      return (why.empty() ? say(kNotAWorkbook, de, {{"path", on_line}})
                          : say(kNotAWorkbookBecause, de,
                                {{"path", on_line}, {"why", ending_sentence(why)}})) +
             "\r\n" + say(kSelectValid, de);
    }
    case Problem::kTooLarge:
      return say(
          kTooLarge, de,
          {{"path", on_line}, {"size", mib_text(opening.file_size, de)}, {"largest", largest()}});
    // kLocked and kNone fall through to the subject alone, "The workbook" and its path, with an
    // empty continuation.
    case Problem::kLocked:  // said by locked_problem_text
    case Problem::kNone:
      break;
  }
  return say(kWorkbookAnd, de, {{"path", on_line}, {"then", ""}});
}

std::string locked_problem_text(const std::string& path,
                                const std::vector<platform::FoundLock>& locks,
                                const std::string& found, bool de) {
  // This shares the "{path}{then}" sentence, and locked_text supplies everything after the
  // workbook's name.
  return say(kWorkbookAnd, de,
             {{"path", name_on_own_line(path)}, {"then", locked_text(locks, found, de)}});
}

std::string lock_problem_text(const std::string& path, const platform::FileResult& failure,
                              bool de) {
  // The reason comes from file_reason, as for other file failures, and ends the sentence.
  return say(kCannotLock, de,
             {{"path", name_on_own_line(path)},
              {"why", ending_sentence(platform::file_reason(failure, de))}});
}

std::string read_only_text(ReadOnly what, const std::string& path, const std::string& folder,
                           const platform::FileResult& replaceable, bool de) {
  // The path and the folder slots are filled for every case; each sentence uses those it has.
  Slots slots = {{"path", name_on_own_line(path)}, {"folder", name_on_own_line(folder)}};
  switch (what) {
    case ReadOnly::kOwnersOnly:
      // The two owners take different grammatical cases: the folder's owner as "of", the
      // workbook's owner as "to".
      slots.emplace_back("folder_owner", user_words(replaceable.folder_owner, UserCase::kOf, de));
      slots.emplace_back("owner", user_words(replaceable.file_owner, UserCase::kTo, de));
      return say(kOwnersOnly, de, slots);
    case ReadOnly::kFile:
      // A read-only file the user cannot change is advised to be copied; kFileMayAllow is advised
      // to allow writing instead.
      return say(kReadOnlyFile, de, slots) + "\r\n" + say(kCopyToWritable, de);
    case ReadOnly::kFileMayAllow:
      return say(kReadOnlyFile, de, slots) + "\r\n" + say(kAllowWriting, de);
    case ReadOnly::kFolder:
      break;
  }
  // kFolder leaves the switch and gets the folder sentence, followed by the copy advice.
  return say(kReadOnlyFolder, de, slots) + "\r\n" + say(kCopyToWritable, de);
}

std::string names_too_short_text(const std::string& path, const std::string& file,
                                 std::size_t name_limit, std::size_t needed, bool de) {
  // Both the file system's limit and the length needed are given in bytes, with the singular for
  // 1.
  return say(kNamesTooShort, de,
             {{"path", name_on_own_line(path)},
              {"via", via_link(file, de)},
              {"limit", bytes_text(name_limit, de)},
              {"needed", bytes_text(needed, de)}});
}

std::string too_long_text(const std::string& path, const std::string& file, bool name,
                          std::size_t size, std::size_t most, std::size_t shorter, bool de) {
  // After the sizes come a note that accented letters take two bytes each, then the advice that
  // fits: a shorter name, or a shorter path or name.
  return say(name ? kNameTooLong : kPathTooLong, de,
             {{"path", name_on_own_line(path)},
              {"via", via_link(file, de)},
              {"size", bytes_text(size, de)},
              {"most", bytes_text(most, de)},
              {"shorter", bytes_text(shorter, de)}}) +
         " " + say(kLetters, de) + "\r\n" + say(name ? kShorterName : kShorterPath, de);
}

std::string sheet_unreadable_text(const std::string& sheet, const std::string& path,
                                  const std::string& part, bool de) {
  // The sheet's name is put in as it is; the template sets it after three blanks on the first line
  // and puts the path on a line of its own.
  return say(kSheetUnreadable, de,
             {{"sheet", sheet},
              {"path", name_on_own_line(path)},
              {"why", ending_sentence(damaged_part_reason(part, de))}});
}

std::string saved_with_kept_text(const std::string& path, const std::string& kept, bool de) {
  // kept is put in after the path exactly as given, so the caller decides what follows the saved
  // sentence.
  return say(kSavedIn, de, {{"path", name_on_own_line(path)}, {"kept", kept}});
}

std::string saved_beside_text(const std::string& path, const WorkbookSaving& saving, bool de) {
  // The reason the workbook was not written comes first, with "The file is unchanged." where the
  // decision says so, then the new file; saving.path goes in as it is, as the template itself
  // breaks the line and indents it. The size warning and the kept-file notes follow, each dropped
  // when it is empty.
  return on_lines({not_in_workbook_text(saving, path, true, de) + "\r\n" +
                       say(kInNewWorkbook, de, {{"file", saving.path}}),
                   beside_too_large_text(saving, de), saving_kept_text(saving, de)});
}

std::string saved_beside_why_text(const WorkbookSaving& saving, bool in_german) {
  // An empty path gives the display's wording, and false leaves out the unchanged sentence.
  return not_in_workbook_text(saving, {}, false, in_german);
}

std::string beside_too_large_text(const WorkbookSaving& saving, bool in_german) {
  // Said only where the file beside the workbook came out larger than the program reads.
  if (!saving.beside_too_large) return {};
  return say(kBesideTooLarge, in_german, {{"largest", largest()}});
}

std::string saving_failure_text(const WorkbookSaving& saving, bool in_german) {
  const bool de = in_german;
  // The reason and the text after the failure are built once for both wordings below; the
  // file-unchanged sentence is what after_failure_text adds where the decision says unchanged.
  const std::string why = ending_sentence(reason_text(saving.reason, saving.report, de));
  const std::string after = after_failure_text(saving, say(kFileUnchanged, de), de);
  // The workbook's own save that could not make its bytes: nothing was
  // written, and no new file would take what could not be made.
  if (saving.decision.why == SaveDecision::Why::kNotMade)
    return say(kNotSaved, de,
               {{"path", name_on_own_line(saving.path)}, {"why", on_lines({why, after})}});
  // For every other why, the sentence on why the workbook was not written comes first, then the
  // sentence that the file beside it failed too, with the reason and the text after it.
  return not_in_workbook_text(saving, saving.path, false, de) + "\r\n" +
         say(kNotBesideEither, de, {{"why", on_lines({why, after})}});
}

std::string saving_failure_display_text(const WorkbookSaving& saving, bool in_german) {
  // The message box's words: the workbook holds the other program's save,
  // or the results were to go beside it as well.
  if (saving.decision.why != SaveDecision::Why::kNotMade)
    return saving_failure_text(saving, in_german) + "\r\n";
  const bool de = in_german;
  // For kNotMade the box leads with the results not being saved, and names the unchanged workbook
  // by its path among the lines after it.
  return on_lines(
             {say(kResultsNotSaved, de,
                  {{"why", ending_sentence(reason_text(saving.reason, saving.report, de))}}),
              after_failure_text(
                  saving, say(kWorkbookUnchanged, de, {{"path", name_on_own_line(saving.path)}}),
                  de)}) +
         "\r\n";
}

std::string saving_reason_text(const WorkbookSaving& saving, bool in_german) {
  // The same priority of reasons as in the failure texts, without the end of the sentence.
  return reason_text(saving.reason, saving.report, in_german);
}

std::string saving_removed_fills_text(const WorkbookSaving& saving, bool in_german) {
  const std::vector<std::string>& blocks = saving.report.removed_fills;
  if (blocks.empty()) return {};
  // A few named; the rest counted.
  constexpr std::size_t kNamed = 10;
  std::string text = say(kRemovedFills, in_german);
  for (std::size_t i = 0; i < blocks.size() && i < kNamed; ++i)
    text += "\r\n" + std::string(kNameIndent) + blocks[i];
  if (blocks.size() > kNamed)
    text += "\r\n" + std::string(kNameIndent) +
            say(kAndMore, in_german, {{"n", std::to_string(blocks.size() - kNamed)}});
  return text;
}

std::string saving_kept_text(const WorkbookSaving& saving, bool in_german) {
  // The same notes as after a failure, minus the lost-results line, the unchanged words and the
  // next step, for a save that did keep its results somewhere.
  return on_lines({only_copy_text(saving, in_german), no_longer_needed_text(saving, in_german),
                   locks_left_text(saving.locks_left, in_german)});
}

}  // namespace kelo::excel
