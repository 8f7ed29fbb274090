#!/usr/bin/env bash
# The main job: builds, then runs the operator's first road in the stand-in
# host: a drawing, the loader, the kernel started and stopped by the loader's
# commands (install/scripts/start.scr), printing what the command line shows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
# cadhost keeps the host's registry of this tree beside it (build/tree.host/),
# unless QOR_REGISTRY_FILE names another store.
build/bin/cadhost install/scripts/start.scr
