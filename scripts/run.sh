#!/usr/bin/env bash
# The main job: builds, then runs the operator's first road in the stand-in
# host: a drawing, the loader, the kernel started and stopped by the loader's
# commands (install/scripts/start.scr), printing what the command line shows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
# The host's registry of this tree: the host's folder it records ("AcadLocation")
# is this build's installation tree, not that of another checkout.
export QOR_REGISTRY_FILE="${QOR_REGISTRY_FILE:-$PWD/build/registry.txt}"
build/bin/cadhost install/scripts/start.scr
