#!/usr/bin/env python3
"""Time and memory of the optimal resolution of polytomies against the random
one: a gene tree of LEAVES leaves with POLYTOMIES nodes of CHILDREN children
against a species tree of SPECIES leaves, in dtlrec's notation; with
--unrooted the gene tree is unrooted, resolved and rooted at once; with
--support both runs also count the optimal reconciliations and write their
supports (over the tree drawn, or over every resolution).

    python3 bench/polytomies.py build/dtlrec [--species 1000] [--leaves 1000] [--unrooted] [--support]
"""
import argparse
import random
import resource
import subprocess
import sys
import tempfile
import time


def random_binary(names, rng):
    nodes = list(names)
    while len(nodes) > 1:
        a = nodes.pop(rng.randrange(len(nodes)))
        b = nodes.pop(rng.randrange(len(nodes)))
        nodes.append("(" + a + "," + b + ")")
    return nodes[0]


def gene_tree(species, leaves, polytomies, children, rng):
    # Groups of `children` subtrees joined as polytomies, the rest joined in pairs.
    parts = [rng.choice(species) + "_" + str(i) for i in range(leaves)]
    for _ in range(polytomies):
        group = [parts.pop(rng.randrange(len(parts))) for _ in range(children)]
        parts.append("(" + ",".join(group) + ")")
    return random_binary(parts, rng)


def run(binary, path, rule, extra):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    out = subprocess.run([binary, "-i", path, "--seed", "1", "-q", "--threads", "1", "--sep", "_",
                          "--polytomies", rule] + extra, capture_output=True, text=True, check=True).stdout
    elapsed = time.perf_counter() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    cost = [line for line in out.splitlines() if "minimum reconciliation cost" in line][0]
    return elapsed, peak, cost.split(":")[1].split("(")[0].strip(), before


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--species", type=int, default=1000)
    parser.add_argument("--leaves", type=int, default=1000)
    parser.add_argument("--polytomies", type=int, default=50)
    parser.add_argument("--children", type=int, default=6)
    parser.add_argument("--unrooted", action="store_true")
    parser.add_argument("--support", action="store_true")
    args = parser.parse_args()
    rng = random.Random(1)
    species = ["S" + str(i) for i in range(args.species)]
    text = random_binary(species, rng) + ";\n" + ("[&U]" if args.unrooted else "") + gene_tree(species, args.leaves, args.polytomies, args.children, rng) + ";\n"
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(text)
    for rule in ("random", "optimal"):
        elapsed, peak, cost, _ = run(args.binary, f.name, rule, ["--support", "/dev/null"] if args.support else [])
        print(f"{rule:8} {elapsed:7.2f} s  peak {peak / 1024:7.1f} MB (largest child so far)  cost {cost}")


if __name__ == "__main__":
    sys.exit(main())
