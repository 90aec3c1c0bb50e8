// The rule of a folder's sticky bit as the kernel applies it, told from
// what this process's user namespace shows of a file's owner and group; and
// whose a file or folder is.
#include "platform/sticky_rule.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

namespace kelo::platform {
namespace {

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
  return view.maps_overflow ? std::nullopt : Maybe(false);
}

// Whether the owner shown is this process (the kernel compares the file
// system's user id, which follows the effective one in this program): an
// unmapped owner is never, yet is shown as the overflow id, which may be
// our own.
Maybe is_us(const IdView& users, uid_t shown) {
  if (shown != ::geteuid()) return false;
  return mapped(users, shown) == true ? Maybe(true) : std::nullopt;
}

// Whose a file or folder is, for a refusal or a judgement that could not
// be told (told): an owner the namespace does not map, or (untold) may not
// map, is outside it and has no name here.
Owner owner_seen(const IdView& users, uid_t shown, bool told) {
  const Maybe is_mapped = mapped(users, shown);
  return {shown, told ? is_mapped == false : is_mapped != true};
}

}  // namespace

FileResult sticky_refusal(const struct stat& st, const std::string& folder, const char* why) {
  struct stat in {};
  if (::stat(folder.c_str(), &in) != 0 || (in.st_mode & S_ISVTX) == 0) return {};
  const NamespaceView view = namespace_view();
  const Maybe as_owner = either(
      is_us(view.users, st.st_uid),
      both(view.fowner, both(mapped(view.users, st.st_uid), mapped(view.groups, st.st_gid))));
  const Maybe may = either(as_owner, is_us(view.users, in.st_uid));
  if (may == true) return {};
  FileResult judged = may == false ? FileResult{false, EPERM, why} : FileResult{};
  if (may == false) judged.fault = FileFault::kStickyFolder;
  judged.untold = !may;
  judged.file_owner = owner_seen(view.users, st.st_uid, may.has_value());
  judged.folder_owner = owner_seen(view.users, in.st_uid, may.has_value());
  return judged;
}

std::optional<Owner> file_owner(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return std::nullopt;
  return owner_seen(namespace_view().users, st.st_uid, false);
}

ClosedFolder closed_folder(const std::string& folder) {
  std::filesystem::path way;
  for (const std::filesystem::path& part : std::filesystem::path(folder)) {
    way /= part;
    if (::faccessat(AT_FDCWD, way.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES)
      return {way.string(), file_owner(way.string()), false};
  }
  return {folder, file_owner(folder)};
}

std::size_t namespace_views_read() {
  return namespace_reads.load();
}

}  // namespace kelo::platform
