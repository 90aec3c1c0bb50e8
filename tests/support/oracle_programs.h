#pragma once
// Other programs the tests take as their oracles (Python and its modules,
// the sqlite3 tool, Info-ZIP, 7-Zip, LibreOffice, poppler's tools). A test skips
// only where such a program or module is not installed, and says which; one
// that is installed and fails fails the test, showing what it said. A failed
// run never reads as "missing", nor its empty output as a verdict.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/on_stop.h"

namespace kelo::test {

// Where program is found on PATH; empty where it is not.
inline std::string find_program(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::filesystem::path candidate =
        std::filesystem::path(folder.empty() ? "." : folder) / program;
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate.string();
  }
  return {};
}

// Why a test cannot run without program; nothing where it is installed.
inline std::optional<std::string> missing_program(const std::string& program,
                                                  const std::string& package) {
  if (!find_program(program).empty()) return std::nullopt;
  return program + " is missing: install " + package + " (scripts/setup does)";
}

// A shell command's run: its exit status (128 + the signal where one ended
// it, -1 where it could not be started), its output and its errors apart.
struct Ran {
  std::string command;
  int status = -1;
  std::string out, err;
};

namespace oracle_detail {

// In the child that leads the oracle's process group: runs argv (sh) with
// its output to out and its errors to err, and ends with its status (128 +
// the signal where one ended it). Where the test program ends, however it
// ends (SIGKILL too), the group is killed: what sh started goes with it.
[[noreturn]] inline void lead_group(pid_t test, int out, int err, char* const argv[]) {
  ::setpgid(0, 0);
  struct sigaction end_all {};
  end_all.sa_handler = [](int) { ::kill(0, SIGKILL); };
  ::sigaction(SIGTERM, &end_all, nullptr);
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigaction(SIGCHLD, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  static_cast<void>(::prctl(PR_SET_PDEATHSIG, SIGTERM));
  if (::getppid() != test) ::kill(0, SIGKILL);
  const pid_t sh = ::fork();
  if (sh == 0) {
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv("/bin/sh", argv);
    ::_exit(127);
  }
  ::close(out);
  int w = 0;
  while (sh > 0 && ::waitpid(sh, &w, 0) < 0 && errno == EINTR) {
  }
  ::_exit(sh < 0 ? 127 : WIFEXITED(w) ? WEXITSTATUS(w) : 128 + WTERMSIG(w));
}

inline std::string read_all(int fd) {
  std::string all;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n > 0)
      all.append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  return all;
}

}  // namespace oracle_detail

// Runs command with sh, waiting as long as it takes. It runs in a process
// group of its own, which ends with it (what it left running is killed) and
// with the test program, however that ends; its errors are kept in memory,
// not in a file.
inline Ran run_shell(const std::string& command) {
  Ran ran{command, -1, {}, {}};
  const int err = ::memfd_create("kelo-oracle-errors", MFD_CLOEXEC);
  int out[2] = {-1, -1};
  if (err < 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    ran.err = std::string("no pipe for sh: ") + std::strerror(errno) + "\n";
    if (err >= 0) ::close(err);
    return ran;
  }
  std::string sh = "sh", c = "-c", line = command;
  char* const argv[] = {sh.data(), c.data(), line.data(), nullptr};
  const pid_t test = ::getpid();
  const pid_t pid = fork_child();
  if (pid == 0) oracle_detail::lead_group(test, out[1], err, argv);
  ::close(out[1]);
  if (pid < 0) {
    ran.err = std::string("sh could not be started: ") + std::strerror(errno) + "\n";
  } else {
    ::setpgid(pid, pid);  // as the child does: the group is there for a stop at once
    OnStop on_stop;
    on_stop.end(pid);
    ran.out = oracle_detail::read_all(out[0]);
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    ::kill(-pid, SIGKILL);  // what the oracle left running; its group lives while it is unreaped
    ran.status = wait_for_child(pid).status;
  }
  ::close(out[0]);
  ::lseek(err, 0, SEEK_SET);
  ran.err += oracle_detail::read_all(err);
  ::close(err);
  return ran;
}

// Success where the run ended with status 0; else a failure showing the
// command, its status and what it said.
inline ::testing::AssertionResult ran_well(const Ran& ran) {
  if (ran.status == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "`" << ran.command << "` ended with status " << ran.status << "\n"
         << ran.err << ran.out;
}

// Whether a failed import says module (or a package that holds it) is not
// installed: Python's last word is then "ModuleNotFoundError: No module
// named ...". Any other failure, a Python that cannot start, a module that
// fails as it loads, says something is broken, not missing.
inline bool module_not_installed(const Ran& ran, const std::string& module) {
  std::string last;
  std::istringstream lines(ran.err);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) last = line;
  if (ran.status != 1) return false;
  for (std::string name = module;;) {
    if (last == "ModuleNotFoundError: No module named '" + name + "'") return true;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    name.erase(dot);
  }
}

