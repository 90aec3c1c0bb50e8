#!/usr/bin/env bash
# scripts/test as a developer runs it, from a checkout of its own whose
# build/test holds a test that waits for five minutes, the setup and the
# build stood in for (cmake on the path does nothing), then ended by a
# signal as it runs the tests. Usage: test_script.sh SOURCE_DIR SIGNAL.
set -euo pipefail
source_dir="$1"
signal="$2"
me="test_script"
tmp="$(mktemp -d)"
group=
script=
fail() {
  echo "$me: $signal: $*" >&2
  echo "--- what scripts/test wrote:" >&2
  cat "$tmp/out" >&2 2>/dev/null || true
  exit 1
}
# A process's state, or nothing where it is gone.
state_of() {
  local line
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 0
  read -r state _ <<<"${line##*) }"
  echo "$state"
}
cleanup() {
  [ -z "$script" ] || kill -KILL "$script" 2>/dev/null || true
  [ -z "$group" ] || kill -KILL -- "-$group" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
co="$tmp/co"
tests="$co/build/test"
mkdir -p "$co/scripts" "$tests" "$tmp/bin"
install -m 755 "$source_dir/scripts/test" "$co/scripts/"
install -m 644 "$source_dir/scripts/jobs.bash" "$source_dir/scripts/tests_group.bash" "$co/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$co/scripts/setup"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/cmake"
chmod 755 "$co/scripts/setup" "$tmp/bin/cmake"
sleep="$(type -P sleep)"
cat >"$tests/CTestTestfile.cmake" <<TESTS
add_test(sleeper "/bin/sh" "-c" "echo \$\$ > '$tmp/sleeper.pid'; exec '$sleep' 300")
TESTS

PATH="$tmp/bin:$PATH" KELO_JOBS=2 bash "$co/scripts/test" >"$tmp/out" 2>&1 &
script=$!
until [ -s "$tmp/sleeper.pid" ] || ! kill -0 "$script" 2>/dev/null; do sleep 0.05; done
[ -s "$tmp/sleeper.pid" ] || fail "the test never started"
sleeper="$(cat "$tmp/sleeper.pid")"
pgrp_of() {
  local line
  read -r line <"/proc/$1/stat"
  read -r _ _ pgrp _ <<<"${line##*) }"
  echo "$pgrp"
}
parent_of() {
  local line
  read -r line <"/proc/$1/stat"
  read -r _ parent _ <<<"${line##*) }"
  echo "$parent"
}
# The tests' group, to end on every end of this test; never this test's own.
group="$(pgrp_of "$sleeper")"
if [ "$group" = "$(pgrp_of $$)" ]; then
  group=
  kill -KILL "$(parent_of "$sleeper")" "$sleeper" 2>/dev/null || true
  fail "the tests do not run in a process group of their own"
fi
kill "-$signal" "$script"
status=0
wait "$script" || status=$?
script=
case "$signal" in
  TERM) expected=143 ;;
  HUP) expected=129 ;;
  *) fail "no case $signal" ;;
esac
[ "$status" = "$expected" ] || fail "exit status $status after a $signal, not $expected"
state="$(state_of "$sleeper")"
[ -z "$state" ] || [ "$state" = Z ] || fail "the test runs on after the script ended"
echo "$me: $signal: passed"
