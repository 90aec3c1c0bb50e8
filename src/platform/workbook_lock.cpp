#include "platform/workbook_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QChar>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iterator>
#include <mutex>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/safe_file.h"
#include "platform/workbook.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOwnerMarker = "\nkelo-lock ";
// No lock file of ours is that long: a longer one is no lock of ours.
constexpr std::size_t kLongestLockFile = 65536;

// The owner files the locks of this process hold. An owner file that names
// this process and is none of them was left by a lock of ours that could not
// remove it (its folder read-only then): stale, as one of a process that has
// ended. Batches take locks on threads of their own.
std::mutex& own_locks_mutex() {
  static std::mutex m;
  return m;
}

std::set<std::string>& own_locks() {
  static std::set<std::string> files;
  return files;
}

// Counts owner_file among those this process holds; false where a lock of
// this process holds it already.
bool hold_own(const std::string& owner_file) {
  const std::lock_guard guard(own_locks_mutex());
  return own_locks().insert(owner_file).second;
}

void let_go_own(const std::string& owner_file) {
  const std::lock_guard guard(own_locks_mutex());
  own_locks().erase(owner_file);
}

bool held_here(const std::string& owner_file) {
  const std::lock_guard guard(own_locks_mutex());
  return own_locks().count(owner_file) != 0;
}

fs::path beside(const std::string& path, const std::string& name) {
  return fs::path(path).parent_path() / name;
}

std::string file_name(const std::string& path) {
  return fs::path(path).filename().string();
}

// Every name under which a spreadsheet program keeps a lock of the workbook.
std::vector<std::string> lock_candidates(const std::string& path) {
  const std::string real = resolved_path(path);
  const std::string name = file_name(real);
  std::vector<std::string> c = {office_lock_file(real), owner_lock_file(real)};
  // Long names get their owner file with the first two letters dropped.
  if (name.size() > 2) c.push_back(beside(real, "~$" + name.substr(2)).string());
  return c;
}

// What reading a lock file of another process found.
struct LockFileRead {
  enum class State { kMissing, kRead, kUnreadable } state = State::kMissing;
  std::string content;
  int error_number = 0;  // why it is unreadable, where the system said it
};

// The regular file fd is open on, read whole from its start.
LockFileRead read_open_file(int fd) {
  LockFileRead r;
  r.state = LockFileRead::State::kUnreadable;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[4096];
    for (;;) {
      const ssize_t n = ::pread(fd, buf, sizeof buf, static_cast<off_t>(r.content.size()));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.error_number = errno;
        break;
      }
      if (n == 0) {
        r.state = LockFileRead::State::kRead;
        break;
      }
      r.content.append(buf, static_cast<std::size_t>(n));
      // Read one byte past the longest, so that a longer file is seen as such.
      if (r.content.size() > kLongestLockFile) {
        r.content.resize(kLongestLockFile + 1);
        r.state = LockFileRead::State::kRead;
        break;
      }
    }
  }
  return r;
}

// Reads a lock file whole. One that stands but cannot be read whole (another
// user's file without read permission for us, a read error, something other
// than a file under the name, a symbolic link among them, dangling or not)
// is unreadable, never taken for one that is missing.
LockFileRead read_lock_file(const std::string& path) {
  // Non-blocking, so that a pipe under the name does not hold us; a link is
  // never followed, so that what it leads to is never taken for a lock file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    LockFileRead r;
    if (errno != ENOENT) {
      r.state = LockFileRead::State::kUnreadable;
      r.error_number = errno;
    }
    return r;
  }
  LockFileRead r = read_open_file(fd);
  ::close(fd);
  return r;
}

// A small file whole, or nothing where it cannot be read whole (or is
// missing).
std::optional<std::string> read_small_file(const std::string& path) {
  LockFileRead r = read_lock_file(path);
  if (r.state != LockFileRead::State::kRead) return std::nullopt;
  return std::move(r.content);
}

// The words of a line, split at blanks.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> w;
  while (!line.empty()) {
    const auto space = line.find(' ');
    if (space != 0) w.push_back(line.substr(0, space));
    if (space == std::string_view::npos) break;
    line.remove_prefix(space + 1);
  }
  return w;
}

