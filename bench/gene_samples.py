#!/usr/bin/env python3
"""Time and peak memory of the amalgamation of a sample of gene trees against
the reconciliation of one of its trees: TREES trees of LEAVES leaves (a random
tree and its neighbours by 1 to MOVES random nearest-neighbour interchanges)
against a species tree of SPECIES leaves, unrooted as bootstrap trees are
(--rooted for rooted ones). Runs alternate, REPEATS times each; medians.

    python3 bench/gene_samples.py build/dtlrec [--species 500] [--leaves 200] [--trees 100] [--rooted]
"""
import argparse
import random
import resource
import statistics
import subprocess
import tempfile
import time


def random_tree(names, rng):
    # Nested lists: a leaf is a name, an inner node a list of two children.
    nodes = list(names)
    while len(nodes) > 1:
        a = nodes.pop(rng.randrange(len(nodes)))
        b = nodes.pop(rng.randrange(len(nodes)))
        nodes.append([a, b])
    return nodes[0]


def copy(tree):
    return tree if isinstance(tree, str) else [copy(tree[0]), copy(tree[1])]


def interchange(tree, rng):
    # A child of an inner node trades places with that node's sibling.
    parents = []

    def walk(node):
        if isinstance(node, str):
            return
        if any(isinstance(child, list) for child in node):
            parents.append(node)
        walk(node[0])
        walk(node[1])

    walk(tree)
    parent = rng.choice(parents)
    inner = rng.choice([i for i in (0, 1) if isinstance(parent[i], list)])
    side = rng.randrange(2)
    parent[inner][side], parent[1 - inner] = parent[1 - inner], parent[inner][side]


def text(tree):
    return tree if isinstance(tree, str) else "(" + text(tree[0]) + "," + text(tree[1]) + ")"


def run(binary, args):
    # /usr/bin/time gives the child's own peak resident memory; the children's
    # usage before and after, its processor time (one thread: less noisy than
    # the wall on a shared machine) to a microsecond.
    start = time.perf_counter()
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    result = subprocess.run(["/usr/bin/time", "-f", "%M", binary, "-q", "-s", "--seed", "1", "--threads", "1",
                             "--sep", "_"] + args, capture_output=True, text=True, check=True)
    seconds = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    processor = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    kilobytes = result.stderr.strip().splitlines()[-1]
    total = [line for line in result.stdout.splitlines() if "Total reconciliation cost" in line][0]
    return seconds, int(kilobytes), total.split(":")[1].split("(")[0].strip(), processor


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--species", type=int, default=500)
    parser.add_argument("--leaves", type=int, default=200)
    parser.add_argument("--trees", type=int, default=100)
    parser.add_argument("--moves", type=int, default=4)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--rooted", action="store_true")
    args = parser.parse_args()
    rng = random.Random(1)
    species = ["S" + str(i) for i in range(args.species)]
    base = random_tree([rng.choice(species) + "_" + str(i) for i in range(args.leaves)], rng)
    marker = "" if args.rooted else "[&U]"
    trees = []
    for _ in range(args.trees):
        tree = copy(base)
        for _ in range(rng.randint(1, args.moves)):
            interchange(tree, rng)
        trees.append(marker + text(tree) + ";\n")
    folder = tempfile.mkdtemp()
    species_file, one_file, sample_file = folder + "/species.txt", folder + "/one.txt", folder + "/sample.txt"
    species_text = text(random_tree(species, rng)) + ";\n"
    open(species_file, "w").write(species_text)
    open(one_file, "w").write(species_text + trees[0])
    open(sample_file, "w").write("".join(trees))
    one, sample = [], []
    for _ in range(args.repeats):
        one.append(run(args.binary, ["-i", one_file]))
        sample.append(run(args.binary, ["-i", species_file, "--gene-samples", sample_file]))
    for name, runs in (("one tree", one), ("amalgamated", sample)):
        print("%-12s median %.3f s wall, %.3f s processor, peak %d KB, cost %s" % (
            name, statistics.median(r[0] for r in runs), statistics.median(r[3] for r in runs),
            statistics.median(r[1] for r in runs), runs[0][2]))
    def ratio(k):
        return statistics.median(r[k] for r in sample) / statistics.median(r[k] for r in one)

    print("ratio of wall times %.2f, of processor times %.2f, of peak memory %.2f" % (ratio(0), ratio(3), ratio(1)))


if __name__ == "__main__":
    main()
