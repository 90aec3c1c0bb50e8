#!/usr/bin/env python3
"""Checks that what README.md and docs/*.md name in backticks still exists.

- A link leads to a file (`[testing](testing.md)`, an image).
- A path of the repository (one that begins with a top-level folder of it,
  `src/platform/safe_file.h`, or with a folder of src/, tests/ or tools/,
  `platform/workbook.h`) must name a file or folder; `*` and `?` match as in
  a shell, and a name without its ending (`excel/advice`) may stand for its
  files (`advice.cpp`, `advice.h`).
- A name in CamelCase (`FollowTheDocuments`, `SaveReport`, `kLeftoverTempAge`)
  must be a word of the code under src/, tools/, tests/ or bench/; a test
  given with its suite (`UserSettings.ChangeNothing`) must have both there;
  a CTest name (`held_calls_skip.*`, `scripts.setup`) must be made by a
  CMake file under tests/; `name.*` may also stand for files of that name.

Usage: doc_references.py <checkout>. Prints every name that is not found
with its file and line, and fails when there is one.
"""

import glob
import os
import re
import sys

TOP = ("src/", "tests/", "tools/", "scripts/", "docs/", "data/", "bench/", ".ci/")
CODE = ("src", "tools", "tests", "bench", "scripts", ".ci")
# Names the documents give for a group of files, saying so where they use them.
STANDS_FOR = {"short_circuit/core"}  # the pure files of src/short_circuit (layer table)
SPAN = re.compile(r"`([^`\n]+)`")
LINK = re.compile(r"\]\(([^)\s]+)\)")
CAMEL = re.compile(r"^k?[A-Z][a-z0-9]+(?:[A-Z][A-Za-z0-9]*)+$")
SUITE_TEST = re.compile(r"^([A-Z][A-Za-z0-9]+)\.([A-Z][A-Za-z0-9]+)$")
CTEST = re.compile(r"^([a-z][a-z0-9_]+)\.([a-z0-9_]+|\*)$")


def documents(root):
    yield os.path.join(root, "README.md")
    yield from sorted(glob.glob(os.path.join(root, "docs", "*.md")))


def code_words(root):
    words = set()
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as f:
        words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", f.read()))
    for folder in CODE:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if "." in name and not name.endswith((".cpp", ".h", ".cmake", ".txt", ".sh", ".py")):
                    continue
                with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                    words.update(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", f.read()))
    return words


def file_names(root):
    names = set()
    for folder in CODE:
        for _, _, files in os.walk(os.path.join(root, folder)):
            names.update(files)
    return names


def ctest_sources(root):
    text = []
    for base, _, files in os.walk(os.path.join(root, "tests")):
        for name in files:
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    text.append(f.read())
    return "\n".join(text)


def path_exists(root, span):
    bases = [root]
    if not span.startswith(TOP):
        first = span.split("/")[0]
        bases = [os.path.join(root, top, first) for top in CODE[:3]]
        bases = [os.path.dirname(b) for b in bases if os.path.isdir(b)]
        if not bases:
            return None  # not a path of the repository
    for base in bases:
        where = os.path.join(base, span)
        if glob.glob(where) or glob.glob(where + ".*"):
            return True
    return False


def problems(root):
    words = code_words(root)
    ctests = ctest_sources(root)
    names = file_names(root)
    found = []
    for doc in documents(root):
        with open(doc, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                for link in LINK.findall(SPAN.sub("", line)):
                    target = link.split("#")[0]
                    if target and "://" not in target:
                        if not os.path.exists(os.path.join(os.path.dirname(doc), target)):
                            found.append(f"{os.path.relpath(doc, root)}:{number}: link {link} "
                                         "leads to no file")
                for span in SPAN.findall(line):
                    span = span.strip()
                    where = f"{os.path.relpath(doc, root)}:{number}: `{span}`"
                    if " " in span or "<" in span or "XXXXXX" in span or "…" in span:
                        continue
                    if span in STANDS_FOR:
                        continue
                    if "/" in span and not span.startswith(("/", "~", "$", "-")):
                        if path_exists(root, span.rstrip(",.;:")) is False:
                            found.append(where + " names no file or folder")
                    elif m := SUITE_TEST.match(span):
                        if not (m.group(1) in words and m.group(2) in words):
                            found.append(where + " is no test of tests/")
                    elif (m := CTEST.match(span)) and m.group(2) == "*":
                        files = any(n.startswith(m.group(1) + ".") for n in names)
                        if not files and m.group(1) + "." not in ctests:
                            found.append(where + " is no CTest name of tests/")
                    elif CAMEL.match(span) and span not in words:
                        found.append(where + " is no name of the code")
    return found


def main():
    root = os.path.abspath(sys.argv[1])
    found = problems(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} names in the documents are not found", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