std::string user_name() {
  if (std::string name = platform::account_name(::geteuid()); !name.empty()) return name;
  if (const char* u = std::getenv("USER"); u != nullptr && *u != '\0') return u;
  return std::to_string(::geteuid());
}

std::string host_name() {
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return "localhost";
  return buf;
}

// The URL of our settings folder (where the per-user settings live).
std::string config_folder_url() {
  const QString dir =
      QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Kelo";
  return QUrl::fromLocalFile(dir).toString(QUrl::FullyEncoded).toStdString();
}

// The start time of a process in clock ticks since boot; empty when it does
// not run (or cannot be looked at).
std::optional<unsigned long long> process_start(long pid) {
  const auto stat = read_small_file("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  // After the command name in parentheses come fields 3 (the state) and on;
  // the start time is field 22.
  const auto close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  const auto w = words(std::string_view(*stat).substr(close + 1));
  if (w.size() < 20) return std::nullopt;
  const std::string_view rest = w[19];
  unsigned long long start = 0;
  const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), start);
  if (ec != std::errc() || end == rest.data()) return std::nullopt;
  return start;
}

bool process_runs(long pid, unsigned long long start) {
  if (pid <= 0) return false;
  if (const auto started = process_start(pid)) return *started == start;
  // No /proc to look at: a process of that number still counts as ours.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

std::string now_text() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d.%m.%Y %H:%M", &tm);
  return buf;
}

std::string office_content() {
  const std::string user = user_name();
  return "," + user + "," + user + "," + host_name() + "," + now_text() + "," +
         config_folder_url() + ";";
}

std::string owner_content() {
  std::string user = user_name();
  if (user.size() > 53) user.resize(53);
  const long pid = ::getpid();
  return std::string(1, static_cast<char>(user.size())) + user + std::string(kOwnerMarker) +
         "pid=" + std::to_string(pid) + " start=" + std::to_string(process_start(pid).value_or(0)) +
         " host=" + host_name() + "\n";
}

bool is_our_office_lock(std::string_view content) {
  const std::string end = "," + config_folder_url() + ";";
  return content.size() <= kLongestLockFile && content.size() > end.size() &&
         content.substr(content.size() - end.size()) == end;
}

// Whether a batch keeps the kernel's lock on a lock file of ours: each
// batch holds a read lock on both its files while it runs, which the
// kernel lets go when the process ends, however it ends.
enum class KernelLock { kFree, kHeld, kUnknown };

KernelLock kernel_lock(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return KernelLock::kUnknown;
  KernelLock found = KernelLock::kUnknown;
  struct stat st {};
  struct flock probe {};
  probe.l_type = F_WRLCK;  // met by any lock another holds
  probe.l_whence = SEEK_SET;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::fcntl(fd, F_OFD_GETLK, &probe) == 0)
    found = probe.l_type == F_UNLCK ? KernelLock::kFree : KernelLock::kHeld;
  ::close(fd);
  return found;
}

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The value of "key=" in the line of our owner file.
std::string_view field(std::string_view line, std::string_view key) {
  for (std::string_view w : words(line.substr(0, line.find('\n'))))
    if (w.size() > key.size() && w.substr(0, key.size()) == key && w[key.size()] == '=')
      return w.substr(key.size() + 1);
  return {};
}

// What our owner file says of the batch it names.
enum class OwnerState {
  kNotOurs,    // no owner file of ours
  kRuns,       // its process runs here (or its line cannot be read: taken as running)
  kEnded,      // its process no longer runs here, or it is this one and none of its locks
  kElsewhere,  // on another host, which cannot be looked at from here
};

