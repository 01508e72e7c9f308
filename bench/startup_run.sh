#!/usr/bin/env bash
# Start-up timing: wall time from process start to the main page, with a fresh and with an
# existing data folder, median of several runs. Paced runs use the frame loop at 60 fps (a window
# on SDL's dummy video driver); headless runs step frames as fast as they go. The floor is what
# the stepped launch itself costs: the frames its steps take (as the program reports them) at
# 60 fps. Paced runs are compared with it: the ratio and the time above it are what the work done
# in the launch's frames adds.
#   bench/startup_run.sh [path/to/solitaire] [runs]
set -euo pipefail
bin=${1:-build/app/solitaire}
runs=${2:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'; }

measure() {  # mode(fresh|existing) pacing(paced|headless)
  local mode=$1 pacing=$2 times=() frames="" floor=""
  for ((i = 0; i < runs; i++)); do
    local dir="$work/$pacing-$mode-$i"
    if [[ $mode == existing ]]; then
      dir="$work/$pacing-existing"
      [[ -d $dir ]] || SDL_VIDEODRIVER=dummy "$bin" --headless --exit-at-main-page --data-dir "$dir" >/dev/null 2>&1
    fi
    local args=(--exit-at-main-page --data-dir "$dir")
    [[ $pacing == headless ]] && args+=(--headless)
    local line
    line=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" "${args[@]}" 2>/dev/null | grep '^main page:')
    times+=("$(sed -E 's/^main page: ([0-9.]+) ms.*/\1/' <<<"$line")")
    frames=$(sed -E 's/.* ([0-9]+) frames \(.*/\1/' <<<"$line")
    floor=$(sed -E 's/.* frames \(([0-9.]+) ms.*/\1/' <<<"$line")
  done
  local med
  med=$(printf '%s\n' "${times[@]}" | median)
  if [[ $pacing == paced ]]; then
    printf '%-8s %-9s median %7.1f ms   floor %6.1f ms (%s frames)   %.2f x floor, floor + %.1f ms\n' \
      "$pacing" "$mode" "$med" "$floor" "$frames" "$(awk -v m="$med" -v f="$floor" 'BEGIN {print m / f}')" "$(awk -v m="$med" -v f="$floor" 'BEGIN {print m - f}')"
  else
    printf '%-8s %-9s median %7.1f ms   (%s frames)\n' "$pacing" "$mode" "$med" "$frames"
  fi
}

for pacing in paced headless; do
  for mode in fresh existing; do measure "$mode" "$pacing"; done
done
