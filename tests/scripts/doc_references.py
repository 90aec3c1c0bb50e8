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
span or line with blanks is split into words as the shell splits it (a word
in quotes stays one). Each word is checked by the first rule that fits it:

- Not a reference: a number or date (`0666`, `01.05.2024`), an option
  (`-R`, `--bogus`), an assignment (`KELO_JOBS=2`, `ShowDialog=0`), a name
  with a placeholder (NAME, FILE, XXXX, USER, KEY, SHEET, VIEWER:
  `.NAME.xlsx.kelo-XXXXXX`), a word in quotes (a text, `'/root'`), the file
  an example command writes to (after `>`), a word that begins with another
  sign (`~/.config/Kelo`, `$KELO_APPDATA`, `<v>`, `{{in_KEY}}`, `.xlsx`),
  and the few words NOT_REFERENCES lists.
- A ctest pattern: the word after `-R` or `--tests-regex` in a command of
  `ctest` or `scripts/test-as-nobody`, a regular expression, must be found
  in the CTest name of a test (below).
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
  (`build/test`, `/root`, `xl/worksheets/sheet1.xml`) are not in the checkout.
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
found with its file and line, and fails when there is one.
"""

import fnmatch
import glob
import os
import re
import shlex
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
        self.read_tree()
        self.read_code()
        self.read_cmake_tests()

    def read_code(self):
        cpp = {}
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
                    elif is_script(folder, name):
                        code = without_comments(path, read(path))
                        self.words.update(WORD.findall(code))
                        self.code_file_names.update(DOTTED_IN_CODE.findall(code))
        top = os.path.join(self.root, "CMakeLists.txt")
        self.words.update(WORD.findall(without_comments(top, read(top))))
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
        self.slugs = {}

    def word(self, word):
        """Why a word of a span is no reference to what exists, or None."""
        word = word.rstrip(",;:")
        if word.endswith(".") and not word.endswith(".."):
            word = word[:-1]  # the end of a sentence
        if not word or word in NOT_REFERENCES or NUMBER.match(word) or ASSIGNMENT.match(word):
            return None
        if PLACEHOLDER.search(word):
            return None  # a name the program makes
        if m := SUITE_TEST.match(word):
            return self.test(m)
        if "/" in word:
            return self.path(word)
        if word[0] in "-~$<>{}#'\"&|=+!()[]@%.\\" or word in ("..", "."):
            return None
        parts = word.split(".")
        if FILE_NAME.match(word) and (parts[-1] == "*" or parts[-1] in self.endings):
            return self.file_name(word)
        if STEM_PATTERN.match(word):
            return self.file_name(word + ".*")
        if any(part in self.endings for part in parts[1:]):
            return None  # a name the program makes of a file's (a backup)
        if DOTTED.match(word):
            return None if self.is_ctest(word) else "is no CTest name of tests/"
        call = CALL.match(word)
        name = call.group(1) if call else word
        if QUALIFIED.match(name):
            return self.qualified(name)
        if WITH_UNDERSCORE.match(name) or CAMEL.match(name) or call:
            return None if name in self.index.words else "is no name of the code"
        return None

    def path(self, word):
        first = word.split("/")[0]
        if word[0] in "/~$" or "<" in word or PLACEHOLDER.search(word) or first.startswith("build"):
            return None  # not in the checkout
        if first in self.index.tops:
            where = os.path.join(self.index.root, word)
            if glob.glob(where) or glob.glob(where + ".*"):
                return None
        elif first in self.index.folder_names:
            tail = word.rstrip("/")
            if tail in self.tails:
                return None
            pattern = "*" in tail or "?" in tail
            if pattern and any(fnmatch.fnmatchcase(t, tail) for t in self.tails):
                return None
        else:
            return None  # not a path of the repository
        return "names no file or folder"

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
        """Why words of a command (a span with blanks, a line of a code
        block) are no references: every word as a word of a span, the word
        after `-R` of ctest as a pattern of test names."""
        found = []
        words = SHELL_WORD.findall(re.sub(r"(^|\s)#.*", "", text))
        runs_tests = False
        for i, word in enumerate(words):
            before = words[i - 1] if i else ""
            runs_tests = runs_tests or word == "ctest" or word.endswith("test-as-nobody")
            if runs_tests and before in ("-R", "--tests-regex"):
                why = self.pattern(word.strip("'\"") if word[0] in "'\"" else word)
            elif word[0] in "'\"" or before == ">":
                why = None  # a text, or the file an example writes
            else:
                why = self.word(word)
            if why:
                found.append((word, why))
        return found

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
    checker = Checker(Index(root))
    found = []
    for doc in documents(root):
        name = os.path.relpath(doc, root)
        for number, (line, code) in enumerate(lines(read(doc)), 1):
            where = f"{name}:{number}:"
            if code == "code":
                found += [f"{where} `{w}` {why}" for w, why in checker.command(line)]
            if code:
                continue
            for link in LINK.findall(SPAN.sub("", line)):
                if why := checker.anchor(doc, link):
                    found.append(f"{where} link {link} {why}")
            for span in SPAN.findall(line):
                span = span.strip()
                if " " in span:
                    found += [f"{where} `{w}` (in `{span}`) {why}"
                              for w, why in checker.command(span)]
                elif why := checker.word(span):
                    found.append(f"{where} `{span}` {why}")
    return found


def main():
    root = os.path.abspath(sys.argv[1])
    found = problems(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} references in the documents are not found", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
