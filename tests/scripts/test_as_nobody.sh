#!/usr/bin/env bash
# scripts/test-as-nobody as a user runs it, from a checkout of its own whose
# build/test holds two small tests (one that waits for five minutes), under
# two folders with a blank and a quote in their names that nobody may not
# pass through. Usage: test_as_nobody.sh SOURCE_DIR CASE.
set -euo pipefail
source_dir="$1"
case_name="$2"
me="test_as_nobody"
if [ "$(id -u)" -ne 0 ]; then
  echo "$me: skipped: scripts/test-as-nobody needs root, to become the user nobody"
  exit 77
fi
fail() {
  echo "$me: $case_name: $*" >&2
  echo "--- what scripts/test-as-nobody wrote:" >&2
  cat "$tmp/out" "$tmp/err" >&2 2>/dev/null || true
  exit 1
}

tmp="$(mktemp -d)"
above="$tmp/with blank 'q"
co="$above/co"
tests="$co/build/test"
testing="$tests/Testing"
tmpdir="$tmp/tmpdir"
group=
script=
# On every end, also where the script failed to name the tests' group: no
# test of it runs on.
cleanup() {
  local line sleeper
  [ -z "$script" ] || kill -KILL "$script" 2>/dev/null || true
  sleeper="$(cat "$testing/sleeper.pid" 2>/dev/null)" || true
  if [ -z "$group" ] && [[ "$sleeper" =~ ^[1-9][0-9]*$ ]] &&
     { read -r line <"/proc/$sleeper/stat"; } 2>/dev/null; then
    read -r _ _ group _ <<<"${line##*) }"
  fi
  [[ "$group" =~ ^[1-9][0-9]*$ ]] && kill -KILL -- "-$group" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$co/scripts" "$tests" "$tmpdir"
chmod 700 "$tmp" "$above"
chmod 755 "$co" "$co/scripts" "$co/build" "$tests"
chmod 711 "$tmpdir"
install -m 755 "$source_dir/scripts/test-as-nobody" "$co/scripts/"
install -m 644 "$source_dir/scripts/jobs.bash" "$co/scripts/"
cat >"$tests/CTestTestfile.cmake" <<'TESTS'
add_test(sleeper "/bin/sh" "-c" "echo $$ > Testing/sleeper.pid; sleep 300; echo > Testing/sleeper.end")
add_test(quick "/bin/sh" "-c" "echo > Testing/quick.ran")
TESTS
chmod 644 "$tests/CTestTestfile.cmake"

run_script() {
  TMPDIR="$tmpdir" bash "$co/scripts/test-as-nobody" "$@" >"$tmp/out" 2>"$tmp/err" &
  script=$!
}
# Waits until the long test runs (or the script has ended without it).
wait_for_sleeper() {
  until [ -s "$testing/sleeper.pid" ] || ! kill -0 "$script" 2>/dev/null; do sleep 0.05; done
  [ -s "$testing/sleeper.pid" ] || fail "the long test never started"
  group="$(sed -n 's/.*end them with: kill -- -\([0-9]*\)$/\1/p' "$tmp/err")"
  [ -n "$group" ] || fail "no process group of the tests named"
}
running() {  # PID: runs, and is no zombie
  local line
  { read -r line <"/proc/$1/stat"; } 2>/dev/null || return 1
  read -r state _ <<<"${line##*) }"
  [ "$state" != Z ]
}
group_runs() {
  local stat line state pgrp
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    read -r state _ pgrp _ <<<"${line##*) }"
    [ "$pgrp" = "$group" ] && [ "$state" != Z ] && return 0
  done
  return 1
}
modes_are() {  # MODE: both folders above the checkout have it
  local folder
  for folder in "$tmp" "$above"; do
    [ "$(stat -c %a "$folder")" = "$1" ] || fail "$folder has mode $(stat -c %a "$folder"), not $1"
  done
}
# Waits for the script to end: its exit status in status.
wait_for_script() {
  status=0
  wait "$script" 2>/dev/null || status=$?
  script=
}

case "$case_name" in
  plain_kill)
    # A plain kill ends the tests with the script and gives the folders
    # their modes back at once, not when the tests end.
    run_script
    wait_for_sleeper
    modes_are 701
    sleeper="$(cat "$testing/sleeper.pid")"
    kill -TERM "$script"
    wait_for_script
    [ "$status" = 143 ] || fail "exit status $status after a kill, not 143"
    [ ! -e "$testing/sleeper.end" ] || fail "the long test ran to its end"
    ! running "$sleeper" || fail "the long test runs on"
    ! group_runs || fail "a process of the tests runs on"
    group=
    modes_are 700
    [ -z "$(ls -A "$tmpdir")" ] || fail "its temporary folder stayed: $(ls -A "$tmpdir")"
    ;;
  kill_9_leaves_lines_to_paste)
    # After a kill -9 the lines it printed, pasted into a shell, end the
    # tests and give each folder its mode back.
    run_script
    wait_for_sleeper
    kill -KILL "$script"
    wait_for_script
    modes_are 701
    mapfile -t lines < <(sed -n 's/.*its mode back with: //p; s/.*end them with: //p' "$tmp/err")
    [ "${#lines[@]}" = 3 ] || fail "not two folders and the tests named: ${lines[*]}"
    for line in "${lines[@]}"; do sh -c "$line" || fail "pasted, this failed: $line"; done
    modes_are 700
    while group_runs; do sleep 0.05; done
    group=
    [ ! -e "$testing/sleeper.end" ] || fail "the long test ran to its end"
    ;;
  arguments_go_to_ctest)
    # -R picks the tests, and the log of ctest holds those.
    run_script -R quick
    wait_for_script
    [ "$status" = 0 ] || fail "exit status $status"
    [ -e "$testing/quick.ran" ] || fail "the test asked for did not run"
    [ ! -e "$testing/sleeper.pid" ] || fail "a test not asked for ran"
    log="$testing/Temporary/LastTest.log"
    grep -q 'Testing: quick' "$log" || fail "$log does not hold the test"
    ! grep -q sleeper "$log" || fail "$log holds a test not asked for"
    modes_are 700
    ;;
  unreadable_checkout)
    # What nobody cannot read is named, and the command it prints, pasted,
    # opens the checkout for the next run.
    secret="$co/notes 'of root'"
    echo notes >"$secret"
    chmod 600 "$secret"
    run_script -R quick
    wait_for_script
    [ "$status" = 1 ] || fail "exit status $status where nobody cannot read the checkout, not 1"
    named="$(sed -n 's/.*cannot read //p' "$tmp/err")"
    [ "$(sh -c "printf %s $named")" = "$secret" ] || fail "the file is named as $named"
    line="$(sed -n 's/^  \(chmod -R o+rX .*\)/\1/p' "$tmp/err")"
    [ -n "$line" ] || fail "no command to open the checkout"
    sh -c "$line" || fail "pasted, this failed: $line"
    run_script -R quick
    wait_for_script
    [ "$status" = 0 ] || fail "exit status $status once the checkout was opened"
    [ -e "$testing/quick.ran" ] || fail "the test did not run"
    ;;
  *)
    echo "$me: no case $case_name" >&2
    exit 2
    ;;
esac
echo "$me: $case_name: passed"
