#include "platform/workbook_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QChar>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/safe_file.h"

namespace kelo::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOwnerMarker = "\nkelo-lock ";
// No lock file of ours is that long: a longer one is no lock of ours.
constexpr std::size_t kLongestLockFile = 65536;

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A descriptor closed as it goes out of scope.
struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd, o.fd);
    return *this;
  }
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Whether a batch keeps the kernel's lock on a lock file of ours: each
// batch holds a read lock on both its files while it runs, which the
// kernel lets go when the process ends, however it ends.
enum class KernelLock { kFree, kHeld, kUnknown };

// One look at a lock file: a single open of its name that never follows a
// link and never waits (a pipe under the name does not hold us). Whatever is
// asked of the file (what it holds, whether a batch keeps the kernel's lock
// on it, whether this user may write it, its removal) is asked of the file
// this open found. One that stands but cannot be read whole (another user's
// file without read permission for us, a read error, something other than a
// file under the name, a symbolic link among them, dangling or not) is
// unreadable, never taken for one that is missing; one gone as it is looked
// at is missing.
class Look {
 public:
  Look() = default;  // no name: nothing stands
  // ours: a file of ours this user may not read (made under a umask of 0477,
  // say) is read through the descriptor that keeps our kernel's lock on it.
  explicit Look(std::string name, const OwnLockFile* ours = nullptr);
  enum class State { kMissing, kRead, kUnreadable };
  std::string file;
  State state = State::kMissing;
  struct stat st {};  // what stands under the name, where it stands
  std::string content;
  int error_number = 0;  // why it is unreadable, where the system said it

  bool stands() const { return state != State::kMissing; }
  bool read() const { return state == State::kRead; }
  KernelLock kernel() const;
  bool writable() const;
  bool remove() const;

 private:
  void read_whole();
  Fd fd_;
};

Look::Look(std::string name, const OwnLockFile* ours) : file(std::move(name)) {
  fd_ = Fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd_.fd < 0) {
    error_number = errno;
    // What stands there (a link, another user's file) is looked at as it
    // is; a name that cannot be looked at (too long, say) holds nothing,
    // and error_number says why.
    if (error_number == ENOENT) return;
    if (::lstat(file.c_str(), &st) == 0)
      state = State::kUnreadable;
    else
      error_number = errno;
    const bool denied = error_number == EACCES || error_number == EPERM;
    if (!stands() || !denied || ours == nullptr || ours->fd < 0 || !ours->is(st)) return;
    fd_ = Fd(::fcntl(ours->fd, F_DUPFD_CLOEXEC, 0));
    if (fd_.fd < 0) return;
  }
  state = State::kUnreadable;
  if (::fstat(fd_.fd, &st) == 0 && S_ISREG(st.st_mode)) read_whole();
}

