# Sourced by scripts/test and scripts/test-as-nobody. The tests run in a
# session of their own (ctest, the test programs and the children they
# fork), so that a signal to the script can end them all: ctest itself
# leaves its tests running when it is killed.
#   kelo_stop_on_signals: from now on a HUP, an INT or a TERM ends the tests
#     and then the script (status 129, 130, 143).
#   kelo_start_tests COMMAND...: starts COMMAND (ctest) so; kelo_group holds
#     its process group.
#   kelo_wait_tests: waits for it; its status.
kelo_group=
# Whether a process of the tests' group still runs (a zombie does not).
kelo_group_runs() {
  local stat line state pgrp
  for stat in /proc/[0-9]*/stat; do
    { read -r line <"$stat"; } 2>/dev/null || continue
    read -r state _ pgrp _ <<<"${line##*) }"
    [ "$pgrp" = "$kelo_group" ] && [ "$state" != Z ] && return 0
  done
  return 1
}
# Wall time in microseconds, whatever the locale's decimal separator.
kelo_now() { echo "${EPOCHREALTIME//[!0-9]/}"; }
kelo_stop() {
  trap '' HUP INT TERM
  if [ -n "$kelo_group" ]; then
    kill -TERM -- "-$kelo_group" 2>/dev/null || true
    # A test that outlives the TERM by five seconds is killed: seconds of the
    # clock, however long a scan of /proc takes on a busy machine.
    local deadline=$(($(kelo_now) + 5000000))
    while kelo_group_runs && [ "$(kelo_now)" -lt "$deadline" ]; do sleep 0.1; done
    kill -KILL -- "-$kelo_group" 2>/dev/null || true
    while kelo_group_runs; do sleep 0.1; done
    wait "$kelo_group" 2>/dev/null || true
  fi
  exit "$1"
}
kelo_stop_on_signals() {
  trap 'kelo_stop 129' HUP
  trap 'kelo_stop 130' INT
  trap 'kelo_stop 143' TERM
}
kelo_start_tests() {
  # Not a child of this session's leader, so setsid makes its session at
  # once, with the process's own id as its group's: no fork.
  setsid "$@" &
  kelo_group=$!
}
kelo_wait_tests() {
  local status=0
  wait "$kelo_group" || status=$?
  kelo_group=
  return "$status"
}
