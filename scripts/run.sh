#!/usr/bin/env bash
# The main job: builds what it runs (the three deliverables, the stand-in host
# with its libraries, cadhost and the installation tree; no tests or
# benchmarks), then walks the operator's road in the stand-in host
# (install/scripts/start.scr, from the tree) and leaves its results in an
# output folder.
#
#   scripts/run.sh [<folder>]     the output folder (a relative one from where
#                                 run.sh is called), out/ in the checkout by default
#   scripts/run.sh --help         this usage
#
# The folder is emptied first when run.sh made it (it holds ".qor-run"); a
# folder with other contents is refused rather than emptied, so that a typing
# error never deletes someone's files.
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: scripts/run.sh [<folder>]
  Builds the deliverables, cadhost and the installation tree, walks the
  operator's road in cadhost and leaves its results in the output folder:
  <folder> (relative to the current folder), or out/ in the checkout.
USAGE
}
case ${1-} in
  -h | --help) usage; exit 0 ;;
  -*) echo "run.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
if (($# > 1)); then
  usage >&2
  exit 2
fi
# A folder named on the command line is taken from where run.sh was called,
# before it moves to the checkout.
if (($# == 1)); then
  [[ -n $1 ]] || { echo "run.sh: the folder's name is empty" >&2; exit 2; }
  case $1 in
    /*) out=$1 ;;
    *) out=$PWD/$1 ;;
  esac
fi
cd "$(dirname "$0")/.."
out=${out:-$PWD/out}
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
# also kept in the output folder; the lines are timed as they arrive, for the
# import's share (from the first import call to the last import's answer).
shopt -s lastpipe
exec 3>"${QOR_OUT}transcript.txt"
started=$EPOCHREALTIME
import_start='' import_end=''
counts=()
build/bin/cadhost "$QOR_TREE/C3D/scripts/start.scr" 2>&1 | while IFS= read -r line || [[ -n $line ]]; do
  printf '%s\n' "$line"
  printf '%s\n' "$line" >&3
  case $line in
    'Aufruf: NasImportFile '*) [[ -n $import_start ]] || import_start=$EPOCHREALTIME ;;
    'Ergebnis: NasImportFile -> '*) import_end=$EPOCHREALTIME ;;
    # The property tables' counts of parcels and buildings, in this order.
    'Ergebnis: NasTableRecCount -> '*) counts+=("${line#'Ergebnis: NasTableRecCount -> '}") ;;
  esac
done
ended=$EPOCHREALTIME
exec 3>&-

# Seconds between two of bash's clock readings, with a decimal comma.
seconds() {
  local ms=$(((${2//[.,]/} - ${1//[.,]/}) / 1000))
  printf '%d,%03d s' $((ms / 1000)) $((ms % 1000))
}
if ((${#counts[@]} == 2)); then
  printf 'Flurstücke: %s, Gebäude: %s\n' "${counts[0]}" "${counts[1]}"
fi
if [[ -n $import_start && -n $import_end ]]; then
  printf 'Import: %s\n' "$(seconds "$import_start" "$import_end")"
fi
printf 'Laufzeit: %s, Protokoll: %s\n' "$(seconds "$started" "$ended")" "${QOR_OUT}transcript.txt"
