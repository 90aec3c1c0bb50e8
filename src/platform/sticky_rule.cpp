// The rule of a folder's sticky bit as the kernel applies it, told from
// what this process's user namespace shows of a file's owner and group.
#include "platform/sticky_rule.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

namespace kelo::platform {
namespace {

FileResult refused(const char* why) {
  FileResult result{false, EPERM, why};
  result.fault = FileFault::kStickyFolder;
  return result;
}

// A fact that stat alone may not tell: nullopt where it cannot.
using Maybe = std::optional<bool>;

Maybe either(Maybe a, Maybe b) {
  if (a == true || b == true) return true;
  if (!a || !b) return std::nullopt;
  return false;
}

Maybe both(Maybe a, Maybe b) {
  if (a == false || b == false) return false;
  if (!a || !b) return std::nullopt;
  return true;
}

// Whether the process has CAP_FOWNER in its user namespace.
bool has_cap_fowner() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
  if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
  return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// How the process's user namespace shows ids of one kind (user or group):
// an id it does not map is shown as the overflow id, which the namespace
// may map as an id of its own too.
struct IdView {
  unsigned long overflow = 65534;
  bool maps_all = true;       // every id, as the first namespace does
  bool maps_overflow = true;  // the overflow id is also a mapped one
};

IdView id_view(const char* map_file, const char* overflow_file) {
  IdView view;
  if (std::ifstream overflow(overflow_file); !(overflow >> view.overflow)) view.overflow = 65534;
  std::ifstream map(map_file);
  if (!map) return view;  // no /proc to tell: taken as the first namespace
  view.maps_all = view.maps_overflow = false;
  unsigned long inside = 0, outside = 0, count = 0;
  while (map >> inside >> outside >> count) {
    if (inside == 0 && count >= 0xFFFFFFFFUL) view.maps_all = true;
    if (view.overflow >= inside && view.overflow - inside < count) view.maps_overflow = true;
  }
  return view;
}

// What the sticky bit's rule needs of the process: its namespace's maps,
// the overflow ids and CAP_FOWNER.
struct NamespaceView {
  IdView users, groups;
  bool fowner = false;
};

// Who asks: none of the above changes while the program runs, yet a child
// (a test's) may become another user, drop a capability or enter a user
// namespace of its own after its parent read them.
struct Asker {
  pid_t pid = 0;
  uid_t euid = 0;
  dev_t ns_dev = 0;
  ino_t ns_ino = 0;
  bool operator==(const Asker&) const = default;
};

Asker asker() {
  struct stat ns {};
  static_cast<void>(::stat("/proc/self/ns/user", &ns));
  return {::getpid(), ::geteuid(), ns.st_dev, ns.st_ino};
}

std::atomic<std::size_t> namespace_reads{0};

// Read once for each asker: beside a thousand hidden files, not a thousand times.
NamespaceView namespace_view() {
  static std::mutex m;
  static std::optional<std::pair<Asker, NamespaceView>> read;
  const Asker now = asker();
  std::lock_guard lock(m);
  if (!read || read->first != now) {
    read.emplace(now, NamespaceView{id_view("/proc/self/uid_map", "/proc/sys/kernel/overflowuid"),
                                    id_view("/proc/self/gid_map", "/proc/sys/kernel/overflowgid"),
                                    has_cap_fowner()});
    ++namespace_reads;
  }
  return read->second;
}

// Whether the id shown stands for one the namespace maps.
Maybe mapped(const IdView& view, unsigned long shown) {
  if (view.maps_all || shown != view.overflow) return true;
  if (!view.maps_overflow) return false;
  return std::nullopt;
}

// Whether the owner shown is this process (the kernel compares the file
// system's user id, which follows the effective one in this program): an
// unmapped owner is never, yet is shown as the overflow id, which may be
// our own.
Maybe is_us(const IdView& users, uid_t shown) {
  if (shown != ::geteuid()) return false;
  if (mapped(users, shown) == true) return true;
  return std::nullopt;
}

// The kernel's own answer: an open with O_NOATIME is let through only to
// the owner of the file (or folder) and to a process with CAP_FOWNER where
// the namespace maps that owner (its group it does not ask). Nothing where
// it cannot be opened to ask.
Maybe kernel_lets_act_as_owner(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_NOATIME | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  if (errno == EPERM) return false;
  return std::nullopt;
}

bool write_whole(const char* path, const char* text, std::size_t size) {
  const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = ::write(fd, text, size) == static_cast<ssize_t>(size);
  return ::close(fd) == 0 && written;
}

// Whether the group of the file at path, shown as the overflow id that the
// namespace maps too, is the group of that id rather than one it does not
// map. Told in a child that takes that group as its own and enters a user
// namespace of its own that maps it alone (which needs no privilege there):
// the file's group shows there as the id it is mapped to only where it is
// that group. Nothing where a step is refused (taking the group needs
// CAP_SETGID). The user's file is only looked at.
Maybe group_is_overflow_group(const char* path, gid_t overflow) {
  const gid_t inside = overflow == 0 ? 1 : 0;
  char map[64];
  const int length = std::snprintf(map, sizeof map, "%u %u 1", inside, overflow);
  const int fd = ::open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || length <= 0) {
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  constexpr int kIsIt = 1, kIsNot = 2;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // System calls alone: the program has threads.
    struct stat st {};
    if (::syscall(SYS_setresgid, overflow, overflow, overflow) != 0) ::_exit(3);
    // Taking a group made the child's /proc files root's; they are its own again.
    static_cast<void>(::prctl(PR_SET_DUMPABLE, 1));
    if (::unshare(CLONE_NEWUSER) != 0 || !write_whole("/proc/self/setgroups", "deny", 4) ||
        !write_whole("/proc/self/gid_map", map, static_cast<std::size_t>(length)) ||
        ::fstat(fd, &st) != 0)
      ::_exit(3);
    ::_exit(st.st_gid == inside ? kIsIt : st.st_gid == overflow ? kIsNot : 3);
  }
  ::close(fd);
  if (pid < 0) return std::nullopt;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return std::nullopt;
  if (!WIFEXITED(status)) return std::nullopt;
  if (WEXITSTATUS(status) == kIsIt) return true;
  if (WEXITSTATUS(status) == kIsNot) return false;
  return std::nullopt;
}

// Whose a file or folder is, for a refusal or a judgement that could not
// be told (told): its owner as shown, whether that is this process and
// whether the namespace maps it, as far as known; path where an open may
// tell the latter (nullptr for a link).
Owner owner_seen(const NamespaceView& view, uid_t shown, Maybe ours, Maybe mapped, const char* path,
                 bool told) {
  // Not us, yet shown as our own id: an unmapped one.
  if (shown == ::geteuid() && ours == false) mapped = false;
  if (!mapped && view.fowner && path != nullptr) mapped = kernel_lets_act_as_owner(path);
  // Refused, an owner that may be mapped is named as the id it shows;
  // untold, it is named only where it is mapped.
  return {shown, told ? mapped == false : mapped != true};
}

}  // namespace