OwnerState owner_state(std::string_view content, const std::string& owner_file) {
  if (content.size() > kLongestLockFile) return OwnerState::kNotOurs;
  const auto at = content.find(kOwnerMarker);
  if (at == std::string_view::npos) return OwnerState::kNotOurs;
  const std::string_view line = content.substr(at + kOwnerMarker.size());
  long pid = 0;
  unsigned long long start = 0;
  const std::string_view p = field(line, "pid"), s = field(line, "start");
  if (std::from_chars(p.data(), p.data() + p.size(), pid).ec != std::errc() ||
      std::from_chars(s.data(), s.data() + s.size(), start).ec != std::errc())
    return OwnerState::kRuns;
  // A lock from another machine (a shared folder) cannot be judged here.
  if (field(line, "host") != host_name()) return OwnerState::kElsewhere;
  // This process runs, yet no lock of it may hold the file.
  if (pid == ::getpid()) return held_here(owner_file) ? OwnerState::kRuns : OwnerState::kEnded;
  return process_runs(pid, start) ? OwnerState::kRuns : OwnerState::kEnded;
}

// Whether the owner file content is ours and names a process that no longer
// runs on this host, or this process where none of its locks holds it.
bool is_our_stale_owner(std::string_view content, const std::string& owner_file) {
  return owner_state(content, owner_file) == OwnerState::kEnded;
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes a lock file of this process's where the name still leads to the
// file made, holding what we wrote. False only where it stays: a file gone,
// or another's under the name, is not ours to remove.
bool remove_own(const std::string& path, const std::string& content, const FileId& id) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !id.is(st) || read_small_file(path) != content)
    return true;
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

// Whether the kernel's lock of the file judged what a removal found.
enum class Judged { kFree, kCannot };

// Removes the lock file at path where goes accepts what the file holds
// (told whether the kernel's lock could be asked), no batch keeps the
// kernel's lock on it, and the name still leads to that very file. The
// look and the removal are made on one open file, which is locked for
// writing meanwhile: a batch's read lock, taken on its file before the
// name stands, refuses that, and so does the lock of another removal of
// the same file, so that of two removals only one goes on. A file this
// user may not open for writing stays (a look alone would let two removals
// go on at once, the second taking a batch's new file): the refusal names
// it and says how it goes. What stays open: unlink(2) goes by name, so a
// file put over the name by rename between the last look and the unlink
// would go instead (no lock file of ours is ever put in place so, nor over
// a name that stands, so only another program could).
bool remove_unheld(const std::string& path,
                   const std::function<bool(std::string_view content, Judged judged)>& goes) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  bool removed = false;
  struct stat opened {};
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode)) {
    std::optional<Judged> judged;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
      judged = Judged::kFree;
    else if (errno != EAGAIN && errno != EACCES)
      judged = Judged::kCannot;  // no such locks here
    const LockFileRead read = judged ? read_open_file(fd) : LockFileRead{};
    struct stat named {};
    removed = read.state == LockFileRead::State::kRead && goes(read.content, *judged) &&
              ::lstat(path.c_str(), &named) == 0 && same_file(named, opened) &&
              ::unlink(path.c_str()) == 0;
  }
  ::close(fd);  // lets go of the lock
  return removed;
}

// The length of the UTF-8 character text begins with and its code point,
// or 0 where it begins with no whole character (a stray or cut byte, an
// overlong form, a surrogate, past U+10FFFF).
std::size_t utf8_character(std::string_view text, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  code = lead & (0x7f >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    code = code << 6 | (byte(i) & 0x3f);
  }
  return length;
}

