#!/usr/bin/env bash
# fuzz.sh: builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [SECONDS [TARGET ...]]   (targets: datafile hiscore script replay; default all, 60 s each)
# COIL_FUZZ_BUILD names the build folder (default build-fuzz); COIL_FUZZ_JOBS how many run at once.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(datafile hiscore script replay)
build=${COIL_FUZZ_BUILD:-$here/build-fuzz}
jobs=${COIL_FUZZ_JOBS:-$(nproc)}

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCOIL_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target coil-fuzzers >"$build/fuzz-build.log" 2>&1 ||
  { tail -40 "$build/fuzz-build.log"; exit 1; }

for name in "${targets[@]}"; do
  [ -x "$build/fuzz/coil-fuzz-$name" ] || { echo "fuzz: no target named $name"; exit 1; }
done

# New inputs go to the build folder; the seeds in fuzz/corpus are only read.
run_target() {
  local name=$1
  local dict=()
  [ -f "$here/fuzz/$name.dict" ] && dict=(-dict="$here/fuzz/$name.dict")
  mkdir -p "$build/corpus/$name" "$build/crashes"
  "$build/fuzz/coil-fuzz-$name" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$name-" "${dict[@]}" \
    "$build/corpus/$name" "$here/fuzz/corpus/$name" >"$build/fuzz-$name.log" 2>&1
}

report() {
  local name=$1 status=$2 log="$build/fuzz-$1.log"
  local done_line runs time
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "fuzz $name: ok, ${runs:-?} runs in ${time:-?} s; $(echo "$done_line" | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+')"
  else
    echo "fuzz $name: FAILED (status $status); log $log"
    grep -E 'ERROR|SUMMARY|Test unit written|^    #[0-9]+ ' "$log" | head -30 || tail -30 "$log"
  fi
}

failed=0
passed=0
for ((i = 0; i < ${#targets[@]}; i += jobs)); do
  batch=("${targets[@]:i:jobs}")
  pids=()
  for name in "${batch[@]}"; do
    run_target "$name" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    status=0
    wait "${pids[$k]}" || status=$?
    report "${batch[$k]}" "$status"
    if [ "$status" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
  done
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
