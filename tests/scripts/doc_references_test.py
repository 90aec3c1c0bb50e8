#!/usr/bin/env python3
"""doc_references.py on a small checkout of its own: it passes the documents
as they are, whose spans hold each kind of word that is no reference, and it
fails, naming that reference at its file and line and no other, for each
reference broken in the documents or in the code they name, with ctest on
the path and, for ctest's options, without. The checkout holds this test and
the checker as ours does, so the names this file holds, right and broken,
stand in it. It is made in a temporary folder that is removed, also when the
test is stopped (TERM, INT, HUP).

Usage: doc_references_test.py <path of doc_references.py>.
"""

import concurrent.futures
import os
import signal
import subprocess
import sys
import tempfile

FIXTURE = {
    "CMakeLists.txt": """project(fixture CXX)
option(KELO_BUILD_APP "Build the application" ON)
add_subdirectory(src)
add_subdirectory(tools)
add_subdirectory(bench)
""",
    "tools/CMakeLists.txt": "add_executable(make_sample_conductors make_sample_conductors.cpp)\n",
    "bench/CMakeLists.txt": "add_executable(kelo_bench)\n",
    "src/lib/settings.cpp": """#include <cstdlib>
namespace lib {
void keep_choices() {
  save_setting("MultiLang", "ShowDialog", "0");
  save_multilang("LangId", "2");
}
const char* conductor_program() { return read_path("Seildatei", "Seildatenbanknamepluspfad"); }
const char* data_folder() { return std::getenv("KELO_APPDATA"); }
}  // namespace lib
""",
    "src/lib/save_report.h": """#pragma once
namespace lib {
// What a save says of the file it could not replace.
struct SaveReport {
  bool file_failed = false;
};
bool sticky_refusal(int mode);
bool open_help_file_saying_why(const char* name);
void settle();
}  // namespace lib
""",
    "src/lib/save_report.cpp": """#include "lib/save_report.h"
namespace lib {
const char* const kTransferFile = "Einseil1.dat";
bool sticky_refusal(int mode) { return mode != 0; }
bool open_help_file_saying_why(const char* name) { return name != nullptr; }
void settle() {}
}  // namespace lib
""",
    "tests/CMakeLists.txt": """add_custom_target(kelo_tests)
function(kelo_add_test name)
  add_executable(${name} ${ARGN})
endfunction()
kelo_add_test(test_lib SOURCES lib/save_report_test.cpp)
foreach(case plain_kill busy_machine)
  add_test(NAME scripts.test_as_nobody.${case} COMMAND bash run.sh ${case})
endforeach()
set(name scripts.doc_references)
add_test(NAME ${name} COMMAND python3 doc_references.py)
""",
    "tests/lib/save_report_test.cpp": """TEST(SafeFile, ReplacesWhole) {}
TEST_F(Form1Test, ShowsTheFirstPage) {}
TEST_F(WorkbookSaving, KeepsResults) {}
TEST_P(UserSettings, ChangeNothing) {}
INSTANTIATE_TEST_SUITE_P(HelpPdfs, UserSettings, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "German" : "English"; });
""",
    "scripts/run": """#!/bin/sh
# KELO_JOBS=N builds with N jobs.
jobs="${KELO_JOBS:-2}"
exec build/release/kelo "$@"
""",
    "scripts/test": """#!/bin/sh
if [ "${KELO_CORE_ONLY:-0}" = 1 ]; then cmake -S . -B build/core -DKELO_BUILD_APP=OFF; fi
ctest --output-on-failure
""",
    "scripts/test-as-nobody": "#!/bin/sh\nctest --output-on-failure \"$@\"\n",
    "data/conductors/Cu_95.dat": "",
    "data/help/quick.pdf": "",
    "README.md": """# Fixture

## Start it

    scripts/run

`KELO_JOBS=2 scripts/run` builds with two jobs. Not references: `host=`, `--bogus`,
`-R`, `0666`, `01.05.2024`, `.NAME.xlsx.kelo-XXXXXX`, `~/.config/Kelo`, `$KELO_APPDATA/x`,
`/root`, `build/test`, `<prefix>/bin/kelo`, `rm -rf '/tmp/tmp.Ab3dE5fG7h'`,
`record --input N > book.xlsx`, `*.db`, `xl/worksheets/sheet1.xml`, `ozm_8160.ini.240115`.

    cp data/conductors/Cu_95.dat "$HOME/.local/share/Kelo V.8.1/Einseil1.dat"
    xdg-open data/help/quick.pdf

- A list item, and below it no code block:

    its text names data/none, which only a code block would check.

Every limit: [in full](docs/guide.md#limits-in-full); [the start](#start-it).

## Settings

The choice is kept as `ShowDialog=0` under
`[MultiLang]`; the conductor program as `Seildatenbanknamepluspfad` in section `Seildatei`:

    printf '[MultiLang]\\nShowDialog=0\\nLangId=2\\n' >>~/.config/Kelo/Kelo.conf
    sed -i '/^\\[Seildatei\\]/a Seildatenbanknamepluspfad=none' ~/.local/share/ozm_8160.ini

## For developers

    cd build/test && QT_QPA_PLATFORM=offscreen ctest -R 'Workbook' --output-on-failure
    scripts/test-as-nobody -R '^SafeFile\\.'   # as the user nobody

`KELO_CORE_ONLY=1 scripts/test` builds the core alone (`-DKELO_BUILD_APP=OFF`);
`build/test/tests/test_lib --gtest_filter='Form1Test.*:SafeFile.*'` runs a few tests,
`cmake --build build/test --target kelo_tests` builds them all, and
`build/<dir>/tools/make_sample_conductors data/conductors` writes the samples.
Measure with `build/test/bench/kelo_bench`.
""",
    "docs/guide.md": """# The guide

- `sticky_refusal` in `src/lib/save_report.cpp` (`lib/save_report.h`, `save_report.*`,
  `*_test.cpp`, `save_report.h`, `Einseil1.dat`, `lib/save_report`): `open_help_file_saying_why`,
  `SaveReport::file_failed`, `lib::settle()`, `settle()`, `SaveReport`, `kTransferFile`.
- The tests `SafeFile.ReplacesWhole`, `WorkbookSaving.*`, `UserSettings.ChangeNothing`,
  `HelpPdfs/UserSettings.ChangeNothing`; `scripts.doc_references`,
  `scripts.test_as_nobody.*`, `test_as_nobody.plain_kill`.
- [For developers](../README.md#for-developers).

## Limits in full

None.
""",
}

