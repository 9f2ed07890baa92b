#!/usr/bin/env bash
# Builds the system, makes the default machine when it is missing, and starts what exists.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/build.sh"
build="${VELLORAN_BUILD_DIR:-$here/build}"
"$build/tools/velloran-machine" init
