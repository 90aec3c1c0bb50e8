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

// Removes name in the folder parent (AT_FDCWD: a path) with all it holds,
// making folders that a test left read-only writable first; only calls
// that are safe in a signal handler. True where it is gone.
inline bool remove_tree(int parent, const char* name, int depth) {
  if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) return true;
  if (depth > 32) return false;
  static_cast<void>(::fchmodat(parent, name, S_IRWXU, 0));
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  alignas(dirent64) char entries[1024];
  // Entries removed while a folder is read may hide others: read again
  // until a pass removes nothing.
  for (bool removed = true; removed;) {
    removed = false;
    ::lseek(fd, 0, SEEK_SET);
    for (long n; (n = ::syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0;)
      for (long at = 0; at < n;) {
        const auto* e = reinterpret_cast<const dirent64*>(entries + at);
        at += e->d_reclen;
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
          removed = remove_tree(fd, e->d_name, depth + 1) || removed;
      }
  }
  ::close(fd);
  return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

inline void on_stop(int signal) {
  const pid_t me = ::getpid();
  for (Slot& s : noted)
    if (s.state.load() == kGroup && s.owner == me) ::kill(-s.group, SIGKILL);
  for (Slot& s : noted)
    if (s.state.load() == kFolder && s.owner == me) remove_tree(AT_FDCWD, s.path, 0);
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

  // folder is removed where the program is stopped; noted before it is made.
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
