// A test program that is stopped (its output closed, as where ctest is
// ended by any signal; a TERM, an INT, a HUP) leaves nothing in the
// temporary folder, a folder a hundred levels deep included, the oracle it
// runs ends with it, and then it ends by that signal; where it is killed
// (SIGKILL) its folders stay, but the oracle ends all the same. A signal
// ignored as it started (a HUP under nohup) stays ignored.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/file_faults.h"

extern char** environ;

namespace kelo::test {
namespace {

namespace fs = std::filesystem;

struct Stop {
  const char* name;
  const char* how;  // what the program does once ready: "print" or "oracle"
  int signal;       // 0: its output is closed
  int ignored = 0;  // a signal ignored as it starts, sent before the stop
};

// Whether process pid runs (a zombie does not).
bool runs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && line.compare(close + 2, 1, "Z") != 0;
}

// Whether process pid ignores signal, as its status tells.
bool ignores(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigIgn:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1) != 0;
  ADD_FAILURE() << "/proc/" << pid << "/status tells no ignored signals";
  return false;
}

// Waits, at most the patience, until done says yes.
template <typename Done>
bool within_patience(Done done) {
  const auto until = std::chrono::steady_clock::now() + kChildPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The program started with its own TMPDIR and a stand-in soffice first on
// the path; its output to out.
pid_t start_program(const fs::path& base, const Stop& stop, int out) {
  std::vector<std::string> env{"TMPDIR=" + (base / "tmp").string(),
                               std::string("KELO_STOPPED_HOW=") + stop.how};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.rfind("TMPDIR=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0) continue;
    env.push_back(v.rfind("PATH=", 0) == 0 ? "PATH=" + (base / "bin").string() + ":" + v.substr(5)
                                           : v);
  }
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string program = KELO_STOPPED_PROGRAM;
  char* const argv[] = {program.data(), nullptr};
  const pid_t pid = fork_child();
  if (pid == 0) {
    ::dup2(out, 1);
    // As a shell starts it, whatever this program was started with.
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
      ::signal(signal, signal == stop.ignored ? SIG_IGN : SIG_DFL);
      sigaddset(&stops, signal);
    }
    ::sigprocmask(SIG_UNBLOCK, &stops, nullptr);
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  return pid;
}

class StoppedProgram : public ::testing::TestWithParam<Stop> {};

TEST_P(StoppedProgram, LeavesNothingAndItsOracleEnds) {
  const Stop& stop = GetParam();
  SharedTempDir base;
  fs::create_directories(base.path() / "tmp");
  fs::create_directories(base.path() / "bin");
  ::chmod((base.path() / "tmp").c_str(), 0755);  // the shared folder's, for root too
  const fs::path oracle_pid = base.path() / "oracle.pid";
  const fs::path soffice = base.path() / "bin" / "soffice";
  // It waits longer than the test waits for it to end.
  std::ofstream(soffice) << "#!/bin/sh\nsleep 3600 &\necho $! > '" << oracle_pid.string()
                         << "'\nwait\n";
  ::chmod(soffice.c_str(), 0755);
  int out[2];
  ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
  const pid_t pid = start_program(base.path(), stop, out[1]);
  ::close(out[1]);
  ASSERT_GT(pid, 0);
  std::string said;
  char buf[256];
  for (ssize_t n; said.find("ready\n") == std::string::npos && readable_within(out[0]) &&
                  (n = ::read(out[0], buf, sizeof buf)) > 0;)
    said.append(buf, static_cast<std::size_t>(n));
  ASSERT_NE(said.find("ready\n"), std::string::npos) << said;
  std::vector<std::string> made;  // each folder's kind: its name up to its second '-'
  for (const std::string& name : folder_names(base.path() / "tmp"))
    made.push_back(name.substr(0, name.find('-', 5)));
  EXPECT_EQ(made, (std::vector<std::string>{"kelo-runtime", "kelo-shared", "kelo-test"}));
  pid_t oracle = 0;
  if (std::string(stop.how) == "oracle") {
    ASSERT_TRUE(within_patience([&] { return std::ifstream(oracle_pid) >> oracle; }));
  }
  if (stop.ignored != 0) {
    EXPECT_TRUE(ignores(pid, stop.ignored)) << "signal " << stop.ignored << " is caught";
    ::kill(pid, stop.ignored);
  }
  if (stop.signal == 0)
    ::close(out[0]);
  else
    ::kill(pid, stop.signal);
  const ChildEnd end = wait_for_child(pid);
  EXPECT_FALSE(end.hung);
  EXPECT_EQ(end.signal, stop.signal != 0 ? stop.signal : SIGPIPE)
      << "it ended with status " << end.status;
  if (stop.signal != 0) ::close(out[0]);
  if (oracle != 0) {
    const bool ended = within_patience([&] { return !runs(oracle); });
    EXPECT_TRUE(ended) << "the oracle runs on";
    if (!ended) ::kill(oracle, SIGKILL);
  }
  if (stop.signal != SIGKILL) {
    EXPECT_EQ(folder_names(base.path() / "tmp"), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedProgram,
    ::testing::Values(Stop{"OutputClosed", "print", 0}, Stop{"Terminated", "oracle", SIGTERM},
                      Stop{"Interrupted", "oracle", SIGINT}, Stop{"HungUp", "oracle", SIGHUP},
                      Stop{"Killed", "oracle", SIGKILL},
                      Stop{"TerminatedAfterAnIgnoredHangUp", "oracle", SIGTERM, SIGHUP}),
    [](const ::testing::TestParamInfo<Stop>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelo::test
