#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs them all at once: each over its seeds in fuzz/corpus/<name>, then fuzzing for SECONDS.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]     (default 600 s, every target)
# Inputs found along the way go to build-fuzz/corpus/<name>, crashes to build-fuzz/findings/<name>/;
# a crash worth keeping becomes a file of fuzz/corpus/<name> once it is fixed.
# Exits non-zero when any target crashed, leaked, timed out or ran out of memory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
SECONDS_EACH=${1:-600}
shift || true
BUILD=${FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DSOL_BUILD_FUZZ=ON -DSOL_SANITIZE=address,undefined -DSOL_BUILD_TESTS=OFF -DSOL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target sol_fuzz_all
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for d in fuzz/corpus/*/; do targets+=("$(basename "$d")"); done
fi
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$BUILD/corpus/$t" "$BUILD/findings/$t"
  # The first folder takes new inputs; the seeds in the tree stay as they are.
  "$BUILD/fuzz/${t}_fuzz" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
    -print_final_stats=1 -artifact_prefix="$BUILD/findings/$t/" "$BUILD/corpus/$t" "fuzz/corpus/$t" \
    >"$BUILD/findings/$t.log" 2>&1 &
  pids+=($!)
done
passed=0
failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    passed=$((passed + 1))
    echo "fuzz $t: $(grep -m1 -o 'number_of_executed_units: [0-9]*' "$BUILD/findings/$t.log" | grep -o '[0-9]*$') runs, no finding"
  else
    failed=$((failed + 1))
    echo "fuzz $t: FINDING (log: $BUILD/findings/$t.log)"
    grep -E -m4 'ERROR|SUMMARY|runtime error|Test unit written' "$BUILD/findings/$t.log" || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
