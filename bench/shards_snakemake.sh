#!/usr/bin/env bash
# 2,000 gene trees of 50 to 500 leaves against a 500-leaf species tree, with
# every output file: once as one process on all cores, once as shards of one
# thread each run by the Snakemake workflow on as many cores; wall times with
# GNU time, the merge's own time from the workflow's benchmark file, and a
# check that both leave the same files.
#   bench/shards_snakemake.sh [build-dir] [shards]
set -euo pipefail
build=$(realpath "${1:-build-bench}")
shards=${2:-$(nproc)}
source_dir=$(realpath "$(dirname "$0")/..")

work=$(mktemp -d /tmp/dtlrec_shards_XXXXXX)
trap 'rm -rf "$work"' EXIT
input=$work/input.txt
for genes in 50 100 150 200 250 300 350 400 450 500; do
    "$build/bench/generate_families" --species 500 --genes "$genes" --families 200 --seed 1 > "$work/part.$genes"
done
head -n 1 "$work/part.50" > "$input"
for genes in 50 100 150 200 250 300 350 400 450 500; do tail -n +2 "$work/part.$genes" >> "$input"; done

mkdir -p "$work/one/out"
(cd "$work/one" && /usr/bin/time -f '%e' -o "$work/one.time" "$build/dtlrec" -q -i "$input" --seed 1 --threads "$(nproc)" \
    -o out/report.txt --events out/events.tsv --transfers out/transfers.tsv \
    --species-counts out/species_counts.tsv --family-table out/family_table.tsv \
    --recphyloxml out/reconciliations.xml --svg out/picture.svg > /dev/null)
one=$(cat "$work/one.time")

mkdir -p "$work/flow"
(cd "$work/flow" && /usr/bin/time -f '%e' -o "$work/flow.time" snakemake -s "$source_dir/workflow/Snakefile" --cores "$shards" \
    --quiet --config dtlrec="$build/dtlrec" input="$input" shards="$shards" seed=1 outdir=out \
    > snakemake.log 2>&1)
flow=$(cat "$work/flow.time")
merge=$(awk 'NR == 2 { print $1 }' "$work/flow/out/benchmarks/merge.tsv")
slowest=$(for f in "$work"/flow/out/benchmarks/shard_*.tsv; do awk 'NR == 2 { print $1 }' "$f"; done | sort -g | tail -1)

for file in report.txt events.tsv transfers.tsv species_counts.tsv family_table.tsv reconciliations.xml picture.svg; do
    cmp "$work/one/out/$file" "$work/flow/out/$file"
done
echo "one process, $(nproc) threads:        ${one} s"
echo "Snakemake, $shards shards of 1 thread: ${flow} s (slowest shard ${slowest} s, merge ${merge} s)"
echo "every output file equal"