# Where the checker runs without ctest: it takes ctest's options from the list
# kept beside it.
NO_CTEST = "no ctest"

# What is broken, as (file, text, broken text) edits, and the reference the
# checker must name for it, at the first line of the documents that holds it
# (and NO_CTEST where it runs without ctest).
BREAKS = [
    ("a function's name", [("docs/guide.md", "`sticky_refusal`", "`sticky_refusals`")],
     "`sticky_refusals`"),
    ("another", [("docs/guide.md", "saying_why`", "saying_whyy`")], "`open_help_file_saying_whyy`"),
    ("a class of a member", [("docs/guide.md", "SaveReport::", "SaveRepport::")],
     "`SaveRepport::file_failed`"),
    ("a member of a class", [("docs/guide.md", "::file_failed", "::file_faild")],
     "`SaveReport::file_faild`"),
    ("a function of a namespace", [("docs/guide.md", "lib::settle", "lib::settled")],
     "`lib::settled()`"),
    ("a call", [("docs/guide.md", "`settle()`", "`settles()`")], "`settles()`"),
    ("a name in CamelCase", [("docs/guide.md", "`SaveReport`", "`SaveReports`")], "`SaveReports`"),
    ("a constant", [("docs/guide.md", "`kTransferFile`", "`kTransferFiles`")], "`kTransferFiles`"),
    ("a function renamed in src/, its old name left in a comment",
     [("src/lib/save_report.h", "bool sticky_refusal",
       "// was sticky_refusal\nbool refuses_sticky"),
      ("src/lib/save_report.cpp", "sticky_refusal", "refuses_sticky")],
     "`sticky_refusal`"),
    ("a CTest name", [("docs/guide.md", "`scripts.doc_references`", "`scripts.doc_reference`")],
     "`scripts.doc_reference`"),
    ("the CTest names of a loop", [("docs/guide.md", "test_as_nobody.*", "test_as_nobdy.*")],
     "`scripts.test_as_nobdy.*`"),
    ("the tail of a CTest name",
     [("docs/guide.md", "test_as_nobody.plain_kill", "test_as_nobody.plain")],
     "`test_as_nobody.plain`"),
    ("a test", [("docs/guide.md", "SafeFile.ReplacesWhole", "SafeFile.ReplaceWhole")],
     "`SafeFile.ReplaceWhole`"),
    ("a suite", [("docs/guide.md", "`WorkbookSaving.*`", "`WorkbookSave.*`")], "`WorkbookSave.*`"),
    ("a test of a fixture", [("docs/guide.md", "`UserSettings.", "`UserSetting.")],
     "`UserSetting.ChangeNothing`"),
    ("a test of an instantiation", [("docs/guide.md", "HelpPdfs/", "HelpPdf/")],
     "`HelpPdf/UserSettings.ChangeNothing`"),
    ("a heading a link leads to", [("docs/guide.md", "## Limits in full", "## Limits in short")],
     "docs/guide.md#limits-in-full"),
    ("a heading of the same document", [("README.md", "## Start it", "## Start")], "#start-it"),
    ("a heading of another folder's document",
     [("README.md", "## For developers", "## Developers")],
     "../README.md#for-developers"),
    ("a document a link leads to", [("README.md", "(docs/guide.md#", "(docs/guides.md#")],
     "docs/guides.md#limits-in-full"),
    ("a path in a command of a code block",
     [("README.md", "data/conductors/Cu_95.dat \"", "data/conductors/Cu_96.dat \"")],
     "`data/conductors/Cu_96.dat`"),
    ("a document a command opens", [("README.md", "help/quick.pdf", "help/quick2.pdf")],
     "`data/help/quick2.pdf`"),
    ("a ctest pattern", [("README.md", "'Workbook'", "'Workbok'")], "`'Workbok'`"),
    ("a pattern of the pass as nobody", [("README.md", "'^SafeFile", "'^SaveFile")],
     "`'^SaveFile\\.'`"),
    ("a script a code block runs",
     [("README.md", "scripts/test-as-nobody", "scripts/test-as-nobdy")],
     "`scripts/test-as-nobdy`"),
    ("a script in a span", [("README.md", "2 scripts/run`", "2 scripts/runs`")], "`scripts/runs`"),
    ("a path of the checkout",
     [("docs/guide.md", "src/lib/save_report.cpp", "src/lib/save_reports.cpp")],
     "`src/lib/save_reports.cpp`"),
    ("a path from a folder of it", [("docs/guide.md", "`lib/save_report.h`", "`lib/save_reprt.h`")],
     "`lib/save_reprt.h`"),
    ("a path without its ending", [("docs/guide.md", "`lib/save_report`", "`lib/save_reprt`")],
     "`lib/save_reprt`"),
    ("a file name", [("docs/guide.md", "`save_report.h`", "`save_reprt.h`")], "`save_reprt.h`"),
    ("a file the code names", [("docs/guide.md", "`Einseil1.dat`", "`Einseil2.dat`")],
     "`Einseil2.dat`"),
    ("files of a name", [("docs/guide.md", "`save_report.*`", "`save_reprt.*`")], "`save_reprt.*`"),
    ("files of a pattern", [("docs/guide.md", "`*_test.cpp`", "`*_tests.cpp`")], "`*_tests.cpp`"),
    ("a settings key", [("README.md", "`ShowDialog=0`", "`ShowDialogs=0`")], "`ShowDialogs=0`"),
    ("a settings key printf writes", [("README.md", "\\nShowDialog=0", "\\nShowDialogs=0")],
     "`ShowDialogs=0`"),
    ("a settings key sed writes",
     [("README.md", "/a Seildatenbanknamepluspfad", "/a Seildatenbanknamenpluspfad")],
     "`Seildatenbanknamenpluspfad=none`"),
    ("a settings key renamed in src/", [("src/lib/settings.cpp", '"LangId"', '"LanguageId"')],
     "`LangId=2`"),
    ("the section of a key", [("README.md", "`[MultiLang]`;", "`[Seildatei]`;")],
     "`ShowDialog=0`"),
    ("a section", [("README.md", "`[MultiLang]`;", "`[MultiLng]`;")], "`[MultiLng]`"),
    ("a section printf writes", [("README.md", "'[MultiLang]", "'[MultiLng]")], "`[MultiLng]`"),
    ("a section named in a sentence", [("README.md", "section `Seildatei`", "section `Seildate`")],
     "`Seildate`"),
    ("a variable", [("README.md", "`KELO_JOBS=2", "`KELO_JOB=2")], "`KELO_JOB=2`"),
    ("another", [("README.md", "`KELO_CORE_ONLY=1", "`KELO_CORE_ONY=1")], "`KELO_CORE_ONY=1`"),
    ("a variable of a path", [("README.md", "`$KELO_APPDATA/x`", "`$KELO_APPDAT/x`")],
     "`$KELO_APPDAT/x`"),
    ("a variable the scripts no longer read, named in their comments",
     [("scripts/run", "${KELO_JOBS", "${KELO_BUILD_JOBS")], "`KELO_JOBS=2`"),
    ("a build option", [("README.md", "-DKELO_BUILD_APP=OFF`", "-DKELO_BUILD_AP=OFF`")],
     "`-DKELO_BUILD_AP=OFF`"),
    ("a build option the CMake files no longer have, given by a script",
     [("CMakeLists.txt", "option(KELO_BUILD_APP", "option(KELO_APP")], "`-DKELO_BUILD_APP=OFF`"),
    ("a suite of a test filter", [("README.md", "'Form1Test.*", "'Form1Tst.*")],
     "`--gtest_filter='Form1Tst.*:SafeFile.*'`"),
    ("a suite renamed in tests/",
     [("tests/lib/save_report_test.cpp", "(Form1Test,", "(Form1Tests,")],
     "`--gtest_filter='Form1Test.*:SafeFile.*'`"),
    ("a program of the build", [("README.md", "make_sample_conductors data", "make_samples data")],
     "`build/<dir>/tools/make_samples`"),
    ("a program in another folder of the build",
     [("README.md", "`build/test/bench/kelo_bench`", "`build/test/kelo_bench`")],
     "`build/test/kelo_bench`"),
    ("a program renamed in the CMake files",
     [("bench/CMakeLists.txt", "kelo_bench", "kelo_benchmarks")],
     "`build/test/bench/kelo_bench`"),
    ("a test program a function of the CMake files makes",
     [("tests/CMakeLists.txt", "kelo_add_test(test_lib", "kelo_add_test(test_library")],
     "`build/test/tests/test_lib`"),
    ("a build target", [("README.md", "--target kelo_tests", "--target kelo_test")], "`kelo_test`"),
    ("an option of ctest", [("README.md", "--output-on-failure", "--output-on-failur")],
     "`--output-on-failur`"),
    ("an option of ctest, where there is no ctest",
     [("README.md", "--output-on-failure", "--output-on-failur")], "`--output-on-failur`",
     NO_CTEST),
    ("an option of a script that hands them to ctest",
     [("README.md", "test-as-nobody -R", "test-as-nobody --tests-regx")], "`--tests-regx`"),
    ("an option given to a script that takes none",
     [("README.md", "scripts/test` builds", "scripts/test --core` builds")], "`--core`"),
]