// A word a lock file gives, as a message may show it: every control,
// format, line or paragraph separator character (one that would break a
// line or turn the text around) and every byte of no whole UTF-8
// character as '?', and no longer than any name it stands for.
std::string shown(std::string_view text) {
  std::string word;
  std::size_t at = 0;
  // Cut before a character, never inside one.
  while (at < text.size()) {
    char32_t code = 0;
    const std::size_t length = utf8_character(text.substr(at), code);
    if (at + std::max<std::size_t>(length, 1) > 64) break;
    if (length == 0) {
      word += '?';
      ++at;
      continue;
    }
    const QChar::Category category = QChar::category(code);
    if (category == QChar::Other_Control || category == QChar::Other_Format ||
        category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
      word += '?';
    else
      word.append(text.substr(at, length));
    at += length;
  }
  return word;
}

// The user, host and time an office lock file gives, and its settings
// folder's URL: the last four of its fields (a name may come before them).
struct OfficeFields {
  std::string user, host, time, url;
};

std::optional<OfficeFields> office_fields(std::string_view content) {
  while (!content.empty() && (content.back() == ';' || content.back() == '\n' ||
                              content.back() == '\r' || content.back() == ' '))
    content.remove_suffix(1);
  std::vector<std::string_view> fields;
  for (;;) {
    const auto comma = content.find(',');
    fields.push_back(content.substr(0, comma));
    if (comma == std::string_view::npos) break;
    content.remove_prefix(comma + 1);
  }
  if (fields.size() < 5) return std::nullopt;
  const std::size_t n = fields.size();
  return OfficeFields{shown(fields[n - 4]), shown(fields[n - 3]), shown(fields[n - 2]),
                      std::string(fields[n - 1])};
}

// The user an owner file names: its first byte gives the name's length.
std::string owner_user(std::string_view content) {
  if (content.empty()) return {};
  const auto length = static_cast<unsigned char>(content[0]);
  return content.size() > length ? shown(content.substr(1, length)) : std::string();
}

// The user a spreadsheet program's owner file names: a byte with the
// name's length and the name, padded to 54 bytes, then the length in two
// bytes and the name again in UTF-16LE, which holds every letter of it.
// Read leniently: the UTF-16 name where it stands whole, else the first
// (in UTF-8, or else taken as Latin-1).
std::string spreadsheet_owner_user(std::string_view content) {
  constexpr std::size_t kWide = 55;  // where the UTF-16 name's length stands
  if (content.size() >= kWide + 2) {
    const std::size_t length =
        static_cast<unsigned char>(content[kWide]) |
        static_cast<std::size_t>(static_cast<unsigned char>(content[kWide + 1])) << 8;
    if (length > 0 && content.size() >= kWide + 2 + 2 * length) {
      std::u16string wide(length, u'\0');
      for (std::size_t i = 0; i < length; ++i)
        wide[i] =
            static_cast<char16_t>(static_cast<unsigned char>(content[kWide + 2 + 2 * i]) |
                                  static_cast<unsigned char>(content[kWide + 3 + 2 * i]) << 8);
      const std::string name = QString::fromStdU16String(wide).toStdString();
      if (!name.empty()) return shown(name);
    }
  }
  if (content.empty()) return {};
  const std::size_t length = static_cast<unsigned char>(content[0]);
  if (length == 0 || content.size() < 1 + length) return {};
  const QByteArray bytes(content.data() + 1, static_cast<qsizetype>(length));
  QString name = QString::fromUtf8(bytes);
  if (name.contains(QChar::ReplacementCharacter)) name = QString::fromLatin1(bytes);
  return shown(name.toStdString());
}

// Whether an office lock's settings folder is one of this program's.
bool names_our_settings(std::string_view url) {
  return url.starts_with("file://") && url.ends_with("/Kelo");
}

// Whether content is a lock file a batch of this program writes: its owner
// file, or its office lock under any settings folder of this program.
bool is_lock_file_of_ours(std::string_view content) {
  if (content.size() > kLongestLockFile) return false;
  if (content.find(kOwnerMarker) != std::string_view::npos) return true;
  const auto fields = office_fields(content);
  return fields && names_our_settings(fields->url);
}

// Who holds the lock our owner file stands for, by what it says. A copy
// of this program that runs holds it only by a batch that keeps the
// kernel's lock on a file of it; one that holds none left the files in a
// release that could not remove them.
LockHolder holder_of(OwnerState state, const std::string& owner_file,
                     const std::string& office_file) {
  switch (state) {
    case OwnerState::kEnded:
      return LockHolder::kEnded;
    case OwnerState::kElsewhere:
      return LockHolder::kElsewhere;
    case OwnerState::kNotOurs:
      return LockHolder::kProgram;
    case OwnerState::kRuns:
      break;
  }
  if (held_here(owner_file)) return LockHolder::kRunning;
  const KernelLock owner = kernel_lock(owner_file);
  const KernelLock office = kernel_lock(office_file);
  if (owner == KernelLock::kFree && office != KernelLock::kHeld) return LockHolder::kLeft;
  return LockHolder::kRunning;
}

std::string name_of_account(uid_t uid) {
  std::string name = account_name(uid);
  return name.empty() ? std::to_string(uid) : name;
}

// Who may delete the lock file where this user may not: in a folder with
// the sticky bit, another user's file goes only by its owner or the
// folder's, judged as the kernel judges a removal (a user namespace's root
// included). An owner the namespace does not map has no name here. Where
// it cannot be told, the user is not promised that they may.
void judge_deletion(FoundLock& lock) {
  const FileResult removable = check_removable(lock.file);
  if (!removable.untold && (removable || removable.fault != FileFault::kStickyFolder)) return;
  lock.deletable = false;
  const auto named = [](const Owner& o) {
    return o.outside ? std::string() : name_of_account(o.uid);
  };
  lock.file_owner = named(removable.file_owner);
  lock.folder_owner = named(removable.folder_owner);
}

// An office lock of this program that this user made on this host under
// any settings folder of theirs (another XDG_CONFIG_HOME).
bool made_by_this_user_here(std::string_view content) {
  if (content.size() > kLongestLockFile) return false;
  const auto fields = office_fields(content);
  return fields && names_our_settings(fields->url) && fields->user == shown(user_name()) &&
         fields->host == shown(host_name());
}

// Such an office lock that no batch keeps the kernel's lock on: nothing
// holds it.
bool left_by_this_user_here(std::string_view content, const std::string& office) {
  return made_by_this_user_here(content) && kernel_lock(office) == KernelLock::kFree;
}

// Our office lock alone, its owner file gone (deleted by hand): stale where
// it names this user and this host, and no batch keeps the kernel's lock
// on it (one of this process's by its owner file's name), asked of the
// very file read.
bool remove_lone_office_lock(const std::string& office, const std::string& owner) {
  // Another program's file is never opened for writing.
  const auto content = read_small_file(office);
  if (!content || held_here(owner) || !made_by_this_user_here(*content)) return false;
  return remove_unheld(office, [](std::string_view content, Judged judged) {
    return judged == Judged::kFree && made_by_this_user_here(content);
  });
}

// Whether the next open of the workbook in this process removes an office
// lock of ours beside an owner file of an ended batch: one it wrote itself,
// or one this user left here under other settings that no batch holds.
bool goes_with_its_owner_file(std::string_view office_content, const std::string& office) {
  return is_our_office_lock(office_content) || left_by_this_user_here(office_content, office);
}

}  // namespace

