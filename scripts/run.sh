#!/usr/bin/env bash
# Builds the system, makes the default machine when it is missing, starts the routing service
# when it is not running, and runs the console (which needs root).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/build.sh"
build="${VELLORAN_BUILD_DIR:-$here/build}"
machine_tool="$build/tools/velloran-machine"
if [ "$(id -u)" -ne 0 ]; then
  echo "The machine, the service and the console need administrator rights: run this script as root (for example with sudo)." >&2
  exit 1
fi
"$machine_tool" init
if ! "$machine_tool" service status | grep -qx "Running"; then
  "$machine_tool" service start
fi
exec "$build/console/velloran-console"
