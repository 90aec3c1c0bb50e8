#!/usr/bin/env python3
"""Checks that what README.md and docs/*.md name still exists.

It reads the checkout once, without a build: its files and folders (but
build*/ and .git), and the code, the C++, CMake, Python and shell files under
src/, tests/, tools/, bench/, scripts/ and .ci/ (and the top CMakeLists.txt)
without their comments, and without this checker, its test and what they keep
beside them (doc_references*: the names they hold, right or broken, are no
words of the code). Then it checks every link of the documents, every
word of their backticked spans, and every word of the lines of their code
blocks (fenced, or indented by four after a blank line outside a list). A
span may go on over a line break, as in Markdown. A span or line with blanks
is split into words as the shell splits it (a word in quotes stays one), and
is a command from `&&`, `||`, `|` or `;` on. Each word is checked by the
first rule that fits it:

- What a user types to set up a run:
  - A settings key: `KEY=value` or `KEY` under a section the text names
    right after it (`ShowDialog=0` under `[MultiLang]`, `Einseil1_dat` in
    section `Seildatei`), or after `[Section]` in a text in quotes of a
    command (printf's '[MultiLang]\\nLangId=2', sed's
    '/^\\[Seildatei\\]/a Seildatenbanknamepluspfad=none'), must be a string
    of the program's C++ (src/), and where the program names sections just
    before it (`"Seildatei", "Einseil1_dat"`), be under one of those. A
    section (`[MultiLang]`, section `Tumi`) must be a string of it too.
  - A KELO_ variable set or used (`KELO_JOBS=2`, `$KELO_APPDATA/x`) must be
    read by the code: `$KELO_X` or `${KELO_X` of a shell script, `$ENV{KELO_X}`
    of a CMake file, "KELO_X" in C++ or Python.
  - A build option (`-DKELO_BUILD_APP=OFF`) must be an option() or a
    set(... CACHE ...) of the CMake files; CMake's own (`-DCMAKE_...`) is not
    checked.
  - A test filter (`--gtest_filter='Form1Test.*:SafeFile.*-SafeFile.Slow'`):
    each of its patterns must match the full name of a test (below).
  - A program of a build (`build/test/bench/kelo_bench`,
    `build/<dir>/tools/make_sample_conductors`) must be made by an
    add_executable() of the CMakeLists.txt of that folder (`bench/`,
    `tools/`), or by a call there of a function() whose add_executable()
    takes the name it is given (kelo_add_test). A build folder
    (`build/test`), a folder of the checkout's in it, or a file with an
    ending there is not checked. The word after `--target` must be a target
    (add_executable, add_library, add_custom_target, or such a function).
  - An option given to ctest (`--output-on-failure`, `-j8`,
    `--no-tests=error`) must be one `ctest --help` names (where there is no
    ctest, doc_references_ctest_options.txt beside this file lists them).
    One given to a script of scripts/ must be one of ctest's where the script
    hands its arguments to ctest (`"$@"`, or an array, on a line of ctest),
    else one its code looks for (a `case` pattern, a comparison, argparse);
    it is not checked where the script hands them to another program
    (`exec ... "$@"`).
  - A ctest pattern: the word after `-R` or `--tests-regex` in a command of
    `ctest` or `scripts/test-as-nobody`, a regular expression, must be found
    in the CTest name of a test (below).
- Not a reference: a number or date (`0666`, `01.05.2024`), another option
  (`--bogus` alone, `-rf`), another assignment (`QT_QPA_PLATFORM=offscreen`,
  `pid=`), a name with a placeholder (NAME, FILE, XXXX, USER, KEY, SHEET,
  VIEWER: `.NAME.xlsx.kelo-XXXXXX`), a word in quotes (a text, `'/root'`),
  the file an example command writes to (after `>`), a word that begins with
  another sign (`~/.config/Kelo`, `$XDG_DATA_HOME`, `<v>`, `{{in_KEY}}`,
  `.xlsx`), and the few words NOT_REFERENCES lists.
- A test: `Suite.Test` must be a TEST, TEST_F or TEST_P of the C++ under
  tests/ (suite or fixture and name), `Suite.*` a suite or fixture of one,
  and `Prefix/Fixture.Test` a TEST_P whose fixture an
  INSTANTIATE_TEST_SUITE_P(Prefix, Fixture, ...) instantiates. CTest knows
  them (gtest_discover_tests) as `Suite.Test` and `Prefix/Fixture.Test/Value`,
  the value being any string the instantiation writes, or `0`.
- A path (a word with a `/`): one that begins with a top-level folder of the
  checkout (`src/platform/safe_file.h`, `scripts/test`) must name a file or
  folder from the checkout's top, one that begins with the name of a folder
  of it (`platform/workbook.h`, `support/x_selection.h`) a file or folder
  from some folder on; `*` and `?` match as in a shell, and a name without
  its ending (`excel/advice`) stands for its files. Other words with a `/`
  (`/root`, `xl/worksheets/sheet1.xml`) are not in the checkout.
- A file name (a word with an ending that files of the checkout have, or
  one of PROGRAM_FILE_ENDINGS): `safe_file.cpp`, `kelo_quicktutorial.pdf`
  must be the name of a file of the checkout, or one the code writes
  (`Einseil1.dat`); a pattern (`*_test.cpp`, `case_browser.*`, `ks_form1*`)
  must match one, where `name.*` may also stand for CTest names (below), and
  a pattern of the program's files (`*.db`) is none. A name with such an
  ending within it (`ozm_8160.ini.240115`) is one the program makes.
- A CTest name that CMake gives (lower case with dots: `scripts.setup`,
  `held_calls_skip.*`, or the tail of one from a dot on, `kernel_here.on_*`)
  must match a name of an add_test(NAME ...) of a CMake file under tests/,
  each `${var}` in it taking each value the foreach() over var that holds
  the add_test gives, else those the set() and list(APPEND) of var before
  it give, or any text.
- A name of the code, once `()`, `(...)`, `{...}`, `<...>` or `[...]` after
  it is dropped: `A::b` (each step, `b` a word of a file that defines the
  class, struct, namespace or enum `A`, or of its .h/.cpp sibling, or the
  code writes `A::b`), a name with an underscore (`open_help_file`,
  `KELO_JOBS`, `BM_SaveManyEntries`), one in CamelCase (`SaveReport`,
  `kLeftoverTempAge`, `QString`, `setText`) and any name with a call after
  it (`settle()`) must be a word of the code.
- Any other word (`sudo`, `fsync`, `Tumi`, `model`) is not checked.

A link (`[testing](testing.md)`, an image) outside a span or code block
must lead to a file, and its `#anchor` to a heading of the document it leads
to, as GitHub makes them: the heading's text without links, `` ` `` and
`*`, in lower case, without what is neither a letter, a digit, `_`, `-` nor
a blank, with blanks as `-`, and `-1`, `-2` after a repeated one.

Usage: doc_references.py <checkout>. Prints every reference that is not
found with its file and line, then, on three lines beginning with
"doc_references:", how many spans, lines of code blocks and links it read,
and how many words of each kind it checked and left unchecked; fails when a
reference is not found.
"""

