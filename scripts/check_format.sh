#!/usr/bin/env bash
# Fails when a C++ source is not as clang-format writes it; `--fix` rewrites them instead.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=$(command -v clang-format-14 || command -v clang-format)
if [[ "${1:-}" == "--fix" ]]; then
    git ls-files -z '*.h' '*.cpp' | xargs -0 "$fmt" -i
else
    git ls-files -z '*.h' '*.cpp' | xargs -0 "$fmt" --dry-run --Werror
fi
