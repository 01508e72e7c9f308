#!/usr/bin/env bash
# Builds and starts our own content server on 127.0.0.1:8765, serving build/server/ (the
# server-only content: bundles, newer configuration tables, A/B answers), with its time server on
# UDP 8766, and collecting the game's record batches into build/server/collected/. Extra arguments
# go to the server, e.g. --fault /res/:rate=51200, --fault /ab/config:status=500,
# --fault /collect/:status=500 or --sntp-mode silent.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target content_server sol_server_content sol_server_config
exec ./build/tools/content_server/content_server --root build/server --port 8765 "$@"
