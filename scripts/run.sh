#!/usr/bin/env bash
# The main job: builds what it runs (the three deliverables, the stand-in host
# with its libraries, cadhost and the installation tree; no tests or
# benchmarks), then walks the operator's road in the stand-in host
# (install/scripts/start.scr, from the tree) and leaves its results in an
# output folder.
#
#   scripts/run.sh [<folder>]     the output folder, out/ in the tree by default
#
# The folder is emptied first when run.sh made it (it holds ".qor-run"); a
# folder with other contents is refused rather than emptied, so that a typing
# error never deletes someone's files.
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-out}
if [[ -e "$out" && ! -d "$out" ]]; then
  echo "run.sh: $out is not a folder" >&2
  exit 2
fi
if [[ -d "$out" && ! -e "$out/.qor-run" && -n "$(ls -A "$out")" ]]; then
  echo "run.sh: $out holds files run.sh did not write; name an empty or new folder" >&2
  exit 2
fi

scripts/bootstrap.sh --target qor_tree

rm -rf "$out"
mkdir -p "$out"
touch "$out/.qor-run"
QOR_OUT=$(cd "$out" && pwd)/
export QOR_OUT
QOR_TREE=$(pwd)/build/tree
export QOR_TREE

# cadhost keeps the host's registry of this tree beside it (build/tree.host/),
# unless QOR_REGISTRY_FILE names another store. What the command line shows is
# also kept in the output folder.
started=$(date +%s%N)
build/bin/cadhost "$QOR_TREE/C3D/scripts/start.scr" 2>&1 | tee "${QOR_OUT}transcript.txt"
elapsed=$((($(date +%s%N) - started) / 1000000))
printf 'Laufzeit: %d,%03d s, Protokoll: %s\n' $((elapsed / 1000)) $((elapsed % 1000)) "${QOR_OUT}transcript.txt"
