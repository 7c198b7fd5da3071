#!/usr/bin/env bash
# The Snakemake workflow, run as a user runs it (shards as jobs, then the
# merge), leaves the outputs one dtlrec process writes, byte for byte: on a
# families set with a family that fails (--keep-going, exit status 3 in a
# shard and in the merge), after each change to the input files or the
# settings, and on one input text with unrooted trees; a bad setting is one
# line of error.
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

# Reruns: each change to a setting, a gene tree file or a map file named by
# the families file runs the jobs again, and the outputs are again those of
# one process on the changed input (and differ from the outputs before it).
fam=$work/fam
cp -r "$families" "$fam"
rerun=0
# The outputs before the change, then the workflow's settings; the options of
# the one process are in the array after.
check_rerun() {
    local before=$1
    shift
    rerun=$((rerun + 1))
    status=$(one_process "$work/r$rerun" --species "$fam/species.nwk" --families "$fam/families.txt" \
        "${after[@]}" --threads 1)
    [ "$status" = 0 ] || { echo "one process ended with $status"; exit 1; }
    workflow "$work/e" species="$fam/species.nwk" families="$fam/families.txt" shards=2 "$@"
    compare "$work/r$rerun" "$work/e"
    if cmp -s "$before/out/report.txt" "$work/e/out/report.txt" && \
        cmp -s "$before/out/run_info.json" "$work/e/out/run_info.json"; then
        echo "rerun $rerun: the change changed nothing"; exit 1
    fi
}
after=(--seed 1)
status=$(one_process "$work/r0" --species "$fam/species.nwk" --families "$fam/families.txt" "${after[@]}" --threads 1)
workflow "$work/e" species="$fam/species.nwk" families="$fam/families.txt" shards=2
compare "$work/r0" "$work/e"
cp -r "$work/e" "$work/e0"
# A gene tree file.
printf '(g1|HUMAN:0.1,(g2|MOUSE:1e-05,g4|CHICK:2E-3)100:0.05,(g3|RAT:0.4,g5|ZEBRA.FINCH:0.3)0.95:0.1);\n' > "$fam/raxml.nwk"
check_rerun "$work/e0"
cp -r "$work/e" "$work/e1"
# A map file.
sed -i 's/^m-1 MOUSE$/m-1 CHICK/' "$fam/iqtree.map"
check_rerun "$work/e1"
cp -r "$work/e" "$work/e2"
# The seed and the options.
after=(--seed 2)
check_rerun "$work/e2" seed=2
cp -r "$work/e" "$work/e3"
after=(--seed 2 -D 1)
check_rerun "$work/e3" seed=2 args="-D 1"

# A bad setting ends the workflow with one line, before any job.
bad_config() {
    local expected=$1 log=$work/bad.log
    shift
    if (cd "$work" && snakemake -s "$workflow_file" --cores 1 --quiet --config dtlrec="$dtlrec" outdir=bad "$@" \
        > "$log" 2>&1); then
        echo "the workflow accepted $*"; exit 1
    fi
    grep -qx -- "$expected" "$log" || { echo "no line: $expected"; cat "$log"; exit 1; }
    if grep -q -e Traceback -e 'File "' -e 'Error in' "$log" || [ -e "$work/bad" ]; then
        echo "not one clear line for $*"; cat "$log"; exit 1
    fi
}
workflow_file=$source_dir/workflow/Snakefile
bad_config "ERROR: config: the setting shards must be a whole number of 1 or more, not 0" shards=0
bad_config "ERROR: config: the setting shards must be a whole number of 1 or more, not 'abc'" shards=abc
bad_config "ERROR: config: the setting seed must be a whole number of 0 or more, not 1.5" seed=1.5
# A copy of the workflow whose settings file lacks one.
mkdir -p "$work/wf/workflow" "$work/wf/config"
cp "$workflow_file" "$work/wf/workflow/"
grep -v '^seed:' "$source_dir/config/config.yaml" > "$work/wf/config/config.yaml"
workflow_file=$work/wf/workflow/Snakefile
bad_config "ERROR: config: the setting seed is missing (config/config.yaml lists every setting)"

# One input text of unrooted trees in more shards than trees, with the
# optimal reconciliations' files.
input=$source_dir/examples/families.txt
status=$(one_process "$work/c/whole" -i "$input" --seed 1 --threads 1 -- \
    --support out/support.tsv --median out/median.tsv --sample 3 --sample-file out/samples.tsv)
[ "$status" = 0 ] || { echo "one process ended with $status"; exit 1; }
workflow "$work/d/whole" input="$input" shards=7 support=true median=true samples=3
compare "$work/c/whole" "$work/d/whole"
echo "the workflow's outputs equal one process's"
