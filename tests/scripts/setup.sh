#!/usr/bin/env bash
# scripts/setup with the system's tools stood in for on PATH (dpkg-query
# says which packages are missing; id, sudo and apt-get say and record what
# a user's machine would): it installs what is missing through sudo where
# sudo lets the user, else names the packages and root's one command and
# stops. Nothing is installed for real. Usage: setup.sh SOURCE_DIR.
set -euo pipefail
source_dir="$1"
me="setup"
bash="$(type -P bash)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
bin="$tmp/bin"
mkdir "$bin"
ln -s "$(type -P grep)" "$bin/grep"
ln -s "$(type -P sh)" "$bin/sh"
ln -s "$(type -P true)" "$bin/true"
calls="$tmp/calls"
stub() {  # NAME BODY: a program on PATH (run by sh)
  printf '#!%s\n%s\n' "$(type -P sh)" "$2" >"$bin/$1"
  chmod 755 "$bin/$1"
}
stub dpkg-query 'for p; do :; done
case " $MISSING " in *" $p "*) exit 1 ;; esac
printf "install ok installed"'
stub id 'echo "$SHOWN_UID"'
stub apt-get 'echo "apt-get $*" >>"$CALLS"'
failures=0
fail() {
  echo "$me: $1: $2" >&2
  echo "--- it wrote:" >&2
  cat "$tmp/err" >&2
  failures=$((failures + 1))
}
root_command="apt-get update && apt-get install -y --no-install-recommends zip xvfb"
# what | uid | sudo: none, refuses (no password to give) or lets | missing |
# exit status | calls made
while IFS='|' read -r what uid sudo missing status expected; do
  rm -f "$bin/sudo" "$calls"
  touch "$calls"
  case "$sudo" in
    refuses) stub sudo 'echo "sudo $*" >>"$CALLS"
echo "sudo: a terminal is required to read the password" >&2; exit 1' ;;
    lets) stub sudo 'echo "sudo $*" >>"$CALLS"; exec "$@"' ;;
  esac
  got=0
  env -i PATH="$bin" SHOWN_UID="$uid" MISSING="$missing" CALLS="$calls" \
    "$bash" "$source_dir/scripts/setup" >"$tmp/out" 2>"$tmp/err" || got=$?
  [ "$got" = "$status" ] || fail "$what" "exit status $got, not $status"
  made="$(paste -sd';' "$calls")"
  [ "$made" = "$expected" ] || fail "$what" "made '$made', not '$expected'"
  if [ "$status" = 1 ]; then
    grep -qxF "scripts/setup: these packages are missing: $missing" "$tmp/err" ||
      fail "$what" "the missing packages are not named"
    line="$(sed -n 's/^  \(apt-get .*\)$/\1/p' "$tmp/err")"
    [ "$line" = "$root_command" ] || fail "$what" "root's command is '$line'"
    # Root's command, pasted, installs them.
    : >"$calls"
    env -i PATH="$bin" CALLS="$calls" sh -c "$line"
    made="$(paste -sd';' "$calls")"
    [ "$made" = "apt-get update;apt-get install -y --no-install-recommends zip xvfb" ] ||
      fail "$what" "root's command, pasted, made '$made'"
  fi
done <<'CASES'
a user without sudo|1000|none|zip xvfb|1|
a user whom sudo refuses|1000|refuses|zip xvfb|1|sudo true
a user whom sudo lets|1000|lets|zip xvfb|0|sudo true;sudo apt-get update -qq;apt-get update -qq;sudo apt-get install -y -qq --no-install-recommends zip xvfb;apt-get install -y -qq --no-install-recommends zip xvfb
root|0|refuses|zip xvfb|0|apt-get update -qq;apt-get install -y -qq --no-install-recommends zip xvfb
nothing missing|1000|refuses||0|
CASES
[ "$failures" = 0 ] || exit 1
echo "$me: passed"