std::string account_name(uid_t uid) {
  passwd pw{};
  passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr)
    return found->pw_name;
  return {};
}

std::string office_lock_file(const std::string& path) {
  const std::string real = resolved_path(path);
  return beside(real, ".~lock." + file_name(real) + "#").string();
}

std::string owner_lock_file(const std::string& path) {
  const std::string real = resolved_path(path);
  return beside(real, "~$" + file_name(real)).string();
}

std::string workbook_lock_file(const std::string& path) {
  std::error_code ec;
  for (const std::string& c : lock_candidates(path))
    if (fs::exists(fs::symlink_status(c, ec))) return c;
  return {};
}

bool FileId::is(const struct stat& st) const {
  return (dev != 0 || ino != 0) && st.st_dev == dev && st.st_ino == ino;
}

bool lock_temporary_in_making(const std::string& temp) {
  struct stat st {};
  if (::lstat(temp.c_str(), &st) != 0) return true;
  // What a batch writes there is a lock file of ours, whole: anything else
  // under the name is no leftover of ours. One that cannot be read (another
  // user's, made under a narrow umask) is judged by its name and age alone.
  const std::optional<std::string> content = read_small_file(temp);
  const bool has_bytes = content && !content->empty();
  if (has_bytes && !is_lock_file_of_ours(*content)) return true;
  switch (kernel_lock(temp)) {
    case KernelLock::kFree:
      // A batch locks its hidden file before it writes a byte: one with
      // bytes that no lock holds is left. An empty one may be in the instant
      // between its making and its lock, and holds nothing: it waits.
      if (has_bytes) return false;
      break;
    case KernelLock::kHeld:
      return true;
    case KernelLock::kUnknown:
      break;
  }
  return std::time(nullptr) - st.st_mtime < kLeftoverTempAge;
}

