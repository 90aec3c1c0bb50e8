#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/safe_file.h"
#include "support/file_faults.h"
#include "support/temp_env.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

void put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string get(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class IniFile : public ::testing::Test {
 protected:
  test::TempEnv env;
  fs::path file = env.root() / "ozm_8160.ini";
  std::string path = file.string();
};

const char* const kSample =
    "orphan=0\n"
    "; settings of both programs\n"
    "[Seildatei]\n"
    "Einseil1_dat = /data/Einseil1.dat  \n"
    "\n"
    "[Tumi]\n"
    "Formel_merker=1\n"
    "formel_MERKER=2\n"
    "leer=\n"
    "  Pfad = /home/a b/kelo01.mdb \t\n"
    "Gleich= a=b  c \n"
    "quoted=\"  x y \"\n"
    "single='z'\n"
    "half=\"abc\n"
    ";Gravi_merker=3\n"
    "Ohne Gleich\n"
    "  [ tumi ]\n"
    "Gravi_merker=2\n"
    "[TUMI]\n"
    "Druckvorschau=2\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

TEST_F(IniFile, ReadsLikeTheProfileFunctions) {
  put(file, kSample);
  const ReadCase cases[] = {
      {"Tumi", "Formel_Merker", "1"},      // case ignored, first key wins
      {"TUMI", "FORMEL_MERKER", "1"},      // in section names too
      {" Tumi ", " formel_merker ", "1"},  // names are trimmed
      {"Seildatei", "Einseil1_dat", "/data/Einseil1.dat"},
      {"Tumi", "Pfad", "/home/a b/kelo01.mdb"},  // inner blanks stay
      {"Tumi", "Gleich", "a=b  c"},              // so does a further '='
      {"Tumi", "leer", ""},                      // present but empty
      {"Tumi", "quoted", "  x y "},              // one pair of quotes removed
      {"Tumi", "single", "z"},
      {"Tumi", "half", "\"abc"},              // unmatched quote stays
      {"Tumi", "Gravi_merker", "def"},        // comment, and a later section of the same name
      {"Tumi", "Druckvorschau", "def"},       // only the first section counts
      {"Tumi", "Ohne Gleich", "def"},         // a line without '=' holds no key
      {"Tumi", "Formel", "def"},              // no prefix match
      {"Tumi", "orphan", "def"},              // keys before any section belong to none
      {"Seildatei", "Formel_merker", "def"},  // key of another section
      {"Keine", "Formel_merker", "def"},      // missing section
  };
  for (const ReadCase& c : cases)
    EXPECT_EQ(ini_read(path, c.section, c.key, "def"), c.expected) << c.section << "/" << c.key;
}

TEST_F(IniFile, MissingFileOrFolderGivesDefault) {
  EXPECT_EQ(ini_read(path, "Tumi", "startfenster", "kein Eintrag gefunden"),
            "kein Eintrag gefunden");
  EXPECT_EQ(ini_read(env.root().string(), "Tumi", "startfenster", "1"), "1");
  EXPECT_EQ(ini_read((env.root() / "no" / "such.ini").string(), "Tumi", "x", ""), "");
}

TEST_F(IniFile, ReadsFileWithWindowsLineEndsAndByteOrderMark) {
  put(file, "\xEF\xBB\xBF[Tumi]\r\nstartfenster=2\r\nPfad=C:\\Daten\\kelo01.mdb\r\n");
  EXPECT_EQ(ini_read(path, "tumi", "STARTFENSTER", "1"), "2");
  EXPECT_EQ(ini_read(path, "Tumi", "Pfad", ""), "C:\\Daten\\kelo01.mdb");
}

TEST_F(IniFile, CutsValuesToTheReadersLength) {
  const std::string long_path = "/" + std::string(600, 'p');
  const std::string blank_at_cut = std::string(126, 's') + " tail";
  std::string umlauts;
  for (int i = 0; i < 130; ++i) umlauts += "\xC3\xA4";  // 'ä', two bytes each
  put(file, "[Tumi]\nBerechnungsdaten=" + long_path + "\nMess_merker=" + blank_at_cut +
                "\nwzsz_merker=" + umlauts + "\nkurz=  7 \n");

  EXPECT_EQ(ini_read(path, "Tumi", "Berechnungsdaten", "", kIniLongValue),
            long_path.substr(0, 511));
  EXPECT_EQ(ini_read(path, "Tumi", "Berechnungsdaten", ""), long_path);  // no cut asked
  // 127 characters end with the blank before "tail", which the trim removes.
  EXPECT_EQ(ini_read(path, "Tumi", "Mess_merker", "", kIniShortValue), std::string(126, 's'));
  EXPECT_EQ(ini_read(path, "Tumi", "wzsz_merker", "", kIniShortValue), umlauts.substr(0, 254));
  EXPECT_EQ(ini_read(path, "Tumi", "kurz", "", kIniShortValue), "7");
  EXPECT_EQ(ini_read(path, "Tumi", "fehlt", std::string(200, 'd') + "  ", kIniShortValue),
            std::string(127, 'd'));
}

TEST_F(IniFile, WriteChangesOneLineAndKeepsTheRestByteForByte) {
  const std::string before =
      "; written by hand\n"
      "[Seildatei]\n"
      "Einseil1_dat=/data/Einseil1.dat\n"
      "\n"
      "[Tumi]   ; main section\n"
      "  Formel_Merker = 1   \n"
      "Gravi_merker=1\n"
      "\n"
      "\n"
      "[Andere]\n"
      "Formel_Merker=9\n";
  put(file, before);
  ASSERT_TRUE(ini_write(path, "tumi", "Formel_merker", "2"));
  std::string expected = before;
  expected.replace(expected.find("  Formel_Merker = 1   "), 22, "  Formel_Merker=2");
  EXPECT_EQ(get(file), expected);
  EXPECT_EQ(ini_read(path, "Tumi", "Formel_Merker", ""), "2");
}

TEST_F(IniFile, WriteChangesOnlyTheFirstOfDuplicateKeys) {
  put(file, "[Tumi]\nx=1\nX=2\n");
  ASSERT_TRUE(ini_write(path, "Tumi", "x", "3"));
  EXPECT_EQ(get(file), "[Tumi]\nx=3\nX=2\n");
}

TEST_F(IniFile, NewKeyGoesAfterTheSectionsLastKey) {
  put(file, "[Tumi]\na=1\n; note\nb=2\n\n; about the next one\n[Seildatei]\nc=3\n");
  ASSERT_TRUE(ini_write(path, "Tumi", "Mess_merker", "-1"));
  EXPECT_EQ(get(file),
            "[Tumi]\na=1\n; note\nb=2\nMess_merker=-1\n\n; about the next one\n[Seildatei]\nc=3\n");
}

TEST_F(IniFile, NewKeyInAnEmptySectionFollowsItsHeader) {
  put(file, "[Tumi]\n[Seildatei]\nc=3");
  ASSERT_TRUE(ini_write(path, "Tumi", "a", "1"));
  EXPECT_EQ(get(file), "[Tumi]\na=1\n[Seildatei]\nc=3");
  ASSERT_TRUE(ini_write(path, "Seildatei", "d", "4"));  // after a last line without line end
  EXPECT_EQ(get(file), "[Tumi]\na=1\n[Seildatei]\nc=3\nd=4\n");
}

TEST_F(IniFile, WriteOfAKeyOnlyInALaterDuplicateSectionAddsItToTheFirst) {
  put(file, "[Tumi]\na=1\n[tumi]\nb=2\n");
  ASSERT_TRUE(ini_write(path, "Tumi", "b", "3"));
  EXPECT_EQ(get(file), "[Tumi]\na=1\nb=3\n[tumi]\nb=2\n");
}

TEST_F(IniFile, NewSectionGoesToTheEnd) {
  put(file, "[Seildatei]\nc=3");
  ASSERT_TRUE(ini_write(path, "Tumi", "startfenster", "1"));
  EXPECT_EQ(get(file), "[Seildatei]\nc=3\n\n[Tumi]\nstartfenster=1\n");

  put(file, "[Seildatei]\nc=3\n\n");  // a blank line is there already
  ASSERT_TRUE(ini_write(path, "Tumi", "startfenster", "1"));
  EXPECT_EQ(get(file), "[Seildatei]\nc=3\n\n[Tumi]\nstartfenster=1\n");
}

TEST_F(IniFile, WriteCreatesTheFileAndItsFolders) {
  const fs::path deep = env.root() / "Lumbase V.6.0" / "sub" / "ozm_8160.ini";
  ASSERT_TRUE(ini_write(deep.string(), "Tumi", "Druckvorschau", "2"));
  EXPECT_EQ(get(deep), "[Tumi]\nDruckvorschau=2\n");
  EXPECT_EQ(ini_read(deep.string(), "Tumi", "Druckvorschau", "1"), "2");
}

TEST_F(IniFile, WriteKeepsWindowsLineEnds) {
  const std::string before = "[Seildatei]\r\nc=3\r\n\r\n[Tumi]\r\nstartfenster=1\r\n";
  put(file, before);
  ASSERT_TRUE(ini_write(path, "Tumi", "startfenster", "2"));
  ASSERT_TRUE(ini_write(path, "Tumi", "Vollbildmodus", "1"));
  ASSERT_TRUE(ini_write(path, "Neu", "k", "v"));
  EXPECT_EQ(get(file),
            "[Seildatei]\r\nc=3\r\n\r\n[Tumi]\r\nstartfenster=2\r\nVollbildmodus=1\r\n"
            "\r\n[Neu]\r\nk=v\r\n");
}

TEST_F(IniFile, LoneCarriageReturnsEndLines) {
  put(file, "[Seildatei]\rc=3\r\r[Tumi]\rstartfenster=1\rPfad=/data");
  EXPECT_EQ(ini_read(path, "Tumi", "startfenster", "def"), "1");
  EXPECT_EQ(ini_read(path, "Tumi", "Pfad", "def"), "/data");
  EXPECT_EQ(ini_read(path, "Seildatei", "c", "def"), "3");

  ASSERT_TRUE(ini_write(path, "Tumi", "startfenster", "2"));
  ASSERT_TRUE(ini_write(path, "Seildatei", "d", "4"));
  ASSERT_TRUE(ini_write(path, "Neu", "k", "v"));
  EXPECT_EQ(get(file),
            "[Seildatei]\rc=3\rd=4\r\r[Tumi]\rstartfenster=2\rPfad=/data\r\r[Neu]\rk=v\r");
}

TEST_F(IniFile, FailedWriteInAReadOnlyFolderLeavesTheFile) {
  // Another user, so that the folder's mode binds when the tests run as root.
  test::SharedTempDir shared;
  const fs::path folder = shared.path() / "locked";
  fs::create_directory(folder);
  const fs::path locked = folder / "ozm_8160.ini";
  put(locked, "[Tumi]\na=1\n");
  ::chmod(locked.c_str(), 0666);  // the file may be written, its folder not
  ::chmod(folder.c_str(), 0555);
  const int written =
      test::run_as_other_user([&] { return ini_write(locked.string(), "Tumi", "a", "2") ? 1 : 0; });
  EXPECT_EQ(written, 0);
  EXPECT_EQ(get(locked), "[Tumi]\na=1\n");
  EXPECT_EQ(test::folder_names(folder), std::vector<std::string>{"ozm_8160.ini"});
}

// A settings folder shared by several users: the first write under umask 077
// makes a lock file the others may still take, so their writes go through.
TEST_F(IniFile, ALockFileMadeUnderANarrowUmaskLetsTheOtherUsersWrite) {
  test::SharedTempDir shared;
  const fs::path common = shared.path() / "ozm_8160.ini";
  put(common, "[Tumi]\na=1\n");
  ::chmod(common.c_str(), 0666);
  const mode_t old_mask = ::umask(077);
  const FileResult first = ini_write(common.string(), "Tumi", "a", "2");
  ::umask(old_mask);
  ASSERT_TRUE(first) << first.reason;
  struct stat st {};
  ASSERT_EQ(::stat(lock_file_of(common.string()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666U);
  if (!test::running_as_root()) GTEST_SKIP() << "writing as another user needs root";
  EXPECT_EQ(test::run_as_other_user([&] {
              const FileResult theirs = ini_write(common.string(), "Tumi", "b", "3");
              return theirs ? 0 : theirs.error_number;
            }),
            0);
  EXPECT_EQ(get(common), "[Tumi]\na=2\nb=3\n");
}

TEST_F(IniFile, AReadOnlyFileIsLeftAsItIs) {
  put(file, "[Tumi]\na=1\n");
  ::chmod(file.c_str(), 0444);  // no write bit: read-only for root too
  const FileResult written = ini_write(path, "Tumi", "a", "2");
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error_number, EACCES);
  EXPECT_EQ(get(file), "[Tumi]\na=1\n");
}

// A full disk: the old file stays byte for byte, and the failure is returned.
TEST_F(IniFile, AFullDiskLeavesTheFileAsItWasAndNoTemporaryFile) {
  const std::string before = "[Seildatei]\nEinseil1_dat=/data/Einseil1.dat\n\n[Tumi]\n; " +
                             std::string(3000, 'c') + "\nstartfenster=1\n";
  put(file, before);
  FileResult written;
  {
    test::FileSizeLimit limit(1024);
    written = ini_write(path, "Tumi", "startfenster", "2");
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error_number, EFBIG);
  EXPECT_EQ(get(file), before);
  EXPECT_EQ(test::folder_names(env.root()),
            (std::vector<std::string>{".ozm_8160.ini.lock", "appdata", "config", "ozm_8160.ini"}));
  EXPECT_TRUE(ini_write(path, "Tumi", "startfenster", "2"));  // room again
}

// What a crashed save left beside the file goes with the next write, unless it
// is young enough to be another running instance's save; the user's own
// copies beside it stay, however old, and so do files of the form
// "NAME.XXXXXX" (an earlier build's leftovers, or a user's copy).
TEST_F(IniFile, AWriteRemovesOldLeftoversOfACrashedSaveOnly) {
  put(file, "[Tumi]\na=1\n");
  // A save killed before its rename leaves its temporary file.
  ASSERT_EQ(test::run_in_child([&] {
              set_replace_hook([](std::string_view step, const std::string&, const std::string&) {
                if (step == "written") ::_exit(42);
              });
              return ini_write(path, "Tumi", "a", "9") ? 0 : 1;
            }),
            42);
  const std::vector<std::string> killed = leftover_temp_files(path);
  ASSERT_EQ(killed.size(), 1U);
  const fs::path young_temp = env.root() / ".ozm_8160.ini.kelo-Xy34Zw";
  put(young_temp, "[Tumi]\n");
  const auto ago = [](int minutes) {
    return fs::file_time_type::clock::now() - std::chrono::minutes(minutes);
  };
  const std::vector<std::string> users = {"ozm_8160.ini.240115", "ozm_8160.ini.Backup",
                                          "ozm_8160.ini.bak001", "ozm_8160.ini.Ab12Cd"};
  for (const std::string& n : users) {
    put(env.root() / n, "[Tumi]\na=0\n");
    fs::last_write_time(env.root() / n, ago(60 * 24 * 400));
  }
  fs::last_write_time(killed.front(), ago(11));
  fs::last_write_time(young_temp, ago(9));
  ASSERT_TRUE(ini_write(path, "Tumi", "a", "2"));
  EXPECT_EQ(get(file), "[Tumi]\na=2\n");
  EXPECT_EQ(test::folder_names(env.root()),
            (std::vector<std::string>{".ozm_8160.ini.kelo-Xy34Zw", ".ozm_8160.ini.lock", "appdata",
                                      "config", "ozm_8160.ini", "ozm_8160.ini.240115",
                                      "ozm_8160.ini.Ab12Cd", "ozm_8160.ini.Backup",
                                      "ozm_8160.ini.bak001"}));
  for (const std::string& n : users) EXPECT_EQ(get(env.root() / n), "[Tumi]\na=0\n");
}

// Two programs writing the settings at once: each write reads, changes and
// replaces the file under the lock, so no key of either gets lost.
TEST_F(IniFile, TwoProgramsWritingAtOnceLoseNoKey) {
  put(file, "[Tumi]\nstartfenster=1\n");
  constexpr int kKeys = 200;
  // Both start together, so that their writes interleave.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> children;
  for (const char* who : {"erster", "zweiter"}) {
    const pid_t pid = test::fork_child();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(go[1]);
      char c = 0;
      static_cast<void>(::read(go[0], &c, 1));  // returns at the parent's close
      int failed = 0;
      // A lock wait far beyond what the other's writes take, however slow
      // the disk: a write may only fail for a reason other than time.
      for (int i = 0; i < kKeys; ++i)
        if (!ini_write(path, "Tumi", std::string(who) + std::to_string(i), std::to_string(i),
                       std::chrono::minutes(10)))
          ++failed;
      ::_exit(failed == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (const pid_t pid : children) {
    const test::ChildEnd end = test::wait_for_child(pid);
    EXPECT_FALSE(end.hung) << test::hung_child("a writer did not end", test::kChildPatience);
    EXPECT_EQ(end.status, 0);
  }
  int present = 0;
  for (const char* who : {"erster", "zweiter"})
    for (int i = 0; i < kKeys; ++i)
      if (ini_read(path, "Tumi", std::string(who) + std::to_string(i), "") == std::to_string(i))
        ++present;
  EXPECT_EQ(present, 2 * kKeys);
  EXPECT_EQ(ini_read(path, "Tumi", "startfenster", ""), "1");
  EXPECT_EQ(leftover_temp_files(path).size(), 0U);
}

// A write that cannot have the lock within its wait fails as any failed
// write does, saying why, and the file stays as it was.
TEST_F(IniFile, AWriteThatCannotHaveTheLockFailsAndLeavesTheFile) {
  put(file, "[Tumi]\na=1\n");
  const FileLock elsewhere(path, std::chrono::milliseconds(0));
  ASSERT_TRUE(elsewhere.held());
  const std::size_t waits = FileLock::waits_run_out();
  const auto started = std::chrono::steady_clock::now();
  const FileResult written = ini_write(path, "Tumi", "a", "2", std::chrono::milliseconds(300));
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300));
  EXPECT_FALSE(written);
  EXPECT_EQ(written.error_number, EWOULDBLOCK);
  EXPECT_EQ(FileLock::waits_run_out() - waits, 1U);
  // A write told not to wait tries once; no wait ran out.
  const FileResult tried = ini_write(path, "Tumi", "a", "3", std::chrono::milliseconds(0));
  EXPECT_EQ(tried.error_number, EWOULDBLOCK);
  EXPECT_EQ(FileLock::waits_run_out() - waits, 1U);
  EXPECT_EQ(get(file), "[Tumi]\na=1\n");
  EXPECT_EQ(test::folder_names(env.root()),
            (std::vector<std::string>{".ozm_8160.ini.lock", "appdata", "config", "ozm_8160.ini"}));
}

// A settings file that is a symbolic link: the file it names is written (and
// created when the link dangles), the link stays, and the lock sits beside
// that file, so writes through the link and through the file exclude each
// other.
TEST_F(IniFile, ASymlinkedSettingsFileWritesTheFileItNames) {
  const fs::path real_folder = env.root() / "dotfiles";
  fs::create_directories(real_folder);
  fs::create_symlink("dotfiles/kelo.ini", file);  // dangling
  ASSERT_TRUE(ini_write(path, "Tumi", "a", "1"));
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(get(real_folder / "kelo.ini"), "[Tumi]\na=1\n");
  ASSERT_TRUE(ini_write(path, "Tumi", "b", "2"));
  EXPECT_EQ(get(real_folder / "kelo.ini"), "[Tumi]\na=1\nb=2\n");
  EXPECT_EQ(test::folder_names(real_folder),
            (std::vector<std::string>{".kelo.ini.lock", "kelo.ini"}));
  {
    const FileLock through_file((real_folder / "kelo.ini").string(), std::chrono::milliseconds(0));
    ASSERT_TRUE(through_file.held());
    const FileLock through_link(path, std::chrono::milliseconds(0));
    EXPECT_FALSE(through_link.held());
  }

  // Where the file's folder is missing, nothing is written anywhere.
  const fs::path astray = env.root() / "astray.ini";
  fs::create_symlink("gone/kelo.ini", astray);
  EXPECT_FALSE(ini_write(astray.string(), "Tumi", "a", "1"));
  EXPECT_TRUE(fs::is_symlink(astray));
  EXPECT_FALSE(fs::exists(env.root() / "gone"));
}

TEST_F(IniFile, KnowsWhichSectionsTheFileHolds) {
  put(file, "; only a comment\nTumi=1\n  [ seildatei ]  \n[Leer]\n");
  EXPECT_TRUE(ini_has_section(path, "Seildatei"));
  EXPECT_TRUE(ini_has_section(path, "leer"));   // a section without keys counts
  EXPECT_FALSE(ini_has_section(path, "Tumi"));  // a key of that name is no section
  EXPECT_FALSE(ini_has_section((env.root() / "missing.ini").string(), "Tumi"));
}

TEST_F(IniFile, ValueWithEqualsAndBlanksRoundTrips) {
  ASSERT_TRUE(ini_write(path, "Seildatei", "Seildatenbanknamepluspfad", " /opt/a=b/Lum base.exe "));
  EXPECT_EQ(get(file), "[Seildatei]\nSeildatenbanknamepluspfad= /opt/a=b/Lum base.exe \n");
  EXPECT_EQ(ini_read(path, "Seildatei", "Seildatenbanknamepluspfad", ""), "/opt/a=b/Lum base.exe");
}

TEST_F(IniFile, RefusesNamesAndValuesThatWouldBreakTheFile) {
  put(file, "[Tumi]\na=1\n");
  EXPECT_FALSE(ini_write(path, "", "a", "1"));
  EXPECT_FALSE(ini_write(path, "Tumi", " ", "1"));
  EXPECT_FALSE(ini_write(path, "Tumi", "a=b", "1"));
  EXPECT_FALSE(ini_write(path, "Tumi", ";a", "1"));
  EXPECT_FALSE(ini_write(path, "Tumi", "[a", "1"));
  EXPECT_FALSE(ini_write(path, "Tu]mi", "a", "1"));
  EXPECT_FALSE(ini_write(path, "Tumi", "a", "1\n[x]"));
  EXPECT_FALSE(ini_write(path, "Tumi", "a", "1\r"));
  EXPECT_EQ(get(file), "[Tumi]\na=1\n");
}

TEST_F(IniFile, WriteIsAtomicAndKeepsPermissions) {
  put(file, "[Tumi]\na=1\n");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(ini_write(path, "Tumi", "a", "2"));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // No temporary file left; the lock file stays for the next write.
  EXPECT_EQ(test::folder_names(env.root()),
            (std::vector<std::string>{".ozm_8160.ini.lock", "appdata", "config", "ozm_8160.ini"}));
}

TEST_F(IniFile, WriteFailsWhenThePathIsAFolder) {
  EXPECT_FALSE(ini_write(env.root().string(), "Tumi", "a", "1"));
}

}  // namespace
}  // namespace kelo::platform
