#!/usr/bin/env bash
# Wall time of one run over 2,000 gene trees of 50 to 500 leaves against a
# 500-leaf species tree, for several numbers of threads, with GNU time.
#   bench/threads_scaling.sh [build-dir] [thread counts...]
set -euo pipefail
build=${1:-build-bench}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8 "$(nproc)")

input=$(mktemp /tmp/dtlrec_threads_XXXXXX.txt)
trap 'rm -f "$input" "$input".*' EXIT
# 200 families at each of ten sizes; the species tree depends only on the seed.
for genes in 50 100 150 200 250 300 350 400 450 500; do
    "$build/bench/generate_families" --species 500 --genes "$genes" --families 200 --seed 1 > "$input.$genes"
done
head -n 1 "$input.50" > "$input"
for genes in 50 100 150 200 250 300 350 400 450 500; do tail -n +2 "$input.$genes" >> "$input"; done

printf '%-8s %-10s %-8s\n' threads "wall (s)" speed-up
base=""
for threads in "${counts[@]}"; do
    wall=$( { /usr/bin/time -f '%e' "$build/dtlrec" -q -s --seed 1 --threads "$threads" -i "$input" > /dev/null; } 2>&1 )
    [ -n "$base" ] || base=$wall
    printf '%-8s %-10s %-8s\n' "$threads" "$wall" "$(echo "scale=2; $base / $wall" | bc)"
done