import fnmatch
import glob
import os
import re
import shlex
import subprocess
import sys

CODE = ("src", "tools", "tests", "bench", "scripts", ".ci")
# This checker, its test and what they keep beside it: their names, right and
# broken, are no words of the code.
OWN = os.path.splitext(os.path.basename(__file__))[0]
# Spans that fit a rule of references and are none, each said in its document:
NOT_REFERENCES = {
    "short_circuit/core",  # the pure files of src/short_circuit (layer table)
    "01report.xlsx", "02report.xlsx",  # workbooks of a user, for an example
}
# Endings of the files the program reads and writes, besides those of the checkout.
PROGRAM_FILE_ENDINGS = {"db", "mdb", "ini", "conf", "xlsx", "xls", "ods", "dat", "pdf", "xml",
                        "log"}
PLACEHOLDER = re.compile(r"(?<![A-Za-z_])(?:NAME|FILE|XXXX+|USER|KEY|SHEET|VIEWER)(?![A-Za-z_])")
SPAN = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
CPP_NOISE = re.compile(r"//[^\n]*|/\*.*?\*/|\"(?:\\.|[^\"\\\n])*\"", re.S)
WORD = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
DOTTED_IN_CODE = re.compile(r"(?<![\w+-])[\w+-]+(?:\.[\w+-]+)+")
DEFINES = re.compile(r"\b(?:class|struct|namespace|enum(?:\s+class)?|union)\s+(\w+(?:::\w+)*)")
QUALIFIED_IN_CODE = re.compile(r"\b\w+(?:::\w+)+")
TEST_MACRO = re.compile(r"\bTEST(?:_F|_P)?\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)")
INSTANTIATE = re.compile(r"\bINSTANTIATE_TEST_SUITE_P\s*\(\s*(\w+)\s*,\s*(\w+)\s*,")
STRING = re.compile(r"\"((?:\\.|[^\"\\\n])*)\"")
ADD_TEST = re.compile(r"\badd_test\s*\(\s*NAME\s+(\S+)")
SET = re.compile(r"\b(?:set\s*\(|list\s*\(\s*APPEND\s)\s*(\w+)\s+([^)]*)\)")
FOREACH = re.compile(r"\bforeach\s*\(\s*(\w+)\s+(IN\s+LISTS\s+)?([^)]*)\)")

SECTION_AND_KEY = re.compile(r"\"(\w+)\"\s*,\s*\"(\w+)\"")
QUOTED_VARIABLE = re.compile(r"[\"'](KELO_[A-Z0-9_]+)[\"']")
SHELL_VARIABLE = re.compile(r"\$\{?(KELO_[A-Z0-9_]+)")
CMAKE_VARIABLE = re.compile(r"\bENV\{(KELO_[A-Z0-9_]+)\}")
CMAKE_OPTION = re.compile(r"\b(?:option|cmake_dependent_option)\s*\(\s*(\w+)"
                          r"|\bset\s*\(\s*(\w+)\s[^)]*\bCACHE\b")
