# Times dtlrec on the first F families of generate_families_run.py, each
# gene tree marked unrooted ([&U]) and the same tree marked rooted ([&R]),
# under both recipient rules, on one thread; with --before, two binaries take
# turns on every input so that the machine's drift falls on both, and their
# reports are compared byte for byte. The root of three children that the
# files are written with is made binary (its first two children joined), so
# that no tree has a polytomy and every binary resolves the same trees.
#
#   python3 bench/families_bench.py --after build/dtlrec [--before OLD/dtlrec]
#       [--dir /tmp/bench-families] [--families 1000] [--repeat 3]
import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def binary_root(text):
    """(A,B,C); as ((A,B),C);"""
    depth, commas = 0, []
    for i, ch in enumerate(text):
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        elif ch == "," and depth == 1:
            commas.append(i)
    if len(commas) != 2:
        return text
    return "(" + text[:commas[1]] + ")" + text[commas[1]:]


def prepare(folder, families):
    """Writes the families run into folder once, and the lists of the first families."""
    os.makedirs(folder, exist_ok=True)
    if not os.path.exists(os.path.join(folder, "species.nwk")):
        subprocess.run([sys.executable, os.path.join(HERE, "generate_families_run.py")], cwd=folder, check=True)
    lists = {}
    for kind, mark in (("unrooted", "[&U]"), ("rooted", "[&R]")):
        os.makedirs(os.path.join(folder, kind), exist_ok=True)
        name = os.path.join(folder, "first%d_%s.txt" % (families, kind))
        with open(name, "w") as out:
            out.write("[FAMILIES]\n")
            for f in range(families):
                marked = os.path.join(folder, kind, "f%d.nwk" % f)
                with open(os.path.join(folder, "trees", "f%d.nwk" % f)) as source, open(marked, "w") as target:
                    target.write(mark + binary_root(source.read().strip()) + "\n")
                out.write("- fam%d\nstarting_gene_tree = %s/f%d.nwk\nsubst_model = LG+G\n" % (f, kind, f))
        lists[kind] = name
    return lists


def run(binary, folder, families, rule, report):
    command = [binary, "-q", "--seed", "1", "--threads", "1", "--sep-end", "|", "--species", "species.nwk",
               "--families", families, "--recipients", rule, "-o", report]
    start = time.perf_counter()
    subprocess.run(command, cwd=folder, check=True, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--after", required=True)
    parser.add_argument("--before")
    parser.add_argument("--dir", default="/tmp/bench-families")
    parser.add_argument("--families", type=int, default=1000)
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    folder = os.path.abspath(args.dir)
    lists = prepare(folder, args.families)
    binaries = [("before", os.path.abspath(args.before))] if args.before else []
    binaries.append(("after", os.path.abspath(args.after)))

    medians = {}
    print("%-9s %-13s %-7s %-22s %s" % ("trees", "rule", "binary", "wall min / median", "same output"))
    for rule in ("incomparable", "time"):
        for kind in ("rooted", "unrooted"):
            times = {label: [] for label, _ in binaries}
            for _ in range(args.repeat):
                for label, binary in binaries:
                    report = os.path.join(folder, "report_%s_%s_%s.txt" % (label, kind, rule))
                    times[label].append(run(binary, folder, lists[kind], rule, report))
            reports = [open(os.path.join(folder, "report_%s_%s_%s.txt" % (label, kind, rule)), "rb").read()
                       for label, _ in binaries]
            same = "yes" if all(r == reports[0] for r in reports) else "NO"
            for label, _ in binaries:
                medians[label, kind, rule] = statistics.median(times[label])
                print("%-9s %-13s %-7s %6.2f / %6.2f s       %s" %
                      (kind, rule, label, min(times[label]), medians[label, kind, rule], same if args.before else "-"))
    print()
    for label, _ in binaries:
        for rule in ("incomparable", "time"):
            print("%-7s unrooted / rooted, %-13s %.2f" %
                  (label, rule, medians[label, "unrooted", rule] / medians[label, "rooted", rule]))
        for kind in ("rooted", "unrooted"):
            print("%-7s time / incomparable, %-9s  %.2f" %
                  (label, kind, medians[label, kind, "time"] / medians[label, kind, "incomparable"]))


if __name__ == "__main__":
    main()
