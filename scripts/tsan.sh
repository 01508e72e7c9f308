#!/usr/bin/env bash
# Builds the record pipeline's tests with ThreadSanitizer and runs them: the loop thread, the
# network thread's answers, producers on several threads and kits added while it runs.
# Usage: scripts/tsan.sh [build-dir]      (default build-tsan)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${1:-build-tsan}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOL_SANITIZE=thread -DSOL_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target record_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp ${TSAN_OPTIONS:-}"
# The eviction test moves two 11 MB records through JSON and AES: minutes under the sanitizer, and
# one thread at a time.
"$BUILD/tests/record/record_tests" --gtest_filter=-*ItemEvictedWhileItWasSent*