FUNCTION = re.compile(r"\bfunction\s*\(\s*(\w+)\s+(\w+)")
TARGET = re.compile(r"\b(add_executable|add_library|add_custom_target)\s*\(\s*([\w.+-]+)")
# An option a script looks for: a `case` pattern (`-R|--tests-regex)`), a
# comparison (`[ "$1" = --all ]`), argparse's add_argument("--all").
SCRIPT_OPTION = re.compile(r"^\s*[\"']?(--?[A-Za-z][\w-]*(?:\|--?[A-Za-z][\w-]*)*)[\"']?\)"
                           r"|=\s*[\"']?(--?[A-Za-z][\w-]*)[\"']?\s*\]"
                           r"|add_argument\(\s*[\"'](--?[A-Za-z][\w-]*)", re.M)
CTEST_OPTION = re.compile(r"(?:^\s*|,\s*)(--?[A-Za-z][\w.-]*)")

BUILD_OPTION = re.compile(r"^-D([A-Za-z_]\w*)(?::\w+)?=")
GTEST_FILTER = re.compile(r"^--gtest_filter=(.+)$")
VARIABLE = re.compile(r"^(?:\$\{?(KELO_[A-Z0-9_]+)|(KELO_[A-Z0-9_]+)=)")
SECTION = re.compile(r"^\[(\w+)\]$")
# A span the text puts under a section: `KEY=value` under `[Section]`,
# `KEY` in section `Section` (maybe after more keys: `A`, `B` in section ...).
SECTION_AFTER = re.compile(r"^(?:\s*,\s*`\w+`)*\s*(?:under|in section)\s+`\[?(\w+)\]?`")

# The kinds of words, in the order the summary names them.
CHECKED = ("names of the code", "paths", "file names", "tests", "CTest names", "ctest patterns",
           "gtest filters", "settings keys", "settings sections", "KELO_ variables",
           "build options", "programs of the build", "build targets", "ctest options",
           "script options")
UNCHECKED = ("other words", "texts in quotes", "numbers", "other options", "other assignments",
             "names with a placeholder", "paths outside the checkout",
             "words that begin with a sign",
             "names the program makes", "files an example writes", "CMake's own variables",
             "listed words", "signs")

NUMBER = re.compile(r"^[+-]?[0-9][0-9.,:x%-]*$")
ASSIGNMENT = re.compile(r"^[A-Za-z_][\w.]*=")
QUALIFIED = re.compile(r"^~?[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)+$")
WITH_UNDERSCORE = re.compile(r"^[A-Za-z][A-Za-z0-9]*(?:_[A-Za-z0-9]+)+$")
CAMEL = re.compile(r"^(?:[a-z][a-z0-9]*[A-Z]|[A-Z]+[a-z0-9]+[A-Z]|[A-Z]{2,}[a-z])[A-Za-z0-9]*$")
STEM_PATTERN = re.compile(r"^(?=[a-z0-9_*?]*[a-z0-9])[a-z0-9_]*[*?][a-z0-9_*?]*$")
CALL = re.compile(r"^([A-Za-z_]\w*(?:::\w+)*)(?:\(.*\)?|\{.*\}?|<.*>?|\[.*\]?)$")
SUITE_TEST = re.compile(r"^(?:([A-Z]\w*)/)?([A-Z]\w*)\.([A-Z]\w*|\*)(?:/\w+)?$")
DOTTED = re.compile(r"^[a-z][a-z0-9_]*(?:\.[a-z0-9_*]+)+$")
FILE_NAME = re.compile(r"^[A-Za-z0-9_*?][\w+*?-]*(?:\.[\w+*?-]+)*\.(?:[A-Za-z][A-Za-z0-9]*|\*)$")


def documents(root):
    yield os.path.join(root, "README.md")
    yield from sorted(glob.glob(os.path.join(root, "docs", "*.md")))


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def without_comments(path, text):
    """The code of a file: C++ without comments (its strings kept), a script
    without its comment lines."""
    if path.endswith((".cpp", ".h")):
        return CPP_NOISE.sub(lambda m: m.group() if m.group().startswith('"') else " ", text)
    return "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("#"))


def is_script(folder, name):
    """Whether a file is code besides C++: CMake, Python and shell files, and
    the programs without an ending of scripts/ and .ci/."""
    if name == "CMakeLists.txt" or name.endswith((".cmake", ".py", ".sh", ".bash")):
        return True
    return "." not in name and folder in ("scripts", ".ci")


