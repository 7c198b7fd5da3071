#!/bin/bash
# What the families' outputs cost on the 10,000-family run of README.md ("A
# families run"): the run with -s only, the same run writing every output that
# needs no extra computation, and the run writing --orthology (which explores
# the optimal reconciliations for its supports), with wall time and file sizes.
#
#   bench/family_outputs.sh DTLREC [FOLDER] [THREADS]
#
# FOLDER (default /tmp/bench-fam) receives the generated families once and the
# outputs of each run; THREADS defaults to 4.
set -euo pipefail
dtlrec=$(realpath "$1")
folder=${2:-/tmp/bench-fam}
threads=${3:-4}
here=$(dirname "$(realpath "$0")")
mkdir -p "$folder"
cd "$folder"
[ -f families.txt ] || python3 "$here/generate_families_run.py"
common=(-s --seed 1 --threads "$threads" --sep-end '|' --species species.nwk --families families.txt)

seconds() {  # the wall time of one run, its output thrown away
    local start end
    start=$(date +%s.%N)
    "$dtlrec" "$@" >/dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

mkdir -p cheap orthology
plain=$(seconds "${common[@]}")
cheap=$(seconds "${common[@]}" --events cheap/events.tsv --transfers cheap/transfers.tsv \
    --species-counts cheap/species_counts.tsv --family-table cheap/family_table.tsv \
    --family-species cheap/family_species.tsv --copies cheap/copies.tsv --orthogroups cheap/orthogroups.tsv \
    --nhx cheap/gene_trees.nhx --recphyloxml cheap/reconciliations.xml --svg cheap/picture.svg \
    --run-info cheap/run_info.json)
orthology=$(seconds "${common[@]}" --orthology orthology/orthology.tsv)
printf 'threads %s\n-s only              %8.1f s\nevery cheap output  %8.1f s  (%.2fx)\n--orthology         %8.1f s  (%.2fx)\n' \
    "$threads" "$plain" "$cheap" "$(echo "$cheap / $plain" | bc -l)" "$orthology" "$(echo "$orthology / $plain" | bc -l)"
du -b cheap/* orthology/* | sort -k2