bool held_by_a_batch(const std::string& path) {
  // Our owner file is made first and removed last: without it, no batch of
  // ours holds the workbook unless the kernel says so. One that
  // stands but cannot be read (another user's, made under a narrow umask)
  // may be a batch of that user's: held, as a lock from another host is.
  const LockFileRead owner = read_lock_file(owner_lock_file(path));
  if (owner.state == LockFileRead::State::kUnreadable) return true;
  // Its owner file deleted by hand, a batch that runs still holds the
  // kernel's lock on its office lock.
  if (owner.state == LockFileRead::State::kMissing)
    return held_here(owner_lock_file(path)) ||
           kernel_lock(office_lock_file(path)) == KernelLock::kHeld;
  if (owner.state != LockFileRead::State::kRead) return false;
  const OwnerState state = owner_state(owner.content, owner_lock_file(path));
  return state == OwnerState::kRuns || state == OwnerState::kElsewhere;
}

std::vector<FoundLock> workbook_locks(const std::string& path) {
  std::vector<FoundLock> found;
  const std::string office = office_lock_file(path);
  const std::string owner = owner_lock_file(path);
  const std::vector<std::string> files = lock_candidates(path);
  std::vector<LockFileRead> reads;
  for (const std::string& file : files) reads.push_back(read_lock_file(file));
  // Our owner file judges the office lock its batch made beside it.
  std::optional<LockHolder> batch;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (files[i] == owner && reads[i].state == LockFileRead::State::kRead)
      if (const OwnerState state = owner_state(reads[i].content, owner);
          state != OwnerState::kNotOurs)
        batch = holder_of(state, owner, office);
  const std::string me = shown(user_name());
  // This user's ended batch whose office lock the next open here would not
  // remove (one that cannot be judged, as on a file system that keeps no
  // locks): nothing is promised of it.
  for (std::size_t i = 0; i < files.size(); ++i)
    if (batch == LockHolder::kEnded && files[i] == office &&
        reads[i].state == LockFileRead::State::kRead) {
      const auto fields = office_fields(reads[i].content);
      if (fields && names_our_settings(fields->url) && fields->user == me &&
          !goes_with_its_owner_file(reads[i].content, office))
        batch = LockHolder::kUnknown;
    }

  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    const LockFileRead& read = reads[i];
    if (read.state == LockFileRead::State::kMissing) continue;
    FoundLock lock;
    lock.file = file;
    struct stat st {};
    const bool stands = ::lstat(file.c_str(), &st) == 0;
    if (read.state == LockFileRead::State::kUnreadable) {
      lock.readable = false;
      lock.error_number = read.error_number;
      if (stands && !S_ISREG(st.st_mode)) {
        // No file, yet it keeps the name taken.
        lock.holder = LockHolder::kNoFile;
        lock.folder = S_ISDIR(st.st_mode);
        lock.link = S_ISLNK(st.st_mode);
      } else if (stands && st.st_uid != ::geteuid()) {
        // Another user's: whether a program of theirs holds it cannot be seen.
        lock.holder = LockHolder::kUnknown;
        lock.user = name_of_account(st.st_uid);
      } else if (stands) {
        lock.mine = true;
      }
    } else if (file == office) {
      if (const auto fields = office_fields(read.content)) {
        lock.user = fields->user;
        lock.host = fields->host;
        lock.time = fields->time;
        lock.ours = names_our_settings(fields->url);
        if (lock.ours) {
          if (batch) {
            lock.holder = *batch;
          } else if (fields->host != host_name()) {
            lock.holder = LockHolder::kElsewhere;
          } else if (held_here(owner)) {
            lock.holder = LockHolder::kRunning;
          } else {
            // Alone, its owner file gone: the kernel's lock tells whether
            // a batch holds it.
            const KernelLock kernel = kernel_lock(file);
            lock.holder = kernel == KernelLock::kHeld   ? LockHolder::kRunning
                          : kernel == KernelLock::kFree ? LockHolder::kEnded
                                                        : LockHolder::kUnknown;
          }
        }
      }
    } else if (const OwnerState state = owner_state(read.content, file);
               state != OwnerState::kNotOurs) {
      lock.ours = true;
      // The owner file is what judged the batch above.
      lock.holder = file == owner && batch ? *batch : holder_of(state, file, office);
      lock.user = owner_user(read.content);
      const auto at = read.content.find(kOwnerMarker);
      lock.host =
          shown(field(std::string_view(read.content).substr(at + kOwnerMarker.size()), "host"));
    } else {
      lock.user = spreadsheet_owner_user(read.content);
    }
    if (lock.readable) {
      lock.mine = !lock.user.empty() && lock.user == me;
      lock.writable = ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
    }
    judge_deletion(lock);
    found.push_back(std::move(lock));
  }
  return found;
}