class Index:
    """What the checkout holds, read once: its files and folders, the words of
    its code, the classes and namespaces the code defines, its tests."""

    def __init__(self, root):
        self.root = root
        self.tops = set()
        self.paths = set()  # every file and folder, relative to the root
        self.folder_names = set()
        self.file_names = set()
        self.words = set()
        self.file_words = {}  # C++ file without its ending -> its words
        self.defined_in = {}  # class, struct, namespace or enum -> files without ending
        self.qualified = set()  # "A::b" as the code writes it
        self.code_file_names = set()
        self.tests = set()  # (suite or fixture, test)
        self.gtest_names = []  # the CTest names gtest_discover_tests gives
        self.cmake_names = []  # the CTest names add_test gives, `*` for any text
        self.strings = set()  # the string literals of the program (src/)
        self.setting_sections = {}  # key -> the sections the program names before it
        self.variables = set()  # the KELO_* environment variables the code reads
        self.cmake_options = set()  # option() and set(... CACHE ...) of the CMake files
        self.targets = {}  # target of the CMake files -> folders whose CMakeLists.txt makes it
        self.programs = {}  # the same for the programs (add_executable) alone
        self.scripts = {}  # scripts/NAME -> the options it takes, "ctest", or None
        self.read_tree()
        self.read_code()
        self.read_cmake_tests()

    def read_code(self):
        cpp = {}
        cmake = {}  # CMake file -> its code
        for folder in CODE:
            for base, folders, files in os.walk(os.path.join(self.root, folder)):
                folders[:] = [f for f in folders if not f.startswith(OWN)]
                for name in files:
                    path = os.path.join(base, name)
                    if name.startswith(OWN):
                        continue
                    if name.endswith((".cpp", ".h")):
                        cpp[path] = without_comments(path, read(path))
                        self.read_cpp(path, cpp[path])
                        if folder == "src":
                            self.read_program_strings(cpp[path])
                        self.variables.update(QUOTED_VARIABLE.findall(cpp[path]))
                    elif is_script(folder, name):
                        code = without_comments(path, read(path))
                        self.words.update(WORD.findall(code))
                        self.code_file_names.update(DOTTED_IN_CODE.findall(code))
                        if name == "CMakeLists.txt" or name.endswith(".cmake"):
                            cmake[path] = code
                            self.variables.update(CMAKE_VARIABLE.findall(code))
                        elif name.endswith(".py"):
                            self.variables.update(QUOTED_VARIABLE.findall(code))
                        else:
                            self.variables.update(SHELL_VARIABLE.findall(code))
                        if base == os.path.join(self.root, "scripts"):
                            self.scripts[f"scripts/{name}"] = script_options(name, code)
        top = os.path.join(self.root, "CMakeLists.txt")
        cmake[top] = without_comments(top, read(top))
        self.words.update(WORD.findall(cmake[top]))
        self.variables.update(CMAKE_VARIABLE.findall(cmake[top]))
        self.read_cmake(cmake)
        tests = os.path.join(self.root, "tests", "")
        self.read_tests({path: code for path, code in cpp.items() if path.startswith(tests)})

    def read_tree(self):
        for base, folders, files in os.walk(self.root):
            rel = os.path.relpath(base, self.root)
            if rel == ".":
                folders[:] = [f for f in folders if not f.startswith(("build", ".git"))]
                self.tops = set(folders)
                rel = ""
            for name in folders + files:
                self.paths.add(os.path.join(rel, name))
            self.folder_names.update(folders)
            self.file_names.update(files)

    def read_cpp(self, path, code):
        words = set(WORD.findall(code))
        self.words |= words
        stem = os.path.splitext(path)[0]
        self.file_words.setdefault(stem, set()).update(words)
        for name in DEFINES.findall(code):
            for part in name.split("::"):
                self.defined_in.setdefault(part, set()).add(stem)
        for name in QUALIFIED_IN_CODE.findall(code):
            parts = name.split("::")
            self.qualified.add(name)
            self.qualified.update(f"{a}::{b}" for a, b in zip(parts, parts[1:]))
        self.code_file_names.update(DOTTED_IN_CODE.findall(code))

    def read_program_strings(self, code):
        """The string literals of the program, and the sections it names
        before a key (`"Seildatei", "Einseil1_dat"`)."""
        self.strings.update(STRING.findall(code))
        for section, key in SECTION_AND_KEY.findall(code):
            self.setting_sections.setdefault(key, set()).add(section)

    def read_cmake(self, files):
        """The options of the CMake files, and their targets with the folder
        of the CMakeLists.txt that makes each (where a build keeps its
        program): add_executable(), add_library(), add_custom_target(), and
        the calls of a function() whose add_executable() takes the name it is
        given."""
        makers = {}
        for code in files.values():
            self.cmake_options.update(a or b for a, b in CMAKE_OPTION.findall(code))
            for m in FUNCTION.finditer(code):
                body = code[m.end():code.find("endfunction", m.end())]
                if re.search(r"\badd_executable\s*\(\s*\$\{" + m.group(2) + r"\}", body):
                    makers[m.group(1)] = "add_executable"
        for path, code in files.items():
            folder = os.path.relpath(os.path.dirname(path), self.root).replace(os.sep, "/")
            folder = "" if folder == "." else folder
            for kind, name in TARGET.findall(code):
                self.targets.setdefault(name, set()).add(folder)
                if kind == "add_executable":
                    self.programs.setdefault(name, set()).add(folder)
            for maker in makers:
                for name in re.findall(r"(?<![\w$])" + maker + r"\s*\(\s*([\w.+-]+)", code):
                    self.targets.setdefault(name, set()).add(folder)
                    self.programs.setdefault(name, set()).add(folder)

    def read_tests(self, sources):
        """TEST, TEST_F and TEST_P, and the CTest names gtest_discover_tests
        makes of them: `Suite.Test`, `Prefix/Fixture.Test/Value` for a TEST_P,
        the value its name generator gives (a string of the instantiation, or
        an index)."""
        instances = {}  # fixture -> [(prefix, value names)]
        for code in sources.values():
            for m in INSTANTIATE.finditer(code):
                end = closing(code, code.index("(", m.start()))
                values = STRING.findall(code[m.end():end]) + ["0"]
                instances.setdefault(m.group(2), []).append((m.group(1), values))
        for code in sources.values():
            for m in TEST_MACRO.finditer(code):
                suite, test = m.group(1), m.group(2)
                self.tests.add((suite, test))
                if m.group(0).startswith("TEST_P"):
                    for prefix, values in instances.get(suite, []):
                        self.tests.add((f"{prefix}/{suite}", test))
                        self.gtest_names += [f"{prefix}/{suite}.{test}/{v}" for v in values]
                else:
                    self.gtest_names.append(f"{suite}.{test}")

    def read_cmake_tests(self):
        for base, _, files in os.walk(os.path.join(self.root, "tests")):
            for name in files:
                if name == "CMakeLists.txt" or name.endswith(".cmake"):
                    code = without_comments(name, read(os.path.join(base, name)))
                    self.cmake_names += cmake_test_names(code)