// The rule of a folder's sticky bit, as the kernel applies it to a rename
// over file or its removal (st: the file as lstat shows it): only the
// file's owner, the folder's owner and a process with CAP_FOWNER over the
// file (the namespace mapping both its owner and its group) may. Nothing
// where the folder has no sticky bit; where it cannot be told, let through
// and said so (untold).
FileResult sticky_refusal(const std::string& file, const struct stat& st, const std::string& folder,
                          const char* why) {
  struct stat in {};
  if (::stat(folder.c_str(), &in) != 0 || (in.st_mode & S_ISVTX) == 0) return {};
  const NamespaceView view = namespace_view();
  const IdView& users = view.users;
  Maybe ours = is_us(users, st.st_uid);
  Maybe owner_mapped = mapped(users, st.st_uid);
  Maybe group_mapped = mapped(view.groups, st.st_gid);
  const auto as_owner = [&] {
    return either(ours, both(view.fowner, both(owner_mapped, group_mapped)));
  };
  // The open answers "ours, or CAP_FOWNER and the owner mapped" (our own id
  // is mapped): the owner's side whole, never the group's. A link is not
  // opened: the open would ask about the file it names.
  if (!as_owner() && !S_ISLNK(st.st_mode)) {
    if (const Maybe asked = kernel_lets_act_as_owner(file.c_str())) {
      if (!ours) ours = asked;
      if (view.fowner) owner_mapped = asked;
    }
  }
  // A folder shown as ours but perhaps unmapped: the same open lets its
  // owner through, and no one else with the folder's owner shown as us (a
  // mapped owner shown so is us).
  Maybe folder_ours = is_us(users, in.st_uid);
  if (!folder_ours) folder_ours = kernel_lets_act_as_owner(folder.c_str());
  // The group last, as telling it takes a child.
  if (either(as_owner(), folder_ours) != true && view.fowner && owner_mapped == true &&
      !group_mapped)
    group_mapped = group_is_overflow_group(file.c_str(), static_cast<gid_t>(view.groups.overflow));
  const Maybe may = either(as_owner(), folder_ours);
  if (may == true) return {};
  // Where it still cannot be told, the rename or the removal will say.
  FileResult judged = may == false ? refused(why) : FileResult{};
  judged.untold = !may;
  judged.file_owner = owner_seen(view, st.st_uid, ours, owner_mapped,
                                 S_ISLNK(st.st_mode) ? nullptr : file.c_str(), may.has_value());
  judged.folder_owner = owner_seen(view, in.st_uid, folder_ours, mapped(users, in.st_uid),
                                   folder.c_str(), may.has_value());
  return judged;
}

std::optional<Owner> file_owner(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  const NamespaceView view = namespace_view();
  // A link is not opened: the open would ask about the file it names.
  return owner_seen(view, st.st_uid, is_us(view.users, st.st_uid), mapped(view.users, st.st_uid),
                    S_ISLNK(st.st_mode) ? nullptr : path.c_str(), false);
}

std::size_t namespace_views_read() {
  return namespace_reads.load();
}

}  // namespace kelo::platform
