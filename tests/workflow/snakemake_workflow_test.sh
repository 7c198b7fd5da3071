#!/usr/bin/env bash
# The Snakemake workflow, run as a user runs it (shards as jobs, then the
# merge), leaves the outputs one dtlrec process writes, byte for byte: on a
# families set with a family that fails (--keep-going, exit status 3 in a
# shard and in the merge), and on one input text with unrooted trees.
# Skipped (77) where Snakemake is not installed.
set -euo pipefail

dtlrec=$1
source_dir=$2
command -v snakemake >/dev/null 2>&1 || { echo "snakemake not installed"; exit 77; }

work=$(mktemp -d /tmp/dtlrec_workflow_XXXXXX)
trap 'rm -rf "$work"' EXIT
families=$source_dir/tests/data/families

# Both runs write into folders of the same name and one_process is given the
# words of the merge's command line in its order, so that the record of the
# run differs only in the command line itself and the elapsed time.
compare() {
    local whole=$1 merged=$2
    for file in report.txt events.tsv transfers.tsv species_counts.tsv family_table.tsv reconciliations.xml \
                picture.svg support.tsv median.tsv samples.tsv; do
        [ -e "$whole/out/$file" ] || [ -e "$merged/out/$file" ] || continue
        cmp "$whole/out/$file" "$merged/out/$file"
    done
    strip() { grep -v -e '"command_line"' -e '"elapsed_seconds"' "$1"; }
    diff <(strip "$whole/out/run_info.json") <(strip "$merged/out/run_info.json")
    # The merge records the command line of the run it stands for.
    grep -q -- '"repeat_command_line": \[.*"--merge' "$merged/out/run_info.json" && { echo "merge in repeat line"; exit 1; }
    return 0
}

# The words before "--" come before the outputs, those after it after them.
one_process() {
    local folder=$1 status=0 before=() after=()
    shift
    while [ $# -gt 0 ] && [ "$1" != -- ]; do before+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    after=("$@")
    mkdir -p "$folder/out"
    (cd "$folder" && "$dtlrec" "${before[@]}" -o out/report.txt --events out/events.tsv --transfers out/transfers.tsv \
        --species-counts out/species_counts.tsv --family-table out/family_table.tsv \
        --recphyloxml out/reconciliations.xml --svg out/picture.svg --run-info out/run_info.json "${after[@]}" \
        > /dev/null 2>&1) || status=$?
    echo "$status"
}

workflow() {
    local folder=$1
    shift
    mkdir -p "$folder"
    (cd "$folder" && snakemake -s "$source_dir/workflow/Snakefile" --cores 3 --quiet \
        --config dtlrec="$dtlrec" seed=1 outdir=out "$@" > snakemake.log 2>&1) || { cat "$folder/snakemake.log"; exit 1; }
}

# A families set with a broken family, kept going.
status=$(one_process "$work/a/whole" --species "$families/species.nwk" --families "$families/families_broken.txt" \
    --seed 1 --keep-going --threads 1)
[ "$status" = 3 ] || { echo "one process ended with $status"; exit 1; }
workflow "$work/b/whole" species="$families/species.nwk" families="$families/families_broken.txt" shards=3 \
    args="--keep-going"
compare "$work/a/whole" "$work/b/whole"
grep -q '"exit_status": 3' "$work/b/whole/out/run_info.json"

# One input text of unrooted trees in more shards than trees, with the
# optimal reconciliations' files.
input=$source_dir/examples/families.txt
status=$(one_process "$work/c/whole" -i "$input" --seed 1 --threads 1 -- \
    --support out/support.tsv --median out/median.tsv --sample 3 --sample-file out/samples.tsv)
[ "$status" = 0 ] || { echo "one process ended with $status"; exit 1; }
workflow "$work/d/whole" input="$input" shards=7 support=true median=true samples=3
compare "$work/c/whole" "$work/d/whole"
echo "the workflow's outputs equal one process's"