def script_options(name, code):
    """The options a script of scripts/ takes: "ctest" where it hands its
    arguments to ctest (a line of ctest with "$@" or an array), None where it
    hands them to another program (whose options are not checked), else those
    its code looks for (a `case` pattern, a comparison, argparse), maybe
    none."""
    if re.search(r"\bctest\b[^\n]*\"(?:\$@|\$\{\w+\[@\]\})\"", code):
        return "ctest"  # "$@", or an array of them
    if re.search(r"^\s*exec\b[^\n]*\"\$@\"", code, re.M) or "sys.argv" in code:
        if "add_argument" not in code:
            return None
    return {o for m in SCRIPT_OPTION.findall(code) for o in "|".join(m).split("|") if o}


def ctest_options():
    """ctest's options, as `ctest --help` names them; where there is no
    ctest, as the list kept beside this file names them."""
    try:
        shown = subprocess.run(["ctest", "--help"], capture_output=True, text=True).stdout
        source = "ctest --help"
    except OSError:
        kept = os.path.join(os.path.dirname(os.path.abspath(__file__)), OWN + "_ctest_options.txt")
        shown = "".join(f"  {line}" for line in open(kept, encoding="utf-8")
                        if not line.startswith("#"))
        source = os.path.basename(kept)
    options = set()
    for line in shown.splitlines():
        if line.startswith("  -"):
            options.update(CTEST_OPTION.findall(line))
    return options, source


def closing(text, start):
    """Where the parenthesis that opens at start closes."""
    depth = 0
    for i in range(start, len(text)):
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        if depth == 0:
            return i
    return len(text)


def cmake_test_names(code):
    """The names add_test(NAME ...) gives in one CMake file, each ${var} as
    each value var may hold there, or `*`."""
    loops = [(m.start(), m.groups()) for m in FOREACH.finditer(code)]
    sets = [(m.start(), m.groups()) for m in SET.finditer(code)]

    def values(var, end):
        """Those of the last foreach() over var before end, else those every
        set() and list(APPEND) of var before end gives."""
        over = [(at, g) for at, g in loops if at < end and g[0] == var]
        if over:
            at, (_, in_lists, items) = over[-1]
            if in_lists:
                return [v for listed in items.split() for v in values(listed, at)]
            return items.split()
        found = []
        for at, (name, items) in sets:
            if at < end and name == var:
                try:
                    found += shlex.split(items) or [""]
                except ValueError:
                    found.append("*")
        return found

    names = []
    for m in ADD_TEST.finditer(code):
        name = m.group(1)
        one = re.fullmatch(r"\$\{(\w+)\}", name)
        if one and len(values(one.group(1), m.start())) == 1:
            name = values(one.group(1), m.start())[0]
        names += expand(name, lambda var, end=m.start(): values(var, end))
    return names


def expand(name, values, depth=0):
    m = re.search(r"\$\{(\w+)\}", name)
    if not m:
        return [name]
    options = (values(m.group(1)) if depth < 8 else []) or ["*"]
    return [n for v in sorted(set(options))
            for n in expand(name[:m.start()] + v + name[m.end():], values, depth + 1)]


def globs_meet(a, b):
    """Whether two patterns whose only wildcard is `*` match a common text."""
    seen = {}

    def meet(i, j):
        if (i, j) not in seen:
            if i == len(a) or j == len(b):
                seen[i, j] = a[i:].strip("*") == "" and b[j:].strip("*") == ""
            elif a[i] == "*":
                seen[i, j] = meet(i + 1, j) or meet(i, j + 1)
            elif b[j] == "*":
                seen[i, j] = meet(i, j + 1) or meet(i + 1, j)
            else:
                seen[i, j] = a[i] == b[j] and meet(i + 1, j + 1)
        return seen[i, j]

    return meet(0, 0)


