#!/usr/bin/env bash
# Builds every libFuzzer target (tests/fuzz, fuzz_*) with clang, ASan and UBSan
# into build-fuzz/ and runs each for the given time.
#
#   scripts/fuzz.sh <seconds per target> [target ...]     (default: every target)
#
# A target starts from its corpus under tests/data/fuzz/: the folder of its name
# without "fuzz_" (fuzz_drawing_reader: drawing_reader), of a shorter leading
# part of it (ntv2), or the one folder of its first word (pax_xml for
# fuzz_pax_event_parser). What the fuzzer finds stays in build-fuzz/fuzz/: the
# grown corpus (reused by the next run), crash inputs and the log of each target.
# The exit code is not zero when a target failed.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh <seconds per target> [target ...]" >&2
  exit 2
fi
seconds=$1
shift

build_dir=build-fuzz
if [[ ! -f $build_dir/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DQOR_FUZZ=ON -DQOR_BENCH=OFF
fi

# Every fuzz target the build defines, so that targets added later run too.
mapfile -t all < <(cmake --build "$build_dir" --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort)
if ((${#all[@]} == 0)); then
  echo "fuzz: no fuzz targets (is clang the compiler of $build_dir?)" >&2
  exit 1
fi
targets=("$@")
((${#targets[@]})) || targets=("${all[@]}")
for target in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $target "* ]] || { echo "fuzz: no target $target (${all[*]})" >&2; exit 2; }
done
cmake --build "$build_dir" -j4 --target "${targets[@]}"

seed_corpus() {
  local name=${1#fuzz_} try
  try=$name
  while [[ -n $try ]]; do
    [[ -d tests/data/fuzz/$try ]] && { echo "tests/data/fuzz/$try"; return; }
    [[ $try == *_* ]] || break
    try=${try%_*}
  done
  for try in tests/data/fuzz/"${name%%_*}"_*/; do
    [[ -d $try ]] && { echo "${try%/}"; return; }
  done
  return 0
}

# UBSan stops at its first report, so that the fuzzer counts it as a crash.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

failed=()
for target in "${targets[@]}"; do
  run=$PWD/$build_dir/fuzz/$target
  mkdir -p "$run/corpus" "$run/artifacts"
  # Whatever a target writes goes below its own folder, emptied for each run;
  # the registry store too.
  rm -rf "$run/tmp"
  mkdir -p "$run/tmp"
  seeds=$(seed_corpus "$target")
  echo "fuzz: $target for ${seconds}s${seeds:+ from $seeds}"
  if TMPDIR=$run/tmp QOR_REGISTRY_FILE=$run/tmp/registry.txt \
    "$build_dir/bin/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$run/artifacts/" "$run/corpus" ${seeds:+"$seeds"} >"$run/log.txt" 2>&1; then
    grep -E '^(#[0-9]+.*DONE|Done )|stat::number_of_executed_units|stat::peak_rss_mb' "$run/log.txt" | sed 's/^/  /'
  else
    echo "  failed; see $run/log.txt"
    grep -E 'ERROR|SUMMARY|^artifact_prefix|Test unit written' "$run/log.txt" | head -5 | sed 's/^/  /'
    failed+=("$target")
  fi
  leftovers=$(find "$run/tmp" -mindepth 1 -not -name registry.txt | head -3)
  [[ -z $leftovers ]] || echo "  left in its temporary folder: $leftovers"
done

if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} target(s) ran clean"