// The Python asked for module: the system's first (scripts/setup installs
// the modules for it, while another Python may stand first on the path),
// then python3 on the path. One that lacks the module is passed over; the
// first that imports it is taken, as is the first that fails otherwise,
// with that failed run, so that the tests fail showing it.
struct PythonFor {
  std::string python;         // empty where no Python installed has the module
  std::optional<Ran> broken;  // the import that failed otherwise
};

inline const PythonFor& python_for(const std::string& module) {
  // What a Python imports depends on the paths it is given: asked again
  // where they have changed.
  static std::map<std::string, PythonFor> found;
  std::string key = module;
  for (const char* variable : {"PATH", "PYTHONPATH", "PYTHONHOME"}) {
    const char* value = std::getenv(variable);
    key += std::string(1, '\0') + (value != nullptr ? value : "");
  }
  if (const auto known = found.find(key); known != found.end()) return known->second;
  PythonFor f;
  for (const std::string candidate : {"/usr/bin/python3", "python3"}) {
    const bool installed = candidate.front() == '/' ? ::access(candidate.c_str(), X_OK) == 0
                                                    : !find_program(candidate).empty();
    if (!installed) continue;
    const Ran ran = run_shell(candidate + " -c 'import " + module + "'");
    if (ran.status != 0 && module_not_installed(ran, module)) continue;
    f.python = candidate;
    if (ran.status != 0) f.broken = ran;
    break;
  }
  return found[key] = f;
}

// Why a test cannot run without a Python that imports module; nothing where
// one does. A Python that fails otherwise fails the test, showing the
// import and what it said, and is run all the same.
inline std::optional<std::string> missing_python(const std::string& module) {
  const PythonFor& f = python_for(module);
  if (f.broken) {
    ADD_FAILURE() << "python3 fails, not for want of " << module << ": "
                  << ran_well(*f.broken).message();
    return std::nullopt;
  }
  if (!f.python.empty()) return std::nullopt;
  return "python3 with " + module + " is missing: run scripts/setup";
}

// Runs the script file with the Python asked for module, arguments as shell
// words after it. A Python without the module is a failed run too: a test
// checks missing_python first.
inline Ran run_python(const std::string& module, const std::filesystem::path& script,
                      const std::string& arguments = "") {
  const std::string& python = python_for(module).python;
  if (python.empty()) return Ran{"python3 " + script.string(), -1, {}, *missing_python(module)};
  return run_shell(python + " '" + script.string() + "' " + arguments);
}

// The lines a Python script of the test's own prints, run in folder by the
// Python that imports module. A script that fails fails the test, showing
// what it said; its lines are then none.
inline std::vector<std::string> python_lines(const std::string& module,
                                             const std::filesystem::path& folder,
                                             const std::string& script) {
  const std::filesystem::path py = folder / "judge.py";
  std::ofstream(py) << script;
  const Ran ran = run_python(module, py);
  if (ran.status != 0) {
    ADD_FAILURE() << "the test's Python script failed: " << ran_well(ran).message();
    return {};
  }
  std::vector<std::string> lines;
  std::istringstream in(ran.out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The value of a cell (sheet, reference such as "M4") of the workbook at
// path as openpyxl reads it: the program's reader is not its own judge.
// The script and the path it reads go to judge, a folder of the tests'.
inline std::string openpyxl_cell(const std::filesystem::path& path, const std::string& sheet,
                                 const std::string& reference,
                                 const std::filesystem::path& judge) {
  std::filesystem::create_directories(judge);
  std::ofstream(judge / "judged", std::ios::binary) << path.string();
  const std::vector<std::string> lines = python_lines(
      "openpyxl", judge,
      "import os, openpyxl\n"
      "here = os.path.dirname(os.path.abspath(__file__))\n"
      "path = open(os.path.join(here, 'judged'), encoding='utf-8', newline='').read()\n"
      "print(openpyxl.load_workbook(path)['" +
          sheet + "']['" + reference + "'].value)\n");
  return lines.empty() ? "<cannot read>" : lines.front();
}

// Marks the running test skipped for why, and lets it go on: what it checks
// without the missing program still counts, and a failure still fails it.
inline void skip_and_go_on(const std::string& why) {
  GTEST_SKIP() << why;
}

}  // namespace kelo::test

// Skips the test where reason (a missing_program or missing_python) says
// what is missing.
#define KELO_SKIP_IF_MISSING(reason) \
  if (const auto kelo_missing_ = (reason)) GTEST_SKIP() << *kelo_missing_
