#!/usr/bin/env bash
# Configuring a copy of the project with test files that no test program
# builds: one in a folder whose name holds a blank, one two folders below a
# folder that is read, one beside the support programs that have a main() of
# their own, and one in tests/ itself. Each message, done as it says (the
# line it gives copied as it stands, a kelo_add_test() appended at the end
# of the file it names), lets configuring go on to the next file and then
# through: no advice names a file that is not there, and none comes back.
# Usage:
# untaken_test_file_configure.sh SOURCE_DIR CMAKE GENERATOR.
set -euo pipefail
source_dir="$1"
cmake="$2"
generator="$3"
me="untaken_test_file_configure"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "$me: $*" >&2
  echo "--- configuring wrote:" >&2
  cat "$tmp/log" >&2
  exit 1
}
# The sources as they are, but for a copy of tests/ to change.
copy="$tmp/src"
mkdir "$copy"
for entry in "$source_dir"/* "$source_dir"/.[!.]*; do
  case "${entry##*/}" in
    tests | build | .git) ;;
    *) ln -s "$entry" "$copy/${entry##*/}" ;;
  esac
done
cp -R "$source_dir/tests" "$copy/tests"
tests="$copy/tests"
test_file='#include <gtest/gtest.h>
TEST(Orphan, Runs) { EXPECT_TRUE(true); }'
mkdir -p "$tests/excel/zza/zzb" "$tests/excel/zz a"
printf '%s\n' "$test_file" >"$tests/excel/zz a/zz_blank_test.cpp"
printf '%s\n' "$test_file" >"$tests/excel/zza/zzb/zz_orphan_test.cpp"
printf '%s\n' "$test_file" >"$tests/support/zz_orphan_test.cpp"
printf '%s\n' "$test_file" >"$tests/zz_stray_test.cpp"
# A test program of a folder that builds every *.cpp of its own.
glob_all='file(GLOB SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)'
said=
# configure EXPECTED: configuring stops with the message EXPECTED, or goes
# through where EXPECTED is empty.
configure() {
  local status=0
  "$cmake" -S "$copy" -B "$tmp/build" -G "$generator" -DKELO_BUILD_BENCH=OFF >"$tmp/log" 2>&1 || status=$?
  if [ -z "$1" ]; then
    [ "$status" = 0 ] || fail "configuring failed where it should go through"
  else
    [ "$status" != 0 ] || fail "configuring went through, not stopped with: $1"
    # CMake wraps a message's lines; the words are what count.
    said="$(sed -n '/^CMake Error at /,/^\(Call Stack \|-- Configuring incomplete\)/p' "$tmp/log" |
            sed '1d;$d' | tr -s ' \n' '  ' | sed 's/^ *//; s/ *$//')"
    [ "$said" = "$1" ] || fail "said:
  $said
not:
  $1"
  fi
}

configure "tests/excel/zz a/zz_blank_test.cpp: no test program builds it; its folder tests/excel/zz a has no CMakeLists.txt. Give the folder one that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), and add add_subdirectory(\"zz a\") to tests/excel/CMakeLists.txt. Or name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp"
printf '%s\nkelo_add_test(test_zz_blank SOURCES ${SOURCES})\n' "$glob_all" >"$tests/excel/zz a/CMakeLists.txt"
# The line as the message gives it.
line="$(sed -n 's/.*, and add \(add_subdirectory(.*)\) to tests\/excel\/CMakeLists\.txt\..*/\1/p' <<<"$said")"
echo "$line" >>"$tests/excel/CMakeLists.txt"

configure "tests/excel/zza/zzb/zz_orphan_test.cpp: no test program builds it; its folder tests/excel/zza/zzb has no CMakeLists.txt. Give the folder one that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), give tests/excel/zza one that holds add_subdirectory(zzb), and add add_subdirectory(zza) to tests/excel/CMakeLists.txt. Or name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp"
printf '%s\nkelo_add_test(test_zz_orphan SOURCES ${SOURCES})\n' "$glob_all" \
  >"$tests/excel/zza/zzb/CMakeLists.txt"
echo 'add_subdirectory(zzb)' >"$tests/excel/zza/CMakeLists.txt"
echo 'add_subdirectory(zza)' >>"$tests/excel/CMakeLists.txt"

# The support programs, as grep finds them: "a, b and c".
mapfile -t mains < <(grep -l '^int main(' "$tests/support"/*.cpp | sed 's|.*/||' | LC_ALL=C sort)
[ "${#mains[@]}" -ge 2 ] || fail "no support programs with a main() of their own in tests/support"
last="${mains[-1]}"
unset 'mains[-1]'
programs="$(printf '%s, ' "${mains[@]}")"
programs="${programs%, } and $last"
configure "tests/support/zz_orphan_test.cpp: no test program builds it; its folder tests/support has no CMakeLists.txt, and $programs there have a main() of their own: a CMakeLists.txt that builds every *.cpp of the folder would not link. So name the file in the SOURCES of a kelo_add_test() elsewhere, as tests/CMakeLists.txt names support/held_child_test.cpp. Or give the folder a CMakeLists.txt whose kelo_add_test() names the test files it builds, which tests/CMakeLists.txt then reads"
sed -i 's|kelo_add_test(test_support SOURCES support/held_child_test.cpp|& support/zz_orphan_test.cpp|' \
  "$tests/CMakeLists.txt"
grep -q 'support/zz_orphan_test.cpp' "$tests/CMakeLists.txt" ||
  fail "tests/CMakeLists.txt has no kelo_add_test(test_support SOURCES support/held_child_test.cpp"

configure "tests/zz_stray_test.cpp: no test program builds it; tests/CMakeLists.txt builds none of the test files of its folder: add a kelo_add_test() there that builds it (as tests/common/CMakeLists.txt builds every *.cpp of its folder), or move the file to the folder of the tests it belongs with"
echo 'kelo_add_test(test_zz_stray SOURCES zz_stray_test.cpp)' >>"$tests/CMakeLists.txt"

configure ""
echo "$me: passed"
