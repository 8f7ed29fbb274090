#!/usr/bin/env bash
# Builds everything and runs all tests.
#
#   scripts/test.sh [--sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh "$@"
build_dir=build
[[ " $* " == *" --sanitize "* ]] && build_dir=build-sanitize

# Services the tests need are started here and stopped when the script ends.
for service in scripts/services/*.sh; do
  [[ -e "$service" ]] || continue
  source "$service"
done

ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)" --timeout 600
