#!/usr/bin/env bash
# Runs a test program in an X session of its own: Xvfb on a display no one
# uses, and a window manager (openbox) on it, both ended after the program,
# whatever way it ends. The program talks to the server through the xcb
# platform, and its input comes through the server (XTest), as a person's
# does: activation on a click and the keyboard focus are the window
# manager's and the server's, which the offscreen platform has no part of.
#
#   tests/hands/xsession.sh PROGRAM [ARGS...]
#
# The program waits for the window manager itself (it names itself on the
# root window once it runs).
set -u
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "xsession.sh: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done

session=$(mktemp -d "${TMPDIR:-/tmp}/murel-xsession-XXXXXX")
xvfb=""
wm=""
stop() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$session"
}
trap stop EXIT
trap 'exit 143' TERM INT

# Xvfb picks a free display and writes its number once it listens.
exec 3>"$session/display"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset >"$session/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
display=""
while [ -z "$display" ]; do
  if ! kill -0 "$xvfb" 2>/dev/null; then
    echo "xsession.sh: Xvfb did not start:" >&2
    cat "$session/xvfb.log" >&2
    exit 1
  fi
  read -r display <"$session/display" || display=""
  [ -n "$display" ] || sleep 0.1
done
export DISPLAY=":$display"

# The window manager keeps its files in the session's folder.
mkdir -p "$session/home"
HOME="$session/home" XDG_CONFIG_HOME="$session/home/config" XDG_CACHE_HOME="$session/home/cache" \
  openbox --sm-disable >"$session/openbox.log" 2>&1 &
wm=$!

QT_QPA_PLATFORM=xcb "$@"
status=$?
if [ "$status" -ne 0 ] && [ -s "$session/openbox.log" ]; then
  echo "xsession.sh: the window manager said:" >&2
  cat "$session/openbox.log" >&2
fi
exit "$status"
