#!/usr/bin/env bash
# Installs what is missing, builds the program with its manuals and the
# work-order simulator (not the test programs, which scripts/test.sh builds)
# and starts KAVR3PRO in its program folder on the built-in simulated head.
# KAVR_JOBS sets the number of compile jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/setup.sh"
bash "$here/build.sh" --target kavr_program
cd "$here/../build/KAVR3PRO"
# Without a session's runtime folder (a plain shell, ssh, a container) the
# program gets a private one, so Qt starts without a warning. It is the folder
# Qt itself falls back to, so the single-instance lock in it is the same one a
# program started without this script takes; it must be ours and 0700.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime="${TMPDIR:-/tmp}/runtime-$(id -un)"
  mkdir -p -m 0700 "$runtime" 2>/dev/null || true
  if [ -d "$runtime" ] && [ ! -L "$runtime" ] && [ -O "$runtime" ]; then
    chmod 0700 "$runtime"
  else
    runtime="$(mktemp -d)"
  fi
  export XDG_RUNTIME_DIR="$runtime"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No screen here (ssh, a container): the program runs on an invisible X
  # screen of its own, which ends with it. Say which one, so that X tools
  # (a VNC server, a screenshot) can reach it.
  exec xvfb-run -a -s "-screen 0 1920x1200x24" sh -c \
    'echo "run.sh: no display here; KAVR3PRO runs on the invisible X screen $DISPLAY." \
          "Reach it with DISPLAY=$DISPLAY (e.g. x11vnc -display $DISPLAY); Ctrl+C here ends it." >&2
     exec ./KAVR3PRO "$@"' sh "$@"
fi
exec ./KAVR3PRO "$@"
