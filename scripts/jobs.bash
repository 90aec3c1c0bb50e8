# Sourced by scripts/run, scripts/test and scripts/test-as-nobody.
# kelo_jobs NAME DEFAULT: the number of jobs KELO_JOBS asks for (leading
# zeros allowed: 01 is 1; empty counts as unset), or DEFAULT where it asks
# for none (DEFAULT may be empty: none at all). Any other value stops the
# script NAME with a message (run as jobs="$(kelo_jobs ...)" under set -e).
kelo_jobs() {
  local jobs="${KELO_JOBS:-$2}"
  if [ -n "$jobs" ] && ! [[ "$jobs" =~ ^0*[1-9][0-9]*$ ]]; then
    echo "$1: KELO_JOBS must be a whole number of jobs, 1 or more, not '$jobs'" >&2
    exit 2
  fi
  echo "${jobs#"${jobs%%[1-9]*}"}"
}
