#!/usr/bin/env bash
# The main job: builds, then lets the stand-in host load and unload the
# loader, the kernel and the object module, printing what they print.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
build/bin/cadhost install/scripts/start.scr
