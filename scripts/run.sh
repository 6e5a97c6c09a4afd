#!/usr/bin/env bash
# Installs what is missing, builds, and starts KAVR3PRO in its program folder
# on the built-in simulated head.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/setup.sh"
bash "$here/build.sh"
cd "$here/../build/KAVR3PRO"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1200x24" ./KAVR3PRO "$@"
fi
exec ./KAVR3PRO "$@"
