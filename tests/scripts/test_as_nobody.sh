#!/usr/bin/env bash
# scripts/test-as-nobody as a user runs it, from a checkout of its own whose
# build/test holds a quick test, one that writes in its home and TMPDIR,
# and three that wait for five minutes (one of them tidies up for a second
# on a TERM, one ignores TERM), under two
# folders with a blank and a quote in their names that nobody may not pass
# through. Usage: test_as_nobody.sh SOURCE_DIR CASE.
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
tmpdir="$tmp/temporary 'folder"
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
  # Its own folder, where a case failed before it was removed, in /tmp.
  line="$(sed -n "s/.*its temporary folder is '\([^']*\)'.*/\1/p" "$tmp/err" 2>/dev/null)" || true
  [[ ! "$line" =~ ^/tmp/tmp\.[A-Za-z0-9]+$ ]] || rm -rf "$line"
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$co/scripts" "$tests" "$tmpdir"
chmod 700 "$tmp" "$above"
chmod 755 "$co" "$co/scripts" "$co/build" "$tests"
chmod 711 "$tmpdir"
install -m 755 "$source_dir/scripts/test-as-nobody" "$co/scripts/"
install -m 644 "$source_dir/scripts/jobs.bash" "$source_dir/scripts/tests_group.bash" "$co/scripts/"
# The tests call sleep by its path: some cases stand in for the script's.
sleep="$(type -P sleep)"
cat >"$tests/CTestTestfile.cmake" <<TESTS
add_test(sleeper "/bin/sh" "-c" "echo \$\$ > Testing/sleeper.pid; '$sleep' 300; echo > Testing/sleeper.end")
add_test(tidy "/bin/sh" "-c" "trap \"'$sleep' 1; echo > Testing/tidy.done; exit 143\" TERM; echo \$\$ > Testing/tidy.pid; '$sleep' 300 & wait")
add_test(stubborn "/bin/sh" "-c" "trap '' TERM; echo \$\$ > Testing/stubborn.pid; '$sleep' 300; echo > Testing/stubborn.end")
add_test(quick "/bin/sh" "-c" "echo > Testing/quick.ran")
add_test(reach "/bin/sh" "-c" "echo > \"\$HOME/home.file\" && echo > \"\$TMPDIR/tmp.file\" && echo > Testing/reach.ran")
TESTS
chmod 644 "$tests/CTestTestfile.cmake"

run_script() {
  TMPDIR="$tmpdir" KELO_JOBS=4 bash "$co/scripts/test-as-nobody" "$@" >"$tmp/out" 2>"$tmp/err" &
  script=$!
}
# Waits until the long tests run, their traps set (or the script has ended
# without them).
wait_for_sleeper() {
  local long
  for long in sleeper tidy stubborn; do
    until [ -s "$testing/$long.pid" ] || ! kill -0 "$script" 2>/dev/null; do sleep 0.05; done
    [ -s "$testing/$long.pid" ] || fail "the long test $long never started"
  done
  group="$(sed -n 's/.*in process group \([0-9]*\);.*/\1/p' "$tmp/err")"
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
    # their modes back at once, not when the tests end: a TERM to every
    # process of the tests (not ctest alone), time to tidy up, and a KILL
    # for a test that ignores the TERM.
    run_script
    wait_for_sleeper
    modes_are 701
    kill -TERM "$script"
    wait_for_script
    [ "$status" = 143 ] || fail "exit status $status after a kill, not 143"
    [ -e "$testing/tidy.done" ] || fail "the test that tidies up on a TERM got none, or no time for it"
    for long in sleeper tidy stubborn; do
      [ ! -e "$testing/$long.end" ] || fail "the long test $long ran to its end"
      ! running "$(cat "$testing/$long.pid")" || fail "the long test $long runs on"
    done
    ! group_runs || fail "a process of the tests runs on"
    group=
    modes_are 700
    [ -z "$(ls -A "$tmpdir")" ] || fail "its temporary folder stayed: $(ls -A "$tmpdir")"
    ;;
  busy_machine)
    # Where a round of its waiting for the tests takes a second (a slow scan
    # of /proc), the KILL still comes five seconds after the TERM, not after
    # a number of rounds: its sleep, stood in for, counts them.
    mkdir "$tmp/bin"
    chmod 755 "$tmp/bin"
    printf '#!/bin/sh\necho >>"%s"\nexec "%s" 1\n' "$tmp/rounds" "$sleep" >"$tmp/bin/sleep"
    chmod 755 "$tmp/bin/sleep"
    PATH="$tmp/bin:$PATH" run_script
    wait_for_sleeper
    kill -TERM "$script"
    wait_for_script
    [ "$status" = 143 ] || fail "exit status $status after a kill, not 143"
    ! group_runs || fail "a process of the tests runs on"
    group=
    [ ! -e "$testing/stubborn.end" ] || fail "the test that ignores TERM ran to its end"
    # Five rounds of a second fill the five seconds; a few more wait for
    # the killed tests to go.
    rounds="$(wc -l <"$tmp/rounds")"
    [ "$rounds" -le 10 ] || fail "$rounds rounds of a second each went by before the tests ended"
    ;;
  kill_9_leaves_lines_to_paste)
    # After a kill -9 the lines it printed, pasted into a shell, end the
    # tests (the one that ignores TERM too), give each folder its mode back
    # and, once the tests have ended, remove its temporary folder.
    run_script
    wait_for_sleeper
    kill -KILL "$script"
    wait_for_script
    modes_are 701
    [ -n "$(ls -A "$tmpdir")" ] || fail "no temporary folder of its own while the tests run"
    mapfile -t lines < <(sed -n 's/.*its mode back with: //p; s/.*end them with: //p' "$tmp/err")
    [ "${#lines[@]}" = 3 ] || fail "not two folders and the tests named: ${lines[*]}"
    for line in "${lines[@]}"; do sh -c "$line" || fail "pasted, this failed: $line"; done
    modes_are 700
    while group_runs; do sleep 0.05; done
    group=
    for long in sleeper tidy stubborn; do
      [ ! -e "$testing/$long.end" ] || fail "the long test $long ran to its end"
    done
    line="$(sed -n 's/.*remove it once the tests have ended with: //p' "$tmp/err")"
    [ -n "$line" ] || fail "no command to remove its temporary folder"
    sh -c "$line" || fail "pasted, this failed: $line"
    [ -z "$(ls -A "$tmpdir")" ] || fail "its temporary folder stayed: $(ls -A "$tmpdir")"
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
  unknown_arguments)
    # ctest would run every test past an argument it does not know (a word
    # after an option that takes no value too): such an argument is refused,
    # named, before any test runs; the options ctest knows, with their values
    # (one that starts with a minus too, and those whose value ctest --help
    # leaves out), pass.
    # arguments | refused argument, or none where they go to ctest | what
    # the message says besides
    while IFS='|' read -r arguments refused why; do
      read -ra words <<<"$arguments"
      rm -rf "$testing"
      run_script "${words[@]}"
      wait_for_script
      if [ -n "$refused" ]; then
        [ "$status" = 2 ] || fail "exit status $status for $arguments, not 2"
        grep -qF "ctest knows no argument '$refused'$why" "$tmp/err" || fail "$refused is not named"
        [ ! -e "$testing/Temporary/LastTest.log" ] || fail "tests ran for $arguments"
      else
        [ "$status" = 0 ] || fail "exit status $status for $arguments"
        [ -e "$testing/quick.ran" ] || fail "the test asked for did not run for $arguments"
        [ ! -e "$testing/sleeper.pid" ] || fail "a test not asked for ran for $arguments"
      fi
    done <<'CASES'
