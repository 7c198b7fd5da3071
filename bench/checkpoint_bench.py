# Times one rooted gene tree of G = K leaves on a species tree of K leaves
# (generate_families, --seed 1) with its whole tables and forced to keep
# checkpoints by a limit on the address space (ulimit -v), each limit in
# turn on every repetition so that the machine's drift falls on all of them.
# Reports wall time (minimum / median), user time and peak resident memory
# of each run, its time against the whole tables', and whether its report is
# the same byte for byte. A limit of 0 runs without a limit: a tree whose
# tables exceed the machine's memory keeps checkpoints by itself.
#
#   python3 bench/checkpoint_bench.py --binary build/dtlrec --generator build-bench/bench/generate_families
#       [--size 4000] [--limits 0,200,120,60] [--repeat 5] [--dir /tmp/bench-checkpoints]
import argparse
import os
import resource
import statistics
import subprocess
import time


def run(binary, input_path, report, limit_mib):
    """Wall seconds, user seconds and peak resident MiB of one run."""
    def limit():
        if limit_mib:
            size = limit_mib << 20
            resource.setrlimit(resource.RLIMIT_AS, (size, size))
    command = [binary, "-q", "--seed", "1", "--threads", "1", "-i", input_path, "-o", report]
    start = time.perf_counter()
    child = subprocess.Popen(command, preexec_fn=limit, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    error = child.stderr.read().decode()
    child.stderr.close()
    if status != 0:
        raise SystemExit("run under %s MiB failed: %s" % (limit_mib or "no", error.strip()))
    return wall, usage.ru_utime, usage.ru_maxrss / 1024


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--generator", required=True, help="generate_families of a bench build")
    parser.add_argument("--size", type=int, default=4000)
    parser.add_argument("--limits", default="0,200,120,60", help="MiB of address space; 0 for none")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--dir", default="/tmp/bench-checkpoints")
    args = parser.parse_args()
    os.makedirs(args.dir, exist_ok=True)
    input_path = os.path.join(args.dir, "tree%d.txt" % args.size)
    if not os.path.exists(input_path):
        with open(input_path, "w") as out:
            subprocess.run([args.generator, "--species", str(args.size), "--genes", str(args.size), "--seed", "1"],
                           stdout=out, check=True)
    limits = [int(x) for x in args.limits.split(",")]
    runs = {limit: [] for limit in limits}
    for _ in range(args.repeat):
        for limit in limits:
            runs[limit].append(run(args.binary, input_path, os.path.join(args.dir, "report%d.txt" % limit), limit))
    with open(os.path.join(args.dir, "report%d.txt" % limits[0]), "rb") as first:
        reference = first.read()
    base = statistics.median(wall for wall, _, _ in runs[limits[0]])
    print("K=G %d, %d runs each; times against the first limit's median" % (args.size, args.repeat))
    print("%-10s %-20s %-10s %-12s %-8s %s" % ("limit", "wall min / med", "user", "peak", "time", "same output"))
    for limit in limits:
        walls = [wall for wall, _, _ in runs[limit]]
        user = statistics.median(u for _, u, _ in runs[limit])
        peak = max(p for _, _, p in runs[limit])
        with open(os.path.join(args.dir, "report%d.txt" % limit), "rb") as report:
            same = "yes" if report.read() == reference else "NO"
        print("%-10s %6.2f / %6.2f s    %6.2f s   %7.1f MiB  %5.2fx   %s" %
              ("%d MiB" % limit if limit else "none", min(walls), statistics.median(walls), user, peak,
               statistics.median(walls) / base, same))


if __name__ == "__main__":
    main()