class Checker:
    """Checks the words of the documents against an Index."""

    def __init__(self, index):
        self.index = index
        self.endings = {os.path.splitext(n)[1][1:] for n in index.file_names} | PROGRAM_FILE_ENDINGS
        self.tails = set()  # every path of the checkout from each of its folders on
        for path in index.paths:
            parts = path.split(os.sep)
            for i in range(len(parts)):
                tail = "/".join(parts[i:])
                self.tails.update({tail, os.path.splitext(tail)[0]})
        self.ctest_names = index.gtest_names + [n.replace("*", "") for n in index.cmake_names]
        self.ctest_options, self.ctest_source = ctest_options()
        self.slugs = {}

    def word(self, word):
        """What a word of a span is, as (kind, why it is no reference to what
        exists, or None)."""
        word = word.rstrip(",;:")
        if word.endswith(".") and not word.endswith(".."):
            word = word[:-1]  # the end of a sentence
        if not word:
            return "signs", None
        if word in NOT_REFERENCES:
            return "listed words", None
        if NUMBER.match(word):
            return "numbers", None
        if m := BUILD_OPTION.match(word):
            if m.group(1).startswith("CMAKE_"):
                return "CMake's own variables", None
            return "build options", self.build_option(m.group(1))
        if m := GTEST_FILTER.match(word):
            return "gtest filters", self.gtest_filter(m.group(1))
        if m := VARIABLE.match(word):
            return "KELO_ variables", self.variable(m.group(1) or m.group(2))
        if ASSIGNMENT.match(word):
            return "other assignments", None
        if m := SECTION.match(word):
            return "settings sections", self.section(m.group(1))
        if PLACEHOLDER.search(word):
            return "names with a placeholder", None  # a name the program makes
        if m := SUITE_TEST.match(word):
            return "tests", self.test(m)
        if "/" in word:
            return self.path(word)
        if word[0] == "-":
            return "other options", None
        if word[0] in "'\"":
            return "texts in quotes", None
        if word[0] in "~$<>{}#&|=+!()[]@%.\\" or word in ("..", "."):
            return "words that begin with a sign", None
        parts = word.split(".")
        if FILE_NAME.match(word) and (parts[-1] == "*" or parts[-1] in self.endings):
            return "file names", self.file_name(word)
        if STEM_PATTERN.match(word):
            return "file names", self.file_name(word + ".*")
        if any(part in self.endings for part in parts[1:]):
            return "names the program makes", None  # of a file's (a backup)
        if DOTTED.match(word):
            return "CTest names", None if self.is_ctest(word) else "is no CTest name of tests/"
        call = CALL.match(word)
        name = call.group(1) if call else word
        if QUALIFIED.match(name):
            return "names of the code", self.qualified(name)
        if WITH_UNDERSCORE.match(name) or CAMEL.match(name) or call:
            why = None if name in self.index.words else "is no name of the code"
            return "names of the code", why
        return "other words", None

    def path(self, word):
        first = word.split("/")[0]
        if first == "build":
            return self.built(word)
        if word[0] in "/~$" or "<" in word or PLACEHOLDER.search(word) or first.startswith("build"):
            return "paths outside the checkout", None
        if first in self.index.tops:
            where = os.path.join(self.index.root, word)
            if glob.glob(where) or glob.glob(where + ".*"):
                return "paths", None
        elif first in self.index.folder_names:
            tail = word.rstrip("/")
            if tail in self.tails:
                return "paths", None
            pattern = "*" in tail or "?" in tail
            if pattern and any(fnmatch.fnmatchcase(t, tail) for t in self.tails):
                return "paths", None
        else:
            return "paths outside the checkout", None  # not a path of the repository
        return "paths", "names no file or folder"

    def built(self, word):
        """A program of a build (`build/test/bench/kelo_bench`,
        `build/<dir>/tools/make_sample_conductors`): a build keeps each in the
        folder of the CMakeLists.txt that makes it. A build folder, a folder
        of the checkout's in it, or a file with an ending there is not
        checked."""
        parts = word.rstrip("/").split("/")
        rest = "/".join(parts[2:])
        name = parts[-1]
        if len(parts) < 3 or "." in name or "*" in name or rest in self.index.paths:
            return "paths outside the checkout", None
        folders = self.index.programs.get(name)
        if not folders:
            return "programs of the build", "is no program the CMake files build (add_executable)"
        if "/".join(parts[2:-1]) not in folders:
            where = " or ".join(f"build/{parts[1]}/{f}/{name}".replace("//", "/")
                                for f in sorted(folders))
            return "programs of the build", f"is not where a build keeps it ({where})"
        return "programs of the build", None

    def build_option(self, name):
        if name in self.index.cmake_options:
            return None
        return "is no option of the CMake files (option(), set(... CACHE ...))"

    def variable(self, name):
        if name in self.index.variables:
            return None
        return "is no variable the scripts, CMake files or code read"

    def section(self, name):
        if name in self.index.strings:
            return None
        return "is no section the program reads or writes"

    def setting(self, key, section):
        """A key of the settings under a section (None where the text names
        none): a string of the program, and where the program names sections
        before it, one of those."""
        if key not in self.index.strings:
            return "is no key the program reads or writes"
        sections = self.index.setting_sections.get(key, ())
        if section in self.index.strings and sections and section not in sections:
            under = ", ".join(f"[{s}]" for s in sorted(sections))
            return f"is no key of [{section}]: the program keeps it under {under}"
        return None

    def gtest_filter(self, value):
        """Each pattern of a --gtest_filter (`A.*:B.c-C.d`) matches a test's
        full name as GoogleTest gives it."""
        if value[:1] in "'\"" and value[-1:] == value[:1]:
            value = value[1:-1]
        bad = [p for p in re.split(r"[:-]", value)
               if p and not any(fnmatch.fnmatchcase(n, p) for n in self.index.gtest_names)]
        if bad:
            return f"matches no test of tests/ ({', '.join(bad)})"
        return None

    def target(self, name):
        return None if name in self.index.targets else "is no target of the CMake files"

    def option(self, program, word):
        """An option given to ctest or to a script of scripts/."""
        name = word.split("=")[0]
        kind = "ctest options" if program == "ctest" else "script options"
        takes = "ctest" if program == "ctest" else self.index.scripts.get(program)
        if takes is None:
            return "other options", None  # those of the program the script starts
        if takes == "ctest":
            if re.fullmatch(r"-j\d+", name):
                name = "-j"
            if name in self.ctest_options:
                return kind, None
            hands = "" if program == "ctest" else f", which {program} hands its arguments to"
            return kind, f"is no option of ctest{hands} (as {self.ctest_source} names them)"
        if name in takes:
            return kind, None
        if not takes:
            return kind, f"is given to {program}, which takes no options"
        return kind, f"is no option of {program} ({', '.join(sorted(takes))})"

    def test(self, m):
        prefix, suite, test = m.groups()
        suite = f"{prefix}/{suite}" if prefix else suite
        if test == "*":
            found = any(s == suite for s, _ in self.index.tests)
        else:
            found = (suite, test) in self.index.tests
        return None if found else "is no test of tests/"

    def file_name(self, word):
        if "*" in word or "?" in word:
            if not word.endswith(".*") and os.path.splitext(word)[1][1:] in PROGRAM_FILE_ENDINGS:
                return None  # files the program reads or writes
            if any(fnmatch.fnmatchcase(n, word) for n in self.index.file_names):
                return None
            if word.endswith(".*"):
                return None if self.is_ctest(word) else "matches no file nor CTest name of tests/"
            return "matches no file of the checkout"
        if word in self.index.file_names or word in self.index.code_file_names:
            return None
        return "is no file of the checkout, nor one the code names"

    def is_ctest(self, word):
        """Whether a name, or the tail of a name from one of its dots on,
        matches the pattern."""
        for name in self.index.cmake_names:
            tails = [name] + [name[i + 1:] for i, c in enumerate(name) if c == "."]
            if any(globs_meet(word, tail) for tail in tails):
                return True
        return False

    def qualified(self, name):
        if name in self.index.qualified:
            return None
        parts = name.split("::")
        for outer, inner in zip(parts, parts[1:]):
            if f"{outer}::{inner}" in self.index.qualified:
                continue
            files = self.index.defined_in.get(outer, ())
            if not any(inner in self.index.file_words.get(f, ()) for f in files):
                return "is no name of the code"
        return None

    def pattern(self, pattern):
        try:
            found = re.compile(pattern)
        except re.error as e:
            return f"is no pattern ({e})"
        if any(found.search(n) for n in self.ctest_names):
            return None
        return "matches no test of tests/"

    def command(self, text):
        """The words of a command (a span with blanks, a line of a code
        block), as (word, kind, why): every word as a word of a span, but the
        word after `-R` of ctest as a pattern of test names, the options given
        to ctest or to a script of scripts/ as theirs, and the settings a text
        in quotes writes under a section (printf's `[MultiLang]\\nLangId=2`,
        sed's `/^\\[Seildatei\\]/a Seildatenbanknamepluspfad=none`)."""
        found = []
        words = SHELL_WORD.findall(re.sub(r"(^|\s)#.*", "", text))
        runs_tests = False
        program = None  # ctest, or the script, whose arguments follow
        for i, word in enumerate(words):
            before = words[i - 1] if i else ""
            if word in ("&&", "||", "|", ";", "&"):
                program = None
                continue
            runs_tests = runs_tests or word == "ctest" or word.endswith("test-as-nobody")
            if runs_tests and before in ("-R", "--tests-regex"):
                found.append((word, "ctest patterns",
                              self.pattern(word.strip("'\"") if word[0] in "'\"" else word)))
            elif word[0] in "'\"":
                found += self.quoted(word)
            elif before == ">":
                found.append((word, "files an example writes", None))
            elif program and word[0] == "-":
                found.append((word, *self.option(program, word)))
            elif before == "--target":
                found.append((word, "build targets", self.target(word)))
            else:
                found.append((word, *self.word(word)))
            if program is None:
                script = re.sub(r"^\./", "", word)
                if word == "ctest" or word.endswith("/ctest"):
                    program = "ctest"
                elif script in self.index.scripts:
                    program = script
        return found

    def quoted(self, word):
        """A text in quotes of a command; the settings it writes where it
        names a section."""
        text = word[1:-1] if word[-1:] == word[0] else word[1:]
        text = text.replace("\\[", "[").replace("\\]", "]")
        found, section = [], None
        for item in re.split(r"\\n|\s+|/", text):
            if m := re.fullmatch(r"\^?\[(\w+)\]\$?", item):
                section = m.group(1)
                found.append((f"[{section}]", "settings sections", self.section(section)))
            elif section and (m := re.fullmatch(r"([A-Za-z_]\w*)=.*", item)):
                found.append((item, "settings keys", self.setting(m.group(1), section)))
        return found or [(word, "texts in quotes", None)]

    def anchor(self, doc, link):
        target, _, anchor = link.partition("#")
        path = os.path.normpath(os.path.join(os.path.dirname(doc), target)) if target else doc
        if "://" in link:
            return None
        if not os.path.exists(path):
            return "leads to no file"
        if anchor and path.endswith(".md"):
            if path not in self.slugs:
                self.slugs[path] = heading_anchors(read(path))
            if anchor not in self.slugs[path]:
                return "leads to no heading"
        return None