bool remove_stale_own_lock(const std::string& path) {
  const std::string office = office_lock_file(path);
  const std::string owner = owner_lock_file(path);
  const LockFileRead owner_read = read_lock_file(owner);
  if (owner_read.state == LockFileRead::State::kMissing)
    return remove_lone_office_lock(office, owner);
  const std::optional<std::string> owner_content = owner_read.state == LockFileRead::State::kRead
                                                       ? std::optional(owner_read.content)
                                                       : std::nullopt;
  if (!owner_content || !is_our_stale_owner(*owner_content, owner)) return false;
  // Each goes only where no batch keeps the kernel's lock on it: a batch
  // that started meanwhile may have made files of the same bytes. Where the
  // file system keeps no such locks, the owner file's word judges both.
  const LockFileRead office_now = read_lock_file(office);
  std::error_code ec;
  if (office_now.state == LockFileRead::State::kUnreadable ||
      (office_now.state == LockFileRead::State::kMissing &&
       fs::exists(fs::symlink_status(office, ec)))) {
    return false;  // there, but not readable (or a link): not ours to judge
  } else if (office_now.state == LockFileRead::State::kRead) {
    // Another program's lock stays, and with it our owner file; its file is
    // never opened for writing.
    if (!is_our_office_lock(office_now.content) && !made_by_this_user_here(office_now.content))
      return false;
    const bool removed = remove_unheld(office, [](std::string_view content, Judged judged) {
      return is_our_office_lock(content) ||
             (judged == Judged::kFree && made_by_this_user_here(content));
    });
    if (!removed) return false;
  }
  return remove_unheld(owner,
                       [&](std::string_view content, Judged) { return content == *owner_content; });
}

std::optional<WorkbookLock> WorkbookLock::take(const std::string& path, std::string& lock_in_way,
                                               FileResult* failure) {
  lock_in_way.clear();
  if (failure != nullptr) *failure = {};
  if (std::string other = workbook_lock_file(path); !other.empty()) {
    lock_in_way = other;
    return std::nullopt;
  }
  WorkbookLock lock;
  lock.workbook_ = resolved_path(path);
  lock.owner_file_ = owner_lock_file(lock.workbook_);
  lock.owner_content_ = owner_content();
  lock.office_file_ = office_lock_file(lock.workbook_);
  lock.office_content_ = office_content();
  // The owner file first: it names the process, so whatever a crash leaves
  // can be judged at the next open. Each carries the kernel's lock from
  // before its name stands (or, created in place, from before its first
  // byte), so no moment shows a lock of ours without it.
  const auto create = [&](const std::string& file, const std::string& content, int& fd,
                          FileId& id) {
    const FileResult made = create_file_held(file, content, fd);
    if (made) {
      struct stat st {};
      if (fd >= 0 ? ::fstat(fd, &st) == 0 : ::lstat(file.c_str(), &st) == 0)
        id = {st.st_dev, st.st_ino};
      return true;
    }
    if (made.error_number == EEXIST) {
      lock_in_way = file;
    } else if (failure != nullptr) {
      *failure = made;
    }
    return false;
  };
  // Counted as this process's before it is made, so that no other batch of
  // it takes the file for one left behind.
  if (!hold_own(lock.owner_file_)) {
    lock_in_way = lock.owner_file_;
    return std::nullopt;
  }
  if (!create(lock.owner_file_, lock.owner_content_, lock.owner_fd_, lock.owner_id_)) {
    let_go_own(lock.owner_file_);
    return std::nullopt;
  }
  if (!create(lock.office_file_, lock.office_content_, lock.office_fd_, lock.office_id_)) {
    remove_own(lock.owner_file_, lock.owner_content_, lock.owner_id_);
    close_fd(lock.owner_fd_);
    let_go_own(lock.owner_file_);
    return std::nullopt;
  }
  lock.active_ = true;
  return lock;
}