def write(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def check(checker, root, path=None):
    """The checker's status, the references it names, and all it printed."""
    env = dict(os.environ, PATH=path) if path else None
    run = subprocess.run([sys.executable, checker, root], capture_output=True, text=True, env=env)
    said = run.stdout.splitlines()
    return (run.returncode, [line for line in said if not line.startswith("doc_references:")],
            os.linesep.join(said) + run.stderr)


def where(files, reference):
    """The document and line that first hold a reference's text."""
    text = reference.strip("`")
    for name in sorted(n for n in files if n.endswith(".md")):
        for number, line in enumerate(files[name].splitlines(), 1):
            if text in line:
                return f"{name}:{number}:"
    raise AssertionError(f"no document of the fixture holds {text!r}")


def broken(files, edits):
    files = dict(files)
    for name, text, broken_text in edits:
        if text not in files[name]:
            raise AssertionError(f"the fixture's {name} lacks {text!r}")
        files[name] = files[name].replace(text, broken_text, 1)
    return files


def main():
    checker = os.path.abspath(sys.argv[1])
    # The checker and this test stand in the checkout as they do in ours: the
    # names this file holds, right and broken, are no names of the code.
    for name, path in (("doc_references.py", checker), ("doc_references_test.py", __file__)):
        with open(path, encoding="utf-8") as f:
            FIXTURE[f"tests/scripts/{name}"] = f.read()
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda n, _: sys.exit(128 + n))
    failures = []
    with tempfile.TemporaryDirectory(prefix="kelo-docref-") as tmp:
        nothing = os.path.join(tmp, "no-ctest")  # a PATH without ctest
        os.mkdir(nothing)
        root = os.path.join(tmp, "checkout")
        write(root, FIXTURE)
        for path in (None, nothing):
            status, lines, said = check(checker, root, path)
            kept = "doc_references_ctest_options.txt" in said
            if status != 0 or lines or kept != bool(path):
                failures.append(f"the documents as they are{' without ctest' if path else ''}: "
                                f"status {status}, it said\n{said}")

        def case(number, what, edits, reference, how=None):
            files = broken(FIXTURE, edits)
            write(os.path.join(tmp, f"case{number}"), files)
            status, lines, said = check(checker, os.path.join(tmp, f"case{number}"),
                                        nothing if how == NO_CTEST else None)
            at = where(files, reference)
            if status != 1 or len(lines) != 1 or not lines[0].startswith(at) \
                    or reference not in lines[0]:
                return f"{what} broken ({at} {reference}): status {status}, it said\n{said}"
            return None

        pool = concurrent.futures.ThreadPoolExecutor(4)
        try:
            runs = [pool.submit(case, n, *b) for n, b in enumerate(BREAKS)]
            failures += [f for f in (run.result() for run in runs) if f]
        finally:
            # A stopped test waits only for the runs under way, then removes its folder.
            pool.shutdown(wait=True, cancel_futures=True)
    for failure in failures:
        print(f"doc_references_test: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
