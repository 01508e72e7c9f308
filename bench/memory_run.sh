#!/usr/bin/env bash
# Peak and playing RSS of the whole program playing headless (bench/play_memory_bench.cpp),
# median of several runs: peak RSS is per process, so every run is a process of its own.
#   bench/memory_run.sh [path/to/play_memory_bench] [runs]
set -euo pipefail
bin=${1:-build/bench/play_memory_bench}
runs=${2:-5}

median() { sort -n | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else printf "%.1f\n", (a[NR/2]+a[NR/2+1])/2}'; }

peaks=() playing=() main=()
for ((i = 0; i < runs; i++)); do
  line=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" 2>/dev/null | grep '^BM_PlayHeadless')
  counter() { sed -E "s/.*$1=([0-9.]+).*/\1/" <<<"$line"; }
  peaks+=("$(counter peak_rss_mb)")
  playing+=("$(counter playing_rss_mb)")
  main+=("$(counter main_page_rss_mb)")
done
printf 'peak RSS     median %6.1f MB   (runs: %s)\n' "$(printf '%s\n' "${peaks[@]}" | median)" "${peaks[*]}"
printf 'playing RSS  median %6.1f MB\n' "$(printf '%s\n' "${playing[@]}" | median)"
printf 'main page    median %6.1f MB\n' "$(printf '%s\n' "${main[@]}" | median)"