void Look::read_whole() {
  char buf[4096];
  for (;;) {
    const ssize_t n = ::pread(fd_.fd, buf, sizeof buf, static_cast<off_t>(content.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_number = errno;
      return;
    }
    if (n == 0) break;
    content.append(buf, static_cast<std::size_t>(n));
    // Read one byte past the longest, so that a longer file is seen as such.
    if (content.size() > kLongestLockFile) {
      content.resize(kLongestLockFile + 1);
      break;
    }
  }
  state = State::kRead;
}

KernelLock Look::kernel() const {
  struct flock probe {};
  probe.l_type = F_WRLCK;  // met by any lock another holds
  probe.l_whence = SEEK_SET;
  if (fd_.fd < 0 || !S_ISREG(st.st_mode) || ::fcntl(fd_.fd, F_OFD_GETLK, &probe) != 0)
    return KernelLock::kUnknown;
  return probe.l_type == F_UNLCK ? KernelLock::kFree : KernelLock::kHeld;
}

// Whether this user may open the file looked at for writing, as the
// removal of a stale lock of ours must.
bool Look::writable() const {
  if (fd_.fd < 0) return false;
  if (::faccessat(fd_.fd, "", W_OK, AT_EACCESS | AT_EMPTY_PATH) == 0) return true;
  // A system that cannot ask it of an open file is asked by the name.
  return (errno == EINVAL || errno == ENOSYS) &&
         ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// Removes the file looked at where no batch keeps the kernel's lock on it
// and the name still leads to that very file: the name is opened for
// writing, the removal goes on only where that open found the file looked
// at, and it locks the file for writing meanwhile (where the file system
// keeps no such locks, it never goes on). A batch's read lock, taken before
// the name stands, refuses that lock, and so does another removal's, so that
// of two removals only one goes on; a look alone would let both, the second
// taking a batch's new file, so a file this user may not open for writing
// stays. What stays open: unlink(2) goes by name, so a file put over the
// name by rename between the last look and the unlink would go instead (no
// lock file of ours is ever put in place so, nor over a name that stands:
// only another program could).
bool Look::remove() const {
  if (!read()) return false;
  const Fd fd(::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  struct stat opened {
  }, named{};
  if (fd.fd < 0 || ::fstat(fd.fd, &opened) != 0 || !same_file(opened, st)) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd.fd, F_OFD_SETLK, &lock) == 0 && ::lstat(file.c_str(), &named) == 0 &&
         same_file(named, opened) && ::unlink(file.c_str()) == 0;
}  // the lock goes with the descriptor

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

// This process's start time in clock ticks since boot, as its owner file
// gives it: field 22 of its stat line ("0" where that cannot be read).
std::string own_start() {
  const Look look("/proc/self/stat");
  const std::string_view stat = look.content;
  // After the command name in parentheses come fields 3 (the state) and on.
  const auto close = stat.rfind(')');
  if (close == std::string_view::npos) return "0";
  const auto w = words(stat.substr(close + 1));
  return w.size() < 20 ? "0" : std::string(w[19]);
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
  return std::string(1, static_cast<char>(user.size())) + user + std::string(kOwnerMarker) +
         "pid=" + std::to_string(::getpid()) + " start=" + own_start() + " host=" + host_name() +
         "\n";
}

// The value of "key=" in the line of our owner file.
std::string_view field(std::string_view line, std::string_view key) {
  for (std::string_view w : words(line.substr(0, line.find('\n'))))
    if (w.size() > key.size() && w.substr(0, key.size()) == key && w[key.size()] == '=')
      return w.substr(key.size() + 1);
  return {};
}

// The line of our owner file after its marker; none where content is no
// owner file of ours.
std::optional<std::string_view> owner_line(std::string_view content) {
  const auto at = content.find(kOwnerMarker);
  if (content.size() > kLongestLockFile || at == std::string_view::npos) return std::nullopt;
  return content.substr(at + kOwnerMarker.size());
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
    const std::size_t step = std::max<std::size_t>(length, 1);
    if (at + step > 64) break;
    const QChar::Category category = QChar::category(code);
    if (length == 0 || category == QChar::Other_Control || category == QChar::Other_Format ||
        category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
      word += '?';
    else
      word.append(text.substr(at, length));
    at += step;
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

std::string name_of_account(uid_t uid) {
  std::string name = account_name(uid);
  return name.empty() ? std::to_string(uid) : name;
}

// Who may delete the lock file where the sticky bit's rule (check_removable)
// refuses this user, or cannot tell: the user is not promised that they may.
// An owner the namespace does not map has no name here.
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

// Whether an office lock of ours goes with a stale lock: one this user made
// on this host under any settings folder of theirs (another
// XDG_CONFIG_HOME), or, beside our owner file, one made under this very
// settings folder, whichever user it names (root with another user's
// settings, as sudo keeps HOME). Another user's is left to that user.
bool goes_with_a_stale_lock(std::string_view content, bool beside_owner_file) {
  if (content.size() > kLongestLockFile) return false;
  const std::string end = "," + config_folder_url() + ";";
  if (beside_owner_file && content.size() > end.size() && content.ends_with(end)) return true;
  const auto fields = office_fields(content);
  return fields && names_our_settings(fields->url) && fields->user == shown(user_name()) &&
         fields->host == shown(host_name());
}

// Who holds a pair of lock files (an owner file and an office lock), as far
// as they are ours: none where neither is. A batch on another host (as the
// owner file names it, else the office lock) cannot be looked at from here;
// here the kernel's lock tells, also of a batch of this very process (the
// lock of another open file conflicts there too): held where it is on either
// file of ours, ended where it is on neither, else unknown.
std::optional<LockHolder> batch_of(const Look& owner, const Look& office) {
  const auto line = owner.read() ? owner_line(owner.content) : std::nullopt;
  const auto fields = office.read() ? office_fields(office.content) : std::nullopt;
  const bool office_ours = fields && names_our_settings(fields->url);
  if (!line && !office_ours) return std::nullopt;
  const bool here = line ? field(*line, "host") == host_name() : fields->host == shown(host_name());
  if (!here) return LockHolder::kElsewhere;
  bool unknown = false;
  for (const Look* ours : {line ? &owner : nullptr, office_ours ? &office : nullptr}) {
    if (ours == nullptr) continue;
    const KernelLock kernel = ours->kernel();
    if (kernel == KernelLock::kHeld) return LockHolder::kRunning;
    unknown = unknown || kernel == KernelLock::kUnknown;
  }
  return unknown ? LockHolder::kUnknown : LockHolder::kEnded;
}

// What a look at a lock file that cannot be read tells of it.
void tell_unreadable(const Look& look, FoundLock& lock) {
  lock.readable = false;
  lock.error_number = look.error_number;
  if (!S_ISREG(look.st.st_mode)) {
    // No file, yet it keeps the name taken.
    lock.holder = LockHolder::kNoFile;
    lock.folder = S_ISDIR(look.st.st_mode);
    lock.link = S_ISLNK(look.st.st_mode);
  } else {
    // Another user's, or this user's own: whose program holds it is unseen.
    lock.holder = LockHolder::kUnknown;
    lock.mine = look.st.st_uid == ::geteuid();
    if (!lock.mine) lock.user = name_of_account(look.st.st_uid);
  }
}

// What one look at a lock file tells of it; batch: who holds it, where it
// is a lock file of ours.
FoundLock tell(const Look& look, bool office_lock, std::optional<LockHolder> batch) {
  FoundLock lock;
  lock.file = look.file;
  if (!look.read()) {
    tell_unreadable(look, lock);
  } else if (office_lock) {
    if (const auto fields = office_fields(look.content)) {
      lock.user = fields->user;
      lock.host = fields->host;
      lock.time = fields->time;
      lock.ours = names_our_settings(fields->url);
    }
  } else if (const auto line = owner_line(look.content)) {
    lock.ours = true;
    lock.user = owner_user(look.content);
    lock.host = shown(field(*line, "host"));
  } else {
    lock.user = spreadsheet_owner_user(look.content);
  }
  if (lock.ours) lock.holder = batch.value_or(LockHolder::kUnknown);
  if (lock.readable) {
    lock.mine = !lock.user.empty() && lock.user == shown(user_name());
    lock.writable = look.writable();
  }
  judge_deletion(lock);
  return lock;
}

// One look at each name a lock of the workbook may stand under, the office
// lock's first and the owner file's second.
std::vector<Look> look_at(const LockNames& names) {
  std::vector<Look> looks;
  for (std::string& file : names.all()) looks.emplace_back(std::move(file));
  return looks;
}

// Every lock file those looks found, as they found it: the office lock and
// the owner file judged as a pair, the owner file of the shorter name alone.
std::vector<FoundLock> found_locks(const std::vector<Look>& looks) {
  const std::optional<LockHolder> pair = batch_of(looks[1], looks[0]);
  std::vector<FoundLock> found;
  for (std::size_t i = 0; i < looks.size(); ++i)
    if (looks[i].stands())
      found.push_back(tell(looks[i], i == 0, i < 2 ? pair : batch_of(looks[i], Look())));
  return found;
}

// Makes a lock file of ours with its kernel's lock (see create_file_held),
// and tells which file it made.
FileResult create_held(const std::string& file, OwnLockFile& made) {
  const FileResult result = create_file_held(file, made.content, made.fd);
  struct stat st {};
  if (result && (made.fd >= 0 ? ::fstat(made.fd, &st) == 0 : ::lstat(file.c_str(), &st) == 0)) {
    made.dev = st.st_dev;
    made.ino = st.st_ino;
  }
  return result;
}

// Whether a lock file of ours could not be looked at (an error of the
// device, say): neither gone nor another's, it may still be ours.
bool unseen(const Look& look, const OwnLockFile& made) {
  return look.stands() ? made.is(look.st) && !look.read() : look.error_number != ENOENT;
}

// Whether this user may not do what mode asks (R_OK, W_OK) of the lock file
// made, as their next batch must to remove it: asked of our descriptor, as
// its name may not be looked at.
bool denied_to_us(const OwnLockFile& made, int mode) {
  return made.fd >= 0 && ::faccessat(made.fd, "", mode, AT_EACCESS | AT_EMPTY_PATH) != 0 &&
         errno == EACCES;
}

// Removes a lock file of this process's where the name still leads to the
// file made, holding what we wrote, and lets go of its kernel's lock. Says
// why it stays, also one that could not be looked at: a file gone, or
// another's under the name, is not ours to remove.
std::optional<LockLeft> remove_own(const std::string& file, OwnLockFile& made) {
  const Look look(file, &made);
  std::optional<LockLeft> left;
  if (unseen(look, made))
    left = {file, look.stands() ? LockLeft::Why::kUnreadable : LockLeft::Why::kUnseen,
            look.error_number != 0 ? look.error_number : EIO, denied_to_us(made, W_OK)};
  else if (look.stands() && made.is(look.st) && look.content == made.content &&
           ::unlink(file.c_str()) != 0 && errno != ENOENT)
    left = {file, LockLeft::Why::kFolder, errno, !look.writable()};
  if (left) left->unreadable = denied_to_us(made, R_OK);
  if (left && (left->error_number == EACCES || left->error_number == EPERM))
    left->closed = closed_folder(fs::path(file).parent_path().string());
  if (made.fd >= 0) ::close(made.fd);
  made.fd = -1;
  return left;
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

LockNames::LockNames(const std::string& path) : real(resolved_path(path)) {
  const fs::path p(real);
  office = (p.parent_path() / (".~lock." + p.filename().string() + "#")).string();
  owner = (p.parent_path() / ("~$" + p.filename().string())).string();
}

std::vector<std::string> LockNames::all() const {
  std::vector<std::string> names = {office, owner};
  const fs::path p(real);
  if (const std::string name = p.filename().string(); name.size() > 2)
    names.push_back((p.parent_path() / ("~$" + name.substr(2))).string());
  return names;
}

std::string workbook_lock_file(const LockNames& names) {
  for (std::string& file : names.all())
    if (Look(file).stands()) return file;
  return {};
}

bool OwnLockFile::is(const struct stat& st) const {
  return (dev != 0 || ino != 0) && st.st_dev == dev && st.st_ino == ino;
}

bool lock_temporary_in_making(const std::string& temp) {
  const Look look(temp);
  if (!look.stands()) return true;
  // What a batch writes there is a lock file of ours, whole: anything else
  // under the name is no leftover of ours. One that cannot be read (another
  // user's, made under a narrow umask) is judged by its name and age alone.
  const bool has_bytes = look.read() && !look.content.empty();
  if (has_bytes && !is_lock_file_of_ours(look.content)) return true;
  const KernelLock kernel = look.kernel();
  if (kernel == KernelLock::kHeld) return true;
  // A batch locks its hidden file before it writes a byte: one with bytes
  // that no lock holds is left. An empty one may be in the instant between
  // its making and its lock, and holds nothing: it waits.
  if (kernel == KernelLock::kFree && has_bytes) return false;
  return std::time(nullptr) - look.st.st_mtime < kLeftoverTempAge;
}

bool held_by_a_batch(const LockNames& names) {
  // An owner file that stands but cannot be read (another user's, made
  // under a narrow umask) may be a batch of that user's: held, as a lock
  // from another host is, and one whose kernel's lock cannot be asked.
  const Look owner(names.owner);
  if (owner.state == Look::State::kUnreadable) return true;
  const std::optional<LockHolder> batch = batch_of(owner, Look(names.office));
  return batch && batch != LockHolder::kEnded;
}

std::vector<FoundLock> workbook_locks(const LockNames& names) {
  return found_locks(look_at(names));
}

bool remove_stale_own_lock(const LockNames& names) {
  const Look owner(names.owner);
  const Look office(names.office);
  // Another program's owner file, or one that cannot be read, keeps every
  // lock file of the workbook as it stands.
  if (owner.stands() && !(owner.read() && owner_line(owner.content))) return false;
  if (batch_of(owner, office) != LockHolder::kEnded) return false;
  // Any other office lock (another user's, another program's) stays, and
  // our owner file with it; another program's file is never opened for
  // writing.
  if (office.stands() && !(office.read() && goes_with_a_stale_lock(office.content, owner.stands())))
    return false;
  // Each goes only where no batch keeps the kernel's lock on it (asked
  // again as it goes: a batch that started meanwhile may have made files of
  // the same bytes) and this user may write it. One that stays (write-
  // protected) keeps the workbook refused and is told alone; the other goes
  // all the same, as the refusal promised.
  const bool office_gone = !office.stands() || office.remove();
  const bool owner_gone = !owner.stands() || owner.remove();
  return office_gone && owner_gone;
}

std::optional<WorkbookLock> WorkbookLock::take(const LockNames& names, std::string& lock_in_way,
                                               FileResult* failure, std::vector<FoundLock>* in_way,
                                               bool looked) {
  lock_in_way.clear();
  if (failure != nullptr) *failure = {};
  // A lock file that stands is told as the look that found it saw it. One
  // that appears while ours are made is looked at again (it may be gone by
  // then: a batch that ended), a few times at most.
  constexpr int kTries = 5;
  for (int tries = 0; tries < kTries; ++tries) {
    const std::vector<Look> looks = tries == 0 && looked ? std::vector<Look>() : look_at(names);
    if (const auto first = std::ranges::find_if(looks, &Look::stands); first != looks.end()) {
      lock_in_way = first->file;
      if (in_way != nullptr) *in_way = found_locks(looks);
      return std::nullopt;
    }
    WorkbookLock lock(names);
    FileResult made;
    if (lock.make(made)) return lock;
    if (made.error_number != EEXIST) {
      if (failure != nullptr) *failure = made;
      return std::nullopt;
    }
  }
  lock_in_way = names.owner;
  if (in_way != nullptr) *in_way = workbook_locks(names);
  return std::nullopt;
}

bool WorkbookLock::make(FileResult& made) {
  owner_.content = owner_content();
  office_.content = office_content();
  // The owner file first: it names the process, so whatever a crash leaves
  // can be judged at the next open. Each carries the kernel's lock from
  // before its name stands (or, created in place, from before its first
  // byte), so no moment shows a lock of ours without it.
  made = create_held(names_.owner, owner_);
  if (!made) return false;
  made = create_held(names_.office, office_);
  if (!made) static_cast<void>(remove_own(names_.owner, owner_));
  active_ = made.ok;
  return active_;
}

WorkbookLock::WorkbookLock(WorkbookLock&& other) noexcept
    : names_(std::move(other.names_)),
      office_(std::exchange(other.office_, {})),
      owner_(std::exchange(other.owner_, {})),
      active_(std::exchange(other.active_, false)) {}

WorkbookLock& WorkbookLock::operator=(WorkbookLock&& other) noexcept {
  if (this != &other) {
    release();
    names_ = std::move(other.names_);
    office_ = std::exchange(other.office_, {});
    owner_ = std::exchange(other.owner_, {});
    active_ = std::exchange(other.active_, false);
  }
  return *this;
}

WorkbookLock::~WorkbookLock() {
  release();
}

WorkbookLock::Standing WorkbookLock::standing() const {
  seen_ = {};
  if (!active_) return seen_.standing = Standing::kTaken;
  int standing = 0;
  for (const auto& [file, made] :
       {std::pair{&names_.office, &office_}, std::pair{&names_.owner, &owner_}}) {
    const Look look(*file, made);
    if (unseen(look, *made)) {
      seen_ = {Standing::kUnseen, *file, look.error_number != 0 ? look.error_number : EIO};
      return Standing::kUnseen;
    }
    if (!look.stands()) continue;
    if (!made->is(look.st) || look.content != made->content)
      return seen_.standing = Standing::kTaken;
    ++standing;
  }
  for (const std::string& file : names_.all())
    if (file != names_.office && file != names_.owner && Look(file).stands())
      return seen_.standing = Standing::kTaken;
  return seen_.standing = standing == 0 ? Standing::kDeleted : Standing::kHeld;
}

std::vector<LockLeft> WorkbookLock::release() {
  std::vector<LockLeft> left;
  if (!active_) return left;
  active_ = false;
  // The office lock first: the owner file, which names us, goes last. What
  // stays of it now names a process that holds it no more.
  for (const auto& [file, made] :
       {std::pair{&names_.office, &office_}, std::pair{&names_.owner, &owner_}})
    if (auto stays = remove_own(*file, *made)) left.push_back(std::move(*stays));
  return left;
}

}  // namespace kelo::platform