WorkbookLock::WorkbookLock(WorkbookLock&& other) noexcept
    : workbook_(std::move(other.workbook_)),
      office_file_(std::move(other.office_file_)),
      office_content_(std::move(other.office_content_)),
      owner_file_(std::move(other.owner_file_)),
      owner_content_(std::move(other.owner_content_)),
      office_id_(other.office_id_),
      owner_id_(other.owner_id_),
      office_fd_(std::exchange(other.office_fd_, -1)),
      owner_fd_(std::exchange(other.owner_fd_, -1)),
      active_(std::exchange(other.active_, false)) {}

WorkbookLock& WorkbookLock::operator=(WorkbookLock&& other) noexcept {
  if (this != &other) {
    release();
    workbook_ = std::move(other.workbook_);
    office_file_ = std::move(other.office_file_);
    office_content_ = std::move(other.office_content_);
    owner_file_ = std::move(other.owner_file_);
    owner_content_ = std::move(other.owner_content_);
    office_id_ = other.office_id_;
    owner_id_ = other.owner_id_;
    office_fd_ = std::exchange(other.office_fd_, -1);
    owner_fd_ = std::exchange(other.owner_fd_, -1);
    active_ = std::exchange(other.active_, false);
  }
  return *this;
}

WorkbookLock::~WorkbookLock() {
  release();
}

WorkbookLock::Standing WorkbookLock::standing() const {
  if (!active_) return Standing::kTaken;
  // Each of our files stands as the very file made, with what we wrote, or
  // is gone (deleted by hand): one that stands keeps the workbook ours,
  // with our kernel lock on it. Any other file under a lock name is
  // another program's lock.
  int standing = 0;
  for (const auto& [file, content, id] : {std::tuple{&office_file_, &office_content_, &office_id_},
                                          std::tuple{&owner_file_, &owner_content_, &owner_id_}}) {
    struct stat st {};
    if (::lstat(file->c_str(), &st) != 0) {
      if (errno == ENOENT) continue;
      return Standing::kTaken;
    }
    if (!id->is(st) || read_small_file(*file) != *content) return Standing::kTaken;
    ++standing;
  }
  std::error_code ec;
  for (const std::string& c : lock_candidates(workbook_))
    if (c != office_file_ && c != owner_file_ && fs::exists(fs::symlink_status(c, ec)))
      return Standing::kTaken;
  return standing == 0 ? Standing::kDeleted : Standing::kHeld;
}

std::vector<std::string> WorkbookLock::release() {
  std::vector<std::string> left;
  if (!active_) return left;
  active_ = false;
  // The office lock first: the owner file, which names us, goes last.
  if (!remove_own(office_file_, office_content_, office_id_)) left.push_back(office_file_);
  if (!remove_own(owner_file_, owner_content_, owner_id_)) left.push_back(owner_file_);
  // What stays of it now names a process that holds it no more.
  close_fd(office_fd_);
  close_fd(owner_fd_);
  let_go_own(owner_file_);
  return left;
}

}  // namespace kelo::platform
