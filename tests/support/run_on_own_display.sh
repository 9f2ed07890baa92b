#!/usr/bin/env bash
# Runs a command on an X server of its own, so tests that open windows run in parallel without
# sharing a display. The server picks a free display number itself (-displayfd), so two runs
# that start at once cannot race for one number.
set -euo pipefail
work=$(mktemp -d)
server=
finish() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

cookie=$(mcookie)
# The server takes every cookie in its file, whatever display the entry names; the client looks
# for an entry of its display, whose number is known only once the server runs.
touch "$work/auth"
xauth -q -f "$work/auth" add :0 . "$cookie"
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -auth "$work/auth" 3>"$work/display" 2>"$work/server.log" &
server=$!
display=
read -r display <"$work/display" || true
if [[ -z $display ]]; then
  echo "run_on_own_display: the X server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
xauth -q -f "$work/auth" add ":$display" . "$cookie"
status=0
DISPLAY=":$display" XAUTHORITY="$work/auth" "$@" || status=$?
exit "$status"
