#!/usr/bin/env bash
# Builds everything and runs all tests.
#
#   scripts/test.sh [--sanitize] [--only <program>]...
#
#   --sanitize         build and test in build-sanitize/ (ASan and UBSan)
#   --only <program>   build only this test program (test_datamodel ...) with
#                      what it needs, and run only its tests
set -euo pipefail
cd "$(dirname "$0")/.."

bootstrap_args=()
labels=()
build_dir=build
while (($#)); do
  case "$1" in
    --sanitize) bootstrap_args+=(--sanitize); build_dir=build-sanitize ;;
    --only)
      [[ $# -ge 2 && "$2" == test_* ]] || { echo "test.sh: --only needs a test program test_<name>" >&2; exit 2; }
      bootstrap_args+=(--target "$2")
      labels+=("${2#test_}")
      shift
      ;;
    *) echo "test.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

scripts/bootstrap.sh "${bootstrap_args[@]}"

# Each program's tests carry its name without "test_" as their label.
ctest_args=()
if ((${#labels[@]})); then
  pattern=$(IFS='|'; echo "${labels[*]}")
  ctest_args+=(-L "^(${pattern})\$")
fi

# Services the tests need are started here and stopped when the script ends.
for service in scripts/services/*.sh; do
  [[ -e "$service" ]] || continue
  source "$service"
done

ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600 "${ctest_args[@]}"
