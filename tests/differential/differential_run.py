#!/usr/bin/env python3
"""Differential run of two dtlrec binaries over random inputs and option sets.

Every case runs both binaries in a fresh folder of its own and compares exit
status, standard output, the error stream and every file the run writes
(the elapsed time and the binary's path are the only parts normalised).
Prints one line per differing case and a total; exits 1 when any differ.
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile


def random_species_tree(rng, leaves, ultrametric):
    names = [f"s{i}" for i in range(leaves)]
    nodes = [(n, 0.0) for n in names]  # (text, height)
    inner = 0
    while len(nodes) > 1:
        a = nodes.pop(rng.randrange(len(nodes)))
        b = nodes.pop(rng.randrange(len(nodes)))
        inner += 1
        height = max(a[1], b[1]) + rng.randint(1, 3)
        if ultrametric:
            text = f"({a[0]}:{height - a[1]:g},{b[0]}:{height - b[1]:g})x{inner}"
        else:
            text = f"({a[0]}:{rng.randint(1, 4)},{b[0]}:{rng.randint(1, 4)})x{inner}"
        nodes.append((text, height))
    return nodes[0][0] + ";", names


def random_gene_tree(rng, species, leaves, polytomies, gene_names=False):
    counter = {}
    items = []
    for _ in range(leaves):
        s = rng.choice(species)
        counter[s] = counter.get(s, 0) + 1
        items.append(f"{s}_{counter[s]}" if gene_names else s)
    while len(items) > 1:
        k = 2
        if polytomies and len(items) >= 3 and rng.random() < 0.2:
            k = rng.randint(3, min(5, len(items)))
        picked = [items.pop(rng.randrange(len(items))) for _ in range(k)]
        items.append("(" + ",".join(picked) + ")")
    return items[0] + ";"


def one_file_input(rng):
    species_leaves = rng.randint(2, 9)
    ultrametric = rng.random() < 0.6
    species_text, species = random_species_tree(rng, species_leaves, ultrametric)
    lines = [species_text]
    for _ in range(rng.randint(1, 6)):
        marker = rng.choice(["", "[&R] ", "[&U] "])
        lines.append(marker + random_gene_tree(rng, species, rng.randint(1, 12), polytomies=True))
    return "\n".join(lines) + "\n"


def families_input(rng, folder):
    species_text, species = random_species_tree(rng, rng.randint(3, 8), rng.random() < 0.5)
    with open(os.path.join(folder, "species.nwk"), "w") as f:
        f.write(species_text + "\n")
    lines = ["[FAMILIES]"]
    for k in range(rng.randint(1, 5)):
        tree = random_gene_tree(rng, species, rng.randint(2, 10), polytomies=False, gene_names=True)
        with open(os.path.join(folder, f"fam{k}.nwk"), "w") as f:
            f.write(tree + "\n")
        lines += [f"- fam{k}", f"starting_gene_tree = fam{k}.nwk"]
    with open(os.path.join(folder, "families.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


OPTION_SETS = [
    "",
    "-s",
    "-q -o report.txt",
    "--events ev.tsv --transfers tr.tsv --species-counts sc.tsv --family-table ft.tsv",
    "--recphyloxml rec.xml --svg pic.svg",
    "--svg pic.svg --svg-family 1",
    "--support sup.tsv --family-table ft.tsv",
    "--sample 3 --sample-file samples.tsv --median med.tsv",
    "--type 1 --thr 2 --events ev.tsv",
    "--type 2 --thr 3 --add 2 -s",
    "-D 1 -T 1 -L 1 --events ev.tsv",
    "-D 3 -T 0 -L 0 --support sup.tsv",
    "--recipients incomparable --transfers tr.tsv --support sup.tsv",
    "--threads 1 --events ev.tsv --recphyloxml rec.xml",
    "--threads 3 --events ev.tsv --recphyloxml rec.xml --family-table ft.tsv",
    "--run-info run.json --events ev.tsv",
    "--keep-going --family-table ft.tsv",
]

FAMILY_OPTION_SETS = [
    "-s",
    "--events ev.tsv --family-table ft.tsv --species-counts sc.tsv",
    "--support sup.tsv --median med.tsv",
    "--recphyloxml rec.xml --svg pic.svg --run-info run.json",
    "--recipients incomparable --transfers tr.tsv --threads 2",
]

ERROR_CASES = [
    "--bogus",
    "-i missing.txt",
    "-D x",
    "--type 7",
    "--sample 2",
    "--svg-family 1",
]


def normalise(text, binary):
    text = text.replace(binary, "BIN")
    text = re.sub(r'"elapsed_seconds": [0-9.e+-]+', '"elapsed_seconds": T', text)
    text = re.sub(r"(?m)^time: .*$", "time: T", text)
    return text


def run(binary, args, folder, stdin_text):
    proc = subprocess.run([binary] + args, cwd=folder, input=stdin_text, capture_output=True, text=True,
                          errors="replace", timeout=120)
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, folder)] = f.read().decode("utf-8", "replace")
    return proc.returncode, proc.stdout, proc.stderr, files


def compare(binaries, args, setup, stdin_text=None):
    results = []
    for binary in binaries:
        folder = tempfile.mkdtemp(prefix="dtlrec-diff-")
        try:
            setup(folder)
            rc, out, err, files = run(os.path.abspath(binary), args, folder, stdin_text)
            b = os.path.abspath(binary)
            results.append((rc, normalise(out, b), normalise(err, b),
                            {k: normalise(v, b) for k, v in files.items()}))
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    if results[0] == results[1]:
        return None
    names = ["exit status", "standard output", "error stream", "files"]
    return [n for n, a, b in zip(names, results[0], results[1]) if a != b]


def shard_case(binaries, input_text, seed):
    """Two shards and their merge, against one process: all in one folder per binary."""
    outputs = []
    for binary in binaries:
        folder = tempfile.mkdtemp(prefix="dtlrec-diff-")
        try:
            with open(os.path.join(folder, "in.txt"), "w") as f:
                f.write(input_text)
            b = os.path.abspath(binary)
            common = ["--seed", str(seed), "-i", "in.txt", "-q"]
            for k in (1, 2):
                subprocess.run([b] + common + ["--shard", f"{k}/2", "--shard-dir", f"d{k}"], cwd=folder,
                               capture_output=True, timeout=120)
            proc = subprocess.run([b] + common + ["--merge", "d1,d2", "-o", "merged.txt", "--events", "ev.tsv"],
                                  cwd=folder, capture_output=True, text=True, timeout=120)
            keep = {}
            for name in ("merged.txt", "ev.tsv"):
                path = os.path.join(folder, name)
                keep[name] = open(path).read() if os.path.exists(path) else None
            outputs.append((proc.returncode, normalise(proc.stderr, b), keep))
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return None if outputs[0] == outputs[1] else ["shard merge"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--before", required=True, help="the binary to compare against")
    parser.add_argument("--after", required=True, help="the binary under test")
    parser.add_argument("--cases", type=int, default=40, help="random inputs (each run with every option set)")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    binaries = (args.before, args.after)
    total = differing = 0

    def record(label, diff):
        nonlocal total, differing
        total += 1
        if diff:
            differing += 1
            print(f"DIFFERS: {label}: {', '.join(diff)}")

    for case in range(args.cases):
        text = one_file_input(rng)
        seed = rng.randint(1, 10**6)

        def write_input(folder, text=text):
            with open(os.path.join(folder, "in.txt"), "w") as f:
                f.write(text)

        for options in OPTION_SETS:
            argv = ["--seed", str(seed), "-i", "in.txt"] + options.split()
            record(f"case {case} [{options}]", compare(binaries, argv, write_input))
        record(f"case {case} [stdin -s]", compare(binaries, ["--seed", str(seed), "-s"], lambda f: None, text))
        record(f"case {case} [shards]", shard_case(binaries, text, seed))

        family_seed = rng.randint(0, 10**9)

        def write_families(folder, family_seed=family_seed):
            families_input(random.Random(family_seed), folder)

        for options in FAMILY_OPTION_SETS:
            argv = ["--seed", str(seed), "--species", "species.nwk", "--families", "families.txt", "--sep", "_"] + options.split()
            record(f"case {case} families [{options}]", compare(binaries, argv, write_families))
    for options in ERROR_CASES:
        argv = ["--seed", "1", "-i", "in.txt", "-o", "out.txt"] + options.split()
        record(f"error [{options}]", compare(binaries, argv, lambda f: open(os.path.join(f, "in.txt"), "w").write(
            "((a,b),c);\n(a,b);\n")))
    print(f"{total} cases, {differing} differ")
    sys.exit(1 if differing else 0)


if __name__ == "__main__":
    main()