SHELL_WORD = re.compile(r"(?:'[^']*'|\"[^\"]*\"|[^\s'\"])+")


def heading_anchors(text):
    """The anchors GitHub gives the headings of a document."""
    anchors = set()
    for line, code in lines(text):
        m = HEADING.match(line)
        if m and not code:
            title = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", m.group(1))
            slug = re.sub(r"[^\w\- ]", "", title.replace("`", "").replace("*", "").lower())
            slug = slug.replace(" ", "-")
            n, unique = 0, slug
            while unique in anchors:
                n += 1
                unique = f"{slug}-{n}"
            anchors.add(unique)
    return anchors


def lines(text):
    """Each line of a document with whether it is in a code block: fenced,
    or indented by four after a blank line outside a list."""
    fenced = indented = in_list = False
    blank = True
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("```"):
            fenced = not fenced
            yield line, "fence"
        elif fenced:
            yield line, "code"
        else:
            if stripped and not line.startswith(" "):
                in_list = bool(re.match(r"([-*+]|\d+\.)\s", line))
            indented = line.startswith("    ") and (indented or (blank and not in_list))
            blank = not stripped
            yield line, "code" if indented else None


def problems(root):
    """The references of the documents that are not found, and how many
    words of each kind there were."""
    checker = Checker(Index(root))
    found = []
    counts = {"documents": 0, "spans": 0, "spans checked": 0, "code lines": 0,
              "code lines checked": 0, "links": 0}
    words = {}

    def tally(results, unit):
        counts[unit] += 1
        counts[unit + " checked"] += any(kind in CHECKED for _, kind, _ in results)
        for _, kind, _ in results:
            words[kind] = words.get(kind, 0) + 1

    for doc in documents(root):
        name = os.path.relpath(doc, root)
        counts["documents"] += 1
        text = list(lines(read(doc)))
        carry, carried_from = "", 0  # a span that goes on on the next line, and its line
        for number, (line, code) in enumerate(text, 1):
            where = f"{name}:{number}:"
            if code == "code":
                results = checker.command(line)
                if results:
                    tally(results, "code lines")
                found += [f"{where} `{w}` {why}" for w, _, why in results if why]
            if code or not line.strip():
                carry = ""
                continue
            scan, joined = carry + line, len(carry)
            spans = list(SPAN.finditer(scan))
            end = spans[-1].end() if spans else 0
            cut = scan.find("`", end)
            starts = carried_from if joined else number
            carry, carried_from = (scan[cut:] + " ", starts if cut < joined else number) \
                if cut >= 0 else ("", 0)
            for link in LINK.findall(SPAN.sub("", scan[:cut] if cut >= 0 else scan)):
                counts["links"] += 1
                if why := checker.anchor(doc, link):
                    found.append(f"{where} link {link} {why}")
            for m in spans:
                span = m.group(1).strip()
                at = f"{name}:{starts if m.start() < joined else number}:"
                following = " ".join([scan[m.end():]] + [t for t, _ in text[number:number + 2]])
                key = re.fullmatch(r"([A-Za-z_]\w*)(=.*)?", span)
                under = SECTION_AFTER.match(following)
                if key and under:
                    why = checker.setting(key.group(1), under.group(1))
                    results = [(span, "settings keys", why)]
                elif re.fullmatch(r"\w+", span) and scan[:m.start()].endswith("section "):
                    results = [(span, "settings sections", checker.section(span))]
                elif " " in span:
                    results = checker.command(span)
                else:
                    results = [(span, *checker.word(span))]
                tally(results, "spans")
                for w, _, why in results:
                    if why:
                        found.append(f"{at} `{w}` (in `{span}`) {why}" if w != span
                                     else f"{at} `{span}` {why}")
    return found, counts, words, checker.ctest_source


def summary(counts, words, ctest_source):
    """What a run read and checked, in three lines."""
    def listed(kinds):
        shown = [(words.get(k, 0), k) for k in kinds if words.get(k)]
        return f"{sum(n for n, _ in shown)} words: " + ", ".join(f"{n} {k}" for n, k in shown)

    c = counts
    return [f"doc_references: {c['documents']} documents: {c['spans']} spans, "
            f"{c['spans checked']} with a word checked; {c['code lines']} lines of code blocks, "
            f"{c['code lines checked']} with a word checked; {c['links']} links checked",
            f"doc_references: checked {listed(CHECKED)} (ctest's options from {ctest_source})",
            f"doc_references: not checked {listed(UNCHECKED)}"]


def main():
    root = os.path.abspath(sys.argv[1])
    found, counts, words, ctest_source = problems(root)
    for line in found + summary(counts, words, ctest_source):
        print(line)
    if found:
        print(f"{len(found)} references in the documents are not found", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
