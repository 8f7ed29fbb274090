#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds.
#
#   scripts/bootstrap.sh [--sanitize] [--target <name>]...
#
#   --sanitize        build into build-sanitize/ with ASan and UBSan (build/ otherwise)
#   --target <name>   build only these targets and what they depend on (everything otherwise)
#
# Idempotent: a second run installs nothing and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=build
cmake_args=()
targets=()
while (($#)); do
  case "$1" in
    --sanitize) build_dir=build-sanitize; cmake_args+=(-DQOR_SANITIZE=ON) ;;
    --target)
      [[ $# -ge 2 ]] || { echo "bootstrap: --target needs a name" >&2; exit 2; }
      targets+=(--target "$2")
      shift
      ;;
    *) echo "bootstrap: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

missing=()
while read -r package; do
  [[ -z "$package" || "$package" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done < scripts/packages.txt

if ((${#missing[@]})); then
  echo "bootstrap: installing ${missing[*]}"
  sudo=""
  [[ $(id -u) -eq 0 ]] || sudo=sudo
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S . -B "$build_dir" -G Ninja "${cmake_args[@]}"
fi
cmake --build "$build_dir" "${targets[@]}"