--bogus|--bogus
SafeFile|SafeFile
-R quick --ouput-on-failure|--ouput-on-failure
-V quick|quick| ('-V' takes no value)
--output-on-failure quick|quick| ('--output-on-failure' takes no value)
-R quick --progress quick|quick| ('--progress' takes no value)
-R quick --no-label-summary --ouput-on-failure|--ouput-on-failure
-Rquick|-Rquick
--tests-regex=quick|--tests-regex=quick
-E -x -R quick|
-j2 --output-on-failure -R quick|
--repeat until-fail:2 --no-tests=error --test-load 1000 --tests-regex quick|
--tests-information 4 --max-width 40 --overwrite TimeOut=60 --submit-index 1 --test-timeout 9|
--test-load 1000 --output-on-failure --progress -R quick|
CASES
    ;;
  bare_value_option)
    # ctest ignores an option that takes a value where it comes last without
    # one, and runs every test: the option is refused, named, before any
    # test runs.
    # arguments | the option named
    while IFS='|' read -r arguments named; do
      read -ra words <<<"$arguments"
      rm -rf "$testing"
      run_script "${words[@]}"
      wait_for_script
      [ "$status" = 2 ] || fail "exit status $status for $arguments, not 2"
      grep -qF "'$named' lacks its value" "$tmp/err" || fail "$named is not named for $arguments"
      [ ! -e "$testing/Temporary/LastTest.log" ] || fail "tests ran for $arguments"
    done <<'CASES'
-R|-R
-E|-E
--timeout|--timeout
-j|-j
-R quick -E|-E
-R quick --output-on-failure --tests-regex|--tests-regex
CASES
    ;;
  closed_tmpdir)
    # From a TMPDIR that nobody cannot enter (root's own, 0700), its own
    # folder, nobody's home and TMPDIR, goes in /tmp, as it says; nobody's
    # tests reach both, and nothing of it stays.
    tmpdir="$tmp/closed"
    mkdir -m 700 "$tmpdir"
    run_script -R reach
    wait_for_script
    [ "$status" = 0 ] || fail "exit status $status from a TMPDIR closed to nobody"
    [ -e "$testing/reach.ran" ] || fail "the test did not run"
    own="$(sed -n "s/.*its temporary folder is '\([^']*\)'.*/\1/p" "$tmp/err")"
    [ "$(dirname "$own")" = /tmp ] || fail "its temporary folder $own is not in /tmp"
    grep -qF "cannot enter the temporary folder '$tmpdir'" "$tmp/err" ||
      fail "it does not say that nobody cannot enter $tmpdir"
    [ ! -e "$own" ] || fail "its temporary folder $own stayed"
    [ -z "$(ls -A "$tmpdir")" ] || fail "it left in TMPDIR: $(ls -A "$tmpdir")"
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
