#!/usr/bin/env python3
"""doc_references.py on a small checkout of its own: it passes the documents
as they are, whose spans hold each kind of word that is no reference, and it
fails, naming that reference and no other, for each reference broken in the
documents or in the code they name. The checkout is made in a temporary
folder that is removed, also when the test is stopped (TERM, INT, HUP).

Usage: doc_references_test.py <path of doc_references.py>.
"""

import os
import signal
import subprocess
import sys
import tempfile

FIXTURE = {
    "CMakeLists.txt": "project(fixture CXX)\nadd_subdirectory(src)\n",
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
    "tests/CMakeLists.txt": """kelo_add_test(test_lib SOURCES lib/save_report_test.cpp)
foreach(case plain_kill busy_machine)
  add_test(NAME scripts.test_as_nobody.${case} COMMAND bash run.sh ${case})
endforeach()
set(name scripts.doc_references)
add_test(NAME ${name} COMMAND python3 doc_references.py)
""",
    "tests/lib/save_report_test.cpp": """TEST(SafeFile, ReplacesWhole) {}
TEST_F(WorkbookSaving, KeepsResults) {}
TEST_P(UserSettings, ChangeNothing) {}
INSTANTIATE_TEST_SUITE_P(HelpPdfs, UserSettings, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "German" : "English"; });
""",
    "scripts/run": "#!/bin/sh\n",
    "scripts/test-as-nobody": "#!/bin/sh\n",
    "data/conductors/Cu_95.dat": "",
    "data/help/quick.pdf": "",
    "README.md": """# Fixture

## Start it

    scripts/run

`KELO_JOBS=2 scripts/run` builds with two jobs. Not references: `ShowDialog=0`, `--bogus`,
`-R`, `0666`, `01.05.2024`, `.NAME.xlsx.kelo-XXXXXX`, `~/.config/Kelo`, `$KELO_APPDATA/x`,
`/root`, `build/test`, `<prefix>/bin/kelo`, `rm -rf '/tmp/tmp.Ab3dE5fG7h'`,
`record --input N > book.xlsx`, `*.db`, `xl/worksheets/sheet1.xml`, `ozm_8160.ini.240115`.

    cp data/conductors/Cu_95.dat "$HOME/.local/share/Kelo V.8.1/Einseil1.dat"
    xdg-open data/help/quick.pdf

- A list item, and below it no code block:

    its text names data/none, which only a code block would check.

Every limit: [in full](docs/guide.md#limits-in-full); [the start](#start-it).

## For developers

    cd build/test && QT_QPA_PLATFORM=offscreen ctest -R 'Workbook' --output-on-failure
    scripts/test-as-nobody -R '^SafeFile\\.'   # as the user nobody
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

# What is broken, as (file, text, broken text) edits, and the reference the
# checker must name for it.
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
]


def write(root, files):
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def check(checker, root):
    run = subprocess.run([sys.executable, checker, root], capture_output=True, text=True)
    return run.returncode, run.stdout.splitlines(), run.stderr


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
        root = os.path.join(tmp, "checkout")
        write(root, FIXTURE)
        status, lines, err = check(checker, root)
        if status != 0 or lines:
            failures.append(f"the documents as they are: status {status}, it said\n"
                            f"{os.linesep.join(lines)}{err}")
        for number, (what, edits, reference) in enumerate(BREAKS):
            case = os.path.join(tmp, f"case{number}")
            write(case, broken(FIXTURE, edits))
            status, lines, err = check(checker, case)
            if status != 1 or len(lines) != 1 or reference not in lines[0]:
                failures.append(f"{what} broken ({reference}): status {status}, it said\n"
                                f"{os.linesep.join(lines)}{err}")
    for failure in failures:
        print(f"doc_references_test: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
