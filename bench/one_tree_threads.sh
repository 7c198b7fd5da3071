#!/usr/bin/env bash
# Wall time of one run over a single gene tree of N leaves against a species
# tree of N leaves (rooted, with branch lengths, the default recipient rule),
# for several numbers of threads, with GNU time, and whether every count
# wrote the report of one thread byte for byte. The counts take turns for a
# number of rounds and each prints its median, so that a machine whose
# speed drifts weighs on every count alike.
#   bench/one_tree_threads.sh [build-dir] [rounds] [leaves] [thread counts...]
set -euo pipefail
build=${1:-build-bench}
rounds=${2:-3}
leaves=${3:-8000}
shift 3 || shift $#
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8)

dir=$(mktemp -d /tmp/dtlrec_one_tree_XXXXXX)
trap 'rm -rf "$dir"' EXIT
"$build/bench/generate_families" --species "$leaves" --genes "$leaves" --seed 1 > "$dir/in.txt"

load=$(cut -d ' ' -f 1-3 /proc/loadavg)
declare -A walls peaks
for ((round = 0; round < rounds; ++round)); do
    for threads in "${counts[@]}"; do
        measured=$( { /usr/bin/time -f '%e %M' "$build/dtlrec" -q --seed 1 --threads "$threads" -i "$dir/in.txt" \
                      -o "$dir/out.$threads" > /dev/null; } 2>&1 )
        walls[$threads]+="${measured% *} "
        peaks[$threads]=$(( ${measured#* } / 1024 ))
    done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
echo "one gene tree of $leaves leaves, $leaves species; load averages before: $load, after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
printf '%-8s %-28s %-8s %-9s %-10s %s\n' threads "walls (s)" median speed-up "peak MiB" "same report"
base=""
for threads in "${counts[@]}"; do
    mid=$(echo "${walls[$threads]}" | median)
    [ -n "$base" ] || base=$mid
    same=$(cmp -s "$dir/out.${counts[0]}" "$dir/out.$threads" && echo yes || echo NO)
    printf '%-8s %-28s %-8s %-9s %-10s %s\n' "$threads" "${walls[$threads]}" "$mid" \
        "$(echo "scale=2; $base / $mid" | bc)" "${peaks[$threads]}" "$same"
done
