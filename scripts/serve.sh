#!/usr/bin/env bash
# Builds and starts our own content server on 127.0.0.1:8765, serving build/server/ (the
# server-only content), with its time server on UDP 8766. Extra arguments go to the server, e.g.
# --fault /res/:rate=51200 or --sntp-mode silent.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target content_server sol_server_content
exec ./build/tools/content_server/content_server --root build/server --port 8765 "$@"
