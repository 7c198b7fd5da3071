#!/usr/bin/env bash
# Wall time of one run over 2,000 gene trees of 50 to 500 leaves against a
# 500-leaf species tree, for several numbers of threads, with GNU time.
# The counts take turns for a number of rounds and each prints its median,
# so that a machine whose speed drifts weighs on every count alike.
#   bench/threads_scaling.sh [build-dir] [rounds] [thread counts...]
set -euo pipefail
build=${1:-build-bench}
rounds=${2:-3}
shift 2 || shift $#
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

declare -A walls
for ((round = 0; round < rounds; ++round)); do
    for threads in "${counts[@]}"; do
        wall=$( { /usr/bin/time -f '%e' "$build/dtlrec" -q -s --seed 1 --threads "$threads" -i "$input" > /dev/null; } 2>&1 )
        walls[$threads]+="$wall "
    done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
printf '%-8s %-18s %-10s %-8s\n' threads "walls (s)" median speed-up
base=""
for threads in "${counts[@]}"; do
    mid=$(echo "${walls[$threads]}" | median)
    [ -n "$base" ] || base=$mid
    printf '%-8s %-18s %-10s %-8s\n' "$threads" "${walls[$threads]}" "$mid" "$(echo "scale=2; $base / $mid" | bc)"
done
