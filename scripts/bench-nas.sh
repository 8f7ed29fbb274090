#!/usr/bin/env bash
# Builds, starts the throwaway PostgreSQL cluster that the tests use and runs
# the NAS insert, writer, import, adapter and preparation benchmarks against it and SQLite; the cluster is
# removed when the script ends.
#
#   scripts/bench-nas.sh [Google Benchmark options, e.g. --benchmark_repetitions=3]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/bootstrap.sh
source scripts/services/postgres.sh
build/bin/bench_nas_insert "$@"
build/bin/bench_nas_writer "$@"
build/bin/bench_nas_import "$@"
build/bin/bench_nas_adapter "$@"
build/bin/bench_nas_prepare "$@"
build/bin/bench_nas_geomquery "$@"
