#pragma once
// What a test program removes and ends also where it is stopped. A TERM, an
// INT or a HUP, or a PIPE where whoever read its output is gone (ctest ended
// by any signal), would end the program before its destructors run. Its
// temporary folders and the process groups of the programs it runs are
// noted here while they live; the first such signal ends those groups,
// removes those folders, then ends the program by that signal as before.
// A signal ignored as the program started stays ignored. A forked child
// leaves what its parent noted to its parent. Nothing can run where the
// program itself gets SIGKILL: its folders then stay.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace kelo::test {

namespace stop_detail {

enum State : int { kFree, kTaken, kFolder, kGroup };

struct Slot {
  std::atomic<int> state{kFree};
  pid_t owner = 0;
  pid_t group = 0;
  char path[1024] = {};
};

// Enough for every folder and program a test program holds at once; one
// beyond them is removed as before, only not when the program is stopped.
inline Slot noted[128];

// Opens the folder name in parent, making it readable and writable (a test
// may have left it read-only) without following a link; -1 where it is no
// folder or cannot be opened.
inline int open_folder(int parent, const char* name) {
  constexpr int kHow = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(parent, name, kHow);
  if (fd < 0 && errno == EACCES) {
    static_cast<void>(::fchmodat(parent, name, S_IRWXU, 0));
    fd = ::openat(parent, name, kHow);
  }
  if (fd >= 0) static_cast<void>(::fchmod(fd, S_IRWXU));
  return fd;
}

// Folders that could not be removed, so that the walk passes them by.
struct Stuck {
  dev_t dev[64];
  ino_t ino[64];
  int count = 0;

  bool holds(const struct stat& st) const {
    for (int i = 0; i < count; ++i)
      if (dev[i] == st.st_dev && ino[i] == st.st_ino) return true;
    return false;
  }
  bool add(const struct stat& st) {
    if (count == static_cast<int>(std::size(dev))) return false;
    dev[count] = st.st_dev;
    ino[count] = st.st_ino;
    ++count;
    return true;
  }
};

// Removes what the folder at holds but its folders, and opens the first of
// those to enter (one on the same device, not stuck), its name in name;
// -1 where there is none.
inline int first_folder(int at, dev_t dev, const Stuck& stuck, char (&name)[256]) {
  alignas(dirent64) char entries[1024];
  // Entries removed while a folder is read may hide others: read again
  // until a pass removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    ::lseek(at, 0, SEEK_SET);
    for (long n; (n = ::syscall(SYS_getdents64, at, entries, sizeof entries)) > 0;)
      for (long off = 0; off < n;) {
        const auto* e = reinterpret_cast<const dirent64*>(entries + off);
        off += e->d_reclen;
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if ((e->d_type != DT_DIR && ::unlinkat(at, e->d_name, 0) == 0) ||
            ::unlinkat(at, e->d_name, AT_REMOVEDIR) == 0) {
          removed = true;
          continue;
        }
        struct stat st {};
        if (::fstatat(at, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode) ||
            st.st_dev != dev || stuck.holds(st))
          continue;
        const int fd = open_folder(at, e->d_name);
        if (fd < 0) continue;
        // A name is at most 255 bytes (NAME_MAX).
        std::memcpy(name, e->d_name, std::strlen(e->d_name) + 1);
        return fd;
      }
  }
  return -1;
}

// Removes name in the folder parent (AT_FDCWD: a path) with all it holds,
// making folders that a test left read-only writable first; only calls
// that are safe in a signal handler. True where it is gone. Folders of any
// depth go: each walk goes down from the top, never up through "..", to a
// folder without folders, and removes it; memory and open files stay the
// same however deep the folders are. A folder that cannot be removed is
// passed by afterwards, up to a limit.
inline bool remove_tree(int parent, const char* name) {
  if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) return true;
  const int top = open_folder(parent, name);
  if (top < 0) return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
  struct stat top_st {};
  static_cast<void>(::fstat(top, &top_st));
  Stuck stuck;
  for (;;) {
    int above = -1;  // the folder holding at; none where at is the top
    int at = top;
    char at_name[256] = {};  // its name in above
    for (int fd; (fd = first_folder(at, top_st.st_dev, stuck, at_name)) >= 0;) {
      if (above >= 0 && above != top) ::close(above);
      above = at;
      at = fd;
    }
    if (at == top) break;
    struct stat st {};
    const bool seen = ::fstat(at, &st) == 0;
    ::close(at);
    const bool gone = ::unlinkat(above, at_name, AT_REMOVEDIR) == 0 || errno == ENOENT;
    if (above != top) ::close(above);
    if (!gone && (!seen || !stuck.add(st))) break;
  }
  ::close(top);
  return ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

inline void on_stop(int signal) {
  const pid_t me = ::getpid();
  for (Slot& s : noted)
    if (s.state.load() == kGroup && s.owner == me) ::kill(-s.group, SIGKILL);
  for (Slot& s : noted)
    if (s.state.load() == kFolder && s.owner == me) remove_tree(AT_FDCWD, s.path);
  // Pending until the handler returns, then it ends the program.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigaction(signal, &plain, nullptr);
  ::raise(signal);
}

inline void handle_stops() {
  static std::atomic<bool> handled{false};
  if (handled.exchange(true)) return;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) continue;
    struct sigaction stop {};
    stop.sa_handler = on_stop;
    sigfillset(&stop.sa_mask);
    ::sigaction(signal, &stop, nullptr);
  }
}

// The slot now holding what is noted; none (-1) where every slot is taken
// or the path is too long.
inline int note(State state, const char* path, pid_t group) {
  if (std::strlen(path) >= sizeof(Slot::path)) return -1;
  handle_stops();
  for (int i = 0; i < static_cast<int>(std::size(noted)); ++i) {
    int expected = kFree;
    if (!noted[i].state.compare_exchange_strong(expected, kTaken)) continue;
    std::strcpy(noted[i].path, path);
    noted[i].group = group;
    noted[i].owner = ::getpid();
    noted[i].state.store(state);
    return i;
  }
  return -1;
}

}  // namespace stop_detail

// Notes a folder, or a process group, for as long as it lives.
class OnStop {
 public:
  OnStop() = default;
  ~OnStop() { forget(); }
  OnStop(const OnStop&) = delete;
  OnStop& operator=(const OnStop&) = delete;

  // folder (or a file) is removed where the program is stopped; noted
  // before it is made.
  void remove(const std::filesystem::path& folder) {
    forget();
    slot_ = stop_detail::note(stop_detail::kFolder, folder.c_str(), 0);
  }
  // The process group is killed where the program is stopped.
  void end(pid_t group) {
    forget();
    slot_ = stop_detail::note(stop_detail::kGroup, "", group);
  }
  void forget() {
    if (slot_ >= 0) stop_detail::noted[slot_].state.store(stop_detail::kFree);
    slot_ = -1;
  }

 private:
  int slot_ = -1;
};

}  // namespace kelo::test
